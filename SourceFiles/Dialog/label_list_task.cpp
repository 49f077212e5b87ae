/*
 * Fetches the lists, label types and previews that the label and template screens show, and passes
 * results on as events. The cloud, print and industry list texts are guarded by listTextMutex,
 * filled from cache files by getCloudTemplate() and refreshed by a worker that listRefreshBusy
 * admits one at a time; writeListCaches() puts them back on disk. The two industry catalogues have
 * a busy flag each. Previews wait in a queue that a single thread empties. getInstance() creates
 * the shared task and schedules startSequence(), which makes the first requests.
 */
#include "Dialog/label_list_task.h"

#include "Data/data_base_url.h"
#include "Data/data_endpoints.h"
#include "Data/data_login.h"
#include "Data/data_manager.h"
#include "Data/data_util.h"
#include "Database/global.h"
#include "Storage/file_download.h"
#include "Storage/storage.h"
#include "base/base_file_utilities.h"
#include "base/debug_log.h"
#include "base/main_thread.h"
#include "base/tracked_thread.h"
#include "core/core_settings.h"
#include "core/settings.h"
#include "core/units_of_length.h"
#include "crl/crl_guards.h"
#include "crl/crl_on_main.h"
#include "crl/crl_time.h"
#include "crl/crl_wait.h"
#include "rpl/filter.h"
#include "rpl/with_next.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QTextStream>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtCore/QUrl>

#include <algorithm>
#include <atomic>
#include <thread>

namespace Dialog {
namespace {


constexpr auto kAdminFlag = "0";
constexpr auto kSurveyUrlKey = "surveyUrl";
constexpr auto kTemplateSizeKey = "templateSize";

// General notifications of the industry catalogue and the survey.
constexpr auto kSceneTypesReplaced = 4;
constexpr auto kShowSizesReplaced = 5;
constexpr auto kOfferSurvey = 6;
// Prints after which the survey is offered.
constexpr auto kSurveyPrintCount = 3;

// The cloud list's body, as the server expects its text.
constexpr auto kCloudListBody = "{\"pageNum\": 1, \"pageSize\": 100}";
constexpr auto kPrintListPageSize = "30";
constexpr auto kSceneListPageSize = 200;
constexpr auto kQueryStr = "queryStr";
constexpr auto kJsonLabel = "application/json";
// At most this long a task being destroyed waits for its list refresh.
constexpr auto kListWorkerWaitMs = crl::time(10000);

[[nodiscard]] QString SessionToken() {
	return Data::Login::getInstance()->token();
}

[[nodiscard]] Net::Headers TokenHeaders(const QString &token) {
	return {
		{ "Content-Type", kJsonLabel },
		{ "Authorization", token },
	};
}

// A cached list text is the whole accepted reply: an object with code 200.
[[nodiscard]] bool IsListText(const QString &text) {
	auto error = std::string();
	const auto reply = json11::Json::parse(text.toStdString(), error);
	return error.empty()
		&& reply.is_object()
		&& reply[Data::KC.code].is_number()
		&& reply[Data::KC.code].int_value() == Data::KC.success;
}

[[nodiscard]] int Language() {
	return int(Global::settings().language());
}

// The query and headers of the industry catalogue and the survey link.
[[nodiscard]] Net::Query CatalogueQuery() {
	return {
		{ Data::KC.adminFlag, kAdminFlag },
		{ Data::KC.languageType, QString::number(Language()) },
	};
}

[[nodiscard]] Net::Headers FormHeaders() {
	return Data::DataUtil::headers(Data::DataUtil::Label::Form);
}

// The "data" of a reply that parses as JSON; null for any other body.
[[nodiscard]] json11::Json ReplyData(const QByteArray &body) {
	auto error = std::string();
	const auto reply = json11::Json::parse(body.toStdString(), error);
	// A body that did not parse gives a null value, and looking up a key in it gives null again,
	// so the error text needs no test.
	return reply[Data::KC.data];
}

// A value that is missing or no string reads as an empty text.
[[nodiscard]] QString Text(const json11::Json &value) {
	return QString::fromStdString(value.string_value());
}

// The size text in the user's unit, without the unit.
[[nodiscard]] QString ShowSize(const QString &size) {
	const auto &settings = Global::settings();
	auto result = Core::LabelSizeToInch(
		size,
		Core::IsUnitsOfLengthMM(settings));
	// Each occurrence of the unit goes: a text "40*30mm" ends as "40*30".
	return result.remove("mm").remove("in");
}

// The folder a preview kind is stored in; empty for kinds that are not
// downloaded.
[[nodiscard]] QString PreviewFolder(int kind) {
	const auto &settings = Global::settings();
	// The folders are joined to file names without a separator, so the settings have to hold them
	// with a trailing one.
	switch (kind) {
	case LabelListTask::kLabelPreview:
		return settings.labelFolder.current();
	case LabelListTask::kTemplatePreview:
	case LabelListTask::kCloudTemplatePreview:
	case LabelListTask::kAdminTemplatePreview:
		return settings.userFolder.current();
	case LabelListTask::kMachineTypeImage:
		return settings.printerFolder.current();
	}
	return QString();
}

// The part before the last "/", the whole name without one.
[[nodiscard]] QString BeforeLastSlash(const QString &name) {
	const auto slash = name.lastIndexOf('/');
	return (slash < 0) ? name : name.left(slash);
}

// Accepts the ASCII digits only, and an empty text does not count as a number.
[[nodiscard]] bool DigitsOnly(const QString &text) {
	return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](
			QChar ch) {
		return (ch >= '0') && (ch <= '9');
	});
}

