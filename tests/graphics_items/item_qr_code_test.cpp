/*
 * Builds QrCode items from a point or a document object, puts them into a 400 x 240 scene and
 * checks their size, symbol, announcements, painting and written form. The fixture hands items to
 * the scene, and Document() supplies a readable object that a test alters before reading it.
 * Painting is judged from images: grab() renders from the scene's origin, then pixel counters or a
 * code reader look at the result. Label size and print mode live in the state of the scene, so a
 * test sets them before it builds or paints an item.
 */
#include "Graphics/items/item_qr_code.h"

#include "Graphics/items/item_document_kinds.h"
#include "element_fixture.h"
#include "rpl/with_next.h"
#include "styles/style_Graphics.h"
#include "support/code_reader.h"
#include "support/editor_context_for_tests.h"
#include "support/scene_pointer.h"
#include "support/test_artifacts.h"

#include <QtCore/QResource>
#include <QtGui/QImage>
#include <QtWidgets/QGraphicsScene>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace Graphics::Item;

// Outlines are compared as content plus this amount: 80 units of content give a bounding rect of
// 88. It is a double, so sums with integer image sizes stay floating point and the ratios below
// are not integer divisions.
constexpr auto kB = 8.; // the border allowance at 100 %

// One character of three UTF-8 bytes: a text of 500 of them counts as 500 for the length limit but
// as 1500 bytes for the encoder.
const auto kHangul = QString::fromUtf8("\xED\x95\x9C"); // outside Latin-1 and Shift JIS
const auto kChinese = QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87");

// The context is declared before the scene and so destroyed after it: the scene deletes its items
// while the context still exists.
class QrCodeTest : public ::testing::Test {
protected:
	QrCodeTest() {
		// make() constructs an item before the item is in a scene, so the context has to know by
		// then which scene is the current one.
		context.setCurrentScene(&scene);
	}

	// Passes ownership to the scene: the smart pointer lets go after addItem() has taken the item.
	// The returned pointer holds until the scene is cleared or destroyed or the test deletes the
	// item. A null item, which fromJson() gives for an object it rejects, comes back as null and
	// leaves the scene alone.
	QrCode *add(std::unique_ptr<QrCode> item) {
		if (!item) {
			return nullptr;
		}
		scene.addItem(item.get());
		return item.release();
	}

	QrCode *make(QPointF at = QPointF(20, 20)) {
		return add(std::make_unique<QrCode>(at));
	}

	// Reads a free element. Tests of a bound or counting code call fromJson() themselves with the
	// two further flags and pass the result to add().
	QrCode *read(const json11::Json::object &object, double scale = 1.) {
		return add(QrCode::fromJson(object, scale));
	}

	// A document object of an unbound code at (40, 30), content 80 x 80.
	[[nodiscard]] static json11::Json::object Document(
			int format,
			const QString &data) {
		// Starting from the stored fixture brings the keys a reader demands. The text goes in as
		// UTF-8, and x and y differ, so swapped coordinates would show in the position checks.
		auto result = Tests::ElementFixture("qrcode_excel.json");
		result["isMatchExcel"] = false;
		result["codes"] = format;
		result["data"] = data.toStdString();
		result["x"] = 40;
		result["y"] = 30;
		return result;
	}

	[[nodiscard]] Tests::EditorContextForTests::Scene &state() {
		return context.state(&scene);
	}

	// The scene around the items, unselected, on white.
	QImage grab(const QString &name, double scale = 2.) {
		// Handles of a selected item would add ink to the pixel counts. The scene rect starts at
		// (0, 0), so in the image a scene point multiplied by `scale` is its pixel; GreyPixels()
		// and BlackPixels() depend on that.
		scene.clearSelection();
		const auto result = Tests::RenderScene(
			scene,
			scene.sceneRect(),
			scale);
		Tests::SaveArtifact(result, "graphics_items_qr_code_" + name);
		return result;
	}

	Tests::EditorContextForTests context;
	QGraphicsScene scene{ 0., 0., 400., 240. };

};

// Counts the announcements made while `action` runs. The subscription begins before the call and
// ends with the local lifetime on return, so the handler cannot write to `result` after it is
// gone; an announcement made later from the event loop would not be counted.
[[nodiscard]] int Changes(QrCode *item, const std::function<void()> &action) {
	auto result = 0;
	auto lifetime = rpl::lifetime();
	item->changes() | rpl::with_next([&] {
		++result;
	}, lifetime);
	action();
	return result;
}

TEST_F(QrCodeTest, CodeFormatNumbersAndRepeatedFormat) {
	const auto item = make();
	struct Case {
		int given = 0;
		QrcodeFormat format = QrCodeFormat;
	};
	// 1 and 2 pick their own formats and the other numbers give QR Code. 0 follows 2, so it has to
	// move the item back from Data Matrix; 5, -1 and 14 are outside the three known numbers.
	for (const auto &test : {
			Case{ 1, Pdf417Format },
			Case{ 2, DataMatrixFormat },
			Case{ 0, QrCodeFormat },
			Case{ 5, QrCodeFormat },
			Case{ -1, QrCodeFormat },
			Case{ 14, QrCodeFormat } }) {
		item->setCodeFormat(test.given);
		EXPECT_EQ(item->format(), test.format) << test.given;
		EXPECT_EQ(item->codeFormat(), int(test.format)) << test.given;
	}
	// The same format and level again still render and announce.
	item->setFormat(DataMatrixFormat);
	// The key identifies the contents of an image, so a different key after the call shows that a
	// new image was rendered even though the symbol looks the same.
	const auto before = item->image().cacheKey();
	EXPECT_EQ(Changes(item, [&] { item->setFormat(DataMatrixFormat); }), 1);
	EXPECT_NE(item->image().cacheKey(), before);
	// Passing back the current level must count as a change too: the setter does not compare
	// before it renders and announces.
	EXPECT_EQ(Changes(item, [&] {
		item->setErrorCorrectionLevel(item->errorCorrectionLevel());
	}), 1);
	// A new text renders without announcing: the content command does.
	EXPECT_EQ(Changes(item, [&] { item->setText("abc"); }), 0);
	EXPECT_EQ(item->text(), "abc");
}

