/*
 * Holds the shared painting helpers of the widgets: scaled sizes, fallbacks for unset styles, icon
 * pixmaps, popup outlines and hover shadows. A popup is first prepared, which decides whether it
 * is see-through, and CutPopupToOutline() later reads that decision to set or lift a window mask.
 * For menus an event filter repeats the cut by itself.
 */
#include "ui/widgets/widget_paint.h"

#include "ui/platform/platform_compositing.h"
#include "ui/style/style_core_scale.h"

#include <QtCore/QEvent>
#include <QtGui/QBitmap>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace Ui {
namespace {

// Keeps a menu cut to its rounded border as its entries change its size.
class RoundedMenuCut final : public QObject {
public:
	RoundedMenuCut(QWidget *menu, int radius, int borderWidth)
	: QObject(menu)
	, _menu(menu)
	, _radius(radius)
	, _borderWidth(borderWidth) {
		// The menu is also this object's parent, so the filter lives exactly as long as the menu
		// needs it.
		menu->installEventFilter(this);
	}

	bool eventFilter(QObject *object, QEvent *e) override {
		if (object == _menu
			&& (e->type() == QEvent::Resize || e->type() == QEvent::Show)) {
			auto outline = QPainterPath();
			// Half a pixel in on each side, so that a one pixel border is centred on the outermost
			// pixels: a menu 100 wide gets an outline from 0.5 to 99.5.
			outline.addRoundedRect(
				QRectF(QPointF(), QSizeF(_menu->size())).adjusted(
					0.5,
					0.5,
					-0.5,
					-0.5),
				_radius,
				_radius);
			CutPopupToOutline(_menu, outline, _borderWidth);
		}
		// The event is only observed; the menu still has to handle it.
		return false;
	}

private:
	QWidget *_menu = nullptr;
	int _radius = 0;
	int _borderWidth = 0;

};

} // namespace

int px(int value) {
	return style::ConvertScale(value);
}

// A converted size below 1 becomes 1, negative ones included.
int pxAtLeastOne(int value) {
	return std::max(px(value), 1);
}

QColor ColorOf(const style::color &color, const QColor &fallback) {
	return color ? color->color : fallback;
}

// The family is replaced even in a font the style has set; its other properties stay.
QFont HouseFont(const style::font &font) {
	auto result = font ? font->font : QFont();
	result.setFamily("PingFang SC");
	return result;
}

QPen BorderPen(const style::color &color, int width) {
	auto result = QPen(ColorOf(color));
	result.setWidth(width);
	result.setStyle(Qt::SolidLine);
	result.setCapStyle(Qt::SquareCap);
	result.setJoinStyle(Qt::BevelJoin);
	return result;
}

namespace {

template <typename Picture>
[[nodiscard]] QPixmap PicturePixmap(const Picture &picture, QSize size) {
	if (picture.empty() || size.isEmpty()) {
		return QPixmap();
	}
	// The pixmap is allocated in device pixels but painted in logical ones: a size of 24 at ratio
	// 2 takes 48 pixels, and a picture 16 wide starts at (24 - 16) / 2 = 4. A larger picture gets
	// a negative offset and is cropped.
	const auto ratio = qApp ? qApp->devicePixelRatio() : 1.;
	auto result = QPixmap(size * ratio);
	result.setDevicePixelRatio(ratio);
	result.fill(Qt::transparent);
	auto p = QPainter(&result);
	picture.paint(
		p,
		(size.width() - picture.width()) / 2,
		(size.height() - picture.height()) / 2,
		size.width());
	return result;
}

} // namespace

QPixmap IconPixmap(const style::icon &icon, QSize size) {
	return PicturePixmap(icon, size);
}

QPixmap IconPixmap(const style::image &image, QSize size) {
	return PicturePixmap(image, size);
}

} // namespace Ui

#include <QtGui/QPainterPath>

