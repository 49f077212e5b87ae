#include "Printer/printer_raster.h"

#include "Printer/printer_protocol.h"
#include "Printer/printer_records.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Ui::Platform {
namespace {

// Rasters beyond this are refused rather than allocated: a page of a
// metre at 300 dpi on the widest head takes about 2 MB.
constexpr auto kMaxRasterBytes = qint64(256) * 1024 * 1024;

// Where a narrower row of `width` dots and `lineBytes` bytes starts in a
// head row of `headBytes`; -1 leaves the row blank.
[[nodiscard]] int RowOffset(
		int alignment,
		int width,
		int lineBytes,
		int headBytes) {
	switch (alignment) {
	case AlignLeft: return 0;
	case AlignCentre: return (headBytes - width / 8 + 1) / 2;
	case AlignRight: return headBytes - lineBytes;
	}
	return -1;
}

// Where the image's column 0 lands on the head; negative when a wider
// image is cut.
[[nodiscard]] int ImageLeft(int alignment, int width, int headDots) {
	const auto spare = headDots - width;
	return (alignment == AlignCentre)
		? (spare / 2)
		: (alignment == AlignRight)
		? spare
		: 0;
}

constexpr auto kWhitePixel = QRgb(0xFFFFFFFFU);

// The grey of one pixel laid over white, as qGray() counts it.
template <bool Premultiplied>
[[nodiscard]] inline int GreyOverWhite(QRgb pixel) {
	const auto a = qAlpha(pixel);
	if (a == 255) {
		return int((uint(qRed(pixel)) * 11
			+ uint(qGreen(pixel)) * 16
			+ uint(qBlue(pixel)) * 5) >> 5);
	}
	const auto over = [&](int c) {
		return Premultiplied
			? (c + 255 - a)
			: ((c * a + 255 * (255 - a) + 127) / 255);
	};
	return qGray(over(qRed(pixel)), over(qGreen(pixel)), over(qBlue(pixel)));
}

// Most of a label is paper white: eight white pixels are found with one
// test and the grey is worked out only for the rest, instead of for every
// pixel as a vectorised loop would.
template <bool Premultiplied>
void ReadGreys(const QRgb *pixels, int *greys, int count) {
	constexpr auto kRun = 8;
	auto x = 0;
	while (x < count) {
		if (x + kRun <= count) {
			const auto run = pixels + x;
			auto all = run[0];
			for (auto i = 1; i != kRun; ++i) {
				all &= run[i];
			}
			if (all == kWhitePixel) {
				std::fill(greys + x, greys + x + kRun, 255);
				x += kRun;
				continue;
			}
		}
		const auto pixel = pixels[x];
		greys[x] = (pixel == kWhitePixel)
			? 255
			: GreyOverWhite<Premultiplied>(pixel);
		++x;
	}
}

// Whether the pixel laid over white paper is darker than mid-grey.
template <bool Premultiplied>
[[nodiscard]] inline bool Dark(QRgb pixel) {
	return (pixel != kWhitePixel) && (GreyOverWhite<Premultiplied>(pixel) < 128);
}

constexpr auto kBlackPixel = QRgb(0xFF000000U);

// The byte of eight bits in the other order: pixel 0 is bit 7 on the head.
constexpr auto kReversedBits = [] {
	auto result = std::array<uchar, 256>();
	for (auto i = 0; i != 256; ++i) {
		auto reversed = 0;
		for (auto bit = 0; bit != 8; ++bit) {
			reversed |= ((i >> bit) & 1) << (7 - bit);
		}
		result[i] = uchar(reversed);
	}
	return result;
}();

// Whether each of eight pixels is paper white or opaque black, all that a
// printed page drawn without smoothing holds; then `byte` has the black
// ones, the first pixel in bit 7.
[[nodiscard]] inline bool TwoToneByte(const QRgb *run, uchar &byte) {
#if defined(__SSE2__)
	const auto black = _mm_set1_epi32(int(kBlackPixel));
	const auto white = _mm_set1_epi32(int(kWhitePixel));
	const auto low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(run));
	const auto high = _mm_loadu_si128(
		reinterpret_cast<const __m128i*>(run + 4));
	const auto blackLow = _mm_cmpeq_epi32(low, black);
	const auto blackHigh = _mm_cmpeq_epi32(high, black);
	const auto toned = _mm_and_si128(
		_mm_or_si128(blackLow, _mm_cmpeq_epi32(low, white)),
		_mm_or_si128(blackHigh, _mm_cmpeq_epi32(high, white)));
	if (_mm_movemask_epi8(toned) != 0xFFFF) {
		return false;
	}
	const auto bits = _mm_movemask_ps(_mm_castsi128_ps(blackLow))
		| (_mm_movemask_ps(_mm_castsi128_ps(blackHigh)) << 4);
	byte = kReversedBits[bits];
	return true;
#else
	auto bits = 0U;
	for (auto i = 0; i != 8; ++i) {
		if (run[i] == kBlackPixel) {
			bits |= 0x80U >> i;
		} else if (run[i] != kWhitePixel) {
			return false;
		}
	}
	byte = uchar(bits);
	return true;
#endif
}

