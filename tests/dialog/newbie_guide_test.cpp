/*
 * Drives the first-use guides in a real editor window, from the bare layer that dims the window
 * and holds one step at a time up to the full home, editor and continue guides. Simple panels with
 * known sizes test the layer's own geometry and clicks, while the real steps are walked through
 * their buttons. Results are read in three places: the global layer pointer, the settings read
 * back from storage and the counted tracking events. Those events outlive a single test, so they
 * are compared as a difference before and after. The simulated printer bus has to be set up before
 * the application runs.
 */
#include "Dialog/newbie_guide.h"

#include "Data/data_event_tracking.h"
#include "Database/global.h"
#include "Dialog/continue_label_guide.h"
#include "Dialog/edit_label_guide.h"
#include "Dialog/home_page_guide.h"
#include "Dialog/move_item_guide.h"
#include "Dialog/new_label_guide.h"
#include "Dialog/print_label_guide.h"
#include "Graphics/widgets/Scene/scene.h"
#include "MainWindow/home_page.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "LeftBar/left_bar.h"
#include "MainWindow/main_widget.h"
#include "Net/event_tracking.h"
#include "Printer/printer_models.h"
#include "Printer/usb_printer.h"
#include "RightBar/right_bar.h"
#include "ToolBar/device_state.h"
#include "ToolBar/tool_bar.h"
#include "Workspace/canvas_factory.h"
#include "Workspace/editor_chrome.h"
#include "application/application.h"
#include "Storage/storage.h"
#include "core/core_settings.h"
#include "styles/palette.h"
#include "styles/style_Dialog.h"
#include "support/editor_window.h"
#include "support/fake_http_server.h"
#include "support/find_child.h"
#include "support/shared_database.h"
#include "support/sim_printer.h"
#include "support/sim_session.h"
#include "support/sim_usb_bus.h"
#include "support/test_artifacts.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/label.h"
#include "ui/widgets/media_player_widget.h"

#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsItem>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QUndoStack>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace {

namespace Guide = Dialog::NewbieGuide;
namespace Keys = Network::EventTrackingKey;

// An empty 40 × 30 label: with no layers of its own, elements that the guide adds are easy to
// count.
constexpr auto kLabel = "{\"direct\": 0, \"editorType\": 3, \"height\": 30, "
	"\"layers\": [], \"pageDirect\": 0, \"size\": {\"direction\": 0, "
	"\"height\": 30, \"isCustom\": true, \"labelId\": \"\", "
	"\"labelName\": \"stock\", \"width\": 40}, \"version\": 1000, "
	"\"width\": 40}";

// The process's printer session runs on the simulated bus in this suite:
// any test that starts the application first would make it on libusb.
class SimulatedSession final : public ::testing::Environment {
public:
	// Google Test runs environments before the first test, so the session is already on the
	// simulated bus whichever test comes first.
	void SetUp() override {
		(void)Tests::SessionBus();
	}
};
// Google Test takes ownership of the environment and deletes it. Registering it from a static
// initialiser gets it in before the tests start.
const auto kSession = ::testing::AddGlobalTestEnvironment(
	new SimulatedSession());

// A bare step panel of a fixed size, for the layer's own rules.
class Panel final : public Guide::NewbieGuideLayerContent {
public:
	// The default of 100 × 60 is what the placement sums in the tests below are worked out with.
	explicit Panel(QWidget *parent, QSize size = QSize(100, 60))
	: NewbieGuideLayerContent(parent) {
		resize(size);
	}

};

// Prepares a shown window in which no guide starts by itself, and a small target widget at a known
// place. Tests show steps through show() or the guide's own functions and then look at layer().
class NewbieGuideTest : public Tests::EditorWindowSuite {
protected:
	void SetUp() override {
		// The printer session of the process, on the simulated bus.
		(void)Tests::SessionBus();
		// A user with recently used labels never gets the editor guide:
		// another suite's rows would hide it.
		ASSERT_TRUE(Tests::SharedDatabase().deleteObjects("recentlyUsed"));
		EditorWindowSuite::SetUp();
		// Done for the editor guide, or opening a label would start it over the test's own step.
		settings().editorGuideDone = 1;
		settings().continueGuideDone = 0;
		// Lets tracking events be recorded. One test turns it off to show that the counts then
		// stay as they are.
		settings().privacySwitch = 1;
		settings().language = Core::Settings::Language::English;
		_main->window()->show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(_main->window()));
		// Not done only once the home page has shown: its own start
		// would open the welcome box over every test.
		settings().homeGuideDone = 0;
		// Written out at once, so that a value found later by readSavedSettings() is one the guide
		// has saved and not a leftover.
		_application.storage().impl().writeSettings();
		_target = new QWidget(_main);
		// The 80 × 40 target at (300, 200) is the base of the expected positions below: its right
		// edge is at 380 and its lower one at 240.
		_target->setGeometry(300, 200, 80, 40);
		_target->show();
	}
	void TearDown() override {
		Guide::closeLayer();
		// The pointer is guarded, so it is null when a test has already deleted the target, and
		// deleting null does nothing.
		delete _target.data();
	}

	[[nodiscard]] Core::Settings &settings() const {
		return _application.settings();
	}
	// The layer is global to the guide and read afresh each time. It may be null before the first
	// step has been shown.
	[[nodiscard]] static Guide::NewbieGuideLayer *layer() {
		return Guide::_newbieGuideLayer.data();
	}
	[[nodiscard]] static bool shown() {
		return Guide::layerVisible();
	}
	// How many times the event was counted with the value so far.
	[[nodiscard]] static int events(const QString &key, const QString &value) {
		// The numbers are added up instead of counting the records, since one record can stand for
		// several occurrences. The ids the query fills in are not needed here.
		auto ids = std::vector<int32>();
		auto result = 0;
		for (const auto &event : Data::EventTracking::eventTrackingDatas(
				ids, 0, true)) {
			if (event.eventType == key && event.value == value) {
				result += event.number;
			}
		}
		return result;
	}
	// Joins the types of all events recorded with this value, whatever their key, so a step that
	// should record nothing can be checked without naming one.
	[[nodiscard]] static QString dump(const QString &value) {
		auto ids = std::vector<int32>();
		auto result = QString();
		for (const auto &event : Data::EventTracking::eventTrackingDatas(
				ids, 0, true)) {
			if (event.value == value) {
				result += event.eventType + ' ';
			}
		}
		return result;
	}
	// The layer takes over the panel, and the caller keeps a plain pointer to it. A missing target
	// is replaced by the fixture's, so a test that wants no target has to call showLayer() itself.
	Panel *show(Guide::NewbieGuideLayerOption option, int index = 0) {
		auto panel = object_ptr<Panel>(_main);
		const auto raw = panel.data();
		option.target = option.target ? option.target : _target.data();
		Guide::showLayer(std::move(panel), option, index);
		return raw;
	}
	// The dialogs are in the window's layer stack, above the main widget.
	void shootWindow(const QString &name) {
		QTest::qWait(300);
		const auto window = _main->window();
		Tests::CheckWidgetShot(*window, name, window->size());
	}
	void shoot(const QString &name) {
		Tests::CheckWidgetShot(*_main, name, _main->size());
	}
	// Marks the editor guide done again first, as a test may have reset it, so that the label
	// opens without a step over it.
	[[nodiscard]] Graphics::View *openLabel() {
		settings().editorGuideDone = 1;
		const auto view = open(kLabel);
		EXPECT_NE(view, nullptr);
		return view;
	}

	// Guarded because one test deletes the target under an open step, and TearDown() still has to
	// cope with that.
	QPointer<QWidget> _target;

};

