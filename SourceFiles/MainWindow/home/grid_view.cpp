/*
 * Loads a template list of a given kind, lays it out as cards in a scrolling grid and keeps the
 * cards fresh. Every load goes through initData: it has the login session fill the list, then
 * either replaces the cards or shows an empty state; reloadData, searchTemplate and
 * deleteCheckedItems all lead into it. Previews follow in small steps, by previewTick for the
 * first pass and by arrivalTick for finished downloads. Subscriptions to cards live in
 * _itemsLifetime and end in clearItems, while the view's own last as long as it does.
 */
#include "MainWindow/home/grid_view.h"

#include "Database/global.h"
#include "Dialog/no_data_view.h"
#include "MainWindow/home/bottom_view.h"
#include "MainWindow/home/middle_right_view.h"
#include "MainWindow/home/popup_menu_view.h"
#include "MainWindow/home/template_item.h"
#include "Net/event_tracking.h"
#include "core/core_settings.h"
#include "crl/crl_on_main.h"
#include "crl/crl_time.h"
#include "crl/crl_wait.h"
#include "lang/lang_keys.h"
#include "base/debug_log.h"
#include "rpl/filter.h"
#include "rpl/with_next.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/flow_layout.h"
#include "ui/widgets/toast.h"
#include "styles/style_Graphics.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace Graphics {
namespace {

// The server may still be writing what a batch delete took away.
constexpr auto kDeleteReloadDelay = crl::time(200);
// A renamed card's list is read again once the rename was stored.
constexpr auto kRenameReloadDelay = crl::time(1000);
// A card of 326 and its spacing of 25.
constexpr auto kUnit = 351;
constexpr auto kSpacing = 25;
constexpr auto kCardRatioWidth = 326;
constexpr auto kCardRatioHeight = 241;
constexpr auto kMinColumns = 4;
constexpr auto kShadowHeight = 8;
constexpr auto kStripMinHeight = 44;
// Past this many previews a server list stops its progress.
constexpr auto kProgressPreviews = 20;
constexpr auto kPreviewDone = 2;
constexpr auto kRenamed = 2;
constexpr auto kSurveyChanged = 6;
// The survey is offered to those who printed this often.
constexpr auto kSurveyPrints = 3;
constexpr auto kIndustryReset = 5;
// The industry header's place in the right side's page stack.
constexpr auto kIndustryPage = 4;
constexpr auto kSceneListRefreshed = 13;

constexpr auto kWhiteSheet = "QWidget{background: #FFFFFF; border: 0px;}";
constexpr auto kScrollSheet = "QScrollBar:vertical{width: 6px; "
	"background: #FFFFFF; margin: 0px; border: 0px;}"
	"QScrollBar::handle:vertical{background: #D2D3D4; border-radius: 3px;"
	" min-height: 20px;}"
	"QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical"
	"{height: 0px;}"
	"QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical"
	"{background: none;}";

[[nodiscard]] QString OrNone(const QString &text) {
	return text.isEmpty() ? QString::fromUtf8("无") : text;
}

} // namespace

int HomePage::RightView::GridView::Scaled(int value) {
	// The 0.01 makes exact halves round down: at 150% a 25 becomes 37.5, then 37.49, then 37. The
	// result is at least 1, so calcItemWidth can divide by it.
	const auto result = std::lround(
		value * style::Scale() / 100. - 0.01);
	return std::max(int(result), 1);
}

// An upper bound: calcItemWidth makes a card at most one unit less the spacing wide.
QSize HomePage::RightView::GridView::LargestCard() {
	const auto width = Scaled(kUnit);
	return QSize(width, CardHeight(width));
}

int HomePage::RightView::GridView::CardTextHeight() {
	return Scaled(kCardTextHeight);
}

int HomePage::RightView::GridView::CardHeight(int width) {
	// The whole design height follows the width; the last two terms only add what the scale
	// changes in the text height. At 100% they cancel out: a width of 326 gives 241, and 163 gives
	// 120.5, cut to 120.
	return int(double(width) / kCardRatioWidth * kCardRatioHeight)
		+ CardTextHeight()
		- kCardTextHeight;
}

