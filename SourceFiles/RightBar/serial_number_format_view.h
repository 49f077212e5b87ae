#pragma once

#include "RightBar/page.h"
#include "ui/widgets/rp_widget.h"

#include <QtWidgets/QWidget>

namespace Ui {
class IconButton;
} // namespace Ui

namespace RightBar {

// The four display kinds of a serial element (text, barcode, 2-D code,
// RFID) as one row of checkable buttons; a click on another kind than
// the current one reports it.
class SearialNumberFormatView : public QWidget {
	Q_OBJECT

public:
	SearialNumberFormatView(QWidget *parent, PageType type);

	[[nodiscard]] PageType currentType() const {
		return _type;
	}
	// Shows `type` as chosen without reporting it.
	void setCurrentType(PageType type);
	void setRfidVisible(bool visible);

	[[nodiscard]] Ui::IconButton *button(PageType type) const;

Q_SIGNALS:
	void onValueChanged(::RightBar::PageType type);

protected:
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	void clicked(PageType type);
	void syncChecked();

	PageType _type = TextPage;
	object_ptr<Ui::IconButton> _text;
	object_ptr<Ui::IconButton> _barCode;
	object_ptr<Ui::IconButton> _qrCode;
	object_ptr<Ui::IconButton> _rfid;

};

} // namespace RightBar
