/*
 * Builds single sticker cards, renders them to images and checks sampled pixels, then sends them
 * events and mouse presses. The fixture writes one-coloured PNG files into a temporary folder,
 * wraps them in Data::Image and passes them through one helper that prepares the scaled pixmap
 * before it constructs the card. Presses come back through the card's callback into a vector of
 * the fixture, where a test compares the picture and the labels. The last test takes its picture
 * from a fake HTTP server instead, so it has to wait for the download before it looks at pixels.
 */
#include "Dialog/sticker_card.h"

#include "Data/data_image.h"
#include "RightBar/sticker.h"
#include "core/settings.h"
#include "support/fake_http_server.h"
#include "support/style_guard.h"
#include "support/test_application.h"
#include "support/test_artifacts.h"

#include "styles/palette.h"
#include "styles/style_Dialog.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace sticker_card_test {
namespace {

using Dialog::StickerCard;

// Green and blue lie far below those of the grey backgrounds (30 against 247), so one sampled
// pixel is enough to tell picture from background.
const auto kPicture = QColor(200, 30, 40);

class StickerCardTest : public ::testing::Test {
protected:
	void SetUp() override {
		ASSERT_TRUE(_dir.isValid());
		_parent.resize(200, 200);
	}

	[[nodiscard]] QString picture(const QString &name, QSize size) {
		auto image = QImage(size, QImage::Format_ARGB32);
		image.fill(kPicture);
		const auto path = _dir.filePath(name);
		// EXPECT and not ASSERT: the fatal macros return without a value, which a function
		// returning QString cannot do.
		EXPECT_TRUE(image.save(path, "PNG"));
		return path;
	}
	[[nodiscard]] std::unique_ptr<StickerCard> card(
			std::shared_ptr<Data::Image> image,
			bool selected = false) {
		// Has to come before the tests read showPixmap; they look at it as soon as this helper
		// returns.
		StickerCard::PreparePixmap(*image, st::stickerList.cardSize);
		auto result = std::make_unique<StickerCard>(
			image,
			"type",
			"name",
			selected,
			&_parent,
			[=](std::shared_ptr<Data::Image> picture, QString type, QString name) {
				// Writes into the fixture through the captured this, so a card must not outlive
				// the fixture. Joining the labels keeps their order visible: swapped arguments
				// would give "name/type".
				_clicks.push_back({ picture, type + "/" + name });
			});
		return result;
	}
	// QWidget::grab renders a widget that was never shown, so a test needs show() only for its own
	// reasons. The fixed format makes the pixel reads alike for each shot.
	[[nodiscard]] static QImage grab(StickerCard &card) {
		return card.grab().toImage().convertToFormat(QImage::Format_ARGB32);
	}
	// The bound is strict on purpose of the two greys: #F7 is 247 and #EB is 235, a difference of
	// exactly 12, which is not near. A bound of 13 would make the plain and the hovered background
	// equal.
	[[nodiscard]] static bool near(QColor a, QColor b) {
		return std::abs(a.red() - b.red()) < 12
			&& std::abs(a.green() - b.green()) < 12
			&& std::abs(a.blue() - b.blue()) < 12;
	}

