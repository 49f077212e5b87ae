/*
 * Runs the remote font code against a local HTTP server and a shared database, following a font
 * from the catalogue request through its download to the registry that maps it to an installed
 * family. Most calls answer asynchronously, so the tests spin until a callback has counted itself,
 * and in places spin on to show that no second call follows. The two blocking calls, the list by
 * ids and the plain download, are checked straight after they return. The fixture clears the font
 * table before a test, since the database outlives it.
 */
#include "Data/data_document.h"
#include "Data/data_font.h"
#include "Data/data_manager.h"
#include "Database/dao.h"
#include "Util/json_util.h"
#include "core/core_settings.h"
#include "core/settings.h"
#include "support/fake_http_server.h"
#include "support/loader_test_cache.h"
#include "support/scoped_waits.h"
#include "support/shared_database.h"
#include "support/test_application.h"
#include "support/test_files.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtGui/QFontDatabase>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace {

using namespace Tests;
using Data::Font;
using json11::Json;

// The download tests need real font bytes that a font database accepts, so this system font has to
// be installed for them to pass.
constexpr auto kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

[[nodiscard]] Json FontRow(int id, const char *name, int type = 1) {
	return Json::object{
		{ "fontId", id },
		{ "fontName", name },
		{ "typeId", type },
		{ "coverUrl", "https://h/c.png" },
		{ "resourceUrl", "https://h/f.ttf" },
		{ "pcCoverUrl", "https://h/pc.png" },
	};
}

// `total` is independent of the number of rows passed, so a reply can announce 120 fonts and carry
// two.
[[nodiscard]] Json Page(int total, Json::array rows) {
	return Json::object{ { "total", total }, { "rows", std::move(rows) } };
}

class FontTest : public ::testing::Test {
protected:
	// A constructor body runs after the members are initialised, so the application object already
	// exists when this asks for the shared database.
	FontTest() {
		(void)SharedDatabase();
	}
	void SetUp() override {
		// Rows left by an earlier test would be found by the lookups by id and name, so the table
		// is emptied first.
		ASSERT_TRUE(SharedDatabase().deleteObjects("remote_font"));
		server.useAsBaseUrl("/api");
	}

	// Callers append file names directly and so rely on the setting ending with a slash.
	[[nodiscard]] QString fontFolder() const {
		return application.settings().fontFolder.current();
	}

	// Members are built in this order and destroyed in reverse: the server goes first and the
	// application last.
	TestApplication application;
	LoaderTestCache cache;
	FakeHttpServer server;
};

// Collects what a font callback delivers. `calls` tells a missing answer from a failed one, since
// `ok` is false in both cases.
struct Fonts {
	int calls = 0;
	bool ok = false;
	std::vector<Font::FontDataPtr> fonts;
	Font::FontTypePtr type;
};

} // namespace

