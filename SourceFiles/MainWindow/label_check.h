#pragma once

#include "Dialog/layer_stack_widget.h"
#include "Dialog/switch_label.h"
#include "MainWindow/main_widget.h"
#include "Printer/printer_records.h"
#include "base/basic_types.h"
#include "base/json.h"
#include "core/core_label.h"
#include "crl/crl_time.h"

#include <QtCore/QByteArray>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <gsl/pointers>

#include <functional>
#include <memory>
#include <optional>

namespace Dialog {
class Loading;
} // namespace Dialog

namespace Graphics {
class View;
} // namespace Graphics

// What the print command and the label checks read of the printer
// session, as single values at the moment of use.
struct PrinterState {
	// The connected flag of the current printer record; the rest of the
	// record and the status read as zero while it is clear.
	bool connected = false;
	int model = 0;
	// The printer's own name.
	QByteArray name;
	Ui::Platform::DeviceInfo status;
	// A job runs, a firmware update runs.
	bool printing = false;
	bool updating = false;
};

// One pending cable-label check: the cable view under test, the loaded
// stock's name, the callback waiting for the outcome of a print, the one
// taking the resolved stock, and the question shown for it.
struct MainWidget::CableLabelCheck {
	QPointer<Graphics::View> view;
	QString stockName;
	std::function<void(bool)> onFinished;
	std::function<void(Core::Label, bool)> onResolved;
	QPointer<Dialog::SwitchLabel> prompt;
	bool promptShown = false;
};

// The print command's road to the print dialog and the automatic check of
// the current label's stock against the printer's loaded stock, general
// and cable labels alike. It reads the printer, times its steps and shows
// its dialogs through seams, so the decisions can be driven by a test;
// the main widget's members forward to it.
class LabelCheck final {
public:
	struct Seams {
		// The printer's state now.
		Fn<PrinterState()> printer;
		// A wait of the production value in ms as the timer's interval.
		Fn<int(crl::time)> delay;
		// Shows a dialog body in the main window's layers.
		Fn<void(object_ptr<Dialog::Content>, Dialog::LayerOptions)> show;
	};
	[[nodiscard]] static Seams DefaultSeams();
	// The session's state, through its locked copies.
	[[nodiscard]] static PrinterState ReadSession();

	// Why the print command stops before the stock comparison, in the
	// order it asks.
	enum class Refusal {
		None,
		LabelNotRecognized,
		NoPrinter,
		Updating,
		Printing,
		NoTab,
		RfidUnsupported,
		RfidInvalid,
	};
	struct Document {
		bool open = false;
		bool hasRfid = false;
		bool rfidInvalid = false;
	};
	[[nodiscard]] static Refusal PrintRefusal(
		const PrinterState &state,
		const Document &document);

	// Model 4 with "A" as its name's fourth byte counts as 19.
	[[nodiscard]] static int StockCheckModel(int model, const QByteArray &name);
	// Whether prints on this printer compare label stock names.
	[[nodiscard]] static bool TakesPartInStockCheck(
		int model,
		const QByteArray &name);
	// A loaded-label code that names no recognised label.
	[[nodiscard]] static bool IsUnknownCode(const QString &code);
	// The printer writes RFID tags.
	[[nodiscard]] static bool RfidCapable(const Ui::Platform::DeviceInfo &info);
	// The loaded stock's name as the checks use it, empty for none.
	[[nodiscard]] static QString InstalledName(const PrinterState &state);
	// The loaded stock's name as the print command compares it: codes
	// starting "@#" count here.
	[[nodiscard]] static QString PrintLabelName(const PrinterState &state);

	// The template document of a cable view for the general editor on
	// stock of `labelType`: its bound texts become free texts, the rotated
	// slot-2 copy of a mirrored label is left out and the slot-1 text
	// gets a new twin id on gap paper. None when the document's layers do
	// not match the scene's elements.
	[[nodiscard]] static std::optional<json11::Json::object>
	GeneralDocumentOfCable(Graphics::View *view, int labelType);

	LabelCheck(gsl::not_null<MainWidget*> widget, Seams seams);
	~LabelCheck();

	void print();
	void checkLabel();
	[[nodiscard]] QString currentInstalledLabelName() const;
	void closeLabelCheckDialog();