TEST_F(NewbieGuideTest, NullTargetShowsNothingAndAStepReplacesTheLastInOneCall) {
	auto empty = object_ptr<Panel>(_main);
	const auto weak = QPointer<Panel>(empty.data());
	// The options are, in order, the target, whether a hole is cut, whether the hole is grown by a
	// margin, the side for the panel, and whether the window is dimmed. Without a target none of
	// the rest matters.
	Guide::showLayer(std::move(empty), { nullptr, true, true, 4, true }, 0);
	EXPECT_FALSE(shown());
	EXPECT_FALSE(weak->isVisible());

	const auto first = show({});
	ASSERT_TRUE(shown());
	const auto same = layer();
	EXPECT_EQ(same->content(), first);
	EXPECT_EQ(first->index(), 0);
	EXPECT_EQ(first->target(), _target.data());
	EXPECT_EQ(same->geometry(), _main->rect());
	const auto second = show({}, 3);
	// The second step reuses the layer instead of opening another, so the dimming does not go away
	// between two steps.
	EXPECT_EQ(layer(), same);
	EXPECT_TRUE(same->isVisible());
	EXPECT_EQ(same->content(), second);
	EXPECT_FALSE(first->isVisible());
	// The replaced panel is hidden but is still a child of the layer, which is why it can be read
	// here.
	EXPECT_EQ(first->parentWidget(), same);
	EXPECT_EQ(second->index(), 3);
}

TEST_F(NewbieGuideTest, PlacementTable) {
	const auto &st = st::defaultNewbieGuideLayer;
	const auto gap = st.contentSpacing;
	const auto m = st.cutoutMargin;
	// The offsets are for a 100 × 60 panel at an 80 × 40 hole. Placement 0 is centred above, so x
	// is (80 - 100) / 2 = -10 and the panel starts at 290. Placement 1 is centred below, 2 is
	// centred on the left, 3 is on the left with the tops level, and 4 is the same on the right.
	// An unknown value such as -1 acts as 4.
	struct Case {
		int placement = 0;
		bool expand = false;
		QPointF expected; // relative to the hole
	};
	// The hole (x, y, w, h) is the target, grown by m with expand.
	const auto cases = std::vector<Case>{
		{ 0, false, { (80 - 100) / 2., -gap - 60. } },
		{ 1, false, { (80 - 100) / 2., 40. + gap } },
		{ 2, false, { -gap - 100., (40 - 60) / 2. } },
		{ 3, false, { -gap - 100., 0. } },
		{ 4, false, { 80. + gap, 0. } },
		{ -1, false, { 80. + gap, 0. } },
		{ 0, true, { (80 + 2 * m - 100) / 2., -gap - 60. } },
		{ 3, true, { -gap - 100., 0. } },
		{ 4, true, { 80. + 2 * m + gap, 0. } },
	};
	for (const auto &entry : cases) {
		const auto panel = show({ nullptr, true, entry.expand, entry.placement, true });
		const auto e = entry.expand ? m : 0;
		// Growing by the margin moves the corner up and left by it and adds it twice to each side,
		// so the centre stays where it was.
		const auto hole = QRectF(300 - e, 200 - e, 80 + 2 * e, 40 + 2 * e);
		EXPECT_EQ(layer()->hole(), hole) << entry.placement;
		const auto expected = hole.topLeft() + entry.expected;
		EXPECT_EQ(layer()->contentPos(), expected) << entry.placement;
		// contentPos() keeps fractions, while the widget's position is cut down to whole pixels.
		EXPECT_EQ(panel->pos(), QPoint(int(expected.x()), int(expected.y())))
			<< entry.placement << ' ' << entry.expand;
	}
	// Placement 0: the bottom is `gap` above the hole.
	const auto above = show({ nullptr, true, false, 0, true });
	EXPECT_EQ(above->geometry().bottom() + 1 + gap, 200);

	// A target at the window's edges: the panel stays inside, beside the
	// hole where there is room.
	const auto full = layer()->rect();
	// Each target stands so close to an edge that the wanted side has no room: at x = 10, for
	// instance, a panel 100 wide cannot fit on the left. The panel then has to be moved, not cut
	// off.
	for (const auto &[where, placement] : {
			std::pair{ QPoint(full.width() - 40, 200), 4 },
			{ QPoint(10, 200), 2 },
			{ QPoint(300, 5), 0 },
			{ QPoint(300, full.height() - 20), 1 } }) {
		_target->move(where);
		const auto panel = show({ nullptr, true, false, placement, true });
		EXPECT_TRUE(full.contains(panel->geometry()))
			<< placement << ' ' << panel->geometry().x() << ','
			<< panel->geometry().y();
	}
	// Back to the usual place, as the sums below start from (300, 200) again.
	_target->move(300, 200);

	// Without clip: centred on the target, no hole.
	const auto centred = show({ nullptr, false, true, 4, true });
	EXPECT_TRUE(layer()->hole().isNull());
	// The panel is larger than the target in both directions, so it starts 10 to the left and 10
	// above, at (290, 190).
	EXPECT_EQ(centred->pos(), QPoint(300 + (80 - 100) / 2, 200 + (40 - 60) / 2));

	// Without mask: the layer is the panel, at the panel's place.
	const auto floating = show({ nullptr, true, false, 4, false });
	// The target ends at 380, so the layer starts there plus the gap. It has shrunk to the panel's
	// size, which puts the panel at its origin and leaves the rest of the window free for clicks.
	EXPECT_EQ(layer()->geometry(), QRect(QPoint(380 + gap, 200), floating->size()));
	EXPECT_EQ(floating->pos(), QPoint(0, 0));
	EXPECT_EQ(layer()->contentPos(), QPointF());
	// Nothing is painted by the layer itself.
	auto image = QImage(layer()->size(), QImage::Format_ARGB32_Premultiplied);
	image.fill(Qt::transparent);
	// Empty render flags leave out the child widgets, so the panel is not in the picture and the
	// pixel shows what the layer alone paints.
	layer()->render(&image, {}, {}, QWidget::RenderFlags());
	EXPECT_EQ(image.pixelColor(2, 2).alpha(), 0);
}

