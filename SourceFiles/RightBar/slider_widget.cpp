/*
 * Draws a small rounded bubble with a pointed tail at the bottom and centred text in a child
 * label. The sizes below are unscaled and pass through Ui::px where they are used.
 */
#include "RightBar/slider_widget.h"

#include "ui/widgets/widget_paint.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QLabel>

namespace RightBar {
namespace {

constexpr auto kWidth = 34;
constexpr auto kHeight = 28;
constexpr auto kLabelTop = 3;
constexpr auto kLabelHeight = 17;
constexpr auto kTail = 6;
constexpr auto kTailHalf = 5;
constexpr auto kRadius = 4;

} // namespace

SliderWidget::SliderWidget(QWidget *parent)
: QWidget(parent)
, _label(new QLabel(this)) {
	setFixedSize(Ui::px(kWidth), Ui::px(kHeight));
	setAttribute(Qt::WA_TranslucentBackground);
	setAttribute(Qt::WA_NoSystemBackground);
	setStyleSheet("QWidget{background: transparent; border: none;}");
	// The label covers 3 to 20 of the 28 units of height, which keeps the text inside the body and
	// clear of the tail.
	_label->setGeometry(0, Ui::px(kLabelTop), width(), Ui::px(kLabelHeight));
	_label->setAlignment(Qt::AlignCenter);
	_label->setStyleSheet(
		"QLabel{background: transparent; border: 0px; color: #FFFFFF;}");
}

void SliderWidget::setText(const QString &text) {
	_label->setText(text);
}

QString SliderWidget::text() const {
	return _label->text();
}

void SliderWidget::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setPen(Qt::NoPen);
	// The body ends where the tail begins: 28 - 6 = 22 units.
	const auto body = height() - Ui::px(kTail);
	auto path = QPainterPath();
	path.addRoundedRect(
		QRectF(0, 0, width(), body),
		Ui::px(kRadius),
		Ui::px(kRadius));
	auto tail = QPainterPath();
	const auto middle = width() / 2.;
	// The tail starts one pixel inside the body so the two shapes overlap and unite into one
	// outline without a seam. Unscaled, it runs from x 12 to 22 and ends in a point at (17, 28).
	tail.moveTo(middle - Ui::px(kTailHalf), body - 1);
	tail.lineTo(middle + Ui::px(kTailHalf), body - 1);
	tail.lineTo(middle, height());
	tail.closeSubpath();
	p.fillPath(path.united(tail), QColor(0x9A, 0x9A, 0x9A));
}

} // namespace RightBar
