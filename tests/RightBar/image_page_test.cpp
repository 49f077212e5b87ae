/*
 * Drives the right-bar page for pictures and stickers with synthetic mouse, key and wheel input,
 * then compares the page's controls, the bound item and the undo stack. The fixture turns JSON
 * elements into items; a test opens them, selects one so that the page binds to it, and acts on
 * the controls. The rule under test is that a gesture previews on the item at once but adds at
 * most one undo command, when it ends. A pointer drag is always pressHandle, then moveTo, then a
 * release at the handle's current centre.
 */
#include "RightBar/image.h"

#include "Data/data_image.h"
#include "Graphics/items/item_image.h"
#include "RightBar/slider_widget.h"
#include "core/settings.h"
#include "support/fixture_sticker.h"
#include "support/send_mouse.h"
#include "support/test_artifacts.h"
#include "support/test_files.h"
#include "text_pages_window.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/label.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/tooltip.h"

#include <QtCore/QThreadPool>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QScreen>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QUndoStack>

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <utility>

namespace {

using Graphics::Item::Image;

// A 400 x 300 photograph-like picture: a grey ramp with a dark disc.
[[nodiscard]] QByteArray Photo() {
	auto image = QImage(400, 300, QImage::Format_ARGB32);
	for (auto x = 0; x != 400; ++x) {
		// Integer ramp over the 400 columns: x = 0 gives 0, x = 200 gives 127 and x = 399 gives
		// 255, so the channels stay within 0 to 255.
		const auto grey = x * 255 / 399;
		for (auto y = 0; y != 300; ++y) {
			image.setPixelColor(x, y, QColor(grey, grey, 255 - grey));
		}
	}
	auto p = QPainter(&image);
	p.setBrush(QColor(40, 40, 40));
	p.drawEllipse(QPoint(200, 150), 80, 80);
	// Painting has to end before the image is encoded below.
	p.end();
	return Tests::Png(image);
}

// The x inside the slider where the pointer gives the value.
[[nodiscard]] int XOfValue(Ui::Slider *slider, int value) {
	// Takes the first pixel from the left whose value reaches the wanted one, which relies on
	// values not falling along x. The value at that pixel may be larger when pixels are coarser
	// than values. If none reaches it, the last pixel is the answer.
	for (auto x = 0; x != slider->width(); ++x) {
		if (slider->pixelPosToRangeValue(x) >= value) {
			return x;
		}
	}
	return slider->width() - 1;
}

class ImagePageTest : public Tests::TextPagesWindow {
protected:
	// The route is registered in the constructor, which GoogleTest runs before SetUp, so requests
	// made while the base window is being set up are already counted.
	ImagePageTest() {
		_server.route("/sticker/check-update", [=](const Tests::FakeRequest &) {
			++_checks;
			return Tests::FakeResponse::Code(404);
		});
	}
	void SetUp() override {
		TextPagesWindow::SetUp();
		Tests::PlaceFixtureSticker();
		_photoBytes = Photo();
		// A picture outside the program's folders is refused: the
		// document's embedded copy is what shows.
		_photo = write("photo.png", _photoBytes);
	}

