#include "ui/image/image_prepare.h"

#include "ui/style/style_core_scale.h"
#include "base/base_file_utilities.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtGui/QColor>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>

#include <algorithm>
#include <array>
#include <cstring>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Images {
namespace {

// Every rule reads a pixel's grey laid over white, 0 to 255:
// (luminance * alpha + 255 * (255 - alpha) + 127) / 255.
constexpr auto kWhiteFrom = 250;
constexpr auto kBlackUpTo = 5;
constexpr auto kEdgeBlackBelow = 128;
constexpr auto kLightFrom = 180;
constexpr auto kEdgeContrast = 96;

constexpr uint32_t kBlack = 0xFF000000U;
constexpr uint32_t kWhite = 0xFFFFFFFFU;
constexpr QRgb kOpaque = 0xFF000000U;

// What a pixel becomes before the clean-up: white, black, or dithered.
constexpr uint8_t kToWhite = 0;
constexpr uint8_t kToBlack = 1;
constexpr uint8_t kToDither = 2;
constexpr uint64_t kDitherBytes = 0x0202020202020202ULL;

// Branch-free and within 16 bits, so that a row's greys are worked out
// several at a time.
[[nodiscard]] inline uint8_t Grey(QRgb pixel) {
	const auto a = uint16_t(pixel >> 24);
	const auto l = uint16_t(uint16_t(11 * ((pixel >> 16) & 0xFFU)
		+ 16 * ((pixel >> 8) & 0xFFU)
		+ 5 * (pixel & 0xFFU)) >> 5);
	// At most 65152.
	const auto v = uint16_t(l * a + (255 - a) * 255 + 127);
	// v / 255 for every v below 65535.
	return uint8_t(uint16_t(v + 1 + (v >> 8)) >> 8);
}

void GreyRow(const QRgb *line, int width, QRgb forced, uint8_t *out) {
	for (auto x = 0; x != width; ++x) {
		out[x] = Grey(line[x] | forced);
	}
}

// Each dot's fate from its grey and the contrast of its 3 x 3
// neighbourhood (edges clamped). `low` and `high` hold width + 2 cells.
void ClassifyRow(
		const uint8_t *above,
		const uint8_t *here,
		const uint8_t *below,
		int width,
		uint8_t *low,
		uint8_t *high,
		uint8_t *out) {
	for (auto x = 0; x != width; ++x) {
		const auto a = above[x];
		const auto b = here[x];
		const auto c = below[x];
		low[x + 1] = std::min(std::min(a, b), c);
		high[x + 1] = std::max(std::max(a, b), c);
	}
	low[0] = low[1];
	high[0] = high[1];
	low[width + 1] = low[width];
	high[width + 1] = high[width];
	for (auto x = 0; x != width; ++x) {
		const auto minimum = std::min(
			std::min(low[x], low[x + 1]),
			low[x + 2]);
		const auto maximum = std::max(
			std::max(high[x], high[x + 1]),
			high[x + 2]);
		const auto g = here[x];
		const auto edge = (maximum - minimum >= kEdgeContrast);
		const auto sharp = (g < kEdgeBlackBelow) ? kToBlack : kToWhite;
		const auto soft = edge ? sharp : kToDither;
		out[x] = (g >= kWhiteFrom)
			? kToWhite
			: (g <= kBlackUpTo)
			? kToBlack
			: soft;
	}
}

[[nodiscard]] inline uint64_t Eight(const uint8_t *bytes) {
	auto result = uint64_t();
	std::memcpy(&result, bytes, sizeof(result));
	return result;
}

void WriteRow(const uint8_t *dots, int width, uint32_t *out) {
	for (auto x = 0; x != width; ++x) {
		out[x] = dots[x] ? kBlack : kWhite;
	}
}

// The black dots of light grey, which the clean-up may take out.
void LightDots(
		const uint8_t *dots,
		const uint8_t *grey,
		int width,
		uint8_t *out) {
	for (auto x = 0; x != width; ++x) {
		out[x] = dots[x] & uint8_t(grey[x] >= kLightFrom);
	}
}

// Halves away from zero, without a branch: most errors of a dithered run
// change sign from dot to dot.
[[nodiscard]] inline int RoundSixteenths(int e) {
	const auto sign = e >> 31;
	const auto magnitude = (e ^ sign) - sign;
	return (((magnitude + 8) >> 4) ^ sign) - sign;
}

} // namespace

