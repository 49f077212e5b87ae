/*
 * Runs the machine type catalogue and its manager against a fake HTTP server and a real database
 * table. A refresh goes from the list request through the reply to three places, which the tests
 * check separately: the names and prefixes in memory, the rows of the table, and the pictures
 * queued for download. Other tests cover the fallback to the table, reads during replacement, the
 * lookup of a model by printer name and the creation of the manager. The database outlives a
 * single test, so the fixture empties the table and installs a new manager before each one.
 */
#include "Data/data_machine_type.h"

#include "Data/data_image.h"
#include "Data/data_manager.h"
#include "Database/dao.h"
#include "Dialog/label_list_task.h"
#include "core/core_settings.h"
#include "core/settings.h"
#include "support/fake_http_server.h"
#include "support/shared_database.h"
#include "support/test_application.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace Tests;
using Data::MachineType;
using json11::Json;
using Names = std::map<int, QString>;

// The match status is derived from the id, so a stored row can be traced to its entry: id 5 must
// come back as 50.
[[nodiscard]] Json Model(
		int id,
		const char *name,
		const char *prefix,
		const QString &imageUrl = QString()) {
	return Json::object{
		{ "typeId", id },
		{ "typeName", name },
		{ "serialNumberPrefix", prefix },
		{ "consumableMatchStatus", id * 10 },
		{ "imageUrl", imageUrl.toStdString() },
	};
}

[[nodiscard]] std::vector<MachineType::Item> Items(
		std::initializer_list<std::pair<int, const char*>> models) {
	auto result = std::vector<MachineType::Item>();
	for (const auto &[id, name] : models) {
		result.push_back({ id, name, QString(name).toUpper(), 0, QString() });
	}
	return result;
}

class MachineTypeTest : public ::testing::Test {
protected:
	// Members are constructed before this body runs, so the application object already exists when
	// the database is reached here.
	MachineTypeTest() {
		(void)SharedDatabase();
	}
	void SetUp() override {
		ASSERT_TRUE(SharedDatabase().deleteObjects("machine_type"));
		server.useAsBaseUrl("/api");
		Data::Manager::SetInstanceForTests(std::make_shared<Data::Manager>(
			application.settings().fontFolder.current()));
	}
	void TearDown() override {
		// Runs before the fixture's members are destroyed, so the installed manager is dropped
		// while the application and server still exist.
		Data::Manager::SetInstanceForTests(nullptr);
	}

	[[nodiscard]] static MachineType &catalogue() {
		return Data::Manager::instance()->machineType();
	}
	// Turns the asynchronous request into a value: the success flag and the number of items passed
	// to the callback, or nullopt if it never ran. Checks are EXPECT because ASSERT macros need a
	// function returning void.
	[[nodiscard]] std::optional<std::pair<bool, size_t>> refresh() {
		auto result = std::optional<std::pair<bool, size_t>>();
		auto calls = 0;
		catalogue().reqMachineTypeList([&](bool ok, auto items) {
			++calls;
			result = std::make_pair(ok, items.size());
		});
		EXPECT_TRUE(SpinUntil([&] { return calls > 0; }, 30000));
		// Keeps spinning after the first callback so that a second one would show up in the count.
		SpinFor(50);
		EXPECT_EQ(calls, 1);
		return result;
	}
	[[nodiscard]] static std::vector<Database::Dao::MachineType> rows() {
		return SharedDatabase().getAllObjects<Database::Dao::MachineType>(
			"machine_type",
			{},
			{ { "typeId" } });
	}
	// Writes straight to the table and leaves the catalogue in memory alone, so a test can make
	// the two differ.
	static void store(int id, const char *name, const char *prefix) {
		auto row = Database::Dao::MachineType();
		row.typeId = id;
		row.typeName = name;
		row.serialNumberPrefix = prefix;
		ASSERT_TRUE(SharedDatabase().insertOrReplaceObject("machine_type", row));
	}

	// Declared before the server, so it is created first and destroyed last.
	TestApplication application;
	FakeHttpServer server;
};

} // namespace

