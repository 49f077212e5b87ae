/*
 * Sends mouse, key, input-method and context-menu events to text items in a live graphics view,
 * then reads back their text, cursor, focus and geometry. Items come either from the constructor
 * or from JSON, and go into one scene shared with the view. Editing starts with a double click on
 * the item's centre, after which keys sent to the viewport reach the item that holds the focus.
 * The scene owns the items, so a test that deletes one early takes it out of the scene first.
 */
#include "Graphics/items/item_text.h"

#include "Graphics/items/item_text_control.h"
#include "rpl/with_next.h"
#include "support/editor_context_for_tests.h"
#include "support/scene_pointer.h"
#include "support/toast_recorder.h"
#include "ui/text/text_util.h"

#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QImage>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

namespace {

using namespace Graphics::Item;

// A text item whose editability and input-method answers a test reads.
class ProbeText final : public Text {
public:
	using Text::Text;
	using Text::inputMethodQuery;

	// Falls back to the real rule while the override is empty, so a test can forbid editing
	// without locking the item.
	[[nodiscard]] bool isEditable() const override {
		return editableOverride ? *editableOverride : Text::isEditable();
	}

	std::optional<bool> editableOverride;

};

// Extra keys are applied last and replace the defaults: passing { "y", 120 } moves the element
// from 40 to 120 and leaves the rest as it is.
[[nodiscard]] json11::Json::object Element(
		const std::string &data,
		json11::Json::object extra = {}) {
	auto result = json11::Json::object{
		{ "type", 4 },
		{ "x", 40 },
		{ "y", 40 },
		{ "width", 200 },
		{ "height", 40 },
		{ "rotationAngle", 0 },
		{ "locked", false },
		{ "zIndex", 2002 },
		{ "data", data },
	};
	for (auto &[key, value] : extra) {
		result[key] = value;
	}
	return result;
}

class TextEditTest : public ::testing::Test {
protected:
	TextEditTest() {
		context.setCurrentScene(&scene);
		// A widget has keyboard focus only in the active window, so the window is activated before
		// the view asks for focus.
		pointer.view().activateWindow();
		QApplication::setActiveWindow(&pointer.view());
		pointer.view().setFocus();
	}

	// Places the item at the same point as Element does, but through the constructor, without any
	// JSON. The pointer stays valid as long as the scene keeps the item.
	ProbeText *make(const QString &text, bool excel = false) {
		const auto result = new ProbeText(
			QPointF(40, 40),
			text,
			excel,
			false,
			false,
			false);
		scene.addItem(result);
		return result;
	}

	Text *read(const json11::Json::object &object) {
		// Ownership leaves the smart pointer here, and the scene takes it on the next line.
		const auto result = Text::fromJson(object, 1.).release();
		scene.addItem(result);
		return result;
	}

	// The paint rect is in item coordinates while the pointer works in scene ones, hence the
	// mapping. The result is rounded to whole units.
	[[nodiscard]] QPointF center(const Text *item) const {
		return item->mapToScene(item->paintRect().center()).toPoint();
	}

	[[nodiscard]] static bool editing(const Text *item) {
		return item->textControl()->isEditing();
	}

	void startEditing(Text *item) {
		pointer.doubleClick(center(item));
		// A fatal assertion leaves just this helper; the calling test runs on after it.
		ASSERT_TRUE(editing(item));
	}

	void type(const QString &text) {
		QTest::keyClicks(pointer.view().viewport(), text);
	}