// Reads the layer's own painting pixel by pixel, then checks that a resize makes it look at the
// target again.
TEST_F(NewbieGuideTest, DimsOutsideTheHoleAndFollowsResizes) {
	for (const auto &[scale, width] : { std::pair{ 100, 1 }, { 150, 2 }, { 200, 3 } }) {
		EXPECT_EQ(Guide::NewbieGuideLayer::OutlineWidth(scale), width) << scale;
	}
	show({ nullptr, true, true, 4, true });
	auto image = QImage(layer()->size(), QImage::Format_ARGB32);
	image.fill(Qt::transparent);
	layer()->render(&image, {}, {}, QWidget::RenderFlags());
	const auto dim = image.pixelColor(5, 5);
	// Black at 77 of 255, about 30 %, lies over everything but the hole, whose centre has to stay
	// fully clear.
	EXPECT_EQ(dim.alpha(), 77);
	EXPECT_EQ(dim.red(), 0);
	const auto hole = layer()->hole().toRect();
	EXPECT_EQ(image.pixelColor(hole.center()).alpha(), 0);
	// The outline is in the theme colour.
	const auto edge = image.pixelColor(hole.center().x(), hole.top());
	// More opaque than the dimming, so there is a line, and more green than red, which tells the
	// theme colour from the red used for the printer step.
	EXPECT_GT(edge.alpha(), 77);
	EXPECT_GT(edge.green(), edge.red());
	shoot("guide_layer_plain");

	// A resize moves hole and panel with the target.
	_target->move(100, 120);
	// Moving the target changes nothing by itself here; it is the resize that makes the layer
	// follow.
	_main->resize(950, 640);
	EXPECT_EQ(layer()->geometry(), _main->rect());
	// The step is shown with a grown hole, and the margin is 10, so a target at (100, 120) gives a
	// hole that starts at (90, 110).
	EXPECT_EQ(layer()->hole().topLeft(), QPointF(100 - 10, 120 - 10));
	// A target that went closes the step on the next resize.
	delete _target.data();
	// The layer does not own its target and finds out at the resize that it is gone. It must then
	// close instead of using the old pointer.
	_main->resize(900, 600);
	EXPECT_FALSE(shown());
}

TEST_F(NewbieGuideTest, ClicksOpenTheExitStripOnlyOnTheDimmedArea) {
	const auto panel = show({ nullptr, true, false, 4, true });
	const auto l = layer();
	const auto tip = l->tip();
	ASSERT_NE(tip, nullptr);
	EXPECT_FALSE(tip->isVisible());
	// The hole's edge counts as inside; the panel swallows its clicks.
	QTest::mouseClick(l, Qt::LeftButton, {}, QPoint(300, 200));
	// The last pixel of the target: 300 + 80 - 1 and 200 + 40 - 1. Together with the first one it
	// covers both ends of the hole.
	QTest::mouseClick(l, Qt::LeftButton, {}, QPoint(379, 239));
	QTest::mouseClick(l, Qt::LeftButton, {}, panel->geometry().center());
	EXPECT_FALSE(tip->isVisible());

	QTest::mouseClick(l, Qt::LeftButton, {}, QPoint(50, 60));
	ASSERT_TRUE(tip->isVisible());
	// The strip opens 20 below the click with the same x, so a click at (50, 60) puts it at (50,
	// 80).
	EXPECT_EQ(tip->pos(), QPoint(50, 80));
	EXPECT_EQ(tip->question()->text(), "Exit tutorial?");
	shoot("guide_exit_strip");
	// A click on the strip keeps it; on the panel it goes.
	QTest::mouseClick(l, Qt::LeftButton, {}, tip->geometry().center());
	EXPECT_TRUE(tip->isVisible());
	// A click on the panel means that the user goes on with the step, so the question is
	// withdrawn.
	QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(5, 5));
	EXPECT_FALSE(tip->isVisible());
	// Near the bottom right it is pulled inside; near the top left not.
	const auto corner = QPoint(l->width() - 3, l->height() - 3);
	QTest::mouseClick(l, Qt::LeftButton, {}, corner);
	// The strip would start beyond the lower edge here. It is pushed back until its last pixel is
	// the last one of the layer.
	EXPECT_EQ(tip->geometry().bottomRight(), QPoint(l->width() - 1, l->height() - 1));
	QTest::mouseClick(l, Qt::LeftButton, {}, QPoint(1, 1));
	EXPECT_EQ(tip->pos(), QPoint(1, 21));
	// Its cross hides it and the guide goes on.
	tip->closeButton()->clicked({}, Qt::LeftButton);
	EXPECT_FALSE(tip->isVisible());
	EXPECT_TRUE(shown());

	// Without clip a click anywhere beside the panel opens it.
	show({ nullptr, false, true, 4, true });
	// The panel is centred on the target and covers y from 190 to 249, so the point (340, 270)
	// lies just below it.
	QTest::mouseClick(l, Qt::LeftButton, {}, QPoint(340, 220) + QPoint(0, 50));
	EXPECT_TRUE(tip->isVisible());
}

