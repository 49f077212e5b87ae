#include "MainWindow/main_widget.h"

#include "Dialog/content.h"
#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_line.h"
#include "Graphics/items/item_text.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/view.h"
#include "RightBar/bar_code.h"
#include "RightBar/line.h"
#include "RightBar/line_property.h"
#include "RightBar/right_bar.h"
#include "RightBar/text.h"
#include "RightBar/text_property.h"
#include "Workspace/editor_chrome.h"
#include "graphics_items/element_fixture.h"
#include "support/dialog_body.h"
#include "support/editor_window.h"
#include "support/save_dialog.h"
#include "ui/widgets/combo_box.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QUndoStack>

#include <functional>

namespace {

// The program's window on a label with a text and a line element, and
// the real pages of the general editor's panel.
class PanelFieldKeys : public Tests::EditorWindowSuite {
protected:
	[[nodiscard]] Graphics::View *openLabel() {
		auto code = Tests::ElementFixture("barcode.json");
		code["x"] = 20;
		code["y"] = 120;
		auto text = Tests::ElementFixture("text_free.json");
		text["x"] = 20;
		text["y"] = 20;
		auto line = Tests::ElementFixture("line.json");
		line["locked"] = false;
		line["rotationAngle"] = 0;
		auto document = json11::Json::object{
			{ "direct", 0 },
			{ "editorType", 0 },
			{ "height", 30 },
			{ "layers", json11::Json::array{ text, line, code } },
			{ "pageDirect", 0 },
			{ "size", json11::Json::object{
				{ "direction", 0 },
				{ "height", 30 },
				{ "isCustom", true },
				{ "labelId", "" },
				{ "labelName", "stock" },
				{ "width", 50 },
			} },
			{ "version", 1000 },
			{ "width", 50 },
		};
		return open(QByteArray::fromStdString(json11::Json(document).dump()));
	}
	[[nodiscard]] RightBar::RightBar *panel() const {
		return static_cast<RightBar::RightBar*>(
			_main->generalChrome()->panels().rightBar);
	}
	template <typename Kind>
	[[nodiscard]] Kind *element(Graphics::View *view) const {
		for (const auto item : view->labelScene()->items()) {
			if (const auto found = dynamic_cast<Kind*>(item)) {
				return found;
			}
		}
		return nullptr;
	}

};

// Keys typed into the font-size and line-width boxes with the window's
// menu shortcuts present: what the field takes stays in it, a bare
// modifier and an unknown key go past it, Ctrl+S saves.
TEST_F(PanelFieldKeys, EditableBoxesTakeTypingAndLeaveShortcutsToTheWindow) {
	const auto view = openLabel();
	ASSERT_NE(view, nullptr);
	const auto window = _main->window();
	QApplication::setActiveWindow(window);
	ASSERT_TRUE(QTest::qWaitForWindowActive(window));
	const auto text = element<Graphics::Item::Text>(view);
	const auto line = element<Graphics::Item::Line>(view);
	ASSERT_NE(text, nullptr);
	ASSERT_NE(line, nullptr);

	struct Case {
		const char *name;
		QGraphicsItem *item;
		int page;
		std::function<Ui::ComboBox*()> box;
		QString typed;
		std::function<bool()> applied;
	};
	const auto cases = std::vector<Case>{
		{ "font size", text, RightBar::TextPage, [&] {
			return static_cast<RightBar::Text*>(
				panel()->getPage(RightBar::TextPage)
			)->inner()->styleRow()->_fontSize.data();
		}, "20", [&] {
			return text->fontModel().pixelSize() == 20;
		} },
		{ "line width", line, RightBar::LinePage, [&] {
			return static_cast<RightBar::Line*>(
				panel()->getPage(RightBar::LinePage)
			)->inner()->lineProperty()->widthBox();
		}, "5", [&] {
			return RightBar::LineWidthText(line->pen()) == "5";
		} },
	};
	const auto ctrl = Qt::ControlModifier;
	for (const auto &test : cases) {
		SCOPED_TRACE(test.name);
		view->labelScene()->clearSelection();
		test.item->setSelected(true);
		ASSERT_TRUE(QTest::qWaitFor([&] {
			return panel()->currentType() == test.page;
		}, 5000));
		const auto box = test.box();
		ASSERT_NE(box, nullptr);
		const auto edit = box->lineEdit();
		QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
		ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }));
		const auto stack = view->undoStack();
		const auto steps = stack->count();
		const auto shown = edit->text();

		QTest::keyClick(edit, Qt::Key_Control);
		QTest::keyClick(edit, Qt::Key_Shift);
		QTest::keyClick(edit, Qt::Key_F5);
		QTest::keyClick(edit, Qt::Key_Escape);
		EXPECT_EQ(edit->text(), shown);
		EXPECT_EQ(stack->count(), steps);

		// Typed and committed: one step on the element.
		QTest::keyClick(edit, Qt::Key_A, ctrl);
		QTest::keyClicks(edit, test.typed);
		QTest::keyClick(edit, Qt::Key_Return);
		EXPECT_EQ(stack->count(), steps + 1);
		EXPECT_TRUE(test.applied());
		EXPECT_EQ(box->currentText(), test.typed);

		// Delete and Ctrl+Z are the field's own: the text goes and comes
		// back, the element's step stays.
		QTest::keyClick(edit, Qt::Key_A, ctrl);
		QTest::keyClick(edit, Qt::Key_Delete);
		EXPECT_EQ(edit->text(), QString());
		QTest::keyClick(edit, Qt::Key_Z, ctrl);
		EXPECT_EQ(edit->text(), test.typed);
		EXPECT_EQ(stack->count(), steps + 1);
		EXPECT_TRUE(test.applied());

		// Emptied and committed: nothing changes, the value shows again.
		QTest::keyClick(edit, Qt::Key_A, ctrl);
		QTest::keyClick(edit, Qt::Key_Delete);
		QTest::keyClick(edit, Qt::Key_Return);
		EXPECT_EQ(edit->text(), test.typed);
		EXPECT_EQ(stack->count(), steps + 1);
		EXPECT_TRUE(test.applied());

		// The window's save shortcut works from inside the field.
		ASSERT_TRUE(edit->hasFocus());
		QTest::keyClick(edit, Qt::Key_S, ctrl);
		EXPECT_NE(Tests::TopSaveDialog(), nullptr);
		Dialog::hideDialog();
		ASSERT_TRUE(QTest::qWaitFor([&] {
			return Tests::TopSaveDialog() == nullptr;
		}));
	}
}

