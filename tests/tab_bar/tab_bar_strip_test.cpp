/*
 * Drives the tab strip of an assembled main window with mouse events and direct calls, then checks
 * the page shown, the values emitted and the pixels painted. The fixture sets the class-wide
 * flags, the recently-used table and the login instance before the window is built and resets them
 * afterwards, because they outlive a test. Tests usually load documents as tabs and read the
 * outcome from the strip, from `_tabs` and from `_indices`, which records what the strip emits.
 * Some effects come from timers, so what changes at once is asserted first and what is delayed is
 * awaited with SpinUntil.
 */
#include "TabBar/tab_bar.h"

#include "Data/data_login.h"
#include "Database/dao.h"
#include "Database/sql_layer.h"
#include "Graphics/items/item_base.h"
#include "Graphics/items/item_shape.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_widget.h"
#include "ToolBar/item_base_info.h"
#include "styles/style_TabBar.h"
#include "support/editor_window.h"
#include "support/fake_http_server.h"
#include "support/label_document.h"
#include "support/scoped_waits.h"
#include "support/shared_database.h"
#include "support/test_artifacts.h"
#include "ui/widgets/buttons.h"
#include "rpl/with_next.h"

#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QUndoStack>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using TabBar::TabBarWidgetStyle;

// The strip of the assembled main window, with the class-wide flags of a
// fresh start, an empty recently-used table and short waits.
class TabStripTest : public Tests::EditorWindowSuite {
protected:
	// The flags, the table and the login come first because the base SetUp builds the window on
	// top of them. `_main` may be read only after that call.
	void SetUp() override {
		TabBar::TabBar::isInited = false;
		TabBarWidgetStyle::isHomePageView = false;
		ASSERT_TRUE(Tests::SharedDatabase().deleteObjects("recentlyUsed"));
		// The row must be stored before the window exists: the test with a recent row expects the
		// menu button to be visible from the start.
		if (_recentRow) {
			auto record = Database::Dao::RecentlyUsed();
			record.isAutoIncrement = true;
			record.udt = 1700000000;
			record.templateName = "Recent";
			record.msgKey = "recent-key";
			ASSERT_TRUE(Tests::SharedDatabase().insertObject(
				"recentlyUsed",
				record));
		}
		// Drops a login instance that an earlier test may have left, after the table has its final
		// content and before the window is built.
		Data::Login::SetInstanceForTests(nullptr);
		EditorWindowSuite::SetUp();
		_strip = _main->tabBar();
		// Each emitted index is appended, so a test clears `_indices` just before the action it
		// measures and then compares the whole sequence, order included.
		_strip->currentIndexChanges() | rpl::with_next([=](int index) {
			_indices.push_back(index);
		}, _lifetime);
	}
	// The subscription ends first, since its lambda writes into this fixture. Resetting the system
	// move drops a handler that may refer to the finished test's local variables.
	void TearDown() override {
		_lifetime.destroy();
		TabBar::SetSystemMove(nullptr);
		TabBar::TabBar::isInited = false;
		TabBarWidgetStyle::isHomePageView = false;
		ASSERT_TRUE(Tests::SharedDatabase().deleteObjects("recentlyUsed"));
		Data::Login::SetInstanceForTests(nullptr);
	}

	// Loads three documents in order, so tab 0 is "First" and tab 2 is "Third". The window is
	// shown and exposed here because the tests go on to use real geometry and mouse events.
	void openThree() {
		for (const auto name : { "First", "Second", "Third" }) {
			const auto path = write(
				QString(name) + ".tavrio",
				Tests::CustomDocument());
			_main->loadTemplateFromFile(path, -1, name);
		}
		const auto window = _main->window();
		window->show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
		ASSERT_EQ(_tabs->count(), 3);
	}
	// A shot is taken of the whole strip, while tabRect() is relative to the bar inside it, so the
	// rectangles have to be mapped.
	[[nodiscard]] QPoint inStrip(QWidget *child, QPoint at) const {
		return child->mapTo(_strip, at);
	}
	// For a tab the shown and the expected text are the same tabText(), so the list stays right
	// after a rename. Only the home button is compared with a fixed word.
	[[nodiscard]] std::vector<Tests::ShotText> captions() const {
		auto result = std::vector<Tests::ShotText>();
		const auto bar = _strip->tabBar();
		for (auto i = 0; i != bar->count(); ++i) {
			const auto tab = bar->tabRect(i);
			result.push_back({
				bar->tabText(i),
				bar->tabText(i),
				st::defaultTabBar.textFg->color,
				QRect(inStrip(bar, tab.topLeft()), tab.size()),
			});
		}
		const auto home = _strip->homeButton();
		result.push_back({
			home->text(),
			"Home",
			st::defaultTabBar.homeButton.textFg->color,
			home->geometry(),
		});
		return result;
	}