// The name up to its last bracket pair when that holds a word; before
// the last "(" when the pair is empty or holds a number, or there is no
// pair.
[[nodiscard]] QString CompareStem(const QString &name) {
	const auto open = name.lastIndexOf('(');
	const auto close = name.lastIndexOf(')');
	// "T40(White)-2" gives "T40(White)", while "T40(12)" and "T40()" both give "T40". A closing
	// bracket before the last opening one is no pair, so "a)(b" gives "a)".
	if (open >= 0 && close > open) {
		const auto content = name.mid(open + 1, close - open - 1);
		if (!content.isEmpty() && !DigitsOnly(content)) {
			return name.left(close + 1);
		}
	}
	return (open >= 0) ? name.left(open) : name;
}

} // namespace

std::shared_ptr<LabelListTask> labelListTask;
std::once_flag labelListTaskFlag;

LabelListTask::LabelListTask() {
	// On the main thread this stores the language at once, so that a worker asking later finds
	// one.
	if (Global::hasSettings()) {
		(void)listLanguage();
	}
	// The user's lists belong to the user: a log-out drops them.
	Data::Login::getInstance()->loginEvents(
	) | rpl::filter([](int event) {
		return (event == Data::Login::kLoggedOut);
	}) | rpl::with_next([=] {
		// The industry text stays: its cache file is named by the environment, not by the user.
		const auto lock = std::lock_guard<std::mutex>(listTextMutex);
		cloudTemplateText.clear();
		printRecordText.clear();
	}, _lifetime);
}

LabelListTask::~LabelListTask() {
	// A list refresh still running works on this task (the program's task
	// is never destroyed, tests make their own): wait for it, serving the
	// main thread's events its request may need.
	const auto onMain = base::OnMainThread();
	// One deadline serves both waits, so together they take about ten seconds at most.
	const auto deadline = crl::now() + kListWorkerWaitMs;
	// test_and_set() asks and takes in one step: when the refresh ends, the destructor itself
	// holds the flag and no new refresh can get in.
	while (listRefreshBusy.test_and_set() && crl::now() < deadline) {
		if (onMain) {
			QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
		}
		std::this_thread::yield();
	}
	// So does a label-type thread, until its reply has arrived here.
	while (labelTypeBusy && crl::now() < deadline) {
		// The flag is cleared by a call queued to the task's thread. If that is this thread, the
		// wait would run to its deadline without serving events.
		if (onMain) {
			QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
		}
		std::this_thread::yield();
	}
	// The streams end only after the waits, so the last result of a worker can still go out.
	listRefreshEvents.fire_done();
	{
		const auto lock = std::lock_guard(downloadMutex);
		downloadQueue.clear();
	}
	labelPageEvents.fire_done();
	labelSearchEvents.fire_done();
	labelTypeEvents.fire_done();
	downloadEvents.fire_done();
	labelDetailEvents.fire_done();
}

namespace {

// The printer and the printer models reach the task through the login's
// seam; the task offers itself there as the program starts.
[[maybe_unused]] const auto kProcessListTaskRegistered = [] {
	// Only a getter is registered while static objects are set up; the task itself is created when
	// somebody first asks for it.
	Data::Login::RegisterProcessListTask(
		[]() -> std::shared_ptr<Data::Login::ListTask> {
			return LabelListTask::getInstance();
		});
	return true;
}();

} // namespace

std::shared_ptr<LabelListTask> LabelListTask::getInstance() {
	// Threads that ask at the same time wait here until the first one has finished, so none sees a
	// half-made task.
	std::call_once(labelListTaskFlag, [] {
		const auto task = new LabelListTask();
		const auto start = [=] {
			QTimer::singleShot(crl::wait(kStartDelayMs), task, [=] {
				task->startSequence();
			});
		};
		// Without an application object the task is still created, but no start sequence is
		// scheduled.
		const auto app = QCoreApplication::instance();
		if (app && QThread::currentThread() != app->thread()) {
			// The task and its start timer belong to the main thread
			// whichever thread asked first.
			task->moveToThread(app->thread());
			// Queued after the move, so the timer is set up by the main thread's event loop rather
			// than by the asking thread.
			QMetaObject::invokeMethod(task, start, Qt::QueuedConnection);
		} else if (app) {
			start();
		}
		// Never destroyed: detached request threads may still reach it.
		labelListTask = std::shared_ptr<LabelListTask>(
			task,
			[](LabelListTask*) {});
	});
	return labelListTask;
}

// Asked before a request and often again in its reply, because shutdown may begin in between and
// take the settings away.
bool LabelListTask::isLeaving() {
	return Global::isQuitingApp()
		|| QCoreApplication::closingDown()
		|| Global::quitStarted()
		|| !Global::hasApplication();
}

