/*
 * Checks how the records of a label's elements are read from JSON at a given scale and written
 * back. Most tests take a fixture, change or drop one key with WithValue or Without, read it
 * through fromJson and compare a field; a missing required key gives an empty optional instead of
 * a record. The picture tests go on to resolvePicture, which settles on a local file, a fetched
 * copy, the embedded bytes or the default picture, and so depend on the working folder and a local
 * server. The ElementTexts tests work on the JSON itself, measuring and cutting texts that are too
 * long.
 */
#include "Graphics/items/item_document_kinds.h"

#include "Data/data_font.h"
#include "Data/data_image.h"
#include "ui/text/text_util.h"
#include "core/settings.h"
#include "support/fake_http_server.h"
#include "support/shared_database.h"
#include "support/test_files.h"
#include "support/working_folder.h"

#include <QtCore/QBuffer>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QResource>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

using namespace Graphics::Item;
using Tests::FakeHttpServer;
using Tests::FakeResponse;

// Trimmed so that a line break at the end of the file does not spoil the byte comparison in
// expectWritesBack. A file that cannot be opened fails the test and gives an empty text.
[[nodiscard]] QByteArray FixtureText(const char *name) {
	auto file = QFile(QString(TAVRIO_ITEM_FIXTURES) + '/' + name);
	EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
	return file.readAll().trimmed();
}

// Text that does not parse fails the test and gives an empty object, because json11 answers
// object_items() of a non-object with an empty map.
[[nodiscard]] ElementObject Fixture(const char *name) {
	auto error = std::string();
	const auto parsed = json11::Json::parse(
		FixtureText(name).toStdString(),
		error);
	EXPECT_TRUE(error.empty()) << error;
	return parsed.object_items();
}

// json11 keeps object keys in a sorted map, so two equal objects dump to the same string whatever
// order their keys were added in.
[[nodiscard]] std::string Dump(const ElementObject &object) {
	return json11::Json(object).dump();
}

// Works on its own copy, so one fixture can serve many cases. Erasing an absent key does nothing,
// so a mistyped key leaves the object whole and the refusal expected of it fails.
[[nodiscard]] ElementObject Without(ElementObject object, const char *key) {
	object.erase(key);
	return object;
}

// Adds the key if it is absent and replaces its value otherwise. Calls can be nested to change
// several keys, since the caller's object is not touched.
[[nodiscard]] ElementObject WithValue(
		ElementObject object,
		const char *key,
		json11::Json value) {
	object[key] = std::move(value);
	return object;
}

// A fresh working folder, the packed pictures and the local database
// that the table's font lookup reads.
class DocumentKindsTest : public ::testing::Test {
protected:
	// The database is made ready once for the suite, while _folder is a member and so is made anew
	// for each test.
	static void SetUpTestSuite() {
		(void)Tests::SharedDatabase();
	}
	// A fatal failure here keeps the test body from running, which matters because the paths used
	// below are built on gWorkingDir.
	void SetUp() override {
		ASSERT_TRUE(_folder.valid());
	}

	// The parts are joined without a slash, so gWorkingDir has to end with one.
	[[nodiscard]] QString stickerFolder() const {
		return gWorkingDir + "Tavrio/File/Stickers";
	}

	// Reads, writes, reads the written form and writes again. The first comparison shows that a
	// second pass changes nothing, the second that the first pass already gave the fixture's exact
	// bytes. The scale stays 1, since other scales change lengths and sizes. A fixture must
	// therefore have its keys sorted and spaced as json11 dumps them.
	template <typename Doc>
	void expectWritesBack(const char *name) {
		const auto fixture = Fixture(name);
		const auto first = Doc::fromJson(fixture, 1.);
		ASSERT_TRUE(first.has_value()) << name;
		const auto written = first->toJson();
		const auto second = Doc::fromJson(written, 1.);
		ASSERT_TRUE(second.has_value()) << name;
		EXPECT_EQ(Dump(second->toJson()), Dump(written)) << name;
		// The fixtures are in the written form already.
		EXPECT_EQ(Dump(written), FixtureText(name).toStdString()) << name;
	}

	Tests::WorkingFolder _folder;

};

} // namespace

TEST_F(DocumentKindsTest, FixturesWriteBackByteForByte) {
	expectWritesBack<BarCodeDoc>("barcode_serial.json");
	expectWritesBack<QrCodeDoc>("qrcode_excel.json");
	expectWritesBack<RfidDoc>("rfid.json");
	expectWritesBack<ImageDoc>("picture_embedded.json");
	expectWritesBack<ImageDoc>("sticker.json");
	expectWritesBack<LineDoc>("line.json");
	expectWritesBack<ShapeDoc>("shape.json");
	expectWritesBack<TableDoc>("table_merged.json");
}

TEST_F(DocumentKindsTest, MissingRequiredKeyGivesNoRecord) {
	// The record argument is there for its type alone: decltype turns it into Doc, as a lambda
	// with an auto parameter cannot be given a type argument as simply. Its value is not read.
	const auto refused = [](auto doc, const char *name, const char *key) {
		using Doc = decltype(doc);
		EXPECT_FALSE(Doc::fromJson(Without(Fixture(name), key), 1.))
			<< name << " without " << key;
	};
	// The two serial number keys are required here because this fixture is bound to the counter;
	// the unbound case further down reads without serialNoStart.
	for (const auto key : { "data", "codes", "layout", "zIndex", "x",
			"locked", "rotationAngle", "serialNoStart", "serialNoLength" }) {
		refused(BarCodeDoc(), "barcode_serial.json", key);
	}
	for (const auto key : { "data", "codes", "errorCorrectionLevel" }) {
		refused(QrCodeDoc(), "qrcode_excel.json", key);
	}
	for (const auto key : { "rfidString", "rfidStorageArea", "rfidDataType" }) {
		refused(RfidDoc(), "rfid.json", key);
	}
	refused(ImageDoc(), "picture_embedded.json", "data");
	refused(ImageDoc(), "sticker.json", "stickerId");
	for (const auto key : { "pattern", "thickness", "locked", "height" }) {
		refused(LineDoc(), "line.json", key);
	}
	for (const auto key : { "shape", "pattern", "thickness" }) {
		refused(ShapeDoc(), "shape.json", key);
	}
	for (const auto key : { "rowNumbers", "columnNumbers", "formAttribution" }) {
		refused(TableDoc(), "table_merged.json", key);
	}

	// Not bound to the counter: its keys are not needed.
	const auto unbound = WithValue(
		Without(Fixture("barcode_serial.json"), "serialNoStart"),
		"serialNoType",
		"");
	// An empty serialNoType is what marks the element as unbound, so the missing start value no
	// longer refuses it and the record simply has no serial part.
	const auto barcode = BarCodeDoc::fromJson(unbound, 1.);
	ASSERT_TRUE(barcode.has_value());
	EXPECT_FALSE(barcode->binding.serial.has_value());

	// A table whose cell lacks a required key is refused whole.
	auto table = Fixture("table_merged.json");
	// json11 values cannot be changed in place, so the array and the cell are copied out, edited
	// and put back before the table is read.
	auto cells = table["formAttribution"].array_items();
	auto cell = cells[1].object_items();
	cell.erase("fontSize");
	cells[1] = cell;
	EXPECT_FALSE(TableDoc::fromJson(WithValue(table, "formAttribution", cells), 1.));
}

