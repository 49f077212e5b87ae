/*
 * Shows the labels of the library page by page or as search results, narrowed by three filter
 * boxes, and passes the chosen one on. updateViewReq() and searchReq() read what they need on the
 * main thread, take a fresh number into `_generation` and call the label task on a tracked thread.
 * Relay picks the result up on that thread, attaches the number and posts it to the main thread,
 * where pageLoaded() or searchFinished() drops it unless the number is still current. Both kinds
 * of request share the list, the loading picture and `_generation`, so starting one supersedes the
 * other. The constructor builds the widgets; prepare() then subscribes, fills the boxes and starts
 * the first request.
 */
#include "Dialog/label_library.h"

#include "Data/data_machine_type.h"
#include "Data/data_manager.h"
#include "Database/global.h"
#include "Dialog/custom_industry_template_size.h"
#include "Dialog/delegate.h"
#include "Dialog/dialog_font.h"
#include "Dialog/editor_window.h"
#include "Dialog/label_library_filter.h"
#include "Dialog/label_library_list.h"
#include "Dialog/label_list.h"
#include "Dialog/label_list_task.h"
#include "Workspace/canvas_factory.h"
#include "base/debug_log.h"
#include "base/tracked_thread.h"
#include "core/core_settings.h"
#include "crl/crl_on_main.h"
#include "rpl/with_next.h"
#include "lang/lang_keys.h"
#include "styles/palette.h"
#include "styles/style_Dialog.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/popup_host.h"
#include "ui/widgets/search_line_edit.h"
#include "ui/widgets/widget_paint.h"

#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtGui/QMovie>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QListView>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <atomic>
#include <limits>
#include <tuple>
#include <vector>
#include <utility>

