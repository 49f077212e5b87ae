/*
 * Builds the left column of the home page and turns a click on one of its entries into a change of
 * the right side. The constructor makes the entries and the three cards first, then places them,
 * and connects the handlers last. A click checks its entry, switches the right view through `home`
 * and ends in finishEntry(), which makes that side lay itself out again; help and the survey open
 * a web page instead. The scrolled list gets its height by hand from what the printer card above
 * and the app card below leave free, so a change of either has to be followed by
 * setScrollAreaHeight().
 */
#include "MainWindow/home/left_view.h"

#include "Database/global.h"
#include "Dialog/confirm.h"
#include "Dialog/content.h"
#include "Dialog/label_list.h"
#include "MainWindow/home/bottom_view.h"
#include "MainWindow/home/navigation_right_view.h"
#include "MainWindow/home/right_view.h"
#include "MainWindow/home/top_right_view.h"
#include "Graphics/widgets/research_view.h"
#include "Net/event_tracking.h"
#include "Storage/file_download.h"
#include "Storage/storage.h"
#include "core/core_settings.h"
#include "crl/crl_wait.h"
#include "rpl/with_next.h"
#include "lang/lang_keys.h"
#include "base/debug_log.h"
#include "ui/style/style_core_font.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/label.h"
#include "styles/style_Graphics.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QUrl>
#include <QtGui/QPainter>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace Graphics {
namespace {

using Entry = HomePage::LeftView::Entry;

// A "QWidget{...}" rule set on a card also reaches its child labels. This sheet on the label
// itself wins over it, so that the app card's border is not drawn around its pictures too.
constexpr auto kTransparentLabel
	= "QLabel{background: transparent; border: 0px;}";
const auto kLineColor = QColor(0xEE, 0xEE, 0xEE);
// A survey link longer than any page address is not a page to open.
constexpr auto kMaxSurveyLink = 2048;

[[nodiscard]] int S(int value) {
	return style::ConvertScale(value);
}

// The size is taken in pixels as it stands, so callers scale it first. Weights are on Qt 5's scale
// of 0 to 99: 50 is normal, 57 medium, 63 demi-bold. Before the application exists the family is
// Qt's default one.
[[nodiscard]] QFont PixelFont(int pixelSize, int weight) {
	auto result = Global::hasApplication()
		? Global::applicationSettings().defaultFont
		: QFont();
	result.setPixelSize(pixelSize);
	result.setWeight(weight);
	return result;
}

// Scales to device pixels and marks the pixmap with the ratio: a 150x150 picture at ratio 2 holds
// 300x300 pixels and still takes 150x150 on the screen. The proportions follow `size`, not the
// image. An image that does not load gives a null pixmap, which leaves its label blank.
[[nodiscard]] QPixmap Picture(const QString &base, QSize size) {
	auto image = createImage(base);
	if (image.isNull()) {
		return QPixmap();
	}
	const auto ratio = style::DevicePixelRatio();
	auto result = QPixmap::fromImage(image.scaled(
		size * ratio,
		Qt::IgnoreAspectRatio,
		Qt::SmoothTransformation));
	result.setDevicePixelRatio(ratio);
	return result;
}

[[nodiscard]] QLabel *MakeLabel(
		QWidget *parent,
		const QString &text,
		const QFont &font,
		const QString &color) {
	const auto result = new QLabel(text, parent);
	result->setFont(font);
	result->setStyleSheet(QString(
		"QLabel{background: transparent; border: 0px; color: %1;}"
	).arg(color));
	return result;
}

// A row of its own, indented from the left.
void AddIndented(QVBoxLayout *layout, QWidget *widget) {
	// Made without a parent: addLayout() below hands the row to `layout`, and the widget then goes
	// to the widget that layout belongs to. The stretch takes the rest of the width, so the widget
	// stays at the left.
	const auto row = new QHBoxLayout();
	row->setContentsMargins(0, 0, 0, 0);
	row->setSpacing(0);
	row->addSpacing(S(15));
	row->addWidget(widget);
	row->addStretch();
	layout->addLayout(row);
}

// Counts one answer to the survey card: a press on its close button, or a survey page that was
// really opened. A refused link is not counted.
void CountSurveyChoice(const QString &value) {
	Network::EventTracking::instance().addEvent(
		Network::EventTrackingKey::EVENT_USER_SURVEY_CONFIRM,
		value,
		QString(),
		QString());
}

} // namespace