// A choice made in the barcode's type box, the focus left in the box:
// the window's undo and both redo keys work from there, and not while a
// dialog is up.
TEST_F(PanelFieldKeys, UndoAndRedoWorkFromAFocusedChoiceBox) {
	const auto view = openLabel();
	ASSERT_NE(view, nullptr);
	const auto window = _main->window();
	QApplication::setActiveWindow(window);
	ASSERT_TRUE(QTest::qWaitForWindowActive(window));
	const auto code = element<Graphics::Item::BarCode>(view);
	ASSERT_NE(code, nullptr);
	view->labelScene()->clearSelection();
	code->setSelected(true);
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return panel()->currentType() == RightBar::BarCodePage;
	}, 5000));
	const auto box = static_cast<RightBar::BarCode*>(
		panel()->getPage(RightBar::BarCodePage))->inner()->symbologies();
	ASSERT_NE(box, nullptr);
	box->setFocus(Qt::TabFocusReason);
	ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }));
	const auto stack = view->undoStack();
	const auto steps = stack->index();
	const auto first = box->currentIndex();

	QTest::keyClick(box, Qt::Key_Down);
	ASSERT_EQ(stack->index(), steps + 1);
	const auto chosen = box->currentIndex();
	ASSERT_NE(chosen, first);
	// The new symbology's check shows its loading layer a moment.
	ASSERT_TRUE(QTest::qWaitFor([&] { return topLayer() == nullptr; }));
	box->setFocus(Qt::TabFocusReason);

	const auto ctrl = Qt::ControlModifier;
	QTest::keyClick(box, Qt::Key_Z, ctrl);
	EXPECT_EQ(stack->index(), steps);
	EXPECT_EQ(box->currentIndex(), first);
	// Every redo key of the platform: Ctrl+Shift+Z, and Ctrl+Y where bound.
	const auto redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
	ASSERT_FALSE(redoKeys.isEmpty());
	for (const auto &sequence : redoKeys) {
		SCOPED_TRACE(sequence.toString().toStdString());
		if (stack->index() != steps) {
			QTest::keyClick(box, Qt::Key_Z, ctrl);
		}
		ASSERT_EQ(stack->index(), steps);
		const auto combined = sequence[0];
		QTest::keyClick(
			box,
			Qt::Key(combined & ~Qt::KeyboardModifierMask),
			Qt::KeyboardModifiers(combined & Qt::KeyboardModifierMask));
		EXPECT_EQ(stack->index(), steps + 1);
		EXPECT_EQ(box->currentIndex(), chosen);
	}

	// Under a dialog the label stays as it is.
	Dialog::show(Tests::NewDialogBody(), Dialog::LayerOption::Push);
	ASSERT_TRUE(QTest::qWaitFor([&] { return topLayer() != nullptr; }));
	box->setFocus(Qt::OtherFocusReason);
	QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, ctrl);
	EXPECT_EQ(stack->index(), steps + 1);
	Dialog::hideDialog();
}

} // namespace