	Tests::TestApplication _application;
	Tests::StyleGuard _style;
	QTemporaryDir _dir;
	QWidget _parent;
	struct Click {
		std::shared_ptr<Data::Image> picture;
		QString labels;
	};
	std::vector<Click> _clicks;

};

// A landscape picture starts 8 px from the left, centred vertically; a
// portrait or square one 8 px from the top, centred horizontally; the
// picture is fitted into the card width less 16 px.
TEST_F(StickerCardTest, PicturePlacement) {
	const auto size = st::stickerList.cardSize;
	const auto side = size.width() - 16;
	struct Case {
		QSize picture;
		QSize shown;
	};
	for (const auto &[source, shown] : {
			Case{ QSize(120, 60), QSize(side, side / 2) },
			Case{ QSize(30, 90), QSize(side / 3, side) },
			Case{ QSize(40, 40), QSize(side, side) } }) {
		const auto image = std::make_shared<Data::Image>(picture(
			QString("p%1x%2.png").arg(source.width()).arg(source.height()),
			source));
		auto shown_card = card(image);
		EXPECT_EQ(image->showPixmap.size(), shown);
		const auto shot = grab(*shown_card);
		const auto landscape = source.width() > source.height();
		// A square takes the portrait branch, as 40 > 40 is false. Its shown width is the card
		// width less 16, so left is 16 / 2 = 8 as well.
		const auto left = landscape ? 8 : (size.width() - shown.width()) / 2;
		const auto top = landscape ? (size.height() - shown.height()) / 2 : 8;
		// Two opposite corners inside the picture and two points one pixel outside its left and
		// top edges fix both its place and its size.
		EXPECT_TRUE(near(shot.pixelColor(left, top), kPicture));
		EXPECT_TRUE(near(
			shot.pixelColor(left + shown.width() - 1, top + shown.height() - 1),
			kPicture));
		EXPECT_TRUE(near(shot.pixelColor(left - 1, top + 2), QColor("#F7F7F7")))
			<< source.width();
		EXPECT_TRUE(near(shot.pixelColor(left + 2, top - 1), QColor("#F7F7F7")))
			<< source.width();
	}

	// A picture of the card's own size is kept as it is.
	const auto exact = std::make_shared<Data::Image>(picture("exact.png", size));
	auto exactCard = card(exact);
	EXPECT_EQ(exact->showPixmap.size(), size);
}

TEST_F(StickerCardTest, HoverSelectionAndPresses) {
	const auto image = std::make_shared<Data::Image>(
		picture("wide.png", QSize(100, 20)));
	auto shown = card(image);
	shown->show();
	// Despite the name this is the middle of the top edge. The 100x20 picture is fitted to a fifth
	// of its width in height and centred, so this point and the one at x = 1 both show background.
	const auto corner = QPoint(shown->width() / 2, 3);
	const auto edge = QPoint(1, shown->height() / 2);
	auto shot = grab(*shown);
	EXPECT_TRUE(near(shot.pixelColor(corner), QColor("#F7F7F7")));
	EXPECT_FALSE(near(shot.pixelColor(edge), st::themeColor->color));

	auto enter = QEvent(QEvent::Enter);
	QApplication::sendEvent(shown.get(), &enter);
	EXPECT_TRUE(shown->hovered());
	shot = grab(*shown);
	Tests::SaveArtifact(shot, "sticker_card_hovered");
	EXPECT_TRUE(near(shot.pixelColor(corner), QColor("#EBEBEB")));
	auto leave = QEvent(QEvent::Leave);
	QApplication::sendEvent(shown.get(), &leave);
	EXPECT_TRUE(near(grab(*shown).pixelColor(corner), QColor("#F7F7F7")));

	shown->setSelected(true);
	shot = grab(*shown);
	Tests::SaveArtifact(shot, "sticker_card_selected");
	EXPECT_FALSE(near(shot.pixelColor(edge), QColor("#F7F7F7")));
	// The plain grey has equal red and green, so a greener pixel can only come from the selection.
	EXPECT_GT(shot.pixelColor(edge).green(), shot.pixelColor(edge).red());

	// Any button picks, with the picture and both labels.
	QTest::mouseClick(shown.get(), Qt::RightButton, {}, QPoint(5, 5));
	// Two presses must give two entries; the entry examined below is the first, from the right
	// button.
	QTest::mouseClick(shown.get(), Qt::LeftButton, {}, QPoint(5, 5));
	ASSERT_EQ(_clicks.size(), 2U);
	EXPECT_EQ(_clicks[0].picture, image);
	EXPECT_EQ(_clicks[0].labels, "type/name");
}

// A picture that does not load: the background alone, presses ignored.
TEST_F(StickerCardTest, BrokenPictureShowsBackgroundOnly) {
	auto file = QFile(_dir.filePath("broken.png"));
	ASSERT_TRUE(file.open(QIODevice::WriteOnly));
	file.write("not a picture");
	file.close();
	// Three ways to have no picture: bytes that are not an image, a path with no file, and a
	// sticker whose picture has not arrived.
	const auto sources = std::vector<std::shared_ptr<Data::Image>>{
		std::make_shared<Data::Image>(_dir.filePath("broken.png")),
		std::make_shared<Data::Image>(_dir.filePath("missing.png")),
		std::make_shared<Data::Image>(std::make_shared<RightBar::Sticker::Sticker>(
			1, "1", "n", "http://127.0.0.1:9/gone.png", true, true, 1)),
	};
	for (const auto &image : sources) {
		auto shown = card(image);
		EXPECT_TRUE(image->showPixmap.isNull());
		const auto shot = grab(*shown);
		auto colours = 0;
		// Leaves out a rim of 4 px on each side; on a card 100 px wide x runs from 4 to 95.
		for (auto y = 4; y < shot.height() - 4; ++y) {
			for (auto x = 4; x < shot.width() - 4; ++x) {
				colours += near(shot.pixelColor(x, y), QColor("#F7F7F7")) ? 0 : 1;
			}
		}
		EXPECT_EQ(colours, 0);
		QTest::mouseClick(shown.get(), Qt::LeftButton, {}, QPoint(5, 5));
	}
	EXPECT_TRUE(_clicks.empty());
}

// A sticker's card shows the sticker's list picture, loaded once the
// download ends.
TEST_F(StickerCardTest, StickerCardFollowsTheDownload) {
	// Declared first and so destroyed last, after the sticker, the image and the card.
	auto server = Tests::FakeHttpServer();
	auto bytes = QByteArray();
	{
		auto image = QImage(QSize(80, 40), QImage::Format_ARGB32);
		image.fill(kPicture);
		auto buffer = QBuffer(&bytes);
		buffer.open(QIODevice::WriteOnly);
		image.save(&buffer, "PNG");
	}
	// Set before the sticker exists, so that even a request made during its construction finds the
	// picture.
	server.route("/s/wide.png", Tests::FakeResponse::Ok(bytes));
	const auto sticker = std::make_shared<RightBar::Sticker::Sticker>(
		5, "1", "n", server.url("/s/wide.png"), true, true, 1);
	const auto image = std::make_shared<Data::Image>(sticker);
	auto shown = card(image);
	ASSERT_TRUE(Tests::SpinUntil([&] { return !sticker->listImage.isNull(); }));
	const auto side = st::stickerList.cardSize.width() - 16;
	EXPECT_EQ(sticker->listImage.size(), QSize(side, side / 2));
	const auto shot = grab(*shown);
	EXPECT_TRUE(near(
		shot.pixelColor(8, st::stickerList.cardSize.height() / 2),
		kPicture));
	EXPECT_FALSE(image->showPixmap.isNull());
}

} // namespace
} // namespace sticker_card_test
