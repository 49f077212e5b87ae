/*
 * Checks that general and cable labels can be edited side by side in one main window, each kind
 * with its own chrome, canvas factory and bound-text rules. Tests share a fixture that opens tabs
 * in a real window, then compare three views of the same state: the text items in the scene, the
 * undo stack of the view, and the layout button checked in the cable left bar. That bar belongs to
 * the window rather than to a tab, so it is bound to a scene while a cable tab is in front and
 * unbound otherwise. Later tests cover refused layouts, destroyed scenes, crash recovery and
 * painted pixels.
 */
#include "Editors/Cable/cable_canvas_factory.h"
#include "Editors/Cable/cable_chrome.h"
#include "Editors/Cable/cable_left_bar.h"
#include "Editors/General/general_canvas_factory.h"
#include "Editors/General/general_chrome.h"
#include "Graphics/items/item_text.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Storage/crash_record.h"
#include "Graphics/widgets/direct_view.h"
#include "Graphics/widgets/ruler_bar.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "LeftBar/left_bar.h"
#include "MainWindow/main_widget.h"
#include "RightBar/right_bar.h"
#include "TabBar/tab_bar.h"
#include "ToolBar/item_base_info.h"
#include "ToolBar/tool_bar.h"
#include "Workspace/canvas_factory.h"
#include "Workspace/editor_chrome.h"
#include "support/editor_window.h"
#include "support/label_document.h"
#include "support/test_artifacts.h"
#include "lang/lang_keys.h"
#include "ui/widgets/buttons.h"
#include "base/json.h"
#include "core/core_label.h"
#include "core/settings.h"
#include "rpl/with_next.h"
#include "styles/palette.h"
#include "styles/style_CableLeftBar.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QUndoStack>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace editor_kinds_test {
namespace {

using Text = Graphics::Item::Text;

// Keeps the order of the scene's item list, which Slot() and LastTextOfASlotWins depend on. A text
// added with addText() is not counted until its bound layout is enabled, so the result can be
// smaller than the number of texts in the scene.
[[nodiscard]] std::vector<Text*> BoundTexts(Graphics::Scene *scene) {
	auto result = std::vector<Text*>();
	for (const auto item : scene->itemList(false)) {
		const auto text = dynamic_cast<Text*>(item);
		if (text && text->isBoundLayout()) {
			result.push_back(text);
		}
	}
	return result;
}

// Runs through the whole list without stopping at the first match, so with duplicates the last one
// wins, the same one the scene picks when it applies a layout. Gives null when no bound text has
// the slot.
[[nodiscard]] Text *Slot(Graphics::Scene *scene, Text::BoundSlot slot) {
	auto result = static_cast<Text*>(nullptr);
	for (const auto text : BoundTexts(scene)) {
		if (text->boundSlot() == slot) {
			result = text;
		}
	}
	return result;
}

[[nodiscard]] json11::Json Contents(Graphics::View *view) {
	auto keys = std::vector<char>(4096, 0);
	return view->contentsJson(keys.data(), QString(), false, 0);
}

class EditorKinds : public Tests::EditorWindowSuite {
protected:
	// The cast is unchecked; ChromesShowHideAndRaiseTheirPanels confirms with a dynamic_cast that
	// the cable chrome's left bar has this type. All cable tabs share this one bar.
	[[nodiscard]] Editors::Cable::LeftBar *cableBar() const {
		return static_cast<Editors::Cable::Chrome*>(_main->cableChrome())
			->leftBar();
	}
	// Judges success by the tab count: if no tab was added the result is null, not the tab that
	// happened to be current before, so callers assert on it first.
	[[nodiscard]] Graphics::View *openCable() {
		const auto before = _tabs->count();
		_main->openCableEditor();
		_main->window()->show();
		// EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
		// returning void. Exposure matters to the callers that grab pixels or send mouse events.
		EXPECT_TRUE(QTest::qWaitForWindowExposed(_main->window()));
		return (_tabs->count() > before) ? _tabs->currentView() : nullptr;
	}
	// Resizes the main widget directly as well as the window, so its geometry is already the large
	// one when the next line of the test runs.
	void showLarge() {
		_main->window()->resize(1200, 800);
		_main->resize(_main->window()->size());
	}
	// The file closes when the local QFile is destroyed on return, so the bytes are flushed before
	// a caller starts recovery.
	[[nodiscard]] QString putCrashCopy(
			const QString &name,
			const QByteArray &bytes) {
		const auto tdata = gWorkingDir + "tdata";
		EXPECT_TRUE(QDir().mkpath(tdata));
		const auto path = QDir(tdata).filePath(name);
		auto file = QFile(path);
		EXPECT_TRUE(file.open(QIODevice::WriteOnly));
		file.write(bytes);
		return path;
	}
};

// Opens the general tab first and the cable tab second, so their indexes are 0 and 1 in the
// switches at the end. Each switch must change both the visible chrome and the scene the cable bar
// is bound to.
TEST_F(EditorKinds, GeneralAndCableTabsSideBySide) {
	const auto general = open(Tests::CustomDocument());
	ASSERT_NE(general, nullptr);
	EXPECT_EQ(general->editorKind(), 1);
	const auto fields = dynamic_cast<Graphics::ItemBaseInfo*>(
		general->topBar());
	ASSERT_NE(fields, nullptr);
	EXPECT_EQ(fields->pos(), QPoint(0, 0));
	EXPECT_TRUE(fields->isVisible());
	EXPECT_TRUE(general->rulersShown());
	EXPECT_TRUE(general->horizontalRuler()->isVisible());
	EXPECT_TRUE(general->directViewShown());
	EXPECT_EQ(cableBar()->boundScene(), nullptr);

	const auto cable = openCable();
	ASSERT_NE(cable, nullptr);
	showLarge();
	EXPECT_EQ(_main->editorKind(), Workspace::EditorKind::Cable);
	EXPECT_EQ(cable->editorKind(), 2);
	EXPECT_EQ(cable->topBar(), nullptr);
	EXPECT_FALSE(cable->rulersShown());
	EXPECT_FALSE(cable->horizontalRuler()->isVisible());
	EXPECT_FALSE(cable->verticalRuler()->isVisible());
	EXPECT_FALSE(cable->directViewShown());
	EXPECT_FALSE(cable->directView()->isVisible());
	// The tab opened before the switch keeps its configuration.
	EXPECT_EQ(general->editorKind(), 1);
	EXPECT_NE(general->topBar(), nullptr);
	EXPECT_TRUE(general->rulersShown());

	// The cable chrome shows, the general one hides; the bar follows.
	const auto cablePanels = _main->cableChrome()->panels();
	// Both panel sets are fetched once and their widget pointers reused after the tab switches,
	// since switching shows and hides the same widgets.
	const auto generalPanels = _main->generalChrome()->panels();
	EXPECT_TRUE(cablePanels.leftBar->isVisible());
	EXPECT_TRUE(cablePanels.toolBar->isVisible());
	EXPECT_FALSE(generalPanels.leftBar->isVisible());
	EXPECT_EQ(cableBar()->boundScene(), cable->labelScene());
	Tests::SaveArtifact(
		_main->window()->grab().toImage(),
		"editors_cable_tab");

	_main->tabBar()->tabBar()->setCurrentIndex(0);
	EXPECT_EQ(_tabs->currentView(), general);
	// Leaving the cable tab unbinds the bar though the cable scene still exists; coming back binds
	// the same scene again.
	EXPECT_EQ(cableBar()->boundScene(), nullptr);
	EXPECT_TRUE(generalPanels.leftBar->isVisible());
	EXPECT_FALSE(cablePanels.leftBar->isVisible());
	Tests::SaveArtifact(
		_main->window()->grab().toImage(),
		"editors_general_tab");
	_main->tabBar()->tabBar()->setCurrentIndex(1);
	EXPECT_EQ(cableBar()->boundScene(), cable->labelScene());
}

// The pair starts in layout 0: the second text repeats the first, cannot be edited and is not
// turned. That is why both are compared with the default text of the first slot.
TEST_F(EditorKinds, NewCableLabelGetsItsPairOfBoundTexts) {
	const auto view = openCable();
	ASSERT_NE(view, nullptr);
	const auto scene = view->labelScene();
	const auto texts = BoundTexts(scene);
	ASSERT_EQ(texts.size(), 2u);
	// The two bound texts are also the only items, so the stock brings nothing else that could be
	// selected or saved.
	ASSERT_EQ(scene->itemList(false).size(), 2);
	const auto first = Slot(scene, Text::BoundFirst);
	const auto second = Slot(scene, Text::BoundSecond);
	ASSERT_NE(first, nullptr);
	ASSERT_NE(second, nullptr);
	EXPECT_TRUE(first->editable());
	EXPECT_FALSE(second->editable());
	const auto text = Text::boundDefaultPlainText(Text::BoundFirst);
	for (const auto item : { first, second }) {
		EXPECT_EQ(item->rotation(), 0.);
		EXPECT_EQ(item->text(), text);
		EXPECT_FALSE(item->isSelected());
		EXPECT_TRUE(item->autoPixelSize());
	}
	EXPECT_TRUE(scene->selectedItemList(false).isEmpty());
	EXPECT_EQ(cableBar()->checkedLayout(), 0);
}

// The stock's picture is the paper the user writes on: behind the upper
// slot, as the canvas shows it, there is nothing but white.
TEST_F(EditorKinds, CableStockPictureLeavesTheUpperSlotBlank) {
	const auto view = openCable();
	ASSERT_NE(view, nullptr);
	showLarge();
	const auto scene = view->labelScene();
	const auto first = Slot(scene, Text::BoundFirst);
	ASSERT_NE(first, nullptr);
	// The slot's rectangle goes from item to scene to viewport coordinates, because the pixels are
	// read from a grab of the viewport.
	const auto box = view->mapFromScene(
		first->mapRectToScene(first->paintRect())).boundingRect();
	// With the texts hidden, any dark pixel left in the slot must come from the picture behind
	// them.
	for (const auto text : BoundTexts(scene)) {
		text->hide();
	}
	const auto shot = view->viewport()->grab().toImage();
	Tests::SaveArtifact(shot, "editors_cable_paper");
	// Four pixels are cut from each side to keep the slot's edge out of the count, and the
	// intersection keeps every pixel() call inside the image.
	const auto inside = box.adjusted(4, 4, -4, -4).intersected(shot.rect());
	// Without this a slot that is off screen or tiny would give zero dark pixels and pass for the
	// wrong reason.
	ASSERT_GT(inside.width() * inside.height(), 1000);
	auto dark = 0;
	for (auto y = inside.top(); y <= inside.bottom(); ++y) {
		for (auto x = inside.left(); x <= inside.right(); ++x) {
			// Gray runs from 0 to 255 and 0xE0 is 224, so a very light tint such as 230 still
			// counts as blank while 200 counts as dark.
			if (qGray(shot.pixel(x, y)) < 0xE0) {
				++dark;
			}
		}
	}
	EXPECT_EQ(dark, 0);
}

// A new cable label's own texts are no edit; what the user types into
// them is, though it leaves every box as it was.
TEST_F(EditorKinds, CableLabelCountsAsChangedOnceTypedInto) {
	const auto view = openCable();
	ASSERT_NE(view, nullptr);
	showLarge();
	// Its texts fit themselves to their boxes a moment after they came.
	QTest::qWait(200);
	EXPECT_FALSE(view->hasUnsavedEdits());
	EXPECT_FALSE(view->crashRecordDirty());

	const auto first = Slot(view->labelScene(), Text::BoundFirst);
	ASSERT_NE(first, nullptr);
	const auto box = first->mapRectToScene(first->paintRect());
	const auto at = view->mapFromScene(box.center());
	// The double click starts editing, and Ctrl+A selects the default text so that the typed "W7"
	// replaces it instead of being added to it.
	QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
	QTest::keyClick(view->viewport(), Qt::Key_A, Qt::ControlModifier);
	QTest::keyClicks(view->viewport(), "W7");
	ASSERT_EQ(first->text(), "W7");
	// The box has to be identical, so the two checks below show that a change of text alone is
	// enough to mark the label as edited.
	EXPECT_EQ(first->mapRectToScene(first->paintRect()), box);
	EXPECT_TRUE(view->hasUnsavedEdits());
	EXPECT_TRUE(view->crashRecordDirty());
}

TEST_F(EditorKinds, FactoriesOnTheirOwn) {
	auto label = Core::Label();
	label.labelName = "stock";
	const auto labelTemplate = std::make_shared<Graphics::Template>(
		"plain",
		label,
		Graphics::Direction::Normal);
	auto cable = Editors::Cable::CableCanvasFactory();
	auto general = Editors::General::GeneralCanvasFactory();
	// A null scene is left alone.
	cable.afterSceneInit(nullptr);
	general.afterSceneInit(nullptr);

	// A general template opened in the cable editor stays as it is.
	auto parent = QWidget();
	const auto view = cable.createView(
		&parent,
		cable.createScene(labelTemplate));
	ASSERT_NE(view, nullptr);
	const auto scene = view->labelScene();
	// This plain text is the scene's only item. The count of 1 and the empty bound list below show
	// that afterSceneInit() neither added the pair nor bound this text.
	scene->addText("plain", QPointF(1., 1.));
	cable.afterSceneInit(scene);
	EXPECT_EQ(scene->itemList(false).size(), 1);
	EXPECT_TRUE(BoundTexts(scene).empty());
}

using EditorKindsDeath = EditorKinds;

TEST_F(EditorKindsDeath, CreateViewWithoutASceneAborts) {
	// In this style the child process runs the test again from its start instead of continuing
	// from a fork, which matters when the process may already have other threads. The pattern is
	// matched against what the child writes to stderr.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	auto parent = QWidget();
	EXPECT_DEATH(
		(void)Editors::Cable::CableCanvasFactory().createView(&parent, nullptr),
		"scene != nullptr");
	EXPECT_DEATH(
		(void)Editors::General::GeneralCanvasFactory().createView(&parent, nullptr),
		"scene != nullptr");
}

TEST_F(EditorKinds, ChromesShowHideAndRaiseTheirPanels) {
	const auto general = _main->generalChrome();
	const auto cable = _main->cableChrome();
	EXPECT_EQ(general->kind(), Workspace::EditorKind::General);
	EXPECT_EQ(cable->kind(), Workspace::EditorKind::Cable);
	const auto g = general->panels();
	const auto c = cable->panels();
	EXPECT_NE(dynamic_cast<LeftBar::LeftBar*>(g.leftBar), nullptr);
	EXPECT_NE(dynamic_cast<Editors::Cable::LeftBar*>(c.leftBar), nullptr);
	EXPECT_NE(dynamic_cast<ToolBar::ToolBar*>(g.toolBar), nullptr);
	EXPECT_NE(dynamic_cast<RightBar::RightBar*>(c.rightBar), nullptr);
	EXPECT_EQ(g.first, nullptr);
	EXPECT_EQ(g.fifth, nullptr);
	EXPECT_EQ(g.sixth, nullptr);
	// Each chrome has its own factory, and asking the same chrome twice gives the same object.
	EXPECT_NE(general->canvasFactory(), cable->canvasFactory());
	EXPECT_EQ(general->canvasFactory(), general->canvasFactory());

	// Shown-state reports come in the order tool bar, left bar, panel.
	ASSERT_NE(open(Tests::CustomDocument()), nullptr);
	auto order = std::vector<std::pair<QWidget*, bool>>();
	// Declared after the vector it feeds, so the subscriptions end before the vector they hold by
	// reference is destroyed.
	auto lifetime = rpl::lifetime();
	for (const auto widget : { c.toolBar, c.leftBar, c.rightBar }) {
		static_cast<Ui::RpWidget*>(widget)->shownValue(
		) | rpl::with_next([&order, widget](bool shown) {
			order.emplace_back(widget, shown);
		}, lifetime);
	}
	// Each reports its current state once on subscribing.
	order.clear();
	cable->setActive(true);
	cable->setActive(false);
	EXPECT_EQ(order, (std::vector<std::pair<QWidget*, bool>>{
		{ c.toolBar, true }, { c.leftBar, true }, { c.rightBar, true },
		{ c.toolBar, false }, { c.leftBar, false }, { c.rightBar, false },
	}));

	// The last raised is on top of its siblings.
	const auto onTop = [&](std::initializer_list<QWidget*> widgets) {
		// Qt moves a raised widget to the end of its parent's child list, so that list reads from
		// bottom to top. The result follows this order and not the order of the arguments.
		const auto siblings = _main->children();
		auto result = std::vector<QWidget*>();
		for (const auto child : siblings) {
			for (const auto widget : widgets) {
				if (child == widget) {
					result.push_back(widget);
				}
			}
		}
		return result;
	};
	// The two chromes differ in what ends on top: the left bar for the general one, the right bar
	// for the cable one.
	general->raiseBars();
	EXPECT_EQ(
		onTop({ g.toolBar, g.leftBar, g.rightBar }),
		(std::vector<QWidget*>{ g.toolBar, g.rightBar, g.leftBar }));
	cable->raiseBars();
	EXPECT_EQ(
		onTop({ c.toolBar, c.leftBar, c.rightBar }),
		(std::vector<QWidget*>{ c.toolBar, c.leftBar, c.rightBar }));
}

TEST_F(EditorKinds, ChromesConfigureTheirPanels) {
	const auto toolBar = [](Workspace::EditorChrome *chrome) {
		return static_cast<ToolBar::ToolBar*>(chrome->panels().toolBar)
			->config();
	};
	const auto all = toolBar(_main->generalChrome());
	const auto none = toolBar(_main->cableChrome());
	for (const auto &[config, on] : {
			std::make_pair(all, true),
			std::make_pair(none, false) }) {
		EXPECT_EQ(config.showSave, on);
		EXPECT_EQ(config.showAlign, on);
		EXPECT_EQ(config.showRotate, on);
		EXPECT_EQ(config.showMirror, on);
		EXPECT_EQ(config.showLock, on);
	}
	const auto panel = [](Workspace::EditorChrome *chrome) {
		return static_cast<RightBar::RightBar*>(chrome->panels().rightBar)
			->config();
	};
	const auto general = panel(_main->generalChrome());
	const auto cable = panel(_main->cableChrome());
	EXPECT_EQ(general.maxFontSize, 1000);
	EXPECT_EQ(cable.maxFontSize, 150);
	// Flattens the page flags into one vector so that a single comparison covers all 13. The order
	// matters: labelInfo and text come first, so firstTwo below means that the cable panel offers
	// just these two pages.
	const auto pages = [](const RightBar::Config &config) {
		return std::vector<bool>{
			config.labelInfo, config.text, config.address, config.image,
			config.shape, config.line, config.barCode, config.qrCode,
			config.time, config.serialNumber, config.excel, config.table,
			config.rfid,
		};
	};
	EXPECT_EQ(pages(general), std::vector<bool>(13, true));
	auto firstTwo = std::vector<bool>(13, false);
	firstTwo[0] = firstTwo[1] = true;
	EXPECT_EQ(pages(cable), firstTwo);
}

TEST_F(EditorKinds, KindChoiceOnTheHomePageOnlyRecords) {
	_main->setEditorKind(Workspace::EditorKind::Home);
	const auto toolBar = _main->cableChrome()->panels().toolBar;
	// Raising the tool bar would move it to the end of the child list, so its index is remembered
	// to show that the choice of kind did not restack it.
	const auto before = _main->children().indexOf(toolBar);
	_main->setEditorKind(Workspace::EditorKind::Cable);
	EXPECT_EQ(_main->editorKind(), Workspace::EditorKind::Cable);
	// Not raised and not shown: the start page stays.
	EXPECT_EQ(_main->children().indexOf(toolBar), before);
	EXPECT_FALSE(toolBar->isVisible());
}

TEST_F(EditorKinds, CableBarLayoutsAreOneUndoStepEach) {
	const auto view = openCable();
	ASSERT_NE(view, nullptr);
	showLarge();
	const auto scene = view->labelScene();
	const auto bar = cableBar();
	ASSERT_EQ(bar->boundScene(), scene);
	const auto stack = view->undoStack();
	const auto first = Slot(scene, Text::BoundFirst);
	const auto second = Slot(scene, Text::BoundSecond);
	ASSERT_TRUE(first && second);
	// Set before the steps are counted, so that an undo step from this edit cannot be mistaken for
	// one from a layout.
	first->setPlainText("A-17", true);
	const auto steps = stack->count();

	QTest::mouseClick(bar->layoutButton(1), Qt::LeftButton);
	ASSERT_EQ(stack->count(), steps + 1);
	EXPECT_EQ(stack->command(stack->count() - 1)->id(), 75);
	EXPECT_EQ(stack->undoText(), "Bound text layout");
	EXPECT_EQ(second->rotation(), 180.);
	EXPECT_EQ(first->rotation(), 0.);
	EXPECT_FALSE(second->editable());
	EXPECT_EQ(second->text(), "A-17");
	EXPECT_EQ(bar->checkedLayout(), 1);
	// Undo and redo change the scene without a click on the bar, so these checks show that the
	// checked button follows the scene.
	stack->undo();
	EXPECT_EQ(second->rotation(), 0.);
	EXPECT_EQ(bar->checkedLayout(), 0);
	stack->redo();
	EXPECT_EQ(bar->checkedLayout(), 1);
	stack->undo();

	QTest::mouseClick(bar->layoutButton(2), Qt::LeftButton);
	// The undone layout 1 command was still on the stack, and pushing a new command drops it. The
	// count is therefore steps + 1 again, not steps + 2.
	ASSERT_EQ(stack->count(), steps + 1);
	// Going from a mirrored layout to an independent one gives the second text its own default
	// instead of leaving the copied "A-17".
	EXPECT_TRUE(second->editable());
	EXPECT_EQ(
		second->text(),
		Text::boundDefaultPlainText(Text::BoundSecond));
	EXPECT_EQ(second->rotation(), 0.);
	const auto independent = second->text();
	QTest::mouseClick(bar->layoutButton(3), Qt::LeftButton);
	ASSERT_EQ(stack->count(), steps + 2);
	EXPECT_EQ(second->rotation(), 180.);
	// Layouts 2 and 3 are both independent, so moving between them only turns the second text and
	// keeps its content.
	EXPECT_EQ(second->text(), independent);
	EXPECT_EQ(bar->checkedLayout(), 3);
	// The layout in effect pushes nothing.
	scene->applyBoundTextLayout(3);
	EXPECT_EQ(stack->count(), steps + 2);
	// These are the nearest values outside the valid range 0 to 3.
	for (const auto bad : { -1, 4 }) {
		scene->applyBoundTextLayout(bad);
		EXPECT_EQ(stack->count(), steps + 2) << bad;
	}

	// Each layout on screen.
	for (auto id = 0; id != 4; ++id) {
		// Layout 3 is in effect when the loop starts, so every click, 0 through 3, is a real
		// change.
		QTest::mouseClick(bar->layoutButton(id), Qt::LeftButton);
		EXPECT_EQ(bar->checkedLayout(), id);
		Tests::CheckWidgetShot(
			*bar,
			QString("editors_cable_bar_%1").arg(id),
			bar->size(),
			{ {
				tr::lng_title_menu_layout(tr::now),
				"Layout",
				st::cableLeftBar.title.textFg->brush.color(),
				{} } });
	}
}

// The id is made of two parts: an editable second text adds 2, a turned one adds 1. Turned goes by
// the size of the angle in either direction: 90 still counts as upright, giving 2 for an editable
// text, while -91 counts as turned, giving 1 for a mirrored one.
TEST_F(EditorKinds, CableBarReadsTurnedIndependentTexts) {
	const auto view = openCable();
	ASSERT_NE(view, nullptr);
	const auto scene = view->labelScene();
	const auto second = Slot(scene, Text::BoundSecond);
	ASSERT_NE(second, nullptr);
	struct Case {
		bool editable;
		double rotation;
		int id;
	};
	for (const auto &c : std::vector<Case>{
			{ false, 0., 0 }, { false, 180., 1 }, { true, 0., 2 },
			{ true, -180., 3 }, { true, 90., 2 }, { false, -91., 1 } }) {
		second->setEditable(c.editable);
		second->setRotation(c.rotation);
		// The text was changed directly and not through a layout, so the bar is told to read the
		// scene again.
		cableBar()->syncFromScene();
		EXPECT_EQ(cableBar()->checkedLayout(), c.id)
			<< c.editable << " " << c.rotation;
		EXPECT_EQ(
			Editors::Cable::LeftBar::LayoutId(c.editable, c.rotation),
			c.id);
	}
}

TEST_F(EditorKinds, RefusedLayoutKeepsTheBarInLineWithTheLabel) {
	const auto view = openCable();
	ASSERT_NE(view, nullptr);
	const auto scene = view->labelScene();
	const auto bar = cableBar();
	// Without its slot-1 text the label refuses every layout.
	const auto first = Slot(scene, Text::BoundFirst);
	// Once removed, the text no longer belongs to the scene, so the test deletes it itself further
	// down.
	scene->removeItem(first);
	const auto steps = view->undoStack()->count();
	QTest::mouseClick(bar->layoutButton(2), Qt::LeftButton);
	EXPECT_EQ(view->undoStack()->count(), steps);
	// The click was on button 2, but the remaining second text is still mirrored and upright, so
	// the bar must return to 0.
	EXPECT_EQ(bar->checkedLayout(), 0);
	delete first;

	// Unbound, a click pushes nothing.
	bar->bindScene(nullptr);
	QTest::mouseClick(bar->layoutButton(1), Qt::LeftButton);
	EXPECT_EQ(view->undoStack()->count(), steps);
}

TEST_F(EditorKinds, LastTextOfASlotWins) {
	const auto view = openCable();
	ASSERT_NE(view, nullptr);
	const auto scene = view->labelScene();
	// A second slot-2 text, as a hand-edited document may bring.
	const auto extra = scene->addText("extra", QPointF());
	extra->setBoundSlot(Text::BoundSecond);
	extra->setEditable(false);
	extra->setBoundLayoutEnabled();
	// Collected in scene order, so back() is the text that comes last in the scene's list.
	auto seconds = std::vector<Text*>();
	for (const auto text : BoundTexts(scene)) {
		if (text->boundSlot() == Text::BoundSecond) {
			seconds.push_back(text);
		}
	}
	ASSERT_EQ(seconds.size(), 2u);
	scene->applyBoundTextLayout(1);
	// The last in the scene's list is the one laid out.
	EXPECT_EQ(seconds.back()->rotation(), 180.);
	EXPECT_EQ(seconds.front()->rotation(), 0.);
}

// The bar holds a scene it does not own, so it has to forget it when the scene is destroyed; the
// calls after the reset would otherwise reach a dead object.
TEST_F(EditorKinds, DestroyedSceneLeavesTheBarUnbound) {
	auto label = Core::Label();
	label.labelName = "stock";
	auto scene = Editors::Cable::CableCanvasFactory().createScene(
		std::make_shared<Graphics::Template>(
			"loose",
			label,
			Graphics::Direction::Normal));
	const auto bar = cableBar();
	bar->bindScene(scene.get());
	ASSERT_EQ(bar->boundScene(), scene.get());
	// A scene without a view refuses the layouts.
	QTest::mouseClick(bar->layoutButton(2), Qt::LeftButton);
	EXPECT_EQ(bar->checkedLayout(), 0);
	scene.reset();
	EXPECT_EQ(bar->boundScene(), nullptr);
	bar->syncFromScene();
	QTest::mouseClick(bar->layoutButton(3), Qt::LeftButton);
	// With no scene to read back from, the clicked button stays checked. While the scene was
	// bound, the refused click above went back to 0.
	EXPECT_EQ(bar->checkedLayout(), 3);
}

// Restored, a cable label shows at once its own layout, not the one of
// the tab shown before, and the flag picture of its stock.
TEST_F(EditorKinds, RecoveredCableCopyOpensInTheCableEditor) {
	// A saved cable label: the document a cable tab writes, its second
	// text standing alone.
	auto saved = json11::Json();
	{
		const auto view = openCable();
		ASSERT_NE(view, nullptr);
		Slot(view->labelScene(), Text::BoundFirst)->setPlainText("W-3", true);
		view->labelScene()->applyBoundTextLayout(2);
		ASSERT_EQ(cableBar()->checkedLayout(), 2);
		saved = Contents(view);
		// The bar is put back to layout 0 after the copy is taken, so finding layout 2 after
		// recovery cannot be a leftover of this tab.
		view->labelScene()->applyBoundTextLayout(0);
		ASSERT_EQ(cableBar()->checkedLayout(), 0);
		// The edits above are marked as saved before the close is requested. The wait then makes
		// sure no tab is left, so the single tab counted after recovery is the recovered one.
		view->setSaved(true);
		_tabs->requestCloseTab(0);
		ASSERT_TRUE(Tests::SpinUntil([&] { return _tabs->count() == 0; }));
	}
	EXPECT_TRUE(QFileInfo::exists(putCrashCopy(
		"crash_2_Cable_ab12.tavrio",
		QByteArray::fromStdString(saved.dump()))));
	_main->recover();
	ASSERT_EQ(_tabs->count(), 1);
	const auto view = _tabs->currentView();
	EXPECT_EQ(view->editorKind(), 2);
	EXPECT_EQ(view->topBar(), nullptr);
	EXPECT_FALSE(view->rulersShown());
	// A freshly recovered label already counts as needing a crash record, although nothing has
	// been typed since.
	EXPECT_TRUE(view->crashRecordDirty());
	const auto scene = view->labelScene();
	// The saved texts are laid out again, none added.
	ASSERT_EQ(BoundTexts(scene).size(), 2u);
	EXPECT_EQ(scene->itemList(false).size(), 2);
	EXPECT_EQ(Slot(scene, Text::BoundFirst)->text(), "W-3");
	EXPECT_TRUE(Slot(scene, Text::BoundSecond)->editable());
	EXPECT_EQ(cableBar()->boundScene(), scene);
	EXPECT_EQ(cableBar()->checkedLayout(), 2);
	EXPECT_EQ(
		scene->currentLabel().previewLocalPath,
		_application.settings().defaultCableLabelPicture.current());
	EXPECT_NE(scene->background(), nullptr);

	// The recovered label must also work as a live one: layout 0 makes the second text a mirror
	// again, so it takes over "W-3", all in one undo step.
	const auto steps = view->undoStack()->count();
	QTest::mouseClick(cableBar()->layoutButton(0), Qt::LeftButton);
	EXPECT_EQ(view->undoStack()->count(), steps + 1);
	EXPECT_FALSE(Slot(scene, Text::BoundSecond)->editable());
	EXPECT_EQ(Slot(scene, Text::BoundSecond)->text(), "W-3");
	Graphics::finishCrashRecordWrites();
}

TEST_F(EditorKinds, CableBarStyleFigures) {
	const auto &st = st::cableLeftBar;
	EXPECT_EQ(cableBar()->width(), st.width);
	for (auto id = 0; id != 4; ++id) {
		EXPECT_EQ(
			cableBar()->layoutButton(id)->size(),
			QSize(st.layoutSame.width, st.layoutSame.height)) << id;
	}
	// Ids outside 0 to 3 give null instead of a button.
	EXPECT_EQ(cableBar()->layoutButton(4), nullptr);
	EXPECT_EQ(cableBar()->layoutButton(-1), nullptr);

	// Background, the accent under the title and the separator right
	// below it across the whole bar.
	const auto bar = cableBar();
	// The height is fixed so that the background probe at y = 300 falls inside the bar, well below
	// the title.
	bar->resize(bar->width(), 600);
	const auto shot = bar->grab().toImage();
	const auto start = st.titleLineStart;
	EXPECT_EQ(shot.pixelColor(bar->width() - 3, 300), st.bg->brush.color());
	// Probes the middle of the accent line, away from its ends.
	EXPECT_EQ(
		shot.pixelColor(start.x() + st.titleLineLength / 2, start.y()),
		st::themeColor->brush.color());
	// The accent fills titleLineWidth rows from start.y(), so this is the first row under it. If
	// it began at row 40 and were 2 high, it would cover 40 and 41 and the separator would be at
	// 42.
	const auto separator = start.y() + st.titleLineWidth;
	for (const auto x : { 1, bar->width() / 2, bar->width() - 2 }) {
		EXPECT_EQ(
			shot.pixelColor(x, separator),
			st::color110->brush.color()) << x;
	}
	// Two rows further down the background must be back, which limits how thick the separator can
	// be.
	EXPECT_EQ(
		shot.pixelColor(bar->width() - 2, separator + 2),
		st.bg->brush.color());
}

} // namespace
} // namespace editor_kinds_test