	// Null when the panel has no such page or the page is of another type. c() dereferences the
	// result without a check, so a test needs a successful select() on this page first.
	[[nodiscard]] RightBar::Image *page() const {
		return dynamic_cast<RightBar::Image*>(
			panel()->getPage(RightBar::ImagePage));
	}
	[[nodiscard]] const RightBar::Image::Controls &c() const {
		return page()->controls();
	}
	json11::Json::object picture(
			double x,
			json11::Json::object changes = {}) {
		// These are the defaults; an entry in changes with the same key replaces one. For example
		// { "contrast", 300 } turns the 100 into 300 and leaves the rest.
		auto object = json11::Json::object{
			{ "data", _photo.toStdString() },
			{ "base64Data", _photoBytes.toBase64().toStdString() },
			{ "contrast", 100 }, { "filterType", 1 }, { "locked", false },
			{ "rotationAngle", 0 }, { "isAspectRatio", false },
			{ "x", x }, { "y", 2 }, { "width", 160 }, { "height", 120 },
		};
		for (const auto &[key, value] : changes) {
			object[key] = value;
		}
		return element("picture_embedded.json", object);
	}
	json11::Json::object sticker(bool fill) {
		return element("sticker.json", {
			{ "isFill", fill }, { "x", 4 }, { "y", 2 } });
	}
	// Reads the key from the first layer whose type is 0, and gives -1 when there is no such
	// layer. json11 reads a missing key as 0, so a layer without a type matches too, and a missing
	// value comes back as 0, not -1.
	[[nodiscard]] static int Stored(
			const std::vector<json11::Json> &layers,
			const char *key) {
		for (const auto &layer : layers) {
			if (layer["type"].int_value() == 0) {
				return layer[key].int_value();
			}
		}
		return -1;
	}
	// Leaves the left button held; the test has to send the release itself.
	void pressHandle(Ui::Slider *slider) {
		const auto handle = slider->handleRect().center();
		QTest::mousePress(slider, Qt::LeftButton, {}, handle);
	}
	// Moves the held pointer until the slider shows the value; the
	// slider keeps the pointer's offset from where it took the handle.
	void moveTo(Ui::Slider *slider, int value) {
		const auto y = slider->handleRect().center().y();
		// Starts from the handle's centre and adds the distance between the two values' pixels.
		// With the centre at 80 and pixels 78 and 110 for the current and wanted values, the first
		// move goes to 112.
		auto x = slider->handleRect().center().x()
			+ XOfValue(slider, value)
			- XOfValue(slider, slider->value());
		// Corrects by one pixel per move, for at most 40 moves. It gives up silently if the value
		// is never hit, for instance when neighbouring pixels skip over it, so a test that needs
		// the exact value checks it afterwards.
		for (auto i = 0; i != 40; ++i) {
			// A move is caused by no button, hence NoButton first; the held left button belongs in
			// the buttons state that follows.
			auto move = QMouseEvent(
				QEvent::MouseMove,
				QPointF(x, y),
				Qt::NoButton,
				Qt::LeftButton,
				Qt::NoModifier);
			QCoreApplication::sendEvent(slider, &move);
			if (slider->value() == value) {
				return;
			}
			x += (slider->value() < value) ? 1 : -1;
		}
	}

