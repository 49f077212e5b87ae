// The template's Excel chooser at 200 %: the application's window in a
// process of its own, as the styles keep the first scale.
#include "Data/data_import.h"
#include "Data/data_login.h"
#include "Dialog/confirm.h"
#include "Dialog/dialog_layer_widget.h"
#include "Dialog/excel_bind_list.h"
#include "MainWindow/main_window.h"
#include "styles/style_Dialog.h"
#include "support/dialog_window.h"
#include "support/fake_http_server.h"
#include "support/press_button.h"
#include "support/test_artifacts.h"
#include "support/test_files.h"
#include "support/working_folder.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/label.h"

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QListWidget>

#include <gtest/gtest.h>

#include <memory>

namespace excel_bind_list_scale200_test {
namespace {

using Dialog::ExcelBindList;

class ExcelBindListAt200 : public Tests::DialogWindowSuite {
protected:
	ExcelBindListAt200() {
		_configScale = 200;
	}
	void SetUp() override {
		DialogWindowSuite::SetUp();
		ASSERT_TRUE(_folder.valid());
		ASSERT_TRUE(_dir.isValid());
		Data::Login::getInstance()->setToken(QString());
		window()->resize(1600, 1200);
	}
	void TearDown() override {
		// One layer at a time while several are open.
		for (auto i = 0; i != 4 && topLayer(); ++i) {
			Dialog::hideDialog();
			Tests::SpinFor(10);
		}
	}
	ExcelBindList *showChooser() {
		Dialog::show(
			object_ptr<ExcelBindList>(
				window(),
				std::make_shared<Data::DataExcelSelected>(),
				nullptr,
				nullptr),
			Dialog::LayerOption::ReplaceAll);
		EXPECT_TRUE(Tests::SpinUntil([&] {
			return dynamic_cast<ExcelBindList*>(topDialog()) != nullptr;
		}));
		return dynamic_cast<ExcelBindList*>(topDialog());
	}
	// The whole dialog: the body below the title, its buttons included,
	// is the size the chooser asked for.
	void shot(ExcelBindList *chooser, const QString &name, QSize body) {
		const auto layer = topLayer();
		EXPECT_EQ(
			QSize(layer->width(), layer->height() - chooser->y()),
			body);
		Tests::CheckWidgetShot(*layer, name, layer->size());
	}

	Tests::WorkingFolder _folder;
	QTemporaryDir _dir;

};

TEST_F(ExcelBindListAt200, TakesItsScaledSizes) {
	const auto &st = st::excelBindList;
	EXPECT_EQ(st.minSize, QSize(1200, 440));
	EXPECT_EQ(st.itemHeight, 64);

	// Both sources empty: the upload area.
	auto chooser = showChooser();
	ASSERT_NE(chooser, nullptr);
	EXPECT_EQ(chooser->fileArea(), QRect(40, 0, 1120, 286));
	EXPECT_TRUE(chooser->uploadAreaButton()->isVisible());
	shot(chooser, "excel_bind_list_empty_200", QSize(1200, 440));
	Dialog::hideDialog();
	ASSERT_TRUE(Tests::SpinUntil([&] { return !topLayer(); }));

	// Five local rows: 5 × (64 + 2 × 4) + 2 × 12 = 384.
	for (auto i = 1; i <= 5; ++i) {
		const auto path = _dir.filePath(QString("book%1.xlsx").arg(i));
		Tests::WriteFile(path, "workbook");
		DataImport().addHistoryFile(
			QString("book %1.xlsx").arg(i),
			path,
			[](const QString&) {},
			true);
	}
	chooser = showChooser();
	ASSERT_NE(chooser, nullptr);
	ASSERT_EQ(chooser->fileList()->count(), 5);
	EXPECT_EQ(chooser->targetFileAreaHeight(), 384);
	shot(chooser, "excel_bind_list_local_five_200", QSize(1200, 614));

	// Signed out, the Cloud tab has nothing to show.
	QTest::mouseClick(chooser->cloudButton(), Qt::LeftButton);
	ASSERT_TRUE(chooser->emptyLabel()->isVisible());
	// No rows on this tab: the smallest area.
	shot(chooser, "excel_bind_list_cloud_empty_200", QSize(1200, 440));

	// The Unlink question.
	Tests::PressButton(*topLayer(), "Unlink");
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return dynamic_cast<Dialog::Confirm*>(topDialog()) != nullptr;
	}));
	Tests::CheckWidgetShot(
		*topLayer(),
		"excel_bind_list_unlink_200",
		topLayer()->size());
}

} // namespace
} // namespace excel_bind_list_scale200_test
