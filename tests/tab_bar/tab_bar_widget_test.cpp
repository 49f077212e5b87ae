/*
 * Tests the tab bar widget alone, without the strip or the main window around it. The helper `Bar`
 * shows a bar, records its close and rename requests and sends it pointer events, and the tests
 * compare rectangles, painted images, hover states, cursors and requests. Painting is checked by
 * calling the bar's style directly on an image. `isHomePageView` is shared by the whole class, so
 * each test has to leave it false.
 */
#include "TabBar/tab_bar_widget.h"

#include "styles/style_TabBar.h"
#include "support/style_guard.h"
#include "support/test_artifacts.h"
#include "rpl/with_next.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyleOptionTab>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace TabBar;

// A bar of `count` tabs, wide enough for full tabs, shown.
struct Bar {
	// The lambdas keep `this`, so a Bar must stay where it was built; `auto b = Bar(2)` constructs
	// it in place. The exposure check is an EXPECT because gtest's fatal checks cannot be used in
	// a constructor.
	explicit Bar(int count) {
		for (auto i = 0; i != count; ++i) {
			bar.addTab(QString("Label %1").arg(i + 1));
		}
		bar.resize(1000, st::defaultTabBar.tabSize.height());
		bar.show();
		EXPECT_TRUE(QTest::qWaitForWindowExposed(&bar));
		bar.closeRequests() | rpl::with_next([=](int index) {
			closes.push_back(index);
		}, lifetime);
		bar.renameRequests() | rpl::with_next([=](int index) {
			renames.push_back(index);
		}, lifetime);
		TabBarWidgetStyle::isHomePageView = false;
	}
	~Bar() {
		// The flag is static and would otherwise reach the next test, even from one that stopped
		// halfway.
		TabBarWidgetStyle::isHomePageView = false;
	}

	// Press and release are separate steps for the bar: the press can already change the current
	// tab, the release then decides about the button.
	void click(QPoint at) {
		QTest::mousePress(&bar, Qt::LeftButton, {}, at);
		QTest::mouseRelease(&bar, Qt::LeftButton, {}, at);
	}
	void move(QPoint at) {
		QTest::mouseMove(&bar, at);
		auto event = QMouseEvent(
			QEvent::MouseMove,
			at,
			bar.mapToGlobal(at),
			Qt::NoButton,
			Qt::NoButton,
			Qt::NoModifier);
		QApplication::sendEvent(&bar, &event);
	}
	// One entry for each tab, 1 for a hovered close button and 0 for the rest, so a comparison
	// also catches a state left on the wrong tab.
	[[nodiscard]] std::vector<int> closeStates() const {
		auto result = std::vector<int>();
		for (auto i = 0; i != bar.count(); ++i) {
			result.push_back(bar.closeButtonState(i));
		}
		return result;
	}

	// Declared first and so destroyed last, after the bar.
	Tests::StyleGuard guard;
	TabBarWidget bar = TabBarWidget(nullptr);
	std::vector<int> closes;
	std::vector<int> renames;
	// Declared last and so destroyed first: the subscriptions end before the vectors they write
	// into.
	rpl::lifetime lifetime;
};