HomePage::RightView::GridView::GridView(QWidget *parent)
: RpWidget(parent)
, _parent(parent)
, _shadow(new QWidget(this))
, _strip(new QWidget(this))
, _stripLayout(new FlowLayout(_strip))
, _scroll(new QScrollArea(this))
, _content(new QWidget())
, _grid(new QGridLayout(_content))
, _layout(new QVBoxLayout(this))
, _noData(new NoDataView(this, true)) {
	_shadow->setStyleSheet("QWidget{background: qlineargradient(x1: 0, "
		"y1: 0, x2: 0, y2: 1, stop: 0 #eeeeee, stop: 0.5 #f8f8f8, "
		"stop: 1 #ffffff); border: 0px;}");
	_shadow->setFixedHeight(Scaled(kShadowHeight));
	_shadow->hide();

	_strip->hide();
	_stripLayout->setContentsMargins(0, 9, 9, 9);
	_strip->setStyleSheet(kWhiteSheet);
	initTypeList();

	setStyleSheet(kWhiteSheet);
	_content->setStyleSheet(
		"QWidget{background: transparent; border: 0px;}");
	// The max keeps the width from going negative without a parent or under one narrower than the
	// margin.
	_content->setFixedWidth(
		std::max((parent ? parent->width() : 0) - kScrollMargin, 0));
	_grid->setContentsMargins(0, Scaled(kSpacing), 0, 0);
	_grid->setHorizontalSpacing(Scaled(kSpacing));
	_grid->setVerticalSpacing(Scaled(kSpacing));
	_grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);

	_scroll->setContentsMargins(0, 0, kScrollMargin, 0);
	_scroll->setFrameShape(QFrame::NoFrame);
	// The scroll area takes ownership of _content, which was made without a parent.
	_scroll->setWidget(_content);
	_scroll->setWidgetResizable(true);
	_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	_scroll->verticalScrollBar()->setStyleSheet(kScrollSheet);

	_noData->hide();
	_noData->setLabelTxt(8);

	_layout->setSpacing(0);
	_layout->setContentsMargins(0, 0, 0, 10);
	_layout->addWidget(_strip);
	_layout->addWidget(_scroll);
	_layout->addWidget(_noData, 0, Qt::AlignCenter);
	_layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);

	_previewTimer.setSingleShot(true);
	connect(&_previewTimer, &QTimer::timeout, this, [=] { previewTick(); });
	_arrivalTimer.setSingleShot(true);
	connect(&_arrivalTimer, &QTimer::timeout, this, [=] { arrivalTick(); });
	connect(
		_scroll->verticalScrollBar(),
		&QScrollBar::valueChanged,
		this,
		[=](int value) {
			_shadow->setVisible(value >= 1);
			if (value >= 1) {
				_shadow->raise();
			}
		});

	subscribe();
}

// Made at first use, hence the cast in a const method. createMenu subscribes once, and the same
// menu then serves all cards.
HomePage::RightView::GridView::PopupMenuView *
HomePage::RightView::GridView::menu() const {
	if (!_menu) {
		const_cast<GridView*>(this)->createMenu();
	}
	return _menu;
}

void HomePage::RightView::GridView::createMenu() {
	_menu = new PopupMenuView(this);
	_menu->renameRequests(
	) | rpl::with_next([=](const PopupMenuView::MenuRequest &request) {
		const auto &[id, index, cloud, anchor, corner, name, card, placed]
			= request;
		renameRequested(_menu->card(), id, index, name);
	}, lifetime());
	_menu->shownChanges(
	) | rpl::filter([](bool shown) {
		// Only hiding matters here: it puts back the card whose menu was open.
		return !shown;
	}) | rpl::with_next([=] {
		clearItemOptFlage();
	}, lifetime());
}

HomePage::RightView::GridView::~GridView() {
	// The cards are child widgets and go only in the base destructor, after this class's members,
	// so their subscriptions are cut first.
	_itemsLifetime.destroy();
}

