/*
 * Checks how a printer is recognised: its label id from raw status bytes, its product row from USB
 * ids, and its type name and picture from the label's prefix. Product rows come from an installed
 * table, or from the packed one after a null install. Types come from rows in a database shared
 * between tests, and pictures from a temporary folder. Both the installed table and the database
 * rows outlive a test, so tests that change them put them back.
 */
#include "Printer/printer_models.h"

#include "Database/dao.h"
#include "Database/global.h"
#include "Database/sql_layer.h"
#include "core/core_settings.h"
#include "support/shared_database.h"
#include "support/test_integration.h"
#include "Printer/usb_printer.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QResource>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using namespace Ui::Platform;
using Ui::Platform::UsbPrinter;

constexpr auto kTable = "machine_type";

// Builds a status as raw bytes. Each text is cut to the size of its field and copied without a
// terminator, so a 15-byte id fills its field to the last byte.
[[nodiscard]] DeviceInfo Status(
		const QByteArray &labelId,
		const QByteArray &extension,
		int major,
		int minor) {
	auto result = DeviceInfo();
	auto &bytes = result.bytes();
	std::memcpy(
		bytes.data() + DeviceInfo::kLabelIdOffset,
		labelId.constData(),
		std::min(int(labelId.size()), DeviceInfo::kLabelIdSize));
	std::memcpy(
		bytes.data() + DeviceInfo::kLabelIdExtOffset,
		extension.constData(),
		std::min(int(extension.size()), DeviceInfo::kLabelIdExtSize));
	bytes[DeviceInfo::kFirmwareMajorOffset] = uchar(major);
	bytes[DeviceInfo::kFirmwareMinorOffset] = uchar(minor);
	return result;
}

TEST(PrinterModels, LabelIdIsExtendedFromFirmware1070) {
	// The extension is added from firmware 1.70 on, with the major number compared first, so 2.0
	// qualifies although its minor is below 70. The id is cut to 14 characters on either firmware,
	// and a shorter one is never extended: 13 characters stay as they are even at 9.99.
	const struct {
		QByteArray id;
		QByteArray extension;
		int major;
		int minor;
		QString result;
	} cases[] = {
		{ "ABCDEFGHIJKLMN", "0123456789XY", 1, 70, "ABCDEFGHIJKLMN0123456789XY" },
		{ "ABCDEFGHIJKLMN", "0123456789XY", 1, 69, "ABCDEFGHIJKLMN" },
		{ "ABCDEFGHIJKLMN", "0123456789XY", 2, 0, "ABCDEFGHIJKLMN0123456789XY" },
		{ "ABCDEFGHIJKLMNO", "XY", 1, 70, "ABCDEFGHIJKLMNXY" },
		{ "ABCDEFGHIJKLMNO", "XY", 1, 69, "ABCDEFGHIJKLMN" },
		{ "ABCDEFGHIJKLM", "XY", 9, 99, "ABCDEFGHIJKLM" },
		{ "", "XY", 9, 99, "" },
		{ "ABCDEFGHIJKLMN", "", 1, 70, "ABCDEFGHIJKLMN" },
	};
	for (const auto &[id, extension, major, minor, result] : cases) {
		EXPECT_EQ(GetLabelType(Status(id, extension, major, minor)), result)
			<< id.constData() << " " << major << "." << minor;
	}
	// Texts are UTF-8: a character of two bytes counts once, and an id
	// that fills its 15 bytes has no NUL to end it.
	const auto umlaut = QString::fromUtf8("ÄBCDEFGHIJKLMN").toUtf8();
	ASSERT_EQ(umlaut.size(), 15);
	// The 15 bytes hold 14 characters, so all of them stay and "Z" follows. Cutting at 14 bytes
	// would lose the "N".
	EXPECT_EQ(
		GetLabelType(Status(umlaut, "Z", 1, 70)),
		QString::fromUtf8("ÄBCDEFGHIJKLMNZ"));
	// These 14 bytes are only 13 characters, too few for the extension.
	EXPECT_EQ(
		GetLabelType(Status(QString::fromUtf8("ÄBCDEFGHIJKLM").toUtf8(), "Z", 1, 70)),
		QString::fromUtf8("ÄBCDEFGHIJKLM"));
}