	// Read by SetUp, so a derived fixture has to set it in its constructor. Setting it in a test's
	// body would be too late, as the window is built by then.
	bool _recentRow = false;
	// Besides shortening the delays it lets a test check them: clear() before the action, then
	// count(100) for the waits of 100 that were asked for.
	Tests::ScopedWaits _waits = Tests::ScopedWaits(10);
	TabBar::TabBar *_strip = nullptr;
	std::vector<int> _indices;
	rpl::lifetime _lifetime;

};

class TabStripWithRecentTest : public TabStripTest {
protected:
	// gtest constructs the fixture before it calls SetUp, so the flag is in place when the table
	// is filled.
	TabStripWithRecentTest() {
		_recentRow = true;
	}
};

TEST_F(TabStripTest, HomeAndTabsSwitchThePages) {
	const auto &st = st::defaultTabBar;
	EXPECT_EQ(_strip->height(), st.height);
	const auto home = _strip->homeButton();
	const auto advance = QFontMetrics(home->textFont())
		.horizontalAdvance(home->text());
	EXPECT_EQ(home->size(), TabBar::HomeButtonSize(advance));
	// The two calls mark the boundary: a text 26 wide still gets the width of the style, a text 27
	// wide gets 73, which is 46 more than the text.
	EXPECT_EQ(TabBar::HomeButtonSize(26),
		QSize(st.homeButton.width, st.homeButton.height));
	EXPECT_EQ(TabBar::HomeButtonSize(27), QSize(73, st.homeButton.height));
	// At home from the start, and with nothing used recently the panel
	// offers only a new label.
	EXPECT_TRUE(_strip->homeShown());
	// The button's background tells the state: bgOver while home is shown, bg while a tab is.
	EXPECT_EQ(home->bgColor()->color, st.homeButton.bgOver->color);
	EXPECT_FALSE(_strip->rightPanel()->menuButton()->isVisibleTo(_strip));
	EXPECT_TRUE(_strip->rightPanel()->newLabelButton()->isVisibleTo(_strip));
	EXPECT_FALSE(TabBar::TabBar::isInited);
	// No tab to rename.
	_strip->setTabText(-1, "Nothing");
	// -1 stands for the current tab. With no tab at all the call above has nothing to rename and
	// must not create one.
	EXPECT_EQ(_strip->tabBar()->count(), 0);
	auto requests = std::vector<std::pair<bool, bool>>();
	_strip->homeRequests() | rpl::with_next([&](std::pair<bool, bool> r) {
		requests.push_back(r);
	}, _lifetime);

	openThree();
	EXPECT_TRUE(TabBar::TabBar::isInited);
	EXPECT_FALSE(_main->isHomePageShown());
	const auto bar = _strip->tabBar();
	// Bottom-aligned in the strip.
	EXPECT_EQ(home->geometry().bottom(), _strip->height() - 1);
	// QRect::bottom() is the last row inside the rectangle, hence the height less one.
	EXPECT_EQ(bar->geometry().bottom(), _strip->height() - 1);
	EXPECT_GE(home->x(), 74 + 6);

	// Home: the home page shows and -1 comes out at once; the tabs draw
	// home only after the delay.
	_indices.clear();
	// Cleared right before the click, so that the count of 100 below belongs to this click and not
	// to the loading of the tabs.
	_waits.clear();
	QTest::mouseClick(home, Qt::LeftButton);
	EXPECT_TRUE(_main->isHomePageShown());
	EXPECT_EQ(_indices, (std::vector<int>{ -1 }));
	// Requests have been collected since before the tabs were loaded, so only the last one is
	// compared.
	ASSERT_FALSE(requests.empty());
	EXPECT_EQ(requests.back(), std::make_pair(true, true));
	EXPECT_EQ(home->bgColor()->color, st.homeButton.bgOver->color);
	// Checked before events are processed again: the flag is set by a timer, which can fire only
	// inside the SpinUntil below.
	EXPECT_FALSE(TabBarWidgetStyle::isHomePageView);
	EXPECT_TRUE(Tests::SpinUntil([] {
		return TabBarWidgetStyle::isHomePageView;
	}));
	EXPECT_EQ(_waits.count(100), 1);
	bar->update();
	Tests::CheckWidgetShot(*_strip, "tab_strip_home", _strip->size(), captions());

	// A press on the current tab returns to it, with no change of index.
	_indices.clear();
	const auto current = bar->currentIndex();
	QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(current).center());
	EXPECT_FALSE(_main->isHomePageShown());
	EXPECT_EQ(_tabs->currentView(), _tabs->viewAt(current));
	// The bar's own index stays the same, so the only value is -1. Code that listens must not wait
	// for a tab's index to learn that home was left.
	EXPECT_EQ(_indices, (std::vector<int>{ -1 }));
	EXPECT_EQ(home->bgColor()->color, st.homeButton.bg->color);
	EXPECT_TRUE(Tests::SpinUntil([] {
		return !TabBarWidgetStyle::isHomePageView;
	}));

	// Selecting another tab: its index, then -1.
	_strip->setCurrentIndex(0);
	_indices.clear();
	// Tab 0 was selected first so that this is a real change of index. The values from that
	// earlier selection are cleared.
	_strip->setCurrentIndex(2);
	EXPECT_EQ(_indices, (std::vector<int>{ 2, -1 }));
	EXPECT_EQ(_tabs->currentView(), _tabs->viewAt(2));

	// Three cases in a row: -1 renames the current tab, here 2; 7 is past the end and changes
	// nothing; 1 renames that tab although it is not current.
	_strip->setTabText(-1, "Renamed");
	EXPECT_EQ(bar->tabText(2), "Renamed");
	_strip->setTabText(7, "Nothing");
	_strip->setTabText(1, "Middle");
	EXPECT_EQ(bar->tabText(0), "First");
	EXPECT_EQ(bar->tabText(1), "Middle");

	// The current tab hovered shows its rename button.
	QTest::mouseMove(bar, bar->tabRect(2).center());
	// Sent straight to the bar, so the hover is handled before the shot is taken, whatever the
	// platform does with the pointer move above. No button is held, which makes it a hover and not
	// a drag.
	auto move = QMouseEvent(
		QEvent::MouseMove,
		bar->tabRect(2).center(),
		bar->mapToGlobal(bar->tabRect(2).center()),
		Qt::NoButton,
		Qt::NoButton,
		Qt::NoModifier);
	QApplication::sendEvent(bar, &move);
	Tests::CheckWidgetShot(*_strip, "tab_strip_three_tabs", _strip->size(), captions());
}