TEST_F(FontTest, CatalogueRequestsAndTheirReplies) {
	// The second object has the wrong JSON types, a text id and a numeric name. It must still give
	// an entry, with id 0 and an empty name, rather than fail the whole list.
	server.route("/font/listFontType", FakeResponse::Reply(Json::array{
		Json::object{ { "typeId", 4 }, { "typeName", "Serif" } },
		Json::object{ { "typeId", "x" }, { "typeName", 12 } },
	}));
	server.route("/font/listFont", FakeResponse::Reply(Page(120, {
		FontRow(11, "Alpha", 4),
		Json::object{ { "fontId", "12" }, { "fontName", 7 } },
	})));
	server.route("/font/listFontById", FakeResponse::Reply(Json::array{
		FontRow(3, "Three"),
		FontRow(7, "Seven"),
	}));

	auto types = std::vector<Font::FontTypePtr>();
	auto typeCalls = 0;
	Font::requestFontTypeList([&](bool ok, std::vector<Font::FontTypePtr> list) {
		++typeCalls;
		EXPECT_TRUE(ok);
		types = std::move(list);
	});
	// The callback writes to locals by reference, so the test has to wait for it before it reads
	// them.
	ASSERT_TRUE(SpinUntil([&] { return typeCalls > 0; }));
	ASSERT_EQ(types.size(), 2u);
	EXPECT_EQ(types[0]->id, 4);
	EXPECT_EQ(types[0]->name, "Serif");
	EXPECT_EQ(types[1]->id, 0);
	EXPECT_EQ(types[1]->name, QString());
	const auto typeRequest = server.last("/font/listFontType");
	EXPECT_EQ(typeRequest->query, "adminFlag=0");
	EXPECT_EQ(
		typeRequest->header("Content-Type"),
		"application/x-www-form-urlencoded");
	EXPECT_FALSE(typeRequest->hasHeader("Authorization"));

	auto fonts = Fonts();
	// The type passed in has two uses: its id 4 ends up in the query as typeId=4, and the same
	// pointer comes back with the fonts.
	Font::requestFontList([&](
			bool ok,
			std::vector<Font::FontDataPtr> list,
			Font::FontTypePtr type) {
		fonts = { fonts.calls + 1, ok, std::move(list), std::move(type) };
	}, types[0]);
	ASSERT_TRUE(SpinUntil([&] { return fonts.calls > 0; }));
	EXPECT_EQ(
		server.last("/font/listFont")->query,
		"adminFlag=0&pageNum=1&pageSize=99&typeId=4");
	EXPECT_TRUE(fonts.ok);
	EXPECT_EQ(fonts.type, types[0]);
	ASSERT_EQ(fonts.fonts.size(), 2u);
	const auto &alpha = *fonts.fonts[0];
	// The total of the reply is copied into the record: 120, although two rows arrived.
	EXPECT_EQ(alpha.totalCount, 120);
	EXPECT_EQ(alpha.fontID, 11);
	EXPECT_EQ(alpha.fontName, "Alpha");
	EXPECT_EQ(alpha.fontTypeID, 4);
	EXPECT_EQ(alpha.fontCoverUrl, "https://h/c.png");
	EXPECT_EQ(alpha.fontResourceUrl, "https://h/f.ttf");
	EXPECT_EQ(alpha.fontPcCoverUrl, "https://h/pc.png");
	EXPECT_FALSE(alpha.isDownloading);
	EXPECT_EQ(alpha.cover, nullptr);
	const auto &odd = *fonts.fonts[1];
	EXPECT_EQ(odd.fontID, 0);
	EXPECT_EQ(odd.fontName, QString());
	EXPECT_EQ(odd.fontTypeID, 0);

	// The id list waits for its reply.
	for (const auto &ids : { std::vector<int>{ 3, 7 }, std::vector<int>{} }) {
		auto byId = Fonts();
		Font::requestFontListByIDList([&](
				bool ok,
				std::vector<Font::FontDataPtr> list) {
			// The old count is read before the assignment, so a second callback would show as 2 in
			// the check below.
			byId = { byId.calls + 1, ok, std::move(list), nullptr };
		}, ids);
		EXPECT_EQ(byId.calls, 1);
		EXPECT_TRUE(byId.ok);
		ASSERT_EQ(byId.fonts.size(), 2u);
		EXPECT_EQ(byId.fonts[1]->fontID, 7);
		// This reply is a bare array without a total, so the record gets the number of rows
		// instead.
		EXPECT_EQ(byId.fonts[1]->totalCount, 2);
		const auto request = server.last("/font/listFontById");
		EXPECT_EQ(request->header("Content-Type"), "application/json");
		// An empty id list is still sent as a request. The route answers with the same two rows
		// whatever the body asks for, so the body is compared as exact text, spaces included.
		EXPECT_EQ(request->body, ids.empty()
			? QByteArray("{\"idList\": []}")
			: QByteArray("{\"idList\": [3, 7]}"));
	}
}

TEST_F(FontTest, EveryRequestCallsBackOnceWhenItFails) {
	// Covers a dropped connection, an error code, two well-formed replies of the wrong shape and a
	// body that isn't valid JSON.
	const FakeResponse failures[] = {
		FakeResponse::Drop(),
		FakeResponse::Code(500),
		FakeResponse::Reply(Json::object{ { "rows", 1 } }),
		FakeResponse::Reply("text"),
		FakeResponse::Ok("{broken"),
	};
	for (const auto &failure : failures) {
		server.route("/font/listFontType", failure);
		server.route("/font/listFont", failure);
		server.route("/font/listFontById", failure);
		auto calls = std::vector<bool>();
		Font::requestFontTypeList([&](bool ok, auto list) {
			// Folds two conditions into one value: it is false only if the request reported
			// failure and also delivered an empty list.
			calls.push_back(ok || !list.empty());
		});
		const auto type = std::make_shared<Font::FontType>();
		Font::requestFontList([&](bool ok, auto list, auto passed) {
			// The caller's type pointer comes back even when the request fails, so a late answer
			// can still be matched to its type.
			EXPECT_EQ(passed, type);
			calls.push_back(ok || !list.empty());
		}, type);
		Font::requestFontListByIDList([&](bool ok, auto list) {
			calls.push_back(ok || !list.empty());
		}, { 1 });
		ASSERT_TRUE(SpinUntil([&] { return calls.size() >= 3; }));
		// Three answers may be in already; the extra 50 ms give a repeated callback time to arrive
		// and make the vector longer than three.
		SpinFor(50);
		EXPECT_EQ(calls, std::vector<bool>(3, false))
			<< failure.body.toStdString();
	}
}

