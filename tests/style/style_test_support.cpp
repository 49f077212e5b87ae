#include "style_test_support.h"

#include "ui/style/style_core_font.h"
#include "ui/style/style_core_scale.h"

#include <gtest/gtest.h>

#include <QtCore/QBuffer>


namespace Tests {
namespace {

// The engine start registers the default family first; tests that make
// named fonts before any engine start must find it in place all the same.
class StyleEnvironment final : public ::testing::Environment {
public:
	void SetUp() override {
		style::internal::RegisterFontFamily("Open Sans");
	}

};

const auto Environment = ::testing::AddGlobalTestEnvironment(
	new StyleEnvironment());

} // namespace

QByteArray Png(const QImage &image) {
	auto result = QByteArray();
	auto buffer = QBuffer(&result);
	buffer.open(QIODevice::WriteOnly);
	image.save(&buffer, "PNG");
	return result;
}

ScaleGuard::ScaleGuard(int scale, int ratio)
: _scale(style::Scale())
, _ratio(style::DevicePixelRatio()) {
	style::SetScale(scale);
	style::SetDevicePixelRatio(ratio);
}

ScaleGuard::~ScaleGuard() {
	style::SetScale(_scale);
	style::SetDevicePixelRatio(_ratio);
}

} // namespace Tests