namespace Dialog {
namespace {

using Ui::px;

constexpr auto kContinuousLabelType = 1;
constexpr auto kGapLabelType = 2;
// choose() puts this in place of the width a continuous label came with.
constexpr auto kContinuousLabelWidth = 40.f; // mm
// Stored as the data of each box's first item and passed to the label task unchanged when a box
// does not narrow the request.
constexpr auto kNoFilter = -1;
constexpr auto kCableScene = 10;
constexpr auto kEveryScene = -1;
// The panel hangs this far below the head, unscaled.
constexpr auto kPanelGap = 4;
// The library at 100 %: the search field, the filter head's gap left of
// it, and the list's place and what it keeps free right and below.
constexpr auto kDialogWidth = 840;
constexpr auto kDialogHeight = 540;
constexpr auto kSearchLeft = 347;
constexpr auto kSearchTop = 16;
constexpr auto kSearchWidth = 304;
constexpr auto kFilterGap = 9;
constexpr auto kTitleGap = 24;
constexpr auto kListLeft = 32;
constexpr auto kListTop = 88;
constexpr auto kListWidth = 804;
constexpr auto kListHeight = 430;
// What the list leaves free on the right: 840 - 32 - 804 = 4. placeScroll() subtracts it from the
// real window width.
constexpr auto kListRight = kDialogWidth - kListLeft - kListWidth;
// Likewise below the list: 540 - 88 - 430 = 22.
constexpr auto kListBottom = kDialogHeight - kListTop - kListHeight;

// The same colour as the resting border in kBoxSheet; the two must change together, since
// applyComboBoxStyle() is given this one whenever a box goes back to its resting look.
constexpr auto kBoxBorder = "#e0e7e5";
// %1 is the border colour under the mouse, filled in with the theme colour.
constexpr auto kBoxSheet = "QComboBox {border: 1px solid #e0e7e5; "
	"background: #ffffff; border-radius: 4px; padding-left: 12px; "
	"padding-right: 4px; height: 48}                                  "
	"QComboBox:Hover { border: 1px solid %1 !important; "
	"border-radius: 4px; }                                   "
	"QComboBox::drop-down { subcontrol-origin: padding; "
	"subcontrol-position: right center;}                                    "
	"QComboBox QAbstractItemView { border: 1px solid #cccccc; "
	"background: #ffffff; border-radius: 4px; padding: 4px;}"
	"                                     "
	"QComboBox QAbstractItemView::item { height: 32px; "
	"background: transparent; border: none; padding-left: 12px;}"
	"                                      "
	"QComboBox QAbstractItemView::item:hover { background: #f3f4f6;}"
	"                                       "
	"QComboBox QAbstractItemView::item:selected { background: #eaebef;}";
// %1 is the bar's width and %2 the handle's corner radius; half the width gives round ends.
constexpr auto kVerticalBar = "QScrollBar:vertical {border: none; "
	"background: #ffffff; width: %1px; margin: 0px 0 0px 0; }"
	"                            QScrollBar::handle:vertical { "
	"background: #e5e5e5; border-radius: %2px; border: none;}"
	"                            QScrollBar::add-line:vertical { "
	"border: none; background: transparent; height: 0px; "
	"subcontrol-position: bottom; subcontrol-origin: margin;}"
	"                            QScrollBar::sub-line:vertical { "
	"border: none; background: transparent; height: 0px; "
	"subcontrol-position: top; subcontrol-origin: margin;}"
	"                            QScrollBar::add-page:vertical, "
	"QScrollBar::sub-page:vertical { background: none; width: 0px; "
	"height: 0px; }";
constexpr auto kHorizontalBar = "QScrollBar:horizontal {border: none;"
	"background: #ffffff;height: %1px;margin: 0px 0 0px 0;}"
	"                            QScrollBar::handle:horizontal {"
	"background: #e5e5e5;border-radius: %2px;border: none;}"
	"                            QScrollBar::add-line:horizontal {"
	"border: none;background: transparent;width: 0px;"
	"subcontrol-position: bottom;subcontrol-origin: margin;}"
	"                            QScrollBar::sub-line:horizontal {"
	"border: none;background: transparent;width: 0px;"
	"subcontrol-position: top;subcontrol-origin: margin;}"
	"                            QScrollBar::add-page:horizontal, "
	"QScrollBar::sub-page:horizontal {background: none;width: 0px;"
	"height: 0px;}";
// The QWidget rule also reaches the widgets inside the panel, so the captions need the QLabel rule
// to stay without a border.
constexpr auto kPanelSheet = "QWidget {border: 1px solid #cccccc; "
	"background: #ffffff; border-radius: 4px;}"
	"                                         QLabel {border: none;}";
constexpr auto kTitleDark
	= "QLabel{background: transparent; border: none; color: #1F2124}";
constexpr auto kTitleGrey
	= "QLabel{background: transparent; border: none; color: #999999}";
constexpr auto kBareLabel = "QLabel{background: transparent; border: none}";

// Request numbers are unique in the process, so a late result can never
// pass for one of a dialog opened later.
std::atomic<int> NextGeneration = 0;
// The number of the request the current thread runs; 0 on threads of
// other requesters.
thread_local int RequestGeneration = 0;

// The colour as "#rrggbb", the form the style sheets take.
[[nodiscard]] QString ThemeColourName() {
	return Ui::ColorOf(st::themeColor, QColor(0x1F, 0xAB, 0xA5)).name();
}

// Sets both roles, WindowText and Text, because widgets differ in which one they draw with.
// QPalette::All covers the disabled group too, so a box keeps its text colour while
// setFiltersEnabled() has it switched off.
void SetTextColour(QWidget &widget, const QColor &colour) {
	auto palette = widget.palette();
	palette.setColor(QPalette::All, QPalette::WindowText, colour);
	palette.setColor(QPalette::All, QPalette::Text, colour);
	widget.setPalette(palette);
}

// A box with no current item has no valid data and counts as unfiltered, so a request can be built
// from it all the same.
[[nodiscard]] int CurrentFilter(const CustomComboBoxWithClear &box) {
	const auto data = box.currentData(Qt::UserRole);
	return data.isValid() ? data.toInt() : kNoFilter;
}

} // namespace

// The cable scene applies only while a cable editor is really in front: with no editor window, or
// with its home page showing, the request covers every scene. Reads the window's state, so the
// request methods call it before they start their thread.
int cableSceneType() {
	const auto main = Dialog::EditorWindow::Current();
	return (main
		&& !main->isHomePageShown()
		&& main->editorKind() == Workspace::EditorKind::Cable)
		? kCableScene
		: kEveryScene;
}

// The label task fires its results on the threads that asked and its
// preview announcements on its download worker. A subscription made or
// ended on the main thread while such a thread fires would race on the
// stream's list, so one subscription to each lives for the process and
// hands what concerns the library to the main thread, where the dialogs
// and lists come and go.
class LabelLibrary::Relay final {
public:
	// One page result, copied out of the task's tuple so that it can travel to the main thread by
	// value.
	struct Page {
		int generation = 0;
		bool ok = false;
		int total = 0;
		std::vector<Core::Label> labels;
	};
	// One search result; `text` is the text searched for, which searchFinished() compares with the
	// last one asked.
	struct Search {
		int generation = 0;
		bool ok = false;
		QString text;
		std::vector<Core::Label> labels;
	};

	// Main thread; made on first use and never destroyed, as the task.
	static Relay &Instance() {
		// Held by a pointer that is never deleted, so no destructor runs at exit while a worker
		// thread may still be firing into it.
		static const auto instance = new Relay();
		return *instance;
	}

	// The three streams fire on the main thread only, since each value goes through crl::post_main
	// first. Subscribers may therefore touch widgets directly and end their subscription at any
	// time.
	rpl::event_stream<Page> pages;
	rpl::event_stream<Search> searches;
	// Indexes of the label previews written.
	rpl::event_stream<int> previews;

private:
	Relay() {
		const auto task = LabelListTask::getInstance();
		// Elements 0, 3 and 4 of the task's tuple are the success flag, the total count and the
		// labels; the rest is not needed here.
		forward(task->labelPageEvents, pages, [](
				int generation,
				const auto &result) {
			return Page{
				generation,
				std::get<0>(result),
				std::get<3>(result),
				std::get<4>(result),
			};
		});
		forward(task->labelSearchEvents, searches, [](
				int generation,
				const auto &result) {
			return Search{
				generation,
				std::get<0>(result),
				std::get<1>(result),
				std::get<2>(result),
			};
		});
		task->downloadEvents.events(
		) | rpl::with_next([=](
				const std::tuple<int, int, int, QString> &event) {
			const auto &[kind, index, result, name] = event;
			// Lets through previews that were written: another kind of download, a result other
			// than 0 or a negative index is dropped.
			if (kind != LabelListTask::kLabelPreview
				|| result != 0
				|| index < 0) {
				return;
			}
			// `index` is a structured binding, which a lambda cannot capture by [=] in C++17, so
			// it is copied into a capture of its own.
			crl::post_main([=, index = index] { previews.fire_copy(index); });
		}, _lifetime);
	}

