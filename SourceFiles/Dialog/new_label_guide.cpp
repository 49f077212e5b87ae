#include "Dialog/new_label_guide.h"

#include "Net/event_tracking.h"
#include "lang/lang_keys.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/label.h"
#include "ui/widgets/media_player_widget.h"
#include "styles/style_Dialog.h"
#include "styles/palette.h"

#include <QtCore/QUrl>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

namespace Dialog::NewbieGuide {
namespace {

const style::NewbieLabelGuide &St() {
	return st::defaultNewbieLabelGuide;
}

} // namespace

NewLabelGuide::NewLabelGuide(QWidget *parent)
: NewbieGuideLayerContent(parent)
, _layout(this)
, _title(this, tr::lng_device_connected_req(tr::now), St().title)
, _description(this, tr::lng_user_guidance_msg5(tr::now), St().text)
// A one-step guide: "1/1" whichever of its two forms is shown.
, _stepNumber(this, QString::number(index() + 1), St().step)
, _stepTotal(this, QStringLiteral("/%1").arg(1), St().stepTotal)
, _button(tr::lng_user_guidance_msg7(tr::now), this, St().nextButton, false) {
	const auto &st = St();
	const auto sideInset = st.videoPosition.x();
	const auto textInset = st.rowMargin;
	resize(st.size);
	_description->wrapFlags = Qt::TextWordWrap;
	_layout->setSpacing(0);
	_layout->setContentsMargins(0, 0, 0, 0);
	_layout->addItem(new QSpacerItem(0, st.videoPosition.y()));
	_player = new Ui::MediaPlayerWidget(nullptr, true, true);
	const auto video = new QHBoxLayout();
	video->setSpacing(0);
	video->addItem(new QSpacerItem(sideInset, 0));
	video->addWidget(_player);
	video->addStretch(1);
	_layout->addLayout(video);
	_layout->addItem(new QSpacerItem(0, st.titleSpacing + st.titleExtraSpacing));
	AddInsetRow(_layout.data(), _title.data(), textInset);
	_layout->addItem(new QSpacerItem(0, st.textSpacing));
	AddInsetRow(_layout.data(), _description.data(), textInset);
	_layout->addItem(new QSpacerItem(0, st.stepSpacing));
	// One step: no Back.
	_layout->addLayout(StepFooter(
		_stepNumber.data(),
		_stepTotal.data(),
		nullptr,
		_button.data(),
		0,
		textInset));
	_layout->addStretch(1);
	_player->setFixedSize(st.videoSize);
	_player->setCornerRadius(st.radius, true);
	_player->update();
	_button->setCursor(Qt::PointingHandCursor);
	_button->setClickHandler([=] {
		done();
	});
}

NewLabelGuide::~NewLabelGuide() {
	delete std::exchange(_player, nullptr);
}

Ui::Label *NewLabelGuide::title() const {
	return _title.data();
}

Ui::Label *NewLabelGuide::description() const {
	return _description.data();
}

Ui::Label *NewLabelGuide::stepNumber() const {
	return _stepNumber.data();
}

Ui::Label *NewLabelGuide::stepTotal() const {
	return _stepTotal.data();
}

Ui::PushButton *NewLabelGuide::button() const {
	return _button.data();
}

const style::image *NewLabelGuide::closeButtonImage() const {
	return &St().closeImage;
}

QColor NewLabelGuide::clipBorderColor() const {
	return (index() == 0) ? st::red->color : st::themeColor->color;
}

void NewLabelGuide::showEvent(QShowEvent *e) {
	if (_button->text() != tr::lng_user_guidance_msg25(tr::now)) {
		_button->setText(tr::lng_user_guidance_msg25(tr::now));
	}
	SetLabelText(_title.data(), tr::lng_device_connected_req(tr::now));
	SetLabelText(_description.data(), tr::lng_user_guidance_msg5(tr::now));
	SetLabelText(_stepNumber.data(), QStringLiteral("1"));
	// A longer description grows the card, which paints by the height.
	const auto extra = TextExtraHeight(_description.data());
	resize(width(), height() + extra - std::exchange(_textExtra, extra));
	NewbieGuideLayerContent::showEvent(e);
	if (_player) {
		_player->playUrl(QUrl(
			VideoUrl((index() == 1) ? 2 : 1),
			QUrl::TolerantMode));
	}
}

void NewLabelGuide::paintEvent(QPaintEvent */*e*/) {
	const auto &st = St();
	const auto a = st.arrowLeftSize.width();
	const auto H = st.videoPosition.y() + st.videoSize.height();
	const auto R = st.radius;
	const auto T = st.titleSpacing;
	const auto W = width();
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setRenderHint(QPainter::SmoothPixmapTransform);
	p.setPen(Qt::NoPen);
	PaintImage(p, st.arrowLeft, QRect(
		QPoint(0, st.arrowLeftTop),
		st.arrowLeftSize));
	auto path = QPainterPath();
	path.setFillRule(Qt::WindingFill);
	path.addRect(a, H, W - a, T);
	path.addRoundedRect(
		QRectF(a, H + T - R, W - a, height() + R - T - H),
		R,
		R);
	p.fillPath(path, Qt::white);
}

void NewLabelGuide::done() {
	closeExitTip();
	if (index() == 0 && target()) {
		RecordEvent(
			Network::EventTrackingKey::EVENT_HOMEGUIDE_CONNECT_CLICK,
			QStringLiteral("下一步"));
	}
	StoreHomeGuideDone();
	closeLayer();
}

} // namespace Dialog::NewbieGuide
