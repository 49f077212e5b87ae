#pragma once

#include "RightBar/page.h"
#include "RightBar/property_change.h"
#include "base/basic_types.h"
#include "core/core_label.h"
#include "core/graphics_type.h"
#include "ui/widgets/rp_widget.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtCore/QSizeF>

#include <gsl/pointers>

class QGraphicsItem;
class QStackedWidget;

namespace RightBar {

class LabelInfo;
class RightBarTileBar;

// Which property pages a panel builds, and the largest value of its text
// page's font-size list.
struct Config {
	bool labelInfo = false;
	bool text = false;
	bool address = false;
	bool image = false;
	bool shape = false;
	bool line = false;
	bool barCode = false;
	bool qrCode = false;
	bool time = false;
	bool serialNumber = false;
	bool excel = false;
	bool table = false;
	bool rfid = false;
	int maxFontSize = 0;

	// Every page, as the general editor builds them.
	[[nodiscard]] static Config All(int maxFontSize);
	[[nodiscard]] bool has(PageType type) const;
};

class RightBar;

// Makes the page of one type with the panel as parent; the panel then
// gives it the bridge and adds it to its stack. A registered factory takes
// the place of the program's own page of that type (the text, address and
// date pages); a type with neither builds no page.
using PageFactory = Fn<Page*(gsl::not_null<RightBar*> panel)>;
// Registers (or, with an empty factory, removes) the factory of `type`;
// removing it brings back the program's own page.
void RegisterPageFactory(PageType type, PageFactory factory);

// The right-hand property panel of one editor: a title bar over a stack
// of pages, at most one per page type. It shows the page that fits the
// selected items and owns the bridge through which every page edits.
class RightBar final : public Ui::RpWidget {
public:
	RightBar(QWidget *parent, Config config);
	~RightBar();

	[[nodiscard]] const Config &config() const {
		return _config;
	}
	[[nodiscard]] PropertyChange *propertyChange() {
		return &_propertyChange;
	}
	// The page of `type`, built on first use when the panel has it.
	[[nodiscard]] Page *getPage(int type);
	// The page of `type` if it was built; builds nothing.
	[[nodiscard]] Page *builtPage(int type) const;
	[[nodiscard]] int currentType() const {
		return _currentType;
	}
	[[nodiscard]] RightBarTileBar *tileBar() const {
		return _tileBar;
	}
	[[nodiscard]] QStackedWidget *pageStack() const {
		return _pageStack;
	}

	template <typename PageClass>
	PageClass *createPage(QWidget *parent);

	void onSelectedItemsChanged(const QList<QGraphicsItem*> &items);
	void setLabel(Core::Label label);
	void setLabelSize(const QSizeF &size);
	void setExcelPreviewContent(const QString &text);
	void setExcelCodeType(Core::GraphicsType kind, int code);

	// Used by the title bar: makes the page of `type` current.
	void switchToPage(int type);

protected:
	void resizeEvent(QResizeEvent *e) override;
	void paintEvent(QPaintEvent *e) override;

private:
	void initPages();
	void registerPage(gsl::not_null<Page*> page);
	[[nodiscard]] Page *choosePage(const QList<QGraphicsItem*> &items);
	[[nodiscard]] Page *hostOrOwnPage(QGraphicsItem *first, int ownType);
	void showPage(gsl::not_null<Page*> page, const QList<QGraphicsItem*> *items);

	int _currentType = LabelInfoPage;
	const Config _config;
	QStackedWidget *_pageStack = nullptr;
	QMap<int, QPointer<Page>> _pages;
	PropertyChange _propertyChange;
	RightBarTileBar *_tileBar = nullptr;

};

template <>
LabelInfo *RightBar::createPage<LabelInfo>(QWidget *parent);

// The symbology index of a barcode and the format index of a 2-D code
// that a code of the bound Excel column selects; -1 for other kinds.
[[nodiscard]] int ExcelCodeTypeIndex(Core::GraphicsType kind, int code);

} // namespace RightBar