	// Results of the library's own requests only: their threads carry a
	// request number.
	template <typename Result, typename Value, typename Make>
	void forward(
			const rpl::event_stream<Result> &from,
			rpl::event_stream<Value> &to,
			Make make) {
		// `to` is captured by address: the stream is a member of the Relay, which is never
		// destroyed, so the pointer stays valid on whatever thread the result arrives.
		from.events(
		) | rpl::with_next([=, to = &to](const Result &result) {
			// Has to be read here, on the thread that fires. Inside the posted lambda it would be
			// the main thread's own copy of the variable, not the number of this request.
			const auto generation = RequestGeneration;
			if (!generation) {
				return;
			}
			auto value = make(generation, result);
			crl::post_main([=, value = std::move(value)] {
				to->fire_copy(value);
			});
		}, _lifetime);
	}

	rpl::lifetime _lifetime;

};

// Call it on the main thread, as it may be the call that creates the Relay.
rpl::producer<int> LabelLibrary::PreviewsWritten() {
	return Relay::Instance().previews.events();
}

// One filter of the panel: the box and the button that empties it, which resizeEvent() lays over
// the box's right end. wireFilter() connects the two.
struct LabelLibrary::Filter {
	object_ptr<CustomComboBoxWithClear> box;
	object_ptr<Ui::IconButton> clear;
};

LabelLibrary::LabelLibrary(const Option &option, QWidget *parent)
: Content(parent)
, _option(option)
, _panel(this)
, _closeButton(this, st::defaultLabelLibrary.closeButton)
, _backButton(this, st::defaultLabelLibrary.backButton)
, _infoButton(_panel.data(), st::defaultLabelLibrary.helpButton)
, _search(this, st::LabelList.search, 0, false)
, _title(this)
, _printerCaption(this)
, _paperCaption(this)
, _categoryCaption(this) {
	// Paired with the unblock in the destructor, so the check stays blocked for as long as this
	// dialog exists.
	Global::blockLabelCheck();
	const auto makeFilter = [&] {
		auto result = std::make_unique<Filter>();
		result->box = object_ptr<CustomComboBoxWithClear>(this);
		result->clear = object_ptr<Ui::IconButton>(
			_panel.data(),
			st::defaultLabelLibrary.clearButton);
		return result;
	};
	_printer = makeFilter();
	_paper = makeFilter();
	_category = makeFilter();
	_filterHead = new FilterWidget(this);

	_closeButton->setObjectName("closeButton");
	// Done before prepare() subscribes to submitted(), so the preset text cannot start a search
	// here; prepare() starts that search itself.
	_search->setText(_option.presetText);
	setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
	setWindowFlags(Qt::FramelessWindowHint);
	// Lets the corners outside the rounded rectangle of paintEvent() show what lies behind the
	// window.
	setAttribute(Qt::WA_TranslucentBackground);

	_title.setText(tr::lng_labelLibrary_title(tr::now));
	_title.setFont(HouseDefaultFont(px(24), 57));
	SetTextColour(_title, QColor(0x1F, 0x21, 0x24));
	_title.adjustSize();

	_search->setFixedSize(px(kSearchWidth), px(40));

	const auto caption = [&](QLabel &label, const QString &text) {
		label.setFont(HouseDefaultFont(px(12), 50));
		SetTextColour(label, QColor(0x4D, 0x4D, 0x4D));
		label.setText(text);
		// Moves the caption into the panel, so that it shows, hides and moves with it; prepare()
		// places it in the panel's coordinates.
		label.setParent(_panel.data());
	};
	caption(_printerCaption, tr::lng_new_selected_model(tr::now));
	caption(_paperCaption, tr::lng_new_label_type(tr::now));
	caption(_categoryCaption, tr::lng_new_label_class(tr::now));

	for (const auto filter : { _printer.get(), _paper.get(), _category.get() }) {
		const auto box = filter->box.data();
		box->setParent(_panel.data());
		filter->clear->hide();
		filter->clear->lower();
		box->setFont(HouseDefaultFont(px(14), 50));
		SetTextColour(*box, QColor(0x1F, 0x21, 0x24));
		box->setFixedSize(px(200), px(32));
		box->setView(new QListView(box));
		box->setStyleSheet(QString(kBoxSheet).arg(ThemeColourName()));
	}
	// At 100 % the 200 wide boxes leave a margin of 12 on each side, and the last one, at 190 and
	// 32 high, ends 14 above the panel's lower edge.
	_panel->setFixedSize(px(224), px(236));
	_panel->setStyleSheet(kPanelSheet);

	_scroll = new QScrollArea(this);
	_scroll->setWidgetResizable(true);
	_list = new LabelsListView();
	// The list reaches back to this dialog through a plain pointer, which the destructor has to
	// clear.
	_list->_library = this;
	_scroll->setFixedWidth(px(kListWidth));
	// The scroll area takes ownership of the list and deletes it with itself.
	_scroll->setWidget(_list);
	_scroll->setStyleSheet(
		"QScrollArea{border: none;background-color: #ffffff;}");
	_scroll->verticalScrollBar()->setStyleSheet(
		QString(kVerticalBar).arg(6).arg(3));
	_scroll->horizontalScrollBar()->setStyleSheet(
		QString(kHorizontalBar).arg(6).arg(3));

	_noDataPicture = new QLabel(this);
	_noDataPicture->setStyleSheet(kBareLabel);
	_noDataPicture->setFixedSize(px(120), px(120));
	_noDataPicture->setPixmap(QPixmap(":/Create/no_data.png"));
	_noDataPicture->setAlignment(Qt::AlignCenter);

	_noDataText = new QLabel(this);
	_noDataText->setText(tr::lng_import_data_no_file(tr::now));
	_noDataText->setAlignment(Qt::AlignCenter);
	_noDataText->setFont(HouseDefaultFont(px(12), 57));
	// As wide as its text, centred under the picture: "Keine Daten
	// verfügbar" is wider than the picture.
	_noDataText->setFixedSize(
		std::max(
			px(120),
			_noDataText->fontMetrics().horizontalAdvance(
				_noDataText->text()) + px(8)),
		px(20));
	SetTextColour(*_noDataText, QColor(0x4D, 0x4D, 0x4D));

	_loading = new QLabel(this);
	_loading->setFixedSize(px(40), px(40));
	_loadingMovie = new QMovie(":/Create/waiting.gif");
	_loadingMovie->setScaledSize(_loading->size());
	_loading->setStyleSheet(kBareLabel);
	_loading->setMovie(_loadingMovie);

	_loading->hide();
	_noDataPicture->hide();
	_noDataText->hide();
}

LabelLibrary::~LabelLibrary() {
	// Gives back the block taken in the constructor. The back button takes one more before it
	// closes the dialog, so the check is not released between this dialog and the chooser.
	Global::unblockLabelCheck();
	// Ends the subscriptions first, so that no result or event runs a handler on a dialog that is
	// half torn down.
	_lifetime.destroy();
	// The list's tiles report to this dialog until it goes.
	_list->_library = nullptr;
	// Created without a parent, and QLabel::setMovie() takes no ownership, so it has to be deleted
	// by hand.
	delete _loadingMovie;
}

Ui::IconButton *LabelLibrary::closeButton() const {
	return _closeButton.data();
}

Ui::IconButton *LabelLibrary::backButton() const {
	return _backButton.data();
}

Ui::SearchLineEdit *LabelLibrary::searchField() const {
	return _search.data();
}

LabelLibrary::CustomWidget *LabelLibrary::panel() const {
	return _panel.data();
}

CustomComboBoxWithClear *LabelLibrary::printerBox() const {
	return _printer->box.data();
}

CustomComboBoxWithClear *LabelLibrary::paperBox() const {
	return _paper->box.data();
}

CustomComboBoxWithClear *LabelLibrary::categoryBox() const {
	return _category->box.data();
}

Ui::IconButton *LabelLibrary::printerClear() const {
	return _printer->clear.data();
}

Ui::IconButton *LabelLibrary::paperClear() const {
	return _paper->clear.data();
}

Ui::IconButton *LabelLibrary::categoryClear() const {
	return _category->clear.data();
}

// Rounds up: one label more than fills a page gives 2 pages, and a total of 0 gives 0. Computed in
// 64 bits so that adding kPageSize - 1 cannot overflow for a total near the int limit, then
// clamped to what an int holds.
int LabelLibrary::PageCount(int64_t total) {
	const auto pages = (total + kPageSize - 1) / kPageSize;
	return int(std::clamp(
		pages,
		int64_t(0),
		int64_t(std::numeric_limits<int>::max())));
}

void LabelLibrary::prepare() {
	frame().setSize(QSize(px(kDialogWidth), px(kDialogHeight)));

	_infoButton->show();
	_infoButton->setFixedSize(px(14), px(14));
	_printerCaption.adjustSize();
	_printerCaption.move(px(12), px(12));
	// The caption starts at 12, so this leaves a gap of 4 after its text, whatever the language;
	// the caption has to be sized before.
	_infoButton->move(px(16) + _printerCaption.width(), px(12));
	_infoButton->setToolTip(tr::lng_label_library_info(tr::now), true);

	_printer->box->move(px(12), px(38));
	_paperCaption.adjustSize();
	_paperCaption.move(px(12), px(88));
	_paper->box->move(px(12), px(116));
	_categoryCaption.adjustSize();
	_categoryCaption.move(px(12), px(164));
	_category->box->move(px(12), px(190));

	// 420 is the middle of the 840 wide dialog. The 120 wide picture at 360 has the same centre,
	// so a wider text grows evenly to both sides of it.
	const auto noDataLeft = px(420) - _noDataText->width() / 2;
	if (_option.presetText.isEmpty()) {
		_loading->move(px(366), px(294));
		_noDataPicture->move(px(360), px(218));
		_noDataText->move(noDataLeft, px(338));
	} else {
		_loading->move(px(366), px(217));
		_noDataPicture->move(px(360), px(136));
		_noDataText->move(noDataLeft, px(256));
	}

	_closeButton->setClickHandler([=] { closeDialog(); });
	_backButton->setClickHandler([=] {
		// Shown once this body is gone: the chooser replaces every layer.
		const auto parent = Ui::HostMainWindow();
		if (!parent) {
			closeDialog();
			return;
		}
		// The label check stays blocked until the chooser holds it.
		Global::blockLabelCheck();
		closeDialog();
		// Queued on the main window rather than on this dialog, which may be gone when the call
		// runs. For the same reason the lambda uses `parent` and no member.
		QMetaObject::invokeMethod(parent, [=] {
			Dialog::show(
				object_ptr<LabelList>(parent),
				LayerOption::ReplaceAll);
			Global::unblockLabelCheck();
		}, Qt::QueuedConnection);
	});

	// Results reach this dialog on the main thread while it lives; those
	// of a request it no longer waits for are dropped.
	auto &relay = Relay::Instance();
	relay.pages.events(
	) | rpl::with_next([=](const Relay::Page &page) {
		pageLoaded(page.generation, page.ok, page.total, page.labels);
	}, _lifetime);
	relay.searches.events(
	) | rpl::with_next([=](const Relay::Search &search) {
		searchFinished(
			search.generation,
			search.ok,
			search.text,
			search.labels);
	}, _lifetime);

	const auto weak = QPointer<LabelLibrary>(this);
	_search->setPlaceholderText(tr::lng_template_search(tr::now));
	_search->submitted(
	) | rpl::with_next([=](const QString &text) {
		// clearSearchField() empties the field from code. Taken for a submitted empty text, that
		// would clear the list and ask for the first page again. The flag is tested before posting
		// because it is already back to false when the posted call runs.
		if (_clearingSearch) {
			return;
		}
		// Handled after the field's own event is done; the weak pointer covers a dialog closed in
		// the meantime.
		crl::post_main([=] {
			if (const auto strong = weak.data()) {
				strong->submitted(text);
			}
		});
	}, _lifetime);

	_list->chosen(
	) | rpl::with_next([=](Core::Label label) {
		choose(std::move(label));
	}, _lifetime);

	connect(
		_scroll->verticalScrollBar(),
		&QScrollBar::valueChanged,
		this,
		[=](int value) {
			// Reaching the lower end asks for the next page. updateViewReq() itself turns this
			// down while a page is awaited or once the last one has come. Search results arrive in
			// one piece, so search mode asks for nothing more.
			if (value == _scroll->verticalScrollBar()->maximum()
				&& !_searchMode) {
				updateViewReq(true);
			}
		});

	// Before the first request, because updateViewReq() reads its filters from the boxes.
	initBoxData(-2, -2);

	const auto preset = _option.presetText.trimmed();
	if (!preset.isEmpty()) {
		searchReq(preset, cableSceneType());
		_searchMode = true;
	} else {
		updateViewReq(false);
	}
	placeScroll();

	wireFilter(*_printer);
	wireFilter(*_paper);
	wireFilter(*_category);

	_panel->raise();
	_panel->hide();
	// Set before the resizeEvent() call below, which places the title by whether the back button
	// is hidden.
	_backButton->setVisible(_option.backShown);
	_closeButton->setVisible(_option.closeShown);
	setMouseTracking(true);

	_filterHead->events(
	) | rpl::with_next([=](int event) {
		filterHeadEvent(event);
	}, _lifetime);
	// The panel can be hidden from several places, such as a press outside it or a submitted
	// search. Resetting the filter head on this event covers them all.
	_panel->events(
	) | rpl::with_next([=](int event) {
		if (event == CustomWidget::kHidden) {
			_filterHead->_open = false;
			_filterHead->setStyleSheet(_filterHead->_normalStyle);
			_filterHead->setArrowOver(false);
		}
	}, _lifetime);
	// Lays out the head, the search and the clear buttons once without waiting for a real resize;
	// the handler does not look at its event, so null will do.
	resizeEvent(nullptr);
}

void LabelLibrary::initBoxData(int /*machineType*/, int /*typeId*/) {
	const auto fill = [&](
			Filter &filter,
			const std::vector<std::pair<QString, int>> &items) {
		const auto box = filter.box.data();
		// Filling a box changes its current index, which on a connected box would run
		// filterChanged() and start a request.
		const auto blocked = box->blockSignals(true);
		box->clear();
		// Must stay the first item: the clear buttons and clearFilters() go back to "all" by
		// selecting index 0.
		box->addItem(tr::lng_all(tr::now), kNoFilter);
		for (const auto &[text, value] : items) {
			box->addItem(text, value);
		}
		box->setCurrentIndex(0);
		box->blockSignals(blocked);
		connect(
			box,
			qOverload<int>(&QComboBox::currentIndexChanged),
			this,
			[=, filter = &filter](int) { filterChanged(*filter); },
			Qt::UniqueConnection);
	};

	auto printers = std::vector<std::pair<QString, int>>();
	const auto prefixes = Data::Manager::instance()
		->machineType().serialNumberPrefixs();
	// The box shows the serial number prefix and keeps the machine type as the item's data, which
	// the request sends.
	for (const auto &[type, prefix] : prefixes) {
		printers.emplace_back(prefix, type);
	}
	fill(*_printer, printers);

	fill(*_paper, {
		{ tr::lng_new_template_continuous_label(tr::now), kContinuousLabelType },
		{ tr::lng_new_template_gap_label(tr::now), kGapLabelType },
	});

	auto categories = std::vector<std::pair<QString, int>>();
	const auto task = LabelListTask::getInstance();
	// Taken from the entry for all machine types, so the categories offered do not depend on the
	// printer chosen.
	for (const auto &type : task->labelTypes[LabelListTask::kAllMachineTypes]) {
		categories.emplace_back(type.labelSize, type.typeId);
	}
	fill(*_category, categories);
}

void LabelLibrary::wireFilter(Filter &filter) {
	const auto box = filter.box.data();
	const auto clear = filter.clear.data();
	// Request 1 puts the clear button in place of the arrow, anything else brings the arrow back.
	// The button is raised and the box lowered because they overlap, and the one on top gets the
	// mouse.
	box->clearRequests(
	) | rpl::with_next([=](int request) {
		if (request == 1) {
			clear->show();
			clear->raise();
			box->setShowsArrow(false);
			box->applyComboBoxStyle(ThemeColourName(), false);
			box->lower();
		} else {
			clear->hide();
			box->setShowsArrow(true);
			box->applyComboBoxStyle(kBoxBorder, true);
		}
	}, _lifetime);
	clear->setClickHandler([=] {
		// If another item was chosen, this fires currentIndexChanged, and filterChanged() asks for
		// the first page again. With index 0 already current nothing fires, so the lines below
		// restore the look on their own.
		box->setCurrentIndex(0);
		clear->hide();
		box->setShowsArrow(true);
		box->applyComboBoxStyle(kBoxBorder, true);
	});
}

// A filter replaces a search: the search text goes, and the list starts over at page 1 with the
// values of all three boxes.
void LabelLibrary::filterChanged(Filter &filter) {
	clearSearchField();
	const auto box = filter.box.data();
	box->setShowsArrow(true);
	box->applyComboBoxStyle(kBoxBorder, true);
	box->setHovered(false);
	filter.clear->hide();
	box->raise();
	filter.clear->lower();
	updateViewReq(false);
}

void LabelLibrary::clearFilters() {
	clearSearchField();
	_list->clearItems();
	placeScroll();
	for (const auto filter : { _category.get(), _printer.get(), _paper.get() }) {
		const auto box = filter->box.data();
		// Without blocking, each box that changes would start its own request, up to three; this
		// way the one call at the end serves all.
		const auto blocked = box->blockSignals(true);
		box->setCurrentIndex(0);
		box->blockSignals(blocked);
		box->setShowsArrow(true);
		box->applyComboBoxStyle(kBoxBorder, true);
		filter->clear->hide();
	}
	updateViewReq(false);
}

void LabelLibrary::filterHeadEvent(int event) {
	switch (event) {
	case FilterWidget::kEntered: viewFilter(true); break;
	case FilterWidget::kLeft: viewFilter(false); break;
	case FilterWidget::kPressed: {
		// Read before viewFilter() changes it. Entering the head has usually shown the panel
		// already, so the first press hides and unpins it, and the next one shows and pins it.
		const auto hidden = _panel->isHidden();
		viewFilter(hidden);
		_panel->_pinned = hidden;
	} break;
	case FilterWidget::kCleared: clearFilters(); break;
	}
}

void LabelLibrary::submitted(const QString &text) {
	const auto trimmed = text.trimmed();
	// Submitting an empty or blank text leaves the search and returns to the paged list under the
	// current filters.
	if (trimmed.isEmpty()) {
		_list->clearItems();
		_searchMode = false;
		placeScroll();
		updateViewReq(false);
	} else {
		_panel->hide();
		searchReq(trimmed, cableSceneType());
		// Set by the callers, not by searchReq(), and cleared by updateViewReq(); while it is set,
		// scrolling to the end loads nothing.
		_searchMode = true;
		placeScroll();
	}
}

void LabelLibrary::clearSearchField() {
	// The flag only has to cover the call to clear(), during which the submitted() handler in
	// prepare() ignores what the field reports.
	_clearingSearch = true;
	_search->clear();
	_clearingSearch = false;
}

// Asks for the first page, or with `append` for the next. The filter head is brought in line with
// the boxes first, even if no request follows. A fresh request does not wait for one still
// running: the new number makes the old result worthless.
void LabelLibrary::updateViewReq(bool append) {
	const auto machineType = CurrentFilter(*_printer->box);
	const auto paperType = CurrentFilter(*_paper->box);
	const auto typeId = CurrentFilter(*_category->box);

	const auto filtered = (machineType != kNoFilter)
		|| (paperType != kNoFilter)
		|| (typeId != kNoFilter);
	_filterHead->_filtered = filtered;
	_filterHead->clearButton()->setVisible(filtered);
	_filterHead->separator().setVisible(filtered);
	if (filtered) {
		_filterHead->setStyleSheet(_filterHead->_filteredStyle);
		_filterHead->title().setStyleSheet(kTitleDark);
	} else {
		_filterHead->setArrowOver(false);
		_filterHead->title().setStyleSheet(kTitleGrey);
		_filterHead->setStyleSheet(_filterHead->_normalStyle);
	}

	if (append && _appending) {
		// The page asked for last has not come yet.
		return;
	}
	clearSearchField();
	showNoData(false);
	if (!append) {
		_list->clearItems();
		_page = 1;
		// Provisional until the first result tells the real count. With 3 pages, `_page` is 2
		// after the first result and 4 after the third, and 4 > 3 ends the appending.
		_pageCount = 1;
	} else if (_page > _pageCount) {
		return;
	}

	// The boxes stay disabled until the result of the current request arrives, successful or not.
	setFiltersEnabled(false);
	startLoading();
	_searchMode = false;
	placeScroll();

	const auto generation = ++NextGeneration;
	_generation = generation;
	// Set for a first page as well, so scrolling cannot ask for a second one before it is known
	// whether there is one.
	_appending = true;
	// Everything the worker needs is copied here. Its lambda must not touch the dialog, whose
	// members belong to the main thread and may be gone before the task returns.
	const auto page = _page;
	const auto scene = cableSceneType();
	const auto language = int(Global::settings().language());
	const auto task = LabelListTask::getInstance();
	// Tracked: the application's end waits for a page still asked for,
	// which reads the settings.
	base::RunTrackedThread([=] {
		// Must come before the task is called: the result is fired on this thread during the call,
		// and with the number still 0 Relay would ignore it.
		RequestGeneration = generation;
		task->getLabelListTask(
			machineType,
			paperType,
			typeId,
			page,
			kPageSize,
			scene,
			language);
	});
}

void LabelLibrary::pageLoaded(
		int generation,
		bool ok,
		int total,
		std::vector<Core::Label> labels) {
	// A newer request is under way. The disabled boxes, the loading picture and `_appending` now
	// belong to it, so an old result must leave them alone.
	if (generation != _generation) {
		return;
	}
	_appending = false;
	if (ok) {
		// Advances on success only, so after a failure the next scroll to the end asks for the
		// same page again.
		++_page;
		_pageCount = PageCount(total);
		if (labels.empty()) {
			_page = 1;
			showNoData(true);
			stopLoading();
		} else {
			showNoData(false);
			// The loading picture is left running in this branch; stopping it is up to
			// loadingFinished().
			_list->addItems(labels);
		}
	} else {
		showNoData(true);
		stopLoading();
	}
	setFiltersEnabled(true);
}

void LabelLibrary::searchReq(QString text, int sceneType) {
	if (text.isEmpty()) {
		return;
	}
	// Clears the list and shows the loading picture before the request goes out, so results of an
	// earlier query are not taken for those of this one.
	setFiltersEnabled(false);
	showNoData(false);
	_list->clearItems();
	startLoading();
	_lastSearch = text;

	const auto generation = ++NextGeneration;
	_generation = generation;
	// The result of a page still awaited will be dropped for its old number and so cannot reset
	// this flag itself; left set, it would block later appending.
	_appending = false;
	const auto language = int(Global::settings().language());
	const auto task = LabelListTask::getInstance();
	base::RunTrackedThread([=] {
		RequestGeneration = generation;
		task->searchLabelTask(text, sceneType, language);
	});
}

void LabelLibrary::searchFinished(
		int generation,
		bool ok,
		const QString &text,
		std::vector<Core::Label> labels) {
	if (generation != _generation) {
		return;
	}
	stopLoading();
	_list->clearItems();
	// An empty result, a failure and a result for some other text all end in the same "no data"
	// picture.
	if (ok && !labels.empty() && text == _lastSearch) {
		_list->addItems(labels);
	} else {
		showNoData(true);
	}
	setFiltersEnabled(true);
}

void LabelLibrary::loadingFinished() {
	stopLoading();
	setFiltersEnabled(true);
}

void LabelLibrary::setFiltersEnabled(bool enabled) {
	for (const auto filter : { _printer.get(), _paper.get(), _category.get() }) {
		filter->box->setEnabled(enabled);
	}
}

void LabelLibrary::startLoading() {
	_loadingMovie->start();
	_loading->show();
	_loading->raise();
}

void LabelLibrary::stopLoading() {
	_loadingMovie->stop();
	_loading->hide();
}

void LabelLibrary::showNoData(bool shown) {
	_noDataPicture->setVisible(shown);
	_noDataText->setVisible(shown);
	if (shown) {
		_noDataPicture->raise();
		_noDataText->raise();
	}
}

void LabelLibrary::placeScroll() {
	// A window smaller than the library bounds the list, which scrolls to
	// what it cannot show.
	const auto room = [](int full, int left) {
		// Never more than the full size and never negative. A window 700 wide at 100 % gives the
		// list 700 - 32 - 4 = 664 instead of 804.
		return std::clamp(left, 0, full);
	};
	_scroll->setFixedSize(
		room(px(kListWidth), width() - px(kListLeft) - px(kListRight)),
		room(px(kListHeight), height() - px(kListTop) - px(kListBottom)));
	_scroll->move(px(kListLeft), px(kListTop));
}

// Shows the panel under the filter head or hides it. Hiding depends on where the cursor is: on its
// way down to the panel it leaves the head too, and the panel has to stay for it.
void LabelLibrary::viewFilter(bool show) {
	if (show) {
		_filterHead->setStyleSheet(_filterHead->_openStyle);
	} else {
		_filterHead->_open = false;
		_filterHead->setStyleSheet(_filterHead->_normalStyle);
	}
	_filterHead->setArrowOver(show);
	const auto head = _filterHead->geometry();
	if (show) {
		if (_panel->isHidden()) {
			_panel->show();
			// Lines up the right edges: a head at x 700 and 90 wide puts a 224 wide panel at 700 +
			// 90 - 224 = 566.
			_panel->move(
				head.x() + head.width() - _panel->width(),
				head.y() + head.height() + kPanelGap);
		}
		return;
	}
	const auto global = QCursor::pos();
	const auto local = mapFromGlobal(global);
	DEBUG_LOG(("LabelLibrary::viewFilter:  %1,%2 %3 %4 %5"
		).arg(global.x()).arg(global.y()).arg(local.y()).arg(head.y()
		).arg(head.height()));
	// Below the head and within its width. There is no lower bound, so the strip of kPanelGap
	// between head and panel counts as well.
	const auto towardsPanel = (local.x() > head.x())
		&& (local.x() < head.x() + head.width())
		&& (local.y() >= head.y() + head.height());
	if (!towardsPanel) {
		_panel->hide();
	}
}

void LabelLibrary::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	auto path = QPainterPath();
	path.setFillRule(Qt::WindingFill);
	path.addRoundedRect(QRectF(rect()), px(8), px(8));
	p.fillPath(path, Qt::white);
}

