// The code recognition dialogs at an interface scale of 200 %.
#include "Dialog/decoder_thread.h"
#include "Dialog/dialog_layer_widget.h"
#include "Dialog/hover_event_table_widget.h"
#include "Dialog/identify_images.h"
#include "Dialog/show_multiple_result.h"
#include "Dialog/show_single_result.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/label.h"
#include "ui/widgets/progress_widget.h"
#include "styles/style_Dialog.h"

#include "support/code_images.h"
#include "support/find_child.h"
#include "support/test_artifacts.h"

// Has to stand before the ZXing header, which reads the macro while it is being included.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtGui/QDropEvent>
#include <QtGui/QCursor>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>
#include <zint.h>

#include <atomic>

namespace identify_dialogs_scale200_test {

TEST(IdentifyDialogsScale200Test, RecognitionAndSingleResult) {
	ASSERT_EQ(style::Scale(), 200);
	auto parent = QWidget();
	parent.resize(2000, 1400);
	parent.show();

	auto body = object_ptr<Dialog::IdentifyImages>(&parent);
	const auto dialog = body.data();
	auto layer = Dialog::DialogLayerWidget(&parent, std::move(body));
	layer.show();
	EXPECT_EQ(dialog->size(), QSize(1200, 700));
	EXPECT_EQ(dialog->region()->size(), QSize(1120, 560));
	const auto formats = dialog->region()->formatsLabel();
	// The label's geometry is relative to the region while the shot covers the whole layer, so the
	// rectangle is shifted by the region's place in the layer.
	Tests::CheckWidgetShot(layer, "identify_images_idle_200", layer.size(), {
		{ formats->text(), "Image formats: PNG,JPG,JPEG (up to 1000 images)",
			QColor(0x99, 0x99, 0x99),
			formats->geometry().translated(
				dialog->region()->mapTo(&layer, QPoint())) },
	});

	auto single = object_ptr<Dialog::ShowSingleResult>(
		&parent,
		Dialog::BarcodeResult{ "f.png", "https://example.com/a", 8192 });
	const auto result = single.data();
	auto singleLayer = Dialog::DialogLayerWidget(&parent, std::move(single));
	singleLayer.show();
	EXPECT_EQ(result->size(), QSize(1000, 648));
	EXPECT_EQ(result->qrButton()->size(), QSize(212, 72));
	EXPECT_TRUE(result->qrButton()->isChecked());
	Tests::CheckWidgetShot(singleLayer, "identify_single_result_200", singleLayer.size());
}

// Freezes a batch of ten pictures at the third one, so the busy state can be photographed without
// racing the decoder. The replaced reader holds that read until the thread is asked to stop, and
// the cancel button at the end lets it go.
TEST(IdentifyDialogsScale200Test, BusyAtThreeOfTen) {
	ASSERT_EQ(style::Scale(), 200);
	auto dir = QTemporaryDir();
	ASSERT_TRUE(dir.isValid());
	auto urls = QList<QUrl>();
	for (auto i = 0; i != 10; ++i) {
		const auto path = dir.filePath(QString("q%1.png").arg(i));
		// Each picture holds its own number as a QR code, so the ten differ in content.
		ASSERT_TRUE(Tests::RenderZint({ BARCODE_QRCODE, QByteArray::number(i), 4 })
			.save(path, "PNG"));
		urls.push_back(QUrl::fromLocalFile(path));
	}
	// The third picture is read until the batch is cancelled.
	auto reads = std::atomic<int>(0);
	Dialog::DecoderThread::SetReaderForTests([&](
			const ZXing::ImageView &view,
			const ZXing::DecodeHints &hints) {
		// The first read of each picture: the two-dimensional codes.
		if (hints.formats().testFlag(ZXing::BarcodeFormat::QRCode)
			&& ++reads == 3) {
			// Blocks only the decoding thread. Polling every 2 ms keeps the wait cheap and still
			// lets a cancel through quickly.
			while (!QThread::currentThread()->isInterruptionRequested()) {
				QThread::msleep(2);
			}
		}
		// The other reads, and the held one once it is released, go to the real ZXing reader.
		return ZXing::ReadBarcodes(view, hints);
	});

	auto parent = QWidget();
	parent.resize(2000, 1400);
	parent.show();
	auto body = object_ptr<Dialog::IdentifyImages>(&parent);
	const auto region = body.data()->region();
	auto layer = Dialog::DialogLayerWidget(&parent, std::move(body));
	layer.show();

	auto data = QMimeData();
	data.setUrls(urls);
	// The drag is played by hand: enter first, then drop, as in a real one. sendEvent() returns
	// after the event is handled, so the mime data on the stack lives long enough for both.
	auto enter = QDragEnterEvent(
		QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
	QCoreApplication::sendEvent(region, &enter);
	auto drop = QDropEvent(
		QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
	QCoreApplication::sendEvent(region, &drop);
	ASSERT_TRUE(region->decoding());
	auto timer = QElapsedTimer();
	timer.start();
	// The events have to be processed here for the progress to reach the bar. The bar must show 3
	// while the third read is still held; after 30 seconds the loop gives up and the assertion
	// below reports it.
	while (region->progressBar()->current() < 3 && timer.elapsed() < 30000) {
		QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
	}
	ASSERT_EQ(region->progressBar()->current(), 3);

	auto count = static_cast<QLabel*>(nullptr);
	// The counter has no accessor of its own, so it is found by the slash in its text, as in
	// "3/10".
	for (const auto label : Tests::FindChildren<QLabel>(region->progressBar())) {
		if (label->text().contains('/')) {
			count = label;
		}
	}
	ASSERT_NE(count, nullptr);
	Tests::CheckWidgetShot(layer, "identify_images_busy_200", layer.size(), {
		{ count->text(), "3/10",
			count->palette().color(QPalette::WindowText),
			count->geometry().translated(count->parentWidget()->mapTo(&layer, QPoint())) },
	});
	EXPECT_TRUE(region->cancelButton()->isVisible());
	// The click handler is called directly, without a simulated mouse press. The region must stop
	// decoding before this call returns, as the next line checks without waiting.
	region->cancelButton()->clicked(Qt::NoModifier, Qt::LeftButton);
	EXPECT_FALSE(region->decoding());
	// The replacement is shared by all decoder threads, so leaving it set would carry the held
	// read into later tests.
	Dialog::DecoderThread::SetReaderForTests(nullptr);
}

TEST(IdentifyDialogsScale200Test, MultipleResultColumns) {
	ASSERT_EQ(style::Scale(), 200);
	auto parent = QWidget();
	parent.resize(2000, 1400);
	parent.show();
	auto body = object_ptr<Dialog::ShowMultipleResult>(
		&parent,
		std::vector<Dialog::BarcodeResult>{
			{ "a.png", "first", 8192 },
			{ "b.png", QString(), 0 },
			{ "c.png", "aztec", 1 },
		});
	const auto dialog = body.data();
	auto layer = Dialog::DialogLayerWidget(&parent, std::move(body));
	layer.show();
	const auto table = dialog->table();
	// Gathered in a list so that a mismatch prints all five widths together.
	auto widths = std::vector<int>();
	for (auto column = 0; column != 5; ++column) {
		widths.push_back(table->columnWidth(column));
	}
	EXPECT_EQ(widths, (std::vector<int>{ 130, 230, 188, 710, 140 }));
	EXPECT_EQ(table->horizontalHeader()->height(), 92);
	EXPECT_EQ(table->rowHeight(0), 100);
	// A fixed name, so the shot doesn't depend on what the field starts with.
	dialog->nameField()->setText("Identify File-1");
	Tests::CheckWidgetShot(layer, "identify_multiple_result_200", layer.size());
}

TEST(IdentifyDialogsScale200Test, ThousandFiveHundredRowsAtRowOneThousandHovered) {
	ASSERT_EQ(style::Scale(), 200);
	auto parent = QWidget();
	parent.resize(2000, 1400);
	parent.show();
	auto records = std::vector<Dialog::BarcodeResult>();
	for (auto i = 0; i != 1500; ++i) {
		// Each name carries its row number, so "f1000.png" found later proves that the right row
		// is shown.
		records.push_back({ QString("f%1.png").arg(i), QString::number(i), 8192 });
	}
	auto body = object_ptr<Dialog::ShowMultipleResult>(&parent, std::move(records));
	const auto dialog = body.data();
	auto layer = Dialog::DialogLayerWidget(&parent, std::move(body));
	layer.show();
	const auto table = dialog->table();
	ASSERT_EQ(table->rowHeight(0), 100);

	// 92 is the header's height and 50 half a row, so the cursor rests in the middle of the first
	// visible row.
	QCursor::setPos(table->mapToGlobal(QPoint(200, 92 + 50)));
	QEvent enter(QEvent::Enter);
	QCoreApplication::sendEvent(table, &enter);
	// Scrolls by 1000 x 100 = 100000 pixels, which brings row 1000 under the resting cursor. No
	// mouse move is sent, so the hovered row has to follow from the scrolling itself.
	table->verticalScrollBar()->setValue(1000 * table->rowHeight(0));
	EXPECT_EQ(table->tableHoverRow(), 1000);
	const auto cell = table->cellWidget(1000, 1);
	ASSERT_TRUE(cell->isVisible());
	const auto label = Tests::FindChild<Ui::Label>(cell);
	ASSERT_NE(label, nullptr);
	EXPECT_EQ(label->text(), "f1000.png");
	Tests::CheckWidgetShot(
		layer,
		"identify_multiple_result_1500_200",
		layer.size(),
		{ { label->text(), "f1000.png", label->textColor,
			QRect(label->mapTo(&layer, QPoint()), label->size()) } });
	// The hovered row's band is painted under its cells.
	const auto grab = layer.grab().toImage();
	// visualRect() answers in viewport coordinates, so the point is mapped from the viewport, not
	// from the table with its header. It lies 20 pixels inside the right edge of column 3, where
	// the band's plain colour is expected.
	const auto content = table->visualRect(table->model()->index(1000, 3));
	const auto band = table->viewport()->mapTo(
		&layer,
		QPoint(content.right() - 20, content.center().y()));
	EXPECT_EQ(QColor(grab.pixel(band)), QColor(0xF7, 0xF7, 0xF7));
	QEvent leave(QEvent::Leave);
	QCoreApplication::sendEvent(table, &leave);
	// -1 stands for no hovered row.
	EXPECT_EQ(table->tableHoverRow(), -1);
}

} // namespace identify_dialogs_scale200_test