	// Members are destroyed in reverse order: the pointer goes before the scene it refers to, and
	// the scene deletes its items while the context still exists.
	Tests::EditorContextForTests context;
	QGraphicsScene scene{ 0., 0., 400., 240. };
	Tests::ScenePointer pointer{ scene };

};

TEST_F(TextEditTest, DoubleClickEmptiesThePlaceholderThenSelectsAll) {
	const auto item = read(Element("Double click to Edit", {
		{ "isEdited", false },
	}));
	ASSERT_FALSE(item->isEdited());
	startEditing(item);
	// The placeholder is a prompt, not content: it is gone as soon as editing starts, so the three
	// keys below give "abc" with the cursor at 3.
	EXPECT_EQ(item->text(), "");
	EXPECT_TRUE(item->hasFocus());
	type("abc");
	EXPECT_EQ(item->text(), "abc");
	EXPECT_EQ(item->textControl()->textCursor().position(), 3);
	EXPECT_TRUE(item->isEdited());

	pointer.doubleClick(center(item));
	EXPECT_EQ(item->textControl()->textCursor().selectedText(), "abc");
	EXPECT_TRUE(editing(item));
}

TEST_F(TextEditTest, DoubleClickThatDoesNotEdit) {
	const auto locked = make("Locked");
	locked->setLocked(true);
	pointer.doubleClick(center(locked));
	EXPECT_FALSE(editing(locked));
	// The three items of this test stand at the same point, so each of the first two is removed
	// before the next is made, and a click can't meet both.
	scene.removeItem(locked);
	delete locked;

	const auto fixed = make("Fixed");
	fixed->editableOverride = false;
	pointer.doubleClick(center(fixed));
	EXPECT_FALSE(editing(fixed));
	scene.removeItem(fixed);
	delete fixed;

	// A column-bound item answers the double click with an edit request instead of opening its own
	// editor. The number of requests per double click is left open, so the check asks for at least
	// one.
	const auto bound = make("Column", true);
	bound->setSelected(true);
	auto requests = 0;
	bound->editRequests() | rpl::with_next([&] {
		++requests;
	}, bound->lifetime());
	pointer.doubleClick(center(bound));
	EXPECT_FALSE(editing(bound));
	EXPECT_GE(requests, 1);
}

TEST_F(TextEditTest, RightPressAndHandlePressBypassTheControl) {
	const auto item = make("abcdef");
	startEditing(item);
	auto cursor = item->textControl()->textCursor();
	cursor.movePosition(QTextCursor::End);
	// textCursor() returns a copy, so a moved cursor has to be set back. Position 6 is the end of
	// "abcdef"; a press that reached the control would move it.
	item->textControl()->setTextCursor(cursor);

	const auto width = item->rect().width();
	const auto handle = item->mapToScene(QPointF(
		item->paintRect().right(),
		item->paintRect().center().y())).toPoint();
	pointer.drag(handle, handle + QPoint(40, 0));
	EXPECT_EQ(item->textControl()->textCursor().position(), 6);
	// The handle is dragged 40 units to the right; asking for more than 30 leaves room for
	// rounding and for where the drag begins to count.
	EXPECT_GT(item->rect().width(), width + 30);
	EXPECT_TRUE(editing(item));

	// The item takes the left button only: a right press never reaches
	// the control (the scene then clears the selection).
	const auto start = item->mapToScene(item->paintRect().topLeft()
		+ QPointF(3, item->paintRect().height() / 2)).toPoint();
	pointer.press(start, Qt::RightButton);
	pointer.release(start);
	EXPECT_EQ(item->textControl()->textCursor().position(), 6);
}

TEST_F(TextEditTest, PastingKeepsPlainTextOnly) {
	const auto item = make("x");
	startEditing(item);
	const auto control = item->textControl();
	// The clipboard offers both forms, and the plain one has to win.
	auto html = QMimeData();
	html.setHtml("<b>bold</b> text");
	html.setText("bold text");
	control->insertFromMimeData(&html);
	EXPECT_TRUE(item->text().endsWith("bold text"));
	auto probe = control->textCursor();
	// A cursor reports the format of the character before it, so position 2 reads index 1. That
	// character is pasted text whether or not the old "x" still stands in front.
	probe.setPosition(2);
	EXPECT_LT(probe.charFormat().fontWeight(), QFont::DemiBold);

	const auto before = item->text();
	// Image data carries no text, so pasting it must leave the item as it was.
	auto image = QMimeData();
	image.setImageData(QImage(4, 4, QImage::Format_RGB32));
	control->insertFromMimeData(&image);
	EXPECT_EQ(item->text(), before);

}

TEST_F(TextEditTest, PastingAndTypingStopAtTheLongestText) {
	// The toasts go to the editor's window.
	context.mainWindow()->show();
	auto toasts = Tests::ToastRecorder();
	const auto item = make("x");
	startEditing(item);
	const auto control = item->textControl();
	auto huge = QMimeData();
	// Twice the limit, so the paste has to be cut, which raises the first toast.
	huge.setText(QString(2 * Util::kMaxTextLength, QChar('w')));
	control->insertFromMimeData(&huge);
	EXPECT_EQ(item->text().size(), Util::kMaxTextLength);
	ASSERT_EQ(toasts.shown.size(), 1u);
	EXPECT_EQ(toasts.shown[0].text, Util::TextUtil::lengthCutNotice());

	// A full text takes no key, a line break neither; a selection is
	// room for what replaces it.
	type("q");
	// Both refused keys raise a toast of their own: 1 from the paste plus 2 makes 3.
	QTest::keyClick(pointer.view().viewport(), Qt::Key_Return);
	EXPECT_EQ(item->text().size(), Util::kMaxTextLength);
	EXPECT_FALSE(item->text().contains('q'));
	EXPECT_EQ(toasts.shown.size(), 3u);
	auto cursor = control->textCursor();
	cursor.movePosition(QTextCursor::End);
	// Two selected characters give way to one "q", so the length falls to the limit minus 1 and no
	// toast is added.
	cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 2);
	control->setTextCursor(cursor);
	type("q");
	EXPECT_EQ(item->text().size(), Util::kMaxTextLength - 1);
	EXPECT_TRUE(item->text().endsWith('q'));
	EXPECT_EQ(toasts.shown.size(), 3u);

