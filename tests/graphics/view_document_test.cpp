/*
 * Checks the JSON document that a View writes from its scene: the header taken from the bound
 * label, the layers, the Excel binding and the comma-separated key text. The fixture gives each
 * test a new template, scene and view over an emptied "label" table and a fake server. Tests fill
 * the scene through add or addEveryKind, call contentsJson and compare exact text, partly with
 * golden files. For the way back, rewritten loads a text into a second scene through ReadElement
 * and writes it again, so reader and writer are held to the same form. The last test adds a fake
 * storage service and follows local pictures into the cloud document.
 */
#include "Graphics/widgets/view.h"

#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Database/global.h"
#include "Graphics/items/item_address.h"
#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_document_kinds.h"
#include "Graphics/items/item_image.h"
#include "Graphics/items/item_line.h"
#include "Graphics/items/item_qr_code.h"
#include "Graphics/items/item_rfid.h"
#include "Graphics/items/item_serial_number.h"
#include "Graphics/items/item_shape.h"
#include "Graphics/items/item_table.h"
#include "Graphics/items/item_text.h"
#include "Graphics/items/item_time.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Storage/alibaba_oss.h"
#include "Storage/storage.h"
#include "Data/data_login.h"
#include "core/core_settings.h"
#include "graphics_items/element_fixture.h"
#include "support/editor_context_for_tests.h"
#include "support/fake_http_server.h"
#include "support/fake_storage_service.h"
#include "support/storage_client.h"
#include "Database/sql_layer.h"
#include "support/label_stock.h"
#include "support/shared_database.h"
#include "support/test_application.h"
#include "support/user_info.h"
#include "support/working_folder.h"
#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <array>
#include <ctime>
#include <atomic>
#include <memory>
#include <thread>