TEST_F(QrCodeTest, DrawableContent) {
	const auto tab = QString("a\tb");
	const auto accented = QString::fromUtf8("caf\xC3\xA9");
	struct Case {
		QString text;
		bool qr = false;
		bool pdf417 = false;
		bool dataMatrix = false;
	};
	// 500 characters is the longest text accepted and 501 the shortest refused, in all three
	// formats. Below that limit QR Code and PDF417 take the accented, tabbed and Chinese texts,
	// while Data Matrix refuses these three. Empty text is refused by all of them.
	for (const auto &test : {
			Case{ "", false, false, false },
			Case{ "ABC 123!", true, true, true },
			Case{ accented, true, true, false },
			Case{ tab, true, true, false },
			Case{ kChinese, true, true, false },
			Case{ QString(500, 'x'), true, true, true },
			Case{ QString(501, 'x'), false, false, false } }) {
		// Shortened so that a failure with the 500-character text does not print all of it.
		const auto name = test.text.left(8).toStdString();
		EXPECT_EQ(QrCode::IsDrawable(QrCodeFormat, test.text), test.qr) << name;
		EXPECT_EQ(QrCode::IsDrawable(Pdf417Format, test.text), test.pdf417)
			<< name;
		EXPECT_EQ(
			QrCode::IsDrawable(DataMatrixFormat, test.text),
			test.dataMatrix) << name;
	}
}

TEST_F(QrCodeTest, MinimumSizeAndKeptRatio) {
	const auto item = make();
	EXPECT_EQ(item->minimumSize(), QSizeF(48, 48));
	EXPECT_EQ(item->widthDivHeight(), 1.);
	// Set once before the loop, so the changes in minimum and ratio below come from the text
	// alone.
	item->setFormat(Pdf417Format);
	struct Case {
		QString text;
		QSizeF minimum;
		bool imageRatio = false;
	};
	// Plain ASCII keeps the ratio of the symbol and a 48 x 48 minimum. Chinese and accented texts,
	// which PDF417 can draw, take the same fixed shape as an empty one: 48 x 16, a ratio of 3.
	for (const auto &test : {
			Case{ "abc", QSizeF(48, 48), true },
			Case{ kChinese, QSizeF(48, 16), false },
			Case{ QString::fromUtf8("abc\xC3\xA9"), QSizeF(48, 16), false },
			Case{ "", QSizeF(48, 16), false } }) {
		item->setText(test.text);
		const auto name = test.text.toStdString();
		EXPECT_EQ(item->minimumSize(), test.minimum) << name;
		// The allowance belongs to both sides, so the ratio is that of the outline and not of the
		// symbol: an image of 80 x 20 gives 88 / 28, about 3.14, and not 4.
		const auto ratio = (item->image().width() + kB)
			/ (item->image().height() + kB);
		EXPECT_DOUBLE_EQ(
			item->widthDivHeight(),
			test.imageRatio ? ratio : 3.) << name;
	}
	item->setText("abc");
	item->setFormat(DataMatrixFormat);
	EXPECT_DOUBLE_EQ(
		item->widthDivHeight(),
		(item->image().width() + kB) / (item->image().height() + kB));
}

TEST_F(QrCodeTest, LockedCodeIgnoresTextFormatAndLevel) {
	const auto item = make();
	item->setLocked(true);
	// Kept for the comparison at the end. A new text is not announced on an unlocked item either,
	// so a count of zero would not prove that the text was refused; that is why the old values and
	// the outline are checked one by one.
	const auto rect = item->boundingRect();
	const auto changes = Changes(item, [&] {
		item->setText("changed");
		item->setFormat(Pdf417Format);
		item->setCodeFormat(2);
		item->setErrorCorrectionLevel(3);
	});
	EXPECT_EQ(changes, 0);
	EXPECT_EQ(item->text(), "123456789");
	EXPECT_EQ(item->format(), QrCodeFormat);
	EXPECT_EQ(item->errorCorrectionLevel(), 0);
	EXPECT_EQ(item->boundingRect(), rect);
}

