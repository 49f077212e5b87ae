#pragma once

#include "Printer/printer_error_handler.h"
#include "Printer/printer_records.h"
#include "ToolBar/device_view.h"

#include <QtGui/QFont>
#include <QtWidgets/QWidget>

class QLabel;

namespace ToolBar {

// The strip under the connected printer that says what is wrong with it
// and what to do, in red on a pink panel. Showing it makes the popup
// taller by its height, hiding it shorter again.
class DeviceView::waringInfoView final : public QWidget {
public:
	explicit waringInfoView(QWidget *popup);
	~waringInfoView();

	// Code 0 hides the line; another shows its texts, chosen for `model`
	// (0: the general texts).
	void setInfoText(int code, Ui::Platform::TavrioPrinter model);

	[[nodiscard]] QLabel *message() const {
		return _message;
	}
	[[nodiscard]] QLabel *solution() const {
		return _solution;
	}
	[[nodiscard]] QWidget *panel() const {
		return _panel;
	}

protected:
	void resizeEvent(QResizeEvent *e) override;

private:
	QFont _font;
	QLabel *_icon = nullptr;
	QLabel *_message = nullptr;
	QLabel *_solution = nullptr;
	QWidget *_popup = nullptr;
	QWidget *_panel = nullptr;
	bool _shown = false;
	PrinterErrorHandler _errors;

};

} // namespace ToolBar