TEST_F(TabStripTest, ClosingAndTheTabLimit) {
	openThree();
	const auto bar = _strip->tabBar();
	// An unsaved tab asks first.
	Graphics::Scene *scene = _tabs->viewAt(1)->labelScene();
	// The shape gives the tab a change, and setSaved(false) marks it as unsaved, which is what
	// makes the close button ask.
	scene->addShape(QPointF(5, 5));
	_tabs->viewAt(1)->setSaved(false);
	const auto center = bar->closeButtonRect(1).center();
	QTest::mouseClick(bar, Qt::LeftButton, {}, center);
	const auto dialog = topLayer();
	ASSERT_NE(dialog, nullptr);
	// The tab has to stay as long as the question is unanswered.
	EXPECT_EQ(_tabs->count(), 3);
	// Saved tabs go at once; the last one takes the editor home.
	const auto views = std::vector<Graphics::View*>{
		_tabs->viewAt(0),
		_tabs->viewAt(2),
	};
	// Removing the tab through the tab widget skips the question. The former tab 2 moves to index
	// 1, so the next click closes views[1] and leaves views[0].
	_tabs->removeTab(1);
	QTest::mouseClick(bar, Qt::LeftButton, {}, bar->closeButtonRect(1).center());
	ASSERT_EQ(_tabs->count(), 1);
	EXPECT_EQ(_tabs->viewAt(0), views[0]);
	QTest::mouseClick(bar, Qt::LeftButton, {}, bar->closeButtonRect(0).center());
	EXPECT_EQ(_tabs->count(), 0);
	EXPECT_TRUE(_main->isHomePageShown());
	EXPECT_TRUE(_strip->homeShown());
}

