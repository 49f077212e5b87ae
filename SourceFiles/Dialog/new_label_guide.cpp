/*
 * Builds the home guide's panel: a video on top, a text card painted below it and one button that
 * ends the guide. The constructor lays everything out at the style's size, and each show refreshes
 * the texts, adds the height a longer description needs and starts the video. The index set by
 * showLayer before the show selects the outline colour, the video and whether a click is recorded.
 */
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

// A one-step guide: "1/1" whichever of its two forms is shown; no Back.
NewLabelGuide::NewLabelGuide(QWidget *parent)
: StepGuide(parent, St(), {
	tr::lng_device_connected_req(tr::now),
	tr::lng_user_guidance_msg5(tr::now),
	// The number of a step not shown yet (index -1); a show sets "1".
	QStringLiteral("0"),
	QStringLiteral("/%1").arg(1),
	tr::lng_user_guidance_msg7(tr::now),
	QString(),
})
, _layout(this) {
	const auto &st = St();
	const auto sideInset = st.videoPosition.x();
	const auto textInset = st.rowMargin;
	resize(st.size);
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
	AddInsetRow(_layout.data(), title(), textInset);
	_layout->addItem(new QSpacerItem(0, st.textSpacing));
	AddInsetRow(_layout.data(), description(), textInset);
	_layout->addItem(new QSpacerItem(0, st.stepSpacing));
	_layout->addLayout(footer(0, textInset));
	_layout->addStretch(1);
	_player->setFixedSize(st.videoSize);
	_player->setCornerRadius(st.radius, true);
	_player->update();
}

// Deletes the player ahead of Qt's own cleanup of child widgets. A deleted child takes itself off
// its parent's list, so it is not deleted twice, and the pointer is cleared before the deletion
// starts.
NewLabelGuide::~NewLabelGuide() {
	delete std::exchange(_player, nullptr);
}

const style::image *NewLabelGuide::closeButtonImage() const {
	return &St().closeImage;
}

// The layer reads this in its own show event, so the index has to be set before the layer is
// shown.
QColor NewLabelGuide::clipBorderColor() const {
	return (index() == 0) ? st::red->color : st::themeColor->color;
}

void NewLabelGuide::showEvent(QShowEvent *e) {
	if (button()->text() != tr::lng_user_guidance_msg25(tr::now)) {
		button()->setText(tr::lng_user_guidance_msg25(tr::now));
	}
	SetLabelText(title(), tr::lng_device_connected_req(tr::now));
	SetLabelText(description(), tr::lng_user_guidance_msg5(tr::now));
	SetLabelText(stepNumber(), QStringLiteral("1"));
	// A longer description grows the card, which paints by the height.
	resize(width(), height() + remeasureText());
	NewbieGuideLayerContent::showEvent(e);
	if (_player) {
		_player->playUrl(QUrl(
			VideoUrl((index() == 1) ? 2 : 1),
			QUrl::TolerantMode));
	}
}

// The card is a plain strip over a rounded rectangle that starts R higher than the strip's end, so
// the top corners are square and the bottom ones round. With H 200, T 20, R 8 and a height of 400,
// the rounded part starts at 212, is 188 high and ends at 400. The winding rule keeps the overlap
// filled; the odd-even rule would leave it empty.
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

// Only index 0 with a live target is recorded, but the guide is stored as done and closed in both
// forms.
void NewLabelGuide::forward() {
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