void LabelListTask::startSequence() {
	if (isLeaving()) {
		return;
	}
	getLabelTypeList();
	reqSceneTemplatType();
	reqSceneTemplatSize();
	if (!isLeaving()) {
		reqResearchData();
	}
	// Called for its effects: kAllLists returns an empty text, but fills the list texts from their
	// files and starts a refresh if none is running.
	getCloudTemplate(kAllLists, QString(), false);
}

int LabelListTask::listLanguage() {
	// Only the main thread reads the settings here. Another thread gets the value the main thread
	// stored last, and getSceneTemplateRecord() refuses a negative one.
	if (base::OnMainThread()) {
		_language = Language();
	}
	return _language;
}

bool LabelListTask::sceneTypesLoaded() const {
	return !sceneTemplatTypes.empty();
}

bool LabelListTask::sceneSizesLoaded() const {
	return !sceneTemplatSizes.empty();
}

bool LabelListTask::labelTypesLoaded() {
	// Looked up, not indexed: an empty entry would read as a loaded list.
	const auto i = labelTypes.find(kAllMachineTypes);
	return (i != end(labelTypes)) && !i->second.empty();
}

QString LabelListTask::cacheFilePath(int kind) {
	if (!Global::hasSettings()) {
		return QString();
	}
	const auto folder = Global::settings().userFolder.current();
	const auto userId = Data::Login::getInstance()->userInfo().userId;
	// writeListCaches() builds the same names, the spelling "temlate" included. A change has to be
	// made in both places, or what is written at one path is looked for at another.
	switch (kind) {
	case kPrintList:
		return QString("%1print_%2.data").arg(folder).arg(userId);
	case kSceneList:
		return QString("%1scene_%2.data").arg(folder).arg(
			Data::resolvedEnvironment());
	}
	return QString("%1temlate_%2.data").arg(folder).arg(userId);
}

// An empty result means that there is no usable cache: no settings, no file, an unreadable one or
// a text that is no accepted reply. The caller then depends on the network.
QString LabelListTask::getCloudTemplateFromFile(int kind) {
	const auto path = cacheFilePath(kind);
	if (path.isEmpty() || !QFile::exists(path)) {
		return QString();
	}
	const auto text = Storage::Storage::Impl::readEncryptedFile(path);
	if (text.isEmpty()) {
		return QString();
	} else if (!IsListText(text)) {
		// Left for the next quit to replace.
		LOG(("LabelListTask: the list cache %1 could not be read."
			).arg(QFileInfo(path).fileName()));
		return QString();
	}
	return text;
}

// Returns the text held at this moment, so a list can be shown at once; newer text arrives later
// through storeListText().
QString LabelListTask::getCloudTemplate(int kind, QString searchText, bool) {
	auto result = QString();
	// Relies on kAllLists being the lowest and kSceneList the highest of the kinds.
	if (kind < kAllLists || kind > kSceneList) {
		return result;
	}
	if ((kind == kCloudList || kind == kPrintList)
		&& SessionToken().isEmpty()) {
		return result;
	}
	// Makes sure that a text is held and tells whether it is. The file is read without the lock,
	// so others need not wait for the disk. The second look at the text keeps a network reply that
	// came in meanwhile from being replaced by the older file.
	const auto fill = [&](QString LabelListTask::*text, int fileKind) {
		{
			const auto lock = std::lock_guard(listTextMutex);
			if (!(this->*text).isEmpty()) {
				return true;
			}
		}
		const auto read = getCloudTemplateFromFile(fileKind);
		const auto lock = std::lock_guard(listTextMutex);
		if ((this->*text).isEmpty()) {
			this->*text = read;
		}
		return !(this->*text).isEmpty();
	};
	// Set when the main thread found no industry list and the refresh of
	// all lists is to bring it.
	auto sceneListWanted = false;
	const auto language = listLanguage();
	if (kind == kAllLists || kind == kSceneList) {
		if (!fill(&LabelListTask::sceneTemplateText, kSceneList)) {
			if (!base::OnMainThread()) {
				// This thread may block: the request is waited for, so after a successful reply
				// the text is there when the result is picked below.
				getSceneTemplateRecord(searchText, true, language);
			} else {
				// The main thread never waits for the list: the worker
				// fetches it and its arrival is announced.
				_sceneListAwaited = true;
				// For kAllLists the general refresh at the end brings the industry list, so it is
				// only noted here.
				if (kind == kAllLists) {
					sceneListWanted = true;
				} else if (!listRefreshBusy.test_and_set()) {
					startListRefresh(kSceneList, searchText);
				} else {
					// The worker that holds the flag may be busy with another list, so this one is
					// asked for directly and without waiting.
					getSceneTemplateRecord(searchText, false, language);
				}
			}
		}
	}
	fill(&LabelListTask::cloudTemplateText, kCloudList);
	fill(&LabelListTask::printRecordText, kPrintList);
	if (searchText.isEmpty()) {
		const auto lock = std::lock_guard(listTextMutex);
		switch (kind) {
		case kCloudList: result = cloudTemplateText; break;
		case kPrintList: result = printRecordText; break;
		case kSceneList: result = sceneTemplateText; break;
		}
	}
	// The industry list was dealt with above and is requested only when missing; the other kinds
	// are refreshed on each call unless a worker is already running.
	if (kind != kSceneList) {
		if (!listRefreshBusy.test_and_set()) {
			startListRefresh(kind, searchText);
		} else if (sceneListWanted) {
			// The running worker may be refreshing another list only.
			getSceneTemplateRecord(searchText, false, language);
		}
	}
	return result;
}

