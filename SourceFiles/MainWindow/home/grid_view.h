#pragma once

#include "Data/data_login.h"
#include "MainWindow/home_page.h"
#include "rpl/event_stream.h"
#include "rpl/lifetime.h"

#include <QtCore/QPointer>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QTimer>

#include <deque>
#include <tuple>
#include <vector>

class QGridLayout;
class QScrollArea;
class QVBoxLayout;
class FlowLayout;

namespace Ui {
class PushButton;
} // namespace Ui

namespace Graphics {

// The template grid of the right side: the cards of one list, newest
// first, in as many columns as the width allows, the industry categories
// above them, its own empty view for a fruitless industry search, and
// the previews loaded one card per tick.
class HomePage::RightView::GridView final : public Ui::RpWidget {
public:
	class TemplateItem;
	class PopupMenuView;

	// A size scaled by the interface scale as the home page scales its
	// sizes: rounded after taking 0.01 off, at least 1.
	[[nodiscard]] static int Scaled(int value);
	// The largest card the grid lays out: one column unit wide.
	[[nodiscard]] static QSize LargestCard();
	// A card's height below its preview area at 100 %: the name and the
	// stock line.
	static constexpr auto kCardTextHeight = 53;
	// That height at the interface scale; a card is taller than at 100 %
	// by what it grew, so that its preview area keeps its share.
	[[nodiscard]] static int CardTextHeight();
	// A card's height for its width.
	[[nodiscard]] static int CardHeight(int width);

	// (category id, width, height, category name) of the industry filter;
	// a negative id and sizes "-1" filter nothing.
	using SizeFilter = std::tuple<int, QString, QString, QString>;
	[[nodiscard]] static SizeFilter NoFilter() {
		return { -1, "-1", "-1", "-1" };
	}

	// The scroll area's right margin, which keeps its bar out of the
	// cards' width.
	static constexpr auto kScrollMargin = 23;
	// A preview every this many ms, the first one this long after a load.
	static constexpr auto kPreviewTick = 15;
	static constexpr auto kPreviewStart = 20;

	explicit GridView(QWidget *parent);
	~GridView();

	// Loads the list of `kind`, through a search with a text (or an
	// industry filter), and shows its cards or the empty state.
	void initData(int kind, const QString &search, SizeFilter filter);
	// Loads the list shown again, without text or filter.
	void reloadData();
	// The search result for `text` in the current list.
	void searchTemplate(const QString &text);
	// Fills the category strip from the industry categories once.
	void initTypeList();
	// Selects an industry category (-1 for all).
	void btnPressed(int id, bool click);
	// Columns and card size for the current width; re-lays the cards
	// when they changed.
	void calcItemWidth();
	// Drops every card.
	void clearItems();
	// Clears the menu-open mark of every card.
	void clearItemOptFlage();
	// The pop-up menu's Rename for `card` (null: nothing): the rename
	// dialog, which tells the new name on notification 2.
	void renameRequested(
		TemplateItem *card,
		int id,
		int index,
		const QString &name);

	// Ticks every card not open in a tab, or unticks every card: the
	// number ticked (visited when unticking), without the tick stream.
	int selectAll(bool on);
	// Deletes the ticked cards in grid order (`withTemplate` for recent
	// entries' templates too), tells how it went and loads the list again,
	// at once and once more 200 ms later. False when any delete failed.
	bool deleteCheckedItems(bool withTemplate);

	[[nodiscard]] const std::vector<TemplateItem*> &items() const {
		return _items;
	}
	[[nodiscard]] int cardCount() const {
		return int(_items.size());
	}
	// The kind shown, and the kind last asked for.
	[[nodiscard]] int kind() const {
		return _kind;
	}
	[[nodiscard]] int requestedKind() const {
		return _requestedKind;
	}
	[[nodiscard]] int itemWidth() const {
		return _itemWidth;
	}
	[[nodiscard]] int itemHeight() const {
		return _itemHeight;
	}
	[[nodiscard]] int columns() const {
		return _columns;
	}
	[[nodiscard]] bool searched() const {
		return _searched;
	}
	[[nodiscard]] bool busy() const {
		return _busy;
	}
	[[nodiscard]] int currentCategory() const {
		return _currentCategory;
	}
	[[nodiscard]] const SizeFilter &filter() const {
		return _filter;
	}
	[[nodiscard]] int previewIndex() const {
		return _previewIndex;
	}
	[[nodiscard]] QTimer *previewTimer() {
		return &_previewTimer;
	}
	[[nodiscard]] QScrollArea *scrollArea() const {
		return _scroll;
	}
	[[nodiscard]] QWidget *content() const {
		return _content;
	}
	[[nodiscard]] QWidget *categoryStrip() const {
		return _strip;
	}
	[[nodiscard]] QWidget *shadow() const {
		return _shadow;
	}
	[[nodiscard]] NoDataView *noDataView() const {
		return _noData;
	}
	[[nodiscard]] std::vector<Ui::PushButton*> categoryButtons() const;
	// Card (row, column) in the layout, (-1, -1) when not in it.
	[[nodiscard]] std::pair<int, int> cellOf(TemplateItem *item) const;
	// Loads so far, and reloads among them.
	[[nodiscard]] int loads() const {
		return _loads;
	}
	[[nodiscard]] int reloads() const {
		return _reloads;
	}

	// True when a card was ticked, false when one was unticked.
	[[nodiscard]] rpl::producer<bool> checkedChanges() const {
		return _checkedChanges.events();
	}
	// A card's menu, made when first opened or asked for.
	[[nodiscard]] PopupMenuView *menu() const;

	HomePage *home = nullptr;

protected:
	void resizeEvent(QResizeEvent *e) override;

private:
	void subscribe();
	void createMenu();
	void placeShadow();
	void buildItems(const Data::Login::TemplateList &list);
	void previewTick();
	void previewArrived(int index);
	void arrivalTick();
	void generalNotification(int code, int first, int second, QString text);
	void stopServerProgress();
	void startProgress();
	void markCategory(int id);
	[[nodiscard]] bool serverKind(int kind) const;
	[[nodiscard]] RightView *right() const;
	[[nodiscard]] QString failedSearchText(
		const QString &search,
		const SizeFilter &filter) const;

	QWidget *_parent = nullptr;
	QWidget *_shadow = nullptr;
	QWidget *_strip = nullptr;
	FlowLayout *_stripLayout = nullptr;
	QScrollArea *_scroll = nullptr;
	QWidget *_content = nullptr;
	QGridLayout *_grid = nullptr;
	QVBoxLayout *_layout = nullptr;
	NoDataView *_noData = nullptr;
	PopupMenuView *_menu = nullptr;
	std::vector<TemplateItem*> _items;
	rpl::event_stream<bool> _checkedChanges;
	rpl::lifetime _itemsLifetime;
	QTimer _previewTimer;
	int _previewIndex = 0;
	// Cards whose downloaded preview waits to be read, one a turn.
	std::deque<int> _arrivedPreviews;
	QTimer _arrivalTimer;
	int _kind = 0;
	int _requestedKind = -1;
	int _itemWidth = 306;
	int _itemHeight = 231;
	int _columns = 3;
	bool _searched = false;
	bool _emptyPage = false;
	bool _tabCheck = false;
	// Set while a load runs: a category press meanwhile is ignored. The
	// server searches wait in a nested loop, so input reaches us then.
	bool _busy = false;
	int _currentCategory = -9;
	SizeFilter _filter = NoFilter();
	int _loads = 0;
	int _reloads = 0;

};

} // namespace Graphics
