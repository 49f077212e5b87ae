/*
 * Shows the welcome box of the first-use guide and decides what follows it. prepare() stacks an
 * empty space for the picture, two texts and two buttons in one column, and paintEvent() draws the
 * picture into that space, so no widget holds it. Both buttons close the box: one opens the next
 * guide step beside the target, the other stores that the guide is done. showHomePageGuide()
 * remembers the box it opened in a weak pointer, which shownHomePageGuide() reads.
 */
#include "Dialog/home_page_guide.h"

#include "Dialog/guide_palette.h"
#include "Dialog/delegate.h"
#include "Dialog/editor_window.h"
#include "Dialog/layer_stack_widget.h"
#include "Dialog/new_label_guide.h"
#include "Dialog/newbie_guide.h"
#include "Net/event_tracking.h"
#include "ToolBar/device_state.h"
#include "lang/lang_keys.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/label.h"
#include "styles/style_Dialog.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Dialog::NewbieGuide {
namespace {

const style::HomePageGuide &St() {
	return st::defaultHomePageGuide;
}

[[nodiscard]] QString RgbName(const QColor &colour) {
	return colour.name(QColor::HexRgb);
}

} // namespace

HomePageGuide::HomePageGuide(QWidget *parent, QWidget *target)
: Content(parent)
, _layout(this)
, _title(this, tr::lng_user_guidance_msg1(tr::now), St().title)
, _text(this, tr::lng_user_guidance_msg2(tr::now), St().text)
, _startButton(tr::lng_user_guidance_msg3(tr::now), this, St().startButton)
, _skipButton(tr::lng_user_guidance_msg4(tr::now), this)
, _font(QStringLiteral("PingFang SC"))
, _target(target) {
}

Ui::Label *HomePageGuide::title() const {
	return _title.data();
}

Ui::Label *HomePageGuide::text() const {
	return _text.data();
}

Ui::PushButton *HomePageGuide::startButton() const {
	return _startButton.data();
}

QPushButton *HomePageGuide::skipButton() const {
	return _skipButton.data();
}

// Before prepare() has made the spacer, the style's size is used as it is. After that the spacer's
// room is capped at the style's size, so the picture shrinks but never grows: a 300x200 picture
// with room for 300x100 is drawn at 150x100, centred across the box.
QRect HomePageGuide::pictureRect() const {
	const auto wanted = St().pictureSize;
	const auto room = _pictureSpace
		? _pictureSpace->geometry().size().boundedTo(wanted)
		: wanted;
	const auto size = wanted.scaled(room, Qt::KeepAspectRatio);
	return QRect(QPoint((width() - size.width()) / 2, 0), size);
}

void HomePageGuide::prepare() {
	const auto &st = St();
	frame().setSize(st.size);
	setContentsMargins(0, 0, 0, 0);
	// With no spacing and no margins, the spacers below alone set the gaps, and the picture's
	// space starts at the top edge, where pictureRect() expects it.
	_layout->setSpacing(0);
	_layout->setContentsMargins(0, 0, 0, 0);
	// The picture gives way first when the window is smaller than the box,
	// so the texts and buttons below it keep their sizes and never cover it.
	_pictureSpace = new QSpacerItem(
		st.pictureSize.width(),
		st.pictureSize.height(),
		QSizePolicy::Preferred,
		QSizePolicy::Preferred);
	// The layout owns the spacer from here on; _pictureSpace only reads its geometry and must not
	// be deleted separately.
	_layout->addItem(_pictureSpace);
	_layout->addItem(new QSpacerItem(0, st.titleSpacing));
	_layout->addWidget(_title.data());
	_layout->addItem(new QSpacerItem(0, st.textSpacing));
	_layout->addWidget(_text.data());
	_layout->addItem(new QSpacerItem(0, st.buttonSpacing));
	const auto row = new QHBoxLayout();
	row->addStretch(1);
	row->addWidget(_startButton.data());
	row->addStretch(1);
	_layout->addLayout(row);
	_layout->addItem(new QSpacerItem(0, st.bottomSpacing));
	_layout->addWidget(_skipButton.data());
	_layout->addStretch(1);

	_startButton->setCursor(Qt::PointingHandCursor);
	_skipButton->setCursor(Qt::PointingHandCursor);
	const auto &skipStyle = st.skipButton;
	_skipButton->resize(skipStyle.width, skipStyle.height);
	_skipButton->setFixedHeight(skipStyle.height);
	_skipButton->setFlat(true);
	// The four values are filled in by one arg() call, so a percent sign in the font's name cannot
	// be taken for a later marker.
	_skipButton->setStyleSheet(QString(
		"QPushButton{border:none; background:transparent; color:%1; "
		"font-family:%2; font-size:%3px;}"
		"QPushButton:hover{color:%4;}").arg(
			RgbName(skipStyle.textFg->color),
			_font.family(),
			QString::number(skipStyle.font->font.pixelSize()),
			RgbName(skipStyle.textFgOver->color)));
	_startButton->setClickHandler([=] {
		start();
	});
	connect(_skipButton.data(), &QPushButton::clicked, this, [=] {
		skip();
	});
}