	// picture() reads the path and the bytes when it is called, so a test that wants another photo
	// replaces both before building its elements.
	QString _photo;
	QByteArray _photoBytes;
	// Atomic so that the route's handler may count on a different thread from the one where the
	// test reads.
	std::atomic<int> _checks = 0;

};

TEST_F(ImagePageTest, LocalPictureRowsAndOneEditPerContrastDrag) {
	const auto images = open<Image>({ picture(4) });
	ASSERT_EQ(images.size(), 1);
	const auto item = images[0];
	ASSERT_TRUE(select({ item }, RightBar::ImagePage));
	ASSERT_NE(page(), nullptr);
	EXPECT_EQ(page()->boundItem(), item);
	// The list type is spelled out because the controls have different classes and a plain braced
	// list could not deduce one.
	for (const auto shown : std::initializer_list<QWidget*>{
			c().filterLabel, c().contrastLabel, c().contrastValue,
			c().grayscale, c().blackWhite, c().contrast }) {
		// isHidden() looks at the widget's own hidden state, while isVisible() would also depend
		// on its parents being shown.
		EXPECT_FALSE(shown->isHidden());
	}
	for (const auto hidden : std::initializer_list<QWidget*>{
			c().fillLabel, c().fill, c().lineWidthLabel, c().lineWidth,
			c().lineWidthValue, c().warning, c().contrastBubble }) {
		EXPECT_TRUE(hidden->isHidden());
	}
	EXPECT_EQ(c().contrast->value(), 100);
	EXPECT_FALSE(c().picture->pixmap(Qt::ReturnByValue).isNull());

	// The drag previews every value on the item and records one edit.
	pressHandle(c().contrast);
	EXPECT_FALSE(c().contrastBubble->isHidden());
	auto seen = std::set<int>();
	// Visits 110, 120 and so on up to 180, eight values. The check below asks for seven different
	// contrasts on the item, so one repeat is tolerated.
	for (auto value = 110; value <= 180; value += 10) {
		moveTo(c().contrast, value);
		seen.insert(item->contrast());
	}
	EXPECT_EQ(c().contrast->value(), 180);
	EXPECT_GE(seen.size(), 7u);
	// The button is still held: the item has changed but nothing may be on the stack yet.
	EXPECT_EQ(stack()->count(), 0);
	const auto bubble = c().contrastBubble->geometry();
	// QRect::bottom() is the last row inside, so adding 1 gives the first row below the bubble and
	// 2 is the gap. A bubble at y = 10 with height 20 has bottom 29 and needs the slider at y =
	// 32.
	EXPECT_EQ(bubble.bottom() + 1 + 2, c().contrast->y());
	EXPECT_EQ(c().contrastBubble->text(), "180");
	// The shot is taken before the release, while the bubble is still showing.
	Tests::CheckWidgetShot(*page(), "right_bar_image_page_local", page()->size(), {
		{ c().proportionsLabel->text(), "Scale Proportionally",
			c().proportionsLabel->textColor, c().proportionsLabel->geometry() },
		{ c().filterLabel->text(), "Filter",
			c().filterLabel->textColor, c().filterLabel->geometry() },
		{ c().contrastLabel->text(), "Contrast",
			c().contrastLabel->textColor, c().contrastLabel->geometry() },
	});
	// Without a tooltip the comparison gets an empty string and fails, where a direct call would
	// crash on null.
	EXPECT_EQ(c().replace->toolTip()
		? c().replace->toolTip()->tipText()
		: QString(), "Replace");
	QTest::mouseRelease(
		c().contrast,
		Qt::LeftButton,
		{},
		c().contrast->handleRect().center());
	EXPECT_TRUE(c().contrastBubble->isHidden());
	ASSERT_EQ(stack()->count(), 1);
	EXPECT_EQ(stack()->command(0)->text(), "Set ImageParms");
	EXPECT_EQ(item->contrast(), 180);
	// Looks at the layers as well as the live item, so that the edit is known to reach the
	// document.
	EXPECT_EQ(Stored(layers(), "contrast"), 180);
	Tests::SaveArtifact(
		_view->grab().toImage(),
		"right_bar_image_page_canvas_180");

	// The controls follow the item on undo and redo.
	stack()->undo();
	EXPECT_EQ(item->contrast(), 100);
	EXPECT_EQ(c().contrast->value(), 100);
	EXPECT_EQ(c().contrastValue->text(), "100");
	stack()->redo();
	EXPECT_EQ(c().contrast->value(), 180);

	// A release on the start value records nothing.
	pressHandle(c().contrast);
	// The item passes through 200 on the way, yet it ends on the 180 it had at the press, so the
	// count stays at 1.
	moveTo(c().contrast, 200);
	moveTo(c().contrast, 180);
	QTest::mouseRelease(c().contrast, Qt::LeftButton, {},
		c().contrast->handleRect().center());
	EXPECT_EQ(stack()->count(), 1);
	EXPECT_EQ(item->contrast(), 180);
}

// Follows the item through its stages: a reduced copy during the drag, the same copy while the
// full conversion runs, then the full picture. A second item with the same photo serves as the
// reference.
TEST_F(ImagePageTest, ContrastDragEndsOnTheFullPicture) {
	// Wider than the screen: the drag works on a smaller copy.
	const auto screen = QGuiApplication::primaryScreen()->size()
		* QGuiApplication::primaryScreen()->devicePixelRatio();
	// The screen is measured in device pixels, so the photo is wider on scaled screens too: 1920
	// points at ratio 2 are 3840 pixels, and the photo gets 4040.
	const auto size = QSize(screen.width() + 200, 300);
	auto photo = QImage(size, QImage::Format_ARGB32);
	for (auto x = 0; x != size.width(); ++x) {
		const auto grey = x * 255 / (size.width() - 1);
		for (auto y = 0; y != size.height(); ++y) {
			// Green also changes with the row and wraps at 256 (grey 200 in row 100 gives 300,
			// stored as 44), so the comparison at the end covers detail in both directions.
			photo.setPixel(x, y, qRgb(grey, (grey + y) % 256, 255 - grey));
		}
	}
	_photoBytes = Tests::Png(photo);
	_photo = write("photo.png", _photoBytes);
	const auto images = open<Image>({ picture(4), picture(200) });
	ASSERT_EQ(images.size(), 2);
	const auto item = images[0];
	// The width of the result tells which copy the item holds: less than the photo's during a
	// drag, equal to it once the full conversion has arrived.
	const auto shown = [](Image *image) {
		return image->image()->image(QSize());
	};
	ASSERT_TRUE(select({ item }, RightBar::ImagePage));

	// The second drag comes back to where it started and records nothing.
	for (const auto end : { 180, 180 }) {
		// The first pass goes from 100 to 180 and records the edit. The second starts at 180,
		// visits 150 and returns.
		pressHandle(c().contrast);
		moveTo(c().contrast, 150);
		moveTo(c().contrast, end);
		EXPECT_TRUE(item->isPreviewingContrast());
		EXPECT_LT(shown(item).width(), size.width());
		QTest::mouseRelease(c().contrast, Qt::LeftButton, {},
			c().contrast->handleRect().center());
		EXPECT_EQ(item->contrast(), end);
		// The full picture is made on another thread, once.
		EXPECT_TRUE(item->isConvertingInFull());
		// The full picture is not on the item yet, so the small copy has to stay in place
		// meanwhile.
		EXPECT_LT(shown(item).width(), size.width());
		// The order matters: the pool finishes its work first, then this thread's events are
		// handled so that the result can reach the item. Handling events first could leave a late
		// result waiting in the queue.
		const auto finished = [] {
			QThreadPool::globalInstance()->waitForDone();
			QCoreApplication::processEvents();
		};
		finished();
		EXPECT_FALSE(item->isPreviewingContrast());

		// What is printed is the picture of that contrast set directly.
		images[1]->setContrast(end);
		finished();
		EXPECT_EQ(shown(item).size(), size);
		// QImage compares pixel contents, so this demands the same picture from a drag as from
		// setting the contrast in one step.
		EXPECT_EQ(shown(item), shown(images[1]));
	}
	// The one command is the first drag's. Setting the contrast directly on the second item adds
	// none.
	EXPECT_EQ(stack()->count(), 1);
}

TEST_F(ImagePageTest, KeysWheelAndGrooveClicksRecordOneEditEach) {
	const auto images = open<Image>({ picture(4) });
	ASSERT_EQ(images.size(), 1);
	const auto item = images[0];
	ASSERT_TRUE(select({ item }, RightBar::ImagePage));
	const auto slider = c().contrast;
	slider->setFocus();
	// Each arrow key moves by one, 100 to 101 to 102. The two presses have to stay two commands
	// and not be merged.
	QTest::keyClick(slider, Qt::Key_Right);
	QTest::keyClick(slider, Qt::Key_Right);
	ASSERT_EQ(stack()->count(), 2);
	EXPECT_EQ(item->contrast(), 102);

	// A delta of 120 is one notch of an ordinary wheel. How far one notch goes is left open; the
	// value only has to differ from 102.
	auto wheel = Tests::WheelAt(slider, slider->handleRect().center(), 120);
	QCoreApplication::sendEvent(slider, &wheel);
	ASSERT_EQ(stack()->count(), 3);
	const auto afterWheel = item->contrast();
	EXPECT_NE(afterWheel, 102);

	// A groove click: one edit at the release, old = before the press.
	const auto x = XOfValue(slider, 30);
	// The press alone must not record, even though the pointer is on the groove and not on the
	// handle.
	QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(x, slider->height() / 2));
	EXPECT_EQ(stack()->count(), 3);
	QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(x, slider->height() / 2));
	ASSERT_EQ(stack()->count(), 4);
	// Compared with the slider and not with 30, because the click's pixel may stand for a slightly
	// different value.
	EXPECT_EQ(item->contrast(), slider->value());
	stack()->undo();
	EXPECT_EQ(item->contrast(), afterWheel);
}

