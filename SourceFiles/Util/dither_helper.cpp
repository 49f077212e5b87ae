#include "Util/dither_helper.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace Util {
namespace {

constexpr auto kContrastMax = 255;
// Rows flattened at a time: a whole photo is never held twice more.
constexpr auto kBandRows = 256;

[[nodiscard]] std::array<int, 256> ContrastTable(int contrast) {
	auto result = std::array<int, 256>();
	const auto factor = float(contrast) / 127.5f;
	for (auto i = 0; i != 256; ++i) {
		auto x = (float(i) / 255.f - 0.5f) * factor + 0.5f;
		x = std::clamp(x, 0.f, 1.f);
		result[i] = int(std::lround(x * 255.f));
	}
	return result;
}

// The brightest channel m of a pixel takes table[m] and the others keep
// their share of it, so the hue stays: each channel C becomes
// (C * table[m] + m / 2) / m. Row m holds that for every C <= m.
class ScaledChannels final {
public:
	explicit ScaledChannels(int contrast) : _values(256 * 256, 0) {
		const auto table = ContrastTable(contrast);
		for (auto m = 1; m != 256; ++m) {
			const auto t = table[m];
			const auto half = m / 2;
			auto row = _values.data() + m * 256;
			for (auto c = 0; c <= m; ++c) {
				row[c] = std::uint8_t(std::min((c * t + half) / m, 255));
			}
		}
	}

	template <typename Gray>
	void row(const QRgb *from, int width, Gray *to) const {
		for (auto x = 0; x != width; ++x) {
			const auto pixel = from[x];
			const auto r = qRed(pixel);
			const auto g = qGreen(pixel);
			const auto b = qBlue(pixel);
			const auto scaled = _values.data() + std::max({ r, g, b }) * 256;
			to[x] = Gray((299 * scaled[r]
				+ 587 * scaled[g]
				+ 114 * scaled[b]
				+ 500) / 1000);
		}
	}

private:
	std::vector<std::uint8_t> _values;

};

// Transparent parts become white, half-transparent ones are blended over
// white; `top` is the source row drawn at the target's first row.
void FlattenInto(QImage &target, const QImage &source, int top) {
	target.fill(Qt::white);
	auto copy = source;
	copy.setDevicePixelRatio(1.);
	auto p = QPainter(&target);
	p.drawImage(0, -top, copy);
}

} // namespace

QImage DitherHelper::flattenOnWhite(const QImage &image) {
	auto result = QImage(image.size(), QImage::Format_RGB32);
	if (!result.isNull()) {
		FlattenInto(result, image, 0);
	}
	return result;
}

std::vector<std::uint16_t> DitherHelper::createGrayBuffer(
		const QImage &image,
		int contrast) {
	const auto channels = ScaledChannels(contrast);
	const auto width = image.width();
	const auto height = image.height();
	auto result = std::vector<std::uint16_t>(size_t(width) * height, 0);
	for (auto y = 0; y != height; ++y) {
		channels.row(
			reinterpret_cast<const QRgb*>(image.constScanLine(y)),
			width,
			result.data() + size_t(y) * width);
	}
	return result;
}

QImage DitherHelper::grayscaleWithContrast(QImage image, int contrast) {
	if (contrast < 0 || contrast > kContrastMax || image.isNull()) {
		return QImage();
	}
	auto result = QImage(image.size(), QImage::Format_Grayscale8);
	auto band = QImage(
		image.width(),
		std::min(kBandRows, image.height()),
		QImage::Format_RGB32);
	if (result.isNull() || band.isNull()) {
		return QImage();
	}
	result.setDevicePixelRatio(image.devicePixelRatio());
	const auto channels = ScaledChannels(contrast);
	const auto width = image.width();
	for (auto top = 0; top < image.height(); top += band.height()) {
		FlattenInto(band, image, top);
		const auto rows = std::min(band.height(), image.height() - top);
		for (auto y = 0; y != rows; ++y) {
			channels.row(
				reinterpret_cast<const QRgb*>(band.constScanLine(y)),
				width,
				result.scanLine(top + y));
		}
	}
	return result;
}

} // namespace Util