TEST_F(FontTest, JsonObjectFormOfARecord) {
	// Reading a record back from JSON starts a cover download, so the route must exist before the
	// conversion.
	server.route("/covers/pc.png", FakeResponse::Ok("cover"));
	auto record = Font::FontData();
	record.totalCount = 3;
	record.fontID = 9;
	record.fontName = QString::fromUtf8("\xE5\xAE\x8B");
	record.fontTypeID = 2;
	record.fontCoverUrl = "https://h/c.png";
	record.fontResourceUrl = "https://h/f.ttf";
	record.fontPcCoverUrl = server.url("/covers/pc.png");
	record.savedName = "0123.ttf";
	// The flag is set here, yet the JSON holds false and so does the record read back: a download
	// in progress isn't carried over.
	record.isDownloading = true;
	record.fontDatabaseName = "Song";

	const auto object = Font::fontDataToQJsonObject(record);
	// Ten keys for the ten fields filled above; the cover object isn't stored but made again when
	// the record is read.
	EXPECT_EQ(object.keys().size(), 10);
	EXPECT_EQ(object.value("isDownloading"), QJsonValue(false));
	EXPECT_EQ(object.value("fontID"), QJsonValue(9));

	const auto back = Font::qJsonObjectToFontData(object);
	EXPECT_EQ(back->totalCount, 3);
	EXPECT_EQ(back->fontID, 9);
	EXPECT_EQ(back->fontName, record.fontName);
	EXPECT_EQ(back->fontTypeID, 2);
	EXPECT_EQ(back->fontPcCoverUrl, record.fontPcCoverUrl);
	EXPECT_EQ(back->savedName, "0123.ttf");
	EXPECT_FALSE(back->isDownloading);
	EXPECT_EQ(back->fontDatabaseName, "Song");

	// The cover starts downloading at once into the cover folder.
	ASSERT_NE(back->cover, nullptr);
	// The file name is the last part of the PC cover address, pc.png, which shows that the cover
	// isn't taken from `fontCoverUrl` with its c.png.
	EXPECT_EQ(
		back->cover->localPath(),
		gWorkingDir + Font::kCoverFolder + "/pc.png");
	EXPECT_TRUE(SpinUntil([&] { return server.hits("/covers/pc.png") == 1; }));

	const auto empty = Font::qJsonObjectToFontData(QJsonObject{
		{ "fontName", "Only" },
	});
	EXPECT_EQ(empty->fontID, 0);
	EXPECT_EQ(empty->fontTypeID, 0);
	EXPECT_EQ(empty->fontName, "Only");
	EXPECT_EQ(empty->fontResourceUrl, QString());
	// Without an address the cover object still exists, just with no local path, so it can be
	// dereferenced without a null check.
	EXPECT_TRUE(empty->cover->localPath().isEmpty());
}

