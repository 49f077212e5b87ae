#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Dialog/copy_line_edit.h"
#include "Dialog/print_preview.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_widget.h"
#include "print_dialog_fixture.h"
#include "support/code_reader.h"
#include "support/scene_fixture.h"
#include "support/test_artifacts.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/double_spin_box.h"
#include "ui/widgets/label.h"
#include "styles/style_Dialog.h"

#include <QtCore/QFile>
#include <QtGui/QStandardItemModel>
#include <QtTest/QTest>
#include <QtWidgets/QListView>
#include <QtWidgets/QUndoStack>

#include <gtest/gtest.h>

namespace {

using Kind = Core::GraphicsType;

// The real window: a template file bound to a workbook opens in a tab, a
// cutter printer waits on the simulated bus, and the dialog opens over
// the tab as the print command opens it. Options are set only through
// input events on the dialog's widgets.
class PrintDialogWindowTest : public Tests::PrintDialogSuite {
protected:
	// A template file of a 40 x 30 mm label with a QR code bound to the
	// one column of a five-row workbook, written by the editor itself.
	[[nodiscard]] QByteArray boundTemplate() {
		const auto view = EditorWindowSuite::open(Document());
		if (!view) {
			return {};
		}
		auto sheet = std::vector<std::vector<QString>>{ { "Code" } };
		for (auto i = 1; i <= 5; ++i) {
			sheet.push_back({ QString("ROW-%1").arg(i) });
		}
		const auto workbook = Tests::Workbook(
			_dir.filePath("rows.xlsx"),
			sheet);
		auto selected = std::make_shared<Data::DataExcelSelected>();
		selected->firstRowAsHeader = true;
		selected->selectedRows = { 1, 2, 3, 4, 5 };
		selected->sheetColTypes = { { { { Kind::QrCode, 0 } } } };
		selected->setColSelected(0);
		view->labelScene()->bindExcelText(workbook, selected);
		const auto document = view->contentsJson(
			nullptr,
			QString(),
			false,
			0);
		return QByteArray::fromStdString(document.dump());
	}
	static void typeInto(QWidget *field, const QString &text) {
		field->setFocus();
		QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
		QTest::keyClicks(field, text);
		QTest::keyClick(field, Qt::Key_Tab);
	}
	static void click(QWidget *widget, QPoint at = QPoint()) {
		QTest::mouseClick(
			widget,
			Qt::LeftButton,
			Qt::NoModifier,
			at.isNull() ? widget->rect().center() : at);
	}

};

TEST_F(PrintDialogWindowTest, OptionsAreSetThroughTheWidgetsOverTheWindow) {
	auto waits = Tests::ScopedWaits(20);
	ASSERT_NE(connectPrinter(1, "PLV01-CUT", true), nullptr);
	const auto document = boundTemplate();
	ASSERT_FALSE(document.isEmpty());
	const auto view = EditorWindowSuite::open(document);
	ASSERT_NE(view, nullptr);
	const auto scene = view->labelScene();
	ASSERT_EQ(scene->selectExcelRowCount(), 5);
	scene->clearSelection();
	const auto before = view->contentsJson(nullptr, QString(), false, 0);
	const auto undo = view->undoStack()->count();
	const auto row = scene->excelRowIndex();

	const auto dialog = showDialog(view);
	ASSERT_NE(dialog, nullptr);
	ASSERT_TRUE(dialog->cutterModel);
	ASSERT_EQ(dialog->pageCount, 5);

	typeInto(dialog->copiesBox.data(), "3");
	EXPECT_EQ(int(dialog->copiesBox->value()), 3);
	typeInto(dialog->darknessBox.data(), "12");
	EXPECT_EQ(int(dialog->darknessBox->value()), 12);

	click(dialog->customRangeRadio.data(), QPoint(8, 16));
	EXPECT_TRUE(dialog->customRangeRadio->isChecked());
	typeInto(dialog->rangeToEdit.data(), "4");
	typeInto(dialog->rangeFromEdit.data(), "2");
	EXPECT_EQ(dialog->rangeFromEdit->text(), "2");
	EXPECT_EQ(dialog->rangeToEdit->text(), "4");
	EXPECT_EQ(dialog->pageCounterLabel->text(), "1/3");

	const auto box = dialog->cutModeBox.data();
	click(box, QPoint(20, box->height() / 2));
	ASSERT_TRUE(box->isPopupShown());
	QTest::qWait(0);
	const auto list = box->listView();
	const auto rect = list->visualRect(box->model()->index(2, 0));
	click(list->viewport(), rect.center());
	EXPECT_EQ(box->currentIndex(), 2);
	EXPECT_EQ(box->currentText(), "Job Cut");

	click(dialog->nextPageButton.data());
	EXPECT_EQ(dialog->pageCounterLabel->text(), "2/3");
	EXPECT_EQ(dialog->currentPage, 3);
	dialog->repaint();
	// The page the preview shows, as it prints: scaled into the box, a
	// code of a dot or two a module no longer reads.
	const auto read = Tests::ReadCode(dialog->pageRaster());
	EXPECT_TRUE(read.found);
	EXPECT_EQ(read.text, "ROW-3");

	const auto window = _main->window();
	window->repaint();
	Tests::CheckWidgetShot(
		*window,
		"print_dialog_over_window",
		window->size(),
		{ {
			dialog->pageCounterLabel->text(),
			"2/3",
			st::printPreview.pageLabel.textFg->color,
			dialog->pageCounterLabel->geometry().translated(
				dialog->mapTo(window, QPoint())) },
		{
			dialog->cutModeTitle->text(),
			"Cutter Mode",
			st::printPreview.formLabel.textFg->color,
			dialog->cutModeTitle->geometry().translated(
				dialog->mapTo(window, QPoint())) } });

	click(dialog->cancelButton.data());
	ASSERT_TRUE(QTest::qWaitFor([&] { return !_dialog; }, 5000));
	EXPECT_FALSE(Dialog::PrintPreview::isInitPrintView);
	EXPECT_EQ(
		view->contentsJson(nullptr, QString(), false, 0).dump(),
		before.dump());
	EXPECT_EQ(view->undoStack()->count(), undo);
	EXPECT_EQ(scene->excelRowIndex(), row);
	EXPECT_TRUE(scene->selectedItems().isEmpty());
}

} // namespace
