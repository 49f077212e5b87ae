#include "Dialog/copy_line_edit.h"
#include "Dialog/label_list_task.h"
#include "Dialog/offset_spin_widget.h"
#include "Dialog/print_preview.h"
#include "Dialog/progress.h"
#include "Dialog/tip_box.h"
#include "Graphics/items/item_document_kinds.h"
#include "Graphics/items/item_excel.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_widget.h"
#include "core/core_settings.h"
#include "Database/global.h"
#include "print_dialog_fixture.h"
#include "support/code_reader.h"
#include "support/find_child.h"
#include "support/press_button.h"
#include "support/scoped_waits.h"
#include "support/sim_printer.h"
#include "support/test_artifacts.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/double_spin_box.h"
#include "ui/widgets/label.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QUndoStack>

#include <gtest/gtest.h>

namespace {

using Dialog::PrintPreview;
using Kind = Core::GraphicsType;

constexpr auto kRunMs = 30000;

// Clear of the codes the binding places at the label's top left.
const auto kRectangle = QRect(200, 160, 80, 32);

[[nodiscard]] QStringList Cells(const char *prefix) {
	auto result = QStringList();
	for (auto i = 1; i <= 4; ++i) {
		result.push_back(QString("%1%2").arg(prefix).arg(i));
	}
	return result;
}

[[nodiscard]] QStringList Texts(const std::vector<Tests::CodeRead> &reads) {
	auto result = QStringList();
	for (const auto &read : reads) {
		result.push_back(read.format + ":" + read.text);
	}
	result.sort();
	return result;
}

// Types into a field through the keyboard, then leaves it.
void Type(QWidget *field, const QString &text) {
	field->setFocus();
	QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
	QTest::keyClick(field, Qt::Key_Backspace);
	QTest::keyClicks(field, text);
	QTest::keyClick(field, Qt::Key_Tab);
}

void Click(QWidget *widget) {
	QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

class PrintRoadTest : public Tests::PrintDialogSuite {
protected:
	// Ctrl+P on the main window, as the keyboard sends it; the print
	// dialog it opened, if any.
	PrintPreview *pressCtrlP() {
		QTest::keyClick(_main->window(), Qt::Key_P, Qt::ControlModifier);
		settle();
		_dialog = Tests::FindChild<PrintPreview>(_main->window());
		return _dialog.data();
	}
	// Prints one copy of the label through the dialog; the pages the
	// printer rebuilt.
	void printOnce(PrintPreview *dialog) {
		ASSERT_NE(dialog, nullptr);
		dialog->show();
		dialog->printButton->clicked({}, Qt::LeftButton);
		ASSERT_TRUE(QTest::qWaitFor([&] { return !_dialog; }, kRunMs));
		settle();
	}
};

TEST_F(PrintRoadTest, TextBarcodeAndQrFromPrintToThePrinter) {
	auto waits = Tests::ScopedWaits(20);
	// The printer holds the label's own stock: no question comes.
	const auto printer = connectPrinter(1, "PLN01", false, "Shelf");
	ASSERT_NE(printer, nullptr);
	ASSERT_TRUE(waitLabel("Shelf"));
	const auto headBytes = printer->raster().headBytes;
	const auto view = openBound(
		{ { Cells("R"), Kind::BarCode }, { Cells("R"), Kind::QrCode } },
		0,
		Document(QSizeF(40., 30.), 0, RectangleLayer(QRectF(kRectangle))));
	ASSERT_NE(view, nullptr);
	const auto scene = view->labelScene();
	scene->addByType(Kind::Text, QPointF(200., 60.));
	for (const auto item : scene->itemList(false)) {
		const auto text = dynamic_cast<Graphics::Item::Excel*>(item);
		if (text && text->ID() == Kind::Text && !text->isMatchExcel()) {
			text->setText("Tavrio 42");
		}
	}
	const auto document = view->contentsJson(nullptr, QString(), false, 0);
	const auto undo = view->undoStack()->count();
	const auto row = scene->_excelRowIndex;
	const auto records = Dialog::LabelListTask::getInstance()
		->printRecords().size();
	const auto presses = Global::settings().printCount.current();

	const auto dialog = pressCtrlP();
	ASSERT_NE(dialog, nullptr);
	dialog->show();

	// The options, through the widgets.
	Click(dialog->customRangeRadio.data());
	Type(dialog->rangeFromEdit.data(), "2");
	Type(dialog->rangeToEdit.data(), "3");
	Type(dialog->copiesBox.data(), "2");
	Type(dialog->darknessBox.data(), "12");
	Click(dialog->expandOffsetButton.data());
	for (auto i = 0; i != 1; ++i) {
		Click(dialog->offsetView->horizontalSpin->rightButton);
	}
	for (auto i = 0; i != 2; ++i) {
		Click(dialog->offsetView->verticalSpin->leftButton);
	}
	EXPECT_EQ(dialog->offsetView->horizontalSpin->value, 1);
	EXPECT_EQ(dialog->offsetView->verticalSpin->value, -2);
	EXPECT_EQ(int(dialog->copiesBox->value()), 2);
	EXPECT_EQ(int(dialog->darknessBox->value()), 12);

	// The preview's pages 2 and 3.
	auto shown = std::vector<QImage>();
	dialog->repaint();
	EXPECT_EQ(dialog->pageCounterLabel->text(), "1/2");
	shown.push_back(dialog->pageRaster());
	Click(dialog->nextPageButton.data());
	dialog->repaint();
	EXPECT_EQ(dialog->pageCounterLabel->text(), "2/2");
	shown.push_back(dialog->pageRaster());
	Tests::SaveArtifact(shown[0], "print_road_preview_2");
	Tests::SaveArtifact(shown[1], "print_road_preview_3");

	auto counters = QStringList();
	auto hiddenFrom = 0;
	Click(dialog->printButton.data());
	ASSERT_TRUE(QTest::qWaitFor([&] {
		if (const auto progress = dialog ? dialog->progressDialog : nullptr) {
			const auto text = progress->counterLabel.text();
			if (!text.isEmpty() && (counters.isEmpty() || counters.back() != text)) {
				counters.push_back(text);
			}
			if (!hiddenFrom
				&& !progress->pauseButton->isVisible()
				&& !progress->cancelPrintButton->isVisible()
				&& !progress->resumeButton->isVisible()
				&& !counters.isEmpty()) {
				hiddenFrom = int(counters.size());
			}
		}
		return !_dialog;
	}, kRunMs));
	EXPECT_FALSE(PrintPreview::isInitPrintView);
	EXPECT_EQ(topLayer(), nullptr);

	const auto &pages = printer->pages();
	ASSERT_EQ(pages.size(), 4u);
	const int pageOf[] = { 2, 2, 3, 3 };
	for (auto i = 0; i != 4; ++i) {
		SCOPED_TRACE(i);
		const auto &page = pages[i];
		EXPECT_EQ(page.labelTotal, 4);
		EXPECT_EQ(page.labelIndex, i + 1);
		EXPECT_EQ(page.density, 12);
		EXPECT_EQ(page.labelType, 7);
		EXPECT_EQ(page.cutOption, 7);
		EXPECT_EQ(page.lines, 239);
		const auto &preview = shown[pageOf[i] - 2];
		EXPECT_EQ(page.rows, Tests::ExpectedRows(preview, headBytes));
		const auto image = page.toImage();
		Tests::SaveArtifact(image, QString("print_road_printed_%1").arg(i + 1));
		// The outline, moved by the offsets (7 and -15 dots) on the label
		// centred on the head.
		const auto left = (headBytes * 8 - 319) / 2;
		const auto rectangle = kRectangle.translated(left + 7, -15);
		const auto around = rectangle.adjusted(-6, -6, 6, 6);
		const auto ink = Ink(image.copy(around)).translated(around.topLeft());
		EXPECT_LE(std::abs(ink.left() - rectangle.left()), 2);
		EXPECT_LE(std::abs(ink.top() - rectangle.top()), 2);
		EXPECT_LE(std::abs(ink.width() - rectangle.width()), 2);
		EXPECT_LE(std::abs(ink.height() - rectangle.height()), 2);
		const auto expected = QString("R%1").arg(pageOf[i]);
		EXPECT_EQ(
			Texts(Tests::ReadCodes(image)),
			(QStringList{ "Code128:" + expected, "QRCode:" + expected }));
	}
	EXPECT_TRUE(printer->violations().isEmpty())
		<< printer->violations().join('\n').toStdString();
	EXPECT_TRUE(counters.contains("1/4"));
	EXPECT_EQ(counters.back(), "4/4");

	// The editor is untouched; the settings and the record follow.
	EXPECT_EQ(view->undoStack()->count(), undo);
	EXPECT_EQ(scene->_excelRowIndex, row);
	EXPECT_EQ(
		view->contentsJson(nullptr, QString(), false, 0).dump(),
		document.dump());
	EXPECT_EQ(Global::settings().printCount.current(), presses + 1);
	EXPECT_EQ(Global::settings().printInputText.current(), "PLN01");
	const auto task = Dialog::LabelListTask::getInstance();
	task->finishPrintRecordTasks();
	const auto all = task->printRecords();
	ASSERT_EQ(all.size(), records + 1);
	EXPECT_EQ(all.back().rangeStart, 2);
	EXPECT_EQ(all.back().rangeEnd, 3);
	EXPECT_EQ(all.back().width, 40);
	EXPECT_EQ(all.back().printCount, 4);
}

TEST_F(PrintRoadTest, MismatchedStockPrintsOnTheChosenOne) {
	auto waits = Tests::ScopedWaits(20);
	const auto printer = connectPrinter(1, "PLN01", false, "T40x25");
	ASSERT_NE(printer, nullptr);
	ASSERT_TRUE(waitLabel("T40x25"));
	auto stock = Core::Label();
	stock.labelId = "T-4025";
	stock.labelName = "T40x25";
	stock.width = 40.f;
	stock.height = 25.f;
	stock.labelType = 2;
	Global::insertOrReplaceLabel(stock);
	const auto view = open(Document(QSizeF(40., 30.), 0, RectangleLayer()));
	ASSERT_NE(view, nullptr);

	// "Continue printing" prints on the label's own 30 mm.
	EXPECT_EQ(pressCtrlP(), nullptr);
	ASSERT_NE(tipBox(), nullptr);
	Tests::PressButton(*tipBox(), "Continue printing");
	settle();
	_dialog = Tests::FindChild<PrintPreview>(_main->window());
	printOnce(_dialog.data());
	ASSERT_EQ(printer->pages().size(), 1u);
	EXPECT_EQ(printer->pages()[0].lines, 239);

	// "Switch" takes the loaded stock, known here: no network.
	const auto requests = _server.requests().size();
	EXPECT_EQ(pressCtrlP(), nullptr);
	ASSERT_NE(tipBox(), nullptr);
	Tests::PressButton(*tipBox(), "Switch");
	settle();
	EXPECT_EQ(
		view->labelScene()->_labelTemplate->_impl->_label.labelName,
		"T40x25");
	EXPECT_EQ(_server.requests().size(), requests);
	printOnce(pressCtrlP());
	ASSERT_EQ(printer->pages().size(), 2u);
	EXPECT_EQ(printer->pages()[1].lines, 199);
	EXPECT_TRUE(printer->violations().isEmpty())
		<< printer->violations().join('\n').toStdString();
}

} // namespace