TEST_F(QrCodeTest, MissingKeysGiveNoItem) {
	const auto fixture = Document(QrCodeFormat, "abc");
	// The untouched object has to be readable first, otherwise the nulls below would say nothing
	// about the erased key.
	ASSERT_NE(read(fixture), nullptr);
	for (const auto key : { "zIndex", "data", "codes", "width", "height",
			"errorCorrectionLevel", "x", "y", "locked", "rotationAngle" }) {
		// A fresh copy per key, so that one key at a time is absent.
		auto object = fixture;
		object.erase(key);
		EXPECT_EQ(QrCode::fromJson(object, 1.), nullptr) << key;
	}
	// A serial-bound code needs its counter.
	auto serial = fixture;
	// With the serial flag, start and increment alone do not suffice. Adding the length to the
	// same object makes it readable, which pins the rejection to that one key.
	serial["serialNoStart"] = 1;
	serial["serialNoIncrement"] = 1;
	EXPECT_EQ(QrCode::fromJson(serial, 1., false, true), nullptr);
	serial["serialNoLength"] = 3;
	EXPECT_NE(QrCode::fromJson(serial, 1., false, true), nullptr);
}

// Pixels of the placeholder's grey inside an area of a grab at `scale`.
[[nodiscard]] int GreyPixels(const QImage &image, QRectF area, double scale) {
	auto result = 0;
	// toAlignedRect() rounds outwards, so pixels cut by the edge of the area are counted as well.
	// The intersection keeps pixelColor() within the image; an area wholly outside leaves an empty
	// rect, the loops do not run and the result is 0.
	const auto pixels = QRectF(area.topLeft() * scale, area.size() * scale)
		.toAlignedRect()
		.intersected(image.rect());
	for (auto y = pixels.top(); y <= pixels.bottom(); ++y) {
		for (auto x = pixels.left(); x <= pixels.right(); ++x) {
			const auto color = image.pixelColor(x, y);
			// Equal channels strictly between 150 and 230 leave out white paper, black modules and
			// coloured marks.
			if (color.red() > 150 && color.red() < 230
				&& color.red() == color.green()
				&& color.green() == color.blue()) {
				++result;
			}
		}
	}
	return result;
}

[[nodiscard]] int BlackPixels(const QImage &image, QRectF area, double scale) {
	auto result = 0;
	const auto pixels = QRectF(area.topLeft() * scale, area.size() * scale)
		.toAlignedRect()
		.intersected(image.rect());
	for (auto y = pixels.top(); y <= pixels.bottom(); ++y) {
		for (auto x = pixels.left(); x <= pixels.right(); ++x) {
			// Below 64 a pixel is nearly black. The placeholder's grey starts above 150, so it
			// does not count here and the two counters can judge the same area.
			if (qGray(image.pixel(x, y)) < 64) {
				++result;
			}
		}
	}
	return result;
}

// The paint rect of an item in scene coordinates.
[[nodiscard]] QRectF ScenePaintRect(const QrCode *item) {
	// Mapping gives a polygon, and its bounding box is the upright area that covers the item, also
	// for a turned one.
	return item->mapToScene(item->paintRect()).boundingRect();
}

TEST_F(QrCodeTest, NewCodeTakesTheLabelSideWhenSmaller) {
	struct Case {
		QSizeF labelMm;
		int side = 0;
	};
	// 60.2 dots at 203 dpi are about 7.53 mm, shorter than the 50 mm side, so the code becomes 60
	// wide and the fraction is dropped. The second label has 30 mm, about 240 dots, on its shorter
	// side, so the usual 80 stands.
	for (const auto &test : {
			Case{ QSizeF(60.2 * 25.4 / 203., 50.), 60 },
			Case{ QSizeF(50., 30.), 80 } }) {
		// Has to be set before make(), whose result already carries the final size.
		state().labelSizeMm = test.labelMm;
		const auto item = make(QPointF(10, 10));
		EXPECT_EQ(item->image().size(), QSize(test.side, test.side));
		EXPECT_EQ(
			item->boundingRect(),
			QRectF(0, 0, test.side + kB, test.side + kB));
		EXPECT_EQ(item->text(), "123456789");
		// A code made from a point does not hold on to its height, unlike a PDF417 read from a
		// document, which the next test covers.
		EXPECT_FALSE(item->keepsHeight());
		// The destructor takes the item out of the scene, so the next case starts with an empty
		// one.
		delete item;
	}
}

TEST_F(QrCodeTest, FitsTheRectToTheSymbolAtAnySize) {
	// Fractional content sizes, bound or not, at print scale too: the fit
	// ends with the paint rect exactly around the rendered symbol.
	for (const auto format : { QrCodeFormat, Pdf417Format, DataMatrixFormat }) {
		for (const auto bound : { false, true }) {
			for (const auto side : { 40.3, 57.7, 80.5, 123.9 }) {
				for (const auto scale : { 1., 600. / 203. }) {
					auto object = Document(format, "Fit 0123456789");
					object["width"] = side;
					// The box is wider than high, so a QR Code cannot come out square by copying
					// it; the fit has to change one side.
					object["height"] = side * 0.75;
					const auto item = add(QrCode::fromJson(
						object,
						scale,
						bound));
					ASSERT_NE(item, nullptr);
					const auto what = ::testing::Message() << format << ' '
						<< bound << ' ' << side << ' ' << scale;
					ASSERT_FALSE(item->image().isNull()) << what;
					// An exact comparison: the fractional size asked for must be gone from the
					// paint rect, since the image has whole pixels.
					EXPECT_EQ(
						item->paintRect().size(),
						QSizeF(item->image().size())) << what;
					if (format == QrCodeFormat) {
						EXPECT_EQ(
							item->image().width(),
							item->image().height()) << what;
					} else if (format == Pdf417Format) {
						// Read from a document, it keeps the height.
						EXPECT_EQ(
							item->image().height(),
							int(side * 0.75 * scale)) << what;
					}
					delete item;
				}
			}
		}
	}
}

