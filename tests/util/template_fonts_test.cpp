#include "Util/template_util.h"

#include "Data/data_font.h"
#include "Database/dao.h"
#include "Database/sql_layer.h"
#include "Storage/file_download.h"
#include "core/core_settings.h"
#include "rpl/lifetime.h"
#include "support/fake_http_server.h"
#include "support/shared_database.h"
#include "support/test_application.h"
#include "support/test_files.h"
#include "support/test_integration.h"

#include <QtCore/QFileInfo>
#include <QtGui/QFontDatabase>

#include <gtest/gtest.h>

namespace template_fonts_test {
namespace {

using namespace Tests;
using Database::Dao::RemoteFont;
using Database::Sql::Col;
using json11::Json;

constexpr auto kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr auto kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr auto kCatalogue = "/font/listFontById";

[[nodiscard]] Json TextLayer(
		const Json &fontId,
		const QString &fontUrl = QString(),
		const QString &fontName = "Sans One") {
	return Json::object{
		{ "type", 4 },
		{ "textAttribution", Json::object{
			{ "fontId", fontId },
			{ "fontName", fontName.toStdString() },
			{ "fontUrl", fontUrl.toStdString() },
		} },
	};
}

[[nodiscard]] QString Document(Json::array layers) {
	return QString::fromStdString(Json(Json::object{
		{ "width", 40 },
		{ "height", 30 },
		{ "layers", std::move(layers) },
	}).dump());
}

[[nodiscard]] Json CatalogueFont(int id, const QString &name, const QString &url) {
	return Json::object{
		{ "fontId", id },
		{ "fontName", name.toStdString() },
		{ "typeId", 1 },
		{ "resourceUrl", url.toStdString() },
	};
}

class TemplateFontsTest : public ::testing::Test {
protected:
	TemplateFontsTest() {
		(void)SharedDatabase();
	}
	void SetUp() override {
		ASSERT_TRUE(SharedDatabase().deleteObjects("remote_font"));
		_server.useAsBaseUrl("/api");
		_font = ReadFile(kDejaVu);
		ASSERT_FALSE(_font.isEmpty());
		_server.route("/files/DejaVuSans.ttf", FakeResponse::Ok(_font));
		QDir(fontFolder()).removeRecursively();
		QDir().mkpath(fontFolder());
	}

	[[nodiscard]] QString fontFolder() const {
		return _application.settings().fontFolder.current();
	}
	[[nodiscard]] std::vector<RemoteFont> rows() const {
		return SharedDatabase().getAllObjects<RemoteFont>(
			"remote_font",
			{},
			{ { "fontID", Database::Sql::Order::Ascending } });
	}
	[[nodiscard]] int fileHits() const {
		return _server.hits("/files/DejaVuSans.ttf");
	}