TEST(TabBarWidget, ButtonsSitWhereTheStyleSays) {
	auto b = Bar(2);
	const auto &st = st::defaultTabBar;
	// The second tab is used because its left edge is not 0, so a rectangle that forgets the tab's
	// offset fails.
	const auto tab = b.bar.tabRect(1);
	ASSERT_EQ(tab.width(), st.tabSize.width());
	const auto x1 = tab.left();
	// Centred in the height above the bottom inset; the integer division rounds down.
	const auto top = tab.top()
		+ (tab.height() - st.tabBottomInset - st.closeButton.height) / 2;
	const auto close = b.bar.closeButtonRect(1);
	EXPECT_EQ(close, QRect(
		tab.right() - (st.tabInset + st.closeRight) - st.closeButton.width,
		top,
		st.closeButton.width,
		st.closeButton.height));
	const auto rename = b.bar.renameButtonRect(1);
	// right() is the last column inside, so one is added to reach the first free column, and the
	// spacing follows from there.
	EXPECT_EQ(rename.right() + 1 + st.buttonSpacing, close.left());
	EXPECT_EQ(rename.size(),
		QSize(st.renameButton.width, st.renameButton.height));
	const auto text = b.bar.tabStyle().textRect(tab);
	EXPECT_EQ(text.left(), x1 + st.tabInset + st.textLeft);
	// The caption's area runs up to the close button, so it also takes in the columns of the
	// rename button.
	EXPECT_EQ(text.right(), close.left());
	EXPECT_EQ(text.height(), tab.height() - st.tabBottomInset);

	// Out of range: nothing.
	EXPECT_TRUE(b.bar.closeButtonRect(2).isEmpty());
	EXPECT_TRUE(b.bar.renameButtonRect(-1).isEmpty());

	// A tab no more than px(60) wide has no caption, only its close
	// button; one pixel more shows the caption.
	const auto draw = [&](
			int width,
			bool selected,
			QString text = "Label",
			bool hovered = false) {
		auto image = QImage(width + 2, tab.height(), QImage::Format_ARGB32);
		// A pure blue ground: an unpainted pixel stays exactly (0, 0, 255), and white painted over
		// it shows in the red channel.
		image.fill(QColor(0, 0, 255));
		auto p = QPainter(&image);
		auto option = QStyleOptionTab();
		option.rect = QRect(0, 0, width, tab.height());
		option.text = text;
		option.state = selected ? QStyle::State_Selected : QStyle::State_None;
		if (hovered) {
			option.state |= QStyle::State_MouseOver;
		}
		b.bar.tabStyle().drawControl(QStyle::CE_TabBarTabShape, &option, &p);
		b.bar.tabStyle().drawControl(QStyle::CE_TabBarTabLabel, &option, &p);
		auto full = TabBarWidgetStyleOption();
		full.rect = option.rect;
		full.state = option.state;
		full.closeRect = QRect(
			width - (st.tabInset + st.closeRight) - st.closeButton.width,
			top,
			st.closeButton.width,
			st.closeButton.height);
		b.bar.tabStyle().drawControl(QStyle::CE_TabBarTab, &full, &p);
		return image;
	};
	// The two widths lie on either side of the limit. A single letter is used so that the caption
	// needs little room.
	const auto narrow = draw(60, true, "H");
	const auto wide = draw(61, true, "H");
	Tests::SaveArtifact(draw(240, true, QString(60, 'x')), "tab_bar_tab_240");
	Tests::SaveArtifact(narrow, "tab_bar_tab_60");
	const auto caption = QRect(
		st.tabInset + st.textLeft,
		0,
		30,
		tab.height());
	EXPECT_EQ(Tests::PixelsNear(narrow, caption, st.textFg->color), 0);
	EXPECT_GT(Tests::PixelsNear(wide, caption, st.textFg->color), 3);
	// The selected tab is the white folder shape.
	EXPECT_EQ(narrow.pixelColor(30, 2), QColor(Qt::white));
	// The hovered one is a translucent white; a plain one is not drawn.
	const auto plain = draw(200, false);
	EXPECT_EQ(plain.pixelColor(100, 2), QColor(0, 0, 255));
	const auto hovered = draw(200, false, "Label", true);
	const auto blend = hovered.pixelColor(100, 10);
	// White over blue leaves red equal to the opacity: 153 of 255 is 60%. Blue is 255 in both
	// colours and does not change. The margin of 2 is for rounding.
	EXPECT_NEAR(blend.red(), 153, 2);
	EXPECT_EQ(blend.blue(), 255);
	// At home the selected tab is not drawn selected.
	TabBarWidgetStyle::isHomePageView = true;
	EXPECT_EQ(draw(200, true).pixelColor(100, 2), QColor(0, 0, 255));
	TabBarWidgetStyle::isHomePageView = false;

	// A paint option of an older version draws nothing, and a style
	// option that is no tab has no text rectangle.
	auto image = QImage(100, 40, QImage::Format_ARGB32);
	image.fill(Qt::transparent);
	auto p = QPainter(&image);
	auto old = TabBarWidgetStyleOption();
	old.version = 4;
	old.rect = QRect(0, 0, 90, 31);
	// The rectangle is filled in, so an empty picture is due to the version and not to a missing
	// place for the button.
	old.closeRect = QRect(50, 5, 18, 18);
	b.bar.tabStyle().drawControl(QStyle::CE_TabBarTab, &old, &p);
	p.end();
	EXPECT_EQ(image, [] {
		auto empty = QImage(100, 40, QImage::Format_ARGB32);
		empty.fill(Qt::transparent);
		return empty;
	}());
	auto other = QStyleOption();
	EXPECT_EQ(b.bar.tabStyle().subElementRect(
		QStyle::SE_TabBarTabText,
		&other), QRect());
}

