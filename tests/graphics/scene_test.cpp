/*
 * Exercises the label scene as a whole: set-up, context menu, guides, selection, stacking, undo
 * commands and the binding of elements to workbook columns. Most tests build a scene on a stock
 * label, run init, attach a view when zoom, the saved flag or the undo stack matters, then add
 * elements and compare what the scene reports through its getters and rpl streams. The fixture
 * supplies language, toast parent and styles, which are process-wide, so it checks that no editor
 * context is installed and clears its pointers afterwards. Elements belong to the scene while they
 * are in it; once removed they belong to an undo command or to the test, which then deletes them.
 * Order matters in places: streams are subscribed to before the call whose events are counted, and
 * the test that creates an application object comes after the ones that need fonts and icons.
 */
#include "Graphics/widgets/Scene/scene.h"

#include "Graphics/items/item_base.h"
#include "Graphics/items/item_rfid.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Graphics/items/commands/add.h"
#include "Graphics/items/commands/import_excel.h"
#include "Graphics/items/commands/mirror.h"
#include "Graphics/items/commands/move.h"
#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_qr_code.h"
#include "Graphics/items/item_shape.h"
#include "Graphics/items/item_text.h"
#include "lang/lang_instance.h"
#include "rpl/rpl.h"
#include "styles/style_Graphics.h"
#include "support/editor_context_for_tests.h"
#include "support/label_stock.h"
#include "support/test_application.h"
#include "support/test_artifacts.h"
#include "support/scene_inner.h"
#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"
#include "ui/widgets/toast.h"

#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QVector2D>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QUndoStack>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QThread>

#include <atomic>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

using Graphics::Scene;
using Graphics::Template;
using Action = Graphics::Item::Command::Action;

// An element that shows what it asks of the scene it lives in.
class Probe final : public Graphics::Item::Base {
public:
	using Base::fireChanges;
	using Base::sceneContext;

	// Returns a plain field, so a test can turn a probe into another kind after it has joined the
	// scene. The stacking test relies on this: it adds a probe and sets its kind afterwards.
	[[nodiscard]] int ID() const override {
		return kind;
	}

	// Starts as kind 11, so a probe added without further set-up stacks in the lowest of the
	// tested bands that begin above 0.
	int kind = 11;

};

// A rectangle read from its element object, as documents bring them.
[[nodiscard]] Graphics::Item::Shape *ReadShape(QRectF rect, double rotation) {
	// Goes through toJson and fromJson rather than a constructor, so the shape has passed the same
	// reading code as a stored document.
	auto doc = Graphics::Item::ShapeDoc();
	doc.frame.rect = rect;
	doc.frame.rotation = rotation;
	// release() gives up ownership: the caller must hand the shape to a scene or delete it.
	return Graphics::Item::Shape::fromJson(doc.toJson(), 1.).release();
}

// Styles and texts as the program starts them, with no editor seam: the
// scene must answer its items itself.
class SceneTest : public ::testing::Test {
protected:
	// Runs once for the whole suite, because the style modules can start only once per process.
	// 100 is the interface scale that the menu lengths in the later tests assume.
	static void SetUpTestSuite() {
		style::internal::StartFonts();
		style::StartManager(100);
	}
	void SetUp() override {
		// The first check, since an installed editor context could answer the items in place of
		// the scene and hide a broken answer. A failed ASSERT in SetUp also keeps the test body
		// from running.
		ASSERT_FALSE(Graphics::Item::EditorContext::Installed());
		Lang::SetInstance(&_lang);
		Graphics::SetToastParentForTests(&_window);
		_window.resize(600, 400);
	}
	// Both pointers refer to members of the fixture, which gtest destroys after each test. They
	// are cleared here so that nothing global is left pointing at a dead window or language.
	void TearDown() override {
		Graphics::SetToastParentForTests(nullptr);
		Lang::SetInstance(nullptr);
	}

	// Places the probe before addItem, so the scene receives it with its geometry already set.
	// addItem passes ownership to the scene; the returned pointer is valid for as long as the
	// scene, or whoever removes the item, keeps it.
	[[nodiscard]] Probe *add(Scene &scene, QRectF rect, QPointF at) {
		const auto result = new Probe();
		result->setRect(rect, false);
		result->setPos(at);
		scene.addItem(result);
		return result;
	}

	Lang::Instance _lang;
	QWidget _window;

};

// The scene rectangle is the label size in pixels at the chosen resolution. The stock is 50 mm
// wide, so at 203 dots per inch the width is 50 * 203 / 25.4 = 399.606.
TEST_F(SceneTest, ConstructorsTakeTheRectAtTheirResolution) {
	auto editing = Scene(Tests::Stock(), nullptr);
	EXPECT_EQ(editing.sceneRect(), Tests::Stock()->rect(203));
	EXPECT_NEAR(editing.sceneRect().width(), 399.606, 1e-3);
	// The short constructor stops before the menu; the four actions appear only after init, as the
	// tests below show.
	EXPECT_TRUE(editing.contextActions().isEmpty());
	EXPECT_EQ(editing.label().labelName, "Stock");

	// A scale of 300 / 203 moves the base resolution of 203 to 300, which is why the rectangle is
	// compared with rect(300) below.
	const auto scale = 300.f / 203.f;
	// The long constructor does the work of init itself: with data row 0 the menu is there without
	// a further call.
	auto print = Scene(
		Tests::Stock(), Tests::EmptyDocument(), scale, 0, nullptr,
		false, true, nullptr, true, false);
	EXPECT_EQ(print.sceneRect(), Tests::Stock()->rect(300));
	EXPECT_EQ(print.scale(), scale);
	EXPECT_TRUE(print.isPrintScene());
	EXPECT_FALSE(print.isPreviewScene());
	EXPECT_EQ(print.contextActions().size(), 4);

	// A data row's preview stops set-up before the menu.
	auto preview = Scene(
		Tests::Stock(), Tests::EmptyDocument(), 1.f, 1, nullptr,
		true, false, nullptr, false, true);
	EXPECT_TRUE(preview.contextActions().isEmpty());
	EXPECT_TRUE(Tests::SceneInner(preview).keepPlaceholderTexts());
}