TEST_F(FontTest, RefreshWritesTheWholeCatalogue) {
	const auto manager = std::make_shared<Data::Manager>(fontFolder());
	auto &cache = manager->fontRemoteCache();
	EXPECT_EQ(cache.filePath(), fontFolder() + "RemoteFontFile");
	EXPECT_FALSE(cache.refreshing());

	// Id 1 comes twice, type 2 will have no fonts and type 3 will be refused. One list request
	// goes out per entry, not per distinct id, which makes the four hits checked below.
	server.route("/font/listFontType", FakeResponse::Reply(Json::array{
		Json::object{ { "typeId", 1 }, { "typeName", "Sans" } },
		Json::object{ { "typeId", 2 }, { "typeName", "Empty" } },
		Json::object{ { "typeId", 1 }, { "typeName", "Sans again" } },
		Json::object{ { "typeId", 3 }, { "typeName", "Refused" } },
	}));
	// Numbers the answers for type 1 and serves as the font id in them, so a stored id of 2
	// identifies the second answer.
	auto answeredOne = 0;
	server.route("/font/listFont", [&](const FakeRequest &request) {
		const auto type = request.queryItem("typeId");
		if (type == "2") {
			return FakeResponse::Reply(Page(0, {}));
		} else if (type == "3") {
			return FakeResponse::Code(500);
		}
		// The second answer for type 1 comes later and replaces the first.
		auto result = FakeResponse::Reply(Page(1, {
			FontRow(++answeredOne, "Font", 1),
		}));
		// Holding back the second answer fixes the order of arrival. It also means the refresh
		// must stay active until this last reply is in.
		result.delayMs = (answeredOne == 2) ? 1000 : 0;
		return result;
	});
	cache.refreshRemoteFontList();
	EXPECT_TRUE(cache.refreshing());
	// A call during a running refresh is ignored, hence the single type request counted below.
	cache.refreshRemoteFontList();
	ASSERT_TRUE(SpinUntil([&] { return !cache.refreshing(); }));
	EXPECT_EQ(server.hits("/font/listFontType"), 1);
	EXPECT_EQ(server.hits("/font/listFont"), 4);

	// The file is in the local text form.
	const auto stored = Tests::ReadFile(cache.filePath());
	// Plain JSON for this list would start with a bracket. The stored form differs, so the file is
	// read back through the JSON helper and not parsed directly.
	EXPECT_FALSE(stored.trimmed().startsWith('['));
	const auto list = Util::JsonUtil::instance().loadJsonArrayFromFile(
		cache.filePath());
	ASSERT_EQ(list.size(), 4);
	const auto first = list[0].toObject();
	EXPECT_EQ(first.value("fontTypeID"), QJsonValue(1));
	EXPECT_EQ(first.value("fontType"), QJsonValue("Sans"));
	const auto fonts = first.value("fontList").toArray();
	// One font and not two: a later answer for the same id replaces the earlier list instead of
	// adding to it.
	ASSERT_EQ(fonts.size(), 1);
	EXPECT_EQ(fonts[0].toObject().value("fontID"), QJsonValue(2));
	EXPECT_EQ(fonts[0].toObject().value("isDownloading"), QJsonValue(false));
	// The empty type, the repeated id and the refused type all keep their places as entries
	// without fonts. The fonts of a repeated id go to its first entry.
	for (const auto index : { 1, 2, 3 }) {
		EXPECT_FALSE(list[index].toObject().contains("fontList")) << index;
	}
	EXPECT_EQ(list[2].toObject().value("fontType"), QJsonValue("Sans again"));
}

TEST_F(FontTest, RefreshWithoutFontsKeepsTheFileAndEnds) {
	const auto manager = std::make_shared<Data::Manager>(fontFolder());
	auto &cache = manager->fontRemoteCache();
	// This text is no catalogue, so finding it unchanged shows that the file wasn't written at
	// all.
	Tests::WriteFile(cache.filePath(), "previous");

	const FakeResponse typeReplies[] = {
		FakeResponse::Reply(Json::array{}),
		FakeResponse::Code(500),
		FakeResponse::Drop(),
		FakeResponse::Reply(Json::array{
			Json::object{ { "typeId", 1 }, { "typeName", "Sans" } },
		}),
	};
	// In the last case a type does arrive but its font list is refused, so there is again nothing
	// worth writing.
	server.route("/font/listFont", FakeResponse::Code(20001));
	for (const auto &reply : typeReplies) {
		// Each refresh ends, so the next one is sent.
		const auto before = server.hits("/font/listFontType");
		server.route("/font/listFontType", reply);
		cache.refreshRemoteFontList();
		ASSERT_TRUE(SpinUntil([&] { return !cache.refreshing(); }));
		// Hits add up over the rounds, so the count is compared with the one taken before this
		// refresh.
		EXPECT_GT(server.hits("/font/listFontType"), before);
		EXPECT_EQ(Tests::ReadFile(cache.filePath()), "previous");
	}
}