// Closes each step by its cross and checks two things: which event is counted, and which guide is
// saved as done. The kind of panel decides the guide, and the index decides the event within it.
TEST_F(NewbieGuideTest, LeavingRecordsTheStepsSkipAndMarksItsGuideDone) {
	// The recorded value is this Chinese word even though the suite runs in English: it is a fixed
	// key of the statistics, not a translated text.
	const auto skip = QStringLiteral("跳过");
	struct Case {
		int kind = 0; // 0 new label, 1 continue, 2 editor, 3 strip alone
		int index = 0;
		QString key;
	};
	// An empty key stands for a step whose leaving is not counted: the continue hint and the last
	// editor step. The last row leaves without a panel, which counts as the first editor step.
	const auto cases = std::vector<Case>{
		{ 0, 0, Keys::EVENT_HOMEGUIDE_CONNECT_CLICK },
		{ 0, 1, Keys::EVENT_HOMEGUIDE_CREATELABEL_CLICK },
		{ 1, 0, QString() },
		{ 2, 0, Keys::EVENT_EDITGUIDE_ADD_ELEMENT },
		{ 2, 1, Keys::EVENT_EDITGUIDE_MOVE_ELEMENT },
		{ 2, 2, Keys::EVENT_EDITGUIDE_SETSTYLE_ELEMENT },
		{ 2, 3, Keys::EVENT_EDITGUIDE_SETALIGN_ELEMENT },
		{ 2, 4, QString() },
		{ 3, 0, Keys::EVENT_EDITGUIDE_ADD_ELEMENT },
	};
	// With the switch off nothing may be counted, but the guide is still marked as done, or it
	// would come back at the next start.
	for (const auto privacy : { 1, 0 }) {
		settings().privacySwitch = privacy;
		for (const auto &entry : cases) {
			// All three marks are reset for each row, so a mark left by the row before cannot pass
			// for this row's result.
			settings().homeGuideDone = 0;
			settings().editorGuideDone = 0;
			settings().continueGuideDone = 0;
			const auto before = entry.key.isEmpty() ? 0 : events(entry.key, skip);
			const auto all = dump(skip).size();
			auto step = object_ptr<Guide::NewbieGuideLayerContent>(nullptr);
			switch (entry.kind) {
			case 0: step = object_ptr<Guide::NewLabelGuide>(_main); break;
			case 1: step = object_ptr<Guide::ContinueLabelGuide>(_main, QString()); break;
			// A bare panel is enough for the editor rows: whatever is neither the home step nor
			// the continue hint is treated as part of the editor guide.
			default: step = object_ptr<Panel>(_main); break;
			}
			const auto raw = step.data();
			Guide::showLayer(std::move(step), { _target, true, false, 4, true }, entry.index);
			ASSERT_TRUE(shown());
			if (entry.kind == 3) {
				Guide::leaveTutorial(nullptr);
			} else {
				raw->closeButton()->clicked({}, Qt::LeftButton);
			}
			EXPECT_FALSE(shown());
			const auto saved = _application.readSavedSettings();
			// Kind, index and privacy setting, to tell in a failure message which of the eighteen
			// runs it was.
			const auto where = QString("%1 %2 %3").arg(entry.kind).arg(entry.index).arg(privacy);
			EXPECT_EQ(saved->homeGuideDone.current(), (entry.kind == 0) ? 1 : 0) << where.toStdString();
			EXPECT_EQ(saved->editorGuideDone.current(), (entry.kind >= 2) ? 1 : 0) << where.toStdString();
			// The continue hint is stored as 2 when done, unlike the other two, which use 1.
			EXPECT_EQ(saved->continueGuideDone.current(), (entry.kind == 1) ? 2 : 0) << where.toStdString();
			if (entry.key.isEmpty()) {
				EXPECT_EQ(dump(skip).size(), all) << where.toStdString();
			} else {
				// The switch itself is the expected growth: one more with it on, none with it off.
				EXPECT_EQ(events(entry.key, skip), before + privacy) << where.toStdString();
			}
		}
	}
}