	// An input method's commit is cut to the room left.
	auto commit = QInputMethodEvent();
	commit.setCommitString("abc");
	// One place is free, so "abc" is cut to "a" and the text ends in "qa". The cut raises the
	// fourth toast. The event goes to the scene, which passes it to the focus item.
	QApplication::sendEvent(&scene, &commit);
	EXPECT_EQ(item->text().size(), Util::kMaxTextLength);
	EXPECT_TRUE(item->text().endsWith("qa"));
	EXPECT_EQ(toasts.shown.size(), 4u);
}

TEST_F(TextEditTest, LeavingAnEmptyItemShowsThePlaceholder) {
	const auto item = make("Hello");
	const auto twin = make("Hello");
	item->setMirrorId("{pair}");
	twin->setMirrorId("{pair}");
	// The partners point at each other, so an edit in one shows in the other.
	item->setMirrorPartner(twin);
	twin->setMirrorPartner(item);
	twin->setIsMirrorSelected(true);
	// Moved away so that the double click lands on the first item.
	twin->setPos(200, 150);

	startEditing(item);
	auto cursor = item->textControl()->textCursor();
	cursor.select(QTextCursor::Document);
	item->textControl()->setTextCursor(cursor);
	QTest::keyClick(pointer.view().viewport(), Qt::Key_Backspace);
	EXPECT_EQ(item->text(), "");
	EXPECT_EQ(twin->text(), "");

	// The text may stay empty while the edit lasts; losing the focus ends the edit and brings back
	// the placeholder, in the twin too.
	item->clearFocus();
	EXPECT_FALSE(editing(item));
	EXPECT_EQ(item->text(), "Double click to Edit");
	EXPECT_FALSE(item->isEdited());
	EXPECT_EQ(item->defaultTextColor(), QColor(Qt::gray));
	EXPECT_FALSE(item->serialization().at("isEdited").bool_value());
	EXPECT_EQ(twin->text(), "Double click to Edit");
	EXPECT_FALSE(twin->isEdited());
	EXPECT_EQ(twin->defaultTextColor(), QColor(Qt::gray));
}