HomePage::LeftView::CodeView::CodeView(QWidget *parent) : RpWidget(parent) {
	// The sizes of this card are plain pixels: unlike those of the other two cards they do not go
	// through S().
	setFixedWidth(206);
	_code = new QLabel(this);
	_code->setFixedSize(150, 150);
	_code->setPixmap(Picture(":/Homepage/qrcode", QSize(150, 150)));
	_code->setStyleSheet(kTransparentLabel);
	_caption = new QLabel(tr::lng_tabbar_scan_qrcode(tr::now), this);
	_caption->setWordWrap(true);
	_caption->setAlignment(Qt::AlignCenter);
	_caption->setFixedWidth(180);
	// Raises the upper bound alone: the fixed width above set both bounds to 180, so the layout
	// may now make the caption 180 to 190 wide.
	_caption->setMaximumWidth(190);
	_caption->setFont(PixelFont(13, 50));
	_caption->setStyleSheet(
		"QLabel{background: transparent; border: 0px; color: #1F2124;}");
	_caption->adjustSize();

	const auto layout = new QVBoxLayout(this);
	layout->setContentsMargins(0, 15, 0, 0);
	layout->setSpacing(6);
	layout->addWidget(_code, 0, Qt::AlignHCenter);
	layout->addWidget(_caption, 0, Qt::AlignHCenter);
	layout->addStretch();
	// The top margin, the code and the spacing take 15 + 150 + 6 = 171 of the 204, which leaves 33
	// pixels below the caption. A caption 34 high makes the card 238 high. The height is taken
	// once here, so a later change of the text would need it counted again.
	setFixedHeight(_caption->heightForWidth(180) + 204);
	setStyleSheet("QWidget{background: transparent; border: 0px;}");
}

void HomePage::LeftView::CodeView::paintEvent(QPaintEvent *e) {
	{
		// The block ends this painter before the base handler runs, as Qt allows one active
		// painter on a widget at a time.
		auto p = QPainter(this);
		p.setRenderHint(QPainter::SmoothPixmapTransform);
		const auto top = QPixmap(":/Homepage/top.png");
		const auto middle = QPixmap(":/Homepage/middle.png");
		const auto bottom = QPixmap(":/Homepage/bottom.png");
		const auto w = width();
		const auto h = height();
		p.drawPixmap(QRect(0, 0, w, top.height()), top);
		p.drawPixmap(
			QRect(0, h - bottom.height(), w, bottom.height()),
			bottom);
		// The middle picture is stretched over what the two ends leave, so the card can have any
		// height. In a card lower than both ends together that rest is cut to 0 instead of going
		// negative.
		p.drawPixmap(
			QRect(
				0,
				top.height(),
				w,
				std::max(h - top.height() - bottom.height(), 0)),
			middle);
	}
	RpWidget::paintEvent(e);
}

HomePage::LeftView::AppView::AppView(QWidget *parent)
: RpWidget(parent)
, _normalStyle("QWidget{background: #FFFFFF; border: 1px solid #25B8B1;"
	" border-radius: 4px;}")
