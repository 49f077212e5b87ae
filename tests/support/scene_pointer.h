#pragma once

#include <QtCore/QPointF>
#include <QtCore/QRectF>

#include <memory>

class QGraphicsScene;
class QGraphicsView;

namespace Tests {

// A real view over a scene at 1:1, the scene rect's top-left in the
// viewport's top-left, fed with synthesised mouse events; points are in
// scene coordinates and should be whole numbers.
class ScenePointer final {
public:
	explicit ScenePointer(QGraphicsScene &scene);
	// Shows `area` instead of the scene rect, for items that reach past
	// the label.
	ScenePointer(QGraphicsScene &scene, QRectF area);
	~ScenePointer();

	void hover(QPointF at);
	void press(QPointF at, Qt::MouseButton button = Qt::LeftButton);
	// Moves with the pressed buttons held.
	void move(QPointF to);
	void release(QPointF at);
	void doubleClick(QPointF at);
	// Press, a few moves on the way, release.
	void drag(QPointF from, QPointF to);

	[[nodiscard]] QGraphicsView &view() const {
		return *_view;
	}

private:
	void send(int type, QPointF at, Qt::MouseButton button);

	std::unique_ptr<QGraphicsView> _view;
	Qt::MouseButtons _buttons;

};

} // namespace Tests
