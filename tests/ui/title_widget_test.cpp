/*
 * Builds title widgets inside plain windows and checks their geometry, text, font style, double
 * click and background. The style manager has to run first, since the title reads its height, font
 * and colours from the style values. The windows are never shown, so delayed resize events are
 * delivered by hand and the title is painted in its inactive colour.
 */
#include "ui/platform/title_widget.h"

#include "ui/ui_utility.h"

#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"
#include "styles/style_widgets.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

namespace {

class TitleWidgetTest : public ::testing::Test {
protected:
	static void SetUpTestSuite() {
		style::internal::StartFonts();
		style::StartManager(100);
	}

};

// Sends the event straight to the widget, at a point inside a 20 px high title.
void DoubleClick(QWidget *widget) {
	auto event = QMouseEvent(
		QEvent::MouseButtonDblClick,
		QPointF(3, 3),
		QPointF(widget->mapToGlobal(QPoint(3, 3))),
		Qt::LeftButton,
		Qt::LeftButton,
		Qt::NoModifier);
	QApplication::sendEvent(widget, &event);
}

} // namespace

TEST_F(TitleWidgetTest, FollowsTheParentWidthAndKeepsItsHeight) {
	EXPECT_EQ(st::defaultWindowTitle.height, 36);

	auto window = Ui::RpWidget();
	window.resize(640, 480);
	const auto title = new Ui::Platform::TitleWidget(&window, 0);
	EXPECT_EQ(title->geometry(), QRect(0, 0, 640, 0));
	window.resize(900, 700);
	// Qt holds back resize events of a hidden widget, so without this call the title would still
	// be 640 wide.
	Ui::SendPendingMoveResizeEvents(&window);
	EXPECT_EQ(title->geometry(), QRect(0, 0, 900, 0));
	EXPECT_TRUE(title->testAttribute(Qt::WA_OpaquePaintEvent));
	EXPECT_EQ(&title->st(), &st::defaultWindowTitle);
	EXPECT_TRUE(title->text().isEmpty());

	EXPECT_TRUE(title->setText("Label"));
	// The result tells whether the text changed, so repeating it gives false.
	EXPECT_FALSE(title->setText("Label"));
	EXPECT_EQ(title->text(), "Label");
}

TEST_F(TitleWidgetTest, WithoutTheSystemFamiliesUsesTheSemiboldDefault) {
	auto window = Ui::RpWidget();
	const auto title = new Ui::Platform::TitleWidget(&window, 0);
	const auto &text = title->textStyle();
	ASSERT_TRUE(bool(text.font));
	EXPECT_EQ(text.font->size, 13);
	EXPECT_EQ(text.font->flags, unsigned(style::FontSemibold));
	EXPECT_EQ(text.font->family, 0);
	EXPECT_EQ(text.linkFont, text.font);
	EXPECT_EQ(text.linkFontOver, text.font);
	EXPECT_EQ(text.lineHeight, 0);
}

TEST_F(TitleWidgetTest, DoubleClickMaximizesOrRestoresTheWindow) {
	auto window = Ui::RpWidget();
	const auto title = new Ui::Platform::TitleWidget(&window, 20);
	// The state is replaced as a whole: only a plain maximized window is restored, while minimized
	// plus maximized becomes just maximized.
	const auto cases = {
		std::pair{ Qt::WindowStates(Qt::WindowNoState),
			Qt::WindowStates(Qt::WindowMaximized) },
		std::pair{ Qt::WindowStates(Qt::WindowMaximized),
			Qt::WindowStates(Qt::WindowNoState) },
		std::pair{ Qt::WindowMinimized | Qt::WindowMaximized,
			Qt::WindowStates(Qt::WindowMaximized) },
		std::pair{ Qt::WindowStates(Qt::WindowFullScreen),
			Qt::WindowStates(Qt::WindowMaximized) },
	};
	for (const auto &[before, after] : cases) {
		window.setWindowState(before);
		DoubleClick(title);
		EXPECT_EQ(window.windowState(), after) << int(before);
	}
}

TEST_F(TitleWidgetTest, PaintsTheInactiveBackground) {
	auto window = Ui::RpWidget();
	window.resize(200, 100);
	const auto title = new Ui::Platform::TitleWidget(&window, 20);
	ASSERT_FALSE(title->isActiveWindow());
	const auto shot = title->grab().toImage();
	ASSERT_EQ(shot.size(), QSize(200, 20));
	const auto expected = st::defaultWindowTitle.bg->color.rgb();
	EXPECT_EQ(shot.pixel(0, 0), expected);
	// The last pixel of the 200 x 20 image, so the fill reaches both far edges.
	EXPECT_EQ(shot.pixel(199, 19), expected);
	EXPECT_EQ(shot.pixel(100, 10), expected);
}