TEST_F(NewbieGuideTest, WelcomeBoxStartsThePrinterStepOrSkips) {
	const auto card = Tests::FindChild<ToolBar::LeftBarDeviceState>(_main);
	ASSERT_NE(card, nullptr);
	// The unconnected state is what selects the first form of the step, with index 0 and a red
	// outline. The printer test below covers the other form.
	ASSERT_FALSE(card->connected());
	const auto start = QStringLiteral("开始");
	const auto welcome = Keys::EVENT_HOMEGUIDE_WELCOME_CLICK;

	const auto before = events(welcome, start);
	Guide::showHomePageGuide(_main->homePage(), card);
	auto box = topDialog<Guide::HomePageGuide>();
	ASSERT_NE(box, nullptr);
	EXPECT_EQ(box->title()->text(), "Welcome to Tavrio Label Design");
	shootWindow("guide_welcome");
	box->startButton()->clicked({}, Qt::LeftButton);
	ASSERT_TRUE(shown());
	EXPECT_EQ(events(welcome, start), before + 1);
	const auto step = dynamic_cast<Guide::NewLabelGuide*>(layer()->content());
	ASSERT_NE(step, nullptr);
	EXPECT_EQ(step->index(), 0);
	EXPECT_EQ(step->target(), card);
	EXPECT_EQ(layer()->borderColour(), st::red->color);
	EXPECT_EQ(step->stepNumber()->text(), "1");
	EXPECT_EQ(step->stepTotal()->text(), "/1");
	EXPECT_EQ(step->button()->text(), "Done");
	EXPECT_EQ(step->title()->text(), "Connect Printer");
	// Starting the guide does not mark it done yet. That happens with Done here, or with Skip
	// further down.
	EXPECT_EQ(_application.readSavedSettings()->homeGuideDone.current(), 0);
	// The hole surrounds the card, the panel stands to its right.
	const auto origin = card->mapTo(_main, QPoint());
	// The card's place is mapped to the main widget first, since the layer covers that widget and
	// shares its coordinates.
	EXPECT_TRUE(layer()->hole().contains(QRectF(origin, QSizeF(card->size()))));
	EXPECT_GT(step->x(), layer()->hole().right());
	shoot("guide_printer_step_red");

	// Done at index 0 records the connect event and ends the home guide.
	const auto next = QStringLiteral("下一步");
	const auto connect = events(Keys::EVENT_HOMEGUIDE_CONNECT_CLICK, next);
	step->button()->clicked({}, Qt::LeftButton);
	EXPECT_FALSE(shown());
	EXPECT_EQ(events(Keys::EVENT_HOMEGUIDE_CONNECT_CLICK, next), connect + 1);
	EXPECT_EQ(_application.readSavedSettings()->homeGuideDone.current(), 1);

	// Skip marks it done at once.
	settings().homeGuideDone = 0;
	// The count may already hold skips from earlier tests, so the check below looks for one more
	// than this.
	const auto skipped = events(welcome, QStringLiteral("跳过"));
	Guide::showHomePageGuide(_main->homePage(), card);
	box = topDialog<Guide::HomePageGuide>();
	ASSERT_NE(box, nullptr);
	box->skipButton()->click();
	EXPECT_FALSE(shown());
	EXPECT_EQ(events(welcome, QStringLiteral("跳过")), skipped + 1);
	EXPECT_EQ(_application.readSavedSettings()->homeGuideDone.current(), 1);
}

// The simulated bus must be the session's before the application runs.
class NewbieGuidePrinterTest : public NewbieGuideTest {
protected:
	// The order matters: the product table and the bus have to be ready before the base SetUp()
	// starts the window, and the bus is asserted on because a session made on another one could
	// not see the simulated printer.
	void SetUp() override {
		ASSERT_TRUE(Tests::InstallSimProducts({ { 1 } }));
		_bus = Tests::SessionBus();
		ASSERT_NE(_bus, nullptr) << "the session was made on another bus";
		NewbieGuideTest::SetUp();
	}
	void TearDown() override {
		// TearDown() also runs after SetUp() has failed, and then there may be no bus to
		// disconnect from.
		if (_bus) {
			Tests::DisconnectSimPrinters(
				*Ui::Platform::UsbPrinter::getInstance(),
				*_bus);
		}
		// The table is taken back after the printers are disconnected, so that other suites do not
		// see the simulated products.
		Ui::Platform::InstallProductTable(nullptr);
		NewbieGuideTest::TearDown();
	}

	std::shared_ptr<Tests::SimUsbBus> _bus;

};

TEST_F(NewbieGuidePrinterTest, ConnectedPrinterGivesTheSecondFormOfThePrinterStep) {
	const auto bus = _bus;
	auto &session = *Ui::Platform::UsbPrinter::getInstance();
	const auto printer = std::make_shared<Tests::SimPrinter>(
		Tests::SimPrinterConfig());
	ASSERT_TRUE(Tests::ConnectSimPrinter(session, *bus, printer, 1, "GUIDE1"));
	const auto card = Tests::FindChild<ToolBar::LeftBarDeviceState>(_main);
	ASSERT_NE(card, nullptr);
	// Makes the card read the session's state now, so the test does not depend on when the card
	// would hear of the connection.
	card->syncPrinterState();
	EXPECT_TRUE(card->connected());

	Guide::showHomePageGuide(_main->homePage(), card);
	const auto box = topDialog<Guide::HomePageGuide>();
	ASSERT_NE(box, nullptr);
	box->startButton()->clicked({}, Qt::LeftButton);
	const auto step = dynamic_cast<Guide::NewLabelGuide*>(layer()->content());
	ASSERT_NE(step, nullptr);
	// Index 1 is the connected form of the same step and not a second step: the number shown to
	// the user is still 1.
	EXPECT_EQ(step->index(), 1);
	EXPECT_EQ(layer()->borderColour(), st::themeColor->color);
	EXPECT_EQ(step->stepNumber()->text(), "1");
	shoot("guide_printer_step_theme");
	const auto next = QStringLiteral("下一步");
	const auto connect = events(Keys::EVENT_HOMEGUIDE_CONNECT_CLICK, next);
	step->button()->clicked({}, Qt::LeftButton);
	// The connect event belongs to index 0, so Done must not count it when the printer is already
	// there. The guide is finished all the same.
	EXPECT_EQ(events(Keys::EVENT_HOMEGUIDE_CONNECT_CLICK, next), connect);
	EXPECT_EQ(_application.readSavedSettings()->homeGuideDone.current(), 1);
}