TEST_F(DocumentKindsTest, BarCodeKeys) {
	const auto fixture = Fixture("barcode_serial.json");
	// The stored value is a Json so that one list can mix numbers and names. Names are matched
	// with their case: "CODE39" is not recognised and gives Code128, as do "qr", 99 and -1.
	struct CodesCase {
		json11::Json codes;
		BarCodeType expected;
	};
	const CodesCase codes[] = {
		// A number is the Excel binding's code format number.
		{ 4, Ean13 },
		{ 0, Code128 },
		{ 1, Code39 },
		{ 2, Code93 },
		{ 13, Itf25 },
		{ 14, Code128 },
		{ "ean13", Ean13 },
		{ "CODE39", Code128 },
		{ "gs1128", Gs1128 },
		{ "qr", Code128 },
		{ 99, Code128 },
		{ -1, Code128 },
	};
	for (const auto &test : codes) {
		const auto doc = BarCodeDoc::fromJson(
			WithValue(fixture, "codes", test.codes),
			1.);
		ASSERT_TRUE(doc.has_value());
		EXPECT_EQ(doc->codes, test.expected) << test.codes.dump();
	}

	// Layout 2 hides the text whether it is stored as a number or as a string, and null counts as
	// showing it. The EAN and UPC kinds listed show their text whatever the layout says; ITF-14
	// follows it.
	struct LayoutCase {
		json11::Json codes;
		json11::Json layout;
		bool shows;
	};
	const LayoutCase layouts[] = {
		{ "code128", "2", false },
		{ "code128", 2, false },
		{ "code128", "1", true },
		{ "code128", nullptr, true },
		{ "ean13", "2", true },
		{ "upce", 2, true },
		{ "ean8", 2, true },
		{ "upca", 2, true },
		{ "itf14", 2, false },
	};
	for (const auto &test : layouts) {
		auto object = WithValue(fixture, "codes", test.codes);
		const auto doc = BarCodeDoc::fromJson(
			WithValue(object, "layout", test.layout),
			1.);
		ASSERT_TRUE(doc.has_value());
		EXPECT_EQ(doc->showsText(), test.shows)
			<< test.codes.dump() << test.layout.dump();
	}

	// An unknown number such as 7 gives Justify, not the Center that 0 stands for. A null gives no
	// alignment at all, which is kept apart from any default by the optional.
	struct AlignCase {
		json11::Json stored;
		std::optional<BarCodeTextAlign> expected;
	};
	const AlignCase aligns[] = {
		{ 0, BarCodeTextAlign::Center },
		{ 1, BarCodeTextAlign::Justify },
		{ 2, BarCodeTextAlign::Left },
		{ 3, BarCodeTextAlign::Right },
		{ 7, BarCodeTextAlign::Justify },
		{ nullptr, std::nullopt },
	};
	for (const auto &test : aligns) {
		const auto doc = BarCodeDoc::fromJson(
			WithValue(fixture, "barCodeAlignType", test.stored),
			1.);
		ASSERT_TRUE(doc.has_value());
		EXPECT_EQ(doc->textAlign, test.expected) << test.stored.dump();
	}

	// Only alignment, bold and size are taken, the size rounded down.
	const auto half = BarCodeDoc::fromJson(fixture, 0.5);
	ASSERT_TRUE(half.has_value() && half->font.has_value());
	// The font size ends as a whole number at half scale, while the frame below keeps its
	// fraction: a width of 90.25 is not rounded.
	EXPECT_EQ(half->font->pixelSize, 4);
	EXPECT_TRUE(half->font->bold);
	EXPECT_EQ(half->font->alignment, Qt::AlignJustify);
	EXPECT_EQ(half->frame.rect, QRectF(12., 16., 90.25, 30.));
	EXPECT_EQ(half->frame.z, 2010.);
	EXPECT_EQ(half->frame.rotation, 90.);
	EXPECT_TRUE(half->frame.locked);
	EXPECT_EQ(half->frame.mirrorId, "m-1");
	EXPECT_EQ(half->binding.horizontalAlign, 2);
	ASSERT_TRUE(half->binding.serial.has_value());
	// The fixture is bound to the counter, so the serial part must be there before its fields are
	// read; on an unbound element it is an empty optional.
	EXPECT_EQ(half->binding.serial->current, 7);
	EXPECT_EQ(half->binding.serial->index, 3);
	EXPECT_EQ(half->binding.serial->suffix, QString::fromUtf8("号"));
	EXPECT_EQ(half->toJson().at("serialNoType").string_value(), "9");

	// An alignment outside the known numbers falls back to the centre in both directions. A size
	// of 1 at scale 0.5 is 0.5 and is rounded down to 0, so no smallest size is applied here. The
	// bold key is left out and reads as false.
	const auto odd = WithValue(fixture, "textAttribution", json11::Json::object{
		{ "alignment", 9 },
		{ "fontSize", 1 },
	});
	const auto plain = BarCodeDoc::fromJson(odd, 0.5);
	ASSERT_TRUE(plain.has_value() && plain->font.has_value());
	EXPECT_EQ(plain->font->alignment, Qt::AlignHCenter | Qt::AlignVCenter);
	EXPECT_EQ(plain->font->pixelSize, 0);
	EXPECT_FALSE(plain->font->bold);
	// Without the whole text block there is no font at all, which differs from a font made of
	// defaults as in the case above.
	EXPECT_FALSE(BarCodeDoc::fromJson(
		Without(fixture, "textAttribution"),
		1.)->font.has_value());
}