TEST_F(TextEditTest, ContextMenuKeepsEditingAndLockEndsIt) {
	const auto item = make("Hello");
	startEditing(item);
	// Stays empty if no menu ever opened, which the test can then tell from a menu that ended the
	// edit.
	auto seen = std::optional<bool>();
	// The menu's own loop runs the poll; waiting for the popup rather than
	// a fixed delay keeps a slow machine from closing nothing and hanging.
	auto poll = QTimer();
	poll.setInterval(10);
	QObject::connect(&poll, &QTimer::timeout, [&] {
		const auto menu = qobject_cast<QMenu*>(
			QApplication::activePopupWidget());
		if (!menu) {
			return;
		}
		// Stopped before the menu closes, so that no later tick writes the result again.
		poll.stop();
		seen = editing(item);
		menu->close();
	});
	poll.start();
	const auto local = pointer.view().mapFromScene(center(item));
	auto event = QContextMenuEvent(
		QContextMenuEvent::Mouse,
		local,
		pointer.view().viewport()->mapToGlobal(local));
	// Returns after the menu has closed, so the result is set by the next line.
	QApplication::sendEvent(pointer.view().viewport(), &event);
	ASSERT_TRUE(seen.has_value());
	EXPECT_TRUE(*seen);
	EXPECT_TRUE(editing(item));

	item->setLocked(true);
	EXPECT_FALSE(editing(item));
	EXPECT_EQ(
		item->textControl()->textInteractionFlags(),
		Qt::NoTextInteraction);
}

TEST_F(TextEditTest, MoveAreaShowsTheIBeamWhileEditing) {
	const auto item = make("Hello");
	pointer.hover(center(item));
	EXPECT_EQ(item->cursor().shape(), Qt::SizeAllCursor);
	startEditing(item);
	pointer.hover(center(item) + QPointF(1, 0));
	EXPECT_EQ(item->cursor().shape(), Qt::IBeamCursor);
	EXPECT_EQ(item->hoverPart(), DirectNone);
}

TEST_F(TextEditTest, CableEditorSelectsOneSlotAtATime) {
	context.state(&scene).kind = 2;
	const auto first = read(Element("One", {
		{ "boundLayout", true },
		{ "boundSlot", 1 },
	}));
	const auto second = read(Element("Two", {
		{ "boundLayout", true },
		{ "boundSlot", 2 },
		{ "y", 120 },
	}));
	// Both start unselected, so the order of the two selections below decides which one remains.
	first->setSelected(false);
	second->setSelected(false);
	first->setSelected(true);
	second->setSelected(true);
	EXPECT_FALSE(first->isSelected());
	EXPECT_TRUE(second->isSelected());
	EXPECT_EQ(first->part(), DirectNone);

	// A slot keeps its place.
	const auto place = second->pos();
	second->setPos(place + QPointF(30, 30));
	EXPECT_EQ(second->pos(), place);
}

TEST_F(TextEditTest, EditingHeightLeavesOutTheLastLineSpacing) {
	const auto item = read(Element("one\ntwo", {
		{ "textAttribution", json11::Json::object{
			{ "alignment", 0 },
			{ "fontName", "DejaVu Sans" },
			{ "fontSize", 30 },
			{ "lineSpacing", 2 },
		} },
	}));
	startEditing(item);
	type("x");
	const auto doc = item->textControl()->document();
	// With a line spacing of 2, the expected height is the document's less one font height, the
	// spacing below the last line.
	const auto expected = doc->size().height()
		- QFontMetricsF(doc->defaultFont()).height();
	// The height may settle after the key press, so it is polled for up to five seconds, within
	// half a unit.
	EXPECT_TRUE(QTest::qWaitFor([&] {
		return std::abs(item->rect().height() - expected) < 0.5;
	}, 5000)) << item->rect().height() << " " << expected;
}

TEST_F(TextEditTest, InputMethodAnswersAreInItemCoordinates) {
	const auto item = make("Hello");
	startEditing(item);
	// Shifts the rect away from the control's origin; without this, an answer left in control
	// coordinates would pass as well.
	item->setRect(item->rect().translated(10, 5), false);
	const auto fromControl = item->textControl()->inputMethodQuery(
		Qt::ImCursorRectangle,
		QVariant()).toRectF();
	const auto fromItem = item->inputMethodQuery(Qt::ImCursorRectangle)
		.toRectF();
	EXPECT_EQ(fromItem, fromControl.translated(10, 5));
	EXPECT_EQ(
		item->inputMethodQuery(Qt::ImHints).toInt(),
		int(item->inputMethodHints()));
}

} // namespace