// TwoToneByte() for sixteen pixels, into two bytes of `out`.
[[nodiscard]] inline bool TwoToneWord(const QRgb *run, uchar *out) {
#if defined(__SSE2__)
	const auto black = _mm_set1_epi32(int(kBlackPixel));
	const auto white = _mm_set1_epi32(int(kWhitePixel));
	const auto at = [&](int i) {
		return _mm_loadu_si128(reinterpret_cast<const __m128i*>(run + i));
	};
	const auto a = at(0);
	const auto b = at(4);
	const auto c = at(8);
	const auto d = at(12);
	const auto blackA = _mm_cmpeq_epi32(a, black);
	const auto blackB = _mm_cmpeq_epi32(b, black);
	const auto blackC = _mm_cmpeq_epi32(c, black);
	const auto blackD = _mm_cmpeq_epi32(d, black);
	const auto toned = _mm_and_si128(
		_mm_and_si128(
			_mm_or_si128(blackA, _mm_cmpeq_epi32(a, white)),
			_mm_or_si128(blackB, _mm_cmpeq_epi32(b, white))),
		_mm_and_si128(
			_mm_or_si128(blackC, _mm_cmpeq_epi32(c, white)),
			_mm_or_si128(blackD, _mm_cmpeq_epi32(d, white))));
	if (_mm_movemask_epi8(toned) != 0xFFFF) {
		return false;
	}
	// All ones or zeros a pixel, narrowed to a byte each: the mask has
	// pixel i in bit i.
	const auto bits = _mm_movemask_epi8(_mm_packs_epi16(
		_mm_packs_epi32(blackA, blackB),
		_mm_packs_epi32(blackC, blackD)));
	out[0] = kReversedBits[bits & 0xFF];
	out[1] = kReversedBits[(bits >> 8) & 0xFF];
	return true;
#else
	return TwoToneByte(run, out[0]) && TwoToneByte(run + 8, out[1]);
#endif
}

// The head row's bits of the image's pixels from head dot `from` up to
// `till`, image column 0 at head dot `left`, into `out` cleared before.
// Eight dots of one byte are tested at once for paper white and opaque
// black, of which a printed page is made, and worked out one by one only
// where something else was drawn.
template <bool Premultiplied>
void PackRow(const QRgb *pixels, int left, int from, int till, uchar *out) {
	const auto dot = [&](int x) {
		if (Dark<Premultiplied>(pixels[x - left])) {
			out[x >> 3] |= uchar(0x80U >> (x & 7));
		}
	};
	auto x = from;
	for (; x < till && (x & 7); ++x) {
		dot(x);
	}
	for (; x + 8 <= till; x += 8) {
		const auto run = pixels + (x - left);
		if (x + 16 <= till && TwoToneWord(run, out + (x >> 3))) {
			x += 8;
			continue;
		}
		auto toned = uchar();
		if (TwoToneByte(run, toned)) {
			out[x >> 3] = toned;
			continue;
		}
		auto all = run[0];
		for (auto i = 1; i != 8; ++i) {
			all &= run[i];
		}
		if (qAlpha(all) == 255) {
			// Eight opaque pixels, greys among them: their greys without a
			// test each, which the compiler works out side by side. Paper
			// white is not dark by its grey either.
			auto byte = 0U;
			for (auto i = 0; i != 8; ++i) {
				const auto pixel = run[i];
				const auto grey = (uint(qRed(pixel)) * 11
					+ uint(qGreen(pixel)) * 16
					+ uint(qBlue(pixel)) * 5) >> 5;
				byte = (byte << 1) | ((grey < 128) ? 1U : 0U);
			}
			out[x >> 3] = uchar(byte);
			continue;
		}
		auto byte = 0U;
		for (auto i = 0; i != 8; ++i) {
			byte = (byte << 1) | (Dark<Premultiplied>(run[i]) ? 1U : 0U);
		}
		out[x >> 3] = uchar(byte);
	}
	for (; x < till; ++x) {
		dot(x);
	}
}