TEST_F(NewbieGuideTest, VideosFollowTheLanguageGroup) {
	using Language = Core::Settings::Language;
	const auto cases = std::vector<std::pair<Language, QString>>{
		{ Language::Chinese, "chinese" },
		{ Language::Japanese, "japanese" },
		{ Language::English, "english" },
		{ Language::Korean, "english" },
		{ Language::Portuguese, "english" },
		{ Language::French, "english" },
		{ Language::German, "english" },
		{ Language::Italian, "english" },
		{ Language::Spanish, "english" },
	};
	// Chinese and Japanese have clips of their own, and the other languages listed share the
	// English ones: Korean, for example, gets english_4.mp4 for number 4.
	for (const auto &[language, group] : cases) {
		settings().language = language;
		EXPECT_EQ(Guide::VideoUrl(4), "qrc:/Dialog/" + group + "_4.mp4");
	}
	// Every clip is in the resources and the player takes it; a broken
	// one is refused.
	auto player = Ui::MediaPlayerWidget(nullptr, false, false);
	for (const auto group : { "chinese", "japanese", "english" }) {
		// Clips are numbered from 1 to 5, so each of the three groups has five files.
		for (auto number = 1; number != 6; ++number) {
			const auto url = QString("qrc:/Dialog/%1_%2.mp4").arg(group).arg(number);
			EXPECT_TRUE(player.addMedia(QUrl(url))) << url.toStdString();
		}
	}
	EXPECT_TRUE(player.addMedia(QUrl("qrc:/Dialog/all_language_1.mp4")));
	const auto broken = write("broken.mp4", QByteArray(4096, 'x'));
	// A file that exists but holds no video must be refused just like a path that leads nowhere.
	EXPECT_FALSE(player.addMedia(QUrl::fromLocalFile(broken)));
	EXPECT_FALSE(player.addMedia(QUrl("qrc:/Dialog/missing_9.mp4")));
}

TEST_F(NewbieGuideTest, ABrokenVideoLeavesTheStepWorking) {
	const auto view = openLabel();
	ASSERT_NE(view, nullptr);
	Guide::showEditorStep(0);
	const auto first = dynamic_cast<Guide::EditLabelGuide*>(layer()->content());
	ASSERT_NE(first, nullptr);
	ASSERT_NE(first->player(), nullptr);
	// The step's own video plays: frames come.
	ASSERT_TRUE(Tests::SpinUntil([&] {
		// A blank player has one colour all over, so its upper middle and its corner look the
		// same. As soon as they differ, a frame has been drawn.
		const auto shot = first->player()->grab().toImage();
		return shot.pixelColor(shot.width() / 2, shot.height() / 4)
			!= first->player()->grab().toImage().pixelColor(1, 1);
	}, 5000));
	QTest::qWait(400);
	shoot("guide_editor_step1_video");
	const auto broken = write("broken.mp4", QByteArray(4096, 'x'));
	first->player()->playUrl(QUrl::fromLocalFile(broken));
	// Next must work whatever the player is doing, as the step does not wait for its video.
	first->nextButton()->clicked({}, Qt::LeftButton);
	EXPECT_NE(dynamic_cast<Guide::MoveItemGuide*>(layer()->content()), nullptr);
}