// The caller must have taken listRefreshBusy; getCloudTemplateTask() gives it back. The language
// is read here, before the thread starts, because a worker should not read it from the settings.
void LabelListTask::startListRefresh(int kind, const QString &searchText) {
	const auto language = listLanguage();
	base::RunTrackedThread([=] {
		getCloudTemplateTask({ kind, searchText, language });
	});
}

void LabelListTask::getCloudTemplateTask(
		std::tuple<int, QString, int> request) {
	const auto &[kind, searchText, language] = request;
	switch (kind) {
	// These requests are waited for one after another, so the busy flag covers all three replies.
	case kAllLists:
		getCloudTemplate(true);
		getPrintRecord(QString(), true);
		getSceneTemplateRecord(QString(), true, language);
		break;
	case kCloudList:
		// Sent without waiting, so the flag may be cleared while the reply is still under way.
		getCloudTemplate(false);
		break;
	case kPrintList:
		getPrintRecord(QString(), false);
		break;
	case kSceneList:
		getSceneTemplateRecord(searchText, true, language);
		break;
	}
	// Has to stay last: once the flag is clear the destructor may go on, and this thread must not
	// touch the task any more.
	listRefreshBusy.clear();
}

void LabelListTask::getCloudTemplate(bool wait) {
	if (isLeaving()) {
		return;
	}
	const auto token = SessionToken();
	if (token.isEmpty()) {
		return;
	}
	// The token from the time of sending is compared with the one at arrival. The user may have
	// logged out or changed in between, and the reply would then put one user's list in another's
	// place.
	const auto handle = [=](QByteArray body) {
		if (isLeaving()) {
			return;
		} else if (SessionToken() != token) {
			LOG(("LabelListTask: a cloud list of another session dropped."));
			return;
		}
		const auto code = Data::parse(body, [&](const json11::Json &data) {
			if (data.is_object()) {
				Data::Login::getInstance()->setCloudTemplateTotal(
					data[Data::KC.total].int_value());
			}
		});
		if (code == Data::KC.success) {
			storeListText(
				&LabelListTask::cloudTemplateText,
				body,
				kCloudListRefreshed);
		}
	};
	// A waited reply is handled before this call returns. One that is not waited for may come
	// after the task is gone, which is why only that handler is guarded.
	Net::RestClient::post(
		QString("%1%2").arg(
			Data::baseUrl(),
			Data::Endpoints::kSavedTemplateList),
		QByteArray(kCloudListBody),
		wait,
		TokenHeaders(token),
		(wait
			? Net::SuccessCallback(handle)
			: Net::SuccessCallback(crl::guard(this, handle))),
		nullptr);
}

void LabelListTask::getPrintRecord(QString queryStr, bool wait) {
	const auto token = SessionToken();
	if (token.isEmpty() || !Global::hasApplication()) {
		return;
	}
	// The same session check as for the cloud list: the print list belongs to a user too.
	const auto handle = [=](QByteArray body) {
		if (SessionToken() != token) {
			LOG(("LabelListTask: a print list of another session dropped."));
			return;
		}
		if (Data::parse(body) == Data::KC.success) {
			storeListText(
				&LabelListTask::printRecordText,
				body,
				kPrintListRefreshed);
		}
	};
	Net::RestClient::get(
		Data::Manager::instance()->printHistoryListUrl(),
		wait,
		TokenHeaders(token),
		{
			{ Data::KC.pageNum, "1" },
			{ Data::KC.pageSize, kPrintListPageSize },
			{ kQueryStr, queryStr },
		},
		(wait
			? Net::SuccessCallback(handle)
			: Net::SuccessCallback(crl::guard(this, handle))),
		nullptr);
}

void LabelListTask::getSceneTemplateRecord(
		QString templateName,
		bool wait,
		int language) {
	// A refresh outliving the application has no settings to ask with; a
	// thread of a task the main thread never saw has no language.
	if (!Global::hasApplication()) {
		return;
	} else if (language < 0) {
		LOG(("LabelListTask: no language to ask the industry list in."));
		return;
	}
	auto body = json11::Json::object{
		{ Data::KC.pageNum, 1 },
		{ Data::KC.pageSize, kSceneListPageSize },
		{ Data::KC.adminFlag, 0 },
		{ Data::KC.languageType, language },
	};
	// Without a name the key is left out altogether rather than sent empty.
	if (!templateName.isEmpty()) {
		body.emplace(Data::KC.templateName, templateName.toStdString());
	}
	const auto handle = [=](QByteArray reply) {
		if (Data::parse(reply) == Data::KC.success) {
			storeListText(
				&LabelListTask::sceneTemplateText,
				reply,
				kSceneListRefreshed);
		}
	};
	Net::RestClient::post(
		Data::Manager::instance()->listTemplateUrl(),
		QByteArray::fromStdString(json11::Json(body).dump()),
		wait,
		Data::DataUtil::headers(Data::DataUtil::Label::Json),
		(wait
			? Net::SuccessCallback(handle)
			: Net::SuccessCallback(crl::guard(this, handle))),
		nullptr);
}