// Reads the image's rows as greys on the head, one row at a time.
class HeadRows final {
public:
	HeadRows(const QImage &image, int headDots, int alignment)
	: _image(image)
	, _headDots(headDots)
	, _left(ImageLeft(alignment, image.width(), headDots))
	, _premultiplied(image.format() == QImage::Format_ARGB32_Premultiplied)
	, _direct(_premultiplied
		|| image.format() == QImage::Format_ARGB32
		|| image.format() == QImage::Format_RGB32)
	, _mono((image.format() == QImage::Format_Mono
			|| image.format() == QImage::Format_MonoLSB)
		&& image.colorCount() >= 2) {
		if (_mono) {
			// The two colours as Qt's conversion gives them.
			_monoColors[0] = image.color(0);
			_monoColors[1] = image.color(1);
			_row.resize(size_t(image.width()));
		}
	}

	void read(int y, int *greys) {
		const auto pixels = line(y);
		const auto from = std::max(_left, 0);
		const auto till = std::min(_left + _image.width(), _headDots);
		std::fill(greys, greys + from, 255);
		if (till > from) {
			const auto read = _premultiplied
				? ReadGreys<true>
				: ReadGreys<false>;
			read(pixels + (from - _left), greys + from, till - from);
		}
		std::fill(greys + std::max(till, from), greys + _headDots, 255);
	}

	// The row's bits on the head, black where the pixel is dark, into
	// `out` of `lineBytes`.
	void pack(int y, uchar *out, int lineBytes) {
		std::memset(out, 0, lineBytes);
		const auto from = std::max(_left, 0);
		const auto till = std::min(_left + _image.width(), _headDots);
		if (till <= from) {
			return;
		}
		const auto pixels = line(y);
		const auto pack = _premultiplied ? PackRow<true> : PackRow<false>;
		pack(pixels, _left, from, till, out);
	}

private:
	[[nodiscard]] const QRgb *line(int y) {
		if (_direct) {
			return reinterpret_cast<const QRgb*>(_image.constScanLine(y));
		} else if (_mono) {
			// A page fitted once already (the print dialog's) is read bit
			// by bit instead of through a converted copy of every row.
			const auto bits = _image.constScanLine(y);
			const auto lsb = (_image.format() == QImage::Format_MonoLSB);
			for (auto x = 0, w = _image.width(); x != w; ++x) {
				const auto bit = lsb
					? ((bits[x >> 3] >> (x & 7)) & 1)
					: ((bits[x >> 3] >> (7 - (x & 7))) & 1);
				_row[x] = _monoColors[bit];
			}
			return _row.data();
		}
		_converted = _image.copy(0, y, _image.width(), 1).convertToFormat(
			QImage::Format_ARGB32);
		return reinterpret_cast<const QRgb*>(_converted.constScanLine(0));
	}

	const QImage &_image;
	const int _headDots = 0;
	const int _left = 0;
	const bool _premultiplied = false;
	const bool _direct = false;
	const bool _mono = false;
	QRgb _monoColors[2] = {};
	std::vector<QRgb> _row;
	QImage _converted;

};

// A one-bit page of the head's width and the image's height, white 0 and
// black 1, reused when `page` already is one that nobody shares.
[[nodiscard]] bool PrepareHeadPage(
		const QImage &image,
		int headDots,
		QImage &page) {
	if (image.isNull() || headDots <= 0) {
		return false;
	}
	const auto h = image.height();
	if (page.width() != headDots
		|| page.height() != h
		|| page.format() != QImage::Format_Mono
		|| !page.isDetached()) {
		page = QImage(headDots, h, QImage::Format_Mono);
		if (page.isNull()) {
			return false;
		}
	}
	page.setColorTable({ 0xFFFFFFFFU, 0xFF000000U });
	return true;
}

} // namespace