TEST_F(ImagePageTest, FilterProportionsAndBubbleEnds) {
	const auto images = open<Image>({ picture(4, { { "filterType", 1 } }) });
	ASSERT_EQ(images.size(), 1);
	const auto item = images[0];
	ASSERT_TRUE(select({ item }, RightBar::ImagePage));
	EXPECT_TRUE(c().blackWhite->isChecked());
	// Clicking the option that is already checked is no change and must not leave an empty
	// command.
	QTest::mouseClick(c().blackWhite, Qt::LeftButton);
	EXPECT_EQ(stack()->count(), 0);
	QTest::mouseClick(c().grayscale, Qt::LeftButton);
	ASSERT_EQ(stack()->count(), 1);
	// Filter type 0 goes with the grayscale button and 1 with the black-and-white one, as the
	// checks on both sides of the click show.
	EXPECT_EQ(item->filterType(), 0);
	EXPECT_TRUE(c().grayscale->isChecked());
	EXPECT_FALSE(c().blackWhite->isChecked());

	const auto was = item->isAspectRatio();
	QTest::mouseClick(c().proportions, Qt::LeftButton);
	ASSERT_EQ(stack()->count(), 2);
	EXPECT_EQ(item->isAspectRatio(), !was);
	stack()->undo();
	EXPECT_EQ(item->isAspectRatio(), was);
	EXPECT_EQ(c().proportions->isSwitchedOn(), was);

	// The bubble's centre sits 7 px in from the slider's ends.
	const auto slider = c().contrast;
	// Marks the handle as held without a pointer, so the bubble shows and the values set below
	// belong to one drag.
	slider->setSliderDown(true);
	for (const auto &[value, centre] : {
			std::pair{ 0, slider->x() + 7 },
			std::pair{ 255, slider->x() + slider->width() - 7 } }) {
		slider->setValue(value);
		const auto bubble = c().contrastBubble->geometry();
		EXPECT_FALSE(c().contrastBubble->isHidden()) << value;
		// For a slider at x = 0 and 208 wide, the centres have to be 7 at value 0 and 201 at value
		// 255.
		EXPECT_EQ(bubble.x() + bubble.width() / 2, centre) << value;
	}
	slider->setSliderDown(false);
	EXPECT_TRUE(c().contrastBubble->isHidden());
	// After the undo above the stack held two commands with one undone. Pushing the contrast edit
	// drops the undone one, so the count is 1 + 1 = 2 and not 3.
	EXPECT_EQ(stack()->count(), 2);
	EXPECT_EQ(item->contrast(), 255);
}

