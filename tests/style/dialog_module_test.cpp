// The dialog style module on its own: empty until its start, filled after
// basic, widgets and RightBar at the scale of the first start, and left as
// it is by a later start at another scale.
#include "ui/style/style_core.h"
#include "ui/style/style_core_scale.h"
#include "styles/palette.h"
#include "styles/style_Dialog.h"
#include "styles/style_RightBar.h"
#include "styles/style_basic.h"
#include "styles/style_widgets.h"

#include "style_test_support.h"
#include "support/child_check.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Every kind of field of the module's objects, as the load leaves them.
#define CHECK_DIALOG_MODULE_EMPTY() \
	do { \
		CHILD_CHECK(!st::boxRadius); \
		CHILD_CHECK(!st::defaultTitleHeight); \
		CHILD_CHECK(st::defaultDialogButtonMargins.isNull()); \
		CHILD_CHECK(!st::defaultDialogTitle.font); \
		CHILD_CHECK(!st::defaultDialogTitle.bg); \
		CHILD_CHECK(st::defaultDialogTitle.closeButton.width == 0); \
		CHILD_CHECK(!st::defaultDialogTitle.closeButton.icon.data()); \
		CHILD_CHECK(!st::confirmTitle.iconButton.icon.data()); \
		CHILD_CHECK(st::clearConfirm.size == QSize()); \
		CHILD_CHECK(!st::clearConfirm.textFont); \
		CHILD_CHECK(!st::clearConfirm.checkBox.box.data()); \
		CHILD_CHECK(st::defaultTipBox.width == 0); \
		CHILD_CHECK(!st::defaultTipBox.infoImage.data()); \
	} while (false)

} // namespace

TEST(DialogStyleModuleDeathTest, EmptyBeforeItsStartAndFilledOnceAfter) {
	for (const auto scale : { 100, 150, 200 }) {
		EXPECT_EXIT({
			CHECK_DIALOG_MODULE_EMPTY();
			style::SetScale(scale);
			style::internal::init_style_Dialog(scale);

			// The modules it takes values from are filled before it.
			CHILD_CHECK(st::normalFont->size == style::ConvertScale(13, scale));
			CHILD_CHECK(st::windowTitleButtonWidth
				== style::ConvertScale(36, scale));
			CHILD_CHECK(st::labelInfoStyle.fieldHeight
				== style::ConvertScale(40, scale));

			CHILD_CHECK(st::boxRadius == style::ConvertScale(5, scale));
			CHILD_CHECK(st::defaultTitleHeight == style::ConvertScale(40, scale));
			CHILD_CHECK(st::defaultTipBox.width == style::ConvertScale(498, scale));
			CHILD_CHECK(st::defaultDialogTitle.closeButton.width
				== st::windowTitleButtonWidth);
			CHILD_CHECK(st::defaultDialogTitle.closeButton.height
				== st::windowTitleButtonHeight);
			CHILD_CHECK(st::excelDialogTitle.height == st::windowTitleThemeHeight);
			CHILD_CHECK(st::confirmTitle.closeButton.width
				== st::windowTitleThemeButtonWidth);
			CHILD_CHECK(st::idenfityDialogTitle.closeButton.height
				== st::windowTitleThemeButtonHeight);
			CHILD_CHECK(st::defaultDialogTitle.closeButton.icon.data() != nullptr);

			// A second start at another scale changes nothing.
			const auto other = (scale == 200) ? 100 : 200;
			style::internal::init_style_Dialog(other);
			style::StartManager(other);
			CHILD_CHECK(st::boxRadius == style::ConvertScale(5, scale));
			CHILD_CHECK(st::idenfityDialogTitle.subTitle.maxSize.width()
				== style::ConvertScale(542, scale));
			Tests::EndChild(0);
		}, ::testing::ExitedWithCode(0), "") << scale;
	}
}

TEST(DialogStyleModuleDeathTest, NormalFontIsThirteenBeforeTheDialogsFill) {
	EXPECT_EXIT({
		style::SetScale(100);
		style::internal::init_style_basic(100);
		CHILD_CHECK(st::normalFont->size == 13);
		CHECK_DIALOG_MODULE_EMPTY();
		style::internal::init_style_Dialog(100);
		// The buttons that ask for the normal font hold that very entry.
		CHILD_CHECK(st::clearConfirm.cancelButton.font.get()
			== st::normalFont.get());
		CHILD_CHECK(st::defaultTipBox.primaryButton.fontChecked.get()
			== st::normalFont.get());
		Tests::EndChild(0);
	}, ::testing::ExitedWithCode(0), "");
}