// Row 0 is the scene being edited and gets the full set-up. Another row gets the label
// subscription but no menu, no first size report and no guide clearing.
TEST_F(SceneTest, InitOfADataRowStopsAfterTheLabelSubscription) {
	for (const auto row : { 0, 1 }) {
		auto scene = Scene(Tests::Stock(), nullptr);
		auto sizes = std::vector<QSizeF>();
		// Subscribed before init, because init itself sends the first size for row 0. A later
		// subscription would miss it and the list would stay empty.
		scene.labelSizeChanges() | rpl::with_next([&](QSizeF s) {
			sizes.push_back(s);
		}, scene.lifetime());
		scene.init(Tests::EmptyDocument(), 1.f, row);
		EXPECT_EQ(scene.contextActions().size(), row ? 0 : 4);
		EXPECT_EQ(sizes, (row
			? std::vector<QSizeF>()
			: std::vector<QSizeF>{ QSizeF(50., 30.) }));

		// Both kinds follow a change of the stock.
		auto bigger = scene.label();
		// Changing the width and binding the label again must resize the scene through the
		// subscription alone; the test never calls setSceneRect.
		bigger.width = 60.f;
		scene.labelTemplate()->bindLabel(bigger, true);
		EXPECT_EQ(scene.sceneRect(), scene.labelTemplate()->rect(203));

		// Plants one guide line so that the outcome differs by row: row 0 clears it when the timer
		// runs out, row 1 keeps it because its set-up ended earlier.
		Tests::SceneInner(scene).backgroundLines().push_back(QLineF(0, 0, 1, 1));
		scene.settleGuidesAfterNudge(300);
		// Waits 100 ms longer than the 300 ms given to the timer, running the event loop so that
		// the timeout can be delivered.
		QTest::qWait(400);
		EXPECT_EQ(Tests::SceneInner(scene).beyondEdgeShown(), row != 0);
		EXPECT_EQ(Tests::SceneInner(scene).backgroundLines().isEmpty(), row == 0);
	}
}

