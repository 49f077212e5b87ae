/*
 * Draws one palette entry, an icon over a caption, and turns mouse input into signals or into a
 * drag that carries the entry's kind. Two bits in Impl::state link the parts: the mouse handlers
 * set and clear them, and paintEvent picks the icon from them. A left press ends in a click on
 * release or, once the pointer has moved far enough on a draggable entry, in a drag without a
 * click.
 */
#include "LeftBar/left_bar_button.h"

#include "Graphics/widgets/Scene/scene.h"
#include "ui/image/image_name.h"
#include "ui/style/style_core_scale.h"
#include "styles/style_GeneralLeftBar.h"

#include <QtCore/QMimeData>
#include <QtGui/QDrag>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <algorithm>

namespace LeftBar {
namespace {

constexpr auto kHovered = 1 << 0;
constexpr auto kPressed = 1 << 2;

const auto kCaptionColor = QColor(0x53, 0x56, 0x5A);

// The canvas scene reads the dragged element kind from this property.
constexpr auto kDragProperty = "Tavrio-Drag";

[[nodiscard]] QFont EntryFont(const style::LeftBarButton &st) {
	auto result = st.font->font;
	result.setFamily(QStringLiteral("PingFang SC"));
	result.setWeight(50);
	return result;
}

} // namespace

// Null when the image cannot be loaded, which is why the callers test isNull() before using it as
// a cursor.
QPixmap GripPixmap() {
	return QPixmap(imageName(QStringLiteral(":/LeftBar/mouseGrip")));
}

struct Button::Impl {
	Impl(
		const Core::GraphicsType &type,
		const QString &text,
		const style::LeftBarButton &st,
		int columnWidth);

	QFont font;
	QString caption;
	// A copy, not a reference, as the constructor widens it to the column.
	style::LeftBarButton st;
	int state = 0;
	QPoint pressPosition;
	QPixmap dragPixmap;
	Core::GraphicsType type = Core::GraphicsType(0);
};

Button::Impl::Impl(
	const Core::GraphicsType &type,
	const QString &text,
	const style::LeftBarButton &st,
	int columnWidth)
: font(EntryFont(st))
, caption(text)
, st(st)
, dragPixmap(QPixmap::fromImage(st.iconPressed.ensureImage()))
, type(type) {
	this->st.width = std::max(this->st.width, columnWidth);
}

Button::Button(
	QWidget *parent,
	const Core::GraphicsType &type,
	const QString &text,
	const style::LeftBarButton &st,
	int columnWidth)
: RpWidget(parent)
, _impl(std::make_unique<Impl>(type, text, st, columnWidth)) {
	setMouseTracking(true);
	setFixedSize(_impl->st.width, _impl->st.height);
}

Button::~Button() = default;

Core::GraphicsType Button::graphicsType() const {
	return _impl->type;
}

const QString &Button::text() const {
	return _impl->caption;
}

bool Button::isHovered() const {
	return (_impl->state & kHovered) != 0;
}

bool Button::isPressed() const {
	return (_impl->state & kPressed) != 0;
}

void Button::mousePressEvent(QMouseEvent *e) {
	if (e->button() != Qt::LeftButton) {
		return;
	}
	_impl->pressPosition = e->pos();
	if (!dragDisabled) {
		const auto grip = GripPixmap();
		if (!grip.isNull()) {
			setCursor(QCursor(grip));
		}
	}
	_impl->state |= kPressed;
	update();
	Q_EMIT pressed();
}

void Button::mouseMoveEvent(QMouseEvent *e) {
	// Move events carry the held buttons in buttons(), not in button(). The pressed bit keeps a
	// second drag from starting within the same gesture.
	if (!(e->buttons() & Qt::LeftButton)
		|| !(_impl->state & kPressed)) {
		return;
	}
	// Both axes add up: with a start distance of 10, a move by 6 and 3 is still a click, while 6
	// and 4 starts a drag.
	const auto moved = (e->pos() - _impl->pressPosition).manhattanLength();
	if (moved < QApplication::startDragDistance()) {
		return;
	}
	if (dragDisabled) {
		setCursor(Qt::ForbiddenCursor);
		// The release still clicks: the gesture keeps the entry pressed.
		return;
	}
	// The drag ends the press: no click follows it.
	_impl->state &= ~kPressed;
	update();
	// exec() inside blocks until the drag ends, so the pressed bit had to go first; otherwise the
	// entry would look pressed throughout.
	startDrag();
}

void Button::startDrag() {
	const auto drag = new QDrag(this);
	const auto data = new QMimeData();
	// A property of the object, not a MIME format, so the kind does not reach other applications.
	// The drag takes ownership of the data, and Qt deletes the drag itself when it is over.
	data->setProperty(kDragProperty, QVariant::fromValue(_impl->type));
	drag->setMimeData(data);
	if (!_impl->dragPixmap.isNull()) {
		drag->setPixmap(_impl->dragPixmap);
	}
	const auto grip = GripPixmap();
	if (!grip.isNull()) {
		drag->setDragCursor(grip, Qt::MoveAction);
	}
	drag->exec(Qt::CopyAction | Qt::MoveAction);
}

void Button::mouseReleaseEvent(QMouseEvent *e) {
	if (e->button() != Qt::LeftButton) {
		return;
	}
	// Read before the bit is cleared; a release with no press on record makes no click.
	const auto wasPressed = (_impl->state & kPressed) != 0;
	setCursor(Qt::PointingHandCursor);
	_impl->state &= ~kPressed;
	update();
	if (wasPressed) {
		Q_EMIT clicked();
	}
}

void Button::mouseDoubleClickEvent(QMouseEvent *e) {
	if (e->button() != Qt::LeftButton) {
		return;
	}
	// The second press of a double click clicks again on its release.
	_impl->state |= kPressed;
	// Sent in place of pressed, so a double click gives one pressed and two clicked signals.
	Q_EMIT doubleClicked();
}

void Button::enterEventHook(QEvent */*e*/) {
	_impl->state |= kHovered;
	setCursor(Qt::PointingHandCursor);
	update();
}

void Button::leaveEventHook(QEvent */*e*/) {
	_impl->state &= ~kHovered;
	setCursor(Qt::ArrowCursor);
	update();
}

void Button::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHints(QPainter::Antialiasing
		| QPainter::TextAntialiasing
		| QPainter::SmoothPixmapTransform);
	const auto &st = _impl->st;
	const auto &icon = (_impl->state & kPressed)
		? st.iconPressed
		: (_impl->state & kHovered)
		? st.iconOver
		: st.icon;
	const auto size = icon.size();
	const auto gap = std::max(
		st.textTop - st.iconTop - size.height(),
		style::ConvertScale(2));
	const auto line = QFontMetrics(_impl->font).height();
	const auto top = std::max(
		(height() - size.height() - line - gap) / 2,
		0);
	icon.paint(p, (width() - size.width()) / 2, top, width());
	p.setFont(_impl->font);
	p.setPen(kCaptionColor);
	p.drawText(
		QRect(0, top + size.height() + gap, width(), line),
		Qt::AlignCenter,
		_impl->caption);
}

} // namespace LeftBar