void HomePageGuide::paintEvent(QPaintEvent *e) {
	Content::paintEvent(e);
	const auto &st = St();
	const auto picture = st.picture.ensureImage();
	if (picture.isNull()) {
		return;
	}
	const auto target = pictureRect();
	if (target.isEmpty()) {
		return;
	}
	const auto ratio = devicePixelRatioF();
	// Scaled to device pixels and then marked with the ratio, the picture stays sharp and still
	// covers its logical size: 200x100 at a ratio of 1.5 is scaled to 300x150.
	const auto area = QSize(
		int(std::lround(target.width() * ratio)),
		int(std::lround(target.height() * ratio)));
	auto scaled = picture.scaled(
		area,
		Qt::KeepAspectRatio,
		Qt::SmoothTransformation);
	scaled.setDevicePixelRatio(ratio);
	auto p = QPainter(this);
	p.drawImage(target.topLeft(), scaled);
}

void HomePageGuide::resizeEvent(QResizeEvent *e) {
	// The texts' style width is the box's: in a narrower window they take
	// the box's width, so they stay centred in it.
	const auto &st = St();
	_title->setFixedWidth(std::min(st.title.minSize.width(), width()));
	_text->setFixedWidth(std::min(st.text.minSize.width(), width()));
	Content::resizeEvent(e);
}

void HomePageGuide::start() {
	// The weak pointer is null once the target widget is destroyed; the box then just closes, with
	// no next step and no event recorded.
	if (!_target) {
		closeDialog();
		return;
	}
	const auto card = dynamic_cast<ToolBar::LeftBarDeviceState*>(
		_target.data());
	// A cast across to a class that is no widget: it succeeds only if the parent's own class also
	// derives from GuidePalette, and gives null for a target without a parent.
	const auto inLeftBar = dynamic_cast<GuidePalette*>(
		_target->parentWidget()) != nullptr;
	const auto connected = card && card->connected();
	const auto editor = EditorWindow::Current();
	// The next layer begins at step 1 only for a connected card inside the left bar; each other
	// case, such as a target of another type, begins at 0.
	showLayer(
		object_ptr<NewLabelGuide>(editor ? editor->hostWidget() : nullptr),
		{ _target.data(), true, true, 4, true },
		(inLeftBar && connected) ? 1 : 0);
	RecordEvent(
		Network::EventTrackingKey::EVENT_HOMEGUIDE_WELCOME_CLICK,
		QStringLiteral("开始"));
	closeDialog();
}

void HomePageGuide::skip() {
	// The same key as in start(): only the text tells the two choices apart.
	RecordEvent(
		Network::EventTrackingKey::EVENT_HOMEGUIDE_WELCOME_CLICK,
		QStringLiteral("跳过"));
	closeDialog();
	StoreHomeGuideDone();
}

namespace {

// Becomes null by itself when the box is destroyed, so it never points at a deleted one.
QPointer<HomePageGuide> ShownGuide;

} // namespace

void showHomePageGuide(QWidget *parent, QWidget *target) {
	auto box = object_ptr<HomePageGuide>(parent, target);
	// Taken before the move below, which leaves `box` empty.
	ShownGuide = box.data();
	Dialog::show(std::move(box), Dialog::LayerOption::ReplaceAll);
}

HomePageGuide *shownHomePageGuide() {
	const auto box = ShownGuide.data();
	// A box that still exists but is hidden counts as not shown.
	return (box && box->isVisible()) ? box : nullptr;
}

} // namespace Dialog::NewbieGuide