TEST_F(FontTest, BlockingDownloadWritesTheFileOrReportsFailure) {
	const auto font = Tests::ReadFile(kFontFile);
	ASSERT_FALSE(font.isEmpty());
	server.route("/files/DejaVuSans.ttf", FakeResponse::Ok(font));
	server.route("/files/empty.ttf", FakeResponse::Ok(QByteArray()));

	const auto path = fontFolder() + "DejaVuSans.ttf";
	// The target starts out twice as long as the font. A write that didn't truncate it would leave
	// a tail of x and fail the comparison.
	Tests::WriteFile(path, QByteArray(font.size() * 2, 'x'));
	struct Result {
		int calls = 0;
		bool ok = false;
		QString file;
	};
	// The lambda passed on holds a reference to a local that is returned right after the call.
	// That works because the callback runs before `downloadFontFile` returns.
	const auto download = [&](const QString &url, const QString &target) {
		auto result = Result();
		Font::downloadFontFile([&](bool ok, QFile &file) {
			result = { result.calls + 1, ok, file.fileName() };
		}, url, target);
		return result;
	};

	const auto done = download(server.url("/files/DejaVuSans.ttf?v=2"), path);
	EXPECT_EQ(done.calls, 1);
	EXPECT_TRUE(done.ok);
	EXPECT_EQ(done.file, path);
	EXPECT_EQ(Tests::ReadFile(path), font);
	EXPECT_EQ(server.last("/files/DejaVuSans.ttf")->query, "v=2");

	const auto id = Font::addFontToFontDatabase(path);
	EXPECT_GE(id, 0);
	// The family comes from the font data itself, with a space, and not from the file name.
	EXPECT_EQ(Font::fontFamilyNameByID(id), "DejaVu Sans");
	// -1 is what a failed registration returns, so its result can be passed on here and just gives
	// an empty name.
	EXPECT_EQ(Font::fontFamilyNameByID(-1), QString());

	// An empty body counts as success and replaces the complete font written above with an empty
	// file.
	const auto empty = download(server.url("/files/empty.ttf"), path);
	EXPECT_TRUE(empty.ok);
	EXPECT_TRUE(Tests::ReadFile(path).isEmpty());

	// The first target lies in a folder that isn't there, the second address has no route. Both
	// still call back once, with a file object that has no name.
	const Result failures[] = {
		download(server.url("/files/DejaVuSans.ttf"), fontFolder() + "no/x.ttf"),
		download(server.url("/files/missing.ttf"), path),
	};
	for (const auto &failure : failures) {
		EXPECT_EQ(failure.calls, 1);
		EXPECT_FALSE(failure.ok);
		EXPECT_EQ(failure.file, QString());
	}

	// A file that is no font is refused.
	const auto text = fontFolder() + "notes.ttf";
	Tests::WriteFile(text, "not a font at all");
	EXPECT_EQ(Font::addFontToFontDatabase(text), -1);
	EXPECT_EQ(Font::addFontToFontDatabase(fontFolder() + "absent.ttf"), -1);
}

