// The label library at an interface scale of 200 %, in a process of its
// own, as the styles keep the first scale.
#include "Dialog/label_library.h"
#include "support/dialog_window.h"
#include "ui/style/style_core_scale.h"

#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <vector>

namespace label_library_scale200_test {
namespace {

class LabelLibraryAt200 : public Tests::DialogWindowSuite {
protected:
	LabelLibraryAt200() {
		_configScale = 200;
	}
};

// Every caption of the library takes the interface scale, the empty
// list's text with them.
TEST_F(LabelLibraryAt200, TheEmptyListsTextTakesTheScale) {
	ASSERT_EQ(style::Scale(), 200);
	auto library = object_ptr<Dialog::LabelLibrary>(
		Dialog::LabelLibrary::Option(),
		window());
	const auto text = library->noDataText();
	ASSERT_NE(text, nullptr);
	EXPECT_EQ(text->font().pixelSize(), 24);
	EXPECT_EQ(text->height(), 40);
}

} // namespace
} // namespace label_library_scale200_test