TEST_F(QrCodeTest, UndrawableContentTakesThePlaceholderShape) {
	// A PDF417 emptied while its paint rect is square: a third as high.
	const auto pdf = read(Document(QrCodeFormat, "abc"));
	ASSERT_EQ(pdf->paintRect().width(), pdf->paintRect().height());
	const auto width = pdf->boundingRect().width();
	// Emptied while still a QR Code, so that the change of format finds content it cannot draw and
	// has no symbol to take a shape from. A content of 80 has an outline of 88; a third of it is
	// 29.33, so the height becomes 29.
	pdf->setText("");
	pdf->setFormat(Pdf417Format);
	EXPECT_EQ(
		pdf->boundingRect().size(),
		QSizeF(width, std::round(width / 3.)));

	// An empty QR Code wider than high becomes square.
	auto wide = Document(QrCodeFormat, "");
	wide["width"] = 120;
	wide["height"] = 60;
	const auto qr = read(wide);
	// The wider side wins: 120 plus the allowance of 8 is 128 both ways.
	EXPECT_EQ(qr->boundingRect().size(), QSizeF(128, 128));

	// Content the format cannot carry keeps the last symbol but shows the
	// placeholder.
	const auto matrix = read(Document(DataMatrixFormat, "abc"));
	matrix->setPos(200, 40);
	// Holds the image from before the text changes. An equal key afterwards shows that the item
	// still has this very image and rendered no other.
	const auto symbol = matrix->image();
	ASSERT_FALSE(symbol.isNull());
	matrix->setText(QString::fromUtf8("caf\xC3\xA9"));
	EXPECT_FALSE(matrix->isDrawable());
	EXPECT_EQ(matrix->image().cacheKey(), symbol.cacheKey());
	EXPECT_EQ(matrix->text(), QString::fromUtf8("caf\xC3\xA9"));
	const auto image = grab("placeholder");
	const auto area = ScenePaintRect(matrix);
	// The image has four pixels for each square unit, so more than width x height grey pixels
	// means that over a quarter of the area is grey.
	EXPECT_GT(GreyPixels(image, area, 2.), area.width() * area.height());
}

TEST_F(QrCodeTest, LongContentShowsThePlaceholderInEveryFormat) {
	auto x = 10.;
	for (const auto format : { QrCodeFormat, Pdf417Format, DataMatrixFormat }) {
		// One character too many in the first place, so the item has no symbol yet. Going down to
		// 500 must bring one, and going back to 501 must cover it with the placeholder.
		auto object = Document(format, QString(501, 'a'));
		object["x"] = x;
		object["width"] = 60;
		object["height"] = 60;
		const auto item = read(object);
		EXPECT_FALSE(item->isDrawable()) << format;
		item->setText(QString(500, 'a'));
		EXPECT_TRUE(item->isDrawable()) << format;
		EXPECT_FALSE(item->image().isNull()) << format;
		item->setText(QString(501, 'a'));
		// Places the codes at 10, 130 and 250. Each outline is about 70 wide or less, so their
		// areas do not overlap in the shared image.
		x += 120.;
	}
	const auto image = grab("long_content");
	for (const auto item : scene.items()) {
		// The cast holds because this test adds nothing but QrCode items to the scene.
		const auto area = ScenePaintRect(static_cast<QrCode*>(item));
		EXPECT_GT(GreyPixels(image, area, 2.), area.width() * area.height() / 2)
			<< area.x();
		// The symbol rendered for 500 characters must not show through: its modules would be
		// black.
		EXPECT_EQ(BlackPixels(image, area, 2.), 0) << area.x();
	}
}

TEST_F(QrCodeTest, EncoderErrorLeavesTheBorderOnly) {
	// 1500 bytes of UTF-8 fit a QR Code at level L, not at level H.
	auto object = Document(QrCodeFormat, QString(500, kHangul[0]));
	object["errorCorrectionLevel"] = 0;
	const auto low = read(object);
	EXPECT_FALSE(low->image().isNull());
	EXPECT_EQ(low->boundingRect().size(), QSizeF(80 + kB, 80 + kB));

	object["errorCorrectionLevel"] = 3;
	object["x"] = 250;
	const auto high = read(object);
	// isDrawable() looks at the format and the text, not at the level. The text passes it and the
	// encoder still refuses, so a caller has to check the image for null as well.
	EXPECT_TRUE(high->isDrawable());
	EXPECT_TRUE(high->image().isNull());
	// The height of the border allowance; the outline of a data-bound
	// item keeps the width of its tab.
	EXPECT_EQ(high->boundingRect().height(), kB);
	EXPECT_LE(high->paintRect().height(), 0.);
	const auto image = grab("encoder_error");
	EXPECT_EQ(
		BlackPixels(image, high->mapToScene(high->boundingRect()).boundingRect(), 2.),
		0);
}