TEST_F(MachineTypeTest, ReplyIsPublishedStoredAndItsPicturesQueued) {
	const auto folder = application.settings().printerFolder.current();
	QDir().mkpath(folder);
	// An empty file is enough: the name p1.png being present is what must prevent its download.
	auto present = QFile(folder + "p1.png");
	ASSERT_TRUE(present.open(QIODevice::WriteOnly));
	present.close();

	const auto picture = QByteArray(64, 'p');
	server.route("/m/p2.png", FakeResponse::Ok(picture));
	server.route("/m/p3.png", FakeResponse::Ok(picture));
	const auto second = server.url("/m/p2.png?x=1");
	// Id 5 appears twice on purpose. The maps in memory keep the first entry, "First", while the
	// table keeps the last, "Second". The callback still reports all 3 items, though only 2 ids
	// remain. The third picture's name decodes to one containing a path separator.
	server.route("/machineType/listMachineType", FakeResponse::Reply(Json::array{
		Model(5, "First", "ABC", server.url("/m/p1.png")),
		Model(5, "Second", "ABD", second),
		Model(7, "\xE6\x9C\xBA", "", server.url("/m/..%2Fp3.png")),
	}));
	const auto task = Dialog::LabelListTask::getInstance();
	EXPECT_EQ(refresh(), std::make_pair(true, size_t(3)));

	const auto request = server.last("/machineType/listMachineType");
	EXPECT_EQ(request->query, QString());
	EXPECT_EQ(
		request->header("Content-Type"),
		"application/x-www-form-urlencoded");
	EXPECT_EQ(catalogue().machineTypes(), (Names{
		{ 5, "First" },
		{ 7, QString::fromUtf8("\xE6\x9C\xBA") },
	}));
	EXPECT_EQ(catalogue().serialNumberPrefixs(), (Names{
		{ 5, "ABC" },
		{ 7, "" },
	}));

	const auto stored = rows();
	ASSERT_EQ(stored.size(), 2u);
	EXPECT_EQ(stored[0].typeName, "Second");
	EXPECT_EQ(stored[0].consumableMatchStatus, 50);
	EXPECT_EQ(stored[0].imageUrl, second.toStdString());
	EXPECT_EQ(stored[1].typeName, "\xE6\x9C\xBA");

	// Only the missing picture with a plain file name is fetched, once,
	// into the printer folder.
	ASSERT_TRUE(SpinUntil([&] { return QFile::exists(folder + "p2.png"); }));
	// The counts below include zeros, which mean something only once the queue has finished.
	ASSERT_TRUE(SpinUntil([&] { return !task->downloadRunning; }));
	auto fetched = QFile(folder + "p2.png");
	ASSERT_TRUE(fetched.open(QIODevice::ReadOnly));
	EXPECT_EQ(fetched.readAll(), picture);
	EXPECT_EQ(server.hits("/m/p2.png"), 1);
	EXPECT_EQ(server.hits("/m/p1.png"), 0);
	EXPECT_EQ(server.hits("/m/p3.png") + server.hits("/p3.png"), 0);
	// Searches the whole working directory, since a name with ".." could land outside the printer
	// folder.
	auto it = QDirIterator(gWorkingDir, QDirIterator::Subdirectories);
	while (it.hasNext()) {
		EXPECT_FALSE(it.next().contains("p3.png"));
	}
}

TEST_F(MachineTypeTest, WithoutTheServerTheTableIsPublished) {
	const FakeResponse unusable[] = {
		FakeResponse::Drop(),
		FakeResponse::Code(500),
		FakeResponse::Ok("{broken"),
		FakeResponse::Ok(""),
	};
	auto round = 0;
	for (const auto &reply : unusable) {
		store(3, "Three", "T");
		// The id changes with each round, from 100 to 103, so a result left over from an earlier
		// round cannot match.
		store(100 + round, "Extra", "");
		server.route("/machineType/listMachineType", reply);
		// This entry must disappear: the fallback replaces what is in memory instead of merging
		// with it.
		catalogue().setMachineTypes(Items({ { 1, "stale" } }));
		EXPECT_EQ(refresh(), std::make_pair(false, size_t(0)));
		EXPECT_EQ(catalogue().machineTypes(), (Names{
			{ 3, "Three" },
			{ 100 + round, "Extra" },
		})) << reply.body.toStdString();
		ASSERT_TRUE(SharedDatabase().deleteObjects("machine_type"));
		++round;
	}

	// With an empty table the catalogue is empty.
	server.route("/machineType/listMachineType", FakeResponse::Drop());
	// The catalogue still holds ids 3 and 103 from the last round, so this refresh has to clear
	// them.
	EXPECT_EQ(refresh(), std::make_pair(false, size_t(0)));
	EXPECT_TRUE(catalogue().machineTypes().empty());
	EXPECT_TRUE(catalogue().serialNumberPrefixs().empty());
}

// The reply is valid JSON but an object instead of a list. Unlike an unusable reply, it doesn't
// trigger the fallback: "Stored" stays in the table and is not published over the two models in
// memory.
TEST_F(MachineTypeTest, DataOfAnotherKindChangesNothing) {
	store(3, "Stored", "S");
	catalogue().setMachineTypes(Items({ { 1, "one" }, { 2, "two" } }));
	server.route(
		"/machineType/listMachineType",
		FakeResponse::Reply(Json::object{ { "typeId", 4 } }));
	EXPECT_EQ(refresh(), std::make_pair(false, size_t(0)));
	EXPECT_EQ(catalogue().machineTypes(), (Names{ { 1, "one" }, { 2, "two" } }));
	ASSERT_EQ(rows().size(), 1u);
	EXPECT_EQ(rows()[0].typeName, "Stored");
}

