#include "Dialog/select_data.h"

#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "lang/lang_instance.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QPushButton>
#include <QtTest/QTest>

#include <optional>
#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Document = Dialog::SelectData::Document;
using Selected = Dialog::SelectData::Selected;

// A workbook of a name row and `rows` data rows.
[[nodiscard]] Document Workbook(const QTemporaryDir &dir, int rows) {
	const auto english = Core::Settings::Language::English;
	const auto path = dir.filePath(QString("rows%1.xlsx").arg(rows));
	auto sheet = Data::DataSheet();
	sheet.rows.push_back({ "Name" });
	for (auto i = 0; i != rows; ++i) {
		sheet.rows.push_back({ QString::number(i) });
	}
	Data::DataExcelDocument(path, true, english).createExcelFile({ &sheet });
	return std::make_shared<Data::DataExcelDocument>(path, false, english);
}

void Click(Dialog::SelectData &dialog, const char *name) {
	const auto button = dialog.findChild<QPushButton*>(name);
	ASSERT_NE(button, nullptr) << name;
	QTest::mouseClick(button, Qt::LeftButton);
}

class SelectDataTest : public ::testing::Test {
protected:
	void SetUp() override {
		Lang::SetInstance(&_lang);
		ASSERT_TRUE(_dir.isValid());
	}
	void TearDown() override {
		Lang::SetInstance(nullptr);
	}

	Lang::Instance _lang;
	QTemporaryDir _dir;

};

TEST_F(SelectDataTest, ConfirmHandsBackTheWorkbookWithDefaultRows) {
	struct Case {
		int dataRows;
		std::set<int> given;
		std::set<int> expected;
	};
	auto all = std::set<int>();
	for (auto i = 1; i <= 1000; ++i) {
		all.insert(i);
	}
	const auto cases = std::vector<Case>{
		{ 3, {}, { 1, 2, 3 } },
		{ 0, {}, {} },
		{ 1200, {}, all },
		{ 3, { 2 }, { 2 } },
	};
	for (const auto &c : cases) {
		const auto book = Workbook(_dir, c.dataRows);
		auto given = std::make_shared<Data::DataExcelSelected>();
		given->selectedRows = c.given;
		given->setColSelected(0);
		auto confirmed = 0;
		auto cancelled = 0;
		auto dialog = Dialog::SelectData(
			book,
			given,
			[&](Document document, Selected selected, bool bind) {
				++confirmed;
				EXPECT_EQ(document, book);
				ASSERT_NE(selected, nullptr);
				EXPECT_EQ(selected->selectedRows, c.expected);
				EXPECT_EQ(selected->selectedColumns, std::vector<int>{ 0 });
				EXPECT_FALSE(bind);
			},
			[&] { ++cancelled; },
			nullptr,
			false);
		EXPECT_EQ(dialog.importMode(), 2);
		EXPECT_EQ(dialog.documentPath(), book->path);
		Click(dialog, "selectDataConfirm");
		EXPECT_EQ(confirmed, 1) << c.dataRows;
		EXPECT_EQ(cancelled, 0);
		// The caller's selection changes only through the callback.
		EXPECT_EQ(given->selectedRows, c.given);
	}
}

TEST_F(SelectDataTest, CancelCallsOnlyTheCancelCallback) {
	auto confirmed = 0;
	auto cancelled = 0;
	auto dialog = Dialog::SelectData(
		Workbook(_dir, 2),
		nullptr,
		[&](Document, Selected, bool) { ++confirmed; },
		[&] { ++cancelled; },
		nullptr,
		true);
	EXPECT_EQ(dialog.importMode(), 3);
	ASSERT_NE(dialog.selection(), nullptr);
	Click(dialog, "selectDataCancel");
	EXPECT_EQ(confirmed, 0);
	EXPECT_EQ(cancelled, 1);
}

TEST_F(SelectDataTest, ParentOnlyDialogTakesItsPartsLater) {
	auto dialog = Dialog::SelectData(nullptr);
	EXPECT_EQ(dialog.importMode(), 0);
	// Without callbacks both buttons only close.
	Click(dialog, "selectDataConfirm");
	Click(dialog, "selectDataCancel");

	const auto book = Workbook(_dir, 2);
	auto bound = std::optional<bool>();
	dialog.setImportMode(3);
	dialog.setDocument(book);
	dialog.setSelection(std::make_shared<Data::DataExcelSelected>());
	dialog.setDocumentPath(book->path);
	dialog.setConfirmCallback([&](Document document, Selected selected, bool bind) {
		EXPECT_EQ(document, book);
		EXPECT_EQ(selected->selectedRows, (std::set<int>{ 1, 2 }));
		bound = bind;
	});
	dialog.setCancelCallback(nullptr);
	Click(dialog, "selectDataConfirm");
	EXPECT_EQ(bound, std::optional<bool>(true));
}

} // namespace