TEST_F(QrCodeTest, ValidContentAfterAnEncoderErrorReturnsAtTheEarlierSize) {
	// Starts in the failed state on purpose: the item has no symbol, so the 80 expected below
	// cannot come from an image and must have been remembered from the document.
	auto object = Document(QrCodeFormat, QString(500, kHangul[0]));
	object["errorCorrectionLevel"] = 3;

	// Shorter text at the same level.
	const auto text = read(object);
	ASSERT_TRUE(text->image().isNull());
	text->setText("fixed after the error");
	EXPECT_EQ(text->image().size(), QSize(80, 80));
	EXPECT_EQ(text->boundingRect().size(), QSizeF(80 + kB, 80 + kB));
	scene.clearSelection();
	// Ten units of white on each side, 20 pixels at this scale, give the reader a quiet zone
	// around the symbol.
	const auto area = text->mapToScene(text->boundingRect())
		.boundingRect()
		.adjusted(-10, -10, 10, 10);
	const auto image = Tests::RenderScene(scene, area, 2.);
	Tests::SaveArtifact(image, "graphics_items_qr_code_after_error");
	const auto decoded = Tests::ReadCode(image);
	EXPECT_TRUE(decoded.found);
	EXPECT_EQ(decoded.text, QString("fixed after the error"));

	// A lower level for the same text; a second error in between keeps
	// the size asked for first.
	object["x"] = 250;
	const auto level = read(object);
	ASSERT_TRUE(level->image().isNull());
	// 499 characters of three bytes and one of a single byte are 1498 bytes, still too much for
	// level H. The text differs from the first one, so the encoder has to run and fail again.
	level->setText(QString(499, kHangul[0]) + "x");
	EXPECT_TRUE(level->image().isNull());
	level->setErrorCorrectionLevel(0);
	EXPECT_EQ(level->image().size(), QSize(80, 80));
	EXPECT_EQ(level->boundingRect().size(), QSizeF(80 + kB, 80 + kB));
}

TEST_F(QrCodeTest, TopLeftDragAddsRowsAboveTheBottomEdge) {
	const auto item = make(QPointF(200, 120));
	item->setText("PDF417 grows upwards");
	item->setFormat(Pdf417Format);
	scene.clearSelection();
	item->setSelected(true);
	// Taken after the text and format are set, since both reshape the item; the drag is measured
	// against this outline.
	const auto before = item->mapToScene(item->boundingRect()).boundingRect();
	// The height of the image in pixels, not a number of PDF417 rows.
	const auto rows = item->image().height();
	auto pointer = Tests::ScenePointer(scene);
	const auto handle = item->mapToScene(item->topLeftRect().center());
	// Start and end are rounded in the same way, so the pointer travels exactly 60 to the left and
	// 20 up from a whole position inside the handle.
	pointer.drag(
		QPointF(std::round(handle.x()), std::round(handle.y())),
		QPointF(std::round(handle.x()) - 60, std::round(handle.y()) - 20));
	const auto after = item->mapToScene(item->boundingRect()).boundingRect();
	EXPECT_GT(item->image().height(), rows);
	EXPECT_GT(after.width(), before.width());
	// The corner opposite the handle stays in place. An item that grew without moving its position
	// would push these two edges outwards.
	EXPECT_DOUBLE_EQ(after.bottom(), before.bottom());
	EXPECT_DOUBLE_EQ(after.right(), before.right());
	EXPECT_EQ(item->paintRect().size(), QSizeF(item->image().size()));
	grab("pdf417_dragged");
}

TEST_F(QrCodeTest, HugeSizesAreCapped) {
	auto object = Document(QrCodeFormat, "huge");
	// With the scale of 1e9 the width asks for 1e21, beyond the range of an int. A NaN compares
	// false with every number, so a plain comparison with the limit would let it through.
	object["width"] = 1e12;
	object["height"] = std::numeric_limits<double>::quiet_NaN();
	const auto item = read(object, 1e9);
	ASSERT_NE(item, nullptr);
	EXPECT_LE(item->image().width(), QrCode::kMaxContentSide);
	EXPECT_LE(item->image().height(), QrCode::kMaxContentSide);
	EXPECT_LE(item->boundingRect().width(), QrCode::kMaxContentSide + kB);

	object["codes"] = int(Pdf417Format);
	// PDF417 read from a document follows its height, so here the width has to be held back as
	// well: 10 units were asked for, but the symbol grows with a height of 1e7.
	object["width"] = 10;
	object["height"] = 1e7;
	const auto tall = read(object);
	EXPECT_LE(tall->image().width(), QrCode::kMaxContentSide);
	EXPECT_LE(tall->image().height(), QrCode::kMaxContentSide);
}

