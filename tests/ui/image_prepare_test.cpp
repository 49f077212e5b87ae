#include "ui/image/image_prepare.h"
#include "support/scale_guard.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t kBlack = 0xFF000000U;
constexpr uint32_t kWhite = 0xFFFFFFFFU;

QImage Filled(int width, int height, QColor color) {
	auto result = QImage(width, height, QImage::Format_ARGB32);
	result.fill(color);
	return result;
}

QImage Grey(int width, int height, int grey) {
	return Filled(width, height, QColor(grey, grey, grey));
}

int CountBlack(const QImage &image) {
	auto result = 0;
	for (auto y = 0; y != image.height(); ++y) {
		for (auto x = 0; x != image.width(); ++x) {
			result += (image.pixel(x, y) == kBlack) ? 1 : 0;
		}
	}
	return result;
}

bool OnlyBlackAndWhite(const QImage &image) {
	for (auto y = 0; y != image.height(); ++y) {
		for (auto x = 0; x != image.width(); ++x) {
			const auto pixel = image.pixel(x, y);
			if (pixel != kBlack && pixel != kWhite) {
				return false;
			}
		}
	}
	return true;
}

// A plain restatement of the rules with a full-size error matrix, kept
// apart from the two-row buffer of the real code so that both must agree.
QImage Reference(const QImage &input) {
	const auto s = input.convertToFormat(QImage::Format_ARGB32);
	const auto w = s.width();
	const auto h = s.height();
	const auto value = [&](int x, int y) {
		const auto p = s.pixel(x, y);
		const auto a = qAlpha(p);
		const auto l = (11 * qRed(p) + 16 * qGreen(p) + 5 * qBlue(p)) / 32;
		return l * a + (255 - a) * 255;
	};
	const auto grey = [&](int x, int y) {
		x = std::clamp(x, 0, w - 1);
		y = std::clamp(y, 0, h - 1);
		return qAlpha(s.pixel(x, y)) ? ((value(x, y) + 127) / 255) : 255;
	};
	auto error = std::vector<std::vector<int>>(h + 1, std::vector<int>(w + 2));
	auto black = std::vector<std::vector<bool>>(h, std::vector<bool>(w));
	for (auto y = 0; y != h; ++y) {
		const auto d = (y % 2 == 0) ? 1 : -1;
		for (auto i = 0; i != w; ++i) {
			const auto x = (d == 1) ? i : (w - 1 - i);
			if (!qAlpha(s.pixel(x, y))) {
				continue;
			}
			const auto v = value(x, y);
			const auto g = (v + 127) / 255;
			if (g >= 250) {
				continue;
			} else if (g <= 5) {
				black[y][x] = true;
				continue;
			}
			auto lo = 255, hi = 0;
			for (auto dy = -1; dy <= 1; ++dy) {
				for (auto dx = -1; dx <= 1; ++dx) {
					lo = std::min(lo, grey(x + dx, y + dy));
					hi = std::max(hi, grey(x + dx, y + dy));
				}
			}
			if (hi - lo >= 96) {
				black[y][x] = (g < 128);
				continue;
			}
			const auto e = error[y][x + 1];
			const auto rounded = (e >= 0) ? (e + 8) / 16 : -((8 - e) / 16);
			const auto t = g + rounded;
			black[y][x] = !(t > 127);
			const auto c = std::clamp(t, 0, 255);
			const auto passed = (t >= 128) ? (c - 255) : c;
			error[y][x + 1 + d] += 7 * passed;
			error[y + 1][x + 1 - d] += 3 * passed;
			error[y + 1][x + 1] += 5 * passed;
			error[y + 1][x + 1 + d] += passed;
		}
	}
	auto cleaned = black;
	if (w >= 3 && h >= 3) {
		for (auto y = 1; y != h - 1; ++y) {
			for (auto x = 1; x != w - 1; ++x) {
				const auto light = !qAlpha(s.pixel(x, y))
					|| ((value(x, y) + 127) / 255 >= 180);
				auto around = 0;
				for (auto dy = -1; dy <= 1; ++dy) {
					for (auto dx = -1; dx <= 1; ++dx) {
						around += ((dx || dy) && black[y + dy][x + dx]);
					}
				}
				if (light && black[y][x] && around <= 1) {
					cleaned[y][x] = false;
				}
			}
		}
	}
	auto result = QImage(w, h, QImage::Format_ARGB32);
	for (auto y = 0; y != h; ++y) {
		for (auto x = 0; x != w; ++x) {
			result.setPixel(x, y, cleaned[y][x] ? kBlack : kWhite);
		}
	}
	return result;
}