TEST_F(DocumentKindsTest, QrCodeAndRfidKeys) {
	// Read at scale 2, so the expected frame is in scaled units. The error level and the Excel
	// column are plain numbers that the scale must not touch.
	const auto qr = QrCodeDoc::fromJson(Fixture("qrcode_excel.json"), 2.);
	ASSERT_TRUE(qr.has_value());
	EXPECT_EQ(qr->codes, Pdf417Format);
	EXPECT_EQ(qr->errorCorrectionLevel, 2);
	EXPECT_EQ(qr->binding.excelColumn, 3);
	EXPECT_EQ(qr->binding.verticalAlign, 3);
	EXPECT_EQ(qr->frame.rect, QRectF(20., 25., 160., 160.));

	// A format outside the table is QR Code; a level outside 0 to 3 is
	// kept for the encoder to refuse with a warning.
	auto odd = WithValue(Fixture("qrcode_excel.json"), "codes", 7);
	odd = WithValue(odd, "errorCorrectionLevel", 40);
	// The alignment is handled differently from the level: 9 is out of range and becomes 0, while
	// a level of 40 is kept as stored.
	odd = WithValue(odd, "horizontalAlign", 9);
	const auto clamped = QrCodeDoc::fromJson(odd, 1.);
	ASSERT_TRUE(clamped.has_value());
	EXPECT_EQ(clamped->codes, QrCodeFormat);
	EXPECT_EQ(clamped->errorCorrectionLevel, 40);
	EXPECT_EQ(clamped->binding.horizontalAlign, 0);

	// Not bound to Excel: the stored column is not taken.
	const auto unbound = QrCodeDoc::fromJson(
		WithValue(Fixture("qrcode_excel.json"), "isMatchExcel", false),
		1.);
	// A column of -1 means that the element is bound to none, even though the fixture still stores
	// one.
	EXPECT_EQ(unbound->binding.excelColumn, -1);

	// The RFID reads none of z, lock and rotation, and writes no mirror
	// or label-alignment keys.
	auto rfid = Fixture("rfid.json");
	for (const auto key : { "zIndex", "locked", "rotationAngle" }) {
		rfid.erase(key);
	}
	// The erased keys show that the RFID does not require them. These two are put in instead, to
	// show that they are dropped on writing rather than carried through.
	rfid["isMirrorSelected"] = true;
	rfid["horizontalAlign"] = 2;
	const auto doc = RfidDoc::fromJson(rfid, 1.);
	ASSERT_TRUE(doc.has_value());
	EXPECT_EQ(doc->frame.z, 0.);
	EXPECT_EQ(doc->rfidString, "A1B2");
	EXPECT_EQ(doc->storageArea, 2);
	EXPECT_EQ(doc->dataType, 1);
	const auto written = doc->toJson();
	for (const auto key : { "isMirrorSelected", "mirrorId",
			"horizontalAlign", "verticalAlign" }) {
		EXPECT_EQ(written.count(key), 0u) << key;
	}
	// zIndex is still written, as 0, although it was not in the object that was read.
	EXPECT_EQ(written.at("zIndex").number_value(), 0.);
}

TEST_F(DocumentKindsTest, PictureAndStickerKeys) {
	const auto picture = Fixture("picture_embedded.json");
	// Both a stored 0 and a null are taken as not set and become 150. Other values pass unchanged,
	// with no upper limit.
	struct ContrastCase {
		json11::Json stored;
		int expected;
	};
	const ContrastCase contrasts[] = {
		{ 0, 150 },
		{ nullptr, 150 },
		{ 90, 90 },
		{ 255, 255 },
		// Kept: the item leaves such a picture unconverted.
		{ 4000, 4000 },
	};
	for (const auto &test : contrasts) {
		const auto doc = ImageDoc::fromJson(
			WithValue(picture, "contrast", test.stored),
			1.);
		ASSERT_TRUE(doc.has_value());
		EXPECT_EQ(doc->contrast, test.expected) << test.stored.dump();
	}
	const auto defaults = ImageDoc::fromJson(
		Without(Without(picture, "filterType"), "isAspectRatio"),
		1.);
	// Both keys were removed together: neither is required, and each has its own default.
	EXPECT_EQ(defaults->filterType, 1);
	EXPECT_TRUE(defaults->aspectRatio);
	EXPECT_EQ(defaults->frame.z, 1003.);
	// A stored 5 becomes 1006 for a picture, whereas a shape stored with 5 stays at z 5, so equal
	// stored numbers do not mean equal places in the stack.
	EXPECT_EQ(
		ImageDoc::fromJson(WithValue(picture, "zIndex", 5), 1.)->frame.z,
		1006.);

	const auto sticker = Fixture("sticker.json");
	// The sticker's thickness is held between 1 and 10: 25 comes down to 10, and 0, -3 and a null
	// come up to 1.
	struct ThicknessCase {
		json11::Json stored;
		int expected;
	};
	const ThicknessCase thicknesses[] = {
		{ 25, 10 },
		{ 0, 1 },
		{ -3, 1 },
		{ 4, 4 },
		{ nullptr, 1 },
	};
	for (const auto &test : thicknesses) {
		const auto doc = ImageDoc::fromJson(
			WithValue(sticker, "thickness", test.stored),
			1.);
		ASSERT_TRUE(doc.has_value());
		EXPECT_EQ(doc->thickness, test.expected) << test.stored.dump();
	}
	// Older stickers store a single typeId as text. It is read into typeIds when the newer key is
	// absent, and the sticker is still recognised as one.
	const auto old = ImageDoc::fromJson(
		WithValue(Without(sticker, "typeIds"), "typeId", "5"),
		1.);
	ASSERT_TRUE(old.has_value());
	EXPECT_TRUE(old->isSticker());
	EXPECT_EQ(old->typeIds, "5");
	EXPECT_EQ(old->stickerId, 42);
	EXPECT_FALSE(old->fill);
	const auto untyped = ImageDoc::fromJson(Without(sticker, "typeIds"), 1.);
	EXPECT_EQ(untyped->typeIds, QString());
	// With no ids the record holds an empty string, but the text "TypeId" is what gets written, so
	// this key does not round-trip as empty.
	EXPECT_EQ(untyped->toJson().at("typeIds").string_value(), "TypeId");
}

TEST_F(DocumentKindsTest, PictureFallsBackToTheDefaultPicture) {
	auto doc = ImageDoc::fromJson(
		WithValue(Fixture("picture_embedded.json"), "base64Data", ""),
		1.);
	ASSERT_TRUE(doc.has_value());
	// resolvePicture changes the record as well as returning a path: data now names the default
	// picture. The empty base64Data afterwards shows that the default is not embedded in a saved
	// document.
	EXPECT_EQ(doc->resolvePicture(), ImageDoc::kDefaultPicture);
	EXPECT_EQ(doc->data, ImageDoc::kDefaultPicture);
	EXPECT_EQ(doc->toJson().at("base64Data").string_value(), "");

	// Read back, the default picture is not embedded either.
	auto again = ImageDoc::fromJson(doc->toJson(), 1.);
	EXPECT_EQ(again->resolvePicture(), ImageDoc::kDefaultPicture);
	EXPECT_TRUE(again->pictureBytes.isEmpty());

	// The default is our own packed picture.
	const auto shown = QImage(ImageDoc::kDefaultPicture);
	ASSERT_FALSE(shown.isNull());
	EXPECT_EQ(shown.size(), QSize(160, 160));
	const auto source = doc->makeSource();
	ASSERT_NE(source, nullptr);
	EXPECT_EQ(source->localPath(), ImageDoc::kDefaultPicture);
	// The source must be able to give the picture at a size other than its own, here half of 160 x
	// 160.
	EXPECT_FALSE(source->image(QSize(80, 80)).isNull());
}