void HomePage::RightView::GridView::subscribe() {
	if (const auto task = Data::Login::installedListTask()) {
		Data::Login::OnPreviewDownloaded(*task, this, kPreviewDone, [=](
				int index) {
			previewArrived(index);
		}, lifetime());
		task->listRefreshes(
		) | rpl::with_next([=](int event) {
			if (event != kSceneListRefreshed) {
				return;
			}
			// The view type is read when the posted call runs, so a page switched in between is
			// respected.
			crl::post_main(this, [=] {
				const auto side = right();
				if (side && side->viewType() == kIndustry) {
					reloadData();
				}
			});
		}, lifetime());
	}
	Global::generalNotificationEvents(
	) | rpl::with_next([=](const std::tuple<int, int, int, QString> &e) {
		// The lambda holds its own copy of the tuple, and the bindings inside refer to that copy,
		// so the text outlives the event.
		crl::post_main(this, [=] {
			const auto &[code, first, second, text] = e;
			generalNotification(code, first, second, text);
		});
	}, lifetime());
}

HomePage::RightView *HomePage::RightView::GridView::right() const {
	// Null when the parent is another kind of widget, so callers test it before use.
	return dynamic_cast<RightView*>(_parent);
}

bool HomePage::RightView::GridView::serverKind(int kind) const {
	// The kinds whose progress previewTick has to stop.
	return (kind == kCloud) || (kind == kPrint) || (kind == kManage)
		|| (kind == kIndustry);
}

void HomePage::RightView::GridView::startProgress() {
	if (home) {
		home->startProgress();
	}
}

void HomePage::RightView::GridView::stopServerProgress() {
	if (home) {
		home->stopProgress();
	}
}

void HomePage::RightView::GridView::placeShadow() {
	// The shadow lies over the top of the scroll area: right under the strip, or at 0 while the
	// strip is hidden.
	const auto top = _strip->isHidden() ? 0 : _strip->height();
	_shadow->setFixedWidth(width());
	_shadow->move(0, top);
}

