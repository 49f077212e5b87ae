#pragma once

#include "Data/data_login.h"
#include "Graphics/widgets/home_page.h"

#include <QtCore/QString>

#include <tuple>
#include <vector>

namespace Graphics {

// The template grid of the right side. Stand-in until the grid is built:
// a load lays out one plain card per entry of the session's list of that
// kind, without previews, searches or server requests.
class HomePage::RightView::GridView final : public Ui::RpWidget {
public:
	class TemplateItem;

	// (type id, width, height, unused) of the industry size filter; a
	// negative type and texts beginning with "-" filter nothing.
	using SizeFilter = std::tuple<int, QString, QString, QString>;
	[[nodiscard]] static SizeFilter NoFilter() {
		return { -1, "-1", "-1", "-1" };
	}

	explicit GridView(QWidget *parent);
	~GridView();

	// Loads the list of `kind` into cards.
	void initData(int kind, const QString &search, SizeFilter filter);
	// Loads the list shown again.
	void reloadData();
	// Drops every card.
	void clearItems();

	// Ticks every card not open in a tab, or unticks every card; the
	// number of cards ticked.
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
	[[nodiscard]] int kind() const {
		return _kind;
	}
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
	void cardChecked(bool checked) {
		_checkedChanges.fire_copy(checked);
	}

	HomePage *home = nullptr;

protected:
	void resizeEvent(QResizeEvent *e) override;

private:
	void layoutItems();

	std::vector<TemplateItem*> _items;
	rpl::event_stream<bool> _checkedChanges;
	int _kind = 0;
	int _loads = 0;
	int _reloads = 0;

};

} // namespace Graphics
