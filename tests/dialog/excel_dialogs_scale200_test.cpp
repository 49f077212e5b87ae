// The data selection dialog's side dialogs at 200 %: the application's
// window in a process of its own, as the styles keep the first scale.
#include "Data/data_excel_document.h"
#include "Dialog/dialog_layer_widget.h"
#include "Dialog/excel_table_widget.h"
#include "Dialog/select_column_types.h"
#include "Dialog/select_columns.h"
#include "Dialog/select_data.h"
#include "Dialog/show_excel_content.h"
#include "MainWindow/main_window.h"
#include "support/dialog_window.h"
#include "support/excel_workbook.h"
#include "support/fake_http_server.h"
#include "support/test_artifacts.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/label.h"
#include "support/find_child.h"
#include "ui/widgets/buttons.h"
#include "styles/style_Dialog.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace excel_dialogs_scale200_test {
namespace {

// The scale is set in the constructor because GoogleTest runs it before SetUp, so the value is
// already in place when the suite prepares the application.
class ExcelDialogsAt200 : public Tests::DialogWindowSuite {
protected:
	ExcelDialogsAt200() {
		_configScale = 200;
	}

	// Each test gets its own fixture and so its own folder, which QTemporaryDir removes with the
	// workbooks in it.
	QTemporaryDir _dir;
};

// Every shown part of a popup lies within its frame, on the side away
// from its pointer: the pointer takes a strip of the popup's height.
void ExpectShownChildrenInside(const QWidget &popup) {
	const auto margins = popup.contentsMargins();
	// The unequal top and bottom margins tell both the pointer's height and its side. With margins
	// of 30 above and 10 below, the strip is 20 high, lies on top, and the body starts at y 20.
	const auto notch = std::abs(margins.top() - margins.bottom());
	const auto pointerOnTop = (margins.top() > margins.bottom());
	const auto body = popup.rect().adjusted(
		0,
		pointerOnTop ? notch : 0,
		0,
		pointerOnTop ? 0 : -notch);
	// Equal margins would make the body the whole popup, and the check below would no longer prove
	// anything about the pointer. A failure here leaves only this helper; the calling test goes
	// on.
	ASSERT_GT(notch, 0);
	for (const auto child : popup.findChildren<QWidget*>()) {
		// A part hidden on purpose may hold any geometry, so only those that show with the popup
		// are measured.
		if (!child->isVisibleTo(&popup)) {
			continue;
		}
		// The search goes through all depths, while a child's own position counts from its direct
		// parent, hence the mapping into the popup.
		const auto rect = QRect(
			child->mapTo(&popup, QPoint()),
			child->size());
		EXPECT_TRUE(body.contains(rect))
			<< child->metaObject()->className()
			<< " at " << rect.y() << ".." << (rect.y() + rect.height())
			<< " of " << body.y() << ".." << (body.y() + body.height());
	}
}

TEST_F(ExcelDialogsAt200, ChooserTakesItsScaledSizes) {
	const auto &st = st::defaultExcelSelectColumnTypeStyle;
	EXPECT_EQ(st.size, QSize(680, 986));
	EXPECT_EQ(st.sizeWithoutRfid, QSize(680, 824));
	window()->resize(1600, 1200);
	auto field = std::make_unique<Ui::DropDownController>(
		window(),
		true,
		false,
		st::selectData.columnTypeDropDown);
	field->show();
	// A field near the window's top opens its chooser below, one near the
	// bottom above, with the pointer on the other side.
	const auto fieldHeight = field->st().height;
	// Both places crossed with both kinds of chooser make four passes. In a window 1200 high the
	// second top is 1160 less the field's height, which leaves the same 40 free below as the first
	// leaves above.
	for (const auto fieldTop : { 40, window()->height() - 40 - fieldHeight })
	for (const auto rfid : { true, false }) {
		SCOPED_TRACE(rfid);
		SCOPED_TRACE(fieldTop);
		field->setGeometry(40, fieldTop, 400, fieldHeight);
		const auto chooser = new Dialog::SelectColumnTypes(field.get(), rfid);
		field->setDropDownWidget(chooser);
		QTest::mouseClick(field.get(), Qt::LeftButton);
		ASSERT_TRUE(chooser->isVisible());
		chooser->setColumnTypeList({ { { Core::Text, 0 } } });
		ExpectShownChildrenInside(*chooser);
		const auto label = chooser->rowLabel(0);
		Tests::CheckWidgetShot(
			*chooser,
			rfid ? "select_column_types_200" : "select_column_types_without_rfid_200",
			rfid ? QSize(680, 986) : QSize(680, 824),
			{ { label->text(), "Text", st.textLabel.textFg->color,
				label->geometry() } });
		// The list is set again on the chooser already open, so it has to grow in place: the
		// warning adds 76 to the 986. The parts are then checked once more against the new frame.
		if (rfid) {
			chooser->setColumnTypeList({ { { Core::Rfid, 1 } } });
			EXPECT_EQ(chooser->size(), st.sizeWithRfidWarning);
			EXPECT_EQ(st.sizeWithRfidWarning, QSize(680, 1062));
			ExpectShownChildrenInside(*chooser);
		}
		// Deleted by hand so that the next pass gives the field a new chooser for its own place
		// and kind.
		delete chooser;
	}
}

TEST_F(ExcelDialogsAt200, ColumnsAndContentTakeTheirScaledSizes) {
	window()->resize(2000, 1400);
	auto columns = object_ptr<Dialog::SelectColumns>(
		window(),
		std::vector<QString>{ "One", "Two", "Three" },
		0,
		std::vector<int>{ 1 },
		[](int, std::vector<int>) {});
	// Taken before the move below: show() gets the ownership and leaves the object_ptr empty.
	const auto chooser = columns.data();
	Dialog::show(std::move(columns), Dialog::LayerOption::Overlay);
	QCoreApplication::processEvents();
	EXPECT_EQ(chooser->requestedSize(), QSize(1200, 590));
	EXPECT_EQ(chooser->grid()->height(), 272);
	Tests::CheckWidgetShot(*topLayer(), "select_columns_200", topLayer()->size());
	Dialog::hideDialog();
	// The first dialog must be gone before the second opens, or the two would share the layers.
	ASSERT_TRUE(Tests::SpinUntil([&] { return layers() == 0; }));

	const auto book = Tests::WriteWorkbook(
		_dir.filePath("three.xlsx"),
		{ { { "A", "B", "C" }, { "1", "2", "3" } } });
	ASSERT_NE(book, nullptr);
	auto content = object_ptr<Dialog::ShowExcelContent>(window(), book, 0);
	const auto viewer = content.data();
	Dialog::show(std::move(content), Dialog::LayerOption::Overlay);
	EXPECT_EQ(viewer->adaptiveContentSize(), QSize(1140, 640));
	const auto table = viewer->table();
	// The table fits its rows to the viewport, so the wait ends only when rows of 80 fill it
	// exactly: at the final height 700 less 60 and 80 leave 560, which is 7 rows. The test for a
	// height above zero matters, since an empty table in a flat viewport would meet the other two.
	ASSERT_TRUE(Tests::SpinUntil([&] {
		const auto vh = table->viewport()->height();
		return vh > 0 && vh % 80 == 0 && table->rowCount() * 80 == vh;
	}));
	// 640 less the 60 margin and the 80 header is 500: shrinking by the
	// 20 left over would go under the minimum, so it grows to 700.
	EXPECT_EQ(viewer->height(), 700);
	Tests::CheckWidgetShot(*viewer, "show_excel_content_200", viewer->size());
}

TEST_F(ExcelDialogsAt200, DataSelectionTakesItsScaledSize) {
	window()->resize(2400, 1600);
	const auto book = Tests::WriteWorkbook(
		_dir.filePath("sheets.xlsx"),
		{
			{ { "Name", "Code" }, { "Anna", "A1" } },
			{ { "Id" }, { "1" } },
			{ { "X", "Y", "Z" }, { "1", "2", "3" } },
		});
	ASSERT_NE(book, nullptr);
	auto body = object_ptr<Dialog::SelectData>(
		book,
		nullptr,
		nullptr,
		nullptr,
		window(),
		false);
	const auto dialog = body.data();
	Dialog::show(std::move(body), Dialog::LayerOption::ReplaceAll);
	// The rows and the labels are read only after loading has ended; both signs are needed, the
	// busy flag and the count of open loadings.
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return !dialog->busy() && dialog->loadingDepth() == 0;
	}));
	QCoreApplication::processEvents();
	auto texts = std::vector<Tests::ShotText>();
	for (const auto label : Tests::FindChildren<Ui::Label>(dialog)) {
		if (label->isVisible() && (label->text() == "Data Source:"
				|| label->text() == "Print Column Names")) {
			// The label was picked by its text, so that text serves as the expected one too. Its
			// place is mapped into the dialog, as it may be nested deeper.
			texts.push_back({
				label->text(),
				label->text(),
				label->st().textFg->color,
				QRect(label->mapTo(dialog, QPoint()), label->size()),
			});
		}
	}
	for (const auto button : Tests::FindChildren<Ui::PushButton>(dialog)) {
		if (button->text() == "Confirm") {
			texts.push_back({
				button->text(),
				"Confirm",
				st::selectData.confirmButton.textFg->color,
				button->geometry(),
			});
		}
	}
	// The column rows with their chips, at the scale.
	for (const auto check : Tests::FindChildren<Ui::CheckBox>(dialog)) {
		if (check->isVisible() && check->text() == "Name") {
			texts.push_back({
				check->text(),
				"Name",
				st::selectData.columnCheckBox.textFg->color,
				QRect(check->mapTo(dialog, QPoint()), check->size()),
			});
		}
	}
	// Two labels, one button and one column make four. A text that is lacking or found twice
	// changes the count, so the picture below cannot pass with fewer texts to look for.
	EXPECT_EQ(texts.size(), 4u);
	const auto row = dialog->findColumnSelectionRow(0);
	ASSERT_NE(row, nullptr);
	EXPECT_EQ(row->height(), st::selectData.columnRowHeight);
	Tests::CheckWidgetShot(*dialog, "select_data_200", QSize(2000, 1220), texts);
}

} // namespace
} // namespace excel_dialogs_scale200_test