, _hoverStyle("QWidget{background: #f3faf8; border: 1px solid #25B8B1;"
	" border-radius: 4px;}") {
	// Without this attribute a QWidget subclass does not paint the background and border of its
	// style sheet.
	setAttribute(Qt::WA_StyledBackground);
	setStyleSheet(_normalStyle);

	_icon = new QLabel(this);
	_icon->setFixedSize(S(45), S(45));
	_icon->setPixmap(Picture(":/Homepage/id", QSize(S(45), S(45))));
	_icon->setStyleSheet(kTransparentLabel);
	_title = MakeLabel(
		this,
		tr::lng_tabbar_down_app(tr::now),
		PixelFont(S(14), 57),
		"#1F2124");
	_arrow = new QLabel(this);
	_arrow->setFixedSize(S(16), S(16));
	_arrow->setPixmap(
		Picture(":/Homepage/app_icon_up", QSize(S(16), S(16))));
	_arrow->setStyleSheet(kTransparentLabel);
	_name = MakeLabel(
		this,
		tr::lng_tabbar_down_app_info(tr::now),
		PixelFont(S(10), 50),
		"#999999");

	// A title longer than the card's column takes a second line, and the
	// card grows to hold it.
	const auto margins = QMargins(S(15), S(11), S(11), S(11));
	const auto spacing = S(4);
	const auto size = st::homePage.appEntrySize;
	// At 100 % the margins, icon, spacing and arrow take 15 + 11 + 45 + 4 + 16 = 91 pixels, and
	// the title has the rest of the card's width.
	const auto titleWidth = size.width()
		- margins.left()
		- margins.right()
		- _icon->width()
		- spacing
		- _arrow->width();
	const auto titleFits = QFontMetrics(_title->font()).horizontalAdvance(
		_title->text()) <= titleWidth;
	// Has to come before heightForWidth() below, which gives a height for the width only when the
	// label wraps.
	_title->setWordWrap(!titleFits);
	if (titleFits) {
		_title->setMaximumWidth(titleWidth);
	} else {
		// Both sides are fixed, since a wrapping label would otherwise suggest a width of its own
		// to the layout.
		_title->setFixedSize(
			titleWidth,
			_title->heightForWidth(titleWidth));
	}
	// The higher of the two columns counts, the texts or the icon. At 100 % the icon alone needs
	// 11 + 45 + 11 = 67 pixels, so the result is never below that.
	const auto needed = margins.top()
		+ std::max(
			_title->sizeHint().height()
				+ spacing
				+ QFontMetrics(_name->font()).height(),
			_icon->height())
		+ margins.bottom();
	// Only the height may grow past the style's size. The left view reads it back through
	// _app->height() when it shares out the column, so it has to be final before the first layout
	// there.
	setFixedSize(size.width(), std::max(size.height(), needed));

	const auto titleRow = new QHBoxLayout();
	titleRow->setContentsMargins(0, 0, 0, 0);
	titleRow->setSpacing(0);
	titleRow->addWidget(_title);
	titleRow->addWidget(_arrow, 0, Qt::AlignLeft | Qt::AlignVCenter);
	titleRow->addStretch();
	const auto column = new QVBoxLayout();
	column->setContentsMargins(0, 0, 0, 0);
	column->setSpacing(spacing);
	column->addLayout(titleRow);
	column->addWidget(_name);
	const auto row = new QHBoxLayout(this);
	row->setContentsMargins(margins);
	row->setSpacing(spacing);
	row->addLayout(column);
	row->addWidget(_icon, 0, Qt::AlignRight | Qt::AlignVCenter);
}

// Changes the card's own look first and then fires 1 or 0, on which the left view shows or hides
// the code card.
void HomePage::LeftView::AppView::setHovered(bool hovered) {
	_hovered = hovered;
	_arrow->setPixmap(Picture(
		hovered ? ":/Homepage/app_icon_down" : ":/Homepage/app_icon_up",
		_arrow->size()));
	if (hovered) {
		setCursor(Qt::PointingHandCursor);
	} else {
		unsetCursor();
	}
	setStyleSheet(hovered ? _hoverStyle : _normalStyle);
	_hovers.fire(hovered ? 1 : 0);
}

void HomePage::LeftView::AppView::enterEventHook(QEvent *e) {
	setHovered(true);
	RpWidget::enterEventHook(e);
}

void HomePage::LeftView::AppView::leaveEventHook(QEvent *e) {
	setHovered(false);
	RpWidget::leaveEventHook(e);
}