// Walks the five editor steps forward, with a step back at two points, and checks for each its
// target, the side it stands on and the number shown. Indexes start at 0 while the numbers on the
// steps start at 1.
TEST_F(NewbieGuideTest, EditorStepsGoNextAndBackWithTheirTargetsAndEvents) {
	const auto view = openLabel();
	ASSERT_NE(view, nullptr);
	const auto next = QStringLiteral("下一步");
	const auto toolBar = _main->activeToolBar();
	const auto palette = dynamic_cast<LeftBar::LeftBar*>(
		_main->generalChrome()->panels().leftBar);
	ASSERT_NE(palette, nullptr);

	Guide::showEditorStep(0);
	ASSERT_TRUE(shown());
	auto first = dynamic_cast<Guide::EditLabelGuide*>(layer()->content());
	ASSERT_NE(first, nullptr);
	EXPECT_EQ(first->target(), palette->inner()->elementsSection());
	EXPECT_EQ(first->stepNumber()->text(), "1");
	EXPECT_EQ(first->stepTotal()->text(), "/5");
	EXPECT_FALSE(first->backButton()->isVisible());
	// Kept for the fourth step, which has the same card but its arrow on another side.
	const auto firstSize = first->size();
	shoot("guide_editor_step1");

	// Next from 1: one empty text element, the move step centred on the
	// canvas.
	const auto items = view->labelScene()->itemList(true).size();
	const auto added = events(Keys::EVENT_EDITGUIDE_ADD_ELEMENT, next);
	first->nextButton()->clicked({}, Qt::LeftButton);
	EXPECT_EQ(events(Keys::EVENT_EDITGUIDE_ADD_ELEMENT, next), added + 1);
	auto move = dynamic_cast<Guide::MoveItemGuide*>(layer()->content());
	ASSERT_NE(move, nullptr);
	EXPECT_EQ(move->index(), 1);
	// The video at its size where the window has room for the bubble
	// beside it, else smaller with its proportions: the whole step stays
	// in the window.
	const auto &moveSt = st::defaultNewbieMoveItemGuide;
	const auto video = move->player()->size();
	// The video has a frame of 3 pixels on its left and right, hence 2 × 3 on top of its width.
	EXPECT_EQ(move->guideWidgetWidth(), 2 * 3 + video.width());
	EXPECT_LE(video.width(), moveSt.videoSize.width());
	// Compares the proportions without dividing. Being off by at most the styled width here means
	// that the height differs by no more than one pixel from the exact one.
	EXPECT_LE(
		std::abs(video.width() * moveSt.videoSize.height()
			- video.height() * moveSt.videoSize.width()),
		moveSt.videoSize.width());
	EXPECT_TRUE(QRect(QPoint(), layer()->size()).contains(move->geometry()));
	EXPECT_TRUE(layer()->hole().isNull());
	// The frame is given relative to the step and the canvas relative to its own parent. Both are
	// brought to the main widget's coordinates, which the layer shares.
	const auto frame = move->videoFrame().translated(move->pos());
	const auto canvas = QRect(view->mapTo(_main, QPoint()), view->size());
	EXPECT_LE(std::abs(frame.center().y() - canvas.center().y()), 1);
	// Centred on the canvas where the window has room, else pulled
	// inside.
	if (move->x() > 0 && move->geometry().right() < layer()->width() - 1) {
		EXPECT_LE(std::abs(frame.center().x() - canvas.center().x()), 1);
	} else {
		// When the step had to be moved it sits flush with the right edge, or at 0 if it is wider
		// than the layer or was pushed in from the left.
		EXPECT_EQ(move->x(), std::max(0, layer()->width() - move->width()));
	}
	EXPECT_EQ(move->stepNumber()->text(), "2");
	const auto margin = st::defaultNewbieGuideLayer.closeButtonMargin;
	EXPECT_EQ(move->closeButton()->y(), margin + st::defaultNewbieMoveItemGuide.cardTop);
	shoot("guide_editor_step2");

	move->nextButton()->clicked({}, Qt::LeftButton);
	// The new element is counted once the move step has been left by Next, against the number
	// taken before the first Next.
	EXPECT_EQ(view->labelScene()->itemList(true).size(), items + 1);
	auto style = dynamic_cast<Guide::EditLabelGuide*>(layer()->content());
	ASSERT_NE(style, nullptr);
	EXPECT_EQ(style->index(), 2);
	EXPECT_EQ(style->target(), _main->activeRightBar());
	// Placement 2 puts the step to the left of the right-hand bar, where the window has room.
	EXPECT_EQ(layer()->option().placement, 2);
	EXPECT_EQ(style->stepNumber()->text(), "3");
	EXPECT_EQ(style->title()->text(), "Modify Style");
	EXPECT_TRUE(style->backButton()->isVisible());
	shoot("guide_editor_step3");

	// Back to the move step and on again: exactly one more element.
	QTest::mouseClick(style->backButton(), Qt::LeftButton);
	move = dynamic_cast<Guide::MoveItemGuide*>(layer()->content());
	ASSERT_NE(move, nullptr);
	move->nextButton()->clicked({}, Qt::LeftButton);
	// Leaving the move step by Next a second time adds a second element, as this way back took
	// none off.
	EXPECT_EQ(view->labelScene()->itemList(true).size(), items + 2);
	style = dynamic_cast<Guide::EditLabelGuide*>(layer()->content());
	ASSERT_NE(style, nullptr);

	style->nextButton()->clicked({}, Qt::LeftButton);
	const auto align = dynamic_cast<Guide::EditLabelGuide*>(layer()->content());
	ASSERT_NE(align, nullptr);
	EXPECT_EQ(align->index(), 3);
	EXPECT_EQ(align->target(), toolBar->middleFrame());
	EXPECT_EQ(layer()->option().placement, 1);
	EXPECT_EQ(align->stepNumber()->text(), "4");
	const auto &st = st::defaultNewbieEditLabelGuide;
	// The arrow now points up instead of to the left, so the step loses the width of the side
	// arrow and gains the height of the upper one.
	EXPECT_EQ(align->size(), QSize(
		firstSize.width() - st.arrowLeftSize.width(),
		firstSize.height() + st.arrowUpSize.height()));
	// The arrow takes up the top of the widget, so the cross moves down by its height.
	EXPECT_EQ(align->closeButton()->y(), st.arrowUpSize.height() + margin);
	shoot("guide_editor_step4");

	align->nextButton()->clicked({}, Qt::LeftButton);
	const auto print = dynamic_cast<Guide::PrintLabelGuide*>(layer()->content());
	ASSERT_NE(print, nullptr);
	EXPECT_EQ(print->index(), 4);
	EXPECT_EQ(print->target(), toolBar->printButton());
	EXPECT_EQ(layer()->option().placement, 3);
	EXPECT_TRUE(layer()->option().expand);
	EXPECT_EQ(print->stepNumber()->text(), "5");
	shoot("guide_editor_step5");

	QTest::mouseClick(print->backButton(), Qt::LeftButton);
	EXPECT_EQ(layer()->content()->index(), 3);
	dynamic_cast<Guide::EditLabelGuide*>(layer()->content())
		->nextButton()->clicked({}, Qt::LeftButton);
	const auto last = dynamic_cast<Guide::PrintLabelGuide*>(layer()->content());
	ASSERT_NE(last, nullptr);
	// openLabel() had set this to 1. Without the reset the check after Done would hold even if
	// Done saved nothing.
	settings().editorGuideDone = 0;
	last->doneButton()->clicked({}, Qt::LeftButton);
	EXPECT_FALSE(shown());
	EXPECT_EQ(_application.readSavedSettings()->editorGuideDone.current(), 1);
}

// Back from the move step takes the selected elements off through the
// undo stack: undo and redo afterwards touch no freed element.
TEST_F(NewbieGuideTest, MoveStepBackRemovesTheSelectionAsAnUndoStep) {
	const auto view = openLabel();
	ASSERT_NE(view, nullptr);
	const auto scene = view->labelScene();
	Guide::showEditorStep(1);
	auto move = dynamic_cast<Guide::MoveItemGuide*>(layer()->content());
	ASSERT_NE(move, nullptr);
	// With nothing selected Back removes nothing.
	const auto items = scene->itemList(true).size();
	// The selection is cleared by hand, so the first Back is tested with nothing to remove,
	// whatever the step has selected.
	for (const auto item : scene->selectedItems()) {
		item->setSelected(false);
	}
	QTest::mouseClick(move->backButton(), Qt::LeftButton);
	EXPECT_EQ(scene->itemList(true).size(), items);
	EXPECT_EQ(layer()->content()->index(), 0);

	Guide::showEditorStep(1);
	move = dynamic_cast<Guide::MoveItemGuide*>(layer()->content());
	ASSERT_NE(move, nullptr);
	move->nextButton()->clicked({}, Qt::LeftButton);
	ASSERT_EQ(scene->itemList(true).size(), items + 1);
	// Next has moved on to the style step, so the move step is shown again to get at its Back
	// button with the new element in place.
	Guide::showEditorStep(1);
	move = dynamic_cast<Guide::MoveItemGuide*>(layer()->content());
	for (const auto item : scene->itemList(true)) {
		item->setSelected(true);
	}
	const auto steps = view->undoStack()->count();
	QTest::mouseClick(move->backButton(), Qt::LeftButton);
	EXPECT_EQ(scene->itemList(true).size(), 0);
	// The whole selection goes as one undo step, however many elements it holds.
	EXPECT_EQ(view->undoStack()->count(), steps + 1);
	// The first undo brings the removed elements back, the second takes off the one that Next had
	// added. Two redos repeat both, which ends at zero again.
	view->undoStack()->undo();
	EXPECT_EQ(scene->itemList(true).size(), items + 1);
	view->undoStack()->undo();
	EXPECT_EQ(scene->itemList(true).size(), items);
	view->undoStack()->redo();
	view->undoStack()->redo();
	EXPECT_EQ(scene->itemList(true).size(), 0);
}