namespace {

using namespace Graphics;
using json11::Json;

// The stored stock "L-40" the golden documents name.
[[nodiscard]] Core::Label StockL40() {
	// The label is 40 wide and 30 high, while the key text puts the height first, so tests expect
	// "30mm*40mm" for this stock.
	auto result = Tests::StockLabel(
		QSizeF(40., 30.),
		3,
		QMarginsF(0., 1., 2., 1.5));
	result.labelId = "L-40";
	result.labelName = "stock";
	result.previewUrl = "https://h/p.png";
	return result;
}

[[nodiscard]] std::string Dump(const Json &document) {
	return document.dump();
}

[[nodiscard]] std::string Golden(const QString &name) {
	auto file = QFile(QString(TAVRIO_GRAPHICS_FIXTURES) + '/' + name);
	// A fatal assert cannot be used in a function that returns a value. A file that does not open
	// is reported here and gives empty text, so the caller's comparison fails as well. Trimming
	// lets the golden file end with a newline.
	EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
	return file.readAll().trimmed().toStdString();
}

// An element of the kind read from its element object, as documents
// bring them; null for a kind this test does not know.
[[nodiscard]] Item::Base *ReadElement(const Json::object &object) {
	const auto type = Item::ElementValue(object, "type").int_value();
	switch (type) {
	case Core::GraphicsType::Picture:
	case Core::GraphicsType::Sticker:
		// release() hands the element over as a raw pointer, so the caller owns it until a scene
		// takes it.
		return Item::Image::fromJson(object, 1.).release();
	case Core::GraphicsType::DateTime:
		return Item::Time::fromJson(object, 1.).release();
	case Core::GraphicsType::Text:
		return Item::Text::fromJson(object, 1.).release();
	case Core::GraphicsType::QrCode:
		return Item::QrCode::fromJson(object, 1.).release();
	case Core::GraphicsType::BarCode:
		return Item::BarCode::fromJson(object, 1.).release();
	case Core::GraphicsType::Line:
		return Item::Line::fromJson(object, 1.).release();
	case Core::GraphicsType::Shape:
		return Item::Shape::fromJson(object, 1.).release();
	case Core::GraphicsType::Address:
		return Item::Address::fromJson(object, 1.).release();
	case Core::GraphicsType::SerialNumber:
		return Item::SerialNumber::fromJson(object, 1.).release();
	case Core::GraphicsType::Rfid:
		return new Item::Rfid(object, 1.f, false, false);
	case Core::GraphicsType::Table:
		return Item::Table::fromJson(object, 1.).release();
	}
	return nullptr;
}

// One element of every kind that exists, at distinct places and z values.
[[nodiscard]] std::vector<Json::object> EveryKind() {
	// These eight objects and the four elements that addEveryKind places itself (text, date,
	// address, serial number) make the 12 layers the golden test counts. A new kind changes both
	// that count and the golden file.
	auto result = std::vector<Json::object>();
	auto frame = [](double x, double z) {
		auto frame = Item::ElementFrame();
		frame.rect = QRectF(x, 10., 80., 40.);
		frame.z = z;
		return frame;
	};
	auto picture = Item::ImageDoc();
	picture.frame = frame(0., 1.);
	picture.data = "https://files.tavrio.test/a.png";
	result.push_back(picture.toJson());
	auto sticker = Item::ImageDoc();
	sticker.frame = frame(5., 2.);
	sticker.type = Core::GraphicsType::Sticker;
	sticker.data = "https://files.tavrio.test/s.png";
	sticker.stickerId = 7;
	result.push_back(sticker.toJson());
	auto bar = Item::BarCodeDoc();
	bar.frame = frame(10., 3.);
	bar.data = "12345678";
	bar.codes = Item::BarCodeType::Code39;
	result.push_back(bar.toJson());
	auto qr = Item::QrCodeDoc();
	qr.frame = frame(15., 4.);
	qr.data = "qr";
	result.push_back(qr.toJson());
	auto line = Item::LineDoc();
	line.frame = frame(20., 5.);
	result.push_back(line.toJson());
	auto shape = Item::ShapeDoc();
	shape.frame = frame(25., 6.);
	shape.shape = Core::ShapeType::Diamond;
	result.push_back(shape.toJson());
	auto rfid = Item::RfidDoc();
	// With z 0 this element lies below the others of this list, which have 1 to 7, though it is
	// pushed seventh. The stacking order thus differs from the order of insertion.
	rfid.frame = frame(30., 0.);
	result.push_back(rfid.toJson());
	auto table = Item::TableDoc();
	table.frame = frame(35., 7.);
	table.rows = 1;
	table.columns = 2;
	// Two cells of 40 by 40 fill the 80 by 40 frame exactly.
	for (auto column = 0; column != 2; ++column) {
		auto cell = Item::TableCellDoc();
		cell.column = column;
		cell.width = 40;
		cell.height = 40;
		cell.text = QString("c%1").arg(column);
		cell.pixelSize = 20;
		table.cells.push_back(cell);
	}
	result.push_back(table.toJson());
	return result;
}

class ViewDocumentTest : public ::testing::Test {
protected:
	static void SetUpTestSuite() {
		// Date elements show local time.
		qputenv("TZ", "UTC");
		// qputenv changes the variable alone; tzset makes the C library read it again, so local
		// time is UTC on whatever machine runs the tests.
		tzset();
		style::internal::StartFonts();
		style::StartManager(100);
	}
	void SetUp() override {
		server.useAsBaseUrl("/api");
		// A request for the precise label gets a 500, so no label data from the network can
		// replace what a test has bound.
		server.route("/label/getPreciseLabel", Tests::FakeResponse::Code(500));
		// The database is shared, so rows left by another test could find their way into this
		// one's label. If the table cannot be emptied, the fatal assert ends SetUp and the test
		// body does not run.
		ASSERT_TRUE(Tests::SharedDatabase().deleteObjects("label"));
		labelTemplate = std::make_shared<Template>(
			"Shelf",
			StockL40(),
			Direction::Normal);
		scene = std::make_unique<Scene>(labelTemplate, nullptr);
		view = std::make_unique<View>(scene.get(), 1);
	}
	void TearDown() override {
		// The view was given a raw pointer to the scene, so it has to go first. Both are gone
		// before the table is emptied again.
		view = nullptr;
		scene = nullptr;
		Tests::SharedDatabase().deleteObjects("label");
	}