void LabelListTask::storeListText(
		QString LabelListTask::*text,
		const QByteArray &body,
		int event) {
	auto announce = false;
	{
		const auto lock = std::lock_guard(listTextMutex);
		this->*text = QString::fromUtf8(body);
		// A one-time wish: the first list stored after it was set takes it, whichever list that
		// is, and later ones stay silent until it is set again.
		announce = notifyListRefresh;
		notifyListRefresh = false;
	}
	// exchange() takes the wait in one step, so it is answered once. Another list arriving first
	// leaves it standing.
	if (event == kSceneListRefreshed && _sceneListAwaited.exchange(false)) {
		announce = true;
	}
	// Outside the lock: a listener may ask the task again.
	if (announce) {
		listRefreshEvents.fire_copy(event);
	}
}

// Clears memory only. The cache files stay, so the next getCloudTemplate() may fill the texts from
// them again.
void LabelListTask::clearCacheData() {
	const auto lock = std::lock_guard(listTextMutex);
	cloudTemplateText.clear();
	printRecordText.clear();
	sceneTemplateText.clear();
}

void LabelListTask::getLabelTypeList(int, int, int) {
	// Leaving is tested first, so the flag is not taken in vain. exchange() then tests and claims
	// in one step, and a second caller returns while a request is out.
	if (isLeaving() || labelTypeBusy.exchange(true)) {
		return;
	}
	// Read on the calling thread and handed to the worker as a value.
	const auto language = Language();
	base::RunTrackedThread([=] {
		const auto sent = requestLabelTypes(
			kAllMachineTypes,
			kAllMachineTypes,
			kCacheTypesOnly,
			language);
		if (!sent) {
			// The leaving began after the check above: no arrival will
			// clear the flag. Nothing touches the task after this.
			labelTypeBusy = false;
		}
	});
}

void LabelListTask::getClassInfoTask(int machineType, int tag, int mode) {
	if (isLeaving()) {
		return;
	}
	(void)requestLabelTypes(machineType, tag, mode, Language());
}

bool LabelListTask::requestLabelTypes(
		int machineType,
		int tag,
		int mode,
		int language) {
	if (isLeaving()) {
		return false;
	}
	Data::Label::reqLabelType(machineType, language, [=](
			bool ok,
			std::vector<Data::Label::Type> types) {
		// labelTypes has no lock, so the answer is queued to the task's own thread instead of
		// being stored by whichever thread delivers it.
		QMetaObject::invokeMethod(this, [=] {
			labelTypesArrived(machineType, tag, mode, ok, types);
		}, Qt::QueuedConnection);
	}, true);
	return true;
}

void LabelListTask::labelTypesArrived(
		int machineType,
		int tag,
		int mode,
		bool ok,
		std::vector<Data::Label::Type> types) {
	// The flag belongs to getLabelTypeList(), whose request is known by these three values; the
	// arrival of another must not clear it. It is cleared before the leaving test, so a destructor
	// waiting for it is released during shutdown too.
	if (mode == kCacheTypesOnly
		&& machineType == kAllMachineTypes
		&& tag == kAllMachineTypes) {
		labelTypeBusy = false;
	}
	if (isLeaving()) {
		return;
	}
	// A failed reply keeps the types loaded earlier. The list is copied here because the event
	// below may move it away.
	if (ok) {
		labelTypes[machineType] = types;
	}
	// Failures are announced as well, as -1 with an empty list, so a listener is not left waiting.
	if (mode == kNotifyTypes) {
		labelTypeEvents.fire({
			machineType,
			tag,
			ok ? 0 : -1,
			ok ? std::move(types) : std::vector<Data::Label::Type>(),
		});
	}
}

void LabelListTask::getLabelListTask(
		int machineType,
		int paperType,
		int typeId,
		int pageNum,
		int pageSize,
		int sceneType,
		int language) {
	Data::Label::reqLabelList(
		machineType,
		paperType,
		typeId,
		pageNum,
		pageSize,
		sceneType,
		language,
		[=](
				bool ok,
				std::vector<Core::Label> labels,
				int number,
				int size,
				int total) {
			// Lets one page answer or search answer through at a time, should replies come on
			// different threads. Listeners run while the lock is held.
			const auto lock = std::lock_guard(answerMutex);
			labelPageEvents.fire({ ok, number, size, total, std::move(labels) });
		});
}

void LabelListTask::searchLabelTask(
		QString text,
		int sceneType,
		int language) {
	Data::Label::reqLabelSearch(text, sceneType, language, [=](
			bool ok,
			std::vector<Core::Label> labels) {
		const auto lock = std::lock_guard(answerMutex);
		// The searched text goes back with the labels, so a listener can tell which search was
		// answered.
		labelSearchEvents.fire({ ok, text, std::move(labels) });
	});
}