// Qt draws every RGB32 pixel opaque, whatever its top byte holds; a raw
// buffer or a Source-mode fill with Qt::transparent leaves that byte 0.
QImage WithZeroTopBytes(QImage image) {
	for (auto y = 0; y != image.height(); ++y) {
		auto line = reinterpret_cast<QRgb*>(image.scanLine(y));
		for (auto x = 0; x != image.width(); ++x) {
			line[x] &= 0x00FFFFFFU;
		}
	}
	return image;
}

// The 64x64 page pinned by the golden file: a diagonal grey ramp, a
// half-transparent disc, a hard black bar and a few light specks.
QImage GoldenInput() {
	auto image = QImage(64, 64, QImage::Format_ARGB32);
	for (auto y = 0; y != 64; ++y) {
		for (auto x = 0; x != 64; ++x) {
			const auto g = std::clamp(20 + x * 3 + y, 0, 255);
			image.setPixel(x, y, qRgba(g, (g * 7) / 8, 255 - g / 2, 255));
		}
	}
	QPainter p(&image);
	p.setPen(Qt::NoPen);
	p.setBrush(QColor(40, 90, 160, 128));
	p.drawEllipse(QRect(8, 30, 28, 28));
	p.fillRect(QRect(44, 4, 6, 40), Qt::black);
	p.setCompositionMode(QPainter::CompositionMode_Source);
	p.fillRect(QRect(0, 60, 64, 4), Qt::transparent);
	p.end();
	return image;
}

QByteArray AsText(const QImage &image) {
	auto result = QByteArray();
	for (auto y = 0; y != image.height(); ++y) {
		for (auto x = 0; x != image.width(); ++x) {
			result.append(image.pixel(x, y) == kBlack ? '#' : '.');
		}
		result.append('\n');
	}
	return result;
}

} // namespace

TEST(ImagesPrepare, KeepsOrResamplesByPixelSize) {
	struct Case {
		int ratio;
		QSize picture;
		int width;
		int height;
		bool keepAspect;
		QSize expected;
	};
	const Case cases[] = {
		{ 1, { 40, 30 }, 0, 50, false, { 40, 30 } },
		{ 2, { 40, 30 }, -5, 50, false, { 40, 30 } },
		{ 2, { 100, 50 }, 100, 0, false, { 200, 100 } },
		{ 1, { 400, 200 }, 100, 100, true, { 100, 50 } },
		{ 1, { 400, 200 }, 100, 100, false, { 100, 100 } },
		{ 1, { 60, 20 }, 60, -1, false, { 60, 20 } },
		{ 3, { 30, 30 }, 20, 20, false, { 60, 60 } },
	};
	for (const auto &c : cases) {
		const auto guard = Tests::ScaleGuard(100, c.ratio);
		const auto result = Images::Prepare(
			Grey(c.picture.width(), c.picture.height(), 90),
			c.width,
			c.height,
			{ .KeepAspectRatio = c.keepAspect });
		EXPECT_EQ(result.size(), c.expected)
			<< c.picture.width() << "x" << c.picture.height()
			<< " into " << c.width << "x" << c.height;
		EXPECT_EQ(result.devicePixelRatio(), c.ratio);
	}
}

TEST(ImagesPrepare, ExactSizeKeepsThePixels) {
	const auto guard = Tests::ScaleGuard(100, 2);
	auto picture = QImage(40, 20, QImage::Format_ARGB32);
	for (auto y = 0; y != 20; ++y) {
		for (auto x = 0; x != 40; ++x) {
			picture.setPixel(x, y, qRgba(x * 6, y * 12, (x * y) % 256, 255));
		}
	}
	const auto result = Images::Prepare(picture, 20, 10);
	EXPECT_EQ(result.size(), picture.size());
	EXPECT_EQ(result.convertToFormat(QImage::Format_ARGB32).copy(), picture);
}

TEST(ImagesPrepare, NullPictureStaysNull) {
	const auto guard = Tests::ScaleGuard(100, 2);
	const auto result = Images::Prepare(QImage(), 100, 100);
	EXPECT_TRUE(result.isNull());
}

