#pragma once

#include "Data/data_label.h"
#include "rpl/event_stream.h"
#include "rpl/producer.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class QThread;

namespace Dialog {

// The print-history record of one print run.
struct PrintRecordConect {
	int labelType = 0;
	QString labelSize;
	QString labelName;
	QString templateName;
	QString picturePath;
	QString document;
	QString workbookPath;
	QString printContent;
	int excelFlag = 0;
	int excelFileId = 0;
	int rangeStart = 0;
	int rangeEnd = 0;
	int width = 0;
	int printCount = 0;
};

// The background task behind the label-stock dialogs, the template lists
// and the print records; one per process, never destroyed. Until the
// label-stock dialogs are built it only records the download requests it
// is given: it has no download worker and fetches nothing.
class LabelListTask final {
public:
	// A download request: what to fetch and where it belongs.
	struct Download {
		int kind = 0;
		int id = 0;
		QString address;
	};

	// A printer-model picture, stored in the printer folder.
	static constexpr auto kMachineTypeImage = 4;

	LabelListTask();
	LabelListTask(const LabelListTask &other) = delete;
	LabelListTask &operator=(const LabelListTask &other) = delete;

	[[nodiscard]] static std::shared_ptr<LabelListTask> getInstance();

	// Queues a download and returns at once; any thread.
	void add(int kind, int id, const QString &address);

	// Starts the download worker; only the first call counts.
	void start();

	// The queued requests in order, and whether start() was called.
	[[nodiscard]] std::vector<Download> downloads() const;
	[[nodiscard]] bool started() const;

	// Asks for the details of a label stock and returns at once; any
	// thread. Until the label-stock dialogs are built it only records the
	// request as the last lookup, with code 0.
	void getLabelDetail(const QString &labelId);
	[[nodiscard]] std::vector<QString> labelDetailRequests() const;

	// The result code and label stock id of the last lookup; -1 and empty
	// make the next label stock a printer reports be looked up again.
	[[nodiscard]] int lastLabelDetailCode() const;
	[[nodiscard]] QString lastLabelDetailId() const;
	void setLastLabelDetail(int code, const QString &labelId);

	// The common template sizes of the industry templates, as the size
	// request read them; empty until that request exists. Main thread.
	[[nodiscard]] std::vector<Data::Label::SceneTemplatSize> templateSizes(
		) const;
	void setTemplateSizes(
		std::vector<Data::Label::SceneTemplatSize> sizes);

	// The printer's loaded stock was looked up, or cleared when it could
	// not be. Fired from the thread that looked it up; nothing fires it
	// until the label-stock dialogs are built.
	[[nodiscard]] rpl::producer<> installedLabelChanges() const;
	void notifyInstalledLabelChanged();

	// Saves a print run's record to the user's print history; on the
	// calling thread. Until the label-stock dialogs are built it only
	// records what it was given.
	void saveToUserPrintRecordTask(PrintRecordConect record);
	[[nodiscard]] std::vector<PrintRecordConect> printRecords() const;

	// Runs saveToUserPrintRecordTask on a worker of its own and returns at
	// once; main thread. The application waits for it at quit, at most
	// kRecordQuitWaitMs, so it never outlives the process's services.
	void startPrintRecordTask(PrintRecordConect record);
	// Waits for the record workers still running; main thread.
	void finishPrintRecordTasks();
	static constexpr auto kRecordQuitWaitMs = 5000;

	// Whether a document's stock name `a` and the printer's loaded stock
	// name `b` denote the same stock: one a prefix of the other in any
	// case, equal, equal before their last "/", or equal heads before a
	// bracketed suffix.
	[[nodiscard]] static bool labelCompartRule(QString a, QString b);
	// The first line of the custom label-name file, while the setting that
	// its presence at start turned on holds and that line is not empty;
	// `name` otherwise.
	[[nodiscard]] static QString getCustomInputlabelName(const QString &name);

private:
	mutable std::mutex _mutex;
	std::vector<PrintRecordConect> _printRecords;
	std::vector<QPointer<QThread>> _recordRuns;
	std::vector<Download> _downloads;
	std::vector<QString> _labelDetailRequests;
	int _lastLabelDetailCode = -1;
	QString _lastLabelDetailId;
	std::atomic<bool> _started = false;
	std::vector<Data::Label::SceneTemplatSize> _templateSizes;
	rpl::event_stream<> _installedLabelChanges;

};

// The slot getInstance fills once, under its once-flag.
extern std::shared_ptr<LabelListTask> labelListTask;
extern std::once_flag labelListTaskFlag;

} // namespace Dialog