TEST_F(DocumentKindsTest, PictureIsRestoredFromItsEmbeddedBytes) {
	auto doc = ImageDoc::fromJson(Fixture("picture_embedded.json"), 1.);
	ASSERT_TRUE(doc.has_value());
	// Copied before resolvePicture runs, because that call may change the record; the later
	// comparison shows that restoring the file leaves the bytes as they were.
	const auto embedded = doc->pictureBytes;
	ASSERT_FALSE(embedded.isEmpty());
	const auto path = doc->resolvePicture();
	// The file is named by the SHA-256 of the picture's bytes, in hex, so the same content leads
	// to the same path. After restoring, data in the written form names this file and no longer
	// the one stored in the fixture.
	const auto hash = QCryptographicHash::hash(
		embedded,
		QCryptographicHash::Sha256).toHex();
	EXPECT_EQ(path, gWorkingDir + "Tavrio/File/User/" + hash + ".png");
	EXPECT_EQ(QImage(path).size(), QSize(3, 2));
	EXPECT_EQ(doc->pictureBytes, embedded);
	EXPECT_EQ(doc->toJson().at("data").string_value(), path.toStdString());
}

// Each open of a document whose picture file is gone restores it from the
// embedded bytes: into one file per content, never one per open.
TEST_F(DocumentKindsTest, EmbeddedPicturesTakeOneFilePerContent) {
	const auto folder = QDir(gWorkingDir + "Tavrio/File/User/");
	const auto files = [&] {
		return folder.entryList(QDir::Files, QDir::Name);
	};
	// Emptied first so that the file counts below are exact. The folder object is const and
	// removal is not, hence the copy; the first picture opened must also manage without the folder
	// being there.
	QDir(folder).removeRecursively();
	const auto svg = QByteArray(
		"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" "
		"height=\"4\"><rect width=\"4\" height=\"4\"/></svg>");
	// Stands for one opening of the document: a new record is read from JSON and its source made,
	// which restores the file. The stored data path stays that of the fixture, so only the
	// embedded bytes differ between calls.
	const auto open = [&](const QByteArray &bytes) {
		auto doc = ImageDoc::fromJson(
			WithValue(
				Fixture("picture_embedded.json"),
				"base64Data",
				bytes.toBase64().toStdString()),
			1.);
		EXPECT_TRUE(doc.has_value());
		return doc ? doc->makeSource()->localPath() : QString();
	};
	const auto png = open(Tests::Png({ 3, 2 }));
	// Three further openings must give the same path. Were the name random or counted up, there
	// would be four files here instead of one.
	for (auto i = 0; i != 3; ++i) {
		EXPECT_EQ(open(Tests::Png({ 3, 2 })), png);
	}
	EXPECT_EQ(files().size(), 1);
	EXPECT_TRUE(png.endsWith(".png"));

	// The suffix comes from the bytes: the fixture is the same as for the PNG, yet the file ends
	// in .svg. It is the second file in the folder, and opening it again adds none.
	const auto drawing = open(svg);
	EXPECT_TRUE(drawing.endsWith(".svg"));
	EXPECT_EQ(open(svg), drawing);
	EXPECT_EQ(files().size(), 2);

	// A file of that name with other bytes is replaced, not taken.
	Tests::WriteFile(png, "tampered");
	// The right name is not enough for a file to be taken. Its content is compared too, and the
	// picture's size shows that the embedded bytes were written over it.
	EXPECT_EQ(open(Tests::Png({ 3, 2 })), png);
	EXPECT_EQ(QImage(png).size(), QSize(3, 2));

	// Bytes that are no picture write nothing and show the default.
	auto broken = *ImageDoc::fromJson(Fixture("picture_embedded.json"), 1.);
	// Assigned to the record directly, because fromJson would already drop bytes that are no
	// picture and resolvePicture would never see them.
	broken.pictureBytes = "no picture at all";
	EXPECT_EQ(broken.resolvePicture(), ImageDoc::kDefaultPicture);
	EXPECT_EQ(files().size(), 2);
}

TEST_F(DocumentKindsTest, OnlyTheShownPictureIsEmbedded) {
	// A shared document names a local file that is no picture: it is
	// neither shown nor carried into the next save.
	const auto secret = gWorkingDir + "secret.txt";
	Tests::WriteFile(secret, "user=me\npassword=hunter2\n");
	// The embedded bytes are emptied so that the named file is the only source left. Since it is
	// no picture, the default is shown, and the base64Data written afterwards stays empty.
	auto doc = ImageDoc::fromJson(
		WithValue(
			WithValue(Fixture("picture_embedded.json"), "data", secret.toStdString()),
			"base64Data",
			""),
		1.);
	ASSERT_TRUE(doc.has_value());
	EXPECT_EQ(doc->resolvePicture(), ImageDoc::kDefaultPicture);
	EXPECT_EQ(doc->toJson().at("base64Data").string_value(), "");

	// Embedded bytes that are no picture are not kept either.
	const auto garbage = QByteArray("not a picture").toBase64().toStdString();
	// The bytes are dropped while reading, before resolvePicture is asked for anything, so they
	// cannot reach a later save.
	EXPECT_TRUE(ImageDoc::fromJson(
		WithValue(Fixture("picture_embedded.json"), "base64Data", garbage),
		1.)->pictureBytes.isEmpty());

	// A huge embedded text is refused before it is decoded.
	const auto huge = std::string(
		std::size_t(ImageDoc::kMaxPictureBytes / 3 + 2) * 4,
		'A');
	// Four base64 characters carry three bytes, so the text stands for at least four bytes more
	// than the limit. With a limit of 9 it would have 20 characters, or 15 bytes.
	EXPECT_TRUE(ImageDoc::fromJson(
		WithValue(Fixture("picture_embedded.json"), "base64Data", huge),
		1.)->pictureBytes.isEmpty());

	// The picture that is shown is what the next save embeds.
	const auto real = gWorkingDir + "Tavrio/File/User/real.png";
	// The file on disk and the embedded bytes differ on purpose: 5 x 4 against the fixture's 3 x
	// 2. The file is taken first, and its bytes replace the embedded ones in what is written.
	Tests::WriteFile(real, Tests::Png({ 5, 4 }));
	auto shown = ImageDoc::fromJson(
		WithValue(Fixture("picture_embedded.json"), "data", real.toStdString()),
		1.);
	EXPECT_EQ(shown->resolvePicture(), real);
	EXPECT_EQ(
		shown->toJson().at("base64Data").string_value(),
		Tests::Png({ 5, 4 }).toBase64().toStdString());
	// The file exists and can be opened, so the empty result comes from its content not being a
	// picture.
	EXPECT_EQ(ImageDoc::ReadPictureBytes(secret), QByteArray());
}