TEST_F(QrCodeTest, DocumentValuesAndRoundTrip) {
	auto object = Document(99, "Round trip");
	object["errorCorrectionLevel"] = 7;
	auto odd = read(object);
	// An unknown format is QR Code; an unknown level is kept for the
	// encoder, which warns and draws with its default.
	EXPECT_EQ(odd->format(), QrCodeFormat);
	EXPECT_EQ(odd->errorCorrectionLevel(), 7);
	EXPECT_FALSE(odd->image().isNull());
	delete odd;

	object = Document(Pdf417Format, QString::fromUtf8("Round trip \xE4\xB8\xAD"));
	object["width"] = 160;
	object["height"] = 50;
	object["errorCorrectionLevel"] = 2;
	object["rotationAngle"] = 90;
	object["locked"] = true;
	object["isMirrorSelected"] = true;
	object["mirrorId"] = "m-1";
	object["zIndex"] = 7;
	const auto item = read(object);
	// The stored depth is shifted by 2001 in the scene.
	EXPECT_EQ(item->zValue(), 7 + 2001);
	EXPECT_EQ(item->rotation(), 90.);
	EXPECT_TRUE(item->isLocked());
	EXPECT_TRUE(item->getIsMirrorSelected());
	EXPECT_EQ(item->mirrorId(), "m-1");
	EXPECT_EQ(item->errorCorrectionLevel(), 2);
	EXPECT_EQ(item->format(), Pdf417Format);

	const auto written = item->serialization();
	EXPECT_EQ(written.at("type").int_value(), 5);
	// PDF417 keeps its stored height. The width is not compared with 160, because it follows the
	// symbol. Position is checked although the item is turned by 90 degrees: the turn must not
	// leak into x and y.
	EXPECT_EQ(written.at("height").number_value(), 50.);
	EXPECT_EQ(written.at("x").number_value(), 40.);
	EXPECT_EQ(written.at("y").number_value(), 30.);
	const auto again = read(written);
	// The dump compares what gets written; the lines after it compare the live items, where a loss
	// in the writing itself would show.
	EXPECT_EQ(Tests::Dump(*again), Tests::Dump(*item));
	EXPECT_EQ(again->text(), item->text());
	EXPECT_EQ(again->boundingRect(), item->boundingRect());
	EXPECT_EQ(again->pos(), item->pos());

	// Bound to a column and to the serial counter.
	auto bound = Document(QrCodeFormat, "row 1");
	// The count is start plus index times increment, 5 + 2 x 2 = 9, padded to three digits and put
	// after the prefix: "S009". It replaces the "row 1" from the data key.
	bound["excelTextColumn"] = 4;
	bound["serialNoStart"] = 5;
	bound["serialNoIncrement"] = 2;
	bound["serialNoLength"] = 3;
	bound["serialNoPrefix"] = "S";
	bound["serialNoIndex"] = 2;
	const auto serial = add(QrCode::fromJson(bound, 1., true, true));
	ASSERT_NE(serial, nullptr);
	EXPECT_EQ(serial->excelColumn(), 4);
	EXPECT_EQ(serial->text(), "S009");
	const auto stored = serial->serialization();
	EXPECT_EQ(stored.at("serialNoType").string_value(), "5");
	EXPECT_EQ(stored.at("y").number_value(), 30.);
	EXPECT_EQ(stored.at("isMatchExcel").bool_value(), true);
	const auto reread = add(QrCode::fromJson(stored, 1., true, true));
	EXPECT_EQ(Tests::Dump(*reread), Tests::Dump(*serial));
	// The stored x and y name the corner of the painted content, not that of the outline, which
	// for a bound code also covers its marker.
	EXPECT_EQ(
		ScenePaintRect(reread).topLeft(),
		QPointF(40, 30));

	// As the canvas shows it selected: the symbol fills the paint rect,
	// with the binding marker and the four corner handles.
	delete item;
	delete again;
	delete serial;
	scene.clearSelection();
	reread->setSelected(true);
	Tests::SaveArtifact(
		Tests::RenderScene(scene, QRectF(0, 0, 200, 160), 3.),
		"graphics_items_qr_code_bound_selected");
}

// Read, written and read again, a code keeps its box: a QR Code and a
// Data Matrix the stored width, a PDF417 the stored height, or the whole
// box when it is square; the second writing is the first.
TEST_F(QrCodeTest, EveryFormatRoundTripsThroughTheItem) {
	// 79 x 80 and 81 x 80 are one unit away from square, so they show that a PDF417 counts as
	// square just when both sides are equal; the last box is far from it.
	const auto sides = std::vector<std::pair<double, double>>{
		{ 80., 80. },
		{ 100., 100. },
		{ 60., 60. },
		{ 79., 80. },
		{ 81., 80. },
		{ 160., 50. },
	};
	for (const auto format : {
			int(QrCodeFormat),
			int(DataMatrixFormat),
			int(Pdf417Format) }) {
		for (const auto &[width, height] : sides) {
			const auto name = std::to_string(format)
				+ ' ' + std::to_string(int(width))
				+ 'x' + std::to_string(int(height));
			auto object = Document(format, "Round trip 42");
			object["width"] = width;
			object["height"] = height;
			const auto item = read(object);
			ASSERT_NE(item, nullptr) << name;
			const auto written = item->serialization();
			const auto writtenWidth = written.at("width").number_value();
			const auto writtenHeight = written.at("height").number_value();
			if (format == int(Pdf417Format) && width == height) {
				EXPECT_EQ(writtenWidth, width) << name;
				EXPECT_EQ(writtenHeight, height) << name;
				// The symbol fills the width of the kept box.
				EXPECT_EQ(item->image().width(), int(width)) << name;
				EXPECT_LT(item->image().height(), int(height)) << name;
			} else if (format == int(Pdf417Format)) {
				EXPECT_EQ(writtenHeight, height) << name;
				// Holds for 79 x 80 as well: the box was slightly higher than wide, yet the
				// written width is that of the symbol and exceeds the height.
				EXPECT_GT(writtenWidth, writtenHeight) << name;
			} else {
				EXPECT_EQ(writtenWidth, width) << name;
			}
			if (format == int(QrCodeFormat)) {
				// A box of 160 x 50 is written back as 160 x 160.
				EXPECT_EQ(writtenHeight, width) << name;
			}
			const auto again = read(written);
			ASSERT_NE(again, nullptr) << name;
			// json11 keeps object keys sorted, so equal text means equal keys and values, without
			// regard to the order in which they were set.
			EXPECT_EQ(Tests::Dump(*again), json11::Json(written).dump()) << name;
		}
	}
	// A square PDF417 box beside one of another shape, as they are drawn.
	scene.clear();
	auto square = Document(Pdf417Format, "Round trip 42");
	square["x"] = 20;
	square["y"] = 20;
	read(square);
	auto wide = square;
	wide["x"] = 120;
	wide["width"] = 160;
	wide["height"] = 50;
	read(wide);
	grab("pdf417_square_and_wide");

	// The project's own bound fixture, read and written by its item.
	const auto fixture = Tests::ElementFixture("qrcode_excel.json");
	const auto bound = add(QrCode::fromJson(fixture, 1., true, false));
	ASSERT_NE(bound, nullptr);
	Tests::ExpectWrittenAsStored(fixture, bound->serialization(), "fixture");
	// The dumped text would reveal a fraction left over from fitting, such as 80.5.
	EXPECT_EQ(bound->serialization().at("width").dump(), "80");
	EXPECT_EQ(bound->serialization().at("height").dump(), "80");
}

