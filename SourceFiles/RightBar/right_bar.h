#pragma once

#include "core/core_label.h"
#include "ui/widgets/rp_widget.h"

#include <QtCore/QList>
#include <QtCore/QSizeF>

#include <array>
#include <map>
#include <memory>

class QGraphicsItem;

namespace style {
struct EditorRightBar;
} // namespace style

namespace RightBar {

class Page;
class PropertyChange;

// Which property pages a panel builds, in page-type order, and the
// largest font size of its text page.
struct Config {
	std::array<bool, 13> pages = {};
	int maxFontSize = 1000;
};

// The property panel of one editor. Stand-in until the property panel
// frame is built: it builds the label information page when its config
// asks for it and keeps what the editor tells it.
class RightBar final : public Ui::RpWidget {
public:
	RightBar(QWidget *parent, Config config);
	~RightBar();

	[[nodiscard]] const Config &config() const {
		return _config;
	}
	[[nodiscard]] PropertyChange *propertyChange() const {
		return _propertyChange.get();
	}
	// The page of `type`; null when the panel has none.
	[[nodiscard]] Page *page(int type) const;

	void onSelectedItemsChanged(const QList<QGraphicsItem*> &items);
	[[nodiscard]] const QList<QGraphicsItem*> &selectedItems() const {
		return _selected;
	}
	void setLabelSize(QSizeF size);
	[[nodiscard]] QSizeF labelSize() const {
		return _labelSize;
	}
	void setLabel(const Core::Label &label);
	[[nodiscard]] const Core::Label &label() const {
		return _label;
	}

protected:
	void resizeEvent(QResizeEvent *e) override;
	void paintEvent(QPaintEvent *e) override;

private:
	const style::EditorRightBar &_st;
	const Config _config;
	std::unique_ptr<PropertyChange> _propertyChange;
	std::map<int, Page*> _pages;
	QList<QGraphicsItem*> _selected;
	QSizeF _labelSize;
	Core::Label _label;

};

} // namespace RightBar
