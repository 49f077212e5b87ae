#include "Util/image_util.h"

#include "support/peak_memory.h"
#include "support/test_artifacts.h"
#include "support/test_integration.h"
#include "ui/style/style_core_scale.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <gtest/gtest.h>

namespace {

using Util::ImageUtil;

constexpr auto kRedRect = R"(<svg xmlns="http://www.w3.org/2000/svg" )"
	R"(width="100" height="50" viewBox="0 0 100 50" fill="red">)"
	R"(<rect x="10" y="10" width="80" height="30" stroke="blue" )"
	R"(stroke-width="3" data-fill="keep"/></svg>)";

[[nodiscard]] QString Svg(const QString &root, bool content = true) {
	return R"(<svg xmlns="http://www.w3.org/2000/svg" )" + root + ">"
		+ (content ? R"(<rect x="0" y="0" width="10" height="10"/>)" : "<g/>")
		+ "</svg>";
}

TEST(ImageUtilTest, SvgTargetSizes) {
	struct Case {
		QString document;
		QSize requested;
		QSize expected;
	};
	const Case cases[] = {
		// Neither a size nor a view box nor content to measure.
		{ Svg(QString(), false), QSize(), QSize(500, 500) },
		{ Svg(QString(), false), QSize(64, 32), QSize(64, 32) },
		// Without a size QtSvg takes the content's bounds: 10 x 10.
		{ Svg(QString()), QSize(), QSize(512, 512) },
		{ Svg(R"(width="100" height="50")"), QSize(), QSize(512, 256) },
		{ Svg(R"(width="50" height="100")"), QSize(-1, 10), QSize(256, 512) },
		{ Svg(R"(width="1000" height="2000")"), QSize(), QSize(1000, 2000) },
		{ Svg(R"(viewBox="0 0 30 10")"), QSize(), QSize(512, 170) },
		{ Svg(R"(width="100" height="50")"), QSize(40, 40), QSize(40, 20) },
		// Outside documents can't make the rendering unbounded.
		{ Svg(R"(width="100000" height="100")"), QSize(), QSize(4096, 4) },
		{ Svg(R"(width="20" height="10")"), QSize(900000, 900000), QSize(4096, 2048) },
	};
	for (const auto &test : cases) {
		const auto image = ImageUtil::svgToQImage(
			test.document,
			test.requested,
			false,
			true,
			1,
			false);
		EXPECT_EQ(image.size(), test.expected) << test.document.toStdString();
		EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
	}
}

// The drawing, its smoothing included, stays within the largest side: a
// huge one costs its own pixels, not nine times them. Drawn at any size,
// the picture still covers its place.
TEST(ImageUtilTest, LargeDrawingsAreDrawnWithinTheLargestSide) {
	const struct {
		QString size;
		QSize expected;
	} cases[] = {
		{ R"(width="100000" height="100000")", QSize(4096, 4096) },
		{ R"(width="1000" height="2000")", QSize(1000, 2000) },
		{ R"(width="100" height="100")", QSize(512, 512) },
	};
	for (const auto &[size, expected] : cases) {
		const auto before = Tests::PeakResidentKb(true);
		ASSERT_GT(before, 0);
		const auto image = ImageUtil::svgToQImage(
			R"(<svg xmlns="http://www.w3.org/2000/svg" )" + size
				+ R"( viewBox="0 0 10 10"><rect x="2" y="2" width="6" )"
				+ R"(height="6"/></svg>)",
			QSize(),
			false,
			true,
			1,
			false);
		const auto grown = Tests::PeakResidentKb(false) - before;
		ASSERT_EQ(image.size(), expected) << size.toStdString();
		// The picture and, while it is drawn, at most 4096 x 4096 pixels.
		const auto bytes = qint64(image.sizeInBytes()) / 1024;
		const auto drawing = qint64(4096) * 4096 * 4 / 1024;
		const auto used = bytes + drawing + 16 * 1024;
		EXPECT_LT(grown, used + Tests::AllocatorSlackKb(used))
			<< size.toStdString();
		const auto at = [&](double x, double y) {
			return qAlpha(image.pixel(
				int(x * image.width()),
				int(y * image.height())));
		};
		EXPECT_EQ(at(0.5, 0.5), 255) << size.toStdString();
		EXPECT_EQ(at(0.21, 0.5), 255) << size.toStdString();
		EXPECT_EQ(at(0.19, 0.5), 0) << size.toStdString();
		EXPECT_EQ(at(0.05, 0.05), 0) << size.toStdString();
	}
}

TEST(ImageUtilTest, UnreadableSvgGivesNull) {
	EXPECT_TRUE(ImageUtil::svgToQImage(QString(), QSize(), false, true, 1, false).isNull());
	EXPECT_TRUE(ImageUtil::svgToQImage("not svg", QSize(), false, true, 1, false).isNull());
	EXPECT_TRUE(ImageUtil::svgToQImage(
		Tests::TempRoot() + "/missing.svg",
		QSize(),
		true,
		true,
		1,
		false).isNull());
	auto deep = QString(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)");
	for (auto i = 0; i != 20000; ++i) {
		deep += "<g>";
	}
	EXPECT_TRUE(ImageUtil::svgToQImage(deep, QSize(), false, true, 1, false).isNull());
}

TEST(ImageUtilTest, FillModeDrawsABlackSilhouette) {
	auto dir = QTemporaryDir();
	ASSERT_TRUE(dir.isValid());
	const auto path = dir.filePath("picture.svg");
	auto file = QFile(path);
	ASSERT_TRUE(file.open(QIODevice::WriteOnly));
	file.write(kRedRect);
	file.close();

	const auto image = ImageUtil::svgToQImage(path, QSize(200, 100), true, true, 1, false);
	Tests::SaveArtifact(image, "util_svg_fill");
	ASSERT_EQ(image.size(), QSize(200, 100));
	EXPECT_EQ(image.pixelColor(100, 50), QColor(Qt::black));
	EXPECT_EQ(image.pixelColor(5, 5).alpha(), 0);

	const auto original = ImageUtil::svgToQImage(path, QSize(200, 100), true, true, 1, true);
	Tests::SaveArtifact(original, "util_svg_original");
	EXPECT_EQ(original.pixelColor(100, 50), QColor(Qt::red));
}

TEST(ImageUtilTest, OutlineModeDrawsAStrokeOfTargetPixels) {
	const auto image = ImageUtil::svgToQImage(kRedRect, QSize(200, 100), false, false, 4, false);
	Tests::SaveArtifact(image, "util_svg_outline");
	ASSERT_EQ(image.size(), QSize(200, 100));
	// Inside the rect stays empty; its edge at y = 20 is black.
	EXPECT_EQ(image.pixelColor(100, 50).alpha(), 0);
	const auto edge = image.pixelColor(100, 20);
	EXPECT_GT(edge.alpha(), 200);
	EXPECT_LT(edge.lightness(), 40);
}

TEST(ImageUtilTest, RestyleFillModeReplacesTheDocumentColours) {
	const auto result = QString::fromUtf8(ImageUtil::applySvgFillStyle(
		QByteArray(kRedRect),
		true,
		QSize(100, 50),
		QRectF(0, 0, 100, 50),
		1));
	EXPECT_FALSE(result.contains("red"));
	EXPECT_FALSE(result.contains("blue"));
	EXPECT_FALSE(result.contains("stroke-width=\"3\""));
	EXPECT_TRUE(result.contains("data-fill=\"keep\""));
	EXPECT_TRUE(result.contains(
		R"(viewBox="0 0 100 50"  fill="#000000" stroke="none">)"
		R"(<style type="text/css">* { fill: #000000; stroke: none; }</style>)"
		R"(<rect)"));
}

TEST(ImageUtilTest, RestyleWithoutARootPutsTheStyleFirst) {
	const auto result = ImageUtil::applySvgFillStyle(
		QByteArray(R"(<g fill="red" style="fill:red;opacity:1"/>)"),
		true,
		QSize(10, 10),
		QRectF(),
		1);
	EXPECT_EQ(
		result,
		QByteArray(R"(<style type="text/css">* { fill: #000000; stroke: none; }</style>)"
			R"(<g  style="opacity:1"/>)"));
	EXPECT_TRUE(ImageUtil::applySvgFillStyle(QByteArray(), true, QSize(), QRectF(), 1).isEmpty());
	const auto zeros = QByteArray("\0abc", 4);
	EXPECT_EQ(ImageUtil::applySvgFillStyle(zeros, true, QSize(), QRectF(), 1), zeros);
}

TEST(ImageUtilTest, RestyleOutlineModeWidensTheViewBox) {
	// Target 200 x 100 over a 100 x 50 view box: 2 pixels per unit, so
	// 4 pixels of stroke are 2 units; the box grows by 0.5 + 1 per side.
	auto result = QString::fromUtf8(ImageUtil::applySvgFillStyle(
		QByteArray(kRedRect),
		false,
		QSize(200, 100),
		QRectF(0, 0, 100, 50),
		4));
	EXPECT_TRUE(result.contains(R"(viewBox="-1.5000 -1.5000 103.0000 53.0000")"));
	EXPECT_TRUE(result.contains(R"( fill="none" stroke="#000000" stroke-width="2.0000" )"
		R"(stroke-linecap="round" stroke-linejoin="round">)"));
	EXPECT_TRUE(result.contains("stroke-width: 2.0000; stroke-linecap: round;"));

	// Without a view box attribute one is added to the root.
	result = QString::fromUtf8(ImageUtil::applySvgFillStyle(
		QByteArray(R"(<svg width="10" height="10"><g/></svg>)"),
		false,
		QSize(10, 10),
		QRectF(0, 0, 10, 10),
		1));
	EXPECT_TRUE(result.startsWith(R"(<svg viewBox="-1.5000 -1.5000 13.0000 13.0000" width="10")"));
}

TEST(ImageUtilTest, LabelSizeFollowsThePictureOrientation) {
	struct Case {
		QString name;
		int width;
		int height;
		QString expected;
	};
	const Case cases[] = {
		{ "40*30mm", 400, 300, "40*30mm" },
		{ "40*30mm", 300, 400, "30*40mm" },
		{ "30*40mm", 400, 300, "40*30mm" },
		{ "50mm*8m", 400, 300, "8m*50mm" },
		{ "50mm*8m", 300, 400, "50mm*8m" },
		{ "1m*50mm", 300, 400, "50mm*1m" },
		{ "2.5*1in", 300, 400, "1*2.50in" },
		{ "40.5*30mm", 300, 400, "30*40.5mm" },
		{ "40*40mm", 300, 400, "40*40mm" },
		{ "40x30mm", 300, 400, "40x30mm" },
		{ "abc", 300, 400, "abc" },
		{ "40*30cm", 300, 400, "40*30cm" },
	};
	for (const auto &test : cases) {
		EXPECT_EQ(
			ImageUtil::getLabelSizeFromImage(test.name, QString(), test.width, test.height),
			test.expected) << test.name.toStdString();
	}
}

TEST(ImageUtilTest, LabelSizeReadsThePictureWhenNoWidthIsGiven) {
	auto dir = QTemporaryDir();
	ASSERT_TRUE(dir.isValid());
	const auto path = dir.filePath("preview.png");
	auto portrait = QImage(30, 40, QImage::Format_RGB32);
	portrait.fill(Qt::white);
	ASSERT_TRUE(portrait.save(path));
	EXPECT_EQ(ImageUtil::getLabelSizeFromImage("40*30mm", path, 0, 0), "30*40mm");
	EXPECT_EQ(
		ImageUtil::getLabelSizeFromImage("40*30mm", dir.filePath("none.png"), 0, 0),
		"40*30mm");
}

TEST(ImageUtilTest, RescaleFollowsTheDevicePixelRatio) {
	auto image = QImage(100, 50, QImage::Format_ARGB32_Premultiplied);
	image.fill(Qt::red);
	const auto result = ImageUtil::rescaleImage(image, QSize(40, 40));
	const auto ratio = style::DevicePixelRatio();
	EXPECT_EQ(result.size(), QSize(40, 20) * ratio);
	EXPECT_EQ(result.devicePixelRatio(), ratio);
}

} // namespace
