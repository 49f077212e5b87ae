#pragma once

#include "rpl/lifetime.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

namespace Dialog {

// The printer details dialog: a frameless translucent window around the
// status panel of the connected printer. The printer row opens it over
// the printer list (its anchor), which it hides; the dialog follows the
// anchor's corner, closes on a press outside it, on the panel's close
// button and on an unplug, and hands over to the firmware update.
class DeviceDetails final : public QDialog {
public:
	class CustomWidget;
	class LabelInfoWidget;
	class updateFirewareWidget;
	class PrinterFunctionWidget;

	// The flag selects nothing.
	DeviceDetails(bool unused, QWidget *parent);
	~DeviceDetails();

	// True while a details dialog is open: the printer list then stays
	// open on clicks outside it.
	static bool isView;

	// A details dialog over the printer list `anchor`, its panel's corner
	// on the list's, shown and marked open.
	static DeviceDetails *Open(QWidget *anchor);

	void setAnchor(QWidget *anchor);
	[[nodiscard]] QWidget *anchor() const {
		return _anchor;
	}
	[[nodiscard]] CustomWidget *panel() const {
		return _panel;
	}

protected:
	bool eventFilter(QObject *object, QEvent *e) override;
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	void handleAction(int action);
	void followAnchor();
	void showAnchor();

	// The list may go before the dialog: every use checks it.
	QPointer<QWidget> _anchor;
	CustomWidget *_panel = nullptr;
	rpl::lifetime _lifetime;

};

} // namespace Dialog
