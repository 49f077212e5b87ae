#pragma once

#include "Data/data_label.h"
#include "Dialog/excel_upload.h"
#include "Data/data_login.h"
#include "core/core_label.h"
#include "rpl/event_stream.h"
#include "rpl/lifetime.h"
#include "rpl/producer.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

class QThread;

namespace json11 {
class Json;
} // namespace json11

namespace Graphics {
class Scene;
} // namespace Graphics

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

// What the print-record upload reads of the session, the settings, the
// printer and the printed tab, taken on the main thread when the upload
// starts: the worker reads nothing the main thread owns.
struct PrintRecordContext {
	QString token;
	int userId = 0;
	int language = 0;
	int privacySwitch = 0;
	int editorType = 0;
	QString serialNumber;
	// The workbook of the record, with the display name of the tab's
	// binding.
	BoundWorkbook workbook;
};

// The process-wide worker behind the label-stock dialogs, the home page
// and the template dialogs: catalogue requests, the industry catalogue,
// the survey link and the preview download queue. It shows nothing; its
// results are the public members below and the streams. Created on the
// main thread by the first getInstance() and never destroyed.
class LabelListTask final
	: public QObject
	, public Data::Login::ListTask {
	Q_OBJECT

public:
	// A preview download: kind, the caller's item id (negative: no
	// event), address.
	using Preview = std::tuple<int, int, QString>;

	// Preview kinds by destination.
	static constexpr auto kLabelPreview = 0;
	static constexpr auto kTemplatePreview = 2;
	static constexpr auto kCloudTemplatePreview = 3;
	static constexpr auto kMachineTypeImage = ListTask::kMachineTypeImage;
	static constexpr auto kAdminTemplatePreview = 5;

	// A body this short is an error text, not a picture.
	static constexpr auto kMaxErrorBody = 32;

	// The start sequence runs this long after creation.
	static constexpr auto kStartDelayMs = 200;

	// getClassInfoTask modes, and the key of every machine type.
	static constexpr auto kNotifyTypes = 0;
	static constexpr auto kCacheTypesOnly = 1;
	static constexpr auto kAllMachineTypes = -1;

	// Tests make their own; the program has the one of getInstance().
	LabelListTask();
	LabelListTask(const LabelListTask &other) = delete;
	LabelListTask &operator=(const LabelListTask &other) = delete;
	~LabelListTask();

	// Any thread, but the first call belongs on the main thread.
	[[nodiscard]] static std::shared_ptr<LabelListTask> getInstance();

	// Whether the application is leaving: requests that ask refuse to
	// start and drop their replies, silently.
	[[nodiscard]] static bool isLeaving();

	// The catalogue requests, the industry catalogue, the survey link and
	// a refresh of the template lists; main thread, run once 200 ms after
	// getInstance() made the task.
	void startSequence();

	// The label types of every machine type, on a thread of its own; the
	// arguments are not used.
	void getLabelTypeList(int = 0, int = 0, int = 0) override;
	// Waits for the label types of one machine type (-1 every type); the
	// result reaches labelTypes on the main thread afterwards, and with
	// mode 0 labelTypeEvents too.
	void getClassInfoTask(int machineType, int tag, int mode);
	// Wait for the reply, then fire on the calling thread. Negative
	// filters and a scene type below 1 filter nothing; the language is
	// the one the main thread read when it asked.
	void getLabelListTask(
		int machineType,
		int paperType,
		int typeId,
		int pageNum,
		int pageSize,
		int sceneType,
		int language);
	void searchLabelTask(QString text, int sceneType, int language);

	// The industry catalogue and the survey link; main thread.
	void reqSceneTemplatType() override;
	void reqSceneTemplatSize() override;
	void reqResearchData();

	// Whether the catalogues the home page needs have arrived; main
	// thread. The label types are those of every machine type (-1).
	[[nodiscard]] bool sceneTypesLoaded() const override;
	[[nodiscard]] bool sceneSizesLoaded() const override;
	[[nodiscard]] bool labelTypesLoaded() override;

	// List kinds of the cached template lists, and the events of
	// listRefreshEvents.
	static constexpr auto kAllLists = 0;
	static constexpr auto kCloudList = 1;
	static constexpr auto kPrintList = 2;
	static constexpr auto kSceneList = 3;
	static constexpr auto kCloudListRefreshed = 11;
	static constexpr auto kPrintListRefreshed = 12;
	static constexpr auto kSceneListRefreshed = 13;

	// The reply text of a list kind (1, 2 or 3, any other the cloud list)
	// kept in its cache file; empty when there is none or it is no list.
	[[nodiscard]] static QString getCloudTemplateFromFile(int kind);
	[[nodiscard]] static QString cacheFilePath(int kind);

	// The cached reply text of a list kind (1 cloud, 2 print records, 3
	// industry; 0 and a search text give none), filled from the cache
	// files when empty; then refreshes kind 0 (all three), 1 or 2 on one
	// worker at a time. Kinds 1 and 2 need a signed-in user. On the main
	// thread it never waits: an industry list neither cached nor in its
	// file is fetched on the worker and announced with 13. Any thread.
	QString getCloudTemplate(int kind, QString searchText, bool) override;
	// The body of the refresh worker: (kind, search text, language).
	void getCloudTemplateTask(std::tuple<int, QString, int> request);
	// The requests of the three lists; `wait` blocks the calling thread
	// and handles the reply there, else the reply comes on the main
	// thread. A reply is stored only when the session's token is still
	// the one it was asked with.
	void getCloudTemplate(bool wait) override;
	void getPrintRecord(QString queryStr, bool wait) override;
	void getSceneTemplateRecord(
		QString templateName,
		bool wait,
		int language);
	// Empties the three texts; the cache files stay. Any thread.
	void clearCacheData() override;
	void queuePreview(int kind, int id, QString url) override;
	[[nodiscard]] auto previewDownloads() const
		-> rpl::producer<std::tuple<int, int, int, QString>> override;
	[[nodiscard]] std::vector<std::pair<int, QString>>
	sceneCategories() const override;
	[[nodiscard]] rpl::producer<int> listRefreshes() const override;

	// The preview queue: add() and clearTask() only touch the queue,
	// start() runs downFileTask() on a worker unless one runs.
	void add(Preview request);
	void start();
	void addPreview(int kind, int id, QString url) override;
	void startPreviews() override;
	// The file a preview of `kind` from `url` is kept in; empty when the
	// address names no file of the kind's folder. Any thread.
	[[nodiscard]] static QString previewCachePath(int kind, const QString &url);
	void clearTask();
	void downFileTask();
	// Whether a preview worker runs or previews wait, the queue read
	// under its mutex; any thread.
	[[nodiscard]] bool downloadsBusy();

	// Leaves the last fetched lists for the next start in the user
	// folder: the industry templates of `environment` ("scene_<n>.data"),
	// and with a signed-in `userId` above 0 the user's cloud templates
	// ("temlate_<id>.data") and print records ("print_<id>.data"). An
	// empty text is not written, a failed write is not reported.
	void writeListCaches(int environment, int userId);

	// The scene of the editor's current tab, null without one.
	[[nodiscard]] static Graphics::Scene *CurrentScene();

	// Whether two label-stock names denote the same stock; any thread.
	[[nodiscard]] static bool labelCompartRule(QString first, QString second);
	// The first line of the custom label-name file, while the setting that
	// its presence at start turned on holds and that line is not empty;
	// `name` otherwise.
	[[nodiscard]] static QString getCustomInputlabelName(const QString &name);

	// The printer reports the label stock `name` is loaded; any thread,
	// handed to the main thread from another (the open document is read
	// there). Settles whether it is the open document's stock and otherwise
	// fetches its record on a detached thread as the installed label;
	// labelDetailEvents tells when that is settled.
	void getLabelDetail(QString name) override;
	// The fetch of the installed label's record, blocking the calling
	// thread until the reply is in.
	void getLabelDetailTask(const QString &name);

	// The installed label as last known, copies read under the lock; the
	// id is -1 before any result and after a failed fetch. Any thread.
	[[nodiscard]] int installedLabelId() const;
	[[nodiscard]] QString installedLabelName() const;
	[[nodiscard]] Core::Label installedLabel() const;
	// Forgets the installed label's id and name, so that the next stock
	// a printer reports is looked up again.
	void setInstalledLabel(int id, const QString &name) override;

	// Uploads a print run's record on the calling thread, blocking it:
	// the preview picture to the object storage, the print log when the
	// privacy switch allows, and for a signed-in user the bound workbook
	// and the print-history entry, then reloads the local lists. Nothing
	// is shown or reported. The one-argument form takes the context on
	// the calling thread, which must then be the main thread.
	void saveToUserPrintRecordTask(PrintRecordConect record);
	void saveToUserPrintRecordTask(
		PrintRecordConect record,
		PrintRecordContext context);
	// The records handed to the upload, in order.
	[[nodiscard]] std::vector<PrintRecordConect> printRecords() const;

	// The context of a record's upload as the main thread sees it now.
	[[nodiscard]] static PrintRecordContext TakePrintRecordContext(
		const PrintRecordConect &record);

	// The printer model type of a serial number: the first non-empty
	// prefix, in descending text order, found anywhere in it (ignoring
	// case) gives the smallest type id with that prefix; else the first
	// type by id whose non-empty name is found in it; else -1.
	[[nodiscard]] static int MachineTypeOfSerial(
		const QString &serial,
		const std::map<int, QString> &prefixes,
		const std::map<int, QString> &names);

	// Makes the current tab's bound workbook one of the user's cloud
	// files (see UploadBoundWorkbook, the key named by the file's base
	// name); `fileId` gets its id, `uploadedUrl` its address only when
	// this call uploaded it. The first argument is never written. The
	// form without a workbook reads the tab and the session, on the main
	// thread.
	bool uploadExcel(QString &unused, int &fileId, QString &uploadedUrl);
	bool uploadExcel(
		const BoundWorkbook &workbook,
		int &fileId,
		QString &uploadedUrl);

	// Takes the record's context and runs saveToUserPrintRecordTask on a
	// tracked thread of its own, returning at once; main thread. The
	// application's end waits for it (finishPrintRecordTasks), so it never
	// outlives the process's services.
	void startPrintRecordTask(PrintRecordConect record);
	// Waits for the record workers still running, running the main
	// thread's events meanwhile; main thread.
	void finishPrintRecordTasks();

	// Label types per machine type, -1 for all; main thread only.
	std::map<int, std::vector<Data::Label::Type>> labelTypes;
	// The industry catalogue in reply order; main thread only.
	std::vector<Data::Label::SceneTemplatType> sceneTemplatTypes;
	std::vector<Data::Label::SceneTemplatSize> sceneTemplatSizes;
	std::atomic<bool> downloadRunning = false;
	bool sceneTypeBusy = false;
	bool showSizeBusy = false;
	std::atomic<bool> labelTypeBusy = false;
	// Guards the template-list refreshes; any thread may clear it.
	std::atomic_flag listRefreshBusy = ATOMIC_FLAG_INIT;
	// Guards the three list texts and notifyListRefresh.
	std::mutex listTextMutex;
	QString cloudTemplateText;
	QString printRecordText;
	QString sceneTemplateText;
	// The printer's loaded stock was settled: at once on the reporting
	// thread when it is the document's, 200 ms after a fetched record on
	// the main thread, at once on the fetch thread after a failed fetch.
	rpl::event_stream<> labelDetailEvents;
	// 1 while a detail fetch runs.
	std::atomic<int> detailRunning = 0;
	// (kind, item id, 0 written or -1 failed, file name); main thread,
	// posted by the worker before it reports itself idle.
	rpl::event_stream<std::tuple<int, int, int, QString>> downloadEvents;
	// (machine type, tag, 0 or -1, types); main thread, mode 0 only.
	rpl::event_stream<std::tuple<
		int,
		int,
		int,
		std::vector<Data::Label::Type>>> labelTypeEvents;
	// (ok, searched text, labels); the searching thread.
	rpl::event_stream<std::tuple<
		bool,
		QString,
		std::vector<Core::Label>>> labelSearchEvents;
	// (ok, page number, page size, total, labels); the requesting thread.
	rpl::event_stream<std::tuple<
		bool,
		int,
		int,
		int,
		std::vector<Core::Label>>> labelPageEvents;
	// Two requests' threads may answer at once: the search and page
	// streams fire one answer at a time.
	std::mutex answerMutex;
	std::deque<Preview> downloadQueue;
	// 11, 12 or 13 from the thread of the list reply that was stored.
	rpl::event_stream<int> listRefreshEvents;
	// Set by the save dialog: the next stored list reply fires its event.
	bool notifyListRefresh = false;
	// Guards downloadQueue. Not a QMutex: the thread sanitizer sees no
	// lock taken inside Qt.
	std::mutex downloadMutex;

private:
	// False when the application is leaving: nothing was sent and no
	// arrival follows.
	[[nodiscard]] bool requestLabelTypes(
		int machineType,
		int tag,
		int mode,
		int language);
	void labelTypesArrived(
		int machineType,
		int tag,
		int mode,
		bool ok,
		std::vector<Data::Label::Type> types);
	// Fetches one industry list in the background; a "data" array goes
	// to `replace` on the main thread and then the notice is fired.
	void requestIndustryList(
		bool LabelListTask::*busy,
		const QString &path,
		int notice,
		Fn<void(const json11::Json &data)> replace);
	void downloadPreview(const Preview &request);
	void fireDownloadOnMain(std::tuple<int, int, int, QString> event);
	// Stores an accepted list reply and fires `event` when asked for.
	void storeListText(
		QString LabelListTask::*text,
		const QByteArray &body,
		int event);
	void startListRefresh(int kind, const QString &searchText);
	// The language of the industry list: on the main thread the settings',
	// noted for the other threads, which get the last one noted (-1 while
	// none was).
	[[nodiscard]] int listLanguage();

	std::atomic<int> _language = -1;

	mutable std::mutex _mutex;
	rpl::lifetime _lifetime;
	std::vector<PrintRecordConect> _printRecords;
	// The record workers still running, told when one ends.
	std::mutex _recordMutex;
	std::condition_variable _recordEnded;
	int _recordRuns = 0;
	// Guards the installed label: it is written on the printer's worker
	// and on fetch threads and read on the main thread.
	mutable std::mutex _installedMutex;
	int _installedLabelId = -1;
	QString _installedLabelName;
	Core::Label _installedLabel;
	// An industry list was asked for on the main thread while none was
	// at hand; the next one stored is announced.
	std::atomic<bool> _sceneListAwaited = false;

};

// The slot getInstance fills once, under its once-flag.
extern std::shared_ptr<LabelListTask> labelListTask;
extern std::once_flag labelListTaskFlag;

} // namespace Dialog
