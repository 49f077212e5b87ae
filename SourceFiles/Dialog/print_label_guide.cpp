/*
 * Lays out and paints the last card of the editor guide, a white rounded box with an arrow picture
 * on its right. The constructor stacks the title, description and footer taken from StepGuide.
 * showEvent then fills in the step number and grows the widget by the extra height of the text,
 * and paintEvent draws the box taller to match. back() returns to the step before, while forward()
 * stores the guide as done and closes the layer.
 */
#include "Dialog/print_label_guide.h"

#include "lang/lang_keys.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/label.h"
#include "styles/style_Dialog.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

namespace Dialog::NewbieGuide {
namespace {

const style::NewbieLabelGuide &St() {
	return st::defaultNewbiePrintLabelGuide;
}

} // namespace

PrintLabelGuide::PrintLabelGuide(QWidget *parent)
: StepGuide(parent, St(), {
	tr::lng_user_guidance_msg21(tr::now),
	tr::lng_user_guidance_msg22(tr::now),
	QString(),
	QStringLiteral("/5"),
	tr::lng_user_guidance_msg25(tr::now),
	tr::lng_user_guidance_msg6(tr::now),
})
, _mainLayout(this) {
	const auto &st = St();
	const auto textTop = st.titleSpacing;
	const auto textInset = st.rowMargin;
	resize(st.size);
	_mainLayout->setSpacing(0);
	_mainLayout->setContentsMargins(0, 0, 0, 0);
	_mainLayout->addItem(new QSpacerItem(textInset, 0));
	const auto column = new QVBoxLayout();
	column->setSpacing(0);
	column->addItem(new QSpacerItem(0, textTop));
	column->addWidget(title());
	column->addItem(new QSpacerItem(0, st.textSpacing));
	column->addWidget(description());
	column->addItem(new QSpacerItem(0, st.stepSpacing));
	column->addLayout(footer(st.backSpacing, 0));
	column->addItem(new QSpacerItem(0, textTop));
	column->addStretch(1);
	_mainLayout->addLayout(column);
	_mainLayout->addItem(new QSpacerItem(textInset, 0));
}

void PrintLabelGuide::back() {
	closeExitTip();
	showEditorStep(index() - 1);
}

void PrintLabelGuide::forward() {
	StoreEditorGuideDone();
	closeLayer();
}

const style::image *PrintLabelGuide::closeButtonImage() const {
	return &St().closeImage;
}

// Measured from the right edge of the white box, not of the widget, so the arrow's width comes off
// too: width 300, margin 10, image 16 and arrow 20 give x = 254.
QPoint PrintLabelGuide::closeButtonPos() const {
	const auto margin = st::defaultNewbieGuideLayer.closeButtonMargin;
	return {
		width() - margin - ImageWidth(St().closeImage)
			- St().arrowRightSize.width(),
		margin };
}

void PrintLabelGuide::showEvent(QShowEvent *e) {
	// index() counts from 0, so index 4 reads "5" in front of the "/5" given to the constructor.
	SetLabelText(stepNumber(), QString::number(index() + 1));
	// A longer description grows the card.
	resize(width(), height() + remeasureText());
	NewbieGuideLayerContent::showEvent(e);
}

void PrintLabelGuide::paintEvent(QPaintEvent */*e*/) {
	const auto &st = St();
	const auto R = st.radius;
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setRenderHint(QPainter::SmoothPixmapTransform);
	p.setPen(Qt::NoPen);
	PaintImage(p, st.arrowRight, QRect(
		QPoint(width() - st.arrowRightSize.width(), st.arrowRightTop),
		st.arrowRightSize));
	p.setBrush(Qt::white);
	// The height comes from the style plus textExtra(), not from height(), so it has to follow
	// what showEvent adds.
	p.drawRoundedRect(
		QRect(
			0,
			st.cardTop,
			st.size.width() - st.arrowRightSize.width(),
			st.size.height() + textExtra()),
		R,
		R);
}

} // namespace Dialog::NewbieGuide