// Loads the list for a kind, narrowed by search or filter, and rebuilds the grid from it.
// _requestedKind is set at the start and _kind only at the end, so the two can differ during a
// load. A search on a kind outside the switch returns early and leaves the cards and _kind as they
// were.
void HomePage::RightView::GridView::initData(
		int kind,
		const QString &search,
		SizeFilter filter) {
	++_loads;
	_requestedKind = kind;
	if (kind == kIndustry) {
		_strip->show();
		// The strip brings its own margins, so the gap above the first row is needed only without
		// it.
		_grid->setContentsMargins(0, 0, 0, 0);
		const auto task = Data::Login::installedListTask();
		const auto categories = task ? task->sceneCategories().size() : 0;
		// A full strip has one button for each category plus "All"; fewer means that categories
		// came in after it was built.
		if (categoryButtons().size() < categories + 1) {
			initTypeList();
		}
	} else {
		_strip->hide();
		_grid->setContentsMargins(0, Scaled(kSpacing), 0, 0);
	}
	placeShadow();

	const auto session = Data::Login::getInstance();
	const auto &[category, width, height, name] = filter;
	// An unset side is "-1", hence the test for the minus sign. In the industry list, category -1
	// with a width of "40" counts as filtered and takes the search branch even without search
	// text.
	const auto filtered = (category >= 0)
		|| !width.startsWith('-')
		|| !height.startsWith('-');
	auto list = Data::Login::TemplateList();
	if (!search.isEmpty() || (kind == kIndustry && filtered)) {
		switch (kind) {
		// A search on kRecentAll reads the recent list alone, while the plain load below reads all
		// four lists.
		case kRecentAll:
		case kRecent: session->initRecentlyUsed(search); break;
		case kMine: session->initLocalTemplates(search); break;
		case kCloud:
			startProgress();
			session->searchCloudTemplates(search);
			stopServerProgress();
			break;
		case kPrint:
			startProgress();
			session->searchPrintTemplates(search);
			stopServerProgress();
			break;
		case kIndustry:
			// Not stopped after the search, unlike the two kinds above: previewTick stops it
			// later, or the empty branch below does.
			startProgress();
			session->searchSceneTemplates(search, filter);
			break;
		default:
			_busy = false;
			return;
		}
		_searched = true;
	} else {
		switch (kind) {
		case kRecentAll:
			session->initRecentlyUsed(QString());
			session->initLocalTemplates(QString());
			session->initCloudTemplates(QString());
			session->initPrintTemplates(QString());
			break;
		case kRecent: session->initRecentlyUsed(QString()); break;
		case kMine: session->initLocalTemplates(QString()); break;
		case kCloud: session->initCloudTemplates(QString()); break;
		case kPrint: session->initPrintTemplates(QString()); break;
		case kIndustry:
			startProgress();
			session->initSceneTemplates(QString());
			initTypeList();
			break;
		}
		_searched = false;
	}
	session->getTemplatesData(kind, list);

	const auto side = right();
	if (!list.empty()) {
		_scroll->show();
		if (kind == kIndustry && category < 0) {
			// With false this only marks "All" and sets the filter; with true it would search and
			// come back into this method.
			btnPressed(-1, false);
			const auto page = side
				? dynamic_cast<middleRightView*>(side->pages()->currentWidget())
				: nullptr;
			if (page && page->type() == middleRightView::kIndustryType
				&& (width == "-1" || height == "-1")) {
				page->setDefaultSize();
			}
		}
		_noData->hide();
		// Sets _itemWidth, _itemHeight and _columns, which buildItems reads. _items still holds
		// the old cards here, so clearItems has to run before the new ones are added.
		calcItemWidth();
		clearItems();
		buildItems(list);
		_previewTimer.start(int(crl::wait(kPreviewStart)));
		// An earlier load switched the right side to its empty page, so it is brought back now
		// that there are cards.
		if (_emptyPage && side) {
			side->setViewType(kind, false);
		}
		_emptyPage = false;
	} else {
		// The industry list shows its own empty view, so the category strip stays at hand; the
		// other kinds give the right side over to the empty page.
		if (kind == kIndustry) {
			_noData->feedbackText = failedSearchText(search, filter);
			_noData->setLabelTxt(8);
			_noData->show();
			_scroll->hide();
		} else {
			_scroll->show();
			if (side) {
				side->setViewType(kEmpty, true);
				// A search without a result uses text 0, an empty list the text numbered one above
				// its kind.
				side->noDataView()->setLabelTxt(
					search.isEmpty() ? (kind + 1) : 0);
			}
			_emptyPage = true;
		}
		clearItems();
		if (kind == kCloud || kind == kPrint || kind == kManage
			|| kind == kIndustry) {
			stopServerProgress();
		}
	}
	if (kind == kCloud && side) {
		if (const auto page = side->middleView(1)) {
			// Signed out is told as -1, to keep it apart from an empty list, which is 0.
			page->setCloudTemplateNum(session->token().isEmpty()
				? -1
				: int(list.size()));
		}
	}
	_kind = kind;
	// The timer started above fires only from the event loop, so the pass still begins at card 0.
	_previewIndex = 0;
	_busy = false;
}