void LabelListTask::reqSceneTemplatType() {
	requestIndustryList(
		&LabelListTask::sceneTypeBusy,
		Data::Endpoints::kTemplateTypes,
		kSceneTypesReplaced,
		[=](const json11::Json &data) {
			// Runs only once the reply has proved to be an array, so a failed request leaves the
			// old list in place.
			sceneTemplatTypes.clear();
			for (const auto &item : data.array_items()) {
				sceneTemplatTypes.push_back({
					item[Data::KC.typeId].int_value(),
					Text(item[Data::KC.typeName]),
					Text(item[Data::KC.typeIcon]),
				});
			}
		});
}

void LabelListTask::reqSceneTemplatSize() {
	requestIndustryList(
		&LabelListTask::showSizeBusy,
		Data::Endpoints::kTemplateShowSizes,
		kShowSizesReplaced,
		[=](const json11::Json &data) {
			sceneTemplatSizes.clear();
			for (const auto &item : data.array_items()) {
				// The shown size is converted on arrival: after a change of unit the held texts
				// keep the old one until the list is requested again.
				sceneTemplatSizes.push_back({
					Text(item[Data::KC.width]),
					Text(item[Data::KC.height]),
					ShowSize(Text(item[kTemplateSizeKey])),
					item[Data::KC.status].int_value(),
				});
			}
		});
}

// `busy` points to the flag of the list in question, so the two lists can load side by side while
// neither is requested twice at once.
void LabelListTask::requestIndustryList(
		bool LabelListTask::*busy,
		const QString &path,
		int notice,
		Fn<void(const json11::Json &data)> replace) {
	if (isLeaving() || this->*busy) {
		return;
	}
	this->*busy = true;
	Net::RestClient::getInBackground(
		Data::DataUtil::url(path),
		FormHeaders(),
		CatalogueQuery(),
		crl::guard(this, [=](QByteArray body) {
			this->*busy = false;
			if (isLeaving()) {
				return;
			}
			// The reply's code is not looked at: an array is the list.
			const auto data = ReplyData(body);
			if (!data.is_array()) {
				return;
			}
			// The list is replaced before the notice goes out, so whoever reacts to it reads the
			// new one.
			replace(data);
			Global::setGeneralNotificationEvents(notice, 0, 0, QString());
		}),
		crl::guard(this, [=](QNetworkReply::NetworkError) {
			// Cleared on failure too, or one lost request would block this list for the rest of
			// the run.
			this->*busy = false;
		}));
}

void LabelListTask::reqResearchData() {
	Net::RestClient::get(
		Data::DataUtil::url(Data::Endpoints::kConfigLink),
		false,
		FormHeaders(),
		CatalogueQuery(),
		[=](QByteArray body) {
			if (isLeaving()) {
				return;
			}
			const auto data = ReplyData(body);
			// A reply without an object says nothing about the survey and leaves the settings
			// alone. An object with a missing or empty link switches the survey off.
			if (!data.is_object()) {
				return;
			}
			auto &settings = Global::settings();
			const auto &items = data.object_items();
			if (items.find(kSurveyUrlKey) == items.end()) {
				settings.surveyAvailable = false;
				return;
			}
			const auto link = Text(data[kSurveyUrlKey]);
			if (link.isEmpty()) {
				settings.surveyAvailable = false;
				return;
			}
			// A new link is a new survey: having closed the previous one does not count against
			// it. The settings are written only when the link has changed.
			if (link != settings.surveyUrl.current()) {
				settings.surveyClosedOnHome = false;
				settings.surveyClosedInEditor = false;
				settings.surveyUrl = link;
				Storage::instance().impl().writeSettings();
			}
			settings.surveyAvailable = true;
			// With 2 prints nothing is offered yet; from 3 on it is, unless the survey was closed
			// on the home page.
			if (!settings.surveyClosedOnHome.current()
				&& settings.printCount.current() >= kSurveyPrintCount) {
				Global::setGeneralNotificationEvents(
					kOfferSurvey,
					0,
					0,
					QString());
			}
		},
		[=](QNetworkReply::NetworkError) {
			if (!isLeaving()) {
				Global::settings().surveyAvailable = false;
			}
		});
}

// Only queues the request; without a start() it waits until a worker runs.
void LabelListTask::add(Preview request) {
	const auto lock = std::lock_guard(downloadMutex);
	downloadQueue.push_back(std::move(request));
}

void LabelListTask::start() {
	auto idle = false;
	// Only one caller turns false into true and starts the thread. The others can leave, because
	// the running worker looks at the queue again before it ends.
	if (!downloadRunning.compare_exchange_strong(idle, true)) {
		return;
	}
	base::RunTrackedThread([=] { downFileTask(); });
}

void LabelListTask::addPreview(int kind, int id, QString url) {
	add({ kind, id, std::move(url) });
}

void LabelListTask::startPreviews() {
	start();
}

void LabelListTask::queuePreview(int kind, int id, QString url) {
	add({ kind, id, std::move(url) });
	start();
}

rpl::producer<std::tuple<int, int, int, QString>> LabelListTask::previewDownloads() const {
	return downloadEvents.events();
}

