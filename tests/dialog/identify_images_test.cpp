/*
 * Follows picture files on their way to items on a label: files or dragged pictures enter an
 * IdentifyRegion, a DecoderThread reads them, and the outcome opens a single result, a table of
 * results or just a toast. IdentifyImagesTest opens a label and the dialog, feeds the region with
 * synthetic drops or a replaced file chooser, and runs the event loop until the batch ends.
 * HeldReader takes the place of the thread's reader to keep a batch busy while a test looks at it.
 * SingleResultTest starts from a ready BarcodeResult without decoding. The last two tests go on to
 * a rendered label and to a label bound to a workbook.
 */
#include "Dialog/decoder_thread.h"
#include "Dialog/dialog_layer_widget.h"
#include "Dialog/identify_images.h"
#include "Dialog/select_data.h"
#include "Dialog/show_multiple_result.h"
#include "Dialog/show_single_result.h"
#include "Graphics/items/item_base.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "LeftBar/left_bar.h"
#include "LeftBar/left_bar_button.h"
#include "MainWindow/main_widget.h"
#include "application/application.h"
#include "core/core_settings.h"
#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Data/data_import.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/label.h"
#include "ui/widgets/progress_widget.h"
#include "ui/widgets/text_edit.h"
#include "styles/style_Dialog.h"

#include "support/press_button.h"
#include "support/code_images.h"
#include "support/code_reader.h"
#include "support/editor_window.h"
#include "support/find_child.h"
#include "support/label_document.h"
#include "support/test_artifacts.h"
#include "support/toast_recorder.h"

// ZXing's headers look at this macro, so it has to stand before the include; it makes the text of
// a result a UTF-8 std::string instead of a wide string.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QMimeData>
#include <QtCore/QSemaphore>
#include <QtCore/QUrl>
#include <QtGui/QDropEvent>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QLabel>
#include <QtTest/QTest>

#include <gtest/gtest.h>
#include <zint.h>

#include <atomic>

namespace identify_images_test {

using Dialog::BarcodeResult;
using Dialog::DecoderThread;
using Dialog::IdentifyImages;
using Dialog::IdentifyRegion;
using Dialog::ShowMultipleResult;
using Dialog::ShowSingleResult;

[[nodiscard]] QImage Qr(const QByteArray &text) {
	return Tests::RenderZint({ BARCODE_QRCODE, text, 4 });
}

[[nodiscard]] QImage Blank() {
	auto image = QImage(64, 64, QImage::Format_RGB32);
	image.fill(Qt::white);
	return image;
}

// Runs the event loop until the condition holds, at most 60 s.
template <typename Condition>
[[nodiscard]] bool WaitFor(Condition &&condition) {
	auto timer = QElapsedTimer();
	timer.start();
	// The condition is asked first, so one that already holds returns without handling an event.
	// The time is looked at only between turns, so a handler that blocks is not cut short.
	while (!condition()) {
		if (timer.elapsed() > 60000) {
			return false;
		}
		QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
	}
	return true;
}

// Holds the first read of each picture (of the two-dimensional codes)
// until released or interrupted, so that a batch stays busy as long as a
// test looks at it.
class HeldReader final {
public:
	HeldReader() {
		// The lambda holds this and is called from the decoder thread, so a test has to cancel or
		// close its batch while the HeldReader still lives.
		DecoderThread::SetReaderForTests([=](
				const ZXing::ImageView &view,
				const ZXing::DecodeHints &hints) {
			// Reads that do not ask for QR codes pass straight through; they take no permit and
			// are not counted.
			if (!hints.formats().testFlag(ZXing::BarcodeFormat::QRCode)) {
				return ZXing::ReadBarcodes(view, hints);
			}
			// Counted before the wait: reads() == 1 tells a test that the thread has arrived at
			// the hold, not that a picture has been read.
			++_reads;
			// Waits in slices of 5 ms, so that an interruption request is noticed soon. After one,
			// the read goes on without a permit and the thread can come to its end.
			while (!_permits.tryAcquire(1, 5)
				&& !QThread::currentThread()->isInterruptionRequested()) {
			}
			return ZXing::ReadBarcodes(view, hints);
		});
	}
	~HeldReader() {
		DecoderThread::SetReaderForTests(nullptr);
	}
	void release(int reads) {
		_permits.release(reads);
	}
	[[nodiscard]] int reads() const {
		return _reads;
	}

private:
	// Starts with no permits, so the very first QR read blocks until release() or an interruption.
	QSemaphore _permits;
	// Atomic, as the decoder thread writes it while the test's thread reads it.
	std::atomic<int> _reads = 0;

};

class IdentifyImagesTest : public Tests::EditorWindowSuite {
protected:
	void SetUp() override {
		EditorWindowSuite::SetUp();
		_view = open(Tests::CustomDocument());
		ASSERT_NE(_view, nullptr);
		Graphics::SetImageFilesChooserForTests(nullptr);
	}
	void TearDown() override {
		// A chooser set by a test may refer to that test's local variables, which are gone by now.
		Graphics::SetImageFilesChooserForTests(nullptr);
		// No batch outlives its test.
		Dialog::hideDialog();
		QCoreApplication::processEvents();
	}