QImage Prepare(QImage image, int width, int height, const PrepareArgs &args) {
	if (image.isNull()) {
		// Some callers hand in unchecked file loads: a null picture stays
		// null (it has no ratio to set) instead of stopping the program.
		return image;
	}
	const auto ratio = style::DevicePixelRatio();
	const auto w = width * ratio;
	const auto h = height * ratio;
	const auto keep = (w <= 0)
		|| (w == image.width() && h <= 0)
		|| (w == image.width() && h == image.height());
	if (!keep) {
		if (h <= 0) {
			image = image.scaledToWidth(w, Qt::SmoothTransformation);
		} else {
			image = image.scaled(
				w,
				h,
				(args.KeepAspectRatio
					? Qt::KeepAspectRatio
					: Qt::IgnoreAspectRatio),
				Qt::SmoothTransformation);
		}
	}
	image.setDevicePixelRatio(ratio);
	return image;
}

QImage ConvertToGrayscale(const QImage &image) {
	auto result = QImage();
	ConvertToGrayscale(image, result);
	return result;
}

void ConvertToGrayscale(const QImage &image, QImage &result) {
	if (&image == &result) {
		// The page is read while it is written: into a fresh one.
		result = ConvertToGrayscale(QImage(image));
		return;
	} else if (image.isNull()) {
		result = QImage();
		return;
	}
	const auto width = image.width();
	const auto height = image.height();
	// Every pixel is written below, so a kept page needs no clearing.
	if (result.size() != image.size()
		|| result.format() != QImage::Format_ARGB32
		|| !result.isDetached()) {
		result = QImage(image.size(), QImage::Format_ARGB32);
		if (result.isNull()) {
			return;
		}
	}
	result.setDevicePixelRatio(image.devicePixelRatio());

	// A page is read row by row, each row once into its greys: other
	// formats are converted a row at a time instead of as a second
	// full-page copy. The top byte of an RGB32 pixel is not alpha (Qt
	// draws every such pixel opaque, whatever the byte holds). A
	// premultiplied row is read in place when it is opaque, as it reads
	// the same either way.
	const auto format = image.format();
	const auto direct = (format == QImage::Format_ARGB32);
	const auto opaque = (format == QImage::Format_RGB32);
	const auto premultiplied = (format == QImage::Format_ARGB32_Premultiplied);
	auto unpremultiplied = std::vector<QRgb>();
	auto converted = QImage();
	auto greys = std::array<std::vector<uint8_t>, 3>();
	auto greyRow = std::array<int, 3>{ -1, -1, -1 };
	const auto greyLine = [&](int y) -> const uint8_t* {
		const auto slot = y % 3;
		auto &row = greys[slot];
		if (greyRow[slot] == y) {
			return row.data();
		}
		row.resize(width);
		const auto from = reinterpret_cast<const QRgb*>(
			image.constScanLine(y));
		if (direct || opaque) {
			GreyRow(from, width, opaque ? kOpaque : 0, row.data());
		} else if (premultiplied) {
			auto alpha = kOpaque;
			for (auto x = 0; x != width; ++x) {
				alpha &= from[x];
			}
			if (alpha == kOpaque) {
				GreyRow(from, width, 0, row.data());
			} else {
				unpremultiplied.resize(width);
				for (auto x = 0; x != width; ++x) {
					unpremultiplied[x] = qUnpremultiply(from[x]);
				}
				GreyRow(unpremultiplied.data(), width, 0, row.data());
			}
		} else {
			converted = image.copy(0, y, width, 1).convertToFormat(
				QImage::Format_ARGB32);
			GreyRow(
				reinterpret_cast<const QRgb*>(converted.constScanLine(0)),
				width,
				0,
				row.data());
		}
		greyRow[slot] = y;
		return row.data();
	};
	const auto resultLine = [&](int y) {
		return reinterpret_cast<uint32_t*>(result.scanLine(y));
	};

	// Lone black dots in light areas go; neighbours are read from the
	// dithered page as it stood, so removals do not chain. A row is
	// cleaned once the row below it is dithered, from the dithered dots
	// of the three rows. Pictures under 3x3 are not cleaned.
	const auto clean = (width >= 3 && height >= 3);
	auto dots = std::array<std::vector<uint8_t>, 3>();
	for (auto &row : dots) {
		row.resize(width);
	}
	auto light = std::vector<uint8_t>(clean ? width : 0);
	const auto cleanRow = [&](int y) {
		const auto grey = greyLine(y);
		const uint8_t *rows[] = {
			dots[(y - 1) % 3].data(),
			dots[y % 3].data(),
			dots[(y + 1) % 3].data(),
		};
		LightDots(rows[1], grey, width, light.data());
		const auto output = resultLine(y);
		for (auto x = 1; x != width - 1; ++x) {
			if (!(x % 8) && x + 8 < width && !Eight(light.data() + x)) {
				x += 7;
				continue;
			} else if (!light[x]) {
				continue;
			}
			auto neighbours = 0;
			for (const auto row : rows) {
				neighbours += row[x - 1] + row[x] + row[x + 1];
			}
			// The dot itself is among the nine.
			if (neighbours <= 2) {
				output[x] = kWhite;
			}
		}
	};

	auto low = std::vector<uint8_t>(width + 2);
	auto high = std::vector<uint8_t>(width + 2);
	// Two rows of error in sixteenths, with a spare cell at either end.
	auto errors = std::array<std::vector<int>, 2>{
		std::vector<int>(width + 2, 0),
		std::vector<int>(width + 2, 0),
	};
	for (auto y = 0; y != height; ++y) {
		auto &current = errors[y % 2];
		auto &next = errors[(y + 1) % 2];
		std::fill(next.begin(), next.end(), 0);

		const auto above = greyLine(std::max(y - 1, 0));
		const auto below = greyLine(std::min(y + 1, height - 1));
		const auto here = greyLine(y);
		const auto fates = dots[y % 3].data();
		ClassifyRow(above, here, below, width, low.data(), high.data(), fates);

		// Only dithered dots take error and pass it on, serpentine; runs
		// with none are passed eight at a time. A dithered dot's fate is
		// overwritten by its dot.
		const auto dither = [&](int x, int d) {
			const auto cell = x + 1;
			const auto t = here[x] + RoundSixteenths(current[cell]);
			fates[x] = (t > 127) ? kToWhite : kToBlack;
			const auto clamped = std::clamp(t, 0, 255);
			const auto error = (t >= 128) ? (clamped - 255) : clamped;
			current[cell + d] += 7 * error;
			next[cell - d] += 3 * error;
			next[cell] += 5 * error;
			next[cell + d] += error;
		};
		if (y % 2 == 0) {
			auto x = 0;
			for (; x + 8 <= width; x += 8) {
				if (Eight(fates + x) & kDitherBytes) {
					for (auto i = x; i != x + 8; ++i) {
						if (fates[i] == kToDither) {
							dither(i, 1);
						}
					}
				}
			}
			for (; x != width; ++x) {
				if (fates[x] == kToDither) {
					dither(x, 1);
				}
			}
		} else {
			auto x = width;
			for (; x >= 8; x -= 8) {
				if (Eight(fates + x - 8) & kDitherBytes) {
					for (auto i = x - 1; i != x - 9; --i) {
						if (fates[i] == kToDither) {
							dither(i, -1);
						}
					}
				}
			}
			for (; x != 0; --x) {
				if (fates[x - 1] == kToDither) {
					dither(x - 1, -1);
				}
			}
		}
		WriteRow(fates, width, resultLine(y));

		if (clean && y >= 2) {
			cleanRow(y - 1);
		}
	}
}