void HomePage::RightView::GridView::buildItems(
		const Data::Login::TemplateList &list) {
	auto open = std::set<int>();
	// A _tabCheck of false skips the opened marks for this one build and is then set back to true.
	if (_tabCheck && home && home->host().openTemplateIds) {
		for (const auto id : home->host().openTemplateIds()) {
			open.insert(id);
		}
	}
	_tabCheck = true;
	const auto side = right();
	_items.reserve(list.size());
	auto index = 0;
	for (const auto &[time, record] : list) {
		const auto item = new TemplateItem(
			index,
			_itemWidth,
			_itemHeight,
			record,
			_content,
			side);
		item->grid = this;
		item->home = home;
		// Filled row by row: with 4 columns, card 5 lands in row 1, column 1.
		_grid->addWidget(item, index / _columns, index % _columns);
		if (open.count(record.templateId)) {
			item->setOpened(true);
		}
		// These handlers end together with the cards, when clearItems destroys _itemsLifetime.
		item->checkedChanges(
		) | rpl::with_next([=](bool checked) {
			_checkedChanges.fire_copy(checked);
		}, _itemsLifetime);
		item->deletedEvents(
		) | rpl::with_next([=] {
			// Takes away the very card that is calling; it lives until its handler returns because
			// clearItems defers the deletion.
			reloadData();
		}, _itemsLifetime);
		item->menuRequests(
		) | rpl::with_next([=](const TemplateItem::MenuRequest &request) {
			menu()->openFor(request, _scroll->verticalScrollBar()->value());
		}, _itemsLifetime);
		item->show();
		_items.push_back(item);
		++index;
	}
	if (side) {
		side->bottomView()->setNumber(0, int(list.size()));
		side->bottomView()->hide();
		side->setSelectedCount(0);
	}
}

// Drops any search text and filter, so the current kind comes back as a whole.
void HomePage::RightView::GridView::reloadData() {
	++_reloads;
	initData(_kind, QString(), NoFilter());
}

void HomePage::RightView::GridView::searchTemplate(const QString &text) {
	if (_requestedKind == kIndustry && !text.isEmpty()) {
		// The industry header resets its size and the category to all.
		Global::setGeneralNotificationEvents(kIndustryReset, -1, 0, {});
	}
	// The list on screen decides here, while the notice above goes by the kind last asked for.
	if (_kind == kIndustry) {
		// The size comes from the industry header's size filter.
		const auto side = right();
		const auto page = side ? side->middleView(kIndustryPage) : nullptr;
		const auto [width, height] = page
			? page->chosenSize()
			: std::make_pair(QString("-1"), QString("-1"));
		initData(
			_kind,
			text,
			{ _currentCategory, width, height, std::get<3>(_filter) });
	} else {
		initData(_kind, text, NoFilter());
	}
}

std::vector<Ui::PushButton*>
HomePage::RightView::GridView::categoryButtons() const {
	auto result = std::vector<Ui::PushButton*>();
	for (auto i = 0; i != _stripLayout->count(); ++i) {
		const auto widget = _stripLayout->itemAt(i)->widget();
		if (const auto button = dynamic_cast<Ui::PushButton*>(widget)) {
			result.push_back(button);
		}
	}
	return result;
}

void HomePage::RightView::GridView::initTypeList() {
	// More than one button means that the categories are in; a strip with only "All" is built
	// again, in case they have arrived since.
	if (_stripLayout->count() > 1) {
		return;
	}
	while (const auto item = _stripLayout->takeAt(0)) {
		if (const auto widget = item->widget()) {
			// The old button lives on until its deferred deletion, so it is hidden to keep it off
			// the new strip.
			widget->hide();
			widget->deleteLater();
		}
		delete item;
	}
	const auto add = [&](int id, const QString &text, bool all) {
		const auto button = new Ui::PushButton(
			text,
			_strip,
			all
				? st::homePage.categoryAllButton
				: st::homePage.categoryButton);
		if (all) {
			button->setFixedWidth(button->width() + Scaled(26));
			button->setChecked(true);
		}
		// The id and text are captured by value, as the arguments of add are gone when a click
		// comes.
		button->setClickHandler([=] {
			btnPressed(id, true);
			Network::EventTracking::instance().addEvent(
				Network::EventTrackingKey::EVENT_INDUSTRY_TEMPLATE_CLASSIFY,
				text,
				QString(),
				QString());
		});
		_stripLayout->addWidget(button);
	};
	add(-1, tr::lng_all(tr::now), true);
	if (const auto task = Data::Login::installedListTask()) {
		for (const auto &[id, name] : task->sceneCategories()) {
			add(id, name, false);
		}
	}
}