	[[nodiscard]] IdentifyRegion *showRegion() {
		Dialog::ShowIdentifyImages();
		const auto dialog = topDialog<IdentifyImages>();
		// Not an ASSERT, which cannot be used in a function that returns a value; the callers
		// assert on the returned pointer.
		EXPECT_NE(dialog, nullptr);
		return dialog ? dialog->region() : nullptr;
	}

	[[nodiscard]] QString image(
			const QString &name,
			const QImage &picture,
			const char *format = "PNG") {
		// The bytes follow the format and not the name, so a test can put PNG data into a file
		// called c.gif.
		return write(name, Tests::Encoded(picture, format));
	}

	// A drag enters first: Qt hands a drop to the widget that took the
	// drag's entry.
	void drop(QWidget *target, QMimeData *data) {
		auto enter = QDragEnterEvent(
			QPoint(10, 10),
			Qt::CopyAction,
			data,
			Qt::LeftButton,
			Qt::NoModifier);
		QCoreApplication::sendEvent(target, &enter);
		auto event = QDropEvent(
			QPointF(10, 10),
			Qt::CopyAction,
			data,
			Qt::LeftButton,
			Qt::NoModifier);
		QCoreApplication::sendEvent(target, &event);
		// sendEvent() returns after the target has handled the drop, so the answer can be read at
		// once, and the mime data may live on the caller's stack.
		_dropAccepted = event.isAccepted();
	}

	void dropFiles(QWidget *target, const QStringList &paths) {
		auto data = QMimeData();
		auto urls = QList<QUrl>();
		for (const auto &path : paths) {
			urls.push_back(QUrl::fromLocalFile(path));
		}
		data.setUrls(urls);
		drop(target, &data);
	}

	// Waits for the batch of the region to end.
	void waitIdle(IdentifyRegion *region) {
		// A result dialog may replace the one that holds the region and delete the region with it.
		// The QPointer is null then, which counts as ended. A caller should not touch its own
		// region pointer after a batch that opened a result.
		const auto weak = QPointer<IdentifyRegion>(region);
		EXPECT_TRUE(WaitFor([&] { return !weak || !weak->decoding(); }));
		// The result dialog comes on the next turn of the event loop.
		for (auto i = 0; i != 3; ++i) {
			QCoreApplication::processEvents();
		}
	}

	[[nodiscard]] QStringList toastTexts() const {
		auto result = QStringList();
		for (const auto &shown : _toasts.shown) {
			result.push_back(shown.text);
		}
		return result;
	}

