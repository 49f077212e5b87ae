#pragma once

#include "ui/style/style_core_scale.h"

namespace Tests {

// Sets the style engine's interface scale and device-pixel ratio, and
// restores both when it goes.
class ScaleGuard final {
public:
	ScaleGuard(int scale, int ratio)
	: _scale(style::Scale())
	, _ratio(style::DevicePixelRatio()) {
		style::SetScale(scale);
		style::SetDevicePixelRatio(ratio);
	}
	ScaleGuard(const ScaleGuard &other) = delete;
	ScaleGuard &operator=(const ScaleGuard &other) = delete;
	~ScaleGuard() {
		style::SetScale(_scale);
		style::SetDevicePixelRatio(_ratio);
	}

private:
	int _scale = 0;
	int _ratio = 0;

};

} // namespace Tests
