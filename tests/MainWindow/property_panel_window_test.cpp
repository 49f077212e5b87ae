/*
 * Drives the program's window with canvas clicks, selections and key events, and checks that the
 * general editor's right panel follows. Tests open a label built from Document, select an element
 * and wait for the panel to switch, since the checks that follow read the page then shown. Edits
 * go through the panel's propertyChange bridge onto the open view's undo stack, and Ctrl+Z sent to
 * the window takes them back. The recording pages of the suite write to the shared log
 * Tests::Calls, so a test clears it before a step whose exact calls it compares.
 */
#include "MainWindow/main_widget.h"

#include "Graphics/items/item_base.h"
#include "Graphics/items/item_text.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_window.h"
#include "RightBar/font_property.h"
#include "RightBar/property_change.h"
#include "RightBar/right_bar.h"
#include "RightBar/right_bar_title_bar.h"
#include "RightBar/text_property.h"
#include "Workspace/editor_chrome.h"
#include "styles/style_RightBar.h"
#include "graphics_items/element_fixture.h"
#include "panel_window.h"
#include "support/test_artifacts.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/label.h"
#include "ui/widgets/popup_host.h"

#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QUndoStack>

#include <optional>

namespace {

using Kind = Core::GraphicsType;
using Strings = std::vector<std::string>;

// A 50 x 30 label with no layers, so a test decides which elements are there. The picker test
// parses this text again and replaces `layers`, so it has to stay valid JSON with an object at the
// top.
[[nodiscard]] QByteArray Document() {
	return QByteArray(
		"{\"direct\": 0, \"editorType\": 0, \"height\": 30, "
		"\"layers\": [], \"pageDirect\": 0, \"size\": {\"direction\": 0, "
		"\"height\": 30, \"isCustom\": true, \"labelId\": \"\", "
		"\"labelName\": \"stock\", \"width\": 50}, "
		"\"version\": 1000, \"width\": 50}");
}

// The general editor's panel in the program's window.
class PropertyPanelWindow : public Tests::PanelWindowSuite {
protected:
	// Overwrites the fixture's own position before the item is built from it. The result is null
	// when the scene makes no item, so callers assert on it; selecting the item is left to them.
	Graphics::Item::Base *place(
			Graphics::Scene *scene,
			const char *fixture,
			QPointF at) {
		auto object = Tests::ElementFixture(fixture);
		object["x"] = at.x();
		object["y"] = at.y();
		const auto item = scene->newItem(object, 1.f, 0, false, false, false);
		if (item) {
			scene->addItem(item);
		}
		return item;
	}
	// A left click on the canvas at a scene point.
	void clickCanvas(Graphics::View *view, QPointF scenePos) {
		// A graphics view receives mouse input on its viewport, and mapFromScene answers in
		// viewport coordinates, so the click goes there and not to the view itself.
		const auto viewport = view->viewport();
		QTest::mouseClick(
			viewport,
			Qt::LeftButton,
			Qt::NoModifier,
			view->mapFromScene(scenePos));
	}
	// Runs the event loop while it polls, and gives false if the page has not come up within five
	// seconds.
	bool waitForPage(int type) {
		return QTest::qWaitFor([&] {
			return panel()->currentType() == type;
		}, 5000);
	}

};

TEST_F(PropertyPanelWindow, CanvasSelectionShowsTheMatchingPage) {
	const auto view = open(Document());
	ASSERT_NE(view, nullptr);
	const auto scene = view->labelScene();
	const auto right = panel();
	ASSERT_TRUE(right->isVisible());
	EXPECT_EQ(right->propertyChange()->scene(), scene);

	const auto shape = place(scene, "shape.json", QPointF(10, 10));
	ASSERT_NE(shape, nullptr);
	// boundingRect is in the item's own coordinates, while the click helper wants a scene point.
	const auto center = shape->mapToScene(shape->boundingRect().center());
	clickCanvas(view, center);
	ASSERT_TRUE(waitForPage(RightBar::ShapePage));
	EXPECT_EQ(right->tileBar()->elementTab()->text(), "Shape");
	// SetUp empties the log once the window is built, so the front entry is the first call a page
	// got during this test: opening the label must log nothing before the bind.
	EXPECT_EQ(Tests::Calls.front(), "5 bind 1");

	// A click on empty canvas shows the label information page.
	const auto label = scene->sceneRect();
	// Two units in from the corner keeps the point inside the scene rectangle instead of on its
	// edge.
	clickCanvas(view, QPointF(label.right() - 2, label.bottom() - 2));
	ASSERT_TRUE(waitForPage(RightBar::LabelInfoPage));
	EXPECT_TRUE(right->tileBar()->labelTab()->isChecked());
	EXPECT_EQ(right->pageStack()->currentWidget(), right->getPage(0));
}

TEST_F(PropertyPanelWindow, PanelShotsInTheWindow) {
	const auto view = open(Document());
	ASSERT_NE(view, nullptr);
	const auto scene = view->labelScene();
	const auto right = panel();
	const auto checked = st::defaultRightPageTitleBar.button.textFgChecked->color;
	const auto plain = st::defaultRightPageTitleBar.button.textFg->color;
	// A null fixture stands for no selection: the label tab is then the checked one and the
	// element tab has no text.
	const struct {
		const char *name;
		const char *fixture;
		QString title;
	} states[] = {
		{ "window_right_bar_label", nullptr, QString() },
		{ "window_right_bar_text", "text_free.json", "Text" },
		{ "window_right_bar_excel_text", "text_excel_fixed.json", "Text" },
		{ "window_right_bar_serial_text", "text_serial.json", "Serial No." },
	};
	for (const auto &state : states) {
		// Named copies: a lambda cannot capture a structured binding.
		const auto name = state.name;
		const auto fixture = state.fixture;
		const auto title = state.title;
		// Elements of earlier rounds stay on the scene, all at the same point. Only the selection
		// is reset, and the new item is selected directly because a click there could not tell
		// them apart.
		scene->clearSelection();
		if (fixture) {
			const auto item = place(scene, fixture, QPointF(5, 5));
			ASSERT_NE(item, nullptr) << name;
			item->setSelected(true);
		}
		// A lambda may not name a structured binding before C++20.
		ASSERT_TRUE(QTest::qWaitFor([&, expected = title] {
			return right->tileBar()->elementTab()->text() == expected;
		}, 5000)) << name;
		const auto bar = right->tileBar();
		auto texts = std::vector<Tests::ShotText>{ {
			bar->labelTab()->text(),
			"Label",
			fixture ? plain : checked,
			bar->labelTab()->geometry(),
		} };
		if (fixture) {
			texts.push_back({
				bar->elementTab()->text(),
				title,
				checked,
				bar->elementTab()->geometry(),
			});
		}
		Tests::CheckWidgetShot(*right, name, right->size(), texts);
	}
	Tests::SaveArtifact(_main->grab().toImage(), "window_with_right_bar");
	// The panel reaches the window's bottom edge, and so do its pages.
	const auto bottom = right->mapTo(_main, QPoint(0, right->height()));
	EXPECT_EQ(bottom.y(), _main->height());
	// QRect::bottom() is the last row inside the rectangle, one less than top plus height: for a
	// panel 600 high it is 599, while the mapped point above is at 600.
	EXPECT_EQ(right->pageStack()->geometry().bottom(), right->height() - 1);

	// Pickers of the pages open inside the panel, below its title bar.
	const auto page = Ui::PopupHost::Current()->propertyPage();
	EXPECT_EQ(page.pageTop, right->y());
	EXPECT_EQ(page.pageWidth, right->width());
	EXPECT_EQ(
		page.titleBarHeight,
		st::defaultRightPageTitleBar.height
			+ st::defaultRightPageTitleBar.pageSkip);
}

TEST_F(PropertyPanelWindow, BoldThroughTheBridgeUndoesWithTheWindowsKeys) {
	const auto view = open(Document());
	ASSERT_NE(view, nullptr);
	const auto scene = view->labelScene();
	const auto item = place(scene, "text_free.json", QPointF(5, 5));
	const auto text = dynamic_cast<Graphics::Item::Text*>(item);
	ASSERT_NE(text, nullptr);
	item->setSelected(true);
	ASSERT_TRUE(waitForPage(RightBar::TextPage));

	const auto stack = view->undoStack();
	const auto before = stack->count();
	const auto bold = text->fontModel().isBold();
	// The lists run in parallel, one old value for each item; the old value is what undo puts
	// back.
	panel()->propertyChange()->onFontBoldChanged({ item }, { bold }, !bold);
	EXPECT_EQ(stack->count(), before + 1);
	EXPECT_EQ(text->fontModel().isBold(), !bold);

	Tests::Calls.clear();
	// The event is built by hand so its accepted flag can be read afterwards. A key event starts
	// out accepted, so the check fails if the window ignores it.
	auto key = QKeyEvent(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
	QApplication::sendEvent(_main->window(), &key);
	EXPECT_TRUE(key.isAccepted());
	EXPECT_EQ(text->fontModel().isBold(), bold);
	// The whole log is compared: the page hears of the undo once, and nothing else is recorded.
	EXPECT_EQ(Tests::Calls, (Strings{ "2 undo 31 0" }));
}

// A template holding a text element: a family picked in the text row's
// picker, on a page wired to the window's bridge, is one step that the
// window's Ctrl+Z takes back.
TEST_F(PropertyPanelWindow, FamilyPickedInThePickerUndoesWithCtrlZ) {
	auto error = std::string();
	// `auto` copies the map out of the temporary Json, which is gone after this statement; a
	// reference would dangle. Failed parsing yields an empty map, so checking the error afterwards
	// is early enough.
	auto document = json11::Json::parse(Document().toStdString(), error)
		.object_items();
	ASSERT_TRUE(error.empty()) << error;
	document["layers"] = json11::Json::array{
		Tests::ElementFixture("text_free.json") };
	const auto view = open(QByteArray::fromStdString(
		json11::Json(document).dump()));
	ASSERT_NE(view, nullptr);
	auto text = static_cast<Graphics::Item::Text*>(nullptr);
	for (const auto item : view->labelScene()->items()) {
		if (const auto found = dynamic_cast<Graphics::Item::Text*>(item)) {
			text = found;
		}
	}
	ASSERT_NE(text, nullptr);
	text->setSelected(true);
	ASSERT_TRUE(waitForPage(RightBar::TextPage));

	const auto bridge = panel()->propertyChange();
	// The panel's element pages are recording ones, so a real text row is built on a separate page
	// that carries the window's own bridge. Its edits therefore land on the open view's history.
	auto page = Tests::FixturePage(_main, RightBar::TextPage);
	page.propertyChange = bridge;
	const auto row = new RightBar::TextProperty(&page, false, 1000);
	const auto field = row->_fontFamily.data();
	const auto picker = new RightBar::FontProperty(field, st::fontPageStyle);
	field->setDropDownWidget(picker);
	QObject::connect(
		field,
		&Ui::DropDownController::currentTextChanged,
		[&](const QString &family) {
			// The old family is read when the signal arrives, before the bridge applies the new
			// one; read later, undo would have nothing to go back to.
			bridge->onFontFamilyChanged(
				{ text },
				{ text->fontModel().family() },
				family);
		});
	const auto old = text->fontModel().family();
	// Picks a family other than the current one, or the pick would change nothing: DejaVu Serif
	// leads to DejaVu Sans, and whatever else to DejaVu Serif. Both have to be in the picker's
	// local list.
	const auto family = (old == "DejaVu Serif")
		? QString("DejaVu Sans")
		: QString("DejaVu Serif");
	const auto stack = view->undoStack();
	const auto before = stack->count();
	picker->updateDisplayText(
		picker->localList()->findTextInListView(family),
		false);
	EXPECT_EQ(field->shownText(), family);
	ASSERT_EQ(stack->count(), before + 1);
	EXPECT_EQ(text->fontModel().family(), family);

	QTest::keyClick(_main->window(), Qt::Key_Z, Qt::ControlModifier);
	EXPECT_EQ(text->fontModel().family(), old);
	// Undo moves the index back but keeps the step for redo, so count() would still be one higher
	// here.
	EXPECT_EQ(stack->index(), before);
}

} // namespace
