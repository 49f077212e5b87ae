#pragma once

#include "Data/data_util.h"
#include "base/has_weak_ptr.h"
#include "rpl/event_stream.h"
#include "rpl/lifetime.h"
#include "rpl/never.h"
#include "rpl/producer.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTimer>

class QWidget;

#include <atomic>
#include <memory>
#include <mutex>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Data {

// The process-wide account session: the session token, the signed-in
// user's record, the session's event streams, the login check and the
// account requests. Its operations and streams belong to the main thread;
// token() and userInfo() may be read from any thread.
class Login final : public base::has_weak_ptr {
public:
	// loginEvents values the session fires itself.
	static constexpr auto kLoginNetworkFailed = -3;
	static constexpr auto kLoginReplyUnusable = -2;
	static constexpr auto kLoginAccepted = 0;
	static constexpr auto kRecordRefreshed = 1;
	// Fired by the login dialog when a code or scan login starts.
	static constexpr auto kLoginStarted = 4;
	static constexpr auto kLogoffFailed = 6;
	// The server declared the session invalid, or the account is gone.
	static constexpr auto kSessionEnded = 7;
	static constexpr auto kLoggedOut = 8;
	static constexpr auto kRecordUpdated = 101;
	// Fired by the login dialog when it closes, signed in or not.
	static constexpr auto kLoginDialogClosed = 102;

	// codeEvents values.
	static constexpr auto kCodeSent = 1;
	static constexpr auto kCodeRefused = 2;
	static constexpr auto kCodeNetworkFailed = 3;

	// The check runs this long after the session is made, and again after
	// this long while something is missing.
	static constexpr auto kFirstCheckMs = 500;
	static constexpr auto kCheckPeriodMs = 5000;

	// The signed-in user's record; readers take a copy.
	struct UserInfo {
		// 0 before any record, -1 after the session ended.
		int userId = 0;
		QString nickname;
		QString avatar;
		QString avatarPath;
		QString phone;
		QString email;
		bool isManager = false;
	};

	enum class LoginType {
		Email = 1,
		Phone = 2,
	};

	// What the session asks of the label-stock task, which lives with the
	// dialogs above this floor: the catalogues the home page needs and
	// the task's cached template lists. Main thread.
	class ListTask {
	public:
		virtual ~ListTask() = default;

		[[nodiscard]] virtual bool sceneTypesLoaded() const = 0;
		[[nodiscard]] virtual bool sceneSizesLoaded() const = 0;
		// The label types of every machine type.
		[[nodiscard]] virtual bool labelTypesLoaded() = 0;
		virtual void reqSceneTemplatType() = 0;
		virtual void reqSceneTemplatSize() = 0;
		virtual void getLabelTypeList(int, int, int) = 0;
		virtual QString getCloudTemplate(int kind, QString text, bool) = 0;
		// Refresh the user's cloud templates and print records from the
		// server; `wait` returns after the reply.
		virtual void getCloudTemplate(bool wait) = 0;
		virtual void getPrintRecord(QString queryStr, bool wait) = 0;
		virtual void clearCacheData() = 0;
		// Queues the download of a preview (kind, caller's id, address)
		// into its folder and starts the queue's worker.
		virtual void queuePreview(int kind, int id, QString url) = 0;
		// (kind, id, status 0 or -1, path or name) of each finished
		// preview download, fired on the task's worker thread.
		[[nodiscard]] virtual auto previewDownloads() const
			-> rpl::producer<std::tuple<int, int, int, QString>> = 0;
		// The industry categories (id, name) in reply order; main thread.
		[[nodiscard]] virtual std::vector<std::pair<int, QString>>
		sceneCategories() const {
			return {};
		}
		// Which cached list reply was stored (11, 12, 13), from the
		// thread that stored it.
		[[nodiscard]] virtual rpl::producer<int> listRefreshes() const {
			return rpl::never<int>();
		}

		// The preview kind of a printer model's picture.
		static constexpr auto kMachineTypeImage = 4;
		// Queues a download like queuePreview without starting the worker;
		// startPreviews starts it for everything queued.
		virtual void addPreview(int kind, int id, QString url) {
			queuePreview(kind, id, std::move(url));
		}
		virtual void startPreviews() {
		}
		// Fetches the details of the label stock loaded in the printer,
		// by the name the printer reports.
		virtual void getLabelDetail(QString) {
		}
		// The stock loaded in the printer (id, name); -1 and empty when
		// none is.
		virtual void setInstalledLabel(int, const QString &) {
		}
	};