TEST_F(TabStripTest, TheStripIsTheTitleBar) {
	openThree();
	const auto window = _main->window();
	auto moves = std::vector<QWindow*>();
	// Records the request in place of starting a real window move, which the test could neither
	// follow nor end.
	TabBar::SetSystemMove([&](QWindow *handle) {
		moves.push_back(handle);
	});
	// The free area right of the panel.
	const auto free = QPoint(_strip->width() - 30, _strip->height() / 2);
	// The point must hit the strip itself: a child there would receive the mouse events instead.
	ASSERT_EQ(_strip->childAt(free), nullptr);
	QTest::mouseMove(_strip, free);
	QTest::mouseMove(_strip, free + QPoint(5, 0));
	EXPECT_TRUE(moves.empty());
	QTest::mousePress(_strip, Qt::LeftButton, {}, free);
	// Built by hand because a drag needs the left button among the held ones, while button() of a
	// move is NoButton.
	auto drag = QMouseEvent(
		QEvent::MouseMove,
		free + QPoint(8, 0),
		_strip->mapToGlobal(free + QPoint(8, 0)),
		Qt::NoButton,
		Qt::LeftButton,
		Qt::NoModifier);
	QApplication::sendEvent(_strip, &drag);
	QTest::mouseRelease(_strip, Qt::LeftButton, {}, free);
	ASSERT_EQ(moves.size(), 1u);
	EXPECT_EQ(moves[0], window->windowHandle());
	// The event still carries the left button, but the press before it has been released, so no
	// second move may start.
	QApplication::sendEvent(_strip, &drag);
	EXPECT_EQ(moves.size(), 1u);

	const auto maximised = [&] {
		return (window->windowState() & Qt::WindowMaximized) != 0;
	};
	// If the window were maximised already, the first double click would restore it and the two
	// checks below would be swapped.
	ASSERT_FALSE(maximised());
	QTest::mouseDClick(_strip, Qt::LeftButton, {}, free);
	EXPECT_TRUE(Tests::SpinUntil(maximised));
	QTest::mouseDClick(_strip, Qt::LeftButton, {}, free);
	EXPECT_TRUE(Tests::SpinUntil([&] { return !maximised(); }));
}

// The strip's top rows hold no tab or button: in its colour across the
// whole window, at the home page and with a label open, at two widths
// (the tabs' area is narrower than the window by the side panels).
TEST_F(TabStripTest, TheStripIsOneColourAcrossTheWindow) {
	const auto bg = st::defaultTabBar.bg->color;
	const auto window = _main->window();
	window->show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
	// Grabs the main window and not the strip, so that a widget lying over the strip, or an area
	// the strip leaves free, shows up as a wrong colour.
	const auto check = [&](const char *name) {
		SCOPED_TRACE(name);
		EXPECT_EQ(_strip->pos(), QPoint());
		EXPECT_EQ(_strip->width(), _main->width());
		const auto shot = _main->grab(
			QRect(0, 0, _main->width(), _strip->height())).toImage();
		Tests::SaveArtifact(shot, QString("tab_strip_") + name);
		auto wrong = 0;
		auto first = -1;
		for (auto y = 0; y != 2; ++y) {
			for (auto x = 0; x != shot.width(); ++x) {
				if (QColor(shot.pixel(x, y)) != bg) {
					++wrong;
					// Keeps the first hit in scan order, row by row, which need not be the
					// leftmost: wrong pixels at (900, 0) and (100, 1) report 900.
					first = (first < 0) ? x : first;
				}
			}
		}
		EXPECT_EQ(wrong, 0) << "first at x = " << first
			<< " of " << shot.width();
	};
	const auto resize = [&](int width) {
		window->resize(width, 800);
		// The window system may apply the size later. The events processed afterwards let the
		// layouts settle before the grab.
		ASSERT_TRUE(Tests::SpinUntil([&] {
			return window->width() == width;
		}));
		QCoreApplication::processEvents();
	};
	// The tabs' area takes its size last when the window is shown and
	// when it is resized: after the strip was laid out.
	check("start");
	for (const auto width : { 1280, 1500 }) {
		SCOPED_TRACE(width);
		resize(width);
		// At 1280 no label is open yet, so this is "home". At 1500 the label from the first pass
		// is open, so it is "label_resized".
		check(_strip->homeShown() ? "home" : "label_resized");
		const auto path = write(
			QString("Strip%1.tavrio").arg(width),
			Tests::CustomDocument());
		const auto before = _tabs->count();
		_main->loadTemplateFromFile(path, -1, "Strip");
		ASSERT_TRUE(Tests::SpinUntil([&] {
			return _tabs->count() > before;
		}));
		QCoreApplication::processEvents();
		check("label");
	}
	_strip->homeClicks(true, false);
	QCoreApplication::processEvents();
	check("home_again");
}