HomePage::LeftView::ResearchView::ResearchView(QWidget *parent)
: RpWidget(parent) {
	_title = MakeLabel(
		this,
		tr::lng_msg_1_8_0_8(tr::now),
		PixelFont(S(12), 63),
		"#1F2124");
	_title->adjustSize();
	_text = new Ui::Label(
		this,
		tr::lng_msg_1_8_0_9(tr::now),
		st::homePage.surveyLabel);
	_text->wrapFlags = Qt::TextWordWrap;
	_close = new Ui::IconButton(this, st::researchView.closeButton);
	_join = new Ui::PushButton(
		tr::lng_msg_1_8_0_10(tr::now),
		this,
		st::researchView.actionButton);
	const auto joinFont = style::font(
		9,
		0,
		PixelFont(9, 50).family());
	_join->setFont(joinFont->font);
	_join->setFontOverride(joinFont);
	_join->initButtonSize();
	setStyleSheet(QString("QWidget{border: 0px; border-radius: %1px;}"
		).arg(S(8)));
	setFixedSize(st::researchView.size);
	// Needs the fixed size set just above, as width() is read here: the text gets the card's width
	// less 12 pixels on each side at 100 %.
	_text->setMaximumWidth(width() - 2 * S(12));
	_text->resizeWidget();
	_timer.setSingleShot(true);

	_close->setClickHandler([=] {
		close();
	});
	_join->setClickHandler([=] {
		join();
	});
	QObject::connect(&_timer, &QTimer::timeout, this, [=] {
		openSurvey();
	});
	// Stays hidden until setSurveyEntryShown(true).
	hide();
}

// Keeps the choice in the settings, which are written out only when the storage exists; without it
// the mark lasts as long as the settings object. `_closed` fires last, because its listener
// measures the list again and the card must already be hidden by then.
void HomePage::LeftView::ResearchView::close() {
	hide();
	if (Global::hasSettings()) {
		Global::settings().surveyClosedOnHome = true;
		if (Storage::hasInstance()) {
			Storage::instance().impl().writeSettings();
		}
	}
	CountSurveyChoice(QString::fromUtf8("关闭"));
	_closed.fire({});
}

void HomePage::LeftView::ResearchView::join() {
	if (!Global::hasSettings()
		|| Global::settings().surveyUrl.current().isEmpty()) {
		return;
	}
	// A second press within the delay restarts the single-shot timer, so quick presses open the
	// survey once.
	_timer.start(int(crl::wait(kJoinDelay)));
}

void HomePage::LeftView::ResearchView::openSurvey() {
	// Checked anew, and the link read anew, because the settings or the link may have changed and
	// quitting may have begun during the delay.
	if (!Global::hasSettings() || Global::quitStarted()) {
		return;
	}
	const auto link = Global::settings().surveyUrl.current();
	if (link.isEmpty()) {
		return;
	}
	// The link comes from the server: only a web page may be opened.
	if (link.size() > kMaxSurveyLink
		|| !Storage::OpenWebAddress(QUrl(
			Graphics::ResearchView::SurveyAddress(link)))) {
		// Logs the length and not the link itself. The card goes away for now, but
		// surveyClosedOnHome stays as it was, since the user did not close it.
		LOG(("Survey Error: the survey link is no web address (%1 chars)."
			).arg(link.size()));
		hide();
		_closed.fire({});
		return;
	}
	// Reached only when the page was opened. The card stays shown, so the survey can be opened
	// again.
	CountSurveyChoice(QString::fromUtf8("进入调研"));
}

void HomePage::LeftView::ResearchView::resizeEvent(QResizeEvent *e) {
	RpWidget::resizeEvent(e);
	_title->move(S(12), S(12));
	_text->move(S(12), S(33));
	_close->move(width() - _close->width() - S(12), S(12));
	// At 100 % a text higher than 14 pixels moves the button from 61 down to 66, so the text must
	// have been wrapped before this runs.
	_join->move(S(12), (_text->height() > S(14)) ? S(66) : S(61));
}

