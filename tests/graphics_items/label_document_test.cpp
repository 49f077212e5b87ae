#include "Graphics/document/label_document.h"

#include "Data/data_excel_selected.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Graphics::LabelDocument;
using Json = json11::Json;

[[nodiscard]] Json Parsed(const std::string &text) {
	auto error = std::string();
	const auto result = Json::parse(text, error);
	EXPECT_TRUE(error.empty()) << text;
	return result;
}

// A document of another computer: a workbook that is not here, keys of a
// later version at the root and in the size, and an entry of a kind this
// version cannot show among the elements.
constexpr auto kStored = R"({
	"editorType": 0, "direct": 1, "pageDirect": 1, "isLockLabel": 0,
	"later": { "kept": true },
	"size": { "labelId": "77", "labelName": "Stock", "width": 50,
		"height": 30, "editTop": 1, "editLeft": 2, "machineType": " 4 ",
		"laterSize": "kept" },
	"layers": [
		{ "type": 0, "isMatchExcel": true, "excelTextColumn": 2 },
		{ "type": 4242, "unknown": [1, 2] }
	],
	"excelPath": "/elsewhere/book.xlsx",
	"excelSelectedRows": [1, 3, 1e300],
	"excelSelectedRowIndex": 3
})";

TEST(LabelDocumentTest, RefusesWhatIsNoLabel) {
	const auto cases = {
		"",
		"{",
		"[]",
		R"({"layers": []})",
		R"({"size": {"width": 100000, "height": 30}})",
		R"({"size": {"width": 50, "height": "nan"}})",
		R"({"editorType": 1, "size": {}, "width": 50, "height": 1e20})",
	};
	for (const auto text : cases) {
		EXPECT_FALSE(LabelDocument::Parse(QString::fromUtf8(text))) << text;
	}
}

TEST(LabelDocumentTest, ReadsTheHeaderAndTheBindingWithoutTheWorkbook) {
	const auto read = LabelDocument::Parse(QString::fromUtf8(kStored));
	ASSERT_TRUE(read);
	EXPECT_EQ(read->label.labelId, "77");
	EXPECT_EQ(read->label.width, 50.f);
	EXPECT_EQ(read->label.machineType, 4);
	EXPECT_EQ(read->direction, Graphics::Direction::Turned);
	EXPECT_EQ(read->pageDirect, 1);
	EXPECT_EQ(read->layers.size(), 2u);

	EXPECT_EQ(read->workbookPath, "/elsewhere/book.xlsx");
	ASSERT_TRUE(read->selected);
	// The number beyond int is no row.
	EXPECT_EQ(read->selected->selectedRows, (std::set<int>{ 1, 3 }));
	// Stored from 1; a document without kinds learns them from its elements.
	EXPECT_EQ(read->rowIndex, 2);
	EXPECT_EQ(read->selected->selectedColumns, (std::vector<int>{ 2 }));
	EXPECT_TRUE(read->boundElements);
	// Nothing is bound until the opener finds the file.
	EXPECT_FALSE(read->workbook);
	EXPECT_FALSE(read->bound());
}

TEST(LabelDocumentTest, WritesBackWhatItDoesNotUnderstand) {
	const auto read = LabelDocument::Parse(QString::fromUtf8(kStored));
	ASSERT_TRUE(read);
	const auto written = read->write({});
	const auto stored = Parsed(kStored);

	EXPECT_EQ(written["later"], stored["later"]);
	EXPECT_EQ(written["size"]["laterSize"], stored["size"]["laterSize"]);
	EXPECT_EQ(written["layers"], stored["layers"]);
	EXPECT_EQ(written["direct"].int_value(), 1);
	EXPECT_EQ(written["pageDirect"].int_value(), 1);
	// The binding of a workbook that is not here stays as it was stored.
	for (const auto key : {
			"excelPath",
			"excelSelectedRows",
			"excelSelectedRowIndex" }) {
		EXPECT_EQ(written[key], stored[key]) << key;
	}
	EXPECT_FALSE(written.object_items().count("excelSelectedColumns"));

	// Read again, the document writes the same.
	const auto again = LabelDocument::Read(written);
	ASSERT_TRUE(again);
	EXPECT_EQ(again->write({}).dump(), written.dump());
}

} // namespace