	void add(Item::Base *element) {
		// The assert returns from this helper alone: a null element is reported and left out, and
		// the caller goes on. Once added, the element belongs to the scene.
		ASSERT_NE(element, nullptr);
		scene->addItem(element);
	}
	void addEveryKind() {
		for (const auto &object : EveryKind()) {
			add(ReadElement(object));
		}
		// New elements from the palette, stacked as the scene stacks them.
		const auto placed = [&](Item::Base *element) {
			element->setZValue(scene->generateNextZValue(element->ID()));
			add(element);
		};
		placed(new Item::Text(QPointF(40, 40), "Hello", false, false, false, false));
		// A date element of a fixed moment, so the text stays the same.
		auto date = Item::Time(QPointF(50, 50)).serialization();
		// The palette's own object supplies the remaining keys, and these two must agree:
		// 1700000000000 ms is Tuesday, November 14, 2023, 22:13:20 in UTC. An element left at the
		// present time would not match the golden file.
		date["data"] = "1700000000000";
		date["stringList"] = Json::array{ "Tuesday,November 14,2023 22:13:20" };
		placed(Item::Time::fromJson(date, 1.).release());
		placed(new Item::Address(QPointF(60, 60), "Road 1"));
		placed(new Item::SerialNumber(QPointF(70, 70)));
	}

	[[nodiscard]] std::string keysOf(bool cloud = false) {
		// The call passes no buffer size, and the tests expect up to 4095 bytes of text with a
		// zero after them, so the array must not be made smaller. The last byte is checked because
		// the buffer is then read as a C string, which needs its terminator.
		auto buffer = std::array<char, 4096>();
		buffer.fill(0);
		(void)view->contentsJson(buffer.data(), QString(), cloud, 0);
		EXPECT_EQ(buffer[4095], 0);
		return std::string(buffer.data());
	}

	// The document read back into a new tab's scene and written again.
	[[nodiscard]] std::string rewritten(const std::string &text) {
		// The result is a pair: the template for the new scene, and the root object whose "layers"
		// are read below. A text that cannot be loaded is reported and gives an empty string,
		// which then fails the caller's comparison too.
		auto loaded = Template::loadFromJson(
			"Shelf",
			QString::fromStdString(text));
		EXPECT_TRUE(loaded.has_value());
		if (!loaded) {
			return {};
		}
		auto other = Scene(loaded->first, nullptr);
		auto otherView = View(&other, 1);
		// For a label of type 1 the written "isLockLabel" depends on this setting of the scene, so
		// the second scene gets the same value before it writes.
		other.setAdaptiveLength(scene->isAdaptiveLength());
		// Bottom first, so elements of equal z keep their order.
		const auto &layers = loaded->second["layers"].array_items();
		for (auto i = layers.rbegin(); i != layers.rend(); ++i) {
			const auto &layer = *i;
			const auto element = ReadElement(layer.object_items());
			EXPECT_NE(element, nullptr) << layer.dump();
			if (element) {
				other.addItem(element);
			}
		}
		return otherView.contentsJson(nullptr, QString(), false, 0).dump();
	}