bool DitherToHead(
		const QImage &image,
		int headDots,
		int alignment,
		QImage &page) {
	if (!PrepareHeadPage(image, headDots, page)) {
		return false;
	}
	const auto w = headDots;
	const auto h = image.height();

	// Floyd-Steinberg in Qt's arithmetic: the current row and the one
	// below carry the error, in whole grey levels.
	auto rows = HeadRows(image, headDots, alignment);
	auto buffer = std::vector<int>(size_t(w) * 2);
	auto current = buffer.data();
	auto below = buffer.data() + w;
	rows.read(0, below);
	const auto lineBytes = page.bytesPerLine();
	for (auto y = 0; y != h; ++y) {
		std::swap(current, below);
		const auto notLast = (y < h - 1);
		if (notLast) {
			rows.read(y + 1, below);
		}
		const auto out = page.scanLine(y);
		std::memset(out, 0, lineBytes);
		for (auto x = 0; x != w; ++x) {
			const auto value = current[x];
			// Paper white leaves no error and no bit: most of a label.
			if (value == 255) {
				continue;
			} else if (value < 128) {
				out[x >> 3] |= uchar(0x80U >> (x & 7));
				if (!value) {
					continue;
				}
			}
			const auto error = (value < 128) ? value : (value - 255);
			const auto e7 = ((error * 7) + 8) >> 4;
			const auto e5 = ((error * 5) + 8) >> 4;
			const auto e3 = ((error * 3) + 8) >> 4;
			const auto e1 = error - (e7 + e5 + e3);
			if (x + 1 < w) {
				current[x + 1] += e7;
			}
			if (notLast) {
				below[x] += e5;
				if (x > 0) {
					below[x - 1] += e3;
				}
				if (x + 1 < w) {
					below[x + 1] += e1;
				}
			}
		}
	}
	return true;
}

bool PackToHead(
		const QImage &image,
		int headDots,
		int alignment,
		QImage &page) {
	if (!PrepareHeadPage(image, headDots, page)) {
		return false;
	}
	const auto h = image.height();
	auto rows = HeadRows(image, headDots, alignment);
	const auto lineBytes = page.bytesPerLine();
	for (auto y = 0; y != h; ++y) {
		rows.pack(y, page.scanLine(y), lineBytes);
	}
	return true;
}

QImage FitToHead(
		const QImage &image,
		int headDots,
		int alignment,
		bool toMono) {
	if (image.isNull() || headDots <= 0) {
		return QImage();
	} else if (toMono) {
		auto page = QImage();
		return DitherToHead(image, headDots, alignment, page)
			? page
			: QImage();
	}
	auto canvas = QImage();
	if (image.width() == headDots) {
		canvas = image.copy();
	} else {
		canvas = QImage(headDots, image.height(), image.format());
		if (canvas.isNull()) {
			return QImage();
		}
		canvas.fill(Qt::white);
		auto p = QPainter(&canvas);
		p.setRenderHint(QPainter::Antialiasing, false);
		p.setRenderHint(QPainter::TextAntialiasing, false);
		if (image.width() > headDots) {
			const auto left = (alignment == AlignCentre)
				? (image.width() - headDots) / 2
				: (alignment == AlignRight)
				? (image.width() - headDots)
				: 0;
			p.drawImage(
				QPoint(0, 0),
				image,
				QRect(left, 0, headDots, image.height()));
		} else {
			const auto left = (alignment == AlignCentre)
				? (headDots - image.width()) / 2
				: (alignment == AlignRight)
				? (headDots - image.width())
				: 0;
			p.drawImage(QPoint(left, 0), image);
		}
	}
	return canvas;
}

Raster PrepareRaster(
		const QImage &page,
		int headBytes,
		int alignment,
		int model) {
	auto result = Raster();
	if (page.isNull() || headBytes <= 0) {
		return result;
	}
	const auto lines = page.height();
	const auto size = qint64(lines) * headBytes;
	if (size > kMaxRasterBytes) {
		return result;
	}
	result.data.reset(new (std::nothrow) uchar[std::max(size, qint64(1))]);
	if (!result.data) {
		return result;
	}
	result.lines = lines;
	result.headBytes = headBytes;

	const auto lineBytes = int(page.bytesPerLine());
	const auto data = result.data.get();
	if (lineBytes >= headBytes) {
		for (auto y = 0; y != lines; ++y) {
			std::memcpy(data + qint64(y) * headBytes, page.constScanLine(y), headBytes);
		}
	} else {
		std::memset(data, 0, size);
		const auto width = page.width();
		const auto offset = RowOffset(alignment, width, lineBytes, headBytes);
		if (offset >= 0) {
			// A row never runs past the head, whatever the image's width.
			const auto count = std::min((width + 7) / 8, headBytes - offset);
			for (auto y = 0; y != lines; ++y) {
				std::memcpy(
					data + qint64(y) * headBytes + offset,
					page.constScanLine(y),
					count);
			}
		}
	}
	if (SwapsRasterWords(model)) {
		SwapRasterWords(data, size);
	}
	return result;
}

void SwapRasterWords(uchar *data, qint64 size) {
	for (auto i = qint64(0); i + 1 < size; i += 2) {
		std::swap(data[i], data[i + 1]);
	}
}

} // namespace Ui::Platform