// With no label open there is no canvas for the move step.
TEST_F(NewbieGuideTest, AMissingTargetKeepsTheCurrentStep) {
	// Without this the test would pass for the wrong reason or fail oddly: the move step needs the
	// current label's canvas as its target.
	ASSERT_EQ(_tabs->currentView(), nullptr);
	Guide::showEditorStep(0);
	const auto first = dynamic_cast<Guide::EditLabelGuide*>(layer()->content());
	ASSERT_NE(first, nullptr);
	settings().editorGuideDone = 0;
	const auto next = QStringLiteral("下一步");
	const auto before = events(Keys::EVENT_EDITGUIDE_ADD_ELEMENT, next);
	first->nextButton()->clicked({}, Qt::LeftButton);
	// The layer turns down a step without a target and leaves the one it has. The click is still
	// counted, but the guide is not marked as done.
	EXPECT_EQ(layer()->content(), first);
	EXPECT_TRUE(first->isVisible());
	EXPECT_EQ(events(Keys::EVENT_EDITGUIDE_ADD_ELEMENT, next), before + 1);
	EXPECT_EQ(settings().editorGuideDone.current(), 0);
}

// Shown without dimming, so the layer is just as large as the hint and floats beside the target.
TEST_F(NewbieGuideTest, ContinueHintFloatsLeftOfItsTargetAndFadesIn) {
	const auto &st = st::defaultNewbieContinueLabelGuide;
	// As on the label page, with room on the left for the hint.
	_target->move(600, 200);
	for (const auto &[text, expected] : {
			std::pair{ QString("[Set Label Length] moved here!"), QString("[Set Label Length] moved here!") },
			std::pair{ QString(), QString("Choose fixed length or auto-fit to content.") } }) {
		// Showing the hint marks it done, so the second round has to start from 0 again.
		settings().continueGuideDone = 0;
		auto panel = object_ptr<Guide::ContinueLabelGuide>(_main, text);
		const auto raw = panel.data();
		Guide::showLayer(std::move(panel), { _target, true, false, 3, false }, 0);
		ASSERT_TRUE(shown());
		EXPECT_EQ(raw->description()->text(), expected);
		EXPECT_EQ(layer()->geometry().size(), raw->size());
		const auto gap = st::defaultNewbieGuideLayer.contentSpacing;
		// The hint's right edge is one gap left of the target at 600, so its own width and the
		// extra width are taken off as well.
		EXPECT_EQ(layer()->x(), 600 - gap - st.size.width() - st.extraWidth);
		EXPECT_EQ(layer()->y(), 200);
		// The fade is a graphics effect on the hint. It is there right after showing and is
		// removed when the fade ends, which the wait below looks for.
		EXPECT_NE(raw->graphicsEffect(), nullptr);
		// Already saved while the hint is still up: a user who never presses the button does not
		// get it again.
		EXPECT_EQ(_application.readSavedSettings()->continueGuideDone.current(), 2);
		ASSERT_TRUE(Tests::SpinUntil([&] {
			return raw->graphicsEffect() == nullptr;
		}, 3000));
		shoot("guide_continue_hint");
		raw->gotItButton()->clicked({}, Qt::LeftButton);
		EXPECT_FALSE(shown());
	}
}

} // namespace

namespace {

// A first start asks for the usage-policy consent: the editor guide does
// not come over that question.
TEST_F(NewbieGuideTest, EditorGuideWaitsWhileTheConsentIsUnanswered) {
	settings().usagePolicyConsent = -1;
	settings().editorGuideDone = 0;
	auto document = QByteArray(kLabel);
	ASSERT_NE(open(document), nullptr);
	// The guide comes up some time after a label opens, so looking at once would prove nothing.
	// The wait gives it the chance to appear wrongly.
	QTest::qWait(500 + 300);
	EXPECT_FALSE(shown());
	// -1 stands for unanswered, while 0 counts as an answer and lets the guide start.
	settings().usagePolicyConsent = 0;
	settings().editorGuideDone = 0;
	// The guide starts with the opening of a label, so a second one is opened now that the
	// question is settled.
	ASSERT_NE(open(document), nullptr);
	EXPECT_TRUE(Tests::SpinUntil([] { return shown(); }, 5000));
}

} // namespace

namespace {

// The canvas of the move step goes with its tab; the step goes on the
// next resize.
TEST_F(NewbieGuideTest, ClosedTabOrCableEditorEndsTheStepWithoutACrash) {
	const auto view = openLabel();
	ASSERT_NE(view, nullptr);
	Guide::showEditorStep(1);
	ASSERT_TRUE(shown());
	_tabs->removeTabWithView(view);
	// Lets the event loop run once, so that a view whose deletion was put off is really gone
	// before the resize.
	QTest::qWait(0);
	_main->resize(920, 610);
	EXPECT_FALSE(shown());

	// Switching the editor kind under a step: the steps after it point
	// at the chrome now in front.
	ASSERT_NE(openLabel(), nullptr);
	// The style step points at the right-hand bar of the general editor, which the switch below
	// takes from the front.
	Guide::showEditorStep(2);
	ASSERT_TRUE(shown());
	_main->setEditorKind(Workspace::EditorKind::Cable);
	_main->resize(900, 600);
	const auto style = dynamic_cast<Guide::EditLabelGuide*>(layer()->content());
	ASSERT_NE(style, nullptr);
	style->nextButton()->clicked({}, Qt::LeftButton);
	ASSERT_TRUE(shown());
	// The target of the next step is looked up when Next is pressed, so it is the tool bar of the
	// editor now in front and not the one from when the guide began.
	EXPECT_EQ(layer()->content()->target(), _main->activeToolBar()->middleFrame());
	// Back to the general editor, the kind this test began with.
	_main->setEditorKind(Workspace::EditorKind::General);
}

} // namespace