	Graphics::View *_view = nullptr;
	Tests::ToastRecorder _toasts;
	bool _dropAccepted = false;

};

TEST_F(IdentifyImagesTest, TakesReadableFilesByTypeAndName) {
	// Without the hold these small pictures could be finished before the checks run; with it each
	// batch stays in work until it is cancelled.
	HeldReader held;
	const auto region = showRegion();
	ASSERT_NE(region, nullptr);
	QDir().mkpath(_dir.filePath("other"));
	const auto a = image("a.png", Blank());
	const auto b = image("b.JPG", Blank(), "JPG");
	// PNG data under a .gif name is refused for the name alone, while the upper case .JPG above
	// passes.
	const auto c = image("c.gif", Blank(), "PNG");
	dropFiles(region, { a, b, c });
	EXPECT_TRUE(_dropAccepted);
	ASSERT_TRUE(region->decoding());
	EXPECT_EQ(region->decoder()->images.keys(), QStringList({ "a.png", "b.JPG" }));
	EXPECT_EQ(toastTexts(), QStringList({ "Only supports PNG,JPG,JPEG" }));
	EXPECT_EQ(_toasts.shown.back().type, Ui::Toast::Warning);

	// Busy: a second drop is refused and the batch goes on.
	dropFiles(region, { a });
	EXPECT_FALSE(_dropAccepted);
	EXPECT_EQ(region->decoder()->images.size(), 2);
	EXPECT_TRUE(region->progressBar()->isVisible());
	EXPECT_TRUE(region->cancelButton()->isVisible());
	EXPECT_FALSE(region->formatsLabel()->isVisible());

	// Cancel: the idle view again and nothing reported.
	region->cancelButton()->clicked(Qt::NoModifier, Qt::LeftButton);
	EXPECT_FALSE(region->decoding());
	EXPECT_EQ(region->decoder(), nullptr);
	EXPECT_FALSE(region->progressBar()->isVisible());
	EXPECT_TRUE(region->formatsLabel()->isVisible());
	QCoreApplication::processEvents();
	EXPECT_NE(topDialog<IdentifyImages>(), nullptr);
	_toasts.shown.clear();

	// The same name in two folders: the later one, and the formats toast.
	const auto later = write("other/a.png", Tests::Encoded(Blank(), "PNG"));
	dropFiles(region, { a, later });
	ASSERT_TRUE(region->decoding());
	// The images are keyed by file name without the folder, so these two files make one entry.
	EXPECT_EQ(region->decoder()->images.value("a.png").path, later);
	EXPECT_EQ(toastTexts(), QStringList({ "Only supports PNG,JPG,JPEG" }));
	region->cancelButton()->clicked(Qt::NoModifier, Qt::LeftButton);
	_toasts.shown.clear();

	// Read by content, not by name; empty, cut, a folder and a picture
	// beyond the pixel cap are refused.
	const auto jpegNamedPng = write("j.png", Tests::Encoded(Blank(), "JPG"));
	const auto empty = write("e.png", QByteArray());
	// Twenty bytes end right after the width in the PNG header: the height and all that follows
	// are missing.
	const auto cut = write("t.png", Tests::Encoded(Blank(), "PNG").left(20));
	QDir().mkpath(_dir.filePath("x.png"));
	// In a PNG file bytes 16 to 19 hold the width and bytes 20 to 23 the height, highest byte
	// first; c350 in hex is 50000.
	auto huge = Tests::Encoded(Blank(), "PNG");
	// The header claims 50,000 x 50,000 pixels.
	huge.replace(16, 8, QByteArray::fromHex("0000c3500000c350"));
	const auto giant = write("g.png", huge);
	const auto link = _dir.filePath("l.png");
	// A link is read as the file it points to but keeps its own name, so l.png appears beside
	// j.png below.
	ASSERT_TRUE(QFile::link(jpegNamedPng, link));
	dropFiles(region, {
		jpegNamedPng, empty, cut, _dir.filePath("x.png"), giant, link });
	ASSERT_TRUE(region->decoding());
	EXPECT_EQ(region->decoder()->images.keys(), QStringList({ "j.png", "l.png" }));
	EXPECT_EQ(toastTexts(), QStringList({ "Only supports PNG,JPG,JPEG" }));
	region->cancelButton()->clicked(Qt::NoModifier, Qt::LeftButton);
}

TEST_F(IdentifyImagesTest, LimitsTheBatchAndReportsRefusals) {
	HeldReader held;
	const auto region = showRegion();
	ASSERT_NE(region, nullptr);
	auto paths = QStringList();
	const auto bytes = Tests::Encoded(Blank(), "PNG");
	for (auto i = 0; i != 1005; ++i) {
		// The names run from p0000.png to p1004.png; the second part of the test builds the first
		// thousand again without writing the files anew.
		paths.push_back(write(QString("p%1.png").arg(i, 4, 10, QChar('0')), bytes));
	}
	// The chooser captures paths by reference, so changing the list before the next
	// openImageFile() changes what the user seems to have picked.
	Graphics::SetImageFilesChooserForTests([&](
			QWidget*,
			const QString &caption,
			const QString&,
			const QString &filter) {
		EXPECT_EQ(caption, "Select Image");
		EXPECT_EQ(filter, "Image File(*.png *.jpg *.jpeg)");
		return paths;
	});
	region->openImageFile();
	ASSERT_TRUE(region->decoding());
	// Of 1005 chosen files 1000 are taken and five left out, with one toast for the whole batch.
	EXPECT_EQ(region->decoder()->images.size(), 1000);
	EXPECT_EQ(region->progressBar()->total(), 1000);
	EXPECT_EQ(toastTexts(), QStringList({ "Process up to 1000 images" }));
	// Busy: the file dialog is not offered.
	paths.clear();
	region->openImageFile();
	EXPECT_EQ(region->decoder()->images.size(), 1000);
	region->cancelButton()->clicked(Qt::NoModifier, Qt::LeftButton);
	_toasts.shown.clear();

	// Exactly 1000: no toast.
	for (auto i = 0; i != 1000; ++i) {
		paths.push_back(_dir.filePath(QString("p%1.png").arg(i, 4, 10, QChar('0'))));
	}
	region->openImageFile();
	EXPECT_EQ(region->decoder()->images.size(), 1000);
	EXPECT_TRUE(toastTexts().isEmpty());
	region->cancelButton()->clicked(Qt::NoModifier, Qt::LeftButton);

	// Cancelled dialog; every file refused.
	paths.clear();
	region->openImageFile();
	paths = QStringList{ _dir.filePath("missing.png"), _dir.filePath("a.txt") };
	region->openImageFile();
	// Nothing readable is left of this choice, so no batch starts.
	EXPECT_FALSE(region->decoding());
	EXPECT_EQ(toastTexts(), QStringList({ "Invalid Image", "File parsing failed" }));
	EXPECT_EQ(_toasts.shown.back().type, Ui::Toast::Failure);
}

TEST_F(IdentifyImagesTest, WebDragFailsItsUrlThenReadsItsPicture) {
	const auto region = showRegion();
	ASSERT_NE(region, nullptr);
	auto data = QMimeData();
	// The address is no local file, so it fails with the toast; the picture carried by the same
	// drag is then read in its place.
	data.setUrls({ QUrl("https://example.com/code.png") });
	data.setImageData(Qr("from the web"));
	drop(region, &data);
	EXPECT_TRUE(_dropAccepted);
	EXPECT_EQ(toastTexts(), QStringList({ "File parsing failed" }));
	waitIdle(region);
	const auto single = topDialog<ShowSingleResult>();
	ASSERT_NE(single, nullptr);
	EXPECT_EQ(single->textEdit()->toPlainText(), "from the web");
}

TEST_F(IdentifyImagesTest, FormatsFollowTheLanguage) {
	auto &settings = Core::App().settings();
	const struct {
		Core::Settings::Language language;
		QString formats;
	} cases[] = {
		{ Core::Settings::Language::Chinese, QString::fromUtf8("PNG\xE3\x80\x81JPG\xE3\x80\x81JPEG") },
		{ Core::Settings::Language::Japanese, "PNG/JPG/JPEG" },
		{ Core::Settings::Language::German, "PNG,JPG,JPEG" },
		{ Core::Settings::Language::English, "PNG,JPG,JPEG" },
	};
	for (const auto &[language, formats] : cases) {
		// The last row leaves the language at English, and the label text checked below counts on
		// that.
		settings.language = language;
		EXPECT_EQ(IdentifyRegion::FormatsList(), formats);
	}
	const auto region = showRegion();
	ASSERT_NE(region, nullptr);
	EXPECT_EQ(
		region->formatsLabel()->text(),
		"Image formats: PNG,JPG,JPEG (up to 1000 images)");
}

TEST_F(IdentifyImagesTest, ResultsChooseTheNextDialog) {
	const auto region = showRegion();
	ASSERT_NE(region, nullptr);
	dropFiles(region, { image("blank.png", Blank()) });
	waitIdle(region);
	EXPECT_EQ(toastTexts(), QStringList({ "No content detected" }));
	// A batch that finds nothing keeps the dialog: the same region is still there and takes the
	// next drop.
	EXPECT_EQ(topDialog<IdentifyImages>()->region(), region);

	dropFiles(region, {
		image("a.png", Tests::OnCanvas(Qr("one"), QSize(200, 200))),
		image("b.png", Blank()),
	});
	waitIdle(region);
	const auto multiple = topDialog<ShowMultipleResult>();
	ASSERT_NE(multiple, nullptr);
	// Column 1 is the file name, column 2 the kind or the state, column 3 the content. Two files
	// with a single code between them already open the table, and the picture without a code keeps
	// its row.
	EXPECT_EQ(multiple->getCellText(0, 1), "a.png");
	EXPECT_EQ(multiple->getCellText(0, 3), "one");
	EXPECT_EQ(multiple->getCellText(1, 1), "b.png");
	EXPECT_EQ(multiple->getCellText(1, 2), "empty");
}

// A file whose header reads but whose pixels do not is an unreadable
// row; a name outside Latin keeps its characters.
TEST_F(IdentifyImagesTest, UnicodeNamesAndPicturesBrokenAfterTheirHeader) {
	auto broken = Tests::Encoded(Blank(), "PNG");
	const auto data = broken.indexOf("IDAT");
	ASSERT_GT(data, 0);
	// Skips the four letters of the chunk's type and overwrites eight bytes of the compressed
	// data. The size stays the same and the header is untouched, so the file is taken into the
	// batch and fails only when its pixels are decoded.
	broken.replace(data + 4, 8, QByteArray(8, char(0xFF)));
	const auto late = write("late.png", broken);
	const auto unicode = image(
		QString::fromUtf8("标签.png"),
		Tests::OnCanvas(Qr("TAVRIO-中文"), QSize(200, 200)));
	const auto region = showRegion();
	ASSERT_NE(region, nullptr);
	dropFiles(region, { late, unicode });
	ASSERT_TRUE(region->decoding());
	EXPECT_EQ(region->decoder()->images.keys(),
		QStringList({ "late.png", QString::fromUtf8("标签.png") }));
	EXPECT_TRUE(toastTexts().isEmpty());
	waitIdle(region);

	const auto multiple = topDialog<ShowMultipleResult>();
	ASSERT_NE(multiple, nullptr);
	EXPECT_EQ(multiple->getCellText(0, 1), "late.png");
	EXPECT_EQ(multiple->getCellText(0, 2), "Invalid Image");
	EXPECT_EQ(multiple->getCellText(1, 1), QString::fromUtf8("标签.png"));
	EXPECT_EQ(multiple->getCellText(1, 3), QString::fromUtf8("TAVRIO-中文"));
	// A row without content cannot be ticked.
	EXPECT_FALSE(multiple->rowCheckBox(0)->isEnabled());
	Dialog::hideDialog();
	QCoreApplication::processEvents();

	// Broken files and pictures without codes, nothing read: the failure
	// of the broken ones, not "No content detected".
	const auto again = showRegion();
	ASSERT_NE(again, nullptr);
	dropFiles(again, { late, image("blank.png", Blank()) });
	waitIdle(again);
	EXPECT_EQ(toastTexts(), QStringList({ "File parsing failed" }));
	EXPECT_EQ(_toasts.shown.back().type, Ui::Toast::Failure);
	EXPECT_EQ(topDialog<IdentifyImages>()->region(), again);
}

TEST_F(IdentifyImagesTest, ClosingMidBatchStopsAndDeletesTheThread) {
	HeldReader held;
	auto region = QPointer<IdentifyRegion>(showRegion());
	ASSERT_TRUE(region);
	dropFiles(region, { image("a.png", Qr("a")), image("b.png", Qr("b")) });
	ASSERT_TRUE(region->decoding());
	// Both the region and the thread are deleted during the test, so they are watched through
	// QPointers that turn null.
	const auto thread = QPointer<DecoderThread>(region->decoder());
	// The thread is now inside the hold. No permit is released in this test, so only an
	// interruption request can end that read.
	ASSERT_TRUE(WaitFor([&] { return held.reads() >= 1; }));
	Dialog::hideDialog();
	ASSERT_TRUE(WaitFor([&] { return !region; }));
	// Checked without another turn of the event loop: the thread has to be gone no later than its
	// region.
	EXPECT_FALSE(thread);
	EXPECT_TRUE(toastTexts().isEmpty());
	QCoreApplication::processEvents();
}

TEST_F(IdentifyImagesTest, IdleAndBusyViewsAsTheUserSeesThem) {
	const auto region = showRegion();
	ASSERT_NE(region, nullptr);
	const auto dialog = topDialog<IdentifyImages>();
	const auto layer = topLayer();
	// The subtitle is wider than the dialog: its end goes on a second
	// line, above the drop region.
	const auto subtitle = [&]() -> Ui::Label* {
		for (const auto label : Tests::FindChildren<Ui::Label>(layer)) {
			if (label->text().startsWith("Upload multiple images")) {
				return label;
			}
		}
		return nullptr;
	}();
	ASSERT_NE(subtitle, nullptr);
	const auto subtitleArea = QRect(
		subtitle->mapTo(layer, QPoint()),
		subtitle->size());
	const auto line = st::idenfityDialogTitle.subTitle.font->height;
	// A strip inside the second line of text, two pixels in from its top and bottom: with a line
	// height of 20 it starts 22 below the top of the label and is 16 high.
	const auto secondLine = QRect(
		subtitleArea.x(),
		subtitleArea.y() + line + 2,
		subtitleArea.width(),
		line - 4);
	EXPECT_LT(
		subtitleArea.bottom(),
		region->mapTo(layer, QPoint()).y());
	// The shot covers the whole layer, so rectangles given in a parent's coordinates are moved to
	// the layer's with mapTo().
	Tests::CheckWidgetShot(
		*layer,
		"identify_images_idle",
		layer->size(),
		{
			{ region->formatsLabel()->text(),
				"Image formats: PNG,JPG,JPEG (up to 1000 images)",
				QColor(0x99, 0x99, 0x99),
				region->formatsLabel()->geometry().translated(
					region->mapTo(layer, QPoint())) },
			{ subtitle->text(),
				"Upload multiple images containing QR/barcodes to "
				"automatically recognize content and batch print",
				QColor(0x53, 0x56, 0x5a),
				secondLine },
		});
	EXPECT_EQ(dialog->size(), st::identifyImages.dialogSize);
	EXPECT_EQ(region->size(), st::identifyImages.regionSize);

	HeldReader held;
	auto paths = QStringList();
	for (auto i = 0; i != 10; ++i) {
		paths.push_back(image(QString("q%1.png").arg(i), Qr(QByteArray::number(i))));
	}
	dropFiles(region, paths);
	// Two permits let two pictures through and the third stays in the hold. The bar counts the
	// picture in work, so it stands still at 3 of 10 for the shot.
	held.release(2);
	ASSERT_TRUE(WaitFor([&] {
		return region->progressBar()->current() >= 3;
	}));
	EXPECT_EQ(region->progressBar()->total(), 10);
	auto count = static_cast<QLabel*>(nullptr);
	for (const auto label : Tests::FindChildren<QLabel>(region->progressBar())) {
		if (label->text().contains('/')) {
			count = label;
		}
	}
	ASSERT_NE(count, nullptr);
	Tests::CheckWidgetShot(*layer, "identify_images_busy", layer->size(), {
		{ count->text(), "3/10",
			count->palette().color(QPalette::WindowText),
			count->geometry().translated(
				count->parentWidget()->mapTo(layer, QPoint())) },
	});
	region->cancelButton()->clicked(Qt::NoModifier, Qt::LeftButton);
}

class SingleResultTest : public IdentifyImagesTest {
protected:
	[[nodiscard]] ShowSingleResult *showSingle(BarcodeResult result) {
		// ReplaceAll removes the dialog of an earlier call, so a pointer returned by that call
		// must not be used any more.
		Dialog::show(
			object_ptr<ShowSingleResult>(Dialog::IdentifyParent(), result),
			Dialog::LayerOption::ReplaceAll);
		return topDialog<ShowSingleResult>();
	}
	[[nodiscard]] std::vector<std::pair<int, QString>> items() const {
		auto result = std::vector<std::pair<int, QString>>();
		for (const auto item : _view->labelScene()->itemList(true)) {
			// The cast is unchecked: it needs each item of the list to be a Base.
			const auto base = static_cast<Graphics::Item::Base*>(item);
			result.emplace_back(base->ID(), base->text());
		}
		return result;
	}
};

TEST_F(SingleResultTest, PreChecksTheKindOfTheFormat) {
	const struct {
		int format = 0;
		int checked = 0; // 0 text, 1 barcode, 2 2-D code
	} cases[] = {
		{ 8192, 2 }, { 128, 2 }, { 4096, 2 },
		{ 512, 1 }, { 2, 1 }, { 16, 1 }, { 32768, 1 },
		{ 1, 0 }, { 2048, 0 }, { 131072, 0 }, { 0, 0 }, { 32, 0 },
	};
	// Formats of neither group, 0 among them, fall back to text. Each row has one kind checked, so
	// OK is on from the start.
	for (const auto &[format, checked] : cases) {
		const auto dialog = showSingle({ "f.png", "text", format });
		ASSERT_NE(dialog, nullptr);
		EXPECT_EQ(dialog->textButton()->isChecked(), checked == 0) << format;
		EXPECT_EQ(dialog->barcodeButton()->isChecked(), checked == 1) << format;
		EXPECT_EQ(dialog->qrButton()->isChecked(), checked == 2) << format;
		EXPECT_FALSE(dialog->okButton()->isDisabled()) << format;
	}
}

TEST_F(SingleResultTest, OkInsertsEveryCheckedKindWithTheEditedText) {
	const auto dialog = showSingle({ "f.png", "<b>text</b>", 8192 });
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(dialog->textEdit()->toPlainText(), "<b>text</b>");
	// Nothing checked: OK is off; any kind turns it on again.
	dialog->qrButton()->clicked(Qt::NoModifier, Qt::LeftButton);
	// The release does the switching, as the loop below shows, where it alone turns each button
	// on.
	QTest::mouseRelease(dialog->qrButton(), Qt::LeftButton);
	EXPECT_FALSE(dialog->qrButton()->isChecked());
	EXPECT_TRUE(dialog->okButton()->isDisabled());
	// The kinds add up instead of replacing each other: after the loop all three are checked, and
	// OK puts three items on the label.
	for (const auto button : {
			dialog->textButton(),
			dialog->barcodeButton(),
			dialog->qrButton() }) {
		QTest::mouseRelease(button, Qt::LeftButton);
		EXPECT_TRUE(button->isChecked());
		EXPECT_FALSE(dialog->okButton()->isDisabled());
	}
	dialog->textEdit()->setPlainText("4006381333931");
	dialog->okButton()->clicked(Qt::NoModifier, Qt::LeftButton);
	QCoreApplication::processEvents();
	EXPECT_EQ(topDialog<ShowSingleResult>(), nullptr);
	// Topmost first: the text went in first, the 2-D code last.
	EXPECT_EQ(items(), (std::vector<std::pair<int, QString>>{
		{ 5, "4006381333931" },
		{ 9, "4006381333931" },
		{ 4, "4006381333931" },
	}));
}

TEST_F(SingleResultTest, EmptyTextOnlyClosesAndBackOpensAFreshDialog) {
	auto dialog = showSingle({ "f.png", "x", 8192 });
	ASSERT_NE(dialog, nullptr);
	dialog->textEdit()->clear();
	dialog->okButton()->clicked(Qt::NoModifier, Qt::LeftButton);
	QCoreApplication::processEvents();
	EXPECT_TRUE(items().empty());
	EXPECT_EQ(topDialog<ShowSingleResult>(), nullptr);

	// Shown again: the text and the pre-check come back.
	dialog = showSingle({ "f.png", "again", 512 });
	// The text and a check mark are both changed first, so what is there after hide() and show()
	// can only come from the result the dialog was given.
	dialog->textEdit()->setPlainText("edited");
	QTest::mouseRelease(dialog->textButton(), Qt::LeftButton);
	dialog->hide();
	dialog->show();
	EXPECT_EQ(dialog->textEdit()->toPlainText(), "again");
	EXPECT_FALSE(dialog->textButton()->isChecked());
	EXPECT_TRUE(dialog->barcodeButton()->isChecked());

	const auto back = Tests::FindChildren<Ui::IconButton>(topLayer());
	auto pressed = false;
	for (const auto button : back) {
		// The back button is found by having no text and lying outside the dialog. The loop stops
		// after the press, because the press replaces the dialog and the list may then hold
		// deleted buttons.
		if (button->text().isEmpty() && button->parentWidget() != dialog
			&& !dialog->isAncestorOf(button)) {
			button->clicked(Qt::NoModifier, Qt::LeftButton);
			pressed = true;
			break;
		}
	}
	ASSERT_TRUE(pressed);
	QCoreApplication::processEvents();
	EXPECT_NE(topDialog<IdentifyImages>(), nullptr);
	EXPECT_TRUE(items().empty());
}

TEST_F(SingleResultTest, OkWithNoLabelOpenOnlyCloses) {
	const auto dialog = showSingle({ "f.png", "x", 8192 });
	ASSERT_NE(dialog, nullptr);
	ASSERT_EQ(_tabs->count(), 1);
	_tabs->removeTab(0);
	// Cleared together with its tab, so that nothing reaches for the removed view.
	_view = nullptr;
	ASSERT_EQ(_tabs->currentView(), nullptr);
	dialog->okButton()->clicked(Qt::NoModifier, Qt::LeftButton);
	QCoreApplication::processEvents();
	EXPECT_EQ(topDialog<ShowSingleResult>(), nullptr);
	// Still no tab: OK does not open a new label to put the item on.
	EXPECT_EQ(_tabs->count(), 0);
}

TEST_F(SingleResultTest, LooksRightWithAQrResult) {
	const auto dialog = showSingle({ "f.png", "https://example.com/a", 8192 });
	ASSERT_NE(dialog, nullptr);
	const auto layer = topLayer();
	QCoreApplication::processEvents();
	Tests::CheckWidgetShot(*layer, "identify_single_result", layer->size());
	EXPECT_EQ(dialog->size(), st::identifyImages.singleSize);
	EXPECT_EQ(dialog->qrButton()->size(), QSize(106, 36));
	EXPECT_EQ(dialog->okButton()->size(), QSize(92, 40));
}

TEST_F(IdentifyImagesTest, PaletteToLabelEndToEnd) {
	const auto palette = Tests::FindChild<LeftBar::Inner>(_main);
	ASSERT_NE(palette, nullptr);
	ASSERT_NE(palette->identifyButton(), nullptr);
	palette->identifyButton()->clicked();
	const auto dialog = topDialog<IdentifyImages>();
	ASSERT_NE(dialog, nullptr);
	const auto qr = image("label.png", Tests::OnCanvas(Qr("TAVRIO-42"), QSize(300, 300)));
	dropFiles(dialog->region(), { qr });
	waitIdle(dialog->region());
	const auto single = topDialog<ShowSingleResult>();
	ASSERT_NE(single, nullptr);
	EXPECT_TRUE(single->qrButton()->isChecked());
	single->okButton()->clicked(Qt::NoModifier, Qt::LeftButton);
	QCoreApplication::processEvents();
	const auto scene = _view->labelScene();
	const auto list = scene->itemList(true);
	ASSERT_EQ(list.size(), 1);
	EXPECT_EQ(static_cast<Graphics::Item::Base*>(list.front())->ID(), 5);
	const auto rendering = scene->toImage(1., true, QImage(), QSize());
	Tests::SaveArtifact(rendering, "identify_end_to_end_label");
	// The rendered label is read back, so the check covers the code as drawn and not only the text
	// stored in the item.
	EXPECT_EQ(Tests::ReadCode(rendering).text, "TAVRIO-42");
}

// Codes read from two pictures go into a workbook, the data selection
// opens on it and its Confirm binds the label to that very file.
TEST_F(IdentifyImagesTest, DecodedCodesExportedAndConfirmedBindTheLabel) {
	const auto excel = Graphics::ExcelFolder();
	// The folder may hold other workbooks, so the new one is found by comparing the names before
	// and after.
	const auto before = QDir(excel).entryList(QDir::Files);
	const auto region = showRegion();
	ASSERT_NE(region, nullptr);
	dropFiles(region, {
		image("one.png", Tests::OnCanvas(Qr("TAVRIO-1"), QSize(200, 200))),
		image("two.png", Tests::OnCanvas(Qr("TAVRIO-2"), QSize(200, 200))),
	});
	waitIdle(region);
	const auto multiple = topDialog<ShowMultipleResult>();
	ASSERT_NE(multiple, nullptr);
	multiple->nameField()->setText("Shelf codes");
	multiple->nextButton()->clicked(Qt::NoModifier, Qt::LeftButton);

	ASSERT_TRUE(WaitFor([&] { return topDialog<Dialog::SelectData>() != nullptr; }));
	const auto select = topDialog<Dialog::SelectData>();
	const auto path = select->documentPath();
	auto added = QDir(excel).entryList(QDir::Files);
	for (const auto &name : before) {
		added.removeAll(name);
	}
	ASSERT_EQ(added.size(), 1);
	// Compared as absolute paths, since the two may be written differently.
	EXPECT_EQ(QFileInfo(path).absoluteFilePath(),
		QFileInfo(excel + added[0]).absoluteFilePath());
	// The name was typed without an ending and got .xlsx.
	EXPECT_EQ(DataImport().readExcelRealName(path), "Shelf codes.xlsx");
	const auto rows = Data::DataExcelDocument(path, false).sheetData(0).rows;
	// One heading row and one row for each code, with the contents in column 3. Sorting them keeps
	// the order of the two rows out of the check.
	ASSERT_EQ(rows.size(), 3);
	auto contents = QStringList{ rows[1][3], rows[2][3] };
	contents.sort();
	EXPECT_EQ(contents, QStringList({ "TAVRIO-1", "TAVRIO-2" }));

	// The sheet is read off the main thread; the dialog takes no input
	// until it is in.
	ASSERT_TRUE(WaitFor([&] {
		return !select->busy() && select->loadingDepth() == 0;
	}));
	Tests::PressButton(*select, "Confirm");

	// The binding lays its texts out off the event's turn.
	const auto scene = _view->labelScene();
	ASSERT_TRUE(WaitFor([&] {
		// Both are waited for: the document may be set before its items have been laid out.
		return scene->excelDocument() && !scene->excelItems().isEmpty();
	}));
	EXPECT_EQ(scene->excelDocument()->path, path);
	ASSERT_NE(scene->excelSelected(), nullptr);
	// Column 3 is the one that holds the contents in the workbook, so the label is bound to the
	// codes and not to the file names.
	EXPECT_EQ(scene->excelSelected()->selectedColumns, std::vector<int>{ 3 });
	EXPECT_EQ(scene->excelSelected()->realName, "Shelf codes.xlsx");
	const auto document = _view->contentsJson(nullptr, QString(), false, 0);
	// The saved form of the label carries the same path and column, so the binding is part of what
	// gets stored.
	EXPECT_EQ(document["excelPath"].string_value(), path.toStdString());
	EXPECT_EQ(document["excelSelectedColumns"][0].int_value(), 3);
}

} // namespace identify_images_test