void HomePage::LeftView::ResearchView::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setRenderHint(QPainter::SmoothPixmapTransform);
	// The banner is stretched over the whole card. Without an image the plain background colour
	// keeps the texts readable.
	const auto image = st::homePage.surveyBanner.ensureImage();
	if (image.isNull()) {
		p.fillRect(rect(), st::researchView.bg->color);
	} else {
		p.drawImage(rect(), image);
	}
}

HomePage::LeftView::LeftView(QWidget *parent) : RpWidget(parent) {
	// The order matters: setupLayout() moves the entries and the cards into place, so they all
	// have to exist by then.
	setupEntries();
	_code = new CodeView(this);
	_app = new AppView(this);
	_research = new ResearchView(this);
	setupLayout();

	// The code card lies outside the layout and overlaps the list, hence the raise. Both
	// subscriptions end with `_lifetime`.
	_app->hovers(
	) | rpl::with_next([=](int hovered) {
		_code->setVisible(hovered != 0);
		if (hovered) {
			_code->raise();
		}
	}, _lifetime);
	_research->closed(
	) | rpl::with_next([=] {
		setScrollAreaHeight();
	}, _lifetime);

	// The index is cast to an Entry, so the entries' values have to run from 0 to kEntryCount - 1,
	// and setupEntries() has to make a button for each. A new entry needs both, and a place in
	// setupLayout().
	for (auto i = 0; i != kEntryCount; ++i) {
		const auto which = Entry(i);
		_entries[i]->setClickHandler([=] {
			entryClicked(which);
		});
	}
	// Checks the button without running its click handler, so the right side is not touched while
	// the view is being built.
	entry(Entry::Home)->setChecked(true);
}

HomePage::LeftView::~LeftView() = default;

void HomePage::LeftView::setupEntries() {
	const auto &st = st::homePage;
	const auto make = [&](
			Entry which,
			const style::IconButton &style,
			const QString &text) {
		const auto button = new Ui::IconButton(this, style, text);
		button->setFixedSize(style.width, style.height);
		// The icon starts 13 pixels from the left at 100 % and is centred in height: a 20 pixel
		// icon in a 40 pixel button sits at 10.
		button->setIconPosition(
			QPoint(S(13), (style.height - style.icon.height()) / 2));
		_entries[int(which)] = button;
	};
	make(Entry::NewLabel, st.newLabelButton, tr::lng_new_label(tr::now));
	make(Entry::Home, st.homeButton, tr::lng_tabbar_homepage(tr::now));
	make(
		Entry::MyTemplates,
		st.myTemplatesButton,
		tr::lng_tabbar_my_template(tr::now));
	make(
		Entry::PrintHistory,
		st.printHistoryButton,
		tr::lng_tabbar_print_record(tr::now));
	make(
		Entry::IndustryTemplates,
		st.industryTemplatesButton,
		tr::lng_msg_1_8_0_1(tr::now));
	make(Entry::Feedback, st.feedbackButton, tr::lng_tabbar_Feedback(tr::now));
	// Not translated: the entry is for the maker's own staff.
	make(Entry::Manage, st.feedbackButton, QString::fromUtf8("模板配制"));
	make(
		Entry::VideoTutorials,
		st.videoTutorialsButton,
		tr::lng_msg_1_8_0_3(tr::now));
	// A hidden entry takes no room in the list; setManageEntryShown() brings it back.
	entry(Entry::Manage)->hide();
}