	// The application installs the task for its lifetime; nullptr leaves
	// the session without one.
	static void SetListTask(Fn<std::shared_ptr<ListTask>()> provider);
	// The installed task, null when there is none.
	[[nodiscard]] static std::shared_ptr<ListTask> installedListTask();
	// Tells `done` the id of each preview of `kind` that `task` downloaded
	// well: the task reports on its worker, `done` runs on the main
	// thread while `guard` lives.
	static void OnPreviewDownloaded(
		ListTask &task,
		QObject *guard,
		int kind,
		Fn<void(int id)> done,
		rpl::lifetime &lifetime);

	// The process's own task, which the label-list task of the dialogs
	// registers as the program starts wherever it is linked in: the
	// printer and the printer models follow the loaded stock through it
	// whether or not an application runs. Null where none registered.
	using ListTaskSource = std::shared_ptr<ListTask>(*)();
	static void RegisterProcessListTask(ListTaskSource source);
	[[nodiscard]] static std::shared_ptr<ListTask> processListTask();

	// Made on the main thread or moved there; the login check starts when
	// the application runs.
	Login();
	Login(const Login &other) = delete;
	Login &operator=(const Login &other) = delete;
	~Login();

	[[nodiscard]] static std::shared_ptr<Login> getInstance();

	// Tests put a fresh session in place of the process's one; nullptr
	// makes a new one.
	static void SetInstanceForTests(std::shared_ptr<Login> session);

	// Empty while nobody is signed in; sent as it is in "Authorization".
	// The saved token of the settings is a separate value.
	[[nodiscard]] QString token() const;
	void setToken(const QString &token);

	[[nodiscard]] UserInfo userInfo() const;
	void setUserInfo(const UserInfo &info);
	// Puts the account saved at the last run into the session, whose login
	// check then confirms it with the server; false when none is saved.
	bool restoreSavedAccount();

	[[nodiscard]] bool isLogin() const {
		return _isLogin;
	}
	[[nodiscard]] bool userInfoPending() const {
		return _userInfoPending;
	}

	// The number of cloud templates the last cloud list reported; any
	// thread.
	[[nodiscard]] int cloudTemplateTotal() const {
		return _cloudTemplateTotal.load();
	}
	void setCloudTemplateTotal(int total) {
		_cloudTemplateTotal = total;
	}

	[[nodiscard]] rpl::producer<int> codeEvents() const;
	[[nodiscard]] rpl::producer<int> loginEvents() const;
	// (kind, status, row, templateId) of the cloud saves.
	[[nodiscard]] rpl::producer<std::tuple<int, int, int, int>> saveEvents() const;
	void fireLoginEvent(int event);

	// Asks the server for the user record with `token`, or with the saved
	// token when it is empty; `login` tells that the request belongs to a
	// login that just brought that token.
	void getUserInfo(bool login, const QString &token);

	// Ends the session locally; the saved token stays.
	void userLogout();
	// Deletes the account on the server and ends the session.
	void userLogoff();

	// Signs in with a verification code, waiting for the reply in a
	// nested event loop; the reply's code, -1 when it was unreadable or
	// the request failed.
	int userLogin(LoginType type, const QString &account, const QString &code);
	// Asks the server to send a verification code; the outcome arrives on
	// codeEvents.
	void getVerificationCode(
		LoginType type,
		const QString &account,
		const QString &captchaId,
		const QString &captchaText);

	// Clears both tokens and the user record, writes the settings and
	// fires kSessionEnded.
	void endSession();

	// Whether the phone or the e-mail is one of the manager accounts (the
	// setting TAVRIO_MANAGER_ACCOUNTS, comma-separated); empty values
	// never match.
	[[nodiscard]] static bool IsManagerAccount(
		const QString &phone,
		const QString &email);
	[[nodiscard]] static QStringList ManagerAccounts();