TEST_F(FontTest, ProgressiveDownloadReportsOnceAfterTheDelay) {
	const auto waits = ScopedWaits(1);
	const auto font = Tests::ReadFile(kFontFile);
	auto chunked = FakeResponse::Ok(font);
	// The body goes out in 64 KiB pieces, 5 ms apart, so the file may have to be put together from
	// several reads in the right order.
	chunked.chunkSize = 64 * 1024;
	chunked.chunkDelayMs = 5;
	server.route("/files/DejaVuSans.ttf", chunked);
	server.route("/files/empty.ttf", FakeResponse::Ok(QByteArray()));

	struct Result {
		int calls = 0;
		bool ok = false;
		QString file;
		qint64 received = 0;
		qint64 total = 0;
	};
	const auto download = [&](const QString &url, const QString &target) {
		// This call returns before the transfer ends, so both callbacks share ownership of the
		// result. A reference to a local could dangle if a callback came after the wait gave up.
		auto result = std::make_shared<Result>();
		Font::downloadFontFileByProgress(url, target, [=](
				bool ok,
				QFile &file) {
			++result->calls;
			result->ok = ok;
			result->file = file.fileName();
		}, [=](qint64 received, qint64 total) {
			result->received = received;
			result->total = total;
		});
		EXPECT_TRUE(SpinUntil([&] { return result->calls > 0; }, 30000));
		// Spins on after the first completion so that a second one would still be counted.
		SpinFor(100);
		return *result;
	};

	const auto path = fontFolder() + "progress.ttf";
	Tests::WriteFile(path, QByteArray(font.size() * 2, 'x'));
	const auto done = download(server.url("/files/DejaVuSans.ttf"), path);
	EXPECT_EQ(done.calls, 1);
	EXPECT_TRUE(done.ok);
	EXPECT_EQ(done.file, path);
	// Later progress reports overwrite earlier ones, so this is the last report: received and
	// total both equal the full size.
	EXPECT_EQ(done.received, font.size());
	EXPECT_EQ(done.total, font.size());
	EXPECT_EQ(Tests::ReadFile(path), font);
	EXPECT_EQ(waits.count(Font::kCompletionDelay), 1);

	// A transfer without a body leaves an empty file behind.
	const auto empty = fontFolder() + "empty.ttf";
	EXPECT_TRUE(download(server.url("/files/empty.ttf"), empty).ok);
	EXPECT_TRUE(QFile::exists(empty));

	// A file that can't be written, or a failed transfer: one false.
	const Result failures[] = {
		download(server.url("/files/DejaVuSans.ttf"), fontFolder() + "no/x.ttf"),
		download(server.url("/files/missing.ttf"), fontFolder() + "m.ttf"),
	};
	for (const auto &failure : failures) {
		EXPECT_EQ(failure.calls, 1);
		EXPECT_FALSE(failure.ok);
		EXPECT_EQ(failure.file, QString());
	}
	// The delay was used twice so far, by the font and by the empty file. Failures report without
	// it, so the count stays at 2 here and after the cut transfer.
	EXPECT_EQ(waits.count(Font::kCompletionDelay), 2);

	// A body cut short of its announced length: false, and neither the target nor a temporary file is left.
	const auto before = QDir(fontFolder()).entryList(QDir::Files);
	// Half of the font is sent while its full length is announced, so the end of the connection
	// alone mustn't count as success.
	auto cut = FakeResponse::Ok(font.left(font.size() / 2));
	cut.announcedLength = font.size();
	cut.chunkSize = 16 * 1024;
	cut.chunkDelayMs = 2;
	server.route("/files/cut.ttf", cut);
	const auto cutPath = fontFolder() + "cut.ttf";
	const auto cutResult = download(server.url("/files/cut.ttf"), cutPath);
	EXPECT_EQ(cutResult.calls, 1);
	EXPECT_FALSE(cutResult.ok);
	EXPECT_FALSE(QFile::exists(cutPath));
	EXPECT_EQ(QDir(fontFolder()).entryList(QDir::Files), before);
	EXPECT_EQ(waits.count(Font::kCompletionDelay), 2);
}