FileReader::FileReader(const QString &path)
: _file(std::make_unique<QFile>()) {
	if (base::OpenRegularFile(*_file, path) == base::FileReadError::None) {
		// The opened file keeps its name, so its suffix hints the format.
		_reader = std::make_unique<QImageReader>(_file.get());
	}
}

FileReader::~FileReader() = default;

QImageReader *FileReader::get() const {
	return _reader.get();
}

ReadResult Read(ReadArgs &&args) {
	auto result = ReadResult();
	auto buffer = QBuffer(&args.bytes);
	auto bufferReader = std::optional<QImageReader>();
	auto fileReader = std::optional<FileReader>();
	if (args.bytes.isEmpty()) {
		fileReader.emplace(args.filePath);
	} else {
		bufferReader.emplace(&buffer);
	}
	const auto reader = fileReader ? fileReader->get() : &*bufferReader;
	if (!reader) {
		return result;
	}
	reader->setAutoTransform(true);
	if (!reader->canRead()) {
		return result;
	}
	// Known only while the reader has not consumed the data.
	const auto format = reader->format().toLower();
	const auto tooLarge = [](QSize size) {
		return qint64(size.width()) * size.height() >= kReadMaxPixels;
	};
	const auto size = reader->size();
	if (size.isValid()) {
		if (tooLarge(size)) {
			return result;
		}
		const auto &box = args.boundingSize;
		if (box.width() > 0
			&& box.height() > 0
			&& (size.width() > box.width()
				|| size.height() > box.height())) {
			reader->setScaledSize(size.scaled(box, Qt::KeepAspectRatio));
		}
	}
	auto image = QImage();
	if (!reader->read(&image) || image.isNull() || tooLarge(image.size())) {
		return result;
	}
	result.format = format;
	result.animated = reader->supportsAnimation()
		&& (reader->imageCount() > 1);
	if (args.opaqueOnWhite
		&& image.hasAlphaChannel()
		&& result.format != "jpeg") {
		auto opaque = QImage(image.size(), QImage::Format_RGB32);
		opaque.setDevicePixelRatio(image.devicePixelRatio());
		opaque.fill(Qt::white);
		{
			auto p = QPainter(&opaque);
			p.drawImage(0, 0, image);
		}
		image = std::move(opaque);
	}
	result.image = std::move(image);
	if (args.keepBytes) {
		result.bytes = std::move(args.bytes);
	}
	return result;
}

} // namespace Images