TEST_F(ImagePageTest, SvgStickerFillSwapsTheLineWidthRowAndTheWarning) {
	const auto images = open<Image>({ sticker(false) });
	ASSERT_EQ(images.size(), 1);
	const auto item = images[0];
	ASSERT_TRUE(select({ item }, RightBar::ImagePage));
	EXPECT_FALSE(c().fill->isHidden());
	EXPECT_FALSE(c().lineWidth->isHidden());
	EXPECT_TRUE(c().warning->isHidden());
	EXPECT_TRUE(c().contrast->isHidden());
	EXPECT_TRUE(c().grayscale->isHidden());
	// sticker() sets no line width, so 4 is what the element gives without an override.
	EXPECT_EQ(c().lineWidth->value(), 4);
	Tests::CheckWidgetShot(*page(), "right_bar_image_page_sticker_outline",
		page()->size(), {
		{ c().fillLabel->text(), "Fill", c().fillLabel->textColor,
			c().fillLabel->geometry() },
		{ c().lineWidthLabel->text(), "Line Width",
			c().lineWidthLabel->textColor, c().lineWidthLabel->geometry() },
	});

	QTest::mouseClick(c().fill, Qt::LeftButton);
	ASSERT_EQ(stack()->count(), 1);
	EXPECT_TRUE(item->isFill());
	EXPECT_TRUE(c().lineWidth->isHidden());
	EXPECT_FALSE(c().warning->isHidden());
	const auto text = c().warning->findChild<QLabel*>("WarningText");
	// The label is looked up by its object name. Renaming it gives null here, and the assertion
	// stops the test before the pointer is used.
	ASSERT_NE(text, nullptr);
	EXPECT_EQ(text->text(), "Large solid fills may overheat the printer and "
		"slow printing. Use only as needed.");
	Tests::CheckWidgetShot(*page(), "right_bar_image_page_sticker_fill",
		page()->size());
	stack()->undo();
	EXPECT_FALSE(item->isFill());
	EXPECT_FALSE(c().lineWidth->isHidden());
	EXPECT_TRUE(c().warning->isHidden());

	// A line-width drag: one edit at release.
	pressHandle(c().lineWidth);
	moveTo(c().lineWidth, 8);
	// The item follows the handle before the release, as it does with contrast.
	EXPECT_EQ(item->thickness(), 8);
	QTest::mouseRelease(c().lineWidth, Qt::LeftButton, {},
		c().lineWidth->handleRect().center());
	ASSERT_EQ(stack()->count(), 1);
	// The undone fill command was still on the stack, and the new edit replaces it, so the count
	// is 1 before and after the drag. The index going from 0 to 1 is what proves that the drag
	// recorded something.
	ASSERT_EQ(stack()->index(), 1);
	EXPECT_EQ(item->thickness(), 8);
	stack()->undo();
	EXPECT_EQ(item->thickness(), 4);
	EXPECT_EQ(c().lineWidth->value(), 4);
}