TEST_F(QrCodeTest, DrawnCodesDecodeToTheirContent) {
	const auto accented = QString::fromUtf8("caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87");
	struct Case {
		QrcodeFormat format = QrCodeFormat;
		int level = 0;
		QString text;
		QString reader;
		QString ecLevel; // empty: not checked
		bool fromDocument = true;
	};
	// The levels 0, 1 and 3 are read back from a QR Code as L, M and H. PDF417 has its own scale,
	// on which level 3 arrives as 8.
	const auto cases = std::vector<Case>{
		{ QrCodeFormat, 3, accented, "QRCode", "H" },
		{ QrCodeFormat, 0, "https://example.com/a?b=1", "QRCode", "L" },
		{ QrCodeFormat, 1, "123456789", "QRCode", "M", false },
		{ Pdf417Format, 3, "PDF417 ABC-123", "PDF417", "8" },
		{ Pdf417Format, 0, accented, "PDF417", "" },
		{ Pdf417Format, 1, "grows from a point", "PDF417", "", false },
		{ DataMatrixFormat, 3, "Data Matrix 0123456789", "DataMatrix", "" },
		{ DataMatrixFormat, 0, "x", "DataMatrix", "", false },
	};
	auto index = 0;
	for (const auto &test : cases) {
		// Deletes the previous code, so the reader cannot find two symbols in one picture.
		scene.clear();
		QrCode *item = nullptr;
		if (test.fromDocument) {
			auto object = Document(test.format, test.text);
			object["errorCorrectionLevel"] = test.level;
			// Level 8 of PDF417 adds 512 codewords: rows of a pixel at
			// least need a tall symbol.
			object["width"] = (test.format == Pdf417Format) ? 300 : 90;
			object["height"] = (test.format == Pdf417Format) ? 400 : 90;
			item = read(object);
		} else {
			item = make(QPointF(30, 30));
			item->setText(test.text);
			item->setFormat(test.format);
			item->setErrorCorrectionLevel(test.level);
			// Grown as a corner drag asks, to modules a reader can tell.
			item->updateCode(QRectF(0, 0, 320, 320));
			EXPECT_EQ(item->image().width(), 320);
		}
		const auto what = test.text.toStdString();
		ASSERT_FALSE(item->image().isNull()) << what;
		// Antialiasing off: modules are whole pixels, black or clear.
		const auto &symbol = item->image();
		// Collected over the whole symbol and checked once, so a blurred symbol gives one failure
		// and not one per pixel.
		auto alphaOnly = true;
		for (auto y = 0; y != symbol.height(); ++y) {
			for (auto x = 0; x != symbol.width(); ++x) {
				const auto alpha = qAlpha(symbol.pixel(x, y));
				alphaOnly = alphaOnly && (alpha == 0 || alpha == 255);
			}
		}
		EXPECT_TRUE(alphaOnly) << what;

		scene.clearSelection();
		const auto area = item->mapToScene(item->boundingRect())
			.boundingRect()
			.adjusted(-10, -10, 10, 10);
		const auto image = Tests::RenderScene(scene, area, 2.);
		Tests::SaveArtifact(
			image,
			QString("graphics_items_qr_code_decoded_%1").arg(index++));
		const auto decoded = Tests::ReadCode(image);
		EXPECT_TRUE(decoded.found) << what;
		EXPECT_EQ(decoded.text, test.text) << what;
		EXPECT_EQ(decoded.format, test.reader) << what;
		if (!test.ecLevel.isEmpty()) {
			EXPECT_EQ(decoded.ecLevel, test.ecLevel) << what;
		}
	}
}

