/*
 * Builds and runs the editor guide step that shows a framed video with a text card beside it. The
 * layer calls fitInto with the room it has, and the video, its frame and the panel's size all
 * follow from that. Painting and placing read videoFrame(), so they track the player's current
 * size. The Next and Back handlers act on the current view first, then ask showEditorStep for the
 * neighbouring step, which replaces this panel.
 */
#include "Dialog/move_item_guide.h"

#include "Dialog/editor_window.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "Net/event_tracking.h"
#include "Workspace/editor_host.h"
#include "core/graphics_type.h"
#include "lang/lang_keys.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/label.h"
#include "ui/widgets/media_player_widget.h"
#include "styles/style_Dialog.h"

#include <QtCore/QUrl>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace Dialog::NewbieGuide {
namespace {

const style::NewbieLabelGuide &St() {
	return st::defaultNewbieMoveItemGuide;
}

} // namespace

MoveItemGuide::MoveItemGuide(QWidget *parent)
: StepGuide(parent, St(), {
	tr::lng_user_guidance_msg14(tr::now),
	(tr::lng_user_guidance_msg15(tr::now)
		+ '\n'
		+ tr::lng_user_guidance_msg16(tr::now)),
	QString(),
	QStringLiteral("/5"),
	tr::lng_user_guidance_msg7(tr::now),
	tr::lng_user_guidance_msg6(tr::now),
})
, _mainLayout(this) {
	const auto &st = St();
	const auto gap = st::defaultNewbieGuideLayer.contentSpacing;
	const auto sideInset = st.videoPosition.x();
	const auto videoTop = st.videoPosition.y();
	const auto textTop = st.titleSpacing;
	const auto textInset = st.rowMargin;
	_mainLayout->setSpacing(0);
	_mainLayout->setContentsMargins(0, 0, 0, 0);
	_mainLayout->addItem(new QSpacerItem(sideInset, 0));
	const auto video = new QVBoxLayout();
	video->setSpacing(0);
	video->addItem(new QSpacerItem(0, videoTop));
	// Has to exist before fitInto below, which dereferences it. It starts without a parent; Qt
	// gives it one when the video column joins the main layout.
	_player = new Ui::MediaPlayerWidget(nullptr, true, true);
	_player->setFixedSize(st.videoSize);
	_player->setCornerRadius(st.radius, false);
	// Unlimited room makes the factor 1, so the panel has its full size until the layer passes the
	// real room.
	fitInto(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
	video->addWidget(_player);
	// The video stays at the frame's top when the card beside it is the
	// taller.
	video->addStretch(1);
	_player->update();
	_mainLayout->addLayout(video);
	// Spans from the video's right edge to the text: the rest of the frame, the gap, the arrow and
	// the card's inner margin. paintEvent adds up the same parts, so the two have to change
	// together.
	_mainLayout->addItem(new QSpacerItem(
		gap + sideInset + st.arrowLeftSize.width() + textInset,
		0));
	const auto text = new QVBoxLayout();
	text->setSpacing(0);
	text->addItem(new QSpacerItem(0, textTop + st.cardTop));
	text->addWidget(title());
	text->addItem(new QSpacerItem(0, st.textSpacing));
	text->addWidget(description());
	text->addItem(new QSpacerItem(0, st.stepSpacing));
	text->addLayout(footer(st.backSpacing, 0));
	text->addItem(new QSpacerItem(0, textTop));
	text->addStretch(1);
	_mainLayout->addLayout(text);
	_mainLayout->addItem(new QSpacerItem(textInset, 0));
}

QRect MoveItemGuide::videoFrame() const {
	const auto &st = St();
	return QRect(
		0,
		0,
		_player->width() + 2 * st.videoPosition.x(),
		_player->height() + 2 * st.videoPosition.y());
}

// One factor serves both sides, so the video keeps its proportions. For a 400 by 300 video with
// 300 by 270 left for it, the ratios are 0.75 and 0.9, and the video becomes 300 by 225. When
// nothing is left the ratio is negative and the clamp lifts it to 0.5.
void MoveItemGuide::fitInto(QSize room) {
	const auto &st = St();
	const auto gap = st::defaultNewbieGuideLayer.contentSpacing;
	const auto inset = st.videoPosition * 2;
	const auto card = gap + st.size.width();
	// The frame and the card beside it in the room's width, the frame in
	// its height; never below half the video's own size.
	const auto factor = std::clamp(std::min(
		double(room.width() - card - inset.x()) / st.videoSize.width(),
		double(room.height() - inset.y()) / st.videoSize.height()),
		0.5,
		1.);
	_player->setFixedSize(
		int(st.videoSize.width() * factor),
		int(st.videoSize.height() * factor));
	// The stored extra height has to be current before the resize below uses it. The returned
	// change is dropped because the height is worked out afresh.
	static_cast<void>(remeasureText());
	const auto frame = videoFrame();
	// A smaller frame may end above the card beside it.
	resize(
		card + frame.width(),
		std::max(frame.height(), st.cardTop + st.size.height() + textExtra()));
}

const style::image *MoveItemGuide::closeButtonImage() const {
	return &St().closeImage;
}

QPoint MoveItemGuide::closeButtonPos() const {
	const auto margin = st::defaultNewbieGuideLayer.closeButtonMargin;
	return {
		width() - margin - ImageWidth(St().closeImage),
		margin + St().cardTop };
}

// Narrower than width(): the layer centres by this value, so the card hangs over to the right, but
// it still clamps by the whole panel's width.
int MoveItemGuide::guideWidgetWidth() const {
	return videoFrame().width();
}

int MoveItemGuide::guideWidgetHeight() const {
	return videoFrame().height();
}

void MoveItemGuide::showEvent(QShowEvent *e) {
	// showLayer has set the index by now: index 1 gives "2", which reads "2/5" with the total.
	SetLabelText(stepNumber(), QString::number(index() + 1));
	// A longer description grows the card beside the video.
	(void)remeasureText();
	NewbieGuideLayerContent::showEvent(e);
	if (_player) {
		// The same video in every language.
		_player->playUrl(QUrl(QStringLiteral("qrc:/Dialog/all_language_1.mp4")));
	}
}

void MoveItemGuide::paintEvent(QPaintEvent */*e*/) {
	const auto &st = St();
	const auto R = st.radius;
	const auto frame = videoFrame();
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setRenderHint(QPainter::SmoothPixmapTransform);
	p.setPen(Qt::NoPen);
	p.setBrush(Qt::white);
	p.drawRoundedRect(frame, R, R);
	PaintFrameOutline(p, frame, clipBorderColor(), R);
	// PaintFrameOutline leaves its own pen and no brush on the painter, so both are set again for
	// the card.
	p.setPen(Qt::NoPen);
	p.setBrush(Qt::white);
	const auto x = frame.x() + frame.width()
		+ st::defaultNewbieGuideLayer.contentSpacing;
	PaintImage(p, st.arrowLeft, QRect(
		QPoint(x, st.arrowLeftTop + st.cardTop),
		st.arrowLeftSize));
	p.drawRoundedRect(
		QRect(
			x + st.arrowLeftSize.width(),
			st.cardTop,
			st.size.width() - st.arrowLeftSize.width(),
			st.size.height() + textExtra()),
		R,
		R);
}

void MoveItemGuide::forward() {
	if (const auto view = Workspace::EditorHost::CurrentView()) {
		view->onGraphicsApplies(Core::GraphicsType::Text, QString(), false);
	}
	closeExitTip();
	// leaveTutorial records the same key for index 1 with another value, which keeps Next and skip
	// apart.
	RecordEvent(
		Network::EventTrackingKey::EVENT_EDITGUIDE_MOVE_ELEMENT,
		QStringLiteral("下一步"));
	showEditorStep(index() + 1);
}

// A missing view or scene only skips the removal; the guide goes to the previous step either way.
void MoveItemGuide::back() {
	// Through the view's undo stack, so that no command keeps a freed
	// element.
	if (const auto view = Workspace::EditorHost::CurrentView()) {
		if (const auto scene = view->labelScene()) {
			scene->removeElem(false);
		}
	}
	closeExitTip();
	showEditorStep(index() - 1);
}

} // namespace Dialog::NewbieGuide