namespace Ui {

// Walks clockwise from the top left corner in one path. For a size of 100 by 50 with a pointer 8
// high on top and a base from 20 to 36, the body spans 8 to 49.5 and the apex is at (28, 0.5). The
// base has to lie between the corner arcs, or the edge doubles back on itself.
QPainterPath PointerOutline(
		QSizeF size,
		qreal radius,
		qreal pointerHeight,
		bool pointerOnTop,
		qreal baseLeft,
		qreal baseRight) {
	const auto w = size.width();
	const auto h = size.height();
	const auto r = radius;
	const auto d = 2 * r;
	const auto top = pointerOnTop ? pointerHeight : 0.5;
	const auto bottom = pointerOnTop ? (h - 0.5) : (h - pointerHeight);
	const auto left = 0.5;
	const auto right = w - 0.5;
	const auto pointer = (baseLeft != baseRight);
	const auto apex = (baseLeft + baseRight) / 2.;
	auto path = QPainterPath();
	path.moveTo(left + r, top);
	if (pointer && pointerOnTop) {
		path.lineTo(baseLeft, top);
		path.lineTo(apex, 0.5);
		path.lineTo(baseRight, top);
	}
	path.lineTo(right - r, top);
	// Qt counts arc angles counter-clockwise from three o'clock, so a sweep of -90 keeps the walk
	// clockwise.
	path.arcTo(QRectF(right - d, top, d, d), 90, -90);
	path.lineTo(right, bottom - r);
	path.arcTo(QRectF(right - d, bottom - d, d, d), 0, -90);
	if (pointer && !pointerOnTop) {
		path.lineTo(baseRight, bottom);
		path.lineTo(apex, h - 0.5);
		path.lineTo(baseLeft, bottom);
	}
	path.lineTo(left + r, bottom);
	path.arcTo(QRectF(left, bottom - d, d, d), 270, -90);
	path.lineTo(left, top + r);
	path.arcTo(QRectF(left, top, d, d), 180, -90);
	path.closeSubpath();
	return path;
}

void PrepareOutlinedPopup(QWidget *popup) {
	popup->setAttribute(
		Qt::WA_TranslucentBackground,
		Platform::TranslucentWindowsBlended());
}

void CutPopupToOutline(
		QWidget *popup,
		const QPainterPath &outline,
		int borderWidth) {
	if (!popup->isWindow()
		|| popup->testAttribute(Qt::WA_TranslucentBackground)) {
		if (!popup->mask().isEmpty()) {
			popup->clearMask();
		}
		return;
	}
	// There is no bitmap to paint on yet; the cut has to be asked for again once the popup has a
	// size.
	if (popup->size().isEmpty()) {
		return;
	}
	// The window keeps every pixel the painter touches, border included,
	// so only what lies outside the outline is cut.
	auto shape = QBitmap(popup->size());
	shape.fill(Qt::color0);
	auto p = QPainter(&shape);
	// An outline without a border is still stroked one pixel wide, which keeps its edge pixels in
	// the window.
	p.setPen(QPen(Qt::color1, std::max(borderWidth, 1)));
	p.setBrush(Qt::color1);
	p.drawPath(outline);
	p.end();
	popup->setMask(shape);
}

// Call it once per menu, as each call adds another filter.
void PrepareRoundedMenu(QWidget *menu, int radius, int borderWidth) {
	PrepareOutlinedPopup(menu);
	new RoundedMenuCut(menu, radius, borderWidth);
}

void ShowHoverShadow(
		QWidget *widget,
		qreal blurRadius,
		QPointF offset,
		const QColor &color) {
	// Blur, offset and colour count only when the effect is created; later calls just enable the
	// one that is there.
	if (!widget->graphicsEffect()) {
		const auto shadow = new QGraphicsDropShadowEffect(widget);
		shadow->setBlurRadius(blurRadius);
		shadow->setOffset(offset);
		shadow->setColor(color);
		widget->setGraphicsEffect(shadow);
	}
	widget->graphicsEffect()->setEnabled(true);
}

void HideHoverShadow(QWidget *widget) {
	if (const auto shadow = widget->graphicsEffect()) {
		shadow->setEnabled(false);
	}
}

} // namespace Ui