TEST(TabBarWidget, HoverAndCursorFollowThePointer) {
	auto b = Bar(3);
	b.bar.setCurrentIndex(0);
	const auto close1 = b.bar.closeButtonRect(1).center();
	b.move(close1);
	EXPECT_EQ(b.closeStates(), (std::vector<int>{ 0, 1, 0 }));
	EXPECT_EQ(b.bar.cursor().shape(), Qt::PointingHandCursor);
	// The rename area of a tab that is not current.
	b.move(b.bar.renameButtonRect(1).center());
	// The area counts as hovered, yet the cursor stays an arrow, because a click there would only
	// select the tab.
	EXPECT_EQ(b.bar.renameButtonState(1), 1);
	EXPECT_EQ(b.closeStates(), (std::vector<int>{ 0, 0, 0 }));
	EXPECT_EQ(b.bar.cursor().shape(), Qt::ArrowCursor);
	b.move(b.bar.renameButtonRect(0).center());
	EXPECT_EQ(b.bar.cursor().shape(), Qt::PointingHandCursor);
	// At home no rename is offered.
	TabBarWidgetStyle::isHomePageView = true;
	// One pixel aside from the last position, so that this is a new move and the cursor is worked
	// out again.
	b.move(b.bar.renameButtonRect(0).center() + QPoint(1, 0));
	EXPECT_EQ(b.bar.cursor().shape(), Qt::ArrowCursor);
	TabBarWidgetStyle::isHomePageView = false;

	b.move(close1);
	auto leave = QEvent(QEvent::Leave);
	QApplication::sendEvent(&b.bar, &leave);
	EXPECT_EQ(b.closeStates(), (std::vector<int>{ 0, 0, 0 }));
	EXPECT_EQ(b.bar.renameButtonState(0), 0);
	EXPECT_EQ(b.bar.cursor().shape(), Qt::ArrowCursor);
}

TEST(TabBarWidget, ClicksOnTheButtons) {
	auto b = Bar(3);
	b.bar.setCurrentIndex(0);
	// Close works on any tab; the press made it current.
	b.click(b.bar.closeButtonRect(2).center());
	EXPECT_EQ(b.closes, (std::vector<int>{ 2 }));
	EXPECT_EQ(b.bar.currentIndex(), 2);
	// Rename only on the tab that was current at the press.
	b.click(b.bar.renameButtonRect(1).center());
	// Tab 2 was current, so this press only selects tab 1. The same click again finds it current
	// and asks for the rename.
	EXPECT_TRUE(b.renames.empty());
	EXPECT_EQ(b.bar.currentIndex(), 1);
	b.click(b.bar.renameButtonRect(1).center());
	EXPECT_EQ(b.renames, (std::vector<int>{ 1 }));
	// A tab that offers no renaming.
	b.bar.setRenameButtonShown(1, false);
	b.click(b.bar.renameButtonRect(1).center() + QPoint(0, 0));
	b.click(b.bar.tabRect(1).center());
	EXPECT_EQ(b.renames, (std::vector<int>{ 1 }));
	// Outside every tab, or with the right button: nothing.
	b.click(QPoint(b.bar.width() - 2, 2));
	QTest::mouseClick(
		&b.bar,
		Qt::RightButton,
		{},
		b.bar.closeButtonRect(0).center());
	EXPECT_EQ(b.closes, (std::vector<int>{ 2 }));
}

TEST(TabBarWidget, StatesMoveDownWithARemovedTab) {
	auto b = Bar(4);
	// Before the removal tabs 0 and 2 are marked and tab 3 offers no rename. Without tab 1 the old
	// 2 becomes 1 and the old 3 becomes 2, which gives { 1, 1, 0 }.
	b.bar.setTabButtonState(0, 1);
	b.bar.setTabButtonState(2, 1);
	b.bar.setRenameButtonShown(3, false);
	b.bar.removeTab(1);
	EXPECT_EQ(b.closeStates(), (std::vector<int>{ 1, 1, 0 }));
	EXPECT_EQ(b.bar.renameButtonState(1), 1);
	// Index 3 no longer exists and reads as 0, not as the state the last tab used to have there.
	EXPECT_EQ(b.bar.renameButtonState(3), 0);
	EXPECT_TRUE(b.bar.renameButtonShown(1));
	EXPECT_FALSE(b.bar.renameButtonShown(2));
	// A tab removed under the pointer.
	b.move(b.bar.closeButtonRect(2).center());
	EXPECT_EQ(b.closeStates(), (std::vector<int>{ 0, 0, 1 }));
	b.bar.removeTab(2);
	// The hover goes with its tab; no neighbour may inherit it.
	EXPECT_EQ(b.closeStates(), (std::vector<int>{ 0, 0 }));
	b.move(b.bar.closeButtonRect(1).center());
	EXPECT_EQ(b.closeStates(), (std::vector<int>{ 0, 1 }));
	// Two tabs are left, each counted with its minimal width. The height is the larger of the
	// normal and the minimal one.
	EXPECT_EQ(b.bar.minimumSizeHint(), QSize(
		2 * st::defaultTabBar.tabMinSize.width(),
		std::max(
			st::defaultTabBar.tabSize.height(),
			st::defaultTabBar.tabMinSize.height())));
}

} // namespace
