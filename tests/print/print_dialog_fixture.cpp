/*
 * Turns a JSON label description into an open editor tab, optionally binds it to a workbook made
 * on the spot, and puts the print dialog over it. The usual path is Document() to a view
 * (openBound() adds the data), showDialog() on that view, then cancel(). The dialog is followed
 * through `_dialog`, a QPointer that turns null when the dialog is destroyed, which is how the
 * helpers tell that it has gone. Ink() and ScenePage() stand apart and serve comparisons of drawn
 * pages.
 */
#include "print_dialog_fixture.h"

#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Dialog/layer_stack_widget.h"
#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_document_kinds.h"
#include "Dialog/print_page.h"
#include "Dialog/print_preview.h"
#include "Dialog/progress.h"
#include "Dialog/tip_box.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_window.h"
#include "application/application.h"
#include "core/dots_per_millimetre.h"
#include "support/scene_fixture.h"
#include "ui/widgets/buttons.h"
#include "window/window_controller.h"

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QUndoStack>

namespace Tests {

void PrintDialogSuite::TearDown() {
	if (_dialog) {
		cancel();
	}
	PrintSuite::TearDown();
}

QByteArray PrintDialogSuite::Document(
		QSizeF sizeMm,
		int direction,
		const QString &layers,
		const QString &extra,
		bool custom) {
	// Each arg() call fills all occurrences of the lowest marker left, so the calls must stay in
	// number order: 40 × 30 mm puts 40 in both widths and 30 in both heights. Text inserted early
	// is scanned again by later calls, so `layers` must not contain a marker such as "%5".
	return QString(
		"{\"direct\": 0, \"editorType\": 3, \"height\": %2, "
		"\"layers\": %4, \"pageDirect\": 0, %5\"size\": {\"direction\": %3, "
		"\"height\": %2, \"isCustom\": %6, \"labelId\": \"\", "
		"\"labelName\": \"Shelf\", \"width\": %1}, \"version\": 1000, "
		"\"width\": %1}"
	).arg(sizeMm.width()
	).arg(sizeMm.height()
	).arg(direction
	).arg(layers
	).arg(extra.isEmpty() ? QString() : (extra + ", ")
	).arg(custom ? "true" : "false").toUtf8();
}

QString PrintDialogSuite::RectangleLayer(QRectF rect) {
	auto doc = Graphics::Item::ShapeDoc();
	doc.frame.rect = rect;
	return QString::fromStdString(
		json11::Json(json11::Json::array{ json11::Json(doc.toJson()) }).dump());
}

Graphics::Item::BarCodeDoc PrintDialogSuite::SerialCode(QRectF frame) {
	auto serial = Graphics::Item::BarCodeDoc();
	serial.frame.rect = frame;
	// Agrees with the counter set below: prefix "S" and the number 1 over three digits.
	serial.data = "S001";
	serial.layout = Graphics::Item::BarCodeTextBelow;
	serial.textAttribution = json11::Json::object{ { "fontSize", 12 } };
	auto counter = Graphics::Item::ElementSerial();
	counter.start = 1;
	counter.increment = 1;
	counter.length = 3;
	counter.prefix = "S";
	counter.current = 1;
	serial.binding.serial = counter;
	return serial;
}

QRect PrintDialogSuite::Ink(const QImage &image) {
	// Gives 32 bits a pixel, which the QRgb cast of each scan line relies on.
	const auto page = image.convertToFormat(QImage::Format_RGB32);
	auto result = QRect();
	for (auto y = 0; y != page.height(); ++y) {
		const auto line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
		for (auto x = 0; x != page.width(); ++x) {
			// Grey edges count when darker than the middle: 127 is ink, 128 is not. A page with no
			// such pixel returns a null rectangle.
			if (qGray(line[x]) < 128) {
				result |= QRect(x, y, 1, 1);
			}
		}
	}
	return result;
}

Dialog::PrintedPage PrintDialogSuite::ScenePage(
		Graphics::Scene &scene,
		int page,
		bool turned,
		const Dialog::PageOptions &options) {
	// Pages count from 1 and preview rows from 0. A page outside the selected rows leaves the
	// scene on the row it already shows.
	if (scene.excelDocument()
		&& scene.excelSelected()
		&& page >= 1
		&& page <= scene.selectExcelRowCount()) {
		scene.previewExcelText(page - 1);
	}
	auto label = scene.label();
	// Must follow the row change, since the adaptive length is measured on the content shown. The
	// new width also stays on the scene after the call.
	if (scene.isAdaptiveLength()) {
		label.width = float(scene.getAdaptiveLabelWidth(
			float(options.dpi / Core::kDotsPerInch),
			false));
		scene.setCurrentLabel(label);
	}
	const auto size = Dialog::PrintPage::CanvasSize(label, turned, options.dpi);
	auto drawn = QImage();
	// An empty canvas is not rendered and a failed render is dropped, so Laid() gets a null image
	// in both cases.
	if (!size.isEmpty() && !scene.renderPage(drawn, size)) {
		drawn = QImage();
	}
	return Dialog::PrintPage::Laid(std::move(drawn), label, turned, options);
}

QStringList PrintDialogSuite::Rows(int rows) {
	auto result = QStringList();
	for (auto i = 1; i <= rows; ++i) {
		result.push_back(QString("ROW-%1").arg(i));
	}
	return result;
}

Graphics::View *PrintDialogSuite::openBound(
		const QStringList &cells,
		Core::GraphicsType kind,
		int shown,
		const QByteArray &document) {
	return openBound({ Column{ cells, kind } }, shown, document);
}

Graphics::View *PrintDialogSuite::openBound(
		const std::vector<Column> &columns,
		int shown,
		const QByteArray &document) {
	const auto view = EditorWindowSuite::open(document);
	if (!view || columns.empty()) {
		return nullptr;
	}
	// The first column sets the row count: longer columns are cut to it, and value() fills shorter
	// ones with empty strings.
	const auto rows = int(columns.front().cells.size());
	auto sheet = std::vector<std::vector<QString>>(rows + 1);
	auto selected = std::make_shared<Data::DataExcelSelected>();
	using Kinds = Data::DataExcelSelected::ColumnTypes;
	auto types = QList<Kinds>();
	for (auto c = 0; c != int(columns.size()); ++c) {
		sheet[0].push_back(QString("Column %1").arg(c + 1));
		for (auto r = 0; r != rows; ++r) {
			sheet[r + 1].push_back(columns[c].cells.value(r));
		}
		// An unbound column still takes an empty entry, so that list positions keep matching sheet
		// columns.
		types.push_back(columns[c].bound
			? Kinds{ { { columns[c].kind, 0 } } }
			: Kinds());
	}
	selected->sheetColTypes = types;
	const auto path = _dir.filePath("rows.xlsx");
	const auto workbook = Tests::Workbook(path, sheet);
	selected->firstRowAsHeader = true;
	// Row 0 of the sheet is the header, so the data rows selected are 1 to `rows`, while `shown`
	// counts from 0.
	for (auto i = 1; i <= rows; ++i) {
		selected->selectedRows.insert(i);
	}
	for (auto c = 0; c != int(columns.size()); ++c) {
		if (columns[c].bound) {
			selected->setColSelected(c);
		}
	}
	const auto scene = view->labelScene();
	scene->bindExcelText(workbook, selected);
	scene->previewExcelText(shown);
	// Starts the test with an empty undo history, whatever the binding pushed.
	view->undoStack()->clear();
	return view;
}

Dialog::PrintPreview *PrintDialogSuite::showDialog(Graphics::View *view) {
	if (!view) {
		return nullptr;
	}
	auto dialog = object_ptr<Dialog::PrintPreview>(
		view->labelScene(),
		static_cast<QWidget*>(nullptr));
	// Taken before the move below, which empties `dialog`.
	_dialog = dialog.data();
	Dialog::show(std::move(dialog), Dialog::LayerOption::Push);
	settle();
	return _dialog.data();
}

void PrintDialogSuite::cancel() {
	if (!_dialog) {
		return;
	}
	_dialog->cancelButton->clicked({}, Qt::LeftButton);
	// Waits for the dialog's destruction, not just its hiding, so that a following showDialog()
	// starts without the old one.
	EXPECT_TRUE(QTest::qWaitFor([&] { return !_dialog; }, 5000));
}

Dialog::Progress *PrintDialogSuite::showIdleProgress() {
	auto progress = object_ptr<Dialog::Progress>(
		[] {},
		[] {},
		[] {});
	const auto result = progress.data();
	Core::App().windowController()->showDialog(
		std::move(progress),
		Dialog::LayerOption::Push);
	settle();
	return result;
}

Dialog::TipBox *PrintDialogSuite::tipBox() const {
	// The cast also gives null when the top layer is of another type, such as the print dialog
	// itself.
	return dynamic_cast<Dialog::TipBox*>(topLayer());
}

void PrintDialogSuite::settle() {
	// Handling one event may post another, hence several passes. No time is waited for; slower
	// results need qWaitFor.
	for (auto i = 0; i != 3; ++i) {
		QCoreApplication::processEvents();
	}
}

} // namespace Tests
