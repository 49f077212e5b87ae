#pragma once

#include "RightBar/page.h"
#include "ui/widgets/rp_widget.h"

#include <memory>

namespace Ui {
class ButtonGroup;
class PushButton;
} // namespace Ui

namespace RightBar {

class RightBar;

// The strip over the property pages: a "Label" tab for the label
// information page and a tab titled after the element page the last
// selection called for. A click switches pages without a new selection.
class RightBarTileBar final : public Ui::RpWidget {
	Q_OBJECT

public:
	explicit RightBarTileBar(RightBar *panel);
	~RightBarTileBar();

	// `fromTab` is true for a tab click, false when the panel shows a page.
	void setCurrentPageType(PageType type, bool fromTab);

	[[nodiscard]] Ui::PushButton *labelTab() const {
		return _labelTab;
	}
	[[nodiscard]] Ui::PushButton *elementTab() const {
		return _elementTab;
	}
	[[nodiscard]] int shownType() const {
		return _shownType;
	}
	[[nodiscard]] int elementType() const {
		return _elementType;
	}
	[[nodiscard]] QString title(PageType type) const;

protected:
	void paintEvent(QPaintEvent *e) override;

private:
	std::unique_ptr<Ui::ButtonGroup> _tabGroup;
	Ui::PushButton *_labelTab = nullptr;
	Ui::PushButton *_elementTab = nullptr;
	int _shownType = LabelInfoPage;
	int _elementType = LabelInfoPage;
	RightBar *_panel = nullptr;

};

} // namespace RightBar
