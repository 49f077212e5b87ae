#pragma once

#include "Data/data_login.h"
#include "Graphics/widgets/home/grid_view.h"

namespace Ui {
class CheckBox;
} // namespace Ui

namespace Graphics {

// One card of the grid. Stand-in until the cards are built: the
// template's name and its check box, which shows in check-box mode; it
// counts the preview loads it is asked for and takes a new name.
class HomePage::RightView::GridView::TemplateItem final
	: public Ui::RpWidget {
public:
	TemplateItem(
		GridView *grid,
		int index,
		Data::Login::TemplateRecord record);
	~TemplateItem();

	[[nodiscard]] int index() const {
		return _index;
	}
	// Loads the preview picture.
	void loadBg();
	[[nodiscard]] int previewLoads() const {
		return _previewLoads;
	}
	void renameItem(const QString &name);
	void resetSize(int width, int height);
	// Whether the card offers its pop-up menu button.
	void setMoreShown(bool shown) {
		_moreShown = shown;
	}
	[[nodiscard]] bool moreShown() const {
		return _moreShown;
	}
	// Set while the pop-up menu is open for this card.
	bool menuOpen = false;

	[[nodiscard]] const Data::Login::TemplateRecord &record() const {
		return _record;
	}

	// Check-box mode: the box shows on every card while cards are ticked.
	void setIsViewCheckbox(bool shown);
	[[nodiscard]] bool isViewCheckbox() const {
		return _viewCheckbox;
	}
	[[nodiscard]] Ui::CheckBox *checkBox() const {
		return _checkBox;
	}
	[[nodiscard]] bool isChecked() const;
	// Ticks or unticks without telling the grid.
	void setChecked(bool checked);

	// A template open in a tab takes no part in a batch: its box is
	// disabled.
	void setOpenInTab(bool open);
	[[nodiscard]] bool openInTab() const {
		return _openInTab;
	}

	// Deletes the entry; `batch` keeps the single delete's notice back.
	// True when it was deleted.
	bool deleteItem(bool withTemplate, bool batch);

protected:
	void paintEvent(QPaintEvent *e) override;

private:
	GridView *_grid = nullptr;
	int _index = 0;
	int _previewLoads = 0;
	bool _moreShown = true;
	Data::Login::TemplateRecord _record;
	Ui::CheckBox *_checkBox = nullptr;
	bool _viewCheckbox = false;
	bool _openInTab = false;

};

} // namespace Graphics