TEST_F(FontTest, RegistryOfDownloadedFonts) {
	auto record = Font::FontData();
	record.fontID = 21;
	record.fontName = QString::fromUtf8("\xE6\xA5\xB7\xE4\xBD\x93");
	record.savedName = "abc.ttf";
	record.fontDatabaseName = "DejaVu Sans";
	record.fontResourceUrl = "https://h/kai.ttf";
	Font::addRemoteFontToDatabase(record);
	// The same id with another saved name updates the row: one row remains, and it holds def.ttf.
	record.savedName = "def.ttf";
	Font::addRemoteFontToDatabase(record);
	EXPECT_EQ(
		SharedDatabase().getAllObjects<Database::Dao::RemoteFont>(
			"remote_font").size(),
		1u);

	const auto byId = Font::remoteFontFromDatabase(21);
	EXPECT_EQ(byId.fontSavedName, "def.ttf");
	EXPECT_EQ(byId.fontName, record.fontName.toStdString());
	EXPECT_EQ(byId.fontUrl, "https://h/kai.ttf");
	const auto none = Font::remoteFontFromDatabase(22);
	EXPECT_EQ(none.fontID, 0);
	EXPECT_TRUE(none.fontName.empty());

	// A text lookup matches either the installed family or the catalogue name.
	EXPECT_EQ(Font::remoteFontFromDatabase("DejaVu Sans").fontID, 21);
	EXPECT_EQ(Font::remoteFontFromDatabase(record.fontName).fontID, 21);
	// The quote must reach the query as part of the value. Unlike a miss by id, a miss by name
	// returns a row that carries the name in both name fields, so callers should check for id 0
	// and not for an empty name.
	const auto unknown = Font::remoteFontFromDatabase("No Such'; DROP");
	EXPECT_EQ(unknown.fontID, 0);
	EXPECT_EQ(unknown.fontName, "No Such'; DROP");
	EXPECT_EQ(unknown.fontDatabaseName, "No Such'; DROP");

	EXPECT_EQ(Font::remoteFontName("DejaVu Sans"), record.fontName);
	// An unknown family gives a null string, which callers can tell from a name that is merely
	// empty.
	EXPECT_TRUE(Font::remoteFontName("Unknown Family").isNull());

	// No family is installed under this name; it counts as contained because its row maps it to
	// DejaVu Sans, which is.
	EXPECT_TRUE(Font::isFontDatabaseContains(record.fontName));
	EXPECT_TRUE(Font::isFontDatabaseContains("DejaVu Sans"));
	EXPECT_FALSE(Font::isFontDatabaseContains("No Such Family 8271"));

	// The answers are kept by family: a name the registry maps to a known
	// family later is found, one asked before is still found or missed.
	const auto later = QString("Cloud Font 5533");
	// This miss is asked for before the mapping exists, so a kept negative answer would wrongly
	// survive the write below.
	EXPECT_FALSE(Font::isFontDatabaseContains(later));
	auto mapped = record;
	mapped.fontID = 23;
	mapped.fontName = later;
	mapped.savedName = "cloud5533.ttf";
	Font::addRemoteFontToDatabase(mapped);
	EXPECT_TRUE(Font::isFontDatabaseContains(later));
	// Dropping the kept families must not change an answer: they are worked out again from the
	// installed fonts and the registry.
	Font::forgetKnownFamilies();
	EXPECT_TRUE(Font::isFontDatabaseContains(later));
	EXPECT_TRUE(Font::isFontDatabaseContains("DejaVu Sans"));
	EXPECT_FALSE(Font::isFontDatabaseContains("No Such Family 8271"));
}

// Within a `RowsScope` rows are read once and kept until a write through `Font` drops them. Direct
// deletions in the database go unnoticed, and the test uses them to tell kept rows from fresh
// ones.
TEST_F(FontTest, RowsKeptInAScopeFollowEveryWrite) {
	auto record = Font::FontData();
	record.fontID = 31;
	record.fontName = "Kept Font";
	record.fontDatabaseName = "DejaVu Sans";
	Font::addRemoteFontToDatabase(record);
	// An optional lets the test end the outer scope by hand in the middle of the function.
	auto rows = std::optional<Font::RowsScope>();
	rows.emplace();
	EXPECT_EQ(Font::remoteFontFromDatabase(31).fontName, "Kept Font");
	// Misses are kept as well, for id 32 here and for the name on the next line, so the later
	// write has to drop them too.
	EXPECT_EQ(Font::remoteFontFromDatabase(32).fontID, 0);
	EXPECT_TRUE(Font::remoteFontName("Later Font").isNull());

	// Read once: what the database holds now is not asked again.
	ASSERT_TRUE(SharedDatabase().deleteObjects("remote_font"));
	EXPECT_EQ(Font::remoteFontFromDatabase(31).fontName, "Kept Font");

	// A row written, here or on another thread, is read anew, misses too.
	record.fontID = 32;
	record.fontName = "Later Font";
	// Joining completes the write before the reads below. The table was emptied earlier, so
	// afterwards it holds just row 32.
	std::thread([&] { Font::addRemoteFontToDatabase(record); }).join();
	// Row 31 vanishes although the write was for 32: a write drops all kept rows, not just the one
	// it touches.
	EXPECT_EQ(Font::remoteFontFromDatabase(31).fontID, 0);
	EXPECT_EQ(Font::remoteFontFromDatabase(32).fontName, "Later Font");
	EXPECT_EQ(Font::remoteFontName("Later Font"), "Later Font");

	// A nested scope's end keeps the outer one's rows; outside any scope
	// every read asks the database.
	{
		const auto nested = Font::RowsScope();
	}
	ASSERT_TRUE(SharedDatabase().deleteObjects("remote_font"));
	EXPECT_EQ(Font::remoteFontFromDatabase(32).fontName, "Later Font");
	// With the outer scope gone the read reaches the emptied table and finds nothing.
	rows.reset();
	EXPECT_EQ(Font::remoteFontFromDatabase(32).fontID, 0);
}
