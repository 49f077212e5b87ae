/*
 * Shows a guide bubble with a title, a description and one button, as a white card with an arrow
 * image at its right side. The widget is wider than the card by the width of the arrow, and the
 * layout, the close button position and the painting all subtract that strip. Showing it starts a
 * fade-in and stores the guide as done; the button stores that again and closes the layer.
 */
#include "Dialog/continue_label_guide.h"

#include "lang/lang_keys.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/label.h"
#include "styles/style_Dialog.h"

#include <QtCore/QPointer>
#include <QtCore/QPropertyAnimation>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

namespace Dialog::NewbieGuide {
namespace {

constexpr auto kFadeDuration = 500;

const style::NewbieLabelGuide &St() {
	return st::defaultNewbieContinueLabelGuide;
}

} // namespace

// An empty `description` selects the default text. Wrapping is switched on before the rows are
// built, since the label's height decides the gap above the button.
ContinueLabelGuide::ContinueLabelGuide(
	QWidget *parent,
	const QString &description)
: NewbieGuideLayerContent(parent)
, _mainLayout(this)
, _title(this, tr::lng_user_guidance_msg23(tr::now), St().title)
, _description(
	this,
	description.isEmpty()
		? tr::lng_user_guidance_msg24(tr::now)
		: description,
	St().text)
, _gotItButton(
	tr::lng_user_guidance_msg10(tr::now),
	this,
	St().nextButton,
	false)
, _font(QStringLiteral("PingFang SC")) {
	const auto &st = St();
	const auto textInset = st.rowMargin;
	resize(st.size);
	_description->wrapFlags = Qt::TextWordWrap;
	_mainLayout->setSpacing(0);
	_mainLayout->setContentsMargins(0, 0, 0, 0);
	// Adds a widget as a left-aligned row, `textInset` from the edge; the stretch takes up the
	// rest of the width.
	const auto row = [&](QWidget *widget) {
		const auto line = new QHBoxLayout();
		line->setSpacing(0);
		line->addItem(new QSpacerItem(textInset, 0));
		line->addWidget(widget);
		line->addStretch(1);
		_mainLayout->addLayout(line);
	};
	_mainLayout->addItem(new QSpacerItem(0, st.titleSpacing));
	row(_title.data());
	_mainLayout->addItem(new QSpacerItem(0, st.textSpacing));
	row(_description.data());
	// A one-line text keeps the button where two lines would put it.
	const auto &editor = st::defaultNewbieEditLabelGuide.text;
	auto gap = st.stepSpacing;
	// For example, with a minimum height of 20 and a maximum of 40, a label 20 high adds 20 to the
	// gap and one 40 high adds nothing.
	if (_description->height() <= editor.minSize.height()) {
		gap += editor.maxSize.height() - _description->height();
	}
	_mainLayout->addItem(new QSpacerItem(0, gap));
	const auto buttons = new QHBoxLayout();
	buttons->setSpacing(0);
	buttons->addItem(new QSpacerItem(textInset, 0));
	buttons->addStretch(1);
	buttons->addWidget(_gotItButton.data());
	// The arrow strip counts here as well, so the button ends `textInset` inside the card's edge
	// and not the widget's.
	buttons->addItem(new QSpacerItem(
		st.arrowRightSize.width() + textInset,
		0));
	_mainLayout->addLayout(buttons);
	_mainLayout->addStretch(1);
	_gotItButton->setCursor(Qt::PointingHandCursor);
	initWidgets();
}

Ui::Label *ContinueLabelGuide::title() const {
	return _title.data();
}

Ui::Label *ContinueLabelGuide::description() const {
	return _description.data();
}

Ui::PushButton *ContinueLabelGuide::gotItButton() const {
	return _gotItButton.data();
}

void ContinueLabelGuide::initWidgets() {
	// The handler captures nothing, so it does not depend on the guide still existing once
	// closeLayer() has run.
	_gotItButton->setClickHandler([] {
		StoreContinueGuideDone();
		closeLayer();
	});
}

const style::image *ContinueLabelGuide::closeButtonImage() const {
	return &St().closeImage;
}

// Measured from the card's right edge: with a width of 300, an arrow 10 wide, an image 16 wide and
// a margin of 12, x is 300 - 12 - 16 - 10 = 262.
QPoint ContinueLabelGuide::closeButtonPos() const {
	const auto margin = st::defaultNewbieGuideLayer.closeButtonMargin;
	return {
		width() - margin - ImageWidth(St().closeImage)
			- St().arrowRightSize.width(),
		margin };
}

int ContinueLabelGuide::guideWidgetWidth() const {
	return St().size.width() + St().extraWidth;
}

// Each showing installs a new effect, and setGraphicsEffect() deletes the one before it. When the
// animation ends the effect is deleted too, so the guide is painted directly again. The animation
// has no parent and frees itself through DeleteWhenStopped.
void ContinueLabelGuide::fadeIn() {
	const auto effect = new QGraphicsOpacityEffect(this);
	setGraphicsEffect(effect);
	const auto animation = new QPropertyAnimation(effect, "opacity");
	animation->setDuration(kFadeDuration);
	animation->setStartValue(0.);
	animation->setEndValue(1.);
	animation->setEasingCurve(QEasingCurve::InOutQuad);
	// The effect can go before the animation, with the widget or through a second showing, so the
	// handler checks a guarded pointer.
	const auto weak = QPointer<QGraphicsOpacityEffect>(effect);
	QObject::connect(animation, &QPropertyAnimation::finished, [=] {
		if (weak) {
			weak->deleteLater();
		}
	});
	animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ContinueLabelGuide::showEvent(QShowEvent *e) {
	// Starting the animation sets the opacity to 0 at once, so the guide does not flash at full
	// strength before fading in.
	fadeIn();
	NewbieGuideLayerContent::showEvent(e);
	// Stored on showing, so it does not matter how the guide is closed afterwards.
	StoreContinueGuideDone();
}

void ContinueLabelGuide::paintEvent(QPaintEvent */*e*/) {
	const auto &st = St();
	const auto R = st.radius;
	const auto W = width();
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setRenderHint(QPainter::SmoothPixmapTransform);
	p.setPen(Qt::NoPen);
	// Arrow and card meet without overlapping: with a width of 300 and an arrow 10 wide, the card
	// covers x from 0 to 289 and the arrow starts at 290.
	PaintImage(p, st.arrowRight, QRect(
		QPoint(W - st.arrowRightSize.width(), st.arrowRightTop),
		st.arrowRightSize));
	p.setBrush(Qt::white);
	p.drawRoundedRect(
		QRect(0, 0, W - st.arrowRightSize.width(), height()),
		R,
		R);
}

} // namespace Dialog::NewbieGuide
