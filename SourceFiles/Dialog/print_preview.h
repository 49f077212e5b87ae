#pragma once

#include "Dialog/content.h"
#include "Dialog/label_list_task.h"
#include "Dialog/print_page.h"
#include "base/basic_types.h"
#include "crl/crl_time.h"
#include "Printer/printer_exchange.h"
#include "Printer/printer_records.h"
#include "core/core_label.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtWidgets/QLabel>

#include <gsl/pointers>

#include <memory>

class QPixmap;

namespace Data {
class DataExcelDocument;
class DataExcelSelected;
} // namespace Data

namespace Graphics {
class LabelDocument;
class Scene;
} // namespace Graphics

namespace Ui::Platform {
class doPrinting;
} // namespace Ui::Platform

namespace Ui {
class ComboBox;
class CustomDoubleSpinBox;
class IconButton;
class Label;
class PushButton;
class RadioButton;
} // namespace Ui

namespace Dialog {

class CopyLineEdit;
class OffsetSpinView;
class PrintPagePool;
class Progress;

// The print dialog of one open label: a preview of its pages on the left,
// the options of the run on the right. Opened only while no other exists
// (isInitPrintView) and the printer session does not print.
// The connected printer as the print dialog reads it, from the session's
// copies taken under its locks; empty while none is connected.
struct PrinterSnapshot {
	bool connected = false;
	int model = 0;
	bool cutter = false;
	// The printer's own name, and the name shown: that one, or the
	// product's name when the printer gave none.
	QString modelName;
	QString name;
	Ui::Platform::DeviceInfo status;
};
[[nodiscard]] PrinterSnapshot CurrentPrinter();

// The printer session's print-job worker, null while no session exists.
[[nodiscard]] Ui::Platform::doPrinting *SessionWorker();

// The range of the darkness box and its starting value for a printer of
// `model` named `printerName`, whose settings reply holds `density` and
// the name text `blockName`.
struct DensityRange {
	int minimum = 1;
	int maximum = 20;
	int value = 1;
};
[[nodiscard]] DensityRange DensityFor(
	int model,
	const QString &printerName,
	int density,
	const QByteArray &blockName);

class PrintPreview final : public Content {
public:
	PrintPreview(gsl::not_null<Graphics::Scene*> scene, QWidget *parent);
	~PrintPreview();

	// A print dialog exists: set by the constructor, cleared first thing
	// by the destructor.
	static bool isInitPrintView;

	// Preview (print_preview_paint.cpp).
	void refreshPreviewView();
	[[nodiscard]] QImage rePaintImage(int page, bool display);
	void refreshPageView();
	void setLabelInfo();
	// The label's name and size at the left, its text direction at the
	// right of the name's line, or of the size's where the name needs
	// that room.
	void placeLabelInfo();

	// Page model and range (print_preview_range.cpp).
	void printInitialize();

	// Printer checks (print_preview_checks.cpp).
	void checkLabelTypeAndCutModeByPrinterName();
	void checkLabelNameToPrint();

	// The print run (print_preview_run.cpp). initPrintScene() writes the
	// run's record from the document, once.
	void initPrintScene();
	void printNextPage();
	void print(int page, int done, int total);
	// The options a page goes to the printer with: the connected
	// printer's resolution and head, and the offsets taken at Print.
	[[nodiscard]] PageOptions pageOptions() const;
	// The one-bit page the preview shows last, as it prints, unscaled.
	[[nodiscard]] const QImage &pageRaster() const {
		return _pageRaster;
	}
	// A run was started in this dialog and its progress dialog is shown.
	[[nodiscard]] bool runActive() const;
	// A run was started and has not ended: its jobs go on while the
	// progress dialog is closed.
	[[nodiscard]] bool runGoing() const;

	// The canvas and the label data.
	const gsl::not_null<Graphics::Scene*> scene;
	std::unique_ptr<PrintPage> printPages;
	// The label the dialog prints, taken once from the canvas as it opens:
	// the range, the preview, the run and the record read it alone.
	std::shared_ptr<const Graphics::LabelDocument> printDocument;
	// The elements' print texts of the record, by kind, as the document
	// was taken.
	QStringList printContents;
	// The pages of a run drawn ahead of the printer, while it runs.
	std::unique_ptr<PrintPagePool> pagePool;
	bool hasSerialNo = false;
	// The data row the canvas showed (from 0) when the document was made:
	// the page the preview opens at.
	int shownRow = 0;
	std::shared_ptr<QPixmap> labelBackground;
	std::shared_ptr<Data::DataExcelDocument> excelDocument;
	std::shared_ptr<Data::DataExcelSelected> excelSelection;

