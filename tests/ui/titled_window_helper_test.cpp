/*
 * Wraps a hidden window in a recording helper and checks how the helper divides it between a
 * custom title and a body. The title height moves the body down, grows the window's minimum size
 * and geometry, and becomes the top frame margin. Hiding the title gives that strip back to the
 * body and asks for the native title text again. The helper's virtual calls end in counters, so
 * the tests see what would reach the native window without having one.
 */
#include "ui/platform/titled_window_helper.h"

#include "ui/platform/title_widget.h"
#include "ui/ui_utility.h"
#include "ui/widgets/rp_widget.h"
#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"
#include "styles/style_widgets.h"

#include <QtGui/QCloseEvent>

#include <gtest/gtest.h>

#include <vector>

namespace {

using Ui::WindowTitleHitTestFlag;
using Ui::WindowTitleHitTestFlags;

// Overrides cannot be reached while the base class is being constructed, so both records start
// empty whatever the base constructor does.
class RecordingTitledHelper final : public Ui::Platform::TitledWindowHelper {
public:
	using TitledWindowHelper::TitledWindowHelper;
	using TitledWindowHelper::setCustomTitleVisible;

	[[nodiscard]] WindowTitleHitTestFlags testAt(QPoint point) const {
		return titleAreaTest(point);
	}

	// Values in call order: back() is the latest request and size() the number of calls.
	std::vector<bool> nativeTitle;
	int nativeClosed = 0;

protected:
	void setNativeTitleVisible(bool visible) override {
		nativeTitle.push_back(visible);
	}
	void closeNativeWindow() override {
		++nativeClosed;
	}

};

// A window that may refuse to close.
class Window final : public Ui::RpWidget {
public:
	bool refuse = false;

protected:
	// A close event starts out accepted; ignoring it makes QWidget::close() return false.
	void closeEvent(QCloseEvent *e) override {
		if (refuse) {
			e->ignore();
		}
	}

};

class TitledWindowHelperTest : public ::testing::Test {
protected:
	static void SetUpTestSuite() {
		style::internal::StartFonts();
		style::StartManager(100);
	}

};

} // namespace

TEST_F(TitledWindowHelperTest, TitleAreaIsAboveTheBody) {
	auto window = Window();
	auto helper = RecordingTitledHelper(&window, 0);
	// Points are relative to the body, so the title lies at negative y and y = 0 already belongs
	// to the body.
	EXPECT_EQ(
		helper.testAt(QPoint(10, -1)),
		WindowTitleHitTestFlag::Move | WindowTitleHitTestFlag::Maximize);
	EXPECT_EQ(helper.testAt(QPoint(10, -1)).value(), 3);
	EXPECT_TRUE(helper.testAt(QPoint(10, 0)).empty());
	EXPECT_TRUE(helper.testAt(QPoint(10, 40)).empty());
}

TEST_F(TitledWindowHelperTest, AZeroHighTitleLeavesTheWholeWindowToTheBody) {
	auto window = Window();
	window.resize(800, 600);
	auto helper = RecordingTitledHelper(&window, 0);
	ASSERT_NE(helper.title(), nullptr);
	EXPECT_FALSE(helper.title()->isHidden());
	EXPECT_EQ(helper.title()->geometry(), QRect(0, 0, 800, 0));
	EXPECT_EQ(helper.body()->geometry(), QRect(0, 0, 800, 600));
	EXPECT_EQ(helper.frameMargins(), QMargins());
	// The native title text is hidden while the custom title is wanted;
	// the platform part repeats the forced update once it is built.
	EXPECT_TRUE(helper.nativeTitle.empty());
	// The title is already wanted, so only the forced flag lets this call through to the native
	// side.
	helper.updateCustomTitleVisibility(true);
	EXPECT_EQ(helper.nativeTitle, std::vector<bool>{ false });
}

