/*
 * Checks the label template model: its page rectangle, its change events, and how it is read from
 * a JSON document. The first tests build templates in memory, while the fixture tests also run an
 * application, a fake HTTP server and the shared database. A loaded label starts from the
 * document's keys, takes some fields from a database row with the same id, and otherwise leaves a
 * one-time question that a later server lookup can answer. Because the label table is shared, the
 * fixture empties it around each of its tests.
 */
#include "Graphics/widgets/Template/template.h"

#include "Database/global.h"
#include "Database/sql_layer.h"
#include "support/fake_http_server.h"
#include "support/label_stock.h"
#include "support/shared_database.h"
#include "support/test_application.h"
#include "rpl/rpl.h"

#include <gtest/gtest.h>

#include <cmath>

#include <optional>
#include <vector>

namespace {

using Graphics::Template;
using json11::Json;
using Tests::FakeResponse;

// Puts the size header under "size" and leaves the other keys at the top level, replacing any
// "size" already in root. For example, width 50 with a root of editorType 1 gives {"editorType":
// 1, "size": {"width": 50}}.
[[nodiscard]] QString Document(Json::object size, Json::object root = {}) {
	root["size"] = std::move(size);
	return QString::fromStdString(Json(root).dump());
}

// The name and the 70 by 40 size differ on purpose from the document used in the lookup test, so a
// field taken from the wrong side shows up there.
[[nodiscard]] Json ServerStock() {
	return Json::object{
		{ "labelId", "S-9" },
		{ "labelName", "Server" },
		{ "labelType", 3 },
		{ "width", "70" },
		{ "height", "40" },
		{ "labelSize", "70*40mm" },
		{ "previewUrl", "https://h/s.png" },
		{ "printBackground", 1 },
		{ "sceneType", "1,10" },
		{ "elementSelectColor", "#00FF00" },
	};
}

TEST(TemplateTest, RectConvertsMillimetresAtAnyResolution) {
	auto stock = Template(
		"t",
		Tests::StockLabel(QSizeF(50., 30.)),
		Graphics::Direction::Normal);
	// The factor goes through float before it is widened, and the expected lengths must carry the
	// same rounding. At 203 dots per inch it is about 7.992 dots per millimetre, so 50 mm gives
	// 399.606 and 30 mm gives 239.764.
	const auto k = double(float(203 / 25.4));
	EXPECT_NEAR(k, 7.992126, 1e-6);
	auto rect = stock.rect(203);
	EXPECT_EQ(rect.topLeft(), QPointF());
	EXPECT_NEAR(rect.width(), 399.606, 1e-3);
	EXPECT_NEAR(rect.height(), 239.764, 1e-3);
	EXPECT_EQ(stock.elementWidth(), 70);

	stock.setPageDirection(Graphics::Direction::Turned);
	rect = stock.rect(203);
	EXPECT_NEAR(rect.width(), 239.764, 1e-3);
	EXPECT_NEAR(rect.height(), 399.606, 1e-3);
	EXPECT_EQ(stock.elementWidth(), 70);
	// The page is still turned, so the width comes from the 30 mm side: 30 * 11.811 is about 354.3
	// dots.
	EXPECT_NEAR(stock.rect(300).width(), 30. * double(float(300 / 25.4)), 1e-3);

	// Margins are taken off the stock side without a floor at zero. Across, 50 - 40 - 20 leaves
	// -10 mm; down, 30 - 5 leaves 25 mm. Code that uses the rectangle has to expect a negative
	// width.
	auto margins = Tests::StockLabel(QSizeF(50., 30.));
	margins.editLeft = 40.;
	margins.editRight = 20.;
	margins.editTop = 5.;
	stock.bindLabel(margins, false);
	stock.setPageDirection(Graphics::Direction::Normal);
	rect = stock.rect(203);
	EXPECT_NEAR(rect.width(), -10. * k, 1e-3);
	EXPECT_NEAR(rect.height(), 25. * k, 1e-3);
}

TEST(TemplateTest, BindLabelNotifiesInOrderAndCutsTheName) {
	auto stock = Template(
		"t",
		Tests::StockLabel(QSizeF(50., 30.)),
		Graphics::Direction::Normal);
	auto events = std::vector<QString>();
	// Declared after the events vector, so it is destroyed first and the subscriptions end before
	// the vector they write to.
	auto lifetime = rpl::lifetime();
	stock.labelNameChanges() | rpl::with_next([&] {
		events.push_back("name");
	}, lifetime);
	stock.labelChanges() | rpl::with_next([&] {
		events.push_back("changed");
	}, lifetime);
	stock.labelBinds() | rpl::with_next([&](Core::Label l) {
		events.push_back("bound " + l.templateName);
	}, lifetime);
	stock.sizeChanges() | rpl::with_next([&](QSizeF size) {
		events.push_back(QString("size %1x%2").arg(size.width()).arg(
			size.height()));
	}, lifetime);
	stock.directionChanges() | rpl::with_next([&](Graphics::Direction d) {
		events.push_back(QString("turned %1").arg(int(d)));
	}, lifetime);

	auto next = Tests::StockLabel(QSizeF(60., 40.));
	next.templateName = QString(31, 'n');
	// With false the new label is stored, its template name cut from 31 to 30 characters, but no
	// subscriber hears of it.
	stock.bindLabel(next, false);
	EXPECT_TRUE(events.empty());
	EXPECT_EQ(stock.label().templateName, QString(30, 'n'));
	EXPECT_EQ(stock.size(), QSizeF(60., 40.));

	// The same label is bound again, this time with notification. Its labelName is already the
	// stored one, so "name" is not sent, while "changed" and "bound" are sent even though nothing
	// differs.
	stock.bindLabel(next, true);
	EXPECT_EQ(events, (std::vector<QString>{
		"changed",
		"bound " + QString(30, 'n') }));
	events.clear();
	next.labelName = "Other";
	next.templateName = "x";
	stock.bindLabel(next, true);
	EXPECT_EQ(events, (std::vector<QString>{ "name", "changed", "bound x" }));

	// A resize changes the record before it tells the size; a length the
	// record already took is only told; a turn is kept, then told.
	events.clear();
	stock.resize(QSizeF(70., 20.));
	EXPECT_EQ(stock.size(), QSizeF(70., 20.));
	stock.tellResized(QSizeF(80., 20.));
	EXPECT_EQ(stock.size(), QSizeF(70., 20.));
	stock.turn(Graphics::Direction::Turned);
	EXPECT_EQ(stock.direction(), Graphics::Direction::Turned);
	EXPECT_EQ(events, (std::vector<QString>{
		"changed",
		"size 70x20",
		"size 80x20",
		"turned 1" }));
}

TEST(TemplateTest, TheShownNameIsTheRecordsElseTheTemplatesOwn) {
	auto stock = Template(
		"own",
		Tests::StockLabel(QSizeF(50., 30.)),
		Graphics::Direction::Normal);
	stock.setTemplateName(QString());
	EXPECT_EQ(stock.shownName(), "own");
	stock.setTemplateName("record");
	EXPECT_EQ(stock.shownName(), "record");
	stock.setName("renamed");
	// An empty record name uncovers the template's own name again, which is by now the one given
	// to setName.
	stock.setTemplateName(QString());
	EXPECT_EQ(stock.shownName(), "renamed");
}

// Gives each test an empty label table and a server that refuses stock lookups until the test sets
// another reply. The application is declared before the server, so it is built first and outlives
// it.
class TemplateLoadTest : public ::testing::Test {
protected:
	void SetUp() override {
		server.useAsBaseUrl("/api");
		server.route("/label/getPreciseLabel", FakeResponse::Code(500));
		// A row left by another test would supply stock fields to any document with the same id,
		// so the test stops here if the table can't be emptied.
		ASSERT_TRUE(Tests::SharedDatabase().deleteObjects("label"));
	}
	void TearDown() override {
		Tests::SharedDatabase().deleteObjects("label");
	}

