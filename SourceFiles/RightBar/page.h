#pragma once

#include "ui/widgets/rp_widget.h"

namespace RightBar {

// The property pages, in the order of the panel's page flags.
enum PageType : int {
	LabelInfoPage = 0,
	TextPage = 1,
	AddressPage = 2,
	ImagePage = 3,
	ShapePage = 4,
	LinePage = 5,
	BarCodePage = 6,
	QrCodePage = 7,
	DateTimePage = 8,
	SerialNumberPage = 9,
	ExcelPage = 10,
	TablePage = 11,
	RfidPage = 12,
};

// The base of every property page. Stand-in until the property panel
// frame is built: a page only knows its type.
class Page : public Ui::RpWidget {
public:
	Page(QWidget *parent, PageType type)
	: RpWidget(parent)
	, _type(type) {
	}

	[[nodiscard]] PageType pageType() const {
		return _type;
	}

private:
	const PageType _type;

};

} // namespace RightBar