// Looks at the guides twice. After 100 ms the 300 ms timer is still running and they must be
// shown; after 400 ms in total they must be gone.
TEST_F(SceneTest, SettleTimersClearTheirGuides) {
	auto scene = Scene(Tests::Stock(), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	Tests::SceneInner(scene).verticalCentreGuide() = true;
	Tests::SceneInner(scene).horizontalCentreGuide() = true;
	scene.settleGuidesAfterNudge(300);
	QTest::qWait(100);
	EXPECT_TRUE(Tests::SceneInner(scene).verticalCentreGuide());
	QTest::qWait(300);
	EXPECT_FALSE(Tests::SceneInner(scene).verticalCentreGuide());
	EXPECT_FALSE(Tests::SceneInner(scene).horizontalCentreGuide());
}

// Ties the order of the menu to the ActionType values: the action at index i must fire the value
// i, so moving an entry or an enum value alone breaks this.
TEST_F(SceneTest, ContextMenuHasFourDisabledActionsThatFireTheirIndex) {
	auto scene = Scene(Tests::Stock(), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	const auto &actions = scene.contextActions();
	ASSERT_EQ(actions.size(), 4);
	const auto texts = std::vector<std::pair<QString, QString>>{
		{ "Delete", "Del" },
		{ "Cut", "Ctrl+X" },
		{ "Copy", "Ctrl+C" },
		{ "Paste", "Ctrl+V" },
	};
	auto fired = std::vector<int>();
	scene.contextActionFires(
	) | rpl::with_next([&](Scene::ActionType action) {
		fired.push_back(int(action));
	}, scene.lifetime());
	for (auto i = 0; i != 4; ++i) {
		EXPECT_EQ(actions[i]->text(), texts[i].first);
		EXPECT_EQ(
			actions[i]->shortcut().toString(QKeySequence::PortableText),
			texts[i].second);
		// The actions start disabled. A disabled QAction ignores trigger(), so each one is enabled
		// below before it is triggered.
		EXPECT_FALSE(actions[i]->isEnabled());
		// A widget shortcut acts only while its own widget has the focus, so the menu can show
		// Ctrl+C and the like without claiming those keys elsewhere.
		EXPECT_EQ(actions[i]->shortcutContext(), Qt::WidgetShortcut);
		EXPECT_EQ(scene.contextMenu().actions().value(i), actions[i]);
		actions[i]->setEnabled(true);
		actions[i]->trigger();
	}
	EXPECT_EQ(fired, (std::vector<int>{ 0, 1, 2, 3 }));
	// At interface scale 100 the style sheet carries the unscaled lengths. The next test compares
	// the same entries at 150.
	const auto sheet = scene.contextMenu().styleSheet();
	for (const auto part : {
			"font-size: 14px", "border:2px solid", "border-radius: 8px",
			"padding: 12px 8px 12px 8px", "padding: 0px 6px 0px 6px",
			"height: 32px", "margin: 3px 0 3px 0" }) {
		EXPECT_TRUE(sheet.contains(part)) << part;
	}
	EXPECT_EQ(scene.contextMenu().width(), 192);
	EXPECT_EQ(scene.contextMenu().font().family(), "PingFang SC");
}

// EXPECT_EXIT runs the block in a child process, so the scale of 150 never reaches the other
// tests. Lengths grow by half: 14 becomes 21, 32 becomes 48 and the width 192 becomes 288. The
// margin of 3 gives 4.5 and is expected as 4, so the fraction is dropped. The child reports its
// result through the exit code, and _Exit leaves without running destructors.
TEST_F(SceneTest, MenuLengthsFollowTheInterfaceScaleInTheirOwnProcess) {
	EXPECT_EXIT({
		style::StartManager(150);
		auto scene = Scene(Tests::Stock(), nullptr);
		scene.init(Tests::EmptyDocument(), 1.f, 0);
		const auto sheet = scene.contextMenu().styleSheet();
		const auto ok = sheet.contains("font-size: 21px")
			&& sheet.contains("border:3px solid")
			&& sheet.contains("border-radius: 12px")
			&& sheet.contains("padding: 18px 12px 18px 12px")
			&& sheet.contains("padding: 0px 9px 0px 9px")
			&& sheet.contains("height: 48px")
			&& sheet.contains("margin: 4px 0 4px 0")
			&& (scene.contextMenu().width() == 288);
		std::_Exit(ok ? 0 : 1);
	}, ::testing::ExitedWithCode(0), "");
}

// Delete on a selection made up of locked elements still fires its action, but the scene answers
// with a warning toast and leaves the element where it was.
TEST_F(SceneTest, AllLockedSelectionShowsTheToastAndChangesNothing) {
	auto scene = Scene(Tests::Stock(), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	auto view = Graphics::View(&scene, 0);
	const auto item = add(scene, QRectF(0, 0, 40, 20), QPointF(10, 10));
	item->setSelected(true);
	// Locked after it was selected, so the action meets an element that is both selected and
	// locked.
	item->setLocked(true);
	auto fired = 0;
	scene.contextActionFires() | rpl::with_next([&] {
		++fired;
	}, scene.lifetime());
	scene.contextActions()[0]->setEnabled(true);
	scene.contextActions()[0]->trigger();
	EXPECT_EQ(fired, 1);
	const auto toast = Ui::Toast::Current();
	ASSERT_NE(toast, nullptr);
	EXPECT_EQ(toast->text(), "Elements locked");
	EXPECT_EQ(toast->iconType(), Ui::Toast::Warning);
	EXPECT_EQ(item->scene(), &scene);
}

// A column count above zero leaves the binding alone; zero is the signal that drops both the
// selection and the document.
TEST_F(SceneTest, ExcelColumnCountZeroUnbindsTheWorkbook) {
	auto scene = Scene(Tests::Stock(), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	// A selection has to be present first, otherwise the null checks at the end would pass without
	// anything having been released.
	scene.setExcelSelected(std::make_shared<Data::DataExcelSelected>());
	Tests::SceneInner(scene).excelColumnCountChanged().fire(2);
	EXPECT_NE(scene.excelSelected(), nullptr);
	Tests::SceneInner(scene).excelColumnCountChanged().fire(0);
	EXPECT_EQ(scene.excelSelected(), nullptr);
	EXPECT_EQ(scene.excelDocument(), nullptr);
}

// Undo commands call this callback with a number and an action, and the scene passes both on
// unchanged. The view is marked as changed before the notification goes out, so a listener that
// reads the view sees the new state.
TEST_F(SceneTest, UndoCallbackUpdatesTheViewThenNotifies) {
	auto scene = Scene(Tests::Stock(), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	// Creating the view registers it with the scene and passes on the editor kind 2, which the
	// last line reads back from the scene.
	auto view = Graphics::View(&scene, 2);
	EXPECT_EQ(scene.view(), &view);
	EXPECT_EQ(view.undoStack()->undoLimit(), 50);
	// Two elements are selected so that the callback has a real selection whose border it can fit.
	const auto a = add(scene, QRectF(0, 0, 40, 20), QPointF(10, 10));
	const auto b = add(scene, QRectF(0, 0, 40, 20), QPointF(100, 60));
	a->setSelected(true);
	b->setSelected(true);
	auto seen = std::vector<std::pair<int, bool>>();
	scene.undoNotifications(
	) | rpl::with_next([&](std::pair<int, Action> value) {
		// By now the view is marked changed (a cable view keeps its
		// saved flag) and the border fitted.
		EXPECT_TRUE(view.crashRecordDirty());
		seen.emplace_back(value.first, int(value.second) == 1);
	}, scene.lifetime());
	scene.undoCallback()(7, Action(1));
	EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{ { 7, true } }));
	EXPECT_EQ(scene.editorKind(), 2);
}

TEST_F(SceneTest, ItemsOfARealSceneAskTheSceneItself) {
	auto scene = Scene(Tests::Stock(), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	const auto item = add(scene, QRectF(0, 0, 40, 20), QPointF(10, 10));
	auto &context = item->sceneContext();
	EXPECT_EQ(&context, static_cast<Graphics::Item::SceneContext*>(&scene));
	// Without a view the zoom and the editor kind are both 0. Once a view is attached the same
	// context reference returns the view's values, so nothing was cached.
	EXPECT_EQ(context.viewZoom(), 0);
	EXPECT_EQ(context.labelRect(203), Tests::Stock()->rect(203));
	EXPECT_EQ(context.editorKind(), 0);
	EXPECT_EQ(context.itemList(false), QList<QGraphicsItem*>{ item });

	auto view = Graphics::View(&scene, 2);
	view.setZoom(150);
	EXPECT_EQ(context.viewZoom(), 150);
	EXPECT_EQ(context.editorKind(), 2);
}

// The label names the colour of the selection frames. A valid name is used as given; an unknown or
// null name falls back to the border colour of the style.
TEST_F(SceneTest, SelectColourNameColoursTheFrames) {
	struct Case {
		QString name;
		QColor expected;
	};
	const auto styleColour = st::itemBorder.fg->color;
	const auto cases = std::vector<Case>{
		{ "#FF0000", QColor(255, 0, 0) },
		{ "no colour", styleColour },
		{ QString(), styleColour },
	};
	for (const auto &c : cases) {
		auto label = Tests::StockLabel();
		label.elementSelectColor = c.name;
		auto scene = Scene(Tests::Stock(label), nullptr);
		scene.init(Tests::EmptyDocument(), 1.f, 0);
		auto view = Graphics::View(&scene, 0);
		EXPECT_EQ(scene.elementSelectBrush().color(), c.expected);
		const auto a = add(scene, QRectF(0, 0, 120, 60), QPointF(20, 20));
		const auto b = add(scene, QRectF(0, 0, 100, 80), QPointF(200, 100));
		a->setSelected(true);
		b->setSelected(true);
		// With two elements selected there is also a common frame around both, and it has to be
		// fitted before the picture is taken.
		scene.updateSelectionBound();
		const auto image = Tests::RenderScene(scene, scene.sceneRect(), 2.);
		auto found = 0;
		for (auto y = 0; y != image.height(); ++y) {
			for (auto x = 0; x != image.width(); ++x) {
				// Counts exact matches only. Blended edge pixels differ from the expected colour,
				// so the picture is drawn at twice the size and more than 100 full hits are
				// required.
				found += (QColor(image.pixel(x, y)) == c.expected) ? 1 : 0;
			}
		}
		EXPECT_GT(found, 100) << c.name.toStdString();
		if (c.name == "#FF0000") {
			Tests::SaveArtifact(image, "scene_red_selection");
		}
	}
}

// The worker writes to variables of this function, so a scene that went away early would leave it
// running. After the inner block both flags must be set: the destructor waited for the worker, and
// the stream told its subscriber that it had ended.
TEST_F(SceneTest, TeardownWaitsForPlanWorkersAndEndsTheStreams) {
	// Atomic because the worker thread sets these while this thread reads them.
	auto started = std::atomic<bool>(false);
	auto finished = std::atomic<bool>(false);
	auto ended = false;
	// Declared outside the block so that the subscription outlives the scene. If it ended first,
	// the done handler would never be called.
	auto lifetime = rpl::lifetime();
	{
		auto scene = Scene(Tests::Stock(), nullptr);
		scene.init(Tests::EmptyDocument(), 1.f, 0);
		const auto watcher = new QFutureWatcher<Scene::ExcelTextApplyPlan>(
			&_window);
		watcher->setFuture(QtConcurrent::run([&] {
			started = true;
			QThread::msleep(200);
			finished = true;
			return Scene::ExcelTextApplyPlan();
		}));
		// Putting the watcher into the scene's own list is what makes teardown wait for it; the
		// scene did not start this job.
		Tests::SceneInner(scene).excelLoadWatchers().push_back(watcher);
		scene.undoNotifications().start(
			[](auto&&) {},
			[](auto&&) {},
			[&] { ended = true; },
			lifetime);
		// Waits until the job is really running, so that teardown meets a worker in the middle of
		// its 200 ms and not one still queued.
		while (!started) {
			QThread::msleep(1);
		}
	}
	EXPECT_TRUE(finished);
	EXPECT_TRUE(ended);
}

// A left margin of 20 on a label 10 wide leaves a negative width. Construction, init and painting
// must all cope with that, and the picture stays white.
TEST_F(SceneTest, TemplateWithoutAreaConstructsAndPaintsNothing) {
	auto label = Core::Label();
	label.width = 10.f;
	label.height = 10.f;
	label.editLeft = 20.;
	auto stock = std::make_shared<Template>("t", label, Graphics::Direction::Normal);
	auto scene = Scene(stock, nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	EXPECT_LT(scene.sceneRect().width(), 0.);
	const auto image = Tests::RenderScene(scene, QRectF(0, 0, 10, 10), 1.);
	EXPECT_EQ(image.pixel(5, 5), QColor(Qt::white).rgb());
}

} // namespace

namespace {

// Each band has its own start: 2 for kinds 11 and 15, 1002 for kind 0, 2002 for kinds 4 and 7. A
// new element goes one above the highest of its band, or to the start when the band is empty. Kind
// 14 stays at 0, beneath them all.
TEST_F(SceneTest, NewElementsStackWithinTheBandOfTheirKind) {
	auto scene = Scene(Tests::Stock(), nullptr);
	EXPECT_EQ(scene.generateNextZValue(11), 2.);
	EXPECT_EQ(scene.generateNextZValue(15), 2.);
	EXPECT_EQ(scene.generateNextZValue(0), 1002.);
	EXPECT_EQ(scene.generateNextZValue(4), 2002.);
	EXPECT_EQ(scene.generateNextZValue(7), 2002.);
	EXPECT_EQ(scene.generateNextZValue(14), 0.);

	// The picture at 5000 lies numerically above the start of the text band, yet kind 4 still gets
	// 2002, because elements are told apart by kind and not by value. Kind 2 shares the band of
	// kind 0 and gets 5001.
	const auto picture = add(scene, QRectF(0, 0, 10, 10), QPointF());
	picture->kind = 0;
	picture->setZValue(5000.);
	EXPECT_EQ(scene.generateNextZValue(4), 2002.);
	EXPECT_EQ(scene.generateNextZValue(2), 5001.);
	const auto text = add(scene, QRectF(0, 0, 10, 10), QPointF());
	text->kind = 4;
	text->setZValue(5000.);
	EXPECT_EQ(scene.generateNextZValue(4), 5001.);
	EXPECT_EQ(scene.generateNextZValue(11), 2.);

}

TEST_F(SceneTest, TheLabelHoldsOneRfidElementThatCoversIt) {
	// The RFID element's delete button reaches the editor window for its
	// tooltip; its scene questions stay with the real scene.
	auto editor = Tests::EditorContextForTests();
	auto scene = Scene(Tests::Stock(), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	auto view = Graphics::View(&scene, 0);
	// A view starts out saved or is set so by hand; setting it here makes the later isSaved check
	// prove that addRfid marked the label as changed.
	view.setSaved(true);
	const auto text = add(scene, QRectF(0, 0, 40, 20), QPointF(10, 10));
	text->kind = 4;
	EXPECT_EQ(scene.getRfidItem(), nullptr);

	const auto rfid = scene.addRfid();
	ASSERT_NE(rfid, nullptr);
	EXPECT_EQ(scene.getRfidItem(), rfid);
	// 0 puts it below the other elements, matching the value generateNextZValue gives for kind 14.
	EXPECT_EQ(rfid->zValue(), 0.);
	EXPECT_EQ(scene.selectedItems(), QList<QGraphicsItem*>{ rfid });
	EXPECT_FALSE(view.isSaved());
	// A second call returns null and adds nothing, so the list still holds two elements: the text
	// and the first RFID element.
	EXPECT_EQ(scene.addRfid(), nullptr);
	EXPECT_EQ(scene.itemList(false).size(), 2);

	// A new label size spreads the RFID element over it.
	scene.setSceneRect(0, 0, 200, 100);
	EXPECT_EQ(rfid->paintRect(), QRectF(0, 0, 200, 100));
	EXPECT_EQ(text->rect(), QRectF(0, 0, 40, 20));

	// Its removal takes it alone out as one undo step; undo puts it back.
	text->setSelected(true);
	// The text is selected at this point, so a removal that worked on the selection would take it
	// instead. The saved flag is set again to show that the removal clears it.
	view.setSaved(true);
	scene.removeRfidItemByUndo();
	EXPECT_EQ(rfid->scene(), nullptr);
	EXPECT_EQ(scene.getRfidItem(), nullptr);
	EXPECT_EQ(text->scene(), &scene);
	EXPECT_FALSE(view.isSaved());
	ASSERT_EQ(view.undoStack()->count(), 1);
	EXPECT_EQ(view.undoStack()->text(0), "Delete item");
	view.undoStack()->undo();
	EXPECT_EQ(scene.getRfidItem(), rfid);
	rfid->setSelected(true);

	// The label image leaves it out unless asked, and keeps its state.
	const auto without = scene.toImage(false);
	// The two pictures must differ, since only this one contains the RFID element. Leaving it out
	// for the first picture is temporary: it must still be visible and selected afterwards.
	const auto with = scene.toImage(true);
	ASSERT_EQ(without.size(), QSize(200, 100));
	EXPECT_NE(without, with);
	EXPECT_TRUE(rfid->isVisible());
	EXPECT_TRUE(rfid->isSelected());
	Tests::SaveArtifact(with, "scene_rfid_label");
	EXPECT_FALSE(scene.isPrintScene());
}

// Apply works on the selection, passes over locked elements and, when asked, over mirror twins.
// The finish callback runs once per call and not once per element.
TEST_F(SceneTest, ApplySkipsLockedElementsAndOnRequestTwins) {
	auto scene = Scene(Tests::Stock(), nullptr);
	const auto plain = add(scene, QRectF(0, 0, 10, 10), QPointF());
	const auto locked = add(scene, QRectF(0, 0, 10, 10), QPointF(20, 0));
	const auto twin = add(scene, QRectF(0, 0, 10, 10), QPointF(40, 0));
	const auto unselected = add(scene, QRectF(0, 0, 10, 10), QPointF(60, 0));
	twin->setIsMirrorSelected(true);
	scene.selectAll();
	// Unselected again after selectAll, so that one element differs from the plain one only in its
	// selection.
	unselected->setSelected(false);
	locked->setLocked(true);
	for (const auto excludeTwins : { false, true }) {
		auto changed = std::vector<Graphics::Item::Base*>();
		auto finished = 0;
		scene.apply([&](Graphics::Item::Base *item) {
			changed.push_back(item);
		}, excludeTwins, [&] { ++finished; });
		// Both lists are sorted by address, because the order in which the elements are visited is
		// not part of what is checked.
		std::sort(changed.begin(), changed.end());
		auto expected = std::vector<Graphics::Item::Base*>{ plain };
		if (!excludeTwins) {
			expected.push_back(twin);
		}
		std::sort(expected.begin(), expected.end());
		EXPECT_EQ(changed, expected);
		EXPECT_EQ(finished, 1);
	}
	// A null finish callback is allowed and must simply be left out.
	scene.apply([](auto) {}, false, nullptr);
}

// Without a view there is no saved flag to clear, so the first two calls must pass without effect.
// The view made afterwards starts as saved, and the next change clears it.
TEST_F(SceneTest, ElementChangesMarkTheLabelUnsaved) {
	auto scene = Scene(Tests::Stock(), nullptr);
	const auto item = add(scene, QRectF(0, 0, 10, 10), QPointF());
	scene.clearSaved(item);
	item->fireChanges();
	auto view = Graphics::View(&scene, 0);
	EXPECT_TRUE(view.isSaved());
	item->fireChanges();
	EXPECT_FALSE(view.isSaved());
}

// A template name of 31 characters is cut to 30 before the label is bound to the stock, so
// listeners receive the short name, and they receive it once.
TEST_F(SceneTest, SetCurrentLabelCutsTheNameAndRebindsTheStock) {
	auto scene = Scene(Tests::Stock(), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	auto bound = std::vector<QString>();
	scene.labelTemplate()->labelBinds(
	) | rpl::with_next([&](const Core::Label &label) {
		bound.push_back(label.templateName);
	}, scene.lifetime());
	// A non-zero value is planted to show that a new label resets it to 0.
	Tests::SceneInner(scene).initialTextPixelSize() = 12;
	auto label = scene.label();
	label.templateName = QString(31, 'x');
	label.width = 70.f;
	scene.setCurrentLabel(label);
	EXPECT_EQ(scene.currentLabel().templateName, QString(30, 'x'));
	EXPECT_EQ(bound, std::vector<QString>{ QString(30, 'x') });
	EXPECT_EQ(Tests::SceneInner(scene).initialTextPixelSize(), 0);
	EXPECT_EQ(scene.sceneRect(), scene.labelTemplate()->rect(203));
	// The new width is 70 * 203 / 25.4, about 559.449. The factor is narrowed to float first, so
	// the expected value carries the same rounding.
	EXPECT_NEAR(scene.sceneRect().width(), 70. * double(float(203 / 25.4)), 1e-3);
}

// The undo commands reach the real scene through its own context: no
// editor seam is installed here.
TEST_F(SceneTest, AddAndMoveUndoAndRedoOnTheRealScene) {
	using namespace Graphics::Item::Command;
	auto scene = Scene(Tests::Stock(), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	auto view = Graphics::View(&scene, 0);
	auto &stack = *view.undoStack();

	// A QPointer turns null when the shape is deleted, which is how the end of this test can tell
	// that the command has freed it.
	const QPointer<Graphics::Item::Shape> shape
		= ReadShape(QRectF(20, 10, 40, 20), 0.);
	ASSERT_TRUE(shape);
	scene.addItem(shape);
	const auto start = shape->pos();
	// QUndoStack::push runs redo at once, here with a shape that is already in the scene. The
	// command must accept that and leave the shape in place.
	stack.push(new Add(
		&scene,
		{ { shape.data(), false } },
		QStringLiteral("Add item"),
		QString(),
		nullptr,
		0,
		scene.undoCallback()));
	EXPECT_EQ(shape->scene(), &scene);
	view.setSaved(true);
	stack.undo();
	// After undo the shape is out of the scene but alive, because the command keeps it for redo.
	ASSERT_TRUE(shape);
	EXPECT_EQ(shape->scene(), nullptr);
	EXPECT_TRUE(scene.itemList(false).isEmpty());
	EXPECT_FALSE(view.isSaved());
	stack.redo();
	EXPECT_EQ(scene.itemList(false), QList<QGraphicsItem*>{ shape.data() });

	auto state = MoveState();
	state.items = { shape.data() };
	state.offsets = { QVector2D(5, -2) };
	// The push itself applies the offset, so the position is already (5, -2) away from the start
	// before any explicit redo.
	stack.push(new Move(state, QStringLiteral("Move item"), &scene, {}));
	EXPECT_EQ(shape->pos(), start + QPointF(5, -2));
	stack.undo();
	EXPECT_EQ(shape->pos(), start);
	stack.redo();
	EXPECT_EQ(shape->pos(), start + QPointF(5, -2));

	// Undoing both leaves the shape with the Add command, which frees it.
	stack.undo();
	stack.undo();
	stack.clear();
	EXPECT_FALSE(shape);
}

// A twin is its partner turned by 180 degrees about the label centre: 90 becomes 270 and 0 becomes
// 180. Both carry the same mirror id, and each further pair gets another one.
TEST_F(SceneTest, MirrorTwinsComeAndGoOnTheRealScene) {
	using namespace Graphics::Item::Command;
	auto scene = Scene(Tests::Stock(), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	auto view = Graphics::View(&scene, 0);
	auto &stack = *view.undoStack();
	const auto shape = ReadShape(QRectF(30, 20, 60, 30), 90.);
	ASSERT_NE(shape, nullptr);
	ASSERT_EQ(shape->rotation(), 90.);
	scene.addItem(shape);

	stack.push(new Mirror(&scene, { shape }, false, scene.undoCallback()));
	const QPointer<Graphics::Item::Base> twin = shape->mirrorPartner();
	ASSERT_TRUE(twin);
	EXPECT_EQ(twin->scene(), &scene);
	EXPECT_TRUE(twin->getIsMirrorSelected());
	EXPECT_EQ(twin->rotation(), 270.);
	// The twin cannot be dragged on its own.
	EXPECT_FALSE(twin->flags() & QGraphicsItem::ItemIsMovable);
	EXPECT_EQ(twin->zValue(), shape->zValue());
	EXPECT_FALSE(shape->mirrorId().isEmpty());
	EXPECT_EQ(twin->mirrorId(), shape->mirrorId());
	// Point-symmetric about the label centre.
	const auto centre = scene.sceneRect().center();
	const auto mine = shape->sceneBoundingRect().center();
	const auto theirs = twin->sceneBoundingRect().center();
	// For two points that mirror each other about a centre, the coordinates add up to twice the
	// centre. A tolerance of one pixel allows for rounding.
	EXPECT_NEAR(mine.x() + theirs.x(), 2 * centre.x(), 1.);
	EXPECT_NEAR(mine.y() + theirs.y(), 2 * centre.y(), 1.);
	// Passing true leaves the twins out of the list, so only the original remains.
	EXPECT_EQ(scene.itemList(true), QList<QGraphicsItem*>{ shape });

	stack.undo();
	EXPECT_EQ(shape->mirrorPartner(), nullptr);
	EXPECT_EQ(scene.itemList(false), QList<QGraphicsItem*>{ shape });
	stack.redo();
	// The partner is asked for again after redo; the earlier twin pointer is not reused, since
	// undo took that twin away.
	const auto again = shape->mirrorPartner();
	ASSERT_NE(again, nullptr);
	EXPECT_EQ(again->scene(), &scene);
	EXPECT_EQ(again->rotation(), 270.);

	// Made outside a command, the twin is left selected.
	const auto other = ReadShape(QRectF(0, 0, 20, 20), 0.);
	scene.addItem(other);
	const auto direct = scene.addMirrorItem(other);
	ASSERT_NE(direct, nullptr);
	EXPECT_TRUE(direct->isSelected());
	EXPECT_EQ(direct->rotation(), 180.);
	EXPECT_NE(direct->mirrorId(), shape->mirrorId());
	EXPECT_EQ(scene.addMirrorItem(nullptr), nullptr);
}

// A text bound to `column` of the scene's workbook.
[[nodiscard]] Graphics::Item::Text *BoundText(Scene &scene, int column) {
	// The column is set before the text is registered, because registration reads it to decide
	// which column the element belongs to. The scene owns the text until it is removed from it.
	const auto result = new Graphics::Item::Text(
		QPointF(5, 5),
		"cell",
		true,
		false,
		false,
		false);
	result->setExcelColumn(column);
	scene.addItem(result);
	scene.addExcelTextItem(result);
	return result;
}

// Builds a selection with four empty column entries, so tests can index the type maps of columns 0
// to 3. The row numbers are rows of the sheet, counted from 0, where row 0 is usually the header.
[[nodiscard]] std::shared_ptr<Data::DataExcelSelected> Columns(
		std::vector<int> columns,
		std::set<int> rows) {
	auto result = std::make_shared<Data::DataExcelSelected>();
	result->sheetColTypes = { {}, {}, {}, {} };
	for (const auto column : columns) {
		result->setColSelected(column);
	}
	result->selectedRows = std::move(rows);
	return result;
}

// A chosen column lives as long as an element shows it. Removing one of the two texts of column 2
// keeps the column, removing the second drops it, and removing the text of column 1 leaves none,
// so the workbook goes too.
TEST_F(SceneTest, RemovalSkipsLockedElementsAndDropsEmptiedColumns) {
	auto scene = Scene(Tests::Stock(), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	auto view = Graphics::View(&scene, 0);
	scene.setExcelDocument(std::make_shared<Data::DataExcelDocument>(
		QString(),
		true,
		Core::Settings::Language::English));
	scene.setExcelSelected(Columns({ 1, 2 }, { 0 }));
	const auto locked = add(scene, QRectF(0, 0, 40, 20), QPointF());
	locked->setLocked(true);
	const auto first = BoundText(scene, 2);
	const auto second = BoundText(scene, 2);
	const auto other = BoundText(scene, 1);
	auto columns = std::vector<int>();
	scene.excelColumnCountChanges() | rpl::with_next([&](int n) {
		columns.push_back(n);
	}, scene.lifetime());
	view.setSaved(true);
	// Starts at 1 so that the first removal brings it to 0 and the following ones show that it
	// never goes below that.
	Tests::SceneInner(scene).pasteCount() = 1;

	// Column 2 keeps an element: it stays chosen; the counter stops at 0.
	scene.removeElem(QList<QGraphicsItem*>{ locked, first });
	EXPECT_EQ(locked->scene(), &scene);
	EXPECT_EQ(first->scene(), nullptr);
	EXPECT_EQ(Tests::SceneInner(scene).pasteCount(), 0);
	EXPECT_TRUE(columns.empty());
	EXPECT_FALSE(view.isSaved());
	// A list with only a locked element removes nothing.
	scene.removeElem(QList<QGraphicsItem*>{ locked });
	EXPECT_EQ(Tests::SceneInner(scene).pasteCount(), 0);

	// Its last element goes: the column goes with it.
	scene.removeElem(QList<QGraphicsItem*>{ second });
	EXPECT_EQ(scene.excelSelected()->selectedColumns, std::vector<int>{ 1 });
	EXPECT_EQ(columns, std::vector<int>{ 1 });
	EXPECT_EQ(scene.excelItems(), QList<QGraphicsItem*>{ other });

	// The last column too: the workbook is released.
	scene.removeElem(QList<QGraphicsItem*>{ other });
	EXPECT_EQ(columns, (std::vector<int>{ 1, 0 }));
	EXPECT_EQ(scene.excelSelected(), nullptr);
	EXPECT_EQ(scene.excelDocument(), nullptr);
	// Removed elements are no longer owned by the scene, so the test deletes them. The locked one
	// never left and goes with the scene.
	delete first;
	delete second;
	delete other;
}

// Taking back inserted elements reports a row count of 0 only when no Excel selection is left. An
// empty list reports nothing, and neither does a removal while a selection still exists.
TEST_F(SceneTest, UndoneInsertionsReportNoRowsOnlyWithoutThem) {
	auto scene = Scene(Tests::Stock(), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	auto rows = std::vector<int>();
	scene.excelRowCountChanges() | rpl::with_next([&](int n) {
		rows.push_back(n);
	}, scene.lifetime());
	const auto a = add(scene, QRectF(0, 0, 40, 20), QPointF());
	const auto b = add(scene, QRectF(0, 0, 40, 20), QPointF());
	scene.doDeleteNewItem({});
	EXPECT_TRUE(rows.empty());
	scene.setExcelSelected(Columns({ 0 }, { 0, 1 }));
	scene.doDeleteNewItem({ a });
	EXPECT_TRUE(rows.empty());
	scene.setExcelSelected(nullptr);
	scene.doDeleteNewItem({ b });
	EXPECT_EQ(rows, std::vector<int>{ 0 });
	delete a;
	delete b;
}

TEST_F(SceneTest, ColumnKindsFollowTheirElements) {
	// New codes size themselves for the editor's current label.
	auto editor = Tests::EditorContextForTests();
	auto scene = Scene(Tests::Stock(), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	// The codes created below size themselves from this scene's label, so it must be current
	// before the first one is made.
	editor.setCurrentScene(&scene);
	using Kind = Core::GraphicsType;
	using Map = QMap<Kind, int>;
	// Kept here: the scene lets it go with its last column.
	const auto selection = Columns({ 1 }, { 0 });
	scene.setExcelSelected(selection);
	// Refers into the selection that the scene shares, so changes made through the scene show up
	// here. The test's own pointer keeps the reference valid after the scene has released the
	// selection.
	auto &types = selection->sheetColTypes;
	// A column holds one small map per kind of element shown from it, here kind 9 for barcodes and
	// kind 4 for texts, each with its format number.
	types[1] = { Map{ { Kind(9), 0 } }, Map{ { Kind(4), 0 } } };

	// Registration fires twice and moves a known element to the end.
	auto fired = std::vector<bool>();
	scene.excelItemsChanges() | rpl::with_next([&](bool any) {
		fired.push_back(any);
	}, scene.lifetime());
	const auto text = BoundText(scene, 1);
	const auto code = new Graphics::Item::BarCode(QPointF(), true);
	code->setExcelColumn(1);
	scene.addItem(code);
	scene.addExcelTextItem(code);
	scene.addExcelTextItem(text);
	// Each registration fires false and then true. Three registrations make six events, and
	// registering the text a second time moves it behind the code instead of listing it twice.
	EXPECT_EQ(fired, (std::vector<bool>{ false, true, true, true, true, true }));
	EXPECT_EQ(scene.excelItems(), (QList<QGraphicsItem*>{ code, text }));
	// Null is ignored and fires nothing, so the count stays at six.
	scene.addExcelTextItem(nullptr);
	EXPECT_EQ(fired.size(), 6);

	// Symbology and 2-D format numbers as the binding keeps them.
	const auto symbology = std::vector<std::pair<int, int>>{
		{ 0, 1 }, { 1, 2 }, { 2, 0 }, { 13, 13 }, { 14, 0 }, { 7, 7 },
	};
	// The first three indices are stored shifted in a ring: 0 as 1, 1 as 2 and 2 as 0. Others such
	// as 7 and 13 keep their number, and 14 is stored as 0.
	for (const auto &[index, written] : symbology) {
		Scene::updateExcelItemCodeTypeToDataSelected(
			code,
			index,
			scene.excelSelected());
		EXPECT_EQ(types[1][0][Kind(9)], written) << index;
	}
	const auto qr = new Graphics::Item::QrCode(QPointF(), true);
	qr->setExcelColumn(3);
	scene.addItem(qr);
	// Column 3 gets a map for kind 5 alone. Of the formats tried, 1 and 2 are stored as they are
	// and 7 becomes 0.
	types[3] = { Map{ { Kind(5), 0 } } };
	for (const auto &[format, written] : std::vector<std::pair<int, int>>{
			{ 2, 2 }, { 1, 1 }, { 7, 0 } }) {
		Scene::updateExcelItemCodeTypeToDataSelected(
			qr,
			format,
			scene.excelSelected());
		EXPECT_EQ(types[3][0][Kind(5)], written) << format;
	}
	scene.changeItemsCodeFormat(1, Kind(4), 3);
	EXPECT_EQ(types[1][1][Kind(4)], 3);
	// Column 9 lies beyond the four entries, so the call must return without touching the list.
	scene.changeItemsCodeFormat(9, Kind(4), 3);
	EXPECT_TRUE(Scene::isContainsRfidColType({ Map{ { Kind(4), 0 } }, Map{ { Kind(14), 0 } } }));
	EXPECT_FALSE(Scene::isContainsRfidColType({}));
	// Returns the elements whose kind has no map in the column. Column 1 knows kinds 9 and 4, so
	// the text matches and the 2-D code is reported.
	EXPECT_EQ(
		scene.removeNoMatchColSelTypeExcelItems(types[1], { text, qr }),
		QList<Graphics::Item::Excel*>{ qr });

	// The barcode goes: its map goes; the text's stays.
	types[1][0][Kind(9)] = 0;
	types[1][1][Kind(4)] = 0;
	scene.removeElem(QList<QGraphicsItem*>{ code });
	EXPECT_EQ(types[1], (Scene::ColumnTypes{ Map{ { Kind(4), 0 } } }));
	scene.removeElem(QList<QGraphicsItem*>{ text });
	// The last element of the column takes its map along. The 2-D code is still in the scene but
	// was never registered, so it does not keep the selection alive.
	EXPECT_TRUE(types[1].isEmpty());
	EXPECT_EQ(scene.excelSelected(), nullptr);
	delete code;
	delete text;
}

// The second argument picks the axis: false for horizontal, true for vertical. One selected
// element takes the direction, Start as 1 and End as 3; with several selected, both axes of each
// go back to 0.
TEST_F(SceneTest, ExcelAlignmentTakesOneElementAndClearsSeveral) {
	auto scene = Scene(Tests::Stock(), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	const auto a = BoundText(scene, 0);
	const auto b = BoundText(scene, 1);
	scene.clearSelection();
	using Direction = Scene::AlignDirection;
	// With nothing selected the call changes nothing.
	scene.excelItemAlign(Direction::Start, false);
	EXPECT_EQ(a->horizontalAlign(), 0);
	a->setSelected(true);
	ASSERT_EQ(scene.selectedItemList(true), QList<QGraphicsItem*>{ a });
	scene.excelItemAlign(Direction::Start, false);
	scene.excelItemAlign(Direction::End, true);
	EXPECT_EQ(a->horizontalAlign(), 1);
	EXPECT_EQ(a->verticalAlign(), 3);
	// Given a vertical value first, so that the reset shows on the axis the next call does not
	// name.
	b->setVerticalAlign(2);
	b->setSelected(true);
	scene.excelItemAlign(Direction::Centre, false);
	for (const auto item : { a, b }) {
		EXPECT_EQ(item->horizontalAlign(), 0);
		EXPECT_EQ(item->verticalAlign(), 0);
	}
}

// Last: an application object stops the fonts and icons as it goes, and
// the style modules start only once per process.
TEST_F(SceneTest, ExcelBindingComesBackWithItsElements) {
	using namespace Graphics::Item::Command;
	// Workbooks read dates in the language of the application's settings.
	Tests::TestApplication application;
	// The workbook is a real file, since redo opens it again from its path. The directory object
	// removes it when the test ends.
	auto dir = QTemporaryDir();
	ASSERT_TRUE(dir.isValid());
	const auto path = dir.filePath("names.xlsx");
	auto sheet = Data::DataSheet();
	sheet.rows = { { "Name", "Code" }, { "Anna", "A1" }, { "Ben", "B2" } };
	Data::DataExcelDocument(path, true).createExcelFile({ &sheet });

	auto scene = Scene(Tests::Stock(), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	auto view = Graphics::View(&scene, 0);
	auto &stack = *view.undoStack();
	const auto before = add(scene, QRectF(0, 0, 40, 20), QPointF(10, 10));

	// What the Excel apply leaves: a bound text of column 0 showing row 2.
	auto selected = std::make_shared<Data::DataExcelSelected>();
	selected->selectedRows = { 1, 2 };
	// One empty entry for each of the sheet's two columns.
	selected->sheetColTypes = { {}, {} };
	selected->setColSelected(0);
	const auto made = new Graphics::Item::Text(
		QPointF(5, 5),
		"stale",
		true,
		false,
		false,
		false);
	made->setExcelColumn(0);
	scene.addItem(made);
	scene.setExcelDocument(std::make_shared<Data::DataExcelDocument>(
		path,
		false));
	// The scene gets its own copy. Undo takes columns out of the scene's selection, and the
	// command needs its own one unchanged to restore from.
	scene.setExcelSelected(selected->copy());
	// The row index counts the selected rows, not the sheet's rows: index 1 of { 1, 2 } is sheet
	// row 2, the one with Ben.
	scene.setExcelRowIndex(1);
	scene.addExcelTextItem(made);
	auto rows = std::vector<int>();
	scene.excelRowCountChanges() | rpl::with_next([&](int count) {
		rows.push_back(count);
	}, scene.lifetime());

	stack.push(new ImportExcel(
		&scene,
		{},
		{ { made, false } },
		QString(),
		nullptr,
		0,
		path,
		selected,
		{ before },
		scene.undoCallback()));

	// Undo: the last element of column 0 goes and the binding with it.
	stack.undo();
	EXPECT_EQ(made->scene(), nullptr);
	EXPECT_TRUE(scene.excelItems().isEmpty());
	EXPECT_EQ(scene.excelDocument(), nullptr);
	EXPECT_EQ(scene.excelSelected(), nullptr);
	EXPECT_EQ(rows, (std::vector<int>{ 0, 0 }));
	EXPECT_EQ(scene.selectedItems(), QList<QGraphicsItem*>{ before });

	// Redo reopens the workbook and shows the row kept before the last
	// restore (none yet: the first); the shown one is kept in turn.
	stack.redo();
	EXPECT_EQ(made->scene(), &scene);
	ASSERT_NE(scene.excelDocument(), nullptr);
	ASSERT_NE(scene.excelSelected(), nullptr);
	// Redo hands the scene a fresh copy as well, so a later undo can again strip columns without
	// harming the command's selection.
	EXPECT_NE(scene.excelSelected(), selected);
	EXPECT_EQ(scene.excelDocument()->path, path);
	EXPECT_EQ(scene.excelRowIndex(), 0);
	EXPECT_EQ(scene.previousDataRow(), 1);
	// Index 0 leads to sheet row 1, and a text puts the column header in front of the cell. The
	// old content "stale" is overwritten.
	EXPECT_EQ(made->text(), "Name:Anna");
	EXPECT_EQ(scene.excelItems(), QList<QGraphicsItem*>{ made });
	EXPECT_EQ(scene.excelSelected()->selectedColumns, std::vector<int>{ 0 });
	EXPECT_EQ(rows.back(), 2);
	EXPECT_EQ(scene.selectedItems(), QList<QGraphicsItem*>{ made });

	// Put-back on a scene of its own, while the application is there.
	{
		auto scene = Scene(Tests::Stock(), nullptr);
		scene.init(Tests::EmptyDocument(), 1.f, 0);

		// Without a workbook a bound element still comes back, unregistered
		// until there is a selection.
		const auto text = BoundText(scene, 1);
		// Removed first, so that the element has a column number but belongs to no scene when it
		// is put back.
		scene.removeElem(QList<QGraphicsItem*>{ text });
		scene.doAddOldItem({ text }, QString(), nullptr, 0, false);
		EXPECT_EQ(text->scene(), &scene);
		EXPECT_TRUE(scene.excelItems().isEmpty());
		EXPECT_EQ(text->text(), "cell");

		// An empty list and a changed header flag refresh every bound text.
		auto header = Columns({}, { 1, 2 });
		scene.setExcelDocument(std::make_shared<Data::DataExcelDocument>(
			path,
			false));
		scene.setExcelSelected(header->copy());
		// Changed after the copy was taken, so the scene still has the flag as true and sees a
		// difference in the next call. Row index 1 then shows sheet row 2, column 1, without a
		// header: "B2".
		header->firstRowAsHeader = false;
		scene.doAddOldItem({}, path, header, 1, true);
		EXPECT_EQ(text->text(), "B2");
		EXPECT_EQ(scene.excelItems(), QList<QGraphicsItem*>{ text });
		EXPECT_EQ(scene.excelSelected()->selectedColumns, std::vector<int>{ 1 });
		EXPECT_EQ(scene.previousDataRow(), 0);
		EXPECT_EQ(scene.excelRowIndex(), 1);
		// The same flag again refreshes nothing.
		text->setText("kept");
		// A row index of -4 is raised to 0, and the row shown until now, 1, becomes the previous
		// one.
		scene.doAddOldItem({}, QString(), header, -4, true);
		EXPECT_EQ(text->text(), "kept");
		EXPECT_EQ(scene.excelRowIndex(), 0);
		EXPECT_EQ(scene.previousDataRow(), 1);
	}
}

// Works through the lookup of one cell: row index to selected row, selected row to sheet row, then
// the column. A step that leads nowhere gives no text at all rather than an empty one.
TEST_F(SceneTest, CellTextsFollowKindHeaderAndRange) {
	// The language is passed in directly, because this test creates no application whose settings
	// could supply it.
	const auto english = Core::Settings::Language::English;
	auto dir = QTemporaryDir();
	const auto path = dir.filePath("cells.xlsx");
	auto sheet = Data::DataSheet();
	sheet.rows = { { "Name", "Code" }, { "Anna", "A1" }, { "Ben", "B2" } };
	Data::DataExcelDocument(path, true, english).createExcelFile({ &sheet });
	const auto book = std::make_shared<Data::DataExcelDocument>(
		path,
		false,
		english);
	const auto rows = Columns({ 0 }, { 1, 2 });
	// Each variation is made on a copy, so the cases that use the plain selection are not
	// affected.
	auto bare = rows->copy();
	bare->firstRowAsHeader = false;
	auto none = rows->copy();
	none->selectedRows.clear();
	auto sheetTwo = rows->copy();
	// The file has a single sheet, so index 1 points past the end.
	sheetTwo->selectedSheet = 1;
	using Kind = Core::GraphicsType;
	// Kind 4 gets the header in front, as in "Name:Anna"; kinds 5, 9 and 14 get the bare cell. A
	// row index outside the selection is pulled to its nearest end, so 7 shows Ben and -3 shows
	// Anna. A column outside the sheet is not pulled in and gives nothing.
	const struct {
		std::shared_ptr<Data::DataExcelSelected> selected;
		int row;
		int column;
		int kind;
		std::optional<QString> result;
	} cases[] = {
		{ rows, 0, 0, 4, QString("Name:Anna") },
		{ rows, 0, 1, 5, QString("A1") },
		{ rows, 1, 1, 9, QString("B2") },
		{ rows, 0, 0, 14, QString("Anna") },
		{ bare, 0, 0, 4, QString("Anna") },
		{ rows, 7, 0, 4, QString("Name:Ben") },
		{ rows, -3, 0, 4, QString("Name:Anna") },
		{ rows, 0, 2, 4, std::nullopt },
		{ rows, 0, -1, 4, std::nullopt },
		{ none, 0, 0, 4, std::nullopt },
		{ sheetTwo, 0, 0, 4, std::nullopt },
		{ nullptr, 0, 0, 4, std::nullopt },
	};
	for (const auto &entry : cases) {
		EXPECT_EQ(
			Graphics::safeExcelDisplayText(
				book,
				entry.selected,
				entry.row,
				entry.column,
				Kind(entry.kind)),
			entry.result) << entry.row << " " << entry.column;
	}
	// The row index is valid here, but the selected row 9 does not exist in a sheet of three rows,
	// so the result is empty.
	auto far = Columns({ 0 }, { 9 });
	EXPECT_EQ(
		Graphics::safeExcelDisplayText(book, far, 0, 0, Kind(4)),
		std::nullopt);
	EXPECT_EQ(
		Graphics::safeExcelDisplayText(nullptr, rows, 0, 0, Kind(4)),
		std::nullopt);
}


} // namespace
