#pragma once

#include "Graphics/items/commands/base.h"
#include "ui/widgets/rp_widget.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

#include <memory>
#include <utility>

class QGraphicsItem;
class QStackedWidget;

namespace Data {
class DataExcelSelected;
} // namespace Data

namespace RightBar {

class Excel;
class PropertyChange;
class SerialNumber;

// The property pages; the panel keys its pages by this value, so no two
// pages of one panel report the same type.
enum PageType : int {
	LabelInfoPage = 0,
	AddressPage = 1,
	TextPage = 2,
	TimePage = 3,
	ImagePage = 4,
	ShapePage = 5,
	LinePage = 6,
	BarCodePage = 7,
	QrCodePage = 8,
	SerialNumberPage = 9,
	ExcelPage = 10,
	TablePage = 11,
	RfidPage = 12,
};
inline constexpr int kPageTypeCount = 13;

// The base of every property page. A page records edits through the
// panel's bridge; it never writes edited values into items itself.
class Page : public Ui::RpWidget {
public:
	explicit Page(QWidget *parent);

	// The items the page edits from now on, first item first.
	virtual void bind(QList<QGraphicsItem*> items);
	[[nodiscard]] virtual PageType type() const = 0;
	virtual void onSelectChanged(bool selected);
	virtual void onUndoCommand(
		int id,
		Graphics::Item::Command::Action action);
	// Embedding in a host page; null when the page stands alone.
	virtual void setExcelParent(Excel *parent);
	virtual void setSerialNumberParent(SerialNumber *parent);
	// The height a host reserves for the embedded page.
	[[nodiscard]] virtual int resizeHeight();
	// Content typed into the Excel page for the embedded element.
	virtual void checkEditText(const QString &text);

	// Set by the panel right after construction: never use it in a
	// page's constructor.
	PropertyChange *propertyChange = nullptr;

protected:
	void paintEvent(QPaintEvent *e) override;

};

// Makes `page` the only page a host keeps in its inner `stack`: the page
// embedded before leaves the stack but stays where it is until the panel
// takes it back.
void EmbedPage(QStackedWidget *stack, Page *page);

// Fits an embedded `page` to its host's `width` and binds it to those of
// the host's `items` still alive.
template <typename Item>
void BindEmbedded(Page *page, int width, const QList<QPointer<Item>> &items) {
	page->fitToWidth(width);
	auto alive = QList<QGraphicsItem*>();
	for (const auto &item : items) {
		if (item) {
			alive.push_back(item.data());
		}
	}
	page->bind(alive);
}

// The sheet selection of the scene in the current tab and a fresh copy
// of it, for a code edit whose first item is fed by a data column; two
// nulls for any other item.
[[nodiscard]] std::pair<
	std::shared_ptr<Data::DataExcelSelected>,
	std::shared_ptr<Data::DataExcelSelected>> CurrentExcelSelection(
		QGraphicsItem *first);

} // namespace RightBar