// Ticks the button of a category, or "All" for a negative id, and keeps its caption as the name in
// _filter. The buttons carry no id, so they are matched by caption through the category list; when
// none matches, all are cleared and the former name stays.
void HomePage::RightView::GridView::markCategory(int id) {
	auto &name = std::get<3>(_filter);
	auto categories = std::vector<std::pair<int, QString>>();
	if (const auto task = Data::Login::installedListTask()) {
		categories = task->sceneCategories();
	}
	for (const auto button : categoryButtons()) {
		const auto text = button->text();
		if (id < 0) {
			const auto all = (text == tr::lng_all(tr::now));
			button->setChecked(all);
			if (all) {
				name = text;
			}
			continue;
		}
		const auto marked = std::any_of(
			categories.begin(),
			categories.end(),
			[&](const auto &category) {
				return category.first == id && category.second == text;
			});
		button->setChecked(marked);
		if (marked) {
			name = text;
		}
	}
}

void HomePage::RightView::GridView::btnPressed(int id, bool click) {
	LOG(("HomePage::RightView::GridView::btnPressed %1 %2"
		).arg(id
		).arg(click ? "true" : "false"));
	// A second click on the current category is ignored, but "All" (-1) can be pressed again to
	// reload.
	if (id >= 1 && id == _currentCategory) {
		return;
	}
	_currentCategory = id;
	if (_busy) {
		LOG(("HomePage::RightView::GridView::btnPressed~~~~   "
			"_isLoadingSceneTemplate  faile......"));
		return;
	}
	// Released at the end of initData, which is reached through the search below or, with click
	// false, is itself the caller.
	_busy = true;
	std::get<0>(_filter) = id;
	markCategory(id);
	if (click) {
		searchTemplate(QString());
	}
}

void HomePage::RightView::GridView::calcItemWidth() {
	const auto spacing = _grid->horizontalSpacing();
	// A row of n cards has n - 1 gaps; one more spacing lets each column count as card plus gap.
	// At 100% a content width of 1275 gives 1300, which makes 4 columns with cards (1300 - 100) /
	// 4 = 300 wide and 221 high.
	const auto total = _content->width() + spacing;
	const auto unit = Scaled(kUnit);
	// Rounded up, so cards shrink below the design width rather than grow past it.
	auto columns = (total + unit - 1) / unit;
	if (columns < kMinColumns) {
		// Three is the floor: at 100% a total of 525 rounds up to 2 columns, but 3 are used, with
		// cards 150 wide.
		columns = 3;
	}
	const auto width = (total - spacing * columns) / columns;
	const auto height = CardHeight(width);
	if (!_items.empty()
		&& (columns != _columns
			|| width != _itemWidth
			|| height != _itemHeight)) {
		// With the same column count each card keeps its cell and only changes size.
		if (columns == _columns) {
			for (const auto item : _items) {
				item->resetSize(width, height);
			}
		} else {
			// All cards leave the grid before the first one goes back, so none stays in a cell of
			// the old column count.
			for (const auto item : _items) {
				_grid->removeWidget(item);
			}
			auto index = 0;
			for (const auto item : _items) {
				item->resetSize(width, height);
				_grid->addWidget(item, index / columns, index % columns);
				++index;
			}
		}
	}
	_itemWidth = width;
	_itemHeight = height;
	_columns = columns;
}

// Row and column of a card, or -1 for both when it is not in the grid.
std::pair<int, int> HomePage::RightView::GridView::cellOf(
		TemplateItem *item) const {
	const auto index = _grid->indexOf(item);
	if (index < 0) {
		return { -1, -1 };
	}
	auto row = 0, column = 0, rows = 0, columns = 0;
	_grid->getItemPosition(index, &row, &column, &rows, &columns);
	return { row, column };
}

