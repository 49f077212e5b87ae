/*
 * Keeps the scale and the pixel ratio as plain values for the whole process, so a change reaches
 * only the conversions made after it.
 */
#include "ui/style/style_core_scale.h"

#include "base/algorithm.h"
#include "base/assertion.h"

#include <algorithm>

namespace style {
namespace {

int ScaleValue = kScaleDefault;
int DevicePixelRatioValue = 1;

} // namespace

int Scale() {
	return ScaleValue;
}

void SetScale(int scale) {
	ScaleValue = scale;
}

int DevicePixelRatio() {
	return DevicePixelRatioValue;
}

void SetDevicePixelRatio(int ratio) {
	DevicePixelRatioValue = std::clamp(ratio, 1, 3);
}

int ConvertScale(int value, int scale) {
	if (value < 0) {
		return -ConvertScale(-value, scale);
	} else if (!value) {
		return 0;
	}
	// The 0.01 tips exact halves down: 5 at 150 is 7.49 and gives 7. For 1 at 50 the rounded
	// result is 0, which becomes 1 below.
	const auto result = static_cast<int>(
		base::SafeRound((double(value) * scale) / 100. - 0.01));
	return result ? result : 1;
}

int ChooseScale(int &configScale, int screenScale) {
	if (configScale) {
		const auto ratio = DevicePixelRatio();
		// Ratio 1 allows 300; ratios 2 and 3 would allow 150 and 100, so the floor of 200 applies.
		const auto maxScale = std::max(200, kScaleMax / ratio);
		configScale = std::clamp(configScale, kScaleMin, maxScale);
		return configScale;
	}
	const auto scale = screenScale;
	Assert(scale != 0);
	return scale;
}

} // namespace style