	// Option widgets, in the order they are made.
	object_ptr<Ui::Label> printerTitle;
	object_ptr<Ui::ComboBox> printerBox;
	object_ptr<Ui::Label> darknessTitle;
	object_ptr<Ui::CustomDoubleSpinBox> darknessBox;
	object_ptr<Ui::Label> copiesTitle;
	object_ptr<Ui::CustomDoubleSpinBox> copiesBox;
	object_ptr<Ui::Label> labelTypeTitle;
	object_ptr<Ui::ComboBox> labelTypeBox;
	object_ptr<Ui::Label> cutModeTitle;
	object_ptr<Ui::Label> printModeTitle;
	object_ptr<Ui::Label> offsetTitle;
	object_ptr<Ui::ComboBox> cutModeBox;
	object_ptr<Ui::ComboBox> printModeBox;
	object_ptr<Ui::Label> rangeTitle;
	object_ptr<Ui::RadioButton> allPagesRadio;
	object_ptr<Ui::RadioButton> customRangeRadio;
	object_ptr<Ui::IconButton> previousPageButton;
	object_ptr<Ui::IconButton> nextPageButton;
	object_ptr<Ui::IconButton> collapseOffsetButton;
	object_ptr<Ui::IconButton> expandOffsetButton;
	object_ptr<Ui::Label> pageCounterLabel;
	object_ptr<Ui::Label> rangeDashLabel;
	object_ptr<CopyLineEdit> rangeFromEdit;
	object_ptr<CopyLineEdit> rangeToEdit;
	object_ptr<Ui::PushButton> cancelButton;
	object_ptr<Ui::PushButton> printButton;

	// Information labels over the option column.
	QLabel *labelNameLabel = nullptr;
	QLabel *directionTitleLabel = nullptr;
	QLabel *directionIconLabel = nullptr;
	QLabel *labelSizeLabel = nullptr;

	OffsetSpinView *offsetView = nullptr;
	QTimer refreshTimer;
	QString printerName;
	QStringList labelTypeNames;
	QStringList cutModeNames;
	QStringList printModeNames;
	bool showLabelType = false;
	bool showCutMode = false;
	bool showPrintMode = false;
	bool cutterModel = false;
	int verticalOffset = 0;
	int horizontalOffset = 0;
	bool researchPending = false;

	// Preview page state.
	QImage previewImage;
	QImage renderedImage;
	int paintedPage = 0;
	bool previewDirty = true;
	int pageCount = 1;
	int currentPage = 1;
	bool multiRowData = false;
	int rangePageCount = 1;
	int rangePageIndex = 1;
	QRect rangeFrame;

	// Print-run state.
	int firstPage = 0;
	int lastPage = 0;
	int loopPage = 0;
	int loopPageCount = 0;
	int copiesPerPage = 0;
	int copyCounter = 0;
	int jobTotal = 0;
	bool printPaused = false;
	bool nextPagePending = false;
	bool recordSaved = false;
	bool recordFilled = false;
	QPointer<Progress> progressDialog;
	PrintRecordConect printRecord;
	// Jobs of the run the printer reported sent.
	int printedCount = 0;
	// The run ended in a failure nothing can resume from.
	bool runFailed = false;
	// A run of this dialog failed: the dialog stays with the choices the
	// user made, even once the printer is gone.
	bool failedHere = false;
	// The printer error text of the failure shown (a PrintFailureText).
	int failureCode = 0;

	// Runs started by the checks at Print.
	int printRunStarts = 0;

protected:
	void prepare() override;
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	void print();
	void preparePrint();
	// Takes the label's document, its pictures and its pages from the
	// canvas.
	void takeDocument();
	// The page of the run's job: the pool's while it runs ahead, the
	// kept one for a further copy.
	[[nodiscard]] PrintedPage runPage(int page, const PageOptions &options);
	// Starts drawing the run's pages ahead of the printer.
	void startPagePool();
	void stopPagePool();
	// The preview picture of `page` at `size` on the stock's picture.
	[[nodiscard]] QImage documentPreview(int page, QSize size) const;
	void fillPrintRecord();
	void subscribeToPrinter();
	void connectionChanged(int state);
	void pauseStateChanged(int state);
	void errorCodeChanged(int code);
	void printJobDone(int status, Ui::Platform::ExchangeFailure why);
	// The run's progress dialog with its three actions, over this one.
	void showProgress();
	// Shows the progress of a run going on again once its dialog was
	// closed.
	void reshowProgress();
	// Shows the failure of the run with what printed; without `retry`
	// the run ends there.
	void showRunFailure(int code, bool retry);
	// A failure is shown: only the user's Resume goes on from it.
	[[nodiscard]] bool heldByFailure() const;
	// Hands the run's record over once its outcome is known, counting
	// what printed; a run that printed nothing leaves none.
	void finishRecord();
	// Closes the progress dialog, then this one, after `delay`.
	void closeBothAfter(crl::time delay);
	void stopWithMessage(const QString &text, crl::time delay);
	void placeInformation();
	void setCounterText(const QString &text);
	[[nodiscard]] bool rangeShown() const;
	[[nodiscard]] bool rangeIncomplete() const;
	void pageBack();
	void pageForward();
	void stepPage(int delta);
	void rangeTextChanged(bool from, const QString &text);
	void rangeCommitted(bool from);

	Core::Label _label;
	// The stock of the page shown, its length fitted to the page's content
	// for a continuous label of adaptive length.
	Core::Label _shownLabel;
	QImage _pageRaster;
	// The picture of the record, taken at the run's first page, and
	// whether its record is still to be handed over.
	QImage _recordPicture;
	bool _recordPending = false;
	// The page last taken for the run, for its further copies.
	int _runPageNumber = 0;
	PrintedPage _runPage;
	// The run's last job was reported, or it was stopped or cancelled:
	// its dialogs are closing.
	bool _runEnding = false;
	bool _runStarted = false;
	// The progress of the run was put into its single-print form.
	bool _singlePrint = false;
	// The counter the progress shows last, kept while it is closed.
	int _progressDone = 0;
	int _progressTotal = 0;

};

} // namespace Dialog
