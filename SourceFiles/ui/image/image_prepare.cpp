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
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Images {
namespace {

// Grey levels are compared in the scaled form v + 127, with v = 255 * grey.
constexpr auto kWhiteFrom = 63750; // grey >= 250
constexpr auto kBlackUpTo = 1529; // grey <= 5
constexpr auto kEdgeThreshold = 32640; // grey < 128 is black at an edge
constexpr auto kLightFrom = 45900; // grey >= 180
constexpr auto kEdgeContrast = 96;

constexpr uint32_t kBlack = 0xFF000000U;
constexpr uint32_t kWhite = 0xFFFFFFFFU;
constexpr QRgb kOpaque = 0xFF000000U;

// Luminance laid over white, times 255.
[[nodiscard]] inline int OverWhite(QRgb pixel) {
	const auto a = int(qAlpha(pixel));
	const auto l = (11 * qRed(pixel) + 16 * qGreen(pixel) + 5 * qBlue(pixel))
		>> 5;
	return l * a + (255 - a) * 255;
}

[[nodiscard]] inline int Grey(QRgb pixel) {
	return qAlpha(pixel) ? ((OverWhite(pixel) + 127) / 255) : 255;
}

// Paper white is most of a page: it is passed a run at a time.
constexpr auto kRun = 8;

[[nodiscard]] inline bool RunIsWhite(const QRgb *pixels) {
	auto all = kWhite;
	for (auto i = 0; i != kRun; ++i) {
		all &= pixels[i];
	}
	return all == kWhite;
}

[[nodiscard]] inline int RoundSixteenths(int e) {
	return (e >= 0) ? ((e + 8) / 16) : -((8 - e) / 16);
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

	// A page is read row by row: other formats are converted three rows
	// at a time instead of as a second full-page copy. The top byte of an
	// RGB32 pixel is not alpha (Qt draws every such pixel opaque, whatever
	// the byte holds), so those rows are copied with the byte set.
	const auto direct = (image.format() == QImage::Format_ARGB32);
	const auto opaque = (image.format() == QImage::Format_RGB32);
	// What the renderer draws pages in: unpremultiplied in place of a
	// one-row image converted by Qt for every row.
	const auto premultiplied
		= (image.format() == QImage::Format_ARGB32_Premultiplied);
	const auto rowCopied = opaque || premultiplied;
	auto converted = std::array<QImage, 3>();
	auto opaqueRows = std::array<std::vector<QRgb>, 3>();
	auto convertedRow = std::array<int, 3>{ -1, -1, -1 };
	const auto sourceLine = [&](int y) -> const QRgb* {
		if (direct) {
			return reinterpret_cast<const QRgb*>(image.constScanLine(y));
		}
		const auto slot = y % 3;
		if (convertedRow[slot] != y) {
			if (opaque) {
				const auto from = reinterpret_cast<const QRgb*>(
					image.constScanLine(y));
				auto &row = opaqueRows[slot];
				row.resize(width);
				for (auto x = 0; x != width; ++x) {
					row[x] = from[x] | kOpaque;
				}
			} else if (premultiplied) {
				const auto from = reinterpret_cast<const QRgb*>(
					image.constScanLine(y));
				auto alpha = kOpaque;
				for (auto x = 0; x != width; ++x) {
					alpha &= from[x];
				}
				auto &row = opaqueRows[slot];
				if (alpha == kOpaque) {
					// An opaque row reads the same either way.
					row.clear();
				} else {
					row.resize(width);
					for (auto x = 0; x != width; ++x) {
						row[x] = qUnpremultiply(from[x]);
					}
				}
			} else {
				converted[slot] = image.copy(0, y, width, 1).convertToFormat(
					QImage::Format_ARGB32);
			}
			convertedRow[slot] = y;
		}
		if (premultiplied && opaqueRows[slot].empty()) {
			return reinterpret_cast<const QRgb*>(image.constScanLine(y));
		}
		return rowCopied
			? opaqueRows[slot].data()
			: reinterpret_cast<const QRgb*>(converted[slot].constScanLine(0));
	};
	const auto resultLine = [&](int y) {
		return reinterpret_cast<uint32_t*>(result.scanLine(y));
	};

	// Lone black dots in light areas go; neighbours are read from the
	// dithered page as it stood, so removals do not chain. A row is
	// cleaned once the row below it is dithered; dithered copies of it
	// and of the row above are kept, as both change before being read.
	// Pictures under 3x3 are not cleaned.
	const auto clean = (width >= 3 && height >= 3);
	auto above = std::vector<uint32_t>(clean ? width : 0);
	auto here = std::vector<uint32_t>(clean ? width : 0);
	const auto cleanRow = [&](int y) {
		const auto line = sourceLine(y);
		const auto output = resultLine(y);
		std::copy_n(output, width, here.begin());
		const uint32_t *rows[] = {
			above.data(),
			here.data(),
			resultLine(y + 1),
		};
		for (auto x = 1; x != width - 1; ++x) {
			// Most dots are white: they are passed before their grey.
			if (here[x] != kBlack) {
				continue;
			}
			const auto pixel = line[x];
			const auto light = !qAlpha(pixel)
				|| (OverWhite(pixel) + 127 >= kLightFrom);
			if (!light) {
				continue;
			}
			auto neighbours = 0;
			for (const auto row : rows) {
				for (auto dx = -1; dx <= 1; ++dx) {
					neighbours += (row[x + dx] == kBlack) ? 1 : 0;
				}
			}
			// The dot itself is among the nine.
			if (neighbours <= 2) {
				output[x] = kWhite;
			}
		}
		std::swap(above, here);
	};

	// The grey of each source row, worked out once: the edge test reads
	// nine neighbours of every mid-grey pixel.
	auto greys = std::array<std::vector<int>, 3>();
	auto greyRow = std::array<int, 3>{ -1, -1, -1 };
	const auto greyLine = [&](int y) -> const int* {
		const auto slot = y % 3;
		auto &row = greys[slot];
		if (greyRow[slot] != y) {
			const auto line = sourceLine(y);
			row.resize(width);
			auto x = 0;
			while (x != width) {
				if (!(x % kRun) && x + kRun <= width && RunIsWhite(line + x)) {
					std::fill_n(row.data() + x, kRun, 255);
					x += kRun;
					continue;
				}
				const auto pixel = line[x];
				row[x] = (pixel == kWhite) ? 255 : Grey(pixel);
				++x;
			}
			greyRow[slot] = y;
		}
		return row.data();
	};

	// Two rows of error in sixteenths, with a spare cell at either end.
	auto errors = std::array<std::vector<int>, 2>{
		std::vector<int>(width + 2, 0),
		std::vector<int>(width + 2, 0),
	};
	for (auto y = 0; y != height; ++y) {
		auto &current = errors[y % 2];
		auto &next = errors[(y + 1) % 2];
		std::fill(next.begin(), next.end(), 0);

		const auto line = sourceLine(y);
		const int *rows[] = {
			greyLine(std::max(y - 1, 0)),
			greyLine(y),
			greyLine(std::min(y + 1, height - 1)),
		};
		const auto output = reinterpret_cast<uint32_t*>(result.scanLine(y));
		const auto d = (y % 2) ? -1 : 1;
		for (auto i = 0; i != width; ++i) {
			if (!(i % kRun) && i + kRun <= width) {
				// White takes no error and leaves none, in either
				// direction.
				const auto from = (d > 0) ? i : (width - i - kRun);
				if (RunIsWhite(line + from)) {
					std::fill_n(output + from, kRun, kWhite);
					i += kRun - 1;
					continue;
				}
			}
			const auto x = (d > 0) ? i : (width - 1 - i);
			const auto pixel = line[x];
			if (pixel == kWhite || !qAlpha(pixel)) {
				output[x] = kWhite;
				continue;
			}
			const auto v = OverWhite(pixel) + 127;
			if (v >= kWhiteFrom) {
				output[x] = kWhite;
				continue;
			} else if (v <= kBlackUpTo) {
				output[x] = kBlack;
				continue;
			}
			auto minimum = 255;
			auto maximum = 0;
			const int columns[] = {
				std::max(x - 1, 0),
				x,
				std::min(x + 1, width - 1),
			};
			for (const auto row : rows) {
				for (const auto column : columns) {
					const auto g = row[column];
					minimum = std::min(minimum, g);
					maximum = std::max(maximum, g);
				}
			}
			if (maximum - minimum >= kEdgeContrast) {
				output[x] = (v < kEdgeThreshold) ? kBlack : kWhite;
				continue;
			}
			const auto cell = x + 1;
			const auto t = (v / 255) + RoundSixteenths(current[cell]);
			output[x] = (t > 127) ? kWhite : kBlack;
			const auto clamped = std::clamp(t, 0, 255);
			const auto error = (t >= 128) ? (clamped - 255) : clamped;
			current[cell + d] += 7 * error;
			next[cell - d] += 3 * error;
			next[cell] += 5 * error;
			next[cell + d] += error;
		}
		if (!clean) {
			continue;
		} else if (y == 0) {
			std::copy_n(resultLine(0), width, above.begin());
		} else if (y >= 2) {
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