std::vector<std::pair<int, QString>> LabelListTask::sceneCategories() const {
	auto result = std::vector<std::pair<int, QString>>();
	result.reserve(sceneTemplatTypes.size());
	for (const auto &type : sceneTemplatTypes) {
		result.emplace_back(type.typeId, type.typeName);
	}
	return result;
}

rpl::producer<int> LabelListTask::listRefreshes() const {
	return listRefreshEvents.events();
}

// A request already being downloaded has left the queue and is carried through.
void LabelListTask::clearTask() {
	const auto lock = std::lock_guard(downloadMutex);
	downloadQueue.clear();
}

bool LabelListTask::downloadsBusy() {
	// Both have to be asked: the queue is already empty while the last preview loads, and it can
	// hold requests that no start() has followed yet.
	if (downloadRunning) {
		return true;
	}
	const auto lock = std::lock_guard(downloadMutex);
	return !downloadQueue.empty();
}

void LabelListTask::writeListCaches(int environment, int userId) {
	if (!Global::hasSettings()) {
		return;
	}
	const auto folder = Global::settings().userFolder.current();
	if (folder.isEmpty()) {
		return;
	}
	auto files = std::vector<std::pair<QString, QString>>();
	{
		// The texts are copied under the lock and written after it is released, so a slow disk
		// holds up no reply that is to be stored.
		const auto lock = std::lock_guard<std::mutex>(listTextMutex);
		files.emplace_back(
			QString("%1scene_%2.data").arg(folder).arg(environment),
			sceneTemplateText);
		// Without a user id there is no file name for the user's lists, so only the industry list
		// is kept.
		if (userId > 0) {
			files.emplace_back(
				QString("%1temlate_%2.data").arg(folder).arg(userId),
				cloudTemplateText);
			files.emplace_back(
				QString("%1print_%2.data").arg(folder).arg(userId),
				printRecordText);
		}
	}
	for (const auto &[path, text] : files) {
		// An empty text is skipped, which leaves the earlier cache file as it was.
		if (!text.isEmpty() && !Storage::Storage::writeTemplate(path, text)) {
			LOG(("Task Error: could not write the list cache %1.").arg(path));
		}
	}
}

void LabelListTask::downFileTask() {
	while (!Global::isQuitingApp() && Global::hasSettings()) {
		auto request = Preview();
		{
			const auto lock = std::lock_guard(downloadMutex);
			if (downloadQueue.empty()) {
				// Cleared under the lock, so that an add() and start()
				// racing this moment find the worker gone and start one.
				downloadRunning = false;
				return;
			}
			request = std::move(downloadQueue.front());
			downloadQueue.pop_front();
		}
		// Runs without the lock, so add() does not wait for the network.
		downloadPreview(request);
	}
	// Reached when the application is quitting or has no settings; requests may then be left in
	// the queue.
	downloadRunning.exchange(false);
}

QString LabelListTask::previewCachePath(int kind, const QString &url) {
	// LabelListItem::loadBg() falls back to this same path, so a preview stored here is found by
	// its tile.
	if (kind == kLabelPreview) {
		return Global::labelPreviewCanonicalPath(url);
	}
	const auto folder = PreviewFolder(kind);
	const auto name = base::FileNameFromUrl(url);
	return (folder.isEmpty() || name.isEmpty()) ? QString() : (folder + name);
}

void LabelListTask::downloadPreview(const Preview &request) {
	const auto &[kind, id, url] = request;
	const auto folder = PreviewFolder(kind);
	// A kind that is not downloaded ends here without an event.
	if (folder.isEmpty()) {
		return;
	}
	const auto name = base::FileNameFromUrl(url);
	const auto path = previewCachePath(kind, url);
	// Announces -1 where a stored preview announces 0. kind and id are named in the capture
	// because lambdas could not capture structured bindings before C++20.
	const auto fail = [&, kind = kind, id = id] {
		if (!Global::isQuitingApp() && id >= 0) {
			fireDownloadOnMain({ kind, id, -1, name });
		}
	};
	if (path.isEmpty() || !Storage::IsWebAddress(QUrl(url))) {
		LOG(("LabelListTask: refused preview address %1").arg(url));
		fail();
		return;
	}
	const auto info = QFileInfo(path);
	// A cached preview ends the request without an event, while an empty file counts as missing
	// and is fetched again.
	if (info.exists() && info.size() > 0) {
		return;
	}
	// The optional tells a missing reply from an empty one. The handler may write to this local
	// variable because the request is waited for.
	auto body = std::optional<QByteArray>();
	const auto sent = Net::RestClient::get(
		url,
		true,
		Net::Headers(),
		Net::Query(),
		[&](QByteArray result) { body = std::move(result); },
		nullptr,
		Storage::kMaxFileInMemory);
	if (!sent || !body) {
		LOG(("LabelListTask: preview download failed %1").arg(url));
		fail();
		// A body this short is not stored as a picture, and no event is fired for it.
		return;
	} else if (Global::isQuitingApp() || body->size() <= kMaxErrorBody) {
		return;
	}
	// A cut or failed write never leaves half a picture that would
	// count as cached.
	auto file = QSaveFile(path);
	if (!file.open(QIODevice::WriteOnly)
		|| file.write(*body) != body->size()
		|| !file.commit()) {
		LOG(("LabelListTask: could not store the preview of %1").arg(url));
		fail();
		return;
	}
	// A request with a negative id fills the cache without an announcement.
	if (id >= 0) {
		fireDownloadOnMain({ kind, id, 0, name });
	}
}

