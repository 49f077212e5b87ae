#include "style_test_support.h"

#include "ui/style/style_core_font.h"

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

} // namespace Tests