TEST_F(DocumentKindsTest, PictureFilesPastTheLimitAreNotRead) {
	// A picture with bytes after its end still decodes: only the size of
	// the file refuses it.
	struct Case {
		// The size is the whole file's, padding included, and the limit itself is still allowed:
		// one byte more gives no bytes at all rather than the first part.
		qint64 size = 0;
		bool read = false;
	};
	const auto png = Tests::Png({ 4, 3 });
	const auto path = gWorkingDir + "padded.png";
	for (const auto &[size, read] : {
		Case{ ImageDoc::kMaxPictureBytes, true },
		Case{ ImageDoc::kMaxPictureBytes + 1, false },
	}) {
		// Zeros after a small valid PNG bring the file to the exact size, which keeps its content
		// decodable in both cases.
		Tests::WriteFile(path, png + QByteArray(size - png.size(), '\0'));
		ASSERT_EQ(QFileInfo(path).size(), size);
		const auto bytes = ImageDoc::ReadPictureBytes(path);
		EXPECT_EQ(bytes.size(), read ? size : 0) << size;
	}
	// Both cases write a file as large as the limit, so it is not left lying in the folder.
	QFile::remove(path);
}

TEST_F(DocumentKindsTest, PictureAddressIsFetchedOnceIntoTheStickerFolder) {
	auto server = FakeHttpServer();
	server.route("/pictures/p.png", FakeResponse::Ok(Tests::Png({ 6, 6 })));
	// With the embedded bytes emptied, the address is the only way to the picture, and nothing can
	// stand in for it but the default.
	const auto object = WithValue(
		WithValue(Fixture("picture_embedded.json"), "base64Data", ""),
		"data",
		server.url("/pictures/p.png").toStdString());
	// The fetch answers through a callback, so the helper waits until one arrives. The optional
	// tells no answer yet from a failed fetch; if the wait runs out, the expectation fails and
	// false is returned.
	const auto fetch = [&](const QString &address) {
		auto result = std::optional<bool>();
		ImageDoc::FetchPicture(address, [&](bool ok) { result = ok; });
		EXPECT_TRUE(Tests::SpinUntil([&] { return result.has_value(); }));
		return result.value_or(false);
	};
	auto doc = ImageDoc::fromJson(object, 1.);
	ASSERT_TRUE(doc.has_value());
	EXPECT_TRUE(doc->needsFetch());
	// Not fetched yet: the copy is missing, so the default is shown.
	EXPECT_EQ(ImageDoc(*doc).resolvePicture(), ImageDoc::kDefaultPicture);
	// resolvePicture sends no request of its own. It ran on a copy above because it overwrites
	// data with the default's path, and doc must keep the address for the fetch that follows.
	EXPECT_EQ(server.requests().size(), 0u);

	EXPECT_TRUE(fetch(doc->data));
	EXPECT_EQ(server.hits("/pictures/p.png"), 1);
	EXPECT_FALSE(doc->needsFetch());
	// The copy takes the last part of the address as its name. Once it exists, needsFetch turns
	// false without the record being read again, and resolving also loads the bytes to embed.
	EXPECT_EQ(doc->resolvePicture(), stickerFolder() + "/p.png");
	EXPECT_EQ(doc->pictureBytes, Tests::Png({ 6, 6 }));

	// A second record read from the same object finds the copy on disk, so the server still counts
	// one hit.
	auto again = ImageDoc::fromJson(object, 1.);
	EXPECT_FALSE(again->needsFetch());
	EXPECT_EQ(again->resolvePicture(), stickerFolder() + "/p.png");
	EXPECT_EQ(server.hits("/pictures/p.png"), 1);

	// A failed fetch writes nothing and falls back to the embedded
	// picture.
	const auto missing = server.url("/pictures/missing.png");
	EXPECT_FALSE(fetch(missing));
	EXPECT_FALSE(QFile::exists(ImageDoc::PictureCopyPath(missing)));
	auto failed = ImageDoc::fromJson(WithValue(
		Fixture("picture_embedded.json"),
		"data",
		missing.toStdString()), 1.);
	// The fixture's embedded bytes are kept in this case. They are restored into the user folder,
	// not the sticker folder where fetched copies go.
	const auto restored = failed->resolvePicture();
	EXPECT_TRUE(restored.startsWith(gWorkingDir + "Tavrio/File/User/"));
}

TEST_F(DocumentKindsTest, StickerSourceKeepsItsFileInTheStickerFolder) {
	auto doc = ImageDoc::fromJson(Fixture("sticker.json"), 1.);
	ASSERT_TRUE(doc.has_value());
	const auto source = doc->makeSource();
	ASSERT_NE(source, nullptr);
	EXPECT_EQ(source->type(), Data::Image::kStickerImage);
	// The file name comes from the address in the fixture, and the path is known from the source
	// without a fetch having run in this test.
	EXPECT_EQ(source->localPath(), stickerFolder() + "/star.svg");
	EXPECT_TRUE(source->isSvg());

	// A name the checker refuses is kept under the address's hash, in
	// the sticker folder all the same.
	const auto address = QString("http://127.0.0.1:1/a/..%2F..%2Fx.svg");
	auto unsafe = ImageDoc::fromJson(
		WithValue(Fixture("sticker.json"), "data", address.toStdString()),
		1.);
	// This hash is of the address, unlike the one for embedded pictures, which is of their bytes.
	// The suffix is kept, so the file is still known as an SVG.
	const auto hash = QCryptographicHash::hash(
		address.toUtf8(),
		QCryptographicHash::Sha256).toHex();
	EXPECT_EQ(
		unsafe->makeSource()->localPath(),
		stickerFolder() + '/' + QString::fromLatin1(hash) + ".svg");
}

