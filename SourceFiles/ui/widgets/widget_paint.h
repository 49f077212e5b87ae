#pragma once

#include "ui/style/style_core_color.h"
#include "ui/style/style_core_font.h"
#include "ui/style/style_core_icon.h"
#include "ui/style/style_core_image.h"

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QPen>
#include <QtGui/QPixmap>

namespace Ui {

// n pixels at 100 %, at the interface scale: sizes written in code.
[[nodiscard]] int px(int value);
// px() that leaves one pixel at least, for borders and margins that must
// not vanish at a small scale.
[[nodiscard]] int pxAtLeastOne(int value);

// What the painted fields of the widget library share: unset style
// colours and fonts have a fallback, text uses the house family, borders
// use a square cap and a bevel join.
[[nodiscard]] QColor ColorOf(
	const style::color &color,
	const QColor &fallback = QColor(Qt::transparent));
[[nodiscard]] QFont HouseFont(const style::font &font);
[[nodiscard]] QPen BorderPen(const style::color &color, int width);
// The icon drawn at its own size into a transparent pixmap of `size`,
// centred; a null pixmap for an empty icon.
[[nodiscard]] QPixmap IconPixmap(const style::icon &icon, QSize size);
[[nodiscard]] QPixmap IconPixmap(const style::image &image, QSize size);

} // namespace Ui

class QPainterPath;
class QWidget;

namespace Ui {

// The outline of a floating popup: a rectangle with rounded corners whose
// top edge (or bottom edge) lies `pointerHeight` in and carries a
// triangular pointer with its base from `baseLeft` to `baseRight` and its
// apex half a pixel from the outer edge. Equal base ends draw no pointer.
[[nodiscard]] QPainterPath PointerOutline(
	QSizeF size,
	qreal radius,
	qreal pointerHeight,
	bool pointerOnTop,
	qreal baseLeft,
	qreal baseRight);

// A floating popup that paints a rounded outline: see-through where the
// window system blends windows, otherwise opaque, as its clear corners
// would show black there. Call it before the popup is first shown.
void PrepareOutlinedPopup(QWidget *popup);

// Cuts an opaque popup window to the pixels its outline and border paint,
// and lifts the cut from a see-through one or a child. Call it whenever
// the outline changes.
void CutPopupToOutline(
	QWidget *popup,
	const QPainterPath &outline,
	int borderWidth);

// A popup menu whose style sheet draws a border of `borderWidth` with
// corners of `radius`: prepared as PrepareOutlinedPopup() does, and cut
// to those corners whenever it resizes. Call it before it is first shown.
void PrepareRoundedMenu(QWidget *menu, int radius, int borderWidth);

// A hover shadow the widget keeps for its life, turned on and off: a
// leave can come while Qt hides the widget's children, and an effect
// deleted then is a child it still has to visit.
void ShowHoverShadow(
	QWidget *widget,
	qreal blurRadius,
	QPointF offset,
	const QColor &color);
void HideHoverShadow(QWidget *widget);

} // namespace Ui
