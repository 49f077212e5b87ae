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
: NewbieGuideLayerContent(parent)
, _mainLayout(this)
, _title(this, tr::lng_user_guidance_msg21(tr::now), St().title)
, _description(this, tr::lng_user_guidance_msg22(tr::now), St().text)
, _stepNumber(this, QString(), St().step)
, _stepTotal(this, QStringLiteral("/5"), St().stepTotal)
, _backButton(tr::lng_user_guidance_msg6(tr::now), this)
, _doneButton(tr::lng_user_guidance_msg25(tr::now), this, St().nextButton, false)
, _font(QStringLiteral("PingFang SC")) {
	const auto &st = St();
	const auto textTop = st.titleSpacing;
	const auto textInset = st.rowMargin;
	resize(st.size);
	_description->wrapFlags = Qt::TextWordWrap;
	_mainLayout->setSpacing(0);
	_mainLayout->setContentsMargins(0, 0, 0, 0);
	_mainLayout->addItem(new QSpacerItem(textInset, 0));
	const auto column = new QVBoxLayout();
	column->setSpacing(0);
	column->addItem(new QSpacerItem(0, textTop));
	column->addWidget(_title.data());
	column->addItem(new QSpacerItem(0, st.textSpacing));
	column->addWidget(_description.data());
	column->addItem(new QSpacerItem(0, st.stepSpacing));
	column->addLayout(StepFooter(
		_stepNumber.data(),
		_stepTotal.data(),
		_backButton.data(),
		_doneButton.data(),
		st.backSpacing,
		0));
	column->addItem(new QSpacerItem(0, textTop));
	column->addStretch(1);
	_mainLayout->addLayout(column);
	_mainLayout->addItem(new QSpacerItem(textInset, 0));
	StyleBackButton(_backButton.data(), _font);
	_doneButton->setCursor(Qt::PointingHandCursor);
	initWidgets();
}

Ui::Label *PrintLabelGuide::title() const {
	return _title.data();
}

Ui::Label *PrintLabelGuide::stepNumber() const {
	return _stepNumber.data();
}

QPushButton *PrintLabelGuide::backButton() const {
	return _backButton.data();
}

Ui::PushButton *PrintLabelGuide::doneButton() const {
	return _doneButton.data();
}

void PrintLabelGuide::initWidgets() {
	connect(_backButton.data(), &QPushButton::clicked, this, [=] {
		closeExitTip();
		showEditorStep(index() - 1);
	});
	_doneButton->setClickHandler([] {
		StoreEditorGuideDone();
		closeLayer();
	});
}

const style::image *PrintLabelGuide::closeButtonImage() const {
	return &St().closeImage;
}

QPoint PrintLabelGuide::closeButtonPos() const {
	const auto margin = st::defaultNewbieGuideLayer.closeButtonMargin;
	return {
		width() - margin - ImageWidth(St().closeImage)
			- St().arrowRightSize.width(),
		margin };
}

void PrintLabelGuide::showEvent(QShowEvent *e) {
	SetLabelText(_stepNumber.data(), QString::number(index() + 1));
	// A longer description grows the card.
	const auto extra = TextExtraHeight(_description.data());
	resize(width(), height() + extra - std::exchange(_textExtra, extra));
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
	p.drawRoundedRect(
		QRect(
			0,
			st.cardTop,
			st.size.width() - st.arrowRightSize.width(),
			st.size.height() + _textExtra),
		R,
		R);
}

} // namespace Dialog::NewbieGuide