void HomePage::RightView::GridView::clearItems() {
	// Comes first, so nothing the cards emit while they are taken down reaches this view.
	_itemsLifetime.destroy();
	// The next cards read their previews in their own pass.
	_arrivedPreviews.clear();
	_arrivalTimer.stop();
	// Its card goes now: nothing may run on it.
	if (_menu) {
		// Hiding runs clearItemOptFlage over _items, so it has to happen while the cards are still
		// listed.
		_menu->hide();
	}
	// _items is empty before the first card is touched, so code reached from this loop finds no
	// card on its way out.
	for (const auto item : std::exchange(_items, {})) {
		_grid->removeWidget(item);
		// A card may be inside its own handler.
		item->hide();
		item->deleteLater();
	}
	if (const auto side = right()) {
		side->bottomView()->setNumber(0, 0);
		side->bottomView()->hide();
		side->setSelectedCount(0);
	}
}

void HomePage::RightView::GridView::clearItemOptFlage() {
	for (const auto item : _items) {
		if (item->menuOpen) {
			item->menuOpen = false;
			item->setNormalStyle();
		}
	}
}

void HomePage::RightView::GridView::renameRequested(
		TemplateItem *card,
		int id,
		int index,
		const QString &name) {
	const auto &rename = HomePage::dialogs().rename;
	// Without an installed rename dialog, or without a card in the menu, the request is dropped.
	if (card && rename) {
		rename(card->record().source, id, index, name);
	}
}

int HomePage::RightView::GridView::selectAll(bool on) {
	auto result = 0;
	for (const auto item : _items) {
		if (on) {
			// Cards marked as opened are neither ticked nor counted, so the result can be smaller
			// than the number of cards.
			if (item->opened()) {
				continue;
			}
			item->setSelected(true);
			++result;
		} else {
			item->setSelected(false);
			item->setIsViewCheckbox(false);
			++result;
		}
	}
	return result;
}

// False as soon as one delete fails, even if others went through; the grid is reloaded either way.
// With nothing ticked the result is true.
bool HomePage::RightView::GridView::deleteCheckedItems(bool withTemplate) {
	if (home) {
		home->startProgress();
	}
	// Collected before the loop, as _items itself may be replaced during it. A card that has
	// vanished by its turn is skipped and does not count as failed.
	auto checked = std::vector<QPointer<TemplateItem>>();
	for (const auto item : _items) {
		if (item->isChecked()) {
			checked.push_back(item);
		}
	}
	auto failed = false;
	for (const auto &item : checked) {
		// A single delete may wait for the server in a nested loop, and a
		// reload meanwhile takes the cards away.
		if (item && !item->deleteItem(withTemplate, true)) {
			failed = true;
		}
	}
	if (home) {
		home->stopProgress();
	}
	// The single outcomes, not a blanket success.
	Ui::Toast::showToast(
		home ? home->parentWidget() : window(),
		(failed
			? tr::lng_savetemplate_login_message13(tr::now)
			: tr::lng_savetemplate_login_message12(tr::now)),
		failed ? Ui::Toast::Failure : Ui::Toast::Normal);
	initData(_kind, QString(), NoFilter());
	// The timer is bound to this view, so the second load does not run once the view is destroyed.
	QTimer::singleShot(int(crl::wait(kDeleteReloadDelay)), this, [=] {
		initData(_kind, QString(), NoFilter());
	});
	return !failed;
}

// Loads one preview a tick, which lets the window handle events in between. After the last card
// the index returns to 0 and the timer is not started again.
void HomePage::RightView::GridView::previewTick() {
	const auto count = int(_items.size());
	if (count > 0 && _previewIndex < count) {
		const auto i = _previewIndex++;
		// Looked up by the card's own index, not its position in _items; an index without a card
		// is passed over.
		const auto found = std::find_if(
			_items.begin(),
			_items.end(),
			[&](TemplateItem *item) { return item->index() == i; });
		if (found != _items.end()) {
			(*found)->loadBg();
		}
		// The index counts from 0, so the progress ends with the 21st preview, or in the branch
		// below for a shorter list.
		if (serverKind(_kind) && i >= kProgressPreviews) {
			stopServerProgress();
		}
		_previewTimer.start(int(crl::wait(kPreviewTick)));
	} else {
		_previewIndex = 0;
		if (serverKind(_kind)) {
			stopServerProgress();
		}
	}
}