void HomePage::LeftView::setupLayout() {
	const auto &st = st::homePage;
	_scroll = new QScrollArea(this);
	_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
	_scroll->setWidgetResizable(true);
	_scroll->setFixedWidth(st.leftBarWidth);
	_scroll->setFrameShape(QFrame::NoFrame);
	_scroll->setStyleSheet("QScrollArea{background: transparent;}");
	_scroll->viewport()->setAutoFillBackground(false);
	_scroll->verticalScrollBar()->setStyleSheet(QString(
		"QScrollBar:vertical {border: none; background: #ffffff; width: %1px; margin: 0px 0 0px 0; }                            QScrollBar::handle:vertical { background: #e5e5e5; border-radius: %2px; border: none;}                            QScrollBar::add-line:vertical { border: none; background: transparent; height: 0px; subcontrol-position: bottom; subcontrol-origin: margin;}                            QScrollBar::sub-line:vertical { border: none; background: transparent; height: 0px; subcontrol-position: top; subcontrol-origin: margin;}                            QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; width: 0px; height: 0px; }"
	).arg(6).arg(3));
	// Has no parent here: setWidget() below makes the scroll area its owner. Its layout is set
	// before that call, as QScrollArea requires for the content to show.
	_content = new QWidget();
	_content->setFixedWidth(st.leftBarWidth - 1);
	_content->setAttribute(Qt::WA_TranslucentBackground);
	_content->setStyleSheet("background: transparent;");

	_logo = new QLabel(this);
	_logo->setFixedSize(st.logoSize);
	_logo->setPixmap(Picture(":/Homepage/logo", st.logoSize));
	_logo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
	_logo->setStyleSheet(kTransparentLabel);

	const auto separator = new QFrame(_content);
	separator->setFrameShape(QFrame::HLine);
	separator->setFrameShadow(QFrame::Plain);
	separator->setFixedHeight(1);
	separator->setStyleSheet("background-color: #EEEEEE; border: none;");

	const auto content = new QVBoxLayout(_content);
	content->setContentsMargins(0, 0, 0, 0);
	content->setSpacing(0);
	const auto add = [&](Entry which) {
		_entries[int(which)]->setParent(_content);
		AddIndented(content, _entries[int(which)]);
	};
	content->addSpacing(S(20));
	add(Entry::NewLabel);
	content->addSpacing(S(15));
	add(Entry::Home);
	content->addSpacing(S(15));
	add(Entry::MyTemplates);
	content->addSpacing(S(15));
	add(Entry::IndustryTemplates);
	content->addSpacing(S(15));
	add(Entry::PrintHistory);
	content->addSpacing(S(20));
	content->addWidget(separator);
	content->addSpacing(S(20));
	add(Entry::Feedback);
	content->addSpacing(S(15));
	add(Entry::VideoTutorials);
	content->addSpacing(S(15));
	add(Entry::Manage);
	// Takes the spare height, so the survey card stands at the bottom of the list while there is
	// room and scrolls with the entries when there is not.
	content->addStretch();
	content->addSpacing(S(15));
	_research->setParent(_content);
	AddIndented(content, _research);
	// Hidden again after the move to the new parent, so that the layout keeps no room for it until
	// it is asked for.
	_research->hide();
	_scroll->setWidget(_content);

	setFixedWidth(st.leftBarWidth);
	_layout = new QVBoxLayout(this);
	_layout->setContentsMargins(st.leftBarMargins);
	_layout->setSpacing(0);
	const auto logoRow = new QHBoxLayout();
	logoRow->setContentsMargins(0, 0, 0, 0);
	logoRow->addSpacing(S(15));
	logoRow->addWidget(_logo);
	logoRow->addStretch();
	_layout->addLayout(logoRow);
	_layout->addSpacing(S(35));
	// Holds a spacing at index 0 and a stretch at index 1. setDeviceState() inserts the card at
	// index 1, so items added here would shift that place.
	_deviceRow = new QHBoxLayout();
	_deviceRow->setContentsMargins(0, 0, 0, 0);
	_deviceRow->addSpacing(S(15));
	_deviceRow->addStretch();
	_layout->addLayout(_deviceRow);
	_layout->addSpacing(S(20));
	_layout->addWidget(_scroll, 0, Qt::AlignHCenter);
	_layout->addStretch();
	_layout->addSpacing(S(15));
	const auto appRow = new QHBoxLayout();
	appRow->setContentsMargins(0, 0, 0, 0);
	appRow->addSpacing(S(15));
	appRow->addWidget(_app);
	appRow->addStretch();
	_layout->addLayout(appRow);
	_code->hide();
	_app->show();
}