TEST_F(DocumentKindsTest, LineAndShapeKeys) {
	const auto line = Fixture("line.json");
	// A pattern may be stored as a number or as digits in a string. Both 9, which is out of range,
	// and "x", which is no number, give a solid line. Lines and shapes must agree on each row.
	struct PatternCase {
		json11::Json stored;
		Qt::PenStyle expected;
	};
	const PatternCase patterns[] = {
		{ "3", Qt::DashDotLine },
		{ 3, Qt::DashDotLine },
		{ 1, Qt::DashLine },
		{ 2, Qt::DotLine },
		{ 4, Qt::DashDotDotLine },
		{ 9, Qt::SolidLine },
		{ "x", Qt::SolidLine },
	};
	for (const auto &test : patterns) {
		const auto doc = LineDoc::fromJson(
			WithValue(line, "pattern", test.stored),
			1.);
		ASSERT_TRUE(doc.has_value());
		EXPECT_EQ(doc->penStyle, test.expected) << test.stored.dump();
		const auto shape = ShapeDoc::fromJson(
			WithValue(Fixture("shape.json"), "pattern", test.stored),
			1.);
		EXPECT_EQ(shape->penStyle, test.expected) << test.stored.dump();
	}
	// The rows fit thickness times scale plus 2, rounded to a whole number with halves going up:
	// 1.5 + 2 = 3.5 gives 4, and 1 x 2.5 + 2 = 4.5 gives 5.
	struct ThicknessCase {
		double stored;
		double scale;
		double pen;
	};
	const ThicknessCase thicknesses[] = {
		{ 1., 1., 3. },
		{ 1.5, 1., 4. },
		{ 1., 2.5, 5. },
	};
	for (const auto &test : thicknesses) {
		const auto doc = LineDoc::fromJson(
			WithValue(line, "thickness", test.stored),
			test.scale);
		EXPECT_EQ(doc->penWidth, test.pen) << test.stored;
	}
	const auto plain = LineDoc::fromJson(Without(line, "rotationAngle"), 2.);
	ASSERT_TRUE(plain.has_value());
	EXPECT_EQ(plain->frame.rotation, 0.);
	// Read at scale 2, the line is horizontal and 400 units long; without a rotation angle it is
	// simply not turned.
	EXPECT_EQ(plain->line(), QLineF(32., 88., 432., 88.));

	// Older documents: two ends, turned to horizontal about the middle.
	const auto legacy = LineDoc::fromJson(WithValue(line, "line", json11::Json::object{
		{ "p1", json11::Json::object{ { "x", 0 }, { "y", 0 } } },
		{ "p2", json11::Json::object{ { "x", 30 }, { "y", 40 } } },
	}), 1.);
	ASSERT_TRUE(legacy.has_value());
	// The ends (0, 0) and (30, 40) are 50 apart with their middle at (15, 20). The slope becomes
	// the frame's rotation, atan(40 / 30) or about 53.13 degrees, while line() itself is level.
	// The tolerances allow for rounding in the trigonometry.
	EXPECT_NEAR(legacy->line().length(), 50., 1e-9);
	EXPECT_NEAR(legacy->line().center().x(), 15., 1e-9);
	EXPECT_NEAR(legacy->line().center().y(), 20., 1e-9);
	EXPECT_NEAR(legacy->frame.rotation, 53.1301, 1e-4);

	auto shape = ShapeDoc::fromJson(Fixture("shape.json"), 1.);
	ASSERT_TRUE(shape.has_value());
	EXPECT_EQ(shape->shape, Core::Diamond);
	// A shape's pen is 2 wider than its stored thickness, so 5 is written back as 3. Unlike a
	// line's pen it is not rounded: 1.5 gives 3.5 below.
	shape->penWidth = 5.;
	EXPECT_EQ(shape->toJson().at("thickness").number_value(), 3.);
	EXPECT_EQ(
		ShapeDoc::fromJson(WithValue(Fixture("shape.json"), "thickness", 1.5), 1.)
			->penWidth,
		3.5);
	// As with patterns, digits in a string work like a number. Numbers outside the known shapes
	// and values of another type, such as true, fall back to a rectangle.
	struct ShapeCase {
		json11::Json stored;
		Core::ShapeType expected;
	};
	const ShapeCase shapes[] = {
		{ "8", Core::Ellipse },
		{ 2, Core::Circle },
		{ "12", Core::Rectangle },
		{ -1, Core::Rectangle },
		{ true, Core::Rectangle },
	};
	for (const auto &test : shapes) {
		EXPECT_EQ(ShapeDoc::fromJson(
			WithValue(Fixture("shape.json"), "shape", test.stored),
			1.)->shape, test.expected) << test.stored.dump();
	}
	// A stored 0 is lifted to 1, while other values such as 5 are taken as they are, without the
	// offset that pictures get.
	struct ZCase {
		int stored;
		double z;
	};
	for (const auto &test : { ZCase{ 0, 1. }, ZCase{ 5, 5. } }) {
		EXPECT_EQ(ShapeDoc::fromJson(
			WithValue(Fixture("shape.json"), "zIndex", test.stored),
			1.)->frame.z, test.z);
	}
}

TEST_F(DocumentKindsTest, MergedTableBlockRoundTrips) {
	const auto doc = TableDoc::fromJson(Fixture("table_merged.json"), 1.);
	ASSERT_TRUE(doc.has_value());
	// The grid has 3 x 3 places. The block of 2 x 2 at the top left is one cell and the other five
	// places have one each, which makes six.
	EXPECT_EQ(doc->cells.size(), 6u);
	// The widths add up to 200 and the heights to 100. At scale 1.5 below they give 300 and 150,
	// the size of the scaled frame.
	EXPECT_EQ(doc->columnWidths(), (std::vector<int>{ 60, 60, 80 }));
	EXPECT_EQ(doc->rowHeights(), (std::vector<int>{ 30, 30, 40 }));
	// Cells that cover no others give no span, so the one block is all there is.
	const auto spans = doc->spans();
	ASSERT_EQ(spans.size(), 1u);
	EXPECT_EQ(spans[0].row, 0);
	EXPECT_EQ(spans[0].column, 0);
	EXPECT_EQ(spans[0].rows, 2);
	EXPECT_EQ(spans[0].columns, 2);
	const auto &anchor = doc->cells[0];
	EXPECT_EQ(anchor.alignment, Qt::AlignLeft);
	EXPECT_TRUE(anchor.bold);
	// The anchor fills one of the block's four places and keeps the other three as cells of their
	// own, with their texts, so that nothing hidden under the block is lost on saving.
	EXPECT_EQ(anchor.merged.size(), 3u);
	EXPECT_EQ(anchor.merged[0].text, "hidden");
	EXPECT_EQ(doc->cells[1].alignment, Qt::AlignRight);
	EXPECT_EQ(doc->cells[2].alignment, Qt::AlignJustify);
	EXPECT_EQ(doc->cells[3].alignment, Qt::AlignCenter);
	EXPECT_EQ(anchor.lines, QStringList{ "A" });
	EXPECT_EQ(anchor.merged[1].lines, QStringList());

	// One object for the block, listing the cells it covers.
	const auto written = doc->toJson();
	const auto &cells = written.at("formAttribution").array_items();
	ASSERT_EQ(cells.size(), 6u);
	EXPECT_EQ(cells[0]["formItemMerge"].array_items().size(), 3u);
	EXPECT_EQ(cells[1]["formItemMerge"].array_items().size(), 0u);

	// At scale 1.5 lengths and sizes grow, truncated.
	const auto scaled = TableDoc::fromJson(Fixture("table_merged.json"), 1.5);
	EXPECT_EQ(scaled->columnWidths(), (std::vector<int>{ 90, 90, 120 }));
	EXPECT_EQ(scaled->cells[0].pixelSize, 33);
	EXPECT_EQ(scaled->frame.rect, QRectF(30., 45., 300., 150.));
}

TEST_F(DocumentKindsTest, TableCellFamilies) {
	// Changes the font keys of the second cell alone and returns that cell as read. Both values
	// are Json, so an id can be given as a number or as text.
	const auto cellWith = [](json11::Json fontName, json11::Json fontId) {
		auto table = Fixture("table_merged.json");
		auto cells = table["formAttribution"].array_items();
		auto cell = cells[1].object_items();
		cell["fontName"] = fontName;
		cell["fontId"] = fontId;
		cells[1] = cell;
		return TableDoc::fromJson(WithValue(table, "formAttribution", cells), 1.)
			->cells[1];
	};
	EXPECT_EQ(cellWith("DejaVu Sans", 0).family, "DejaVu Sans");
	EXPECT_EQ(cellWith("No Such Family", 0).family, "Alibaba PuHuiTi 2.0");

	// The family is looked for in three steps: the cell's own font name, then the family stored in
	// the database under its fontId, then the default. This font's name and database family
	// differ, to show that the latter is the one returned.
	auto font = Data::Font::FontData();
	font.fontID = 9071;
	font.fontName = "Remote Sans";
	font.fontDatabaseName = "DejaVu Sans Mono";
	Data::Font::addRemoteFontToDatabase(font);
	EXPECT_EQ(cellWith("No Such Family", 9071).family, "DejaVu Sans Mono");
	EXPECT_EQ(cellWith("No Such Family", "9071").family, "DejaVu Sans Mono");
	// Neither the name nor the id is known here, so the last step applies, even though another
	// font has been registered by now.
	EXPECT_EQ(cellWith("No Such Family", 9072).family, "Alibaba PuHuiTi 2.0");
}