// Downloads finish faster than their pictures are read and scaled here,
// and every finish waiting is run in one turn: the reads wait in a queue
// and go one a turn instead, so a burst never holds the window.
void HomePage::RightView::GridView::previewArrived(int index) {
	// An index already waiting is not queued twice: one read covers both arrivals.
	if (std::find(
			_arrivedPreviews.begin(),
			_arrivedPreviews.end(),
			index) == _arrivedPreviews.end()) {
		_arrivedPreviews.push_back(index);
	}
	if (!_arrivalTimer.isActive()) {
		_arrivalTimer.start(0);
	}
}

void HomePage::RightView::GridView::arrivalTick() {
	if (_arrivedPreviews.empty()) {
		return;
	}
	const auto index = _arrivedPreviews.front();
	_arrivedPreviews.pop_front();
	// An index without a card is simply used up.
	for (const auto item : _items) {
		if (item->index() == index) {
			item->loadBg();
		}
	}
	if (!_arrivedPreviews.empty()) {
		_arrivalTimer.start(0);
	}
}

void HomePage::RightView::GridView::generalNotification(
		int code,
		int first,
		int second,
		QString text) {
	if (code == kRenamed) {
		auto matched = false;
		for (const auto item : _items) {
			// Both the index and the record id have to match, so a list that changed since the
			// rename does not put the name on another card.
			if (item->index() == first && item->record().id == second) {
				item->renameItem(text);
				matched = true;
			}
		}
		if (matched) {
			// The card shows the new name already; the reload brings in the stored list, and only
			// if a card here was concerned.
			QTimer::singleShot(int(crl::wait(kRenameReloadDelay)), this, [=] {
				reloadData();
			});
		}
	} else if (code == kSurveyChanged && home) {
		// One unmet condition hides the entry again, for instance a closed survey or a print count
		// of 2.
		const auto shown = Global::hasSettings()
			&& Global::settings().surveyAvailable.current()
			&& !Global::settings().surveyClosedOnHome.current()
			&& !Global::settings().surveyUrl.current().isEmpty()
			&& Global::settings().printCount.current() >= kSurveyPrints;
		home->leftView().setSurveyEntryShown(shown);
		home->leftView().setScrollAreaHeight();
	}
}

QString HomePage::RightView::GridView::failedSearchText(
		const QString &search,
		const SizeFilter &filter) const {
	const auto &[category, width, height, name] = filter;
	const auto w = width.trimmed();
	const auto h = height.trimmed();
	// One given side is enough: a width of "40" alone yields "40x-1", while two unset sides leave
	// the text empty for OrNone to replace.
	const auto size = (w == "-1" && h == "-1")
		? QString()
		: QString("%1x%2").arg(w, h);
	// All three values go into one arg call, which fills them in a single pass, so a "%2" typed
	// into the search stays as typed.
	return QString::fromUtf8(
		"搜索模板无结果，搜索内容：%1，分类：%2，尺寸：%3。"
	).arg(
		OrNone(search),
		// The unset filter carries "-1" in place of a name.
		OrNone((category < 0 && name == "-1") ? QString() : name.trimmed()),
		OrNone(size));
}

void HomePage::RightView::GridView::resizeEvent(QResizeEvent *e) {
	const auto w = width();
	const auto h = height();
	if (_content->width() != w) {
		// The content width has to be set first, since calcItemWidth works from it.
		_content->setFixedWidth(std::max(w - kScrollMargin, 0));
		calcItemWidth();
	}
	_strip->setFixedWidth(w);
	auto stripHeight = _stripLayout->heightForWidth(w);
	if (stripHeight <= kStripMinHeight - 1) {
		stripHeight = kStripMinHeight;
	}
	_strip->setFixedHeight(stripHeight);
	_stripLayout->setGeometry(QRect(0, 0, w, stripHeight));
	_noData->fitHeight(h - stripHeight);
	// Reads the strip's height, so it comes after that has been set.
	placeShadow();
	RpWidget::resizeEvent(e);
}

} // namespace Graphics