Ui::IconButton *HomePage::LeftView::entry(Entry which) const {
	return _entries[int(which)];
}

// Takes ownership of `card` and deletes the one before it, so `card` has to be a new widget. Null
// just removes the present card. The pointer is guarded, so a card destroyed elsewhere is not
// deleted twice.
void HomePage::LeftView::setDeviceState(QWidget *card) {
	delete _deviceState.data();
	_deviceState = card;
	if (!card) {
		return;
	}
	card->setParent(this);
	// Before the stretch that keeps the card on the left.
	_deviceRow->insertWidget(1, card);
	card->show();
	if (isVisible()) {
		// Gives the new card its place at once, because setScrollAreaHeight() reads its position
		// and height. While the view is hidden this is left to the later layout.
		_layout->activate();
	}
	setScrollAreaHeight();
	update();
}

void HomePage::LeftView::setManageEntryShown(bool shown) {
	entry(Entry::Manage)->setVisible(shown);
}

bool HomePage::LeftView::manageEntryShown() const {
	// Asks isHidden() and not isVisible(), which would also be false for a shown entry whenever
	// the window itself is not on the screen.
	return !entry(Entry::Manage)->isHidden();
}

void HomePage::LeftView::setSurveyEntryShown(bool shown) {
	_research->setVisible(shown);
}

bool HomePage::LeftView::surveyEntryShown() const {
	return !_research->isHidden();
}

void HomePage::LeftView::checkOnly(Entry which) {
	// New label is left out, as it opens a dialog and is no page that could stay selected. Any
	// entry added as a page has to be listed here, or it keeps its check mark.
	for (const auto other : {
			Entry::Home,
			Entry::MyTemplates,
			Entry::PrintHistory,
			Entry::IndustryTemplates,
			Entry::Feedback,
			Entry::VideoTutorials,
			Entry::Manage }) {
		entry(other)->setChecked(other == which);
	}
}

void HomePage::LeftView::entryClicked(Entry which) {
	// Returns before checkOnly(), so the entry of the page still shown on the right keeps its
	// mark.
	if (which == Entry::NewLabel) {
		Dialog::show(
			object_ptr<Dialog::LabelList>(window()),
			Dialog::LayerOption::ReplaceAll);
		return;
	}
	checkOnly(which);
	// Without the home page the click still moves the mark, but there is no right side to switch.
	// showList() and finishEntry() use `home` unchecked and rely on this.
	if (!home) {
		return;
	}
	auto &right = home->rightView();
	switch (which) {
	case Entry::Home: showList(RightView::kRecent, 0); break;
	case Entry::MyTemplates: showList(RightView::kMine, 1); break;
	case Entry::PrintHistory: showList(RightView::kPrint, 2); break;
	case Entry::IndustryTemplates: showList(RightView::kIndustry, 3); break;
	case Entry::Feedback:
		// The form alone, its contact fields refilled from the user.
		right.setViewType(RightView::kFeedback, false);
		finishEntry(4);
		break;
	case Entry::Manage:
		right.setViewType(RightView::kManage, false);
		finishEntry(6);
		break;
	case Entry::VideoTutorials:
		// No view type is set here: the right side keeps its page and just takes the new index,
		// and the help opens in the browser.
		finishEntry(5);
		openHelp();
		break;
	case Entry::NewLabel: break;
	}
}

void HomePage::LeftView::showList(int viewType, int leftIndex) {
	auto &right = home->rightView();
	right.setViewType(viewType, true);
	right.bottomView()->hide();
	right.topView()->clearSearchStr();
	finishEntry(leftIndex);
}

void HomePage::LeftView::finishEntry(int leftIndex) {
	auto &right = home->rightView();
	right.bottomView()->hide();
	right.leftIndex = leftIndex;
	// The navigation row belongs to the recent list (0) and the user's own templates (1); every
	// other index hides it.
	right.navigationView()->setVisible(leftIndex == 0 || leftIndex == 1);
	// The right side lays itself out again for the row shown or hidden.
	auto resize = QResizeEvent(right.size(), right.size());
	// The size has not changed, so Qt would send no resize by itself. sendEvent() runs the handler
	// before it returns, which is why the event may live on the stack.
	QCoreApplication::sendEvent(&right, &resize);
}