	// Members are built in this order and destroyed in reverse, so the application is there before
	// the scene and view and outlives them. Qt widgets need a living application object.
	Tests::TestApplication application;
	// Picture elements reach the main window through the editor seam.
	Tests::EditorContextForTests context;
	Tests::FakeHttpServer server;
	std::shared_ptr<Template> labelTemplate;
	std::unique_ptr<Scene> scene;
	std::unique_ptr<View> view;

};

TEST_F(ViewDocumentTest, EmptyLabelHeaderIsTheGoldenText) {
	const auto document = view->contentsJson(nullptr, QString(), false, 0);
	EXPECT_EQ(Dump(document), Golden("document_header.json"));
	EXPECT_EQ(document["version"].int_value(), 1000);
	EXPECT_EQ(document["layers"].dump(), "[]");
	// The parts are template name, label name and height by width, then the elements' text and the
	// workbook's name. With neither of the last two the text ends at the comma.
	EXPECT_EQ(keysOf(), "Shelf,stock,30mm*40mm,");

	auto named = StockL40();
	// A template name set on the label takes the place of "Shelf", the name the template was made
	// with. StockL40 leaves it unset, so the check above still sees "Shelf".
	named.templateName = "Named";
	labelTemplate->bindLabel(named, false);
	EXPECT_EQ(keysOf(), "Named,stock,30mm*40mm,");
}

TEST_F(ViewDocumentTest, NumbersAreWrittenWithSixSignificantDigits) {
	auto label = StockL40();
	label.width = 50.f;
	label.height = 42.125f;
	// At six significant digits 12.3456789 is rounded to 12.3457, and 2500000 turns to the
	// exponent form 2.5e+06. The height 42.125 has five digits and keeps them all.
	label.editTop = 12.3456789;
	label.editLeft = 2500000.;
	labelTemplate->bindLabel(label, false);
	const auto document = view->contentsJson(nullptr, QString(), false, 0);
	const auto text = document.dump();
	EXPECT_EQ(document["width"].dump(), "50");
	EXPECT_EQ(document["size"]["width"].dump(), "50");
	EXPECT_EQ(document["height"].dump(), "42.125");
	// The comma in the searched text marks the end of the number: a longer form such as 12.34568
	// would not match.
	EXPECT_NE(text.find("\"editTop\": 12.3457,"), std::string::npos) << text;
	EXPECT_NE(text.find("\"editLeft\": 2.5e+06,"), std::string::npos) << text;
	EXPECT_EQ(keysOf(), "Shelf,stock,42.125mm*50mm,");
}

TEST_F(ViewDocumentTest, LockFlagAndCloudLabelId) {
	struct Case {
		int labelType = 0;
		bool adaptive = false;
		int isLockLabel = 0;
	};
	// Of these cases type 1 without adaptive length is the one that locks; the same type with
	// adaptive length does not, nor does type 3 without it.
	for (const auto &[type, adaptive, expected] : {
			Case{ 1, true, 0 },
			Case{ 1, false, 1 },
			Case{ 3, false, 0 },
			Case{ 2, true, 0 } }) {
		auto label = StockL40();
		label.labelType = type;
		labelTemplate->bindLabel(label, false);
		scene->setAdaptiveLength(adaptive);
		const auto document = view->contentsJson(nullptr, {}, false, 0);
		EXPECT_EQ(document["isLockLabel"].int_value(), expected) << type;
		EXPECT_EQ(document["editorType"].int_value(), type);
	}

	auto custom = StockL40();
	custom.isCustom = true;
	labelTemplate->bindLabel(custom, false);
	// A custom label gets the id "0" in a cloud document and keeps its own id in a local one. A
	// label that is not custom keeps "L-40" in the cloud as well. The quotes in the dump show that
	// the id stays a string.
	EXPECT_EQ(
		view->contentsJson(nullptr, {}, true, 0)["size"]["labelId"].dump(),
		"\"0\"");
	EXPECT_EQ(
		view->contentsJson(nullptr, {}, false, 0)["size"]["labelId"].dump(),
		"\"L-40\"");
	custom.isCustom = false;
	labelTemplate->bindLabel(custom, false);
	EXPECT_EQ(
		view->contentsJson(nullptr, {}, true, 0)["size"]["labelId"].dump(),
		"\"L-40\"");
}

TEST_F(ViewDocumentTest, EveryKindIsTheGoldenTextAndReadsBackUnchanged) {
	addEveryKind();
	const auto first = view->contentsJson(nullptr, QString(), false, 0);
	ASSERT_EQ(first["layers"].array_items().size(), 12u);

	// Topmost first, every element object the element's own with "codes"
	// as a number.
	const auto items = scene->itemList(false);
	for (auto i = 0; i != items.size(); ++i) {
		auto own = static_cast<Item::Base*>(items[i])->serialization();
		if (own["type"].int_value() == Core::GraphicsType::BarCode) {
			EXPECT_EQ(own["codes"].dump(), "\"code39\"");
			// The element names its code as text, while the document stores a number, 1 for
			// "code39". This is the one key changed before the comparison; the rest must match as
			// it stands.
			own["codes"] = 1;
		}
		EXPECT_EQ(Json(own).dump(), first["layers"][i].dump()) << i;
	}

	// New texts are measured again once read (their stored width is the
	// palette's whole number), so the document of a read label is the
	// stored form.
	const auto text = rewritten(first.dump());
	EXPECT_EQ(text, Golden("document_every_kind.json"));
	// The first reading may change measured widths, but a second one must change nothing, or a
	// label would drift a little with every opening and saving.
	EXPECT_EQ(rewritten(text), text);

	// Through a local file as the local save writes it.
	auto folder = QTemporaryDir();
	ASSERT_TRUE(folder.isValid());
	const auto path = folder.filePath("label.tavrio");
	ASSERT_TRUE(Storage::Storage::writeTemplate(
		path,
		QString::fromStdString(text)));
	const auto read = Storage::Storage::Impl::readEncryptedFile(path);
	EXPECT_EQ(read.toStdString(), text);
	EXPECT_EQ(rewritten(read.toStdString()), text);
}

// Opened and saved, a document is written back as it was read: what the
// reader cannot show, what this version does not know at every level and
// what it reads without writing.
TEST_F(ViewDocumentTest, AnOpenedDocumentIsWrittenBackAsRead) {
	auto root = view->contentsJson(nullptr, {}, false, 0).object_items();
	// json11 values cannot be changed in place, so each level is copied out, edited and assigned
	// back to its parent. An edit that is not assigned back is lost.
	auto size = root["size"].object_items();
	size["machineType"] = "22";
	size["labelSize"] = "40mm*30mm roll";
	size["labelId"] = "";
	size["laterSizeKey"] = Json::array{ 1, "two" };
	// The stock's picture comes from this computer's stock table.
	size["previewUrl"] = "";
	root["size"] = size;
	root["laterRootKey"] = Json::object{ { "a", 1 } };
	// A binding whose workbook is not on this computer.
	root["excelPath"] = "/nowhere/book.xlsx";
	root["excelSelectedRows"] = Json::array{ 1, 2, 3 };

	auto table = Tests::ElementFixture("table_merged.json");
	table["rotationAngle"] = 90;
	table["laterTableKey"] = true;
	auto cells = table["formAttribution"].array_items();
	auto first = cells[0].object_items();
	first["isDeleteLine"] = true;
	first["verticalAlign"] = 2;
	first["laterCellKey"] = "x";
	cells[0] = first;
	table["formAttribution"] = cells;

	auto text = Tests::ElementFixture("text_free.json");
	text["laterTextKey"] = 7;
	auto attribution = text["textAttribution"].object_items();
	attribution["laterFontKey"] = Json::array{};
	text["textAttribution"] = attribution;

	auto tall = Tests::ElementFixture("table_merged.json");
	tall["rowNumbers"] = 11;
	auto keyless = Tests::ElementFixture("table_merged.json");
	auto keylessCells = keyless["formAttribution"].array_items();
	auto bare = keylessCells[1].object_items();
	bare.erase("fontSize");
	keylessCells[1] = bare;
	keyless["formAttribution"] = keylessCells;

	// Of these seven entries two become elements, the text and the rotated table. Kind 7, the
	// table of 11 rows, the table with a cell lacking "fontSize", the string and the number do
	// not. They stand between and after the two, so the writer must put each entry back in its own
	// place, not just append them.
	root["layers"] = Json::array{
		text,
		Json::object{ { "type", 7 }, { "later", "kind" } },
		tall,
		table,
		Json("no object"),
		keyless,
		Json(5),
	};
	const auto original = Json(root).dump();

	auto loaded = Template::loadFromJson(
		"Shelf",
		QString::fromStdString(original));
	ASSERT_TRUE(loaded.has_value());
	auto opened = Scene(loaded->first, nullptr);
	auto openedView = View(&opened, 1);
	// Unlike rewritten, which adds the elements itself, this goes through the scene's own parsing,
	// and the entries that no element stands for survive on this path.
	opened.parseLayers(loaded->second, 1.f, 0, false, false);
	ASSERT_EQ(opened.itemList(false).size(), 2);
	EXPECT_EQ(
		openedView.contentsJson(nullptr, {}, false, 0).dump(),
		original);

	// An edit writes what changed and keeps the rest as read.
	for (const auto item : opened.itemList(false)) {
		const auto element = static_cast<Item::Base*>(item);
		if (element->ID() == Core::GraphicsType::Table) {
			element->moveBy(10., 0.);
		}
	}
	const auto edited = openedView.contentsJson(nullptr, {}, false, 0);
	// Index 3 is still the moved table and index 2 the table of 11 rows: an edit to one element
	// shifts no entry. Only the position may differ from what was read.
	const auto &written = edited["layers"][3];
	EXPECT_EQ(
		written["x"].number_value(),
		table["x"].number_value() + 10.);
	EXPECT_EQ(written["rotationAngle"].int_value(), 90);
	EXPECT_EQ(written["laterTableKey"].dump(), "true");
	EXPECT_EQ(written["formAttribution"].dump(), table["formAttribution"].dump());
	EXPECT_EQ(edited["layers"][2].dump(), Json(tall).dump());
}

TEST_F(ViewDocumentTest, BarCodeNumbersAndWrongTypesPassThrough) {
	struct Case {
		Item::BarCodeType type;
		int number = 0;
	};
	for (const auto &[type, number] : {
			Case{ Item::BarCodeType::Code128, 0 },
			Case{ Item::BarCodeType::Code39, 1 },
			Case{ Item::BarCodeType::Code93, 2 },
			Case{ Item::BarCodeType::Ean13, 4 },
			Case{ Item::BarCodeType::Itf25, 13 } }) {
		auto doc = Item::BarCodeDoc();
		doc.frame.rect = QRectF(0, 0, 200, 80);
		doc.data = "1234567";
		doc.codes = type;
		auto element = Item::BarCode::fromJson(doc.toJson(), 1.);
		ASSERT_NE(element, nullptr);
		scene->addItem(element.get());
		const auto document = view->contentsJson(nullptr, {}, false, 0);
		EXPECT_EQ(document["layers"][0]["codes"].dump(), std::to_string(number));
		// The element keeps its name.
		EXPECT_TRUE(element->serialization()["codes"].is_string());
		// The unique_ptr still owns the element, so the scene has to give it up before the pointer
		// deletes it. The scene is then empty again and the next case finds its layer at index 0.
		scene->removeItem(element.get());
	}

	// An element whose members have other types than expected.
	class Odd final : public Item::Base {
	public:
		int ID() const override {
			return 9;
		}
		Json::object serialization() const override {
			return {
				{ "type", 9 },
				{ "codes", 39 },
				{ "data", Json::array{ 1 } },
			};
		}
	};
	// Its kind is that of a picture, but "type" is a string and "data" a number. The document is
	// written with the cloud flag, under which local pictures are uploaded, so these values must
	// come through as they are and not be taken for a path.
	class OddPicture final : public Item::Base {
	public:
		int ID() const override {
			return 0;
		}
		Json::object serialization() const override {
			return { { "type", "0" }, { "data", 5 } };
		}
	};
	scene->addItem(new Odd());
	scene->addItem(new OddPicture());
	const auto document = view->contentsJson(nullptr, {}, true, 0);
	const auto layers = document["layers"].dump();
	// json11 keeps the keys of an object in a std::map, so they print in alphabetical order,
	// whatever order serialization lists them in.
	EXPECT_NE(layers.find("{\"codes\": 39, \"data\": [1], \"type\": 9}"), std::string::npos) << layers;
	EXPECT_NE(layers.find("{\"data\": 5, \"type\": \"0\"}"), std::string::npos) << layers;
}

TEST_F(ViewDocumentTest, KeysTextIsCutAtAWholeCharacter) {
	// 4095 bytes end inside the last "é" (two bytes each).
	auto label = StockL40();
	// "Shelf," takes 6 of the 4095 bytes and leaves 4089. At two bytes each 2044 characters fit,
	// 4088 bytes, so the text ends at 4094 and the odd byte stays unused. Half a character would
	// not survive the conversion to QString and back.
	label.labelName = QString(2100, QChar(0xE9));
	labelTemplate->bindLabel(label, false);
	const auto keys = keysOf();
	const auto prefix = std::string("Shelf,");
	EXPECT_EQ(keys.size(), 4094u);
	EXPECT_EQ(QString::fromStdString(keys).toUtf8().toStdString(), keys);
	EXPECT_EQ(keys.substr(0, prefix.size()), prefix);

	// With one byte per character nothing has to be held back, and the text fills all 4095 bytes.
	label.labelName = QString(5000, 'a');
	labelTemplate->bindLabel(label, false);
	EXPECT_EQ(keysOf().size(), 4095u);
}

TEST_F(ViewDocumentTest, ExcelKeysOnlyWithWorkbookAndBoundElement) {
	auto text = new Item::Text(QPointF(10, 10), "Cell", false, false, false, false);
	add(text);
	EXPECT_FALSE(view->contentsJson(nullptr, {}, false, 0).object_items().count("excelPath"));

	scene->setExcelDocument(std::make_shared<Data::DataExcelDocument>(
		"/tmp/none/book.xlsx",
		true));
	auto selected = std::make_shared<Data::DataExcelSelected>();
	// The rows are written in ascending order, [2, 4, 9], while the columns below keep the order
	// they were chosen in, [3, 1].
	selected->selectedRows = { 4, 2, 9 };
	selected->selectedColumns = { 3, 1 };
	selected->visibleColumns = { 1, 3 };
	selected->verticalArrangement = 2;
	selected->realName = "Stock list.xlsx";
	auto kinds = QMap<Core::GraphicsType, int>();
	kinds.insert(Core::GraphicsType::BarCode, 2);
	kinds.insert(Core::GraphicsType::Text, 0);
	selected->sheetColTypes = { { kinds }, {} };
	scene->setExcelSelected(selected);
	// A workbook and a selection are not enough: the keys appear once an element is bound to the
	// workbook, as the next step does.
	EXPECT_FALSE(view->contentsJson(nullptr, {}, false, 0).object_items().count("excelPath"));

	scene->addExcelTextItem(text);
	scene->setExcelRowIndex(1);
	auto document = view->contentsJson(nullptr, {}, false, 1);
	EXPECT_EQ(document["excelPath"].string_value(), "/tmp/none/book.xlsx");
	EXPECT_EQ(document["excelSelectedRows"].dump(), "[2, 4, 9]");
	EXPECT_EQ(document["excelSelectedColumns"].dump(), "[3, 1]");
	EXPECT_EQ(document["excelVisibledColumns"].dump(), "[1, 3]");
	EXPECT_EQ(document["excelVerticalArrangement"].dump(), "true");
	EXPECT_EQ(document["excelFirstRowAsHeader"].dump(), "true");
	EXPECT_EQ(document["excelSelectedSheet"].int_value(), 0);
	// The document counts rows from one, so index 1 is written as 2.
	EXPECT_EQ(document["excelSelectedRowIndex"].int_value(), 2);
	// The value is JSON text inside a string, so its line breaks and indents count too. Kinds and
	// their numbers are both written as strings: Text with 0 gives "4": "0", BarCode with 2 gives
	// "9": "2". The sheet without entries gets "#" as key and value.
	EXPECT_EQ(
		document["excelSelectedSheetColTypes"].string_value(),
		"[\n"
		"    [\n"
		"        {\n"
		"            \"4\": \"0\",\n"
		"            \"9\": \"2\"\n"
		"        }\n"
		"    ],\n"
		"    [\n"
		"        {\n"
		"            \"#\": \"#\"\n"
		"        }\n"
		"    ]\n"
		"]\n");

	// Another row is shown while the document is written, then put back.
	document = view->contentsJson(nullptr, "https://h/b.xlsx", false, 2);
	EXPECT_EQ(document["excelSelectedRowIndex"].int_value(), 3);
	EXPECT_EQ(document["excelPath"].string_value(), "https://h/b.xlsx");
	EXPECT_EQ(scene->excelRowIndex(), 1);
	// A row outside the chosen rows is not shown.
	document = view->contentsJson(nullptr, {}, false, 7);
	EXPECT_EQ(document["excelSelectedRowIndex"].int_value(), 2);
	EXPECT_EQ(scene->excelRowIndex(), 1);

	EXPECT_EQ(keysOf(), "Shelf,stock,30mm*40mm,Cell,Stock list.xlsx");
	// The scene shares this object, so the change takes effect without setting it again. Without a
	// real name the key text uses the file name from the workbook's path.
	selected->realName.clear();
	EXPECT_EQ(keysOf(), "Shelf,stock,30mm*40mm,Cell,book.xlsx");
}

// An element whose object is given, as a picture of any "data" writes.
class Picture final : public Item::Base {
public:
	explicit Picture(QString data) : _data(data) {
	}
	int ID() const override {
		return Core::GraphicsType::Picture;
	}
	Json::object serialization() const override {
		return { { "type", 0 }, { "data", _data.toStdString() } };
	}

private:
	QString _data;

};

TEST_F(ViewDocumentTest, CloudDocumentsUploadLocalPictures) {
	auto storage = Tests::FakeStorageService(server);
	ASSERT_NE(Tests::UseStorageClient(), nullptr);
	// The user's id becomes part of the object keys; the pattern below expects it as "42_".
	Data::Login::getInstance()->setUserInfo(Tests::UserWithId(42));

	const auto add = [&](QString data) {
		const auto element = new Picture(data);
		scene->addItem(element);
		return element;
	};
	// Only pictures of the program's own folder go up.
	auto working = Tests::WorkingFolder();
	ASSERT_TRUE(working.valid());
	ASSERT_TRUE(QDir().mkpath(gWorkingDir + "Tavrio/File/User"));
	const auto folder = QDir(gWorkingDir + "Tavrio/File/User");
	// The dot in the folder's name matters for "photos.v2/photo", which has no suffix: a search
	// for the last dot of the whole path would take "v2/photo" for one.
	ASSERT_TRUE(folder.mkdir("photos.v2"));
	auto elsewhere = QTemporaryDir();
	ASSERT_TRUE(elsewhere.isValid());
	const auto outside = elsewhere.filePath("private.png");
	const auto photo = folder.filePath("photos.v2/photo.png");
	auto image = QImage(8, 8, QImage::Format_ARGB32);
	image.fill(Qt::red);
	ASSERT_TRUE(image.save(photo, "PNG"));
	ASSERT_TRUE(image.save(outside, "PNG"));
	const auto bare = folder.filePath("photos.v2/photo");
	ASSERT_TRUE(QFile::copy(photo, bare));
	const auto notes = folder.filePath("notes.png");
	auto file = QFile(notes);
	ASSERT_TRUE(file.open(QIODevice::WriteOnly));
	// The name and folder would let this file go up, but its content is no picture, so its path
	// must stay in the document.
	file.write("secret notes, not a picture");
	file.close();
	// "HTTP" is no address: the test of the scheme is case-sensitive.
	ASSERT_TRUE(QDir::setCurrent(folder.path()));
	add(outside);
	ASSERT_TRUE(QFile::copy(photo, folder.filePath("HTTP.png")));

	add("http://files.tavrio.test/kept.png");
	add(photo);
	add("HTTP.png");
	add(notes);
	add(bare);

	auto failure = QString();
	const auto document = view->contentsJson(nullptr, {}, true, 0, &failure);
	ASSERT_FALSE(document.is_null()) << failure.toStdString();
	auto written = std::vector<std::string>();
	for (const auto &layer : document["layers"].array_items()) {
		written.push_back(layer["data"].string_value());
	}
	// By index: 0 is the photo without suffix, 1 the notes, 2 "HTTP.png", 3 the photo, 4 the web
	// address and 5 the file outside the folder. Of these 0, 2 and 3 are uploaded.
	ASSERT_EQ(written.size(), 6u);
	// Topmost first: the last added leads.
	EXPECT_EQ(written[5], outside.toStdString());
	EXPECT_EQ(written[4], "http://files.tavrio.test/kept.png");
	EXPECT_EQ(written[1], notes.toStdString());
	const auto domain = std::string(Tests::FakeStorageService::kDomain);
	// The suffix is optional, but the dot before it is not: a file without one gets a key that
	// ends in the dot.
	const auto key = QRegularExpression(
		"^image/\\d{8}/42_\\d{9}_\\d{4}\\.(png)?$");
	for (const auto index : { 0, 2, 3 }) {
		const auto &data = written[index];
		ASSERT_EQ(data.substr(0, domain.size()), domain) << data;
		// An uploaded picture's address is the domain, then "business/app/", then the object key.
		// The service stores the object under the last two together.
		const auto full = QString::fromStdString(data.substr(domain.size()));
		ASSERT_TRUE(full.startsWith("business/app/")) << data;
		const auto objectKey = full.mid(int(strlen("business/app/")));
		EXPECT_TRUE(key.match(objectKey).hasMatch()) << data;
		const auto stored = storage.object(full);
		ASSERT_NE(stored, nullptr) << data;
		EXPECT_FALSE(QImage::fromData(stored->body).isNull());
	}
	// The suffix comes from the file name, not from its folder.
	EXPECT_TRUE(QString::fromStdString(written[0]).endsWith("."));
	EXPECT_TRUE(QString::fromStdString(written[2]).endsWith(".png"));
	EXPECT_EQ(storage.objectCount(), 3);
	// The elements keep their local paths.
	EXPECT_EQ(
		Json(static_cast<Item::Base*>(scene->itemList(false)[3])->serialization())["data"].string_value(),
		photo.toStdString());

	// A failed upload leaves no document to store.
	storage.failNext(100, [](const Tests::FakeRequest &) {
		return Tests::FakeStorageService::Error(500, "Broken", "Down.");
	});
	scene->setExcelRowIndex(0);
	failure.clear();
	// A null document is the sign of failure, so a caller has to test for it before storing
	// anything. The message was cleared first, so the text checked next comes from this call.
	EXPECT_TRUE(view->contentsJson(nullptr, {}, true, 0, &failure).is_null());
	EXPECT_FALSE(failure.isEmpty());
	// Without the cloud flag nothing is uploaded.
	EXPECT_FALSE(view->contentsJson(nullptr, {}, false, 0).is_null());
	// The current directory belongs to the whole process. It is moved out of the working folder
	// before that folder's object goes out of scope, so later tests do not start inside it.
	QDir::setCurrent(QDir::tempPath());
}

} // namespace