	// One entry of the template lists.
	struct TemplateRecord {
		// The row id (local, recent), the print record's id or the server's
		// template id (cloud, industry).
		int id = 0;
		bool isExcel = false;
		bool isCloud = false;
		// Which list made the entry: kSource* below.
		int source = 0;
		// Cloud lists: the stock type of the first label, 0 for a custom
		// label; -1 elsewhere.
		int labelType = -1;
		// Opens the template and finds a tab that shows it.
		int templateId = 0;
		bool isCustom = false;
		// UTF-8 texts: a local path or an address; "<w>*<h>mm"; names; the
		// creation time "yyyy-MM-dd HH:mm:ss" (cloud); the search text.
		std::string image;
		std::string labelSize;
		std::string templateName;
		std::string typeName;
		std::string createTime;
		std::string msgKey;
		std::string labelName;
	};

	// Values of TemplateRecord::source.
	static constexpr auto kSourceRecent = 0;
	static constexpr auto kSourceLocal = 1;
	static constexpr auto kSourceCloud = 2;
	static constexpr auto kSourcePrint = 3;
	static constexpr auto kSourceScene = 4;

	// Kinds of getTemplatesData, as the home page numbers its list pages.
	static constexpr auto kListRecentAll = -1;
	static constexpr auto kListRecent = 0;
	static constexpr auto kListLocal = 1;
	static constexpr auto kListCloud = 2;
	static constexpr auto kListPrint = 3;
	static constexpr auto kListScene = 7;

	// At most this many recent entries, and local rows looked at.
	static constexpr auto kListLimit = 50;

	// Keyed by a time in whole seconds since 1970 (UTC), newest first.
	// Entries of one second all stay, in the order they were read.
	using TemplateList = std::multimap<
		uint32,
		TemplateRecord,
		std::greater<uint32>>;

	// The lists of the local database: the 50 most recently updated local
	// templates whose search text contains `search` (any case), and the
	// recently used templates of this user or of this computer, at most
	// 50. From another thread the refresh is carried to the main thread.
	void initLocalTemplates(const QString &search);
	void initRecentlyUsed(const QString &search);
	// A copy of the list of `kind`; empty for other kinds, and for the
	// cloud and print lists while nobody is signed in.
	void getTemplatesData(int kind, TemplateList &out);
	// Empties the local, cloud, recently used and print-record lists; the
	// industry list stays. For the next account, main thread.
	void clearTemplateLists();
	// True when the recent list became empty, false when it stopped being.
	[[nodiscard]] rpl::producer<bool> recentEmptyChanged() const;

	// The server lists: the refreshes parse the label-stock task's cached
	// replies, the searches wait for their own request.
	void initCloudTemplates(const QString &filter, bool = false);
	void initPrintTemplates(const QString &text);
	void initSceneTemplates(const QString &text);
	void searchCloudTemplates(const QString &searchKeys);
	void searchPrintTemplates(const QString &queryStr);
	// By name, or else by (type id, width, height, unused): a negative
	// type and a size text beginning with "-" filter nothing.
	void searchSceneTemplates(
		const QString &text,
		std::tuple<int, QString, QString, QString> filter);

	// The number of cloud entries last announced, and the filter of the
	// last cloud refresh.
	[[nodiscard]] int cloudCount() const {
		return _cloudCount;
	}
	[[nodiscard]] QString cloudFilter() const {
		return _cloudFilter;
	}
	[[nodiscard]] rpl::producer<int> cloudCountChanged() const;

	// saveEvents statuses.
	static constexpr auto kSaveDone = 0;
	static constexpr auto kSaveFailed = 1;
	static constexpr auto kSaveReported = 2;
	// A cloud copy that failed on the network.
	static constexpr auto kCopyNetworkFailed = 2;
	// The server's refusal of a new cloud template: the quota is full.
	static constexpr auto kCloudQuotaFull = 41116;
	// Save kinds: 0 given becomes kSaveKind; kCopyKind is a cloud copy.
	static constexpr auto kSaveKind = 10;
	static constexpr auto kCopyKind = 11;
	// A copy's result is announced this long after its reply.
	static constexpr auto kCopyEventDelayMs = 1500;
	// Fired on the save-ended stream after a waited save.
	static constexpr auto kWaitedSaveEnded = 9999;