TEST_F(DocumentKindsTest, BadTablesAreRefusedOrTrimmed) {
	const auto fixture = Fixture("table_merged.json");
	// Either count being negative or above kMaxLines refuses the whole table, which is checked for
	// rows and columns separately.
	for (const auto &[rows, columns] : std::vector<std::pair<int, int>>{
			{ -1, 3 },
			{ 3, -1 },
			{ 100000, 3 },
			{ 3, 2147483647 },
			{ TableDoc::kMaxLines + 1, 1 } }) {
		auto object = WithValue(fixture, "rowNumbers", rows);
		EXPECT_FALSE(TableDoc::fromJson(
			WithValue(object, "columnNumbers", columns),
			1.)) << rows << " x " << columns;
	}
	// The limit itself is allowed in both directions. The fixture still has its six cells, so a
	// table may leave places of its grid without a cell.
	EXPECT_TRUE(TableDoc::fromJson(WithValue(
		WithValue(fixture, "rowNumbers", TableDoc::kMaxLines),
		"columnNumbers",
		TableDoc::kMaxLines), 1.).has_value());

	auto cells = fixture.at("formAttribution").array_items();
	// Copies a cell to another place and clears its merge list, so that it fails on its place
	// alone.
	const auto moved = [&](std::size_t index, int row, int column) {
		auto cell = cells[index].object_items();
		cell["rowNum"] = row;
		cell["colNum"] = column;
		cell["formItemMerge"] = json11::Json::array();
		return json11::Json(cell);
	};
	// Outside the grid, on a taken place, and a block over a cell.
	auto bad = cells;
	// These four must all vanish: rows 7 and -1 are outside the 3 x 3 grid, (0, 2) already has a
	// cell, and (1, 1) is covered by the first block.
	bad.push_back(moved(3, 7, 0));
	bad.push_back(moved(3, -1, 0));
	bad.push_back(moved(3, 0, 2));
	bad.push_back(moved(3, 1, 1));
	// A block that starts at (2, 2) and claims (2, 1), where the fifth cell already sits. It takes
	// over the sixth cell's entry, so the number of real cells stays at six.
	auto overlapping = cells[0].object_items();
	overlapping["rowNum"] = 2;
	overlapping["colNum"] = 2;
	auto covers = overlapping["formItemMerge"].array_items();
	auto inside = covers[0].object_items();
	inside["rowNum"] = 2;
	inside["colNum"] = 1;
	auto outside = covers[1].object_items();
	outside["rowNum"] = 9;
	outside["colNum"] = 9;
	overlapping["formItemMerge"] = json11::Json::array{ inside };
	bad[5] = overlapping;
	// The fifth cell stays on its own place but claims (9, 9), which the grid does not have.
	auto escaping = cells[4].object_items();
	escaping["formItemMerge"] = json11::Json::array{ outside };
	bad[4] = escaping;

	const auto doc = TableDoc::fromJson(
		WithValue(fixture, "formAttribution", bad),
		1.);
	ASSERT_TRUE(doc.has_value());
	// A bad cover list costs a cell its merging, not its place: both altered cells survive as
	// single cells, while the four added ones are gone.
	ASSERT_EQ(doc->cells.size(), 6u);
	EXPECT_EQ(doc->cells[0].merged.size(), 3u);
	// (2, 1) keeps its place; the block from (2, 2) over it is dropped,
	// and so is the one reaching outside the grid.
	EXPECT_EQ(doc->cells[4].row, 2);
	EXPECT_EQ(doc->cells[4].column, 1);
	EXPECT_TRUE(doc->cells[4].merged.empty());
	EXPECT_TRUE(doc->cells[5].merged.empty());
	EXPECT_EQ(doc->spans().size(), 1u);
	for (const auto &cell : doc->cells) {
		EXPECT_GE(cell.row, 0);
		EXPECT_LT(cell.row, doc->rows);
		EXPECT_GE(cell.column, 0);
		EXPECT_LT(cell.column, doc->columns);
	}

	// Huge lengths and sizes are capped.
	auto huge = cells;
	// The width is the largest int and is read at scale 1000, so the limits have to hold for the
	// scaled value, which would not fit an int.
	auto cell = huge[1].object_items();
	cell["width"] = 2147483647;
	cell["fontSize"] = 2147483647;
	cell["letterSpaces"] = 1e300;
	huge[1] = cell;
	const auto capped = TableDoc::fromJson(
		WithValue(fixture, "formAttribution", huge),
		1000.);
	ASSERT_TRUE(capped.has_value());
	EXPECT_LE(capped->cells[1].width, int(kElementLengthLimit));
	EXPECT_LE(capped->cells[1].pixelSize, 1000);
	EXPECT_LE(capped->cells[1].letterSpacing, 500.);
}

namespace element_texts_test {

// One step into an element: a key of an object, or an index of an array.
using Step = std::variant<const char*, int>;

// The value at `path` inside `value` replaced by `put` of it.
[[nodiscard]] json11::Json Replaced(
		const json11::Json &value,
		const std::vector<Step> &path,
		std::size_t from,
		const std::function<json11::Json(const json11::Json&)> &put) {
	// End of the path: put sees the value found there. For { "formAttribution", 0 } the calls run
	// with from at 0, 1 and 2, and the last one lands here.
	if (from == path.size()) {
		return put(value);
	} else if (const auto key = std::get_if<const char*>(&path[from])) {
		// Each level is copied and rebuilt on the way back, since json11 values cannot be changed
		// in place. A key that is absent reaches the next step as a null.
		auto object = value.object_items();
		object[*key] = Replaced(value[*key], path, from + 1, put);
		return object;
	}
	// The index must exist in the array, as the element is assigned without a range check.
	const auto index = std::get<int>(path[from]);
	auto array = value.array_items();
	array[index] = Replaced(value[index], path, from + 1, put);
	return array;
}

} // namespace element_texts_test