// Each catalogue uses one name throughout, 3 times "a" or 50 times "b", so a mixture shows up as a
// differing name or a wrong size.
TEST_F(MachineTypeTest, ReadersOnWorkersSeeWholeCatalogues) {
	const auto small = Items({ { 1, "a" }, { 2, "a" }, { 3, "a" } });
	auto large = std::vector<MachineType::Item>();
	for (auto i = 1; i <= 50; ++i) {
		large.push_back({ i, "b", "B", 0, QString() });
	}
	auto stop = std::atomic<bool>(false);
	auto torn = std::atomic<int>(0);
	auto reads = std::atomic<int>(0);
	auto readers = std::vector<std::thread>();
	for (auto i = 0; i != 3; ++i) {
		readers.emplace_back([&] {
			while (!stop) {
				const auto names = catalogue().machineTypes();
				const auto expected = names.empty()
					? QString()
					: names.begin()->second;
				// Empty is accepted because the readers start before the first catalogue is set.
				const auto whole = (names.size() == 3 && expected == "a")
					|| (names.size() == 50 && expected == "b")
					|| names.empty();
				for (const auto &[id, name] : names) {
					if (name != expected) {
						++torn;
					}
				}
				if (!whole) {
					++torn;
				}
				++reads;
			}
		});
	}
	for (auto i = 0; i != 2000; ++i) {
		catalogue().setMachineTypes((i % 2) ? small : large);
	}
	// The writer may finish before the readers have run much, so wait for at least 100 reads among
	// them.
	while (reads < 100) {
		std::this_thread::yield();
	}
	stop = true;
	for (auto &reader : readers) {
		reader.join();
	}
	EXPECT_EQ(torn, 0);
}

TEST_F(MachineTypeTest, PrinterNamesMapToModels) {
	struct Case {
		std::vector<MachineType::Item> models;
		QString printer;
		int expected = 0;
	};
	const auto model = [](int id, const char *name, const char *prefix) {
		return MachineType::Item{ id, name, prefix, 0, QString() };
	};
	// Prefixes match without regard to case and the longest wins: "abc1-2031" fits both ABC and
	// ABC1 and gives 7. For equal prefixes, 3 is chosen over 9 although 9 is listed first. When no
	// prefix fits, a name found inside the printer name decides, again the longest, so "Pro Max 2"
	// gives 6. Empty prefixes and names match nothing, and -1 means no model.
	const Case cases[] = {
		{ { model(5, "", "ABC"), model(7, "", "ABC1") }, "abc1-2031", 7 },
		{ { model(5, "", "ABC"), model(7, "", "ABC1") }, "ABC-9", 5 },
		{ { model(9, "", "XY"), model(3, "", "XY") }, "xy-1", 3 },
		{ { model(5, "", "abc"), model(7, "", "ABC1") }, "Abc1-5", 7 },
		{ { model(4, "Alpha", ""), model(2, "Beta", "Q") }, "my-BETA-01", 2 },
		{ { model(8, "Pro", ""), model(6, "Pro Max", "") }, "Pro Max 2", 6 },
		{ { model(1, "", "ZZ"), model(2, "Other", "") }, "ABC", -1 },
		{ { model(1, "", ""), model(2, "", "") }, "", -1 },
		{ {}, "ABC1", -1 },
	};
	const auto manager = Data::Manager::instance();
	for (const auto &[models, printer, expected] : cases) {
		manager->machineType().setMachineTypes(models);
		EXPECT_EQ(manager->getMachineTypeFromPrinterName(printer), expected)
			<< printer.toStdString();
	}
}

TEST_F(MachineTypeTest, ManagerIsOneObjectWithItsAddresses) {
	// Removes the fixture's manager so that the threads below compete to create a new one.
	Data::Manager::SetInstanceForTests(nullptr);
	// Sized up front, so each thread writes its own slot without a lock or a reallocation.
	auto seen = std::vector<Data::Manager*>(4);
	auto threads = std::vector<std::thread>();
	for (auto i = 0; i != 4; ++i) {
		threads.emplace_back([&, i] {
			seen[i] = Data::Manager::instance().get();
		});
	}
	for (auto &thread : threads) {
		thread.join();
	}
	const auto manager = Data::Manager::instance();
	for (const auto pointer : seen) {
		EXPECT_EQ(pointer, manager.get());
	}
	EXPECT_EQ(
		manager->fontRemoteCache().filePath(),
		application.settings().fontFolder.current() + "RemoteFontFile");
	EXPECT_EQ(manager->image().type(), Data::Image::kLocalImage);
	EXPECT_TRUE(manager->image().image({ 4, 4 }).isNull());

	const auto base = server.url("/api");
	const std::pair<QString, QString> addresses[] = {
		{ manager->listTemplateUrl(), "/template/listTemplate" },
		{ manager->savedTemplateUrl(true), "/savedTemplate/add" },
		{ manager->savedTemplateUrl(false), "/savedTemplate/update" },
		{ manager->uploadExcelUrl(), "/userExcelFile/add" },
		{ manager->userTemplateByIdUrl(), "/savedTemplate/getTemplateById" },
		{ manager->printHistoryListUrl(), "/printHistory/list" },
		{ manager->deleteSavedTemplateUrl(), "/savedTemplate/delete" },
		{ manager->feedbackV2Url(), "/feedback/v2/addFeedback" },
	};
	for (const auto &[address, path] : addresses) {
		EXPECT_EQ(address, base + path);
	}
}