	TestApplication _application;
	FakeHttpServer _server;
	QByteArray _font;
};

} // namespace

TEST_F(TemplateFontsTest, OnlyIdsAboveZeroAreLookedUp) {
	struct Case {
		const char *name;
		Json id;
		bool fetched;
	};
	const Case cases[] = {
		{ "number", Json(12), true },
		{ "digits", Json("12"), true },
		{ "zero", Json(0), false },
		{ "negative", Json(-1), false },
		{ "letters", Json("abc"), false },
		{ "missing", Json(), false },
	};
	const auto url = _server.url("/files/DejaVuSans.ttf");
	for (const auto &entry : cases) {
		SCOPED_TRACE(entry.name);
		ASSERT_TRUE(SharedDatabase().deleteObjects("remote_font"));
		const auto before = fileHits();
		auto layer = TextLayer(entry.id, url).object_items();
		if (entry.id.is_null()) {
			auto attribution = layer["textAttribution"].object_items();
			attribution.erase("fontId");
			layer["textAttribution"] = attribution;
		}
		TemplateUtil().downFont(Document({ layer }));
		EXPECT_EQ(fileHits() - before, entry.fetched ? 1 : 0);
		EXPECT_EQ(rows().size(), entry.fetched ? 1u : 0u);
	}
	EXPECT_EQ(_server.hits(kCatalogue), 0);
}

TEST_F(TemplateFontsTest, AnAddressDownloadsRegistersAndRecordsTheFont) {
	_server.route("/files/Font%20One.ttf", FakeResponse::Ok(_font));
	const auto url = _server.url("/files/Font%20One.ttf?x=1");
	TemplateUtil().downFont(Document({ TextLayer(12, url, "Sans One") }));

	EXPECT_EQ(_server.hits(kCatalogue), 0);
	ASSERT_EQ(_server.hits("/files/Font%20One.ttf"), 1);
	EXPECT_EQ(_server.last("/files/Font%20One.ttf")->query, "x=1");
	const auto path = fontFolder() + "Font One.ttf";
	EXPECT_TRUE(path.endsWith("Tavrio/File/Font/Font One.ttf"));
	EXPECT_EQ(ReadFile(path), _font);
	const auto all = rows();
	ASSERT_EQ(all.size(), 1u);
	EXPECT_EQ(all[0].fontID, 12);
	EXPECT_EQ(all[0].fontName, "Sans One");
	EXPECT_EQ(all[0].fontSavedName, "Font One.ttf");
	EXPECT_EQ(all[0].fontDatabaseName, "DejaVu Sans");
	EXPECT_EQ(all[0].fontUrl, url.toStdString());
	EXPECT_TRUE(QFontDatabase().families().contains("DejaVu Sans"));
}

TEST_F(TemplateFontsTest, AFontWithoutAddressComesFromTheCatalogueFirstRecord) {
	const auto first = _server.url("/files/DejaVuSans.ttf");
	const auto second = _server.url("/files/Other.ttf");
	_server.route(kCatalogue, FakeResponse::Reply(Json::array{
		CatalogueFont(12, "Catalogue Sans", first),
		CatalogueFont(13, "Other", second),
	}));
	TemplateUtil().downFont(Document({ TextLayer(12) }));

	ASSERT_EQ(_server.hits(kCatalogue), 1);
	const auto request = _server.last(kCatalogue);
	EXPECT_EQ(request->method, "POST");
	EXPECT_EQ(request->json(), Json(Json::object{
		{ "idList", Json::array{ 12 } },
	}));
	EXPECT_EQ(request->header("Content-Type"), "application/json");
	EXPECT_FALSE(request->hasHeader("Authorization"));
	EXPECT_EQ(fileHits(), 1);
	EXPECT_EQ(_server.hits("/files/Other.ttf"), 0);
	const auto all = rows();
	ASSERT_EQ(all.size(), 1u);
	EXPECT_EQ(all[0].fontName, "Catalogue Sans");
	EXPECT_EQ(all[0].fontSavedName, "DejaVuSans.ttf");
	EXPECT_EQ(all[0].fontUrl, first.toStdString());
}

TEST_F(TemplateFontsTest, EachFontIsFetchedOnceAndTableCellsCount) {
	const auto url = _server.url("/files/DejaVuSans.ttf");
	auto requestedIds = std::vector<int>();
	_server.route(kCatalogue, [&](const FakeRequest &request) {
		const auto body = request.json();
		for (const auto &id : body["idList"].array_items()) {
			requestedIds.push_back(id.int_value());
		}
		const auto id = body["idList"][0].int_value();
		return FakeResponse::Reply(Json::array{
			CatalogueFont(
				id,
				QString("Cell %1").arg(id),
				_server.url(QString("/files/cell%1.ttf").arg(id))),
		});
	});
	for (const auto id : { 21, 22, 23 }) {
		_server.route(
			QString("/files/cell%1.ttf").arg(id),
			FakeResponse::Ok(_font));
	}
	// A font already recorded costs no request at all.
	auto known = RemoteFont();
	known.fontID = 30;
	known.fontSavedName = "DejaVuSans.ttf";
	ASSERT_TRUE(SharedDatabase().insertObject("remote_font", known));
	WriteFile(fontFolder() + "DejaVuSans.ttf", _font);

	const auto table = Json::object{
		{ "type", 15 },
		{ "formAttribution", Json::array{
			Json::object{ { "fontId", 21 }, { "formItemMerge", Json::array{
				Json::object{ { "fontId", "22" } },
				Json::object{ { "fontId", 0 } },
			} } },
			Json::object{ { "fontId", 30 } },
			"not a cell",
		} },
	};
	// Text settings win: a layer that has them is no table to search.
	const auto textTable = Json::object{
		{ "type", 15 },
		{ "textAttribution", Json::object{ { "fontId", 0 } } },
		{ "formAttribution", Json::array{
			Json::object{ { "fontId", 23 } },
		} },
	};
	TemplateUtil().downFont(Document({
		TextLayer(40, url),
		table,
		TextLayer(40, url),
		textTable,
		TextLayer(30, url),
	}));

	EXPECT_EQ(requestedIds, (std::vector<int>{ 21, 22 }));
	EXPECT_EQ(fileHits(), 1);
	EXPECT_EQ(_server.hits("/files/cell21.ttf"), 1);
	EXPECT_EQ(_server.hits("/files/cell22.ttf"), 1);
	EXPECT_EQ(_server.hits("/files/cell23.ttf"), 0);
	auto ids = std::vector<int>();
	for (const auto &row : rows()) {
		ids.push_back(row.fontID);
	}
	EXPECT_EQ(ids, (std::vector<int>{ 21, 22, 30, 40 }));
}

// Without the font server every element naming the missing font would
// wait for it again; a document asks once, and the next open once more.
TEST_F(TemplateFontsTest, AFontThatCannotBeFetchedIsAskedForOncePerDocument) {
	_server.route("/files/gone.ttf", FakeResponse::Code(404));
	const auto url = _server.url("/files/gone.ttf");
	const auto table = Json::object{
		{ "type", 15 },
		{ "formAttribution", Json::array{ Json::object{ { "fontId", 61 } } } },
	};
	const auto document = Document({
		TextLayer(61, url),
		TextLayer(61, url),
		table,
		TextLayer(61, url),
	});
	TemplateUtil().downFont(document);
	EXPECT_EQ(_server.hits("/files/gone.ttf"), 1);
	EXPECT_EQ(_server.hits(kCatalogue), 0);
	EXPECT_TRUE(rows().empty());
	TemplateUtil().downFont(document);
	EXPECT_EQ(_server.hits("/files/gone.ttf"), 2);
}

TEST_F(TemplateFontsTest, BadInputLeavesTheFontOutAndGoesOn) {
	const auto good = _server.url("/files/DejaVuSans.ttf");
	_server.route("/files/garbage.ttf", FakeResponse::Ok(QByteArray(4096, 'g')));
	const auto documents = std::vector<std::pair<const char*, QString>>{
		{ "no JSON", "{\"layers\": [" },
		{ "layers no array", "{\"layers\": {\"a\": 1}}" },
		{ "root no object", "[1, 2]" },
		{ "layers no objects", "{\"layers\": [1, \"x\", null, []]}" },
	};
	for (const auto &[name, text] : documents) {
		SCOPED_TRACE(name);
		TemplateUtil().downFont(text);
	}
	EXPECT_EQ(_server.requests().size(), 0u);

	// The catalogue refuses in three ways; then garbage bytes and an
	// address we do not fetch. The last font still arrives.
	auto answers = std::vector<FakeResponse>{
		FakeResponse::Reply(Json::object{ { "fontId", 51 } }),
		FakeResponse::Code(500),
		FakeResponse::Drop(),
	};
	auto answer = 0;
	_server.route(kCatalogue, [&](const FakeRequest &) {
		return answers[std::min(answer++, int(answers.size()) - 1)];
	});
	Tests::Log().clear();
	TemplateUtil().downFont(Document({
		TextLayer(51),
		TextLayer(52),
		TextLayer(53),
		TextLayer(54, _server.url("/files/garbage.ttf")),
		TextLayer(55, QString("file://") + kDejaVu),
		TextLayer(56, "https://fonts.tavrio.test/folder/"),
		TextLayer(57, good),
	}));
	// A dropped connection may be sent again by the network layer.
	EXPECT_GE(_server.hits(kCatalogue), 3);
	EXPECT_EQ(_server.hits("/files/garbage.ttf"), 1);
	// The refused font's file stays; it has no row and is tried again.
	EXPECT_TRUE(QFileInfo(fontFolder() + "garbage.ttf").isFile());
	const auto all = rows();
	ASSERT_EQ(all.size(), 1u);
	EXPECT_EQ(all[0].fontID, 57);

	// Each font left out says so once.
	const auto lines = Tests::Log().mainLines().filter("Template Error");
	EXPECT_EQ(lines.size(), 6) << lines.join('\n').toStdString();
	for (const auto &mark : { "font 51", "font 52", "font 53", "garbage.ttf",
			"font 55", "font 56" }) {
		EXPECT_EQ(lines.filter(mark).size(), 1) << mark;
	}
}

TEST_F(TemplateFontsTest, FontsSharingAFileNameKeepTheirOwnFiles) {
	const auto bold = ReadFile(kDejaVuBold);
	ASSERT_FALSE(bold.isEmpty());
	_server.route("/a/regular.ttf", FakeResponse::Ok(_font));
	_server.route("/b/regular.ttf", FakeResponse::Ok(bold));
	TemplateUtil().downFont(Document({
		TextLayer(61, _server.url("/a/regular.ttf")),
		TextLayer(62, _server.url("/b/regular.ttf")),
	}));
	const auto all = rows();
	ASSERT_EQ(all.size(), 2u);
	EXPECT_EQ(all[0].fontSavedName, "regular.ttf");
	EXPECT_EQ(all[1].fontSavedName, "62_regular.ttf");
	EXPECT_EQ(all[1].fontDatabaseName, "DejaVu Sans");
	EXPECT_EQ(ReadFile(fontFolder() + "regular.ttf"), _font);
	EXPECT_EQ(ReadFile(fontFolder() + "62_regular.ttf"), bold);

	// Fetched again (its row was lost), a font keeps its own name.
	ASSERT_TRUE(SharedDatabase().deleteObjects(
		"remote_font",
		Col("fontID") == int64(61)));
	TemplateUtil().downFont(Document({
		TextLayer(61, _server.url("/a/regular.ttf")),
	}));
	EXPECT_EQ(_server.hits("/a/regular.ttf"), 2);
	EXPECT_EQ(rows()[0].fontSavedName, "regular.ttf");
}

TEST_F(TemplateFontsTest, AFontFileIsRegisteredOncePerProcess) {
	const auto url = _server.url("/files/DejaVuSans.ttf");
	const auto mark = [&] {
		// Application font ids count up with every registration.
		const auto id = QFontDatabase::addApplicationFont(kDejaVuBold);
		EXPECT_GE(id, 0);
		return id;
	};
	TemplateUtil().downFont(Document({ TextLayer(71, url) }));
	const auto before = mark();
	for (auto i = 0; i != 3; ++i) {
		TemplateUtil().downFont(Document({
			TextLayer(71, url),
			TextLayer(71, url),
		}));
	}
	EXPECT_EQ(mark(), before + 1);
	EXPECT_EQ(fileHits(), 1);
}

TEST_F(TemplateFontsTest, AnOversizedFontIsRefused) {
	_server.route(
		"/files/huge.ttf",
		FakeResponse::Ok(QByteArray(Storage::kMaxFileInMemory + 1, 'x')));
	TemplateUtil().downFont(Document({
		TextLayer(81, _server.url("/files/huge.ttf")),
	}));
	EXPECT_FALSE(QFileInfo(fontFolder() + "huge.ttf").exists());
	EXPECT_TRUE(rows().empty());
}

TEST(TemplateUtilStream, DestroyingTheObjectEndsItsStream) {
	auto done = 0;
	auto values = 0;
	auto lifetime = rpl::lifetime();
	{
		auto util = TemplateUtil();
		util.events().start([&](TemplateUtil::Result) {
			++values;
		}, [](auto &&) {
		}, [&] {
			++done;
		}, lifetime);
		EXPECT_EQ(done, 0);
	}
	EXPECT_EQ(done, 1);
	EXPECT_EQ(values, 0);
}

} // namespace template_fonts_test