TEST(ElementTexts, EveryTextOfAnElementIsMeasuredAndCut) {
	using namespace element_texts_test;
	const auto limit = Util::kMaxTextLength;
	// Plain ASCII, so its size in bytes is also its length in UTF-16 units and can be compared
	// with the limit directly.
	const auto longText = std::string(limit + 5, 'x');
	struct Case {
		const char *fixture = nullptr;
		// To the object that holds the text, and its key.
		std::vector<Step> owner;
		const char *key = nullptr;
	};
	const auto cases = std::vector<Case>{
		{ "text_free.json", {}, "data" },
		{ "text_serial.json", {}, "serialNoPrefix" },
		{ "text_serial.json", {}, "serialNoSuffix" },
		{ "barcode.json", {}, "data" },
		{ "rfid.json", {}, "rfidString" },
		{ "table_merged.json", { "formAttribution", 0 }, "text" },
		{ "table_merged.json",
			{ "formAttribution", 0, "formItemMerge", 0 },
			"text" },
	};
	for (const auto &entry : cases) {
		const auto fixture = entry.fixture;
		const auto key = entry.key;
		const auto &owner = entry.owner;
		auto object = Fixture(fixture);
		const auto before = Dump(object);
		// Below the limit nothing may change: no text is counted as cut and the dump stays the
		// same.
		EXPECT_LT(LongestElementText(object), limit) << fixture << key;
		EXPECT_EQ(CutElementTexts(object), 0) << fixture << key;
		EXPECT_EQ(Dump(object), before) << fixture << key;

		// The long text goes in twice, as the text and as its one stored line. The measure is the
		// longest and not the sum, and the cut counts the pair as one text.
		object = Replaced(object, owner, 0, [&](const json11::Json &value) {
			auto fields = value.object_items();
			fields[key] = longText;
			fields["stringList"] = json11::Json::array{ longText };
			return json11::Json(fields);
		}).object_items();
		EXPECT_EQ(LongestElementText(object), qsizetype(longText.size()))
			<< fixture << key;
		EXPECT_EQ(CutElementTexts(object), 1) << fixture << key;
		// Only visits the cut value: the copy it returns is not needed.
		static_cast<void>(Replaced(object, owner, 0, [&](const json11::Json &value) {
			EXPECT_EQ(value[key].string_value(), std::string(limit, 'x'))
				<< fixture << key;
			// The stored lines were those of the whole text.
			EXPECT_EQ(value.object_items().count("stringList"), 0u)
				<< fixture << key;
			return value;
		}));
		// Measured again after the cut, the element sits exactly at the limit, so a second cut
		// would find nothing to do.
		EXPECT_EQ(LongestElementText(object), qsizetype(limit))
			<< fixture << key;
	}
}

TEST(ElementTexts, StoredLinesCountTheirCharactersOrTheirNumber) {
	const auto limit = Util::kMaxTextLength;
	// The longest text wrapped in lines of ten, as a label stores it, its
	// characters of two bytes, and the longest text of line breaks alone.
	auto wrapped = Fixture("text_free.json");
	// This letter takes two bytes in UTF-8 and one UTF-16 unit, so counting bytes would find twice
	// the limit and cut a text that fits.
	const auto text = QString(limit, QChar(0xE9));
	wrapped["data"] = text.toStdString();
	auto lines = json11::Json::array();
	for (auto i = 0; i < limit; i += 10) {
		lines.push_back(text.mid(i, 10).toStdString());
	}
	wrapped["stringList"] = lines;
	auto breaks = Fixture("text_free.json");
	// A text of nothing but line breaks splits into one more empty line than it has breaks, hence
	// limit + 1 stored lines for a text that is just within the limit.
	breaks["data"] = std::string(limit, '\n');
	breaks["stringList"] = json11::Json::array(
		std::size_t(limit + 1),
		json11::Json(""));
	// Taken by value, because CutElementTexts works on the object it is given. The stored lines
	// must survive, as both texts are at the limit and not past it.
	for (auto object : { wrapped, breaks }) {
		EXPECT_EQ(LongestElementText(object), qsizetype(limit));
		EXPECT_EQ(CutElementTexts(object), 0);
		EXPECT_EQ(object.count("stringList"), 1u);
	}

	// A short text with more stored lines than any text may have.
	auto object = Fixture("text_free.json");
	object["stringList"] = json11::Json::array(
		std::size_t(limit + 2),
		json11::Json(""));
	// Empty lines have no characters, so they are measured by the breaks between them: limit + 2
	// lines need limit + 1 breaks, one too many. The lines are dropped, and the short text stays
	// as it was.
	EXPECT_EQ(LongestElementText(object), qsizetype(limit + 1));
	EXPECT_EQ(CutElementTexts(object), 1);
	EXPECT_EQ(object.count("stringList"), 0u);
	EXPECT_EQ(object["data"].string_value(), "Hi");
}

TEST(ElementTexts, PicturesKeepTheirFileUnderData) {
	auto object = Fixture("picture_embedded.json");
	// For a picture this key names a file, so it is not measured as text however long it is;
	// cutting it would break the path.
	object["data"] = std::string(Util::kMaxTextLength + 5, 'p');
	const auto before = Dump(object);
	EXPECT_EQ(LongestElementText(object), 0);
	EXPECT_EQ(CutElementTexts(object), 0);
	EXPECT_EQ(Dump(object), before);
}

TEST(ElementTexts, DocumentsCountTheirUnicodeTextsInUtf16Units) {
	// Each smiley is four bytes of UTF-8 and two units: the limit is in
	// units, as the content box counts them.
	const auto smile = std::string("\xF0\x9F\x98\x80");
	// Half the limit in smileys of two units each comes to the limit exactly, although it is twice
	// as many bytes.
	auto repeated = std::string();
	for (auto i = 0; i != Util::kMaxTextLength / 2; ++i) {
		repeated += smile;
	}
	auto fits = Fixture("text_free.json");
	fits["data"] = repeated;
	auto over = Fixture("text_free.json");
	over["data"] = repeated + "a";
	// The 7 is not an element. It must neither be measured nor stop the elements after it from
	// being looked at.
	auto document = json11::Json::object{
		{ "layers", json11::Json::array{ fits, 7, Fixture("barcode.json") } },
	};
	auto json = json11::Json(document);
	EXPECT_EQ(LongestDocumentText(json), qsizetype(Util::kMaxTextLength));
	EXPECT_EQ(CutDocumentTexts(json), 0);

	document["layers"] = json11::Json::array{ 7, over };
	json = json11::Json(document);
	EXPECT_EQ(LongestDocumentText(json), qsizetype(Util::kMaxTextLength + 1));
	// One unit too many, so just the letter at the end goes. The 7 keeps its place in front, and
	// the cut text is found at the same index as before.
	EXPECT_EQ(CutDocumentTexts(json), 1);
	const auto &layers = json["layers"].array_items();
	ASSERT_EQ(layers.size(), 2u);
	EXPECT_EQ(layers[0], json11::Json(7));
	// The cut keeps the smileys whole.
	EXPECT_EQ(
		QString::fromStdString(layers[1]["data"].string_value()).size(),
		Util::kMaxTextLength);
	EXPECT_EQ(LongestDocumentText(json), qsizetype(Util::kMaxTextLength));
}