// On a printer page each module is a whole number of dots, the most that
// fit the content area, placed by the item's label alignment and centred
// without one, also when the item is turned; the canvas at 1:1 shows it
// as large.
TEST_F(QrCodeTest, PrintPageDrawsWholeDotModules) {
	const auto text = QString("Tavrio whole dots");
	const auto modules = Util::CodeSymbol::encodeMatrix(
		QrCodeFormat,
		0,
		text).moduleColumns();
	// Without modules the side would be 0 and the pixel loops would have nothing to compare.
	ASSERT_GT(modules, 0);
	// 2.4 units a module: no whole number of pixels at 1:1 or at 300 dpi.
	const auto side = std::round(2.4 * modules);
	const auto dpi300 = 300. / 203.;
	struct Case {
		double scale = 1.;
		int horizontal = 0;
		int vertical = 0;
		double rotation = 0.;
		bool print = true;
		int dots = 0;
	};
	const Case cases[] = {
		{ 1., 0, 0, 0., true, 2 },
		{ 1., 1, 1, 0., true, 2 },
		{ dpi300, 3, 3, 0., true, 3 },
		{ dpi300, 2, 1, 90., true, 3 },
		{ 1., 0, 0, 0., false, 2 },
	};
	for (const auto &test : cases) {
		SCOPED_TRACE(QString("scale %1, align %2 %3, %4 degrees, print %5"
		).arg(test.scale
		).arg(test.horizontal
		).arg(test.vertical
		).arg(test.rotation
		).arg(test.print).toStdString());
		scene.clear();
		state().printScene = test.print;
		const auto item = make(QPointF(60, 40));
		item->setText(text);
		item->updateCode(QRectF(0, 0, side, side));
		item->setHorizontalAlign(test.horizontal);
		item->setVerticalAlign(test.vertical);
		// Comes after the resize, so that the item turns about the centre of its final outline.
		item->setRotationAboutCenter(test.rotation);
		ASSERT_EQ(item->image().width(), int(side));

		// The index is the distance of the case from the start of the array, which works because
		// `test` is a reference into it and not a copy.
		const auto image = grab(
			QString("whole_dots_%1").arg(&test - cases),
			test.scale);
		const auto box = QRectF(
			item->mapRectToScene(item->paintRect()).topLeft() * test.scale,
			item->mapRectToScene(item->paintRect()).bottomRight() * test.scale);
		// A null rect united with a pixel becomes that pixel, so after the loops this is the
		// smallest box around the dark pixels.
		auto ink = QRect();
		for (auto y = 0; y != image.height(); ++y) {
			for (auto x = 0; x != image.width(); ++x) {
				if (qGray(image.pixel(x, y)) < 96) {
					ink |= QRect(x, y, 1, 1);
				}
			}
		}
		if (!test.print) {
			// The canvas shows the code as large as it prints.
			EXPECT_EQ(ink.width(), modules * test.dots);
			EXPECT_EQ(ink.height(), modules * test.dots);
			// The canvas promises the size alone; the whole-module grid and the alignment are
			// checked for print pages.
			continue;
		}
		ASSERT_EQ(ink.width(), modules * test.dots);
		ASSERT_EQ(ink.height(), modules * test.dots);
		// Every module row and column holds whole modules.
		for (auto y = ink.top(); y <= ink.bottom(); y += test.dots) {
			for (auto x = ink.left(); x <= ink.right(); x += test.dots) {
				const auto dark = qGray(image.pixel(x, y)) < 96;
				// Walks the square of one module, remainder across and quotient down, and compares
				// each dot with the module's upper left one. For 3 dots, i = 5 is the dot at (2,
				// 1).
				for (auto i = 0; i != test.dots * test.dots; ++i) {
					const auto same = (qGray(image.pixel(
						x + i % test.dots,
						y + i / test.dots)) < 96) == dark;
					ASSERT_TRUE(same) << x << ", " << y;
				}
			}
		}
		const auto left = ink.left() - int(std::lround(box.left()));
		// QRect::right() is the last column inside the ink, hence the extra 1: ink ending in
		// column 19 against a box edge at 20 leaves 0 free.
		const auto right = int(std::lround(box.right())) - ink.right() - 1;
		const auto top = ink.top() - int(std::lround(box.top()));
		const auto bottom = int(std::lround(box.bottom())) - ink.bottom() - 1;
		ASSERT_GE(std::min({ left, right, top, bottom }), 0);
		// Turned a quarter clockwise, the item's left is the page's top and
		// its top is the page's right.
		const auto turned = (test.rotation != 0.);
		const auto start = turned ? top : left;
		const auto end = turned ? bottom : right;
		const auto over = turned ? right : top;
		const auto under = turned ? left : bottom;
		// 1 puts the symbol at the start and 3 at the end; other values centre it. An odd
		// remainder cannot be halved, so 7 free dots split as 3 and 4 and a difference of 1 is
		// accepted.
		const auto placed = [](int align, int before, int after) {
			switch (align) {
			case 1: return before == 0;
			case 3: return after == 0;
			}
			return std::abs(before - after) <= 1;
		};
		EXPECT_TRUE(placed(test.horizontal, start, end)) << start << " " << end;
		EXPECT_TRUE(placed(test.vertical, over, under)) << over << " " << under;
	}
	state().printScene = false;
}

TEST_F(QrCodeTest, EncodesOncePerChangeAndNeverWhilePainting) {
	const auto item = make();
	// The counter belongs to the encoder and not to an item, so earlier tests have raised it too;
	// differences are what count.
	const auto encodes = [] {
		return Util::CodeSymbol::encodeCount();
	};
	auto before = encodes();
	item->setText("once");
	EXPECT_EQ(encodes(), before + 1);
	item->setErrorCorrectionLevel(2);
	EXPECT_EQ(encodes(), before + 2);

	// Resizing renders the kept symbol again; painting only draws it.
	before = encodes();
	item->updateCode(QRectF(0, 0, 150, 150));
	EXPECT_EQ(item->image().size(), QSize(150, 150));
	grab("encode_once");
	EXPECT_EQ(encodes(), before);
}

} // namespace
