#include "Dialog/excel_bind_list.h"

#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "lang/lang_instance.h"
#include "support/press_button.h"

#include <QtWidgets/QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

TEST(ExcelBindListTest, ConfirmHandsBackItsSelectionAndCancelCancels) {
	auto lang = Lang::Instance();
	Lang::SetInstance(&lang);
	const auto selected = std::make_shared<Data::DataExcelSelected>();
	auto confirmed = std::vector<bool>();
	auto cancelled = 0;
	auto list = Dialog::ExcelBindList(
		nullptr,
		selected,
		[&](
				std::shared_ptr<Data::DataExcelDocument> document,
				std::shared_ptr<Data::DataExcelSelected> chosen,
				bool bind) {
			EXPECT_EQ(document, nullptr);
			EXPECT_EQ(chosen, selected);
			confirmed.push_back(bind);
		},
		[&] { ++cancelled; });
	Tests::PressButton(list, "Confirm");
	EXPECT_EQ(confirmed, std::vector<bool>{ true });
	EXPECT_EQ(cancelled, 0);
	Tests::PressButton(list, "Cancel");
	EXPECT_EQ(cancelled, 1);
	EXPECT_EQ(confirmed.size(), 1u);
	Lang::SetInstance(nullptr);
}

} // namespace