TEST(ImagesGrayscale, FlatAreasFollowTheThresholds) {
	struct Case {
		QColor color;
		int expectedBlack; // of 10x10
	};
	const Case cases[] = {
		{ QColor(0, 0, 0, 0), 0 }, // fully transparent
		{ QColor(30, 30, 30, 0), 0 },
		{ QColor(0, 0, 0), 100 },
		{ QColor(255, 255, 255), 0 },
		{ QColor(5, 5, 5), 100 }, // grey 5
		{ QColor(250, 250, 250), 0 }, // grey 250
	};
	for (const auto &c : cases) {
		const auto result = Images::ConvertToGrayscale(Filled(10, 10, c.color));
		EXPECT_EQ(CountBlack(result), c.expectedBlack) << c.color.name(QColor::HexArgb).toStdString();
		EXPECT_TRUE(OnlyBlackAndWhite(result));
	}

	// Stored as 0x00000000, an RGB32 pixel is still opaque black.
	auto black = QImage(10, 10, QImage::Format_RGB32);
	black.fill(Qt::black);
	const auto zero = WithZeroTopBytes(black);
	ASSERT_EQ(reinterpret_cast<const QRgb*>(zero.constScanLine(0))[0], 0U);
	EXPECT_EQ(CountBlack(Images::ConvertToGrayscale(zero)), 100);
}

TEST(ImagesGrayscale, ThresholdsHoldAtTheirEdges) {
	// Grey 5 and below is black and 250 and above white at once; one level
	// inside, a flat area is dithered and keeps a few dots of the other
	// colour (20x20 leaves some on the border, which is never cleaned).
	struct Case {
		int grey;
		int expectedBlack; // of 400, or -1 for "some, not all"
	};
	const Case cases[] = {
		{ 5, 400 },
		{ 6, -1 },
		{ 249, -1 },
		{ 250, 0 },
	};
	for (const auto &c : cases) {
		const auto input = Grey(20, 20, c.grey);
		const auto result = Images::ConvertToGrayscale(input);
		const auto black = CountBlack(result);
		if (c.expectedBlack >= 0) {
			EXPECT_EQ(black, c.expectedBlack) << c.grey;
		} else {
			EXPECT_GT(black, 0) << c.grey;
			EXPECT_LT(black, 400) << c.grey;
		}
		EXPECT_EQ(result, Reference(input)) << c.grey;
	}
}

TEST(ImagesGrayscale, EdgeContrastStartsAtNinetySix) {
	// A centre in a 3x3 field of grey 20: 95 levels lighter it is still a
	// smooth area, and the error of its dark neighbours dithers it white;
	// 96 levels lighter it is an edge, and grey 116 is below 128: black.
	for (const auto &[centre, black] : { std::pair{ 115, false }, { 116, true } }) {
		auto input = Grey(3, 3, 20);
		input.setPixel(1, 1, QColor(centre, centre, centre).rgb());
		const auto result = Images::ConvertToGrayscale(input);
		EXPECT_EQ(result.pixel(1, 1), black ? kBlack : kWhite) << centre;
		EXPECT_EQ(CountBlack(result), black ? 9 : 8) << centre;
		EXPECT_EQ(result, Reference(input)) << centre;
	}
}

TEST(ImagesGrayscale, MidGreyDithersToAboutHalf) {
	const auto result = Images::ConvertToGrayscale(Grey(100, 100, 128));
	const auto black = CountBlack(result);
	EXPECT_GT(black, 4500);
	EXPECT_LT(black, 5500);
}

TEST(ImagesGrayscale, HardEdgeStaysSharp) {
	auto image = Grey(40, 20, 255);
	QPainter(&image).fillRect(QRect(0, 0, 20, 20), Qt::black);
	const auto result = Images::ConvertToGrayscale(image);
	for (auto y = 0; y != 20; ++y) {
		for (auto x = 0; x != 40; ++x) {
			EXPECT_EQ(result.pixel(x, y), (x < 20) ? kBlack : kWhite)
				<< x << "," << y;
		}
	}
}

TEST(ImagesGrayscale, LoneDotsGoOnlyInLightAreas) {
	// Grey 200 dithers to sparse black dots with no black neighbours:
	// all of them go, except on the border that is never cleaned.
	const auto sparse = Images::ConvertToGrayscale(Grey(30, 30, 200));
	for (auto y = 1; y != 29; ++y) {
		for (auto x = 1; x != 29; ++x) {
			EXPECT_EQ(sparse.pixel(x, y), kWhite) << x << "," << y;
		}
	}
	EXPECT_GT(CountBlack(sparse.copy(0, 0, 30, 1)) + CountBlack(sparse.copy(0, 0, 1, 30)), 0);

	// Grey 170 is below the light limit: its lone dots stay.
	const auto mid = Images::ConvertToGrayscale(Grey(30, 30, 170));
	EXPECT_GT(CountBlack(mid.copy(1, 1, 28, 28)), 50);
}