void LabelLibrary::mousePressEvent(QMouseEvent *e) {
	if (_panel->isVisible()) {
		const auto area = QRect(
			_panel->mapToGlobal(QPoint()),
			_panel->size());
		// Compared in global coordinates, since panel and event have different origins. The press
		// still goes on to Content, whether or not it closed the panel.
		if (!area.contains(e->globalPos())) {
			_panel->hide();
		}
	}
	Content::mousePressEvent(e);
}

void LabelLibrary::resizeEvent(QResizeEvent */*e*/) {
	const auto w = width();
	_closeButton->move(w - px(48), px(24));
	_backButton->move(px(24), px(24));
	// Uses the room of the back button when that is hidden. The title has to be in place before
	// the search field, whose left limit is measured from it.
	_title.move(_backButton->isHidden() ? px(24) : px(56), px(20));
	_filterHead->move(
		w - _closeButton->width() - _filterHead->width() - px(48),
		px(16));
	// The search gives way to the filter head, which keeps clear of the
	// close button, where the window leaves the library narrower: it
	// moves left as far as the title leaves room, then narrows.
	const auto right = _filterHead->x() - px(kFilterGap);
	// The leftmost place the search may take: 24 right of the title, but never beyond its normal
	// place at 347, however long the title is.
	const auto least = std::min(
		_title.x() + _title.width() + px(kTitleGap),
		px(kSearchLeft));
	// With `right` at 651 the field sits at its normal 347, 304 wide. With 600 it moves to 296 if
	// the title allows; if `least` is 320 it stops there and narrows to 280.
	const auto left = std::max(
		std::min(right - px(kSearchWidth), px(kSearchLeft)),
		least);
	_search->setFixedWidth(std::clamp(right - left, 0, px(kSearchWidth)));
	_search->move(left, px(kSearchTop));
	placeScroll();
	// The right edges of panel and head line up, so this is the x within the panel at which the
	// head above it begins.
	_panel->_passLeft = _panel->width() - _filterHead->width();
	for (const auto filter : { _printer.get(), _paper.get(), _category.get() }) {
		const auto box = filter->box->geometry();
		const auto button = filter->clear.data();
		const auto right = box.x() + box.width() - 1;
		// Leaves about half a button free at the box's right end: a box at 12, 200 wide, ends at
		// pixel 211, and a 16 wide button goes to 211 - 24 = 187. Box and button are both children
		// of the panel, so they share coordinates.
		button->move(
			right - int(1.5 * button->width()),
			box.y() + (box.height() - button->height()) / 2);
	}
}

// Works on its own copy of the label. The width is set first, so that the cache, the stored label
// and the notification all get the same one.
void LabelLibrary::choose(Core::Label label) {
	if (label.labelType == kContinuousLabelType) {
		label.width = kContinuousLabelWidth;
	}
	Global::cacheLabel(label);
	Global::insertOrReplaceLabel(label);
	if (_option.switchMode) {
		Global::notifySwitchLabelChanged(label, false);
	} else {
		// Cleared only for a new label, and only after the label was cached and stored with its
		// name.
		label.templateName = QString();
		Global::notifyCreateLabelChanged(label);
	}
	// The press that chose is still on its way through a tile of this
	// dialog: the layer goes after it.
	QTimer::singleShot(0, this, [] { Dialog::hideDialog(); });
}

} // namespace Dialog