TEST_F(ImagePageTest, EachPicturePageAsksOnceWhetherTheStickersChanged) {
	auto pages = 0;
	for (const auto cable : { false, true }) {
		// A panel variant without this page adds nothing, so the expected number of requests
		// follows the pages that really exist.
		pages += panel(cable)->getPage(RightBar::ImagePage) ? 1 : 0;
	}
	ASSERT_GE(pages, 1);
	ASSERT_TRUE(Tests::SpinUntil([&] { return _checks >= pages; }, 5000));
	// The wait above ends as soon as enough requests have come. This extra time lets a surplus one
	// arrive, so that the equality below can catch it.
	QTest::qWait(100);
	EXPECT_EQ(_checks, pages);
}

TEST_F(ImagePageTest, ANonSvgStickerShowsNeitherFillNorLineWidth) {
	const auto folder = gWorkingDir + "Tavrio/File/Stickers";
	// Written before the item is opened, under the same file name that the item's data ends in.
	Tests::WriteFile(folder + "/dot.png", Tests::Png(QSize(20, 20)));
	const auto images = open<Image>({ element("sticker.json", {
		{ "data", "http://127.0.0.1:1/stickers/dot.png" },
		{ "x", 4 }, { "y", 2 } }) });
	ASSERT_EQ(images.size(), 1);
	ASSERT_TRUE(select({ images[0] }, RightBar::ImagePage));
	for (const auto hidden : std::initializer_list<QWidget*>{
			c().fillLabel, c().fill, c().lineWidthLabel, c().lineWidth,
			c().warning, c().filterLabel, c().contrast, c().grayscale }) {
		EXPECT_TRUE(hidden->isHidden());
	}
	// Scaling proportionally does not depend on the kind of picture, so its switch stays.
	EXPECT_FALSE(c().proportions->isHidden());
}