TEST(ImagesGrayscale, SmallPicturesSkipTheCleaning) {
	// 2 pixels wide: a lone dot in a light area survives.
	const auto narrow = Images::ConvertToGrayscale(Grey(2, 40, 200));
	EXPECT_GT(CountBlack(narrow), 0);
	EXPECT_EQ(narrow, Reference(Grey(2, 40, 200)));
}

TEST(ImagesGrayscale, KeepsRatioAndGivesArgb32ForAnyInput) {
	auto indexed = Grey(16, 16, 128).convertToFormat(QImage::Format_Indexed8);
	indexed.setDevicePixelRatio(2.);
	const auto result = Images::ConvertToGrayscale(indexed);
	EXPECT_EQ(result.format(), QImage::Format_ARGB32);
	EXPECT_EQ(result.devicePixelRatio(), 2.);
	EXPECT_TRUE(OnlyBlackAndWhite(result));

	EXPECT_TRUE(Images::ConvertToGrayscale(QImage()).isNull());
	const auto line = Images::ConvertToGrayscale(Grey(1, 7, 128));
	EXPECT_EQ(line.size(), QSize(1, 7));
	EXPECT_EQ(line, Reference(Grey(1, 7, 128)));
}

TEST(ImagesGrayscale, AgreesWithThePlainRules) {
	const QImage inputs[] = {
		GoldenInput(),
		GoldenInput().scaled(37, 23),
		GoldenInput().convertToFormat(QImage::Format_RGB16),
		GoldenInput().convertToFormat(QImage::Format_ARGB32_Premultiplied),
		GoldenInput().scaled(37, 23).convertToFormat(QImage::Format_Indexed8),
		Grey(5, 3, 100),
		Grey(3, 3, 181),
		WithZeroTopBytes(GoldenInput().convertToFormat(QImage::Format_RGB32)),
	};
	for (const auto &input : inputs) {
		EXPECT_EQ(Images::ConvertToGrayscale(input), Reference(input))
			<< input.width() << "x" << input.height();
	}
}

TEST(ImagesGrayscale, KeptPageGivesWhatAFreshOneGives) {
	// A label as it renders: paper white around a grey patch and a
	// black bar, and the golden page, one after another into one page.
	auto label = Filled(90, 40, Qt::white);
	{
		auto p = QPainter(&label);
		p.fillRect(QRect(10, 5, 30, 20), QColor(150, 150, 150));
		p.fillRect(QRect(60, 10, 4, 25), Qt::black);
	}
	const QImage inputs[] = {
		label,
		GoldenInput(),
		label,
		GoldenInput().scaled(90, 40),
		label,
	};
	auto kept = QImage();
	for (const auto &input : inputs) {
		SCOPED_TRACE(testing::Message() << input.width() << "x"
			<< input.height());
		const auto size = kept.size();
		const auto bits = kept.constBits();
		Images::ConvertToGrayscale(input, kept);
		EXPECT_EQ(kept, Reference(input));
		EXPECT_EQ(kept, Images::ConvertToGrayscale(input));
		if (size == input.size()) {
			// Alone and of the same size: written in place.
			EXPECT_EQ(kept.constBits(), bits);
		}
	}

	// A page someone still holds stays as it was; a page converted into
	// itself comes out right.
	const auto held = kept;
	Images::ConvertToGrayscale(GoldenInput().scaled(90, 40), kept);
	EXPECT_EQ(held, Reference(label));
	EXPECT_NE(kept.constBits(), held.constBits());
	auto self = label;
	Images::ConvertToGrayscale(self, self);
	EXPECT_EQ(self, Reference(label));
	auto none = label;
	Images::ConvertToGrayscale(QImage(), none);
	EXPECT_TRUE(none.isNull());
}

TEST(ImagesGrayscale, GoldenPage) {
	QFile golden(TAVRIO_UI_FIXTURES "/grayscale_64.txt");
	ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
	const auto expected = golden.readAll();
	const auto actual = AsText(Images::ConvertToGrayscale(GoldenInput()));
	if (actual != expected) {
		// Left for a look when the page changes.
		QFile dump(QDir::tempPath() + "/grayscale_64.actual.txt");
		if (dump.open(QIODevice::WriteOnly)) {
			dump.write(actual);
		}
	}
	EXPECT_EQ(actual, expected);
	EXPECT_EQ(actual, AsText(Reference(GoldenInput())));
}
