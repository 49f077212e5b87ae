/*
 * Builds palette entries and recolours single colours and whole masks with integer maths.
 * Recolor() does the HSV shift for both colorize() overloads, and the in-place one also runs its
 * contrast pair through it before comparing lightness. EnsureContrast() changes a ColorData
 * through set(), so the pen and the brush follow the new colour. colorizeImage() stands apart: it
 * works on raw pixel rows, in a target image the caller has already allocated.
 */
#include "ui/style/style_core_color.h"

#include "base/assertion.h"

#include <cstdlib>

namespace style {
namespace internal {
namespace {

// Squared distance between two colours, weighted by how the eye sees them.
[[nodiscard]] int ColorDistance(const QColor &a, const QColor &b) {
	// Greys 43 levels apart give about 16,600, just over the 16,384 that EnsureContrast() asks
	// for; 42 levels give about 15,900 and fall short.
	const auto rMean = (a.red() + b.red()) / 2;
	const auto dR = a.red() - b.red();
	const auto dG = a.green() - b.green();
	const auto dB = a.blue() - b.blue();
	return ((dR * dR * (512 + rMean)) >> 8)
		+ 4 * dG * dG
		+ ((dB * dB * (767 - rMean)) >> 8);
}

} // namespace

ColorData::ColorData(const QColor &color) {
	set(color);
}

void ColorData::set(const QColor &value) {
	color = value;
	pen = QPen(value);
	brush = QBrush(value, Qt::SolidPattern);
}

void EnsureContrast(ColorData &over, const ColorData &under) {
	constexpr auto kMinAlpha = 64;
	constexpr auto kEnoughDistance = 128 * 128;

	auto overH = 0, overS = 0, overL = 0, overA = 0;
	over.color.getHsl(&overH, &overS, &overL, &overA);
	const auto underL = under.color.lightness();
	// The distance ignores alpha, so a faint colour is corrected even when its RGB values are far
	// enough away.
	if (overA >= kMinAlpha
		&& ColorDistance(over.color, under.color) > kEnoughDistance) {
		return;
	}
	// Moves 64 further away on the side where `over` already lies. Without room for that, or with
	// equal lightness, it starts from `under` and goes towards the roomier half. The limits keep
	// the result within 0 to 255. With `under` at 100, 120 becomes 184, while 200 has no room
	// above and becomes 164.
	const auto lightness = (overL > underL && overL < 192)
		? (overL + 64)
		: (overL < underL && overL >= 64)
		? (overL - 64)
		: (underL <= 128)
		? (underL + 64)
		: (underL - 64);
	const auto corrected = QColor::fromHsl(
		overH,
		overS,
		lightness,
		std::max(overA, kMinAlpha)).toRgb();
	// QColor equality also compares the colour spec, so without toRgb() above an unchanged RGB
	// colour would look different.
	if (corrected != over.color) {
		over.set(corrected);
	}
}

} // namespace internal
namespace {

struct Hsv {
	int hue = 0;
	int saturation = 0;
	int value = 0;
};

[[nodiscard]] std::optional<Hsv> Recolor(Hsv color, const colorizer &with) {
	const auto &was = with.was;
	const auto &now = with.now;
	// A distance equal to the threshold is already outside; the null result tells callers to keep
	// their colour.
	if (std::abs(color.hue - was.hue) >= with.hueThreshold) {
		return std::nullopt;
	}
	auto result = Hsv();
	// The added 360 keeps % away from negative sums: hue 10, with 20 moving to 5, gives 355 and
	// not -5.
	result.hue = (color.hue + now.hue - was.hue + 360) % 360;

	const auto s = color.saturation;
	// With 100 moving to 200, the range above 100 is squeezed into 200 to 255: 155 gives 219 and
	// 255 stays. Below it the value scales, so 50 gives 100. If `now` is not above `was`, scaling
	// serves both sides and cannot pass 255.
	result.saturation = (s > was.saturation && now.saturation > was.saturation)
		? (((now.saturation * (255 - was.saturation))
			+ ((s - was.saturation) * (255 - now.saturation)))
			/ (255 - was.saturation))
		: (s != was.saturation && was.saturation != 0)
		? ((s * now.saturation) / was.saturation)
		: now.saturation;

	const auto v = color.value;
	// With 200 moving to 100, 100 gives 50, 227 gives 176 and 255 stays 255. The strict
	// comparisons also keep both divisors above zero.
	result.value = (v > was.value)
		? (((now.value * (255 - was.value))
			+ ((v - was.value) * (255 - now.value)))
			/ (255 - was.value))
		: (v < was.value)
		? ((v * now.value) / was.value)
		: now.value;
	return result;
}

[[nodiscard]] int Lightness(const Hsv &color) {
	return color.value - (color.saturation * color.value) / 511;
}

[[nodiscard]] Hsv ToHsv(const colorizer::Color &color) {
	return { color.hue, color.saturation, color.value };
}

} // namespace

std::optional<QColor> colorize(const QColor &color, const colorizer &with) {
	auto hue = 0, saturation = 0, value = 0, alpha = 0;
	color.getHsv(&hue, &saturation, &value, &alpha);
	const auto result = Recolor({ hue, saturation, value }, with);
	if (!result) {
		return std::nullopt;
	}
	return QColor::fromHsv(
		result->hue,
		result->saturation,
		result->value,
		alpha);
}

void colorize(
		const std::pair<colorizer::Color, colorizer::Color> &contrast,
		uchar &red,
		uchar &green,
		uchar &blue,
		const colorizer &with) {
	const auto source = QColor(red, green, blue);
	const auto changed = colorize(source, with);
	const auto result = changed.value_or(source);

	auto hue = 0, saturation = 0, value = 0;
	result.getHsv(&hue, &saturation, &value);
	// The contrast colour is shifted by the same rule, so the check compares both colours as they
	// end up.
	const auto first = Recolor(ToHsv(contrast.first), with).value_or(
		ToHsv(contrast.first));
	// A gap of 63 is still too close, 64 is not. This can replace a source colour whose own hue
	// was out of range.
	if (std::abs(Lightness({ hue, saturation, value }) - Lightness(first))
		<= 63) {
		const auto second = Recolor(ToHsv(contrast.second), with).value_or(
			ToHsv(contrast.second));
		const auto use = QColor::fromHsv(
			second.hue,
			second.saturation,
			second.value).toRgb();
		red = uchar(use.red());
		green = uchar(use.green());
		blue = uchar(use.blue());
	} else if (changed) {
		const auto use = changed->toRgb();
		red = uchar(use.red());
		green = uchar(use.green());
		blue = uchar(use.blue());
	}
}

void colorizeImage(
		const QImage &src,
		const QColor &color,
		gsl::not_null<QImage*> outResult,
		QRect srcRect,
		QPoint dstPoint,
		bool /*useAlpha*/) {
	Expects(!src.isNull());

	if (srcRect.isNull()) {
		srcRect = src.rect();
	} else {
		Assert(src.rect().contains(srcRect));
	}
	const auto width = srcRect.width();
	const auto height = srcRect.height();
	Assert(outResult->rect().contains(QRect(dstPoint, srcRect.size())));

	// Four 16-bit lanes hold alpha, red, green and blue, so one multiplication premultiplies them
	// all. 255 * 256 still fits a lane, and adding 1 to alpha makes 255 an exact factor of one
	// after the shift.
	const auto pattern = ((uint64(color.alpha()) + 1)
		* ((uint64(0xFF) << 48)
			| (uint64(color.red()) << 32)
			| (uint64(color.green()) << 16)
			| uint64(color.blue()))) >> 8;
	// The shift leaves low bits of each lane in its neighbour; the mask drops them.
	const auto lanes = pattern & 0x00FF00FF00FF00FFULL;

	const auto resultIntsPerPixel = 1;
	const auto resultIntsPerLine = (outResult->bytesPerLine() >> 2);
	const auto resultIntsAdded = resultIntsPerLine - width * resultIntsPerPixel;
	auto resultInts = reinterpret_cast<uint32*>(outResult->bits())
		+ dstPoint.y() * resultIntsPerLine
		+ dstPoint.x() * resultIntsPerPixel;
	Assert(resultIntsAdded >= 0);
	Assert(outResult->depth() == static_cast<int>((resultIntsPerPixel * sizeof(uint32)) << 3));
	Assert(outResult->bytesPerLine() == (resultIntsPerLine << 2));

	const auto maskBytesPerPixel = (src.depth() >> 3);
	const auto maskBytesPerLine = src.bytesPerLine();
	const auto maskBytesAdded = maskBytesPerLine - width * maskBytesPerPixel;
	auto maskBytes = src.constBits()
		+ srcRect.y() * maskBytesPerLine
		+ srcRect.x() * maskBytesPerPixel;
	Assert(maskBytesAdded >= 0);
	Assert(src.depth() == (maskBytesPerPixel << 3));

	for (auto y = 0; y != height; ++y) {
		for (auto x = 0; x != width; ++x) {
			// Only the first byte of a mask pixel counts as coverage. 255 keeps the colour
			// exactly, 0 clears the pixel, and 128 turns a lane of 255 into 128.
			const auto coverage = uint64(*maskBytes) + 1;
			const auto shifted = ((lanes * coverage) >> 8)
				& 0x00FF00FF00FF00FFULL;
			*resultInts = uint32(shifted & 0xFF)
				| uint32((shifted >> 8) & 0xFF00)
				| uint32((shifted >> 16) & 0xFF0000)
				| uint32((shifted >> 24) & 0xFF000000);
			maskBytes += maskBytesPerPixel;
			resultInts += resultIntsPerPixel;
		}
		maskBytes += maskBytesAdded;
		resultInts += resultIntsAdded;
	}
	outResult->setDevicePixelRatio(src.devicePixelRatio());
}

} // namespace style