TEST_F(TabStripTest, ThePanelAsksForNewLabels) {
	// A panel of its own in the window: the strip's opens the tab
	// widget's menu.
	const auto owned = std::make_unique<TabBar::RightPanel>(_main);
	const auto panel = owned.get();
	panel->move(600, 100);
	panel->show();
	auto labels = 0;
	auto points = std::vector<QPoint>();
	panel->newLabelRequests() | rpl::with_next([&] {
		++labels;
	}, _lifetime);
	panel->newMenuRequests() | rpl::with_next([&](QPoint point) {
		points.push_back(point);
	}, _lifetime);
	const auto window = _main->window();
	window->show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

	// A synthetic move reaches the window a moment after the click.
	struct Moves final : QObject {
		// Counts only moves that Qt marks as synthesized by the application, so a real pointer
		// over the window does not matter. Returning false lets the events pass on.
		bool eventFilter(QObject */*watched*/, QEvent *e) override {
			if (e->type() == QEvent::MouseMove
				&& static_cast<QMouseEvent*>(e)->source()
					== Qt::MouseEventSynthesizedByApplication) {
				++count;
			}
			return false;
		}
		int count = 0;
	} moves;
	window->windowHandle()->installEventFilter(&moves);
	_waits.clear();
	const auto menu = panel->menuButton();
	// Shown by hand, so the click does not depend on the recently-used list, which is empty here.
	menu->show();
	QTest::mouseClick(menu, Qt::LeftButton);
	ASSERT_EQ(points.size(), 1u);
	const auto geometry = menu->geometry();
	// The menu is to open under the middle of the button. The button's geometry is relative to the
	// panel, so the panel maps it to the screen.
	EXPECT_EQ(points[0], panel->mapToGlobal(
		QPoint(geometry.center().x(), geometry.bottom())));
	EXPECT_EQ(_waits.count(50), 1);
	EXPECT_TRUE(Tests::SpinUntil([&] { return moves.count == 1; }));
	window->windowHandle()->removeEventFilter(&moves);
	EXPECT_EQ(labels, 0);
	QTest::mouseClick(panel->newLabelButton(), Qt::LeftButton);
	EXPECT_EQ(labels, 1);

	// Gone before their timers run: nothing runs.
	{
		// Both objects leave the scope right after the calls, with their timers still pending.
		auto lonely = TabBar::RightPanel(nullptr);
		QTest::mouseClick(lonely.newLabelButton(), Qt::LeftButton);
		auto strip = TabBar::TabBar(nullptr);
		strip.homeClicks(true, false);
	}
	// Longer than the shortened waits of 10 ms, so a timer that outlived its object would fire
	// here and set the flag.
	QTest::qWait(30);
	EXPECT_FALSE(TabBarWidgetStyle::isHomePageView);
}

TEST_F(TabStripWithRecentTest, TheMenuButtonFollowsTheRecentList) {
	const auto menu = _strip->rightPanel()->menuButton();
	EXPECT_TRUE(menu->isVisibleTo(_strip));
	ASSERT_TRUE(Tests::SharedDatabase().deleteObjects("recentlyUsed"));
	// Reads the list again from the table just emptied; the button has to follow that reload.
	Data::Login::getInstance()->initRecentlyUsed(QString());
	EXPECT_FALSE(menu->isVisibleTo(_strip));
}

// X typed into the fields of a real tab moves its element in the tab's
// document, as one step.
TEST_F(TabStripTest, TypedXMovesTheElementOfTheTab) {
	const auto view = open(Tests::CustomDocument());
	ASSERT_NE(view, nullptr);
	const auto bar = dynamic_cast<Graphics::ItemBaseInfo*>(view->topBar());
	ASSERT_NE(bar, nullptr);
	const auto scene = view->labelScene();
	const auto shape = scene->addShape(QPointF(40., 40.));
	scene->clearSelection();
	shape->setSelected(true);
	// The fields follow the selection with a delay, and typing into a disabled field would do
	// nothing.
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return bar->field(0)->isEnabled();
	}));
	// Counted after the shape is added, so that only the edit is measured.
	const auto before = view->undoStack()->count();
	const auto x = bar->field(0);
	x->setFocus();
	x->selectAll();
	QTest::keyClicks(x, "12");
	QTest::keyClick(x, Qt::Key_Return);
	// Two digits and Return have to make one undo step, not one for each key.
	EXPECT_EQ(view->undoStack()->count(), before + 1);
	const auto document = view->contentsJson(nullptr, QString(), false, 0);
	const auto layers = document["layers"].array_items();
	// The added shape is the only layer. Its x is stored at 8 units a millimetre, so the typed 12
	// becomes 96.
	ASSERT_EQ(layers.size(), 1u);
	// Scene units: 12 mm.
	EXPECT_NEAR(layers[0]["x"].number_value(), 96., 1e-6)
		<< document.dump();
	Tests::SaveArtifact(_main->window()->grab().toImage(), "tab_strip_window");
}

} // namespace