void HomePage::LeftView::openHelp() {
	const auto button = entry(Entry::VideoTutorials);
	// Disabled before the checks below, with the timer already set to enable it again, so an early
	// return cannot leave it disabled. Repeated clicks in that time open nothing.
	button->setEnabled(false);
	const auto weak = QPointer<Ui::IconButton>(button);
	QTimer::singleShot(int(crl::wait(kVideoReenable)), this, [=] {
		if (weak) {
			weak->setEnabled(true);
		}
	});
	if (!Global::hasSettings()) {
		return;
	}
	const auto address = Global::settings().helpWebsite.current() + "/help";
	// The address is a setting, still only a web page is opened.
	if (!Storage::OpenWebAddress(QUrl(address))) {
		LOG(("Help Error: the help address is no web address."));
	}
}

int HomePage::LeftView::separatorTop() const {
	const auto card = _deviceState.data();
	// The card's last pixel row, hence the 1 less. A card at 60 and 80 high ends at 139, which
	// puts the line at 159 at 100 %; without a card it is at 20.
	const auto bottom = card ? (card->y() + card->height() - 1) : 0;
	return bottom + S(20);
}

void HomePage::LeftView::setScrollAreaHeight() {
	const auto card = _deviceState.data();
	const auto cardBottom = card ? (card->y() + card->height() - 1) : 0;
	// With a view 700 high, a printer card ending at 139 and an app card of 67, the list gets 700
	// - 139 - 67 - 21 - 30 = 443 at 100 %. A view too low for them gives 0.
	const auto height = std::max(
		this->height() - cardBottom - _app->height() - S(21) - S(30),
		0);
	_scroll->setFixedHeight(height);
	if (const auto layout = _content->layout()) {
		// Brings the size hints up to date, for instance after the survey card was hidden, before
		// they are read below.
		layout->activate();
	}
	const auto needed = std::max(
		_content->sizeHint().height(),
		_content->minimumSizeHint().height());
	// Content as high as the room or higher keeps its full height and scrolls: 500 stays 500 in a
	// list of 443. Lower content is stretched to one pixel less than the room, 442 here, so that
	// no scroll bar appears and the survey card can sink to the bottom.
	_content->setFixedHeight((needed >= height)
		? needed
		: std::max(height - 1, 0));
}

int HomePage::LeftView::neededHeight() const {
	// Under the printer card, the list's room for about three entries.
	constexpr auto kListFloor = 150;
	const auto card = _deviceState.data();
	const auto cardBottom = card ? (card->y() + card->height() - 1) : 0;
	// The sum of setScrollAreaHeight() turned round: a card ending at 139 and an app card of 67
	// need 139 + 67 + 21 + 30 + 150 = 407 at 100 %, and at that height the list gets exactly 150.
	// The two have to change together.
	return cardBottom + _app->height() + S(21) + S(30) + S(kListFloor);
}

void HomePage::LeftView::resizeEvent(QResizeEvent *e) {
	RpWidget::resizeEvent(e);
	const auto &margins = st::homePage.leftBarMargins;
	// Puts the code card's bottom edge right on the top of the app card, at the same left indent
	// as that card. It is in no layout, so this has to follow every resize.
	_code->move(
		margins.left() + S(15),
		height() - margins.bottom() - _app->height() - _code->height());
	setScrollAreaHeight();
}

void HomePage::LeftView::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setRenderHint(QPainter::TextAntialiasing);
	p.setRenderHint(QPainter::SmoothPixmapTransform);
	p.fillRect(rect(), Qt::white);
	// Worked out on each paint from the card's present place, so a changed card needs an update(),
	// as setDeviceState() makes, for the line to move.
	const auto y = separatorTop();
	p.setPen(QPen(kLineColor, 1));
	p.drawLine(0, y, width(), y);
}

} // namespace Graphics