	// Adds (or updates) a template in the user's cloud space with the
	// JSON body. `row` is the recently used row made for a new template
	// (below 1: none); `report` announces success with kSaveReported;
	// `saveAs` shows the "saved" toast instead of marking the document
	// saved; `wait` returns after the reply; `kind` goes into saveEvents;
	// `loading` shows a loading box, over `parent` when given; `accepted`
	// runs on the main thread once the server took the template.
	void savedTemplate(
		bool add,
		int row,
		QString json,
		bool report,
		bool saveAs,
		bool wait,
		int kind,
		bool loading,
		QWidget *parent,
		Fn<void()> accepted = nullptr);
	// The recently used cloud row `row` (a row made for a new template)
	// takes the server's id and the signed-in user; rows below 1 and ids
	// below 1 change nothing.
	void updateRecentCloudRow(int row, int templateId);
	// Stores one print record in the print history, waiting; failures
	// are ignored.
	void savedPrintRecord(QString json);
	// Posts a feedback message enciphered, without the token, waiting;
	// the reply's code, -1 when unreadable, -2 on a network failure.
	int feedback_v2(QString json);

	// The document a cloud save belongs to, taken when the save starts.
	class SavingDocument {
	public:
		virtual ~SavingDocument() = default;
		// The document became the new cloud template `templateId` of the
		// account `ownerId` (storage: cloud); nothing once its tab is gone.
		virtual void takeCloudId(int templateId, int ownerId) = 0;
		virtual void markSaved() = 0;
	};
	// What a cloud save needs of the editor and the dialogs above this
	// floor: the current document, the loading box and the main widget.
	class SaveHost {
	public:
		virtual ~SaveHost() = default;
		[[nodiscard]] virtual std::unique_ptr<SavingDocument> currentDocument() = 0;
		// Shows a loading box (layer option 1 replaces the layers, 2 is
		// pushed over them); the returned function closes it unless it
		// was closed meanwhile. Empty when none was shown.
		[[nodiscard]] virtual Fn<void()> showLoading(
			QWidget *parent,
			int layerOption) = 0;
		[[nodiscard]] virtual QWidget *mainWidget() = 0;
	};
	// The application installs the host for its lifetime.
	static void SetSaveHost(std::shared_ptr<SaveHost> host);

private:
	// One cloud save on its way.
	struct CloudSave;

	void loginCheckTask();
	void restartCheck(int ms);
	void userInfoArrived(
		bool login,
		const QString &token,
		const QByteArray &body);
	void resetUserInfo();
	[[nodiscard]] bool signedIn() const;
	void parseCloudList(const json11::Json &data, bool search);
	void parsePrintList(const json11::Json &data);
	void parseSceneList(const json11::Json &data, bool search);
	void templateSaved(
		const std::shared_ptr<CloudSave> &save,
		const QByteArray &body);
	void templateSaveFailed(const std::shared_ptr<CloudSave> &save);

	mutable std::mutex _mutex;
	QString _token;
	UserInfo _userInfo;
	bool _isLogin = false;
	bool _userInfoPending = false;
	rpl::lifetime _lifetime;
	rpl::event_stream<int> _codeEvents;
	rpl::event_stream<int> _loginEvents;
	rpl::event_stream<std::tuple<int, int, int, int>> _saveEvents;
	std::atomic<int> _cloudTemplateTotal = 0;
	TemplateList _localTemplates;
	TemplateList _cloudTemplates;
	TemplateList _recentTemplates;
	TemplateList _printTemplates;
	TemplateList _sceneTemplates;
	rpl::event_stream<bool> _recentEmptyChanged;
	rpl::event_stream<int> _cloudCountChanged;
	int _cloudCount = 0;
	QString _cloudFilter;
	QTimer _loginCheckTimer;

};

// The slot getInstance fills once, under its once-flag.
extern std::shared_ptr<Login> login;
extern std::once_flag dataLoginFlag;

// The reply check of every server reply: the reply's numeric "code", or
// -1 when the body is no JSON object with one. A code of 200 with a "data"
// member (null included) hands that member to onData; 20101 leaves onData
// out and ends the session about 100 ms later, on the main thread.
int parse(const QByteArray &body, DataCallback onData = nullptr);

} // namespace Data
