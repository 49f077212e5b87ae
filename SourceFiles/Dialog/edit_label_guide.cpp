/*
 * Shows one step of the editor guide as a card with a video, texts and navigation, and draws the
 * bubble around it. The constructor lays out room for both a left and a top arrow; the first fit
 * or show drops what the step's index does not use. Each fit then sets the texts, measures them
 * and shrinks the video when the card is too tall. Painting reads the resulting player size, so it
 * depends on that order. The index has to be set before the first fit or show.
 */
#include "Dialog/edit_label_guide.h"

#include "Net/event_tracking.h"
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

namespace Dialog::NewbieGuide {
namespace {

// The record's fields by what they mean here.
const style::NewbieLabelGuide &St() {
	return st::defaultNewbieEditLabelGuide;
}

} // namespace

EditLabelGuide::EditLabelGuide(QWidget *parent)
: StepGuide(parent, St(), {
	tr::lng_user_guidance_msg12(tr::now),
	tr::lng_user_guidance_msg13(tr::now),
	QString(),
	QStringLiteral("/5"),
	tr::lng_user_guidance_msg7(tr::now),
	tr::lng_user_guidance_msg6(tr::now),
})
, _mainLayout(this) {
	const auto &st = St();
	const auto sideInset = st.videoPosition.x();
	const auto videoTop = st.videoPosition.y();
	const auto videoBottom = st.titleExtraSpacing;
	const auto textTop = st.titleSpacing;
	const auto textInset = st.rowMargin;
	resize(st.size);
	_contentLayout = new QVBoxLayout();
	// The casts give the list one element type; the two layout classes would not deduce to a
	// common one.
	for (const auto layout : { static_cast<QBoxLayout*>(_mainLayout.data()), static_cast<QBoxLayout*>(_contentLayout) }) {
		layout->setSpacing(0);
		layout->setContentsMargins(0, 0, 0, 0);
	}
	_leftSpacer = new QSpacerItem(sideInset, 0);
	_mainLayout->addItem(_leftSpacer);
	_mainLayout->addLayout(_contentLayout);
	_mainLayout->addStretch(1);

	_topSpacer = new QSpacerItem(0, st.arrowUpSize.height());
	_contentLayout->addItem(_topSpacer);
	_contentLayout->addItem(new QSpacerItem(0, videoTop));
	// Made without a parent: adding it to the layout below makes this panel its parent and owner.
	_player = new Ui::MediaPlayerWidget(nullptr, true, true);
	_player->setFixedSize(st.videoSize);
	_player->setCornerRadius(st.radius, true);
	_contentLayout->addWidget(_player, 0, Qt::AlignHCenter);
	_player->update();
	_contentLayout->addItem(new QSpacerItem(0, textTop + videoBottom));
	AddInsetRow(_contentLayout, title(), textInset);
	_contentLayout->addItem(new QSpacerItem(0, st.textSpacing));
	AddInsetRow(_contentLayout, description(), textInset);
	_contentLayout->addItem(new QSpacerItem(0, st.stepSpacing));
	_contentLayout->addLayout(footer(st.backSpacing, textInset));
	_contentLayout->addStretch(1);
}

const style::image *EditLabelGuide::closeButtonImage() const {
	return &St().closeImage;
}

QPoint EditLabelGuide::closeButtonPos() const {
	// At the video's top right corner, as the cross is drawn on it.
	const auto margin = st::defaultNewbieGuideLayer.closeButtonMargin;
	// Reads the laid out position of the video, so the layout has to be active, as fitInto()
	// leaves it. For a video at x = 10 and 300 wide, a margin of 8 and a cross of 16, x is 10 +
	// 300 - 8 - 16 = 286.
	const auto video = _player->geometry();
	return {
		video.x() + video.width() - margin - ImageWidth(St().closeImage),
		video.y() + margin,
	};
}

void EditLabelGuide::adaptToIndex() {
	// Runs once, since a dropped spacer is not put back. Index 2 loses both spacers, index 3 keeps
	// the top one for its upward arrow, and the default keeps the left one for its left arrow.
	if (_adapted) {
		return;
	}
	_adapted = true;
	const auto drop = [](QBoxLayout *layout, QSpacerItem *&spacer) {
		if (spacer) {
			// removeItem() hands the spacer back without deleting it, so it is deleted here and
			// the field cleared.
			layout->removeItem(spacer);
			delete std::exchange(spacer, nullptr);
		}
	};
	switch (index()) {
	case 2:
		drop(_contentLayout, _topSpacer);
		drop(_mainLayout.data(), _leftSpacer);
		break;
	case 3:
		drop(_mainLayout.data(), _leftSpacer);
		break;
	default:
		backButton()->hide();
		drop(_contentLayout, _topSpacer);
		break;
	}
	// Placed now: the panel is grabbed and painted right after its show.
	_mainLayout->activate();
}

void EditLabelGuide::fitInto(QSize room) {
	_room = room;
	adaptToIndex();
	showTexts();
	const auto &st = St();
	const auto up = (index() == 3);
	// A longer description grows the card, which paints by the height.
	static_cast<void>(remeasureText());
	const auto full = st.size.height()
		+ (up ? st.arrowUpSize.height() : 0)
		+ textExtra();
	// The video gives up the height that the room lacks, down to half its full height. With a 400
	// x 200 video, a 500 high card and a room of 450, it becomes 300 x 150 and the card 450. In a
	// room of 300 it stops at 200 x 100, so the card stays 400 high, taller than the room.
	const auto video = std::max(
		st.videoSize.height() - std::max(full - room.height(), 0),
		st.videoSize.height() / 2);
	_player->setFixedSize(
		st.videoSize.width() * video / st.videoSize.height(),
		video);
	resize(
		st.size.width() - (up ? st.arrowLeftSize.width() : 0),
		full - (st.videoSize.height() - video));
	_mainLayout->activate();
}

void EditLabelGuide::showTexts() {
	switch (index()) {
	case 2:
		SetLabelText(title(), tr::lng_user_guidance_msg17(tr::now));
		SetLabelText(description(), tr::lng_user_guidance_msg18(tr::now));
		SetLabelText(stepNumber(), QStringLiteral("3"));
		break;
	case 3:
		SetLabelText(title(), tr::lng_user_guidance_msg19(tr::now));
		SetLabelText(description(), tr::lng_user_guidance_msg20(tr::now));
		SetLabelText(stepNumber(), QStringLiteral("4"));
		break;
	default:
		SetLabelText(title(), tr::lng_user_guidance_msg12(tr::now));
		SetLabelText(description(), tr::lng_user_guidance_msg13(tr::now));
		SetLabelText(stepNumber(), QString::number(index() + 1));
		break;
	}
}

void EditLabelGuide::showEvent(QShowEvent *e) {
	// Shown without the layer's placement, it takes the room it had.
	fitInto(_room);
	NewbieGuideLayerContent::showEvent(e);
	if (_player) {
		// The clip's number differs from the step shown to the user: index 0 is step 1 but plays
		// clip 3. An index without a clip gives the player an empty address.
		const auto number = (index() == 0)
			? 3
			: (index() == 2)
			? 4
			: (index() == 3)
			? 5
			: 0;
		_player->playUrl(number ? QUrl(VideoUrl(number)) : QUrl());
	}
}

void EditLabelGuide::paintEvent(QPaintEvent */*e*/) {
	const auto &st = St();
	const auto W = width();
	const auto H = height();
	const auto R = st.radius;
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setRenderHint(QPainter::SmoothPixmapTransform);
	p.setPen(Qt::NoPen);
	auto left = 0;
	auto bubbleWidth = W;
	auto top = 0;
	switch (index()) {
	case 3:
		PaintImage(p, st.arrowUp, QRect(
			QPoint((W - st.arrowUpSize.width()) / 2, 0),
			st.arrowUpSize));
		top = st.arrowUpSize.height();
		break;
	case 2:
		PaintImage(p, st.arrowRight, QRect(
			QPoint(W - st.arrowRightSize.width(), st.arrowRightTop),
			st.arrowRightSize));
		bubbleWidth = W - st.arrowRightSize.width();
		break;
	default:
		PaintImage(p, st.arrowLeft, QRect(
			QPoint(0, st.arrowLeftTop),
			st.arrowLeftSize));
		left = st.arrowLeftSize.width();
		bubbleWidth = W - left;
		break;
	}
	const auto textTop = st.titleSpacing;
	// The lower edge of the video, taken from the player's present height because fitInto() may
	// have shrunk it.
	const auto V = top + st.videoPosition.y() + _player->height();
	auto path = QPainterPath();
	if (_player->width() < st.videoSize.width()) {
		// A smaller video lies on the card, not beside it.
		path.addRoundedRect(
			QRectF(left, top, bubbleWidth, V - top + R),
			R,
			R);
	}
	// The strip under the video has square corners and covers the rounded top of the rectangle
	// below. With V = 200, textTop = 12 and R = 8 the strip spans 200 to 212, and the rounded
	// corners at 204 to 212 vanish in it.
	path.addRect(left, V, bubbleWidth, textTop);
	path.addRoundedRect(
		QRectF(left, V + textTop - R, bubbleWidth, H - V - textTop + R),
		R,
		R);
	// The shapes overlap; the default odd-even rule would leave holes where they do.
	path.setFillRule(Qt::WindingFill);
	p.fillPath(path, Qt::white);
}

void EditLabelGuide::forward() {
	using namespace Network::EventTrackingKey;
	closeExitTip();
	const auto nextValue = QStringLiteral("下一步");
	switch (index()) {
	case 0: RecordEvent(EVENT_EDITGUIDE_ADD_ELEMENT, nextValue); break;
	case 2: RecordEvent(EVENT_EDITGUIDE_SETSTYLE_ELEMENT, nextValue); break;
	case 3: RecordEvent(EVENT_EDITGUIDE_SETALIGN_ELEMENT, nextValue); break;
	// An index this panel does not serve neither records an event nor moves on.
	default: return;
	}
	showEditorStep(index() + 1);
}

void EditLabelGuide::back() {
	closeExitTip();
	if (index() == 2 || index() == 3) {
		showEditorStep(index() - 1);
	}
}

} // namespace Dialog::NewbieGuide