TEST_F(ImagePageTest, StoredContrastAboveTheRangeRecordsNothingUntilMoved) {
	const auto images = open<Image>({ picture(4, { { "contrast", 300 } }) });
	ASSERT_EQ(images.size(), 1);
	const auto item = images[0];
	ASSERT_TRUE(select({ item }, RightBar::ImagePage));
	// The slider stops at its maximum of 255 while the item keeps 300. Binding must not write the
	// clamped value back to the item.
	EXPECT_EQ(c().contrast->value(), 255);
	EXPECT_EQ(stack()->count(), 0);
	EXPECT_EQ(item->contrast(), 300);
	c().contrast->setFocus();
	QTest::keyClick(c().contrast, Qt::Key_Left);
	ASSERT_EQ(stack()->count(), 1);
	// The step starts from the slider's 255 and not from the stored 300, which gives 254 and not
	// 299.
	EXPECT_EQ(item->contrast(), 254);
}

TEST_F(ImagePageTest, TwinsLocksDeletionAndTheLastPicture) {
	const auto images = open<Image>({ picture(4), picture(24) });
	ASSERT_EQ(images.size(), 2);
	// Locked before it is selected and unlocked while bound, so the page has to read the lock on
	// binding and follow later changes too.
	images[0]->setLocked(true);
	ASSERT_TRUE(select({ images[0] }, RightBar::ImagePage));
	EXPECT_FALSE(page()->isEnabled());
	images[0]->setLocked(false);
	EXPECT_TRUE(page()->isEnabled());

	// Two pictures: the last one is edited.
	page()->bind({ images[0], images[1] });
	EXPECT_EQ(page()->boundItem(), images[1]);
	c().contrast->setFocus();
	QTest::keyClick(c().contrast, Qt::Key_Right);
	EXPECT_EQ(images[1]->contrast(), 101);
	EXPECT_EQ(images[0]->contrast(), 100);

	// A twin is skipped: the last picture that is none stays bound.
	images[1]->setIsMirrorSelected(true);
	page()->bind({ images[0], images[1] });
	EXPECT_EQ(page()->boundItem(), images[0]);
	// Cleared before the next bind, where this picture is the only candidate and would be skipped
	// as a twin.
	images[1]->setIsMirrorSelected(false);

	// Deleted while its handle is held: the release records nothing.
	page()->bind({ images[1] });
	const auto count = stack()->count();
	pressHandle(c().contrast);
	moveTo(c().contrast, 150);
	// removeItem() hands ownership to the caller, so the test deletes the item itself. The pointer
	// in images dangles from here on and must not be used again.
	scene()->removeItem(images[1]);
	delete images[1];
	// The page has to drop its pointer when the item dies, because the release and the key press
	// below still reach its slider.
	EXPECT_EQ(page()->boundItem(), nullptr);
	QTest::mouseRelease(c().contrast, Qt::LeftButton, {},
		c().contrast->handleRect().center());
	EXPECT_EQ(stack()->count(), count);
	c().contrast->setFocus();
	QTest::keyClick(c().contrast, Qt::Key_Right);
	EXPECT_EQ(stack()->count(), count);
}

TEST_F(ImagePageTest, MissingPictureShowsTheDefaultAndNoCrash) {
	const auto images = open<Image>({
		picture(4, { { "data", "/nonexistent/tavrio/none.png" } }) });
	ASSERT_EQ(images.size(), 1);
	ASSERT_TRUE(select({ images[0] }, RightBar::ImagePage));
	EXPECT_EQ(page()->boundItem(), images[0]);
	EXPECT_EQ(stack()->count(), 0);
}

} // namespace