void LabelListTask::fireDownloadOnMain(
		std::tuple<int, int, int, QString> event) {
	// The lists subscribe and leave on the main thread: firing from the
	// worker raced their subscriptions.
	crl::post_main(this, [=] { downloadEvents.fire_copy(event); });
}

bool LabelListTask::labelCompartRule(QString first, QString second) {
	// One name starting with the other is enough, whatever the case: "T50" matches "t50*30". Empty
	// names are kept out because any text starts with an empty one.
	if (!first.isEmpty()
		&& !second.isEmpty()
		&& (first.startsWith(second, Qt::CaseInsensitive)
			|| second.startsWith(first, Qt::CaseInsensitive))) {
		return true;
	}
	// Full-width brackets become plain ones, so both spellings compare alike. The names are
	// copies, so the caller's texts do not change.
	for (auto name : { &first, &second }) {
		name->replace(QChar(0xFF08), '(').replace(QChar(0xFF09), ')');
	}
	const auto firstStem = BeforeLastSlash(first);
	const auto secondStem = BeforeLastSlash(second);
	DEBUG_LOG(("LabelListTask::labelCompartRule  %1 %2 %3 %4"
		).arg(first, second, firstStem, secondStem));
	// "A/x" and "A/y" both shorten to "A" and match.
	if (first == second || firstStem == secondStem) {
		return true;
	}
	// "A-40(12)" and "A-40(7)" both come down to "A-40" and match. An empty stem, as from "(12)",
	// matches nothing.
	const auto firstBracketStem = CompareStem(first);
	return !firstBracketStem.isEmpty()
		&& (firstBracketStem == CompareStem(second));
}

// Returns a copy taken under the lock. The id and the name come from separate calls, so a change
// between them can give a pair that does not belong together.
int LabelListTask::installedLabelId() const {
	const auto lock = std::lock_guard(_installedMutex);
	return _installedLabelId;
}

QString LabelListTask::installedLabelName() const {
	const auto lock = std::lock_guard(_installedMutex);
	return _installedLabelName;
}

Core::Label LabelListTask::installedLabel() const {
	const auto lock = std::lock_guard(_installedMutex);
	return _installedLabel;
}

// Both values change under one lock, so no reader gets in between the two assignments.
void LabelListTask::setInstalledLabel(int id, const QString &name) {
	const auto lock = std::lock_guard(_installedMutex);
	_installedLabelId = id;
	_installedLabelName = name;
}

std::vector<PrintRecordConect> LabelListTask::printRecords() const {
	const auto lock = std::lock_guard(_mutex);
	return _printRecords;
}

void LabelListTask::startPrintRecordTask(PrintRecordConect record) {
	// Taken on the calling thread before the worker starts, so the record is saved with the
	// context of this moment.
	auto context = TakePrintRecordContext(record);
	{
		const auto lock = std::lock_guard(_recordMutex);
		// Counted before the thread starts, or a finishPrintRecordTasks() called right afterwards
		// could see zero and return too early.
		++_recordRuns;
	}
	// The program's task is never destroyed: the worker may hold it.
	base::RunTrackedThread([
			=,
			record = std::move(record),
			context = std::move(context)] {
		saveToUserPrintRecordTask(record, context);
		// Counted down only after the record has been dealt with, so a count of zero means that no
		// worker is still saving.
		const auto lock = std::lock_guard(_recordMutex);
		--_recordRuns;
		_recordEnded.notify_all();
	});
}

void LabelListTask::finishPrintRecordTasks() {
	// The workers' requests may be answered on this thread, so its
	// events keep running while they finish.
	constexpr auto kSliceMs = 20;
	// There is no time limit: this returns only when the last worker has counted itself out.
	while (true) {
		{
			// Held in this block only, since the workers need it to count down and the events
			// below may start another run, which takes it too.
			auto lock = std::unique_lock(_recordMutex);
			const auto ended = _recordEnded.wait_for(
				lock,
				std::chrono::milliseconds(kSliceMs),
				[&] { return !_recordRuns; });
			if (ended) {
				return;
			}
		}
		// User input is held back, so a click cannot set off new work while the records finish.
		QCoreApplication::processEvents(
			QEventLoop::ExcludeUserInputEvents,
			kSliceMs);
	}
}

// Gives the first line of the file in place of `name`; with the setting off, no readable file or
// an empty first line, `name` comes back unchanged.
QString LabelListTask::getCustomInputlabelName(const QString &name) {
	if (!Global::hasSettings()
		|| !Global::settings().customLabelNames.current()) {
		return name;
	}
	auto file = QFile(QString("%1_customInputLabeName.txt").arg(gWorkingDir));
	if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
		LOG(("LabelListTask: could not read %1").arg(file.fileName()));
		return name;
	}
	auto stream = QTextStream(&file);
	// Without this the stream would decode the file with the system's local encoding.
	stream.setCodec("UTF-8");
	const auto line = stream.readLine();
	return line.isEmpty() ? name : line;
}

} // namespace Dialog
