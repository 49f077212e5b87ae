/*
 * Sends mouse events directly to the viewport of a view of its own, without the window system.
 * Scene points are mapped to viewport pixels in send(), and _buttons carries the held buttons from
 * a press through the moves to the release.
 */
#include "scene_pointer.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsView>

namespace Tests {

ScenePointer::ScenePointer(QGraphicsScene &scene)
: ScenePointer(scene, scene.sceneRect()) {
}

ScenePointer::ScenePointer(QGraphicsScene &scene, QRectF area)
: _view(std::make_unique<QGraphicsView>(&scene)) {
	const auto rect = area;
	_view->setFrameShape(QFrame::NoFrame);
	_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	// With no frame or scroll bars, the area's top left corner sits at viewport pixel (0, 0): for
	// an area starting at (10, 5), scene point (30, 25) is pixel (20, 20).
	_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
	_view->setSceneRect(rect);
	_view->resize(rect.size().toSize());
	_view->setMouseTracking(true);
	_view->show();
}

ScenePointer::~ScenePointer() = default;

void ScenePointer::send(int type, QPointF at, Qt::MouseButton button) {
	const auto local = _view->mapFromScene(at);
	auto event = QMouseEvent(
		QEvent::Type(type),
		QPointF(local),
		QPointF(_view->viewport()->mapToGlobal(local)),
		button,
		_buttons,
		QApplication::keyboardModifiers());
	QApplication::sendEvent(_view->viewport(), &event);
}

void ScenePointer::hover(QPointF at) {
	send(QEvent::MouseMove, at, Qt::NoButton);
}

void ScenePointer::press(QPointF at, Qt::MouseButton button) {
	// Added before sending, and removed before sending in release(), because Qt's buttons()
	// includes the button being pressed and leaves out the one being released.
	_buttons |= button;
	send(QEvent::MouseButtonPress, at, button);
}

void ScenePointer::move(QPointF to) {
	send(QEvent::MouseMove, to, Qt::NoButton);
}

void ScenePointer::release(QPointF at) {
	const auto button = (_buttons & Qt::LeftButton)
		? Qt::LeftButton
		: Qt::MouseButton(int(_buttons));
	_buttons &= ~button;
	send(QEvent::MouseButtonRelease, at, button);
}

void ScenePointer::doubleClick(QPointF at) {
	press(at);
	release(at);
	// In Qt the double-click event takes the place of the second press, so the button is marked
	// held here without calling press().
	_buttons |= Qt::LeftButton;
	send(QEvent::MouseButtonDblClick, at, Qt::LeftButton);
	release(at);
}

void ScenePointer::drag(QPointF from, QPointF to) {
	constexpr auto kSteps = 4;
	press(from);
	for (auto i = 1; i <= kSteps; ++i) {
		move(from + (to - from) * (double(i) / kSteps));
	}
	release(to);
}

} // namespace Tests
