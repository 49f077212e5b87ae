#pragma once

namespace style {

inline constexpr auto kScaleMin = 50;
inline constexpr auto kScaleDefault = 100;
inline constexpr auto kScaleMax = 300;

// The interface scale (percent) every module start and picture load uses.
[[nodiscard]] int Scale();
void SetScale(int scale);

// The integer device-pixel ratio of the screen, 1 to 3.
[[nodiscard]] int DevicePixelRatio();
void SetDevicePixelRatio(int ratio);

// A design value at `scale`: halves go down, a positive value never
// becomes 0, negative values mirror positive ones.
[[nodiscard]] int ConvertScale(int value, int scale);
[[nodiscard]] inline int ConvertScale(int value) {
	return ConvertScale(value, Scale());
}

// The scale for this run: the configured one limited to what the screen
// allows (written back to `configScale`), else the screen scale.
[[nodiscard]] int ChooseScale(int &configScale, int screenScale);

} // namespace style