TEST(PrinterModels, PackedProductTableHasItsPlaceholderRows) {
	// Installing null selects the packed table, whatever an earlier test installed.
	InstallProductTable(nullptr);
	const auto table = allow_dev_list();
	ASSERT_EQ(table->rows().size(), 22u);
	const auto &zero = table->rows().front();
	EXPECT_EQ(zero.model, 0);
	EXPECT_EQ(zero.vendorId, 0u);
	EXPECT_EQ(zero.productId, 0u);
	EXPECT_EQ(RecordText(zero.modelName), "");
	EXPECT_EQ(table->checkLabelPrefixes().size(), 12u);
	for (const auto &row : table->rows()) {
		// Rows with model 0 are placeholders and are left out. For the others a lookup returns the
		// first match, so two rows with the same ids and different models would fail here.
		if (row.model) {
			const auto again = table->findByIds(row.vendorId, row.productId);
			ASSERT_NE(again, nullptr);
			EXPECT_EQ(again->model, row.model);
		}
	}
}

TEST(PrinterModels, ProductTableTakesTheFirstMatchAndRefusesBadRows) {
	const auto table = ProductTable::Parse(R"({
		"products": [
			{ "model": 0, "vendorId": 0, "productId": 0, "name": "" },
			{ "model": 3, "vendorId": 100, "productId": 7, "name": "ALPHA" },
			{ "model": 10, "vendorId": 100, "productId": 7, "name": "BETA" },
			{ "model": 6, "vendorId": 100, "productId": 8, "name": "GAMMA" }
		],
		"checkLabel": [ "ALP", "", "GAM" ]
	})");
	ASSERT_TRUE(table.has_value());
	// Rows 3 and 10 share the ids 100 and 7, and the earlier one wins.
	EXPECT_EQ(table->findByIds(100, 7)->model, 3);
	EXPECT_EQ(table->findByIds(100, 9), nullptr);
	EXPECT_EQ(table->modelName(6), "GAMMA");
	EXPECT_EQ(table->modelName(4), "");
	// The empty prefix is dropped, leaving "ALP" and "GAM". Kept, it would match every label.
	EXPECT_EQ(table->checkLabelPrefixes().size(), 2u);

	const auto record = ProductTable::RecordFor(*table->findByIds(100, 8));
	EXPECT_EQ(record.model, 6);
	EXPECT_EQ(record.vendorId, 100);
	EXPECT_EQ(record.productId, 8);
	EXPECT_EQ(RecordText(record.modelName), "GAMMA");
	EXPECT_EQ(record.busNumber, 0);

	// One bad row refuses the whole table. Among the limits shown, USB ids must fit 16 bits, so
	// 65536 is one too many, a model must be a number and not text, and a name of eight characters
	// is too long.
	const char *bad[] = {
		"",
		"[]",
		R"({"products": []})",
		R"({"products": [{"model": 26, "vendorId": 1, "productId": 1}]})",
		R"({"products": [{"model": "1", "vendorId": 1, "productId": 1}]})",
		R"({"products": [{"model": 1, "vendorId": 65536, "productId": 1}]})",
		R"({"products": [{"model": 1, "vendorId": 1, "productId": -1}]})",
		R"({"products": [{"model": 1, "vendorId": 1, "productId": 1, "name": "EIGHTCHR"}]})",
	};
	for (const auto text : bad) {
		auto error = QString();
		EXPECT_FALSE(ProductTable::Parse(text, &error).has_value()) << text;
		EXPECT_FALSE(error.isEmpty()) << text;
	}
}