	void checkCableLabel(
		Graphics::View *view,
		const QString &name,
		std::function<void(Core::Label, bool)> onResolved,
		std::function<void(bool)> onFinished);
	void finishCableLabelCheck(
		std::shared_ptr<MainWidget::CableLabelCheck> check,
		bool ok);
	void showCableLabelMismatch(
		const std::shared_ptr<MainWidget::CableLabelCheck> &check,
		const Core::Label &label);
	void resolveCableLabel(
		const QString &name,
		std::function<void(Core::Label, bool)> resolved,
		std::function<void(bool answered)> failed);

	// The printer list opened or closed.
	void setDeviceListOpen(bool open) {
		_deviceListOpen = open;
	}

	// State, for the tests and the main widget.
	[[nodiscard]] Dialog::SwitchLabel *labelCheckDialog() const {
		return _labelCheckDialog.data();
	}
	[[nodiscard]] Graphics::View *labelCheckView() const {
		return _labelCheckView.data();
	}
	[[nodiscard]] const QString &labelCheckName() const {
		return _labelCheckName;
	}
	[[nodiscard]] uint64 labelCheckGeneration() const {
		return _labelCheckGeneration;
	}
	[[nodiscard]] bool labelDownloading() const {
		return _labelDownloading;
	}
	[[nodiscard]] bool deviceListOpen() const {
		return _deviceListOpen;
	}
	[[nodiscard]] int checkLabelRequests() const {
		return _checkLabelRequests;
	}
	[[nodiscard]] std::shared_ptr<MainWidget::CableLabelCheck> cableLabelCheck(
		) const {
		return _cableLabelCheck;
	}

private:
	// One run of the automatic check: its generation, view and name.
	struct Request {
		uint64 generation = 0;
		QPointer<Graphics::View> view;
		QString name;
	};

	[[nodiscard]] Graphics::View *currentView() const;
	[[nodiscard]] QWidget *window() const;
	[[nodiscard]] bool current(const Request &request) const;
	// Exists, is current and belongs to the cable editor.
	[[nodiscard]] bool usable(const QPointer<Graphics::View> &view) const;
	[[nodiscard]] bool cablePendingWithFinish(Graphics::View *view) const;
	void dropCableCheck(
		const std::shared_ptr<MainWidget::CableLabelCheck> &check = nullptr);

	// The print command's continuation and its two answers.
	[[nodiscard]] std::function<void(bool)> printContinuation(
		Graphics::View *view,
		const PrinterState &state,
		const QString &name);
	void openPrintDialog(QPointer<Graphics::View> view);
	void switchForPrint(const QString &name);
	// Downloads the stock's preview behind the loading box (`loading`,
	// else a new one), then stores and announces the stock.
	void downloadAndSwitch(
		const Core::Label &stock,
		bool all,
		QPointer<Dialog::Loading> loading = nullptr);

	void decide(uint64 generation, QPointer<Graphics::View> view);
	void watchdog(uint64 generation, QPointer<Dialog::SwitchLabel> prompt);
	void labelHandler(
		const Request &request,
		const Core::Label &stock,
		bool fromTable);
	void switchHandler(
		const Request &request,
		const Core::Label &stock,
		bool fromTable,
		bool all);
	void showPrompt(object_ptr<Dialog::SwitchLabel> prompt);

	void cableResolved(
		const std::shared_ptr<MainWidget::CableLabelCheck> &check,
		const Core::Label &stock,
		bool fromTable);
	// `answered` false: the server gave no answer.
	void cableFailed(
		const std::shared_ptr<MainWidget::CableLabelCheck> &check,
		bool answered);
	void cableExit(const std::shared_ptr<MainWidget::CableLabelCheck> &check);
	void cableOpenGeneral(
		const std::shared_ptr<MainWidget::CableLabelCheck> &check,
		const Core::Label &stock);

	const gsl::not_null<MainWidget*> _widget;
	const Seams _seams;

	QPointer<Dialog::SwitchLabel> _labelCheckDialog;
	QPointer<Graphics::View> _labelCheckView;
	QString _labelCheckName;
	uint64 _labelCheckGeneration = 0;
	bool _labelDownloading = false;
	bool _deviceListOpen = false;
	std::shared_ptr<MainWidget::CableLabelCheck> _cableLabelCheck;
	int _checkLabelRequests = 0;

};
