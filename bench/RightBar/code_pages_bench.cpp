// The code pages must keep up with typing: one keystroke in the barcode
// page's box on a 70-character Code 128 (check, preview, one encode), a
// one-megabyte paste there (the item shows its error look), a keystroke
// in a 500-character 2-D code over 1 and 5 selected items in QR Code and
// PDF417, and one in a 100,000-character RFID content (check, repaint and
// the style sheet comparison). A keystroke should stay well within a
// 16 ms frame.
#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_qr_code.h"
#include "Graphics/items/item_rfid.h"
#include "RightBar/bar_code.h"
#include "RightBar/qr_code.h"
#include "RightBar/rfid.h"
#include "core/graphics_type.h"
#include "support/bench_panel.h"
#include "support/bench_run.h"
#include "ui/widgets/text_edit.h"

#include <QtGui/QTextCursor>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>


namespace {

using namespace Graphics;

// A label with `count` elements of one kind, their page shown.
struct Canvas : Bench::PanelCanvas {
	Canvas(Core::GraphicsType kind, int count)
	: PanelCanvas([=](Scene &scene) {
		for (auto i = 0; i != count; ++i) {
			scene.addByType(kind, QPointF(2. + 4 * i, 2. + 4 * i));
		}
		auto result = QList<QGraphicsItem*>();
		for (const auto item : scene.itemList(false)) {
			if (item->type() == kind) {
				result.push_back(item);
			}
		}
		return result;
	}) {
	}

	template <typename Page>
	[[nodiscard]] Page *page(RightBar::PageType type) const {
		return static_cast<Page*>(panel->getPage(type));
	}
};

// One character typed at the end of `box`, the event loop until idle;
// the character is taken back outside the timing.
void TypeOne(benchmark::State &state, QTextEdit *box, Qt::Key key) {
	box->setFocus();
	QCoreApplication::processEvents();
	for (auto _ : state) {
		box->moveCursor(QTextCursor::End);
		QTest::keyClick(box, key);
		QCoreApplication::processEvents();
		state.PauseTiming();
		QTest::keyClick(box, Qt::Key_Backspace);
		QCoreApplication::processEvents();
		state.ResumeTiming();
	}
	state.counters["characters"] = double(box->toPlainText().size());
}

void BarCodeKeystroke(benchmark::State &state) {
	auto canvas = Canvas(Core::GraphicsType::BarCode, 1);
	const auto box = canvas.page<RightBar::BarCode>(
		RightBar::BarCodePage)->inner()->input();
	box->setPlainText(QString(69, QChar('7')));
	TypeOne(state, box, Qt::Key_7);
}
BENCHMARK(BarCodeKeystroke)->Iterations(20)->Unit(benchmark::kMillisecond);

void BarCodeMegabytePaste(benchmark::State &state) {
	auto canvas = Canvas(Core::GraphicsType::BarCode, 1);
	const auto box = canvas.page<RightBar::BarCode>(
		RightBar::BarCodePage)->inner()->input();
	const auto text = QString(1 << 20, QChar('A'));
	const auto item = static_cast<Item::BarCode*>(canvas.items.front());
	for (auto _ : state) {
		box->selectAll();
		box->insertPlainText(text);
		QCoreApplication::processEvents();
		state.PauseTiming();
		if (!item->isInvalid()) {
			state.SkipWithError("the pasted megabyte shows no error");
		}
		box->setPlainText(QStringLiteral("A"));
		QCoreApplication::processEvents();
		state.ResumeTiming();
	}
}
BENCHMARK(BarCodeMegabytePaste)->Iterations(3)->Unit(benchmark::kMillisecond);

// Arguments: format (0 QR Code, 1 PDF417) and the number of items.
void QrCodeKeystroke(benchmark::State &state) {
	auto canvas = Canvas(Core::GraphicsType::QrCode, int(state.range(1)));
	const auto form = canvas.page<RightBar::QrCode>(
		RightBar::QrCodePage)->inner()->form();
	form->formats()->setCurrentIndex(int(state.range(0)));
	form->input()->setPlainText(QString(499, QChar('a')));
	QCoreApplication::processEvents();
	TypeOne(state, form->input(), Qt::Key_B);
	state.counters["items"] = double(canvas.items.size());
}
BENCHMARK(QrCodeKeystroke)
	->Args({ 0, 1 })
	->Args({ 0, 5 })
	->Args({ 1, 1 })
	->Args({ 1, 5 })
	->Iterations(5)
	->Unit(benchmark::kMillisecond);

void RfidKeystroke(benchmark::State &state) {
	auto canvas = Canvas(Core::GraphicsType::Rfid, 1);
	const auto box = canvas.page<RightBar::Rfid>(
		RightBar::RfidPage)->inner()->content();
	box->setPlainText(QString(99999, QChar('a')));
	QCoreApplication::processEvents();
	TypeOne(state, box, Qt::Key_B);
}
BENCHMARK(RfidKeystroke)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[]) {
	return Bench::RunIn<QApplication>(argc, argv);
}