TEST_F(TitledWindowHelperTest, ATitleHeightMovesTheBodyAndTheFrame) {
	auto window = Window();
	window.resize(800, 600);
	auto helper = RecordingTitledHelper(&window, 20);
	EXPECT_EQ(helper.body()->geometry(), QRect(0, 20, 800, 580));
	EXPECT_EQ(helper.frameMargins(), QMargins(0, 20, 0, 0));

	helper.setMinimumSize(QSize(300, 200));
	// Sizes given to the helper are those of the body: 200 plus the 20 px title gives 220.
	EXPECT_EQ(window.minimumSize(), QSize(300, 220));
	helper.setGeometry(QRect(10, 50, 640, 480));
	Ui::SendPendingMoveResizeEvents(&window);
	// The body is to start at y = 50, so the window starts 20 px higher, at 30, and is 480 + 20 =
	// 500 high.
	EXPECT_EQ(window.geometry(), QRect(10, 30, 640, 500));
	EXPECT_EQ(helper.body()->geometry(), QRect(0, 20, 640, 480));

	// Full screen: the title goes, the body takes the whole window and
	// the native title text comes back.
	helper.setCustomTitleVisible(false);
	EXPECT_TRUE(helper.title()->isHidden());
	EXPECT_EQ(helper.body()->geometry(), QRect(0, 0, 640, 500));
	EXPECT_EQ(helper.frameMargins(), QMargins());
	EXPECT_EQ(helper.nativeTitle.back(), true);

	helper.setCustomTitleVisible(true);
	EXPECT_FALSE(helper.title()->isHidden());
	EXPECT_EQ(helper.body()->geometry(), QRect(0, 20, 640, 480));
	EXPECT_EQ(helper.nativeTitle.back(), false);
}

TEST_F(TitledWindowHelperTest, AStyleWithoutHeightKeepsTheTitleHidden) {
	auto window = Window();
	window.resize(400, 300);
	auto helper = RecordingTitledHelper(&window, 20);
	auto flat = st::defaultWindowTitle;
	flat.height = 0;

	helper.setTitleStyle(flat);
	// Comparing addresses shows that the title refers to the caller's style object and holds no
	// copy.
	EXPECT_EQ(&helper.title()->st(), &flat);
	EXPECT_TRUE(helper.title()->isHidden());
	EXPECT_EQ(helper.body()->geometry(), QRect(0, 0, 400, 300));

	// Asking for the title is not enough: a style of height 0 keeps it hidden either way.
	helper.setCustomTitleVisible(true);
	EXPECT_TRUE(helper.title()->isHidden());
	helper.setCustomTitleVisible(false);
	EXPECT_TRUE(helper.title()->isHidden());

	// An unforced update that changes nothing does not reach the native
	// side again.
	const auto calls = helper.nativeTitle.size();
	helper.updateCustomTitleVisibility(false);
	EXPECT_EQ(helper.nativeTitle.size(), calls);
}

TEST_F(TitledWindowHelperTest, TitleTextAndStyleComeFromTheTitleWidget) {
	auto window = Window();
	auto helper = RecordingTitledHelper(&window, 0);
	helper.setTitle("Label 1");
	EXPECT_EQ(helper.title()->text(), "Label 1");
	EXPECT_EQ(window.windowTitle(), "Label 1");
	// The same object, so the helper keeps no second text style that could differ from the
	// title's.
	EXPECT_EQ(&helper.titleTextStyle(), &helper.title()->textStyle());
}

TEST_F(TitledWindowHelperTest, TheNativeWindowClosesOnlyWhenTheWindowAgrees) {
	auto window = Window();
	auto helper = RecordingTitledHelper(&window, 0);
	window.refuse = true;
	helper.close();
	EXPECT_EQ(helper.nativeClosed, 0);
	window.refuse = false;
	// The earlier refusal leaves nothing behind: the next close asks the window again and goes
	// through.
	helper.close();
	EXPECT_EQ(helper.nativeClosed, 1);
}