	// Returns the label by value, so it stays usable after the loaded template is gone. A failed
	// load is recorded as a test failure and gives a default label instead of reading an empty
	// result.
	[[nodiscard]] static Core::Label load(const QString &text) {
		const auto result = Template::loadFromJson("Name", text);
		EXPECT_TRUE(result.has_value()) << text.toStdString();
		return result ? result->first->label() : Core::Label();
	}

	Tests::TestApplication application;
	Tests::FakeHttpServer server;

};

TEST_F(TemplateLoadTest, UnreadableHeadersGiveNoResult) {
	// The texts fail in different ways: no text, cut-off JSON, a top level that is no object, no
	// "size" key, and lengths that are too large. The last one has an empty size header and is
	// refused for its outer width, which counts when editorType is 1.
	const auto texts = std::vector<QString>{
		QString(),
		"{\"size\":",
		"[1, 2]",
		"\"size\"",
		"{\"width\": 50}",
		Document({ { "width", 10001 }, { "height", 30 } }),
		Document({ { "width", 50 }, { "height", "20000.5" } }),
		Document({}, { { "editorType", 1 }, { "width", "99999" } }),
	};
	for (const auto &text : texts) {
		EXPECT_FALSE(Template::loadFromJson("n", text).has_value())
			<< text.toStdString();
	}
}

TEST_F(TemplateLoadTest, HeaderKeysFillTheStockWithTheirDefaults) {
	const auto text = Document({
		{ "labelId", 123 },
		{ "isCustom", true },
		{ "labelName", "Doc" },
		{ "editTop", 1.5 },
		{ "editBottom", 2 },
		{ "editLeft", 0.5 },
		{ "editRight", 3 },
		{ "direction", 1 },
		{ "width", 50 },
		{ "height", "30.5" },
		{ "machineType", "7" },
	}, {
		{ "direct", 5 },
		{ "pageDirect", 1 },
		{ "isLockLabel", 1 },
		{ "editorType", 2 },
		{ "layers", Json::array{} },
	});
	const auto result = Template::loadFromJson(QString(31, 'a'), text);
	ASSERT_TRUE(result.has_value());
	auto &stock = *result->first;
	const auto &label = stock.label();
	// Three keys carry a direction and must not be mixed up: "direct" sets this value,
	// "pageDirect" sets the page direction, and "direction" inside the size header goes to the
	// label. A "direct" of 5 reads as Turned, just as 1 does.
	EXPECT_EQ(stock.direction(), Graphics::Direction::Turned);
	// The template keeps all 31 characters of its own name; the copy of it in the label is cut to
	// 30.
	EXPECT_EQ(stock.name(), QString(31, 'a'));
	EXPECT_EQ(stock.pageDirection(), Graphics::Direction::Turned);
	EXPECT_EQ(stock.editorType(), 2);
	EXPECT_EQ(label.labelId, "123");
	EXPECT_TRUE(label.isCustom);
	EXPECT_EQ(label.labelName, "Doc");
	EXPECT_DOUBLE_EQ(label.editTop, 1.5);
	EXPECT_DOUBLE_EQ(label.editRight, 3.);
	EXPECT_EQ(label.direction, 1);
	EXPECT_EQ(label.isLockLabel, 1);
	// With no stored row, the label type is taken from the document's editorType.
	EXPECT_EQ(label.labelType, 2);
	EXPECT_EQ(label.width, 50.f);
	EXPECT_EQ(label.height, 30.5f);
	EXPECT_EQ(label.machineType, 7);
	EXPECT_EQ(label.templateName, QString(30, 'a'));
	// The document has no labelSize, so the text is built from the width and height.
	EXPECT_EQ(label.labelSize, "50mm*30.5mm");
	EXPECT_TRUE(result->second["layers"].is_array());

	// No row on this computer: the server is asked later, not here, and
	// only by the first to take the question.
	EXPECT_TRUE(stock.takeUnknownStock());
	EXPECT_FALSE(stock.takeUnknownStock());
	EXPECT_EQ(server.hits("/label/getPreciseLabel"), 0);

	// The width keeps its float precision, while the built text is rounded to six significant
	// digits: 123.4567 becomes 123.457.
	const auto precise = load("{\"size\":{\"width\":123.4567,\"height\":20}}");
	EXPECT_EQ(precise.width, 123.4567f);
	EXPECT_EQ(precise.labelSize, "123.457mm*20mm");
}

// A save as a new template works on the copy: it carries everything the
// template read and was told, and a change to it leaves the tab's alone.
TEST_F(TemplateLoadTest, CopyCarriesEverythingAndIsItsOwn) {
	const auto read = Template::loadFromJson("Copied", Document({
		{ "labelId", "77" },
		{ "width", 50 },
		{ "height", 30 },
	}, { { "direct", 1 }, { "pageDirect", 1 }, { "editorType", 2 } }));
	ASSERT_TRUE(read.has_value());
	auto &original = *read->first;
	original.markStoredInCloud(41, 4711);
	original.setRecordId(9);
	original.setLinkedFilePath("/home/u/label.tavrio");
	original.setDocumentPath("/home/u/.tavrio/doc.tavrio");

	// Copied before anyone takes the stock question, so it is still pending in both objects. The
	// copy takes it first, and the original must still have its own to give at the end.
	const auto copy = original.copy();
	ASSERT_NE(copy.get(), &original);
	EXPECT_EQ(copy->shownName(), "Copied");
	EXPECT_EQ(copy->label().labelId, "77");
	EXPECT_EQ(copy->direction(), Graphics::Direction::Turned);
	EXPECT_EQ(copy->pageDirection(), Graphics::Direction::Turned);
	EXPECT_EQ(copy->templateId(), 41);
	EXPECT_EQ(copy->storageKind(), Graphics::StorageKind::Cloud);
	EXPECT_EQ(copy->cloudOwnerId(), 4711);
	EXPECT_EQ(copy->recordId(), 9);
	EXPECT_EQ(copy->linkedFilePath(), "/home/u/label.tavrio");
	EXPECT_EQ(copy->documentPath(), "/home/u/.tavrio/doc.tavrio");
	EXPECT_EQ(copy->editorType(), 2);
	EXPECT_TRUE(copy->takeUnknownStock());

	copy->markStoredLocally(5);
	copy->setPageDirection(Graphics::Direction::Normal);
	copy->setName("Other");
	EXPECT_EQ(original.templateId(), 41);
	EXPECT_EQ(original.storageKind(), Graphics::StorageKind::Cloud);
	EXPECT_EQ(original.pageDirection(), Graphics::Direction::Turned);
	EXPECT_EQ(original.shownName(), "Copied");
	EXPECT_TRUE(original.takeUnknownStock());
}

TEST_F(TemplateLoadTest, ValuesOfAnotherTypeReadAsDefaults) {
	struct Case {
		Json::object size;
		Json::object root;
		QString labelId;
		// A width given as a string is cut to a whole number while a height keeps its fraction, so
		// "30.5" in both reads as 30 by 30.5. With editorType 1 the outer lengths replace those of
		// the size header and lose their fractions: 60.9 and "25.9" give 60 by 25.
		float width = 0.f;
		float height = 0.f;
		// Expects text here, unlike editorType: "7" reads as 7 in the header test, but the number
		// 7 and the text "x7" both give 0.
		int machineType = 0;
		int labelType = 0;
		// An empty text marks a case that must give no result at all. Otherwise it is the
		// document's own text if it has one, here "big", or one built from the lengths after they
		// were read, so a negative length shows as 0mm.
		QString labelSize;
	};
	const auto cases = std::vector<Case>{
		{ { { "labelId", "" }, { "width", "30.5" }, { "height", "30.5" } },
			{}, "0", 30.f, 30.5f, 0, 0, "30mm*30.5mm" },
		{ { { "width", 12.5 }, { "height", true } },
			{}, "0", 12.5f, 0.f, 0, 0, "12.5mm*0mm" },
		{ { { "machineType", 7 }, { "labelSize", "big" } },
			{ { "editorType", "1" }, { "isLockLabel", "1" } },
			"0", 0.f, 0.f, 0, 0, "big" },
		{ { { "machineType", "x7" }, { "width", 10 }, { "height", 10 } },
			{ { "editorType", 1 }, { "width", 60.9 }, { "height", "25.9" } },
			"0", 60.f, 25.f, 0, 1, "60mm*25mm" },
		{ { { "width", -5 }, { "height", "-3" }, { "editTop", -2 } },
			{}, "0", 0.f, 0.f, 0, 0, "0mm*0mm" },
		{ { { "width", "inf" }, { "height", 1e300 } },
			{}, "0", 0.f, 0.f, 0, 0, "" },
		{ { { "width", 40 }, { "height", "nan" } },
			{}, "0", 0.f, 0.f, 0, 0, "" },
	};
	for (const auto &c : cases) {
		const auto text = Document(c.size, c.root);
		const auto result = Template::loadFromJson("n", text);
		if (c.labelSize.isEmpty()) {
			// A height beyond any stock, or no number at all.
			EXPECT_FALSE(result.has_value()) << text.toStdString();
			continue;
		}
		ASSERT_TRUE(result.has_value()) << text.toStdString();
		const auto &label = result->first->label();
		EXPECT_EQ(label.labelId, c.labelId) << text.toStdString();
		EXPECT_EQ(label.width, c.width) << text.toStdString();
		EXPECT_EQ(label.height, c.height) << text.toStdString();
		EXPECT_EQ(label.machineType, c.machineType) << text.toStdString();
		EXPECT_EQ(label.labelType, c.labelType) << text.toStdString();
		EXPECT_EQ(label.labelSize, c.labelSize) << text.toStdString();
		EXPECT_EQ(label.editTop, 0.) << text.toStdString();
	}
}

// Margins beyond any stock are cut to the largest stock side before the
// scene or a rendered image is sized from them.
TEST_F(TemplateLoadTest, MarginsAreCappedAtTheLargestStock) {
	// Three margins lie above the 10000 mm limit, by very different amounts, and must all end
	// exactly on it; 9999 lies below and must pass unchanged.
	const auto text = Document({
		{ "width", 40 },
		{ "height", 30 },
		{ "editTop", 2.7e8 },
		{ "editBottom", 1e300 },
		{ "editLeft", 10000.5 },
		{ "editRight", 9999 },
	}, {});
	const auto result = Template::loadFromJson("n", text);
	ASSERT_TRUE(result.has_value());
	const auto &label = result->first->label();
	EXPECT_EQ(label.editTop, 10000.);
	EXPECT_EQ(label.editBottom, 10000.);
	EXPECT_EQ(label.editLeft, 10000.);
	EXPECT_EQ(label.editRight, 9999.);
	// The capped margins leave 40 - 10000 - 9999 = -19959 mm across, about -471,000 dots at 600
	// dots per inch. That is negative but finite and well inside the bound.
	const auto rect = result->first->rect(600);
	EXPECT_TRUE(std::isfinite(rect.width()));
	EXPECT_GT(rect.width(), -1e7);
}

TEST_F(TemplateLoadTest, StoredStockOverridesTheDocumentWithoutAsking) {
	// Each value set here differs from what the document says or leaves out, so the checks show
	// which source a field came from.
	auto row = Tests::StockLabel(QSizeF(80., 60.));
	row.labelId = "L-5";
	row.labelSize = "80*60mm";
	row.previewUrl = "https://h/row.png";
	row.printBackground = 1;
	row.labelType = 1;
	row.sceneType = "10";
	row.elementSelectColor = "#FF0000";
	Global::insertOrReplaceLabel(row);

	const auto label = load(Document({
		{ "labelId", "L-5" },
		{ "labelName", "Doc" },
		{ "labelSize", "doc size" },
		{ "width", 50 },
		{ "height", 30 },
	}, { { "editorType", 2 } }));
	EXPECT_EQ(server.hits("/label/getPreciseLabel"), 0);
	// A row found for the id settles the stock, so no question is left for the server.
	EXPECT_FALSE(Template::loadFromJson("n", Document({
		{ "labelId", "L-5" },
	}))->first->takeUnknownStock());
	// The document decides the name and the lengths. The row decides the rest, including the type,
	// where its 1 wins over the document's editorType 2.
	EXPECT_EQ(label.labelName, "Doc");
	EXPECT_EQ(label.width, 50.f);
	EXPECT_EQ(label.height, 30.f);
	EXPECT_EQ(label.labelSize, "80*60mm");
	EXPECT_EQ(label.storedSize, "80*60mm");
	EXPECT_EQ(label.previewUrl, "https://h/row.png");
	EXPECT_EQ(label.printBackground, 1);
	EXPECT_EQ(label.labelType, 1);
	EXPECT_EQ(label.sceneType, "10");
	EXPECT_EQ(label.elementSelectColor, "#FF0000");
}

// Every stock made without an id is stored under "0": the row there is
// another label's. A document of that id keeps its own stock until the
// server answers for it.
TEST_F(TemplateLoadTest, TheSharedIdTakesNothingFromTheStoredRow) {
	const auto stored = Global::defaultLabel();
	ASSERT_EQ(stored.labelId, "0");
	// The stored type has to differ from the documents' editorType of 1, or the checks below could
	// not tell whose type was taken.
	ASSERT_EQ(stored.labelType, 2);
	Global::insertOrReplaceLabel(stored);
	// An empty id, the text "0" and the number 0 all stand for the shared id and must behave
	// alike.
	for (const auto &id : { Json(""), Json("0"), Json(0) }) {
		SCOPED_TRACE(id.dump());
		const auto text = Document({
			{ "labelId", id },
			{ "isCustom", true },
			{ "labelName", "roll" },
			{ "width", 60 },
			{ "height", 30 },
		}, { { "editorType", 1 }, { "width", 60 }, { "height", 30 } });
		const auto label = load(text);
		EXPECT_EQ(label.labelType, 1);
		EXPECT_EQ(label.labelSize, "60mm*30mm");
		EXPECT_EQ(label.previewLocalPath, QString());
		EXPECT_TRUE(Template::loadFromJson("n", text)->first->takeUnknownStock());
	}

	// A custom document on a stock id of its own still takes that row.
	auto own = stored;
	own.labelId = "L-7";
	Global::insertOrReplaceLabel(own);
	EXPECT_EQ(load(Document({
		{ "labelId", "L-7" },
		{ "isCustom", true },
	}, { { "editorType", 1 } })).labelType, 2);
	EXPECT_EQ(server.hits("/label/getPreciseLabel"), 0);
}

// The server is asked without waiting; its answer reaches the callback
// once, and only the fields it decides are taken.
TEST_F(TemplateLoadTest, ServerStockArrivesLaterOnlyWhenItAnswers) {
	auto document = Core::Label();
	document.labelId = "L-6";
	// The spaces are there to show that the name is trimmed for the query but left as it is in the
	// label.
	document.labelName = " Doc ";
	document.machineType = 7;
	document.labelSize = "doc size";
	document.width = 50.f;
	document.height = 30.f;
	// Runs one lookup to its end and returns what the callback received; an empty optional means
	// the server gave no usable stock.
	const auto lookUp = [&] {
		auto calls = 0;
		auto result = std::optional<Core::Label>();
		Template::lookUpServerStock(document, [&](auto stock) {
			++calls;
			result = std::move(stock);
		});
		// Asked, not yet answered: the caller goes on meanwhile.
		EXPECT_EQ(calls, 0);
		EXPECT_TRUE(Tests::SpinUntil([&] { return calls > 0; }));
		// Keeps the event loop turning after the first answer, so that a second call of the
		// callback would be counted.
		Tests::SpinFor(20);
		EXPECT_EQ(calls, 1);
		return result;
	};
	// The route still replies with the error 500 set by the fixture, which reaches the callback as
	// an empty result.
	EXPECT_FALSE(lookUp().has_value());
	const auto request = server.last("/label/getPreciseLabel");
	ASSERT_NE(request, nullptr);
	EXPECT_EQ(request->queryItem("labelName"), "Doc");
	EXPECT_EQ(request->queryItem("machineType"), "7");

	// A successful reply whose body can't be read counts as no answer too.
	server.route("/label/getPreciseLabel", FakeResponse::Ok("garbage"));
	EXPECT_FALSE(lookUp().has_value());

	server.route("/label/getPreciseLabel", FakeResponse::Reply(ServerStock()));
	const auto stock = lookUp();
	ASSERT_TRUE(stock.has_value());
	// The stock is merged into a copy of the document's label. The id, type, size text, preview,
	// background, scene type and colour come from the server; the name and lengths stay. The
	// result is 50 by 30 although its size text says "70*40mm".
	auto label = document;
	Template::takeServerStock(label, *stock);
	EXPECT_EQ(label.labelId, "S-9");
	EXPECT_EQ(label.labelName, " Doc ");
	EXPECT_EQ(label.width, 50.f);
	EXPECT_EQ(label.height, 30.f);
	EXPECT_EQ(label.labelType, 3);
	EXPECT_EQ(label.labelSize, "70*40mm");
	EXPECT_EQ(label.storedSize, "70*40mm");
	EXPECT_EQ(label.previewUrl, "https://h/s.png");
	EXPECT_EQ(label.printBackground, 1);
	EXPECT_EQ(label.sceneType, "1,10");
	EXPECT_EQ(label.elementSelectColor, "#00FF00");
}

} // namespace
