// The template lists of the home page as the program reads them at start:
// a list kept in its cache file of the user folder is read back, checked
// as an accepted list reply and parsed into the session's list, as any
// list reply is. The first byte picks the list (the user's cloud
// templates, the print records, the industry templates) and whether the
// rest is the whole cache file or the reply text the program writes
// there.
#include "fuzz_support.h"

#include "Data/data_login.h"
#include "Database/global.h"
#include "Dialog/label_list_task.h"
#include "Storage/storage.h"
#include "core/core_settings.h"
#include "lang/lang_instance.h"

#include <iterator>
#include <memory>

namespace {

using Dialog::LabelListTask;
using Data::Login;

constexpr auto kUserId = 7;

struct List {
	int task = 0;
	int session = 0;
};
const List kLists[] = {
	{ LabelListTask::kCloudList, Login::kListCloud },
	{ LabelListTask::kPrintList, Login::kListPrint },
	{ LabelListTask::kSceneList, Login::kListScene },
};
constexpr auto kListCount = int(std::size(kLists));

// The session's list of `kind` from the task's cached text.
void Init(Login &login, int kind) {
	switch (kind) {
	case LabelListTask::kCloudList: login.initCloudTemplates(QString()); break;
	case LabelListTask::kPrintList: login.initPrintTemplates(QString()); break;
	case LabelListTask::kSceneList: login.initSceneTemplates(QString()); break;
	}
}

struct Session {
	std::shared_ptr<Login> login;
	std::shared_ptr<LabelListTask> task;
};

// A signed-in session with the label-stock task whose refreshes are
// held: only the cache files are read, nothing is asked of a server.
Session &Start() {
	static auto result = [] {
		// Rows without a name take the interface's own.
		Lang::SetInstance(new Lang::Instance());
		// The industry list's file is named by the server environment,
		// which the application's settings would otherwise give.
		qputenv("TAVRIO_CONNECT_ENV", "production");
		const auto settings = new Core::Settings();
		settings->userFolder = Fuzz::Folder() + "user/";
		Global::SetSettingsForTests(settings);
		// The task follows the session's log-outs from its start.
		auto session = Session{ std::make_shared<Login>(), nullptr };
		Login::SetInstanceForTests(session.login);
		session.task = std::make_shared<LabelListTask>();
		session.task->listRefreshBusy.test_and_set();
		const auto task = session.task;
		Login::SetListTask([=] {
			return std::static_pointer_cast<Login::ListTask>(task);
		});
		return session;
	}();
	// A list reply that ends the session would sign the next inputs out.
	result.login->setToken("fuzz-token");
	auto info = Login::UserInfo();
	info.userId = kUserId;
	result.login->setUserInfo(info);
	return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	auto &session = Start();
	const auto input = Fuzz::SplitLayer(data, size, kListCount * 2);
	const auto &list = kLists[input.layer / 2];
	const auto path = LabelListTask::cacheFilePath(list.task);
	if (input.layer % 2) {
		Fuzz::WriteFile(path, Storage::Storage::templateBytes(
			QString::fromUtf8(input.rest)));
	} else {
		Fuzz::WriteFile(path, input.rest);
	}
	session.task->clearCacheData();
	auto &login = *session.login;
	Init(login, list.task);
	auto entries = Login::TemplateList();
	login.getTemplatesData(list.session, entries);
	auto characters = std::size_t();
	for (const auto &[key, entry] : entries) {
		characters += entry.templateName.size()
			+ entry.labelSize.size()
			+ entry.image.size()
			+ entry.createTime.size();
	}
	volatile auto kept = characters;
	(void)kept;
	return 0;
}