TEST(PrinterModels, LabelCheckPrefixesAreCaseSensitive) {
	InstallProductTable(std::make_shared<ProductTable>(*ProductTable::Parse(R"({
		"products": [ { "model": 0, "vendorId": 0, "productId": 0 } ],
		"checkLabel": [ "PLHX", "TQ2" ]
	})")));
	EXPECT_TRUE(UsbPrinter::isCheckLabel("PLHX-0042"));
	EXPECT_TRUE(UsbPrinter::isCheckLabel("TQ2"));
	EXPECT_FALSE(UsbPrinter::isCheckLabel("plhx-0042"));
	EXPECT_FALSE(UsbPrinter::isCheckLabel("XPLHX"));
	EXPECT_FALSE(UsbPrinter::isCheckLabel(""));
	// The table is global, so the packed one has to return before other tests look up products.
	InstallProductTable(nullptr);
}

// Gives each test an empty type table and its own picture folder. The database itself is shared,
// so rows are removed before and after a test.
class PrinterModelTypes : public ::testing::Test {
protected:
	void SetUp() override {
		auto &db = Tests::SharedDatabase();
		ASSERT_TRUE(db.deleteObjects(kTable));
		// The trailing slash matters, because file names are appended to the folder directly.
		_settings.printerFolder = _dir.path() + "/Printer/";
		QDir().mkpath(_settings.printerFolder.current());
		Global::SetSettingsForTests(&_settings);
	}
	void TearDown() override {
		Global::SetSettingsForTests(nullptr);
		Tests::SharedDatabase().deleteObjects(kTable);
	}

	void add(
			int id,
			const std::string &name,
			const std::string &prefix,
			const std::string &url = {}) {
		auto row = Database::Dao::MachineType();
		row.typeId = id;
		row.typeName = name;
		row.serialNumberPrefix = prefix;
		row.imageUrl = url;
		ASSERT_TRUE(Tests::SharedDatabase().insertObject(kTable, row));
	}
	// Only the file's presence counts in these tests, so the content need not be a real image.
	void picture(const QString &name) {
		auto file = QFile(_settings.printerFolder.current() + name);
		ASSERT_TRUE(file.open(QIODevice::WriteOnly));
		file.write("png");
	}

	QTemporaryDir _dir;
	Core::Settings _settings;

};

TEST_F(PrinterModelTypes, FirstMatchingRowGivesTheType) {
	add(1, "Desk", "PLH0");
	add(2, "Desk Pro", "PLH01");
	add(3, "Any", "");
	// Both "PLH0" and "PLH01" match, and the first row wins, not the longest prefix. The second
	// argument selects the result: 0 gives the name, while 1 and 5 give the type id as text.
	EXPECT_EQ(UsbPrinter::getPrinterModel("PLH01-77", 0), "Desk");
	EXPECT_EQ(UsbPrinter::getPrinterModel("PLH01-77", 1), "1");
	// Prefixes are case-sensitive, so only the empty prefix of row 3 matches here.
	EXPECT_EQ(UsbPrinter::getPrinterModel("plh01-77", 0), "Any");
	EXPECT_EQ(UsbPrinter::getPrinterModel("XYZ", 5), "3");
	// An empty label gives nothing, even though row 3 would match any text.
	EXPECT_EQ(UsbPrinter::getPrinterModel("", 0), "");
}

TEST_F(PrinterModelTypes, NoMatchOrNoTableGivesNothing) {
	add(1, "Desk", "PLH0");
	EXPECT_EQ(UsbPrinter::getPrinterModel("QQ", 0), "");

	auto &db = Tests::SharedDatabase();
	ASSERT_TRUE(db.execute("DROP TABLE machine_type", {}));
	EXPECT_EQ(UsbPrinter::getPrinterModel("PLH01", 0), "");
	EXPECT_EQ(
		UsbPrinter::getPrinterImage("PLH01"),
		":/ToolBar/default_printer.png");
	// The table is created again because TearDown and later tests work on the same database.
	ASSERT_TRUE(db.createTable<Database::Dao::MachineType>(kTable));
}

TEST_F(PrinterModelTypes, PictureOfTheLongestPrefixWithAFile) {
	add(1, "Desk", "PLH", "https://cdn.example/p/desk.png");
	add(2, "Desk Pro", "PLH01", "https://cdn.example/p/pro%20one.png?v=2");
	add(3, "Desk Max", "PLH012", "https://cdn.example/p/max.png");
	add(4, "Blank", "", "https://cdn.example/p/blank.png");
	add(5, "No picture", "PLH0123", "");
	const auto folder = _settings.printerFolder.current();
	const auto fallback = QString(":/ToolBar/default_printer.png");

	// Row 5 has the longest prefix but no URL, and no other row has its file on disk yet, so the
	// default picture is returned.
	EXPECT_EQ(UsbPrinter::getPrinterImage("PLH0123-9"), fallback);
	picture("blank.png");
	// The empty prefix is never longer than the best so far.
	EXPECT_EQ(UsbPrinter::getPrinterImage("PLH0123-9"), fallback);
	picture("desk.png");
	EXPECT_EQ(UsbPrinter::getPrinterImage("PLH0123-9"), folder + "desk.png");
	// The file name is the last part of the URL's path, percent-decoded and without the query:
	// "pro%20one.png?v=2" becomes "pro one.png". "PLH01" now beats "PLH", while "PLH012" is still
	// passed over for want of max.png.
	picture("pro one.png");
	EXPECT_EQ(UsbPrinter::getPrinterImage("PLH0123-9"), folder + "pro one.png");
	EXPECT_EQ(UsbPrinter::getPrinterImage("PLH02"), folder + "desk.png");
	EXPECT_EQ(UsbPrinter::getPrinterImage("plh01"), fallback);
	EXPECT_EQ(UsbPrinter::getPrinterImage("QQ"), fallback);
}

} // namespace
