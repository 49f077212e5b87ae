/*
 * Checks Ui::TextEdit: its input filters and length limit, pasting, focus signals, hint, and the
 * quicker layout modes it picks for long texts. Input arrives by keys, by an input method or
 * through the shared clipboard, and the results are read back from the document, the caret and the
 * event streams. For wrapping, a plain QTextEdit goes through the same steps and serves as the
 * reference for lines and pixels. The layout tests change a text and then undo the change, since
 * the mode has to follow the text in both directions.
 */
#include "ui/widgets/text_edit.h"

#include "rpl/rpl.h"
#include "styles/style_basic.h"
#include "support/popup_host_for_tests.h"
#include "support/style_guard.h"
#include "support/test_artifacts.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QFont>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace {

enum class Path {
	Key,
	InputMethod,
	Paste,
};

// Sends the same input by the chosen route. Tab and Return go as named keys, other keyed text
// letter by letter. The paste route overwrites the application's clipboard.
void Enter(Ui::TextEdit &edit, Path path, const QString &input) {
	switch (path) {
	case Path::Key:
		if (input == "\t") {
			QTest::keyClick(&edit, Qt::Key_Tab);
		} else if (input == "\n") {
			QTest::keyClick(&edit, Qt::Key_Return);
		} else {
			QTest::keyClicks(&edit, input);
		}
		break;
	case Path::InputMethod: {
		auto event = QInputMethodEvent();
		event.setCommitString(input);
		QApplication::sendEvent(&edit, &event);
	} break;
	case Path::Paste:
		QApplication::clipboard()->setText(input);
		edit.paste();
		break;
	}
}

class TextEditTest : public ::testing::Test {
protected:
	void SetUp() override {
		_window.resize(300, 200);
		_window.show();
		// A fatal failure here keeps the test body from running, so no test works on a window that
		// never appeared.
		ASSERT_TRUE(QTest::qWaitForWindowExposed(&_window));
	}

	Tests::StyleGuard _style;
	// Stands in for the application around the box. The focus test flips its quittingApp flag.
	Tests::PopupHostForTests _host;
	QWidget _window;

};

TEST_F(TextEditTest, FiltersHoldAlikeForKeysInputMethodAndPaste) {
	struct Case {
		const char *name;
		bool hex = false;
		bool printable = false;
		Path path = Path::Key;
		QString input;
		QString expected;
		int rejections = 0;
	};
	// Rejections are counted per input, not per character: "12zz3" loses two letters and reports
	// once. The control-character literal is split because "\x01b" would read as a single escape,
	// and the null character is added as a QChar because it would end a C string.
	const Case cases[] = {
		{ "hex key upper-cases", true, false, Path::Key, "a", "XA", 0 },
		{ "hex key refuses g", true, false, Path::Key, "g", "X", 1 },
		{ "hex method upper-cases", true, false, Path::InputMethod, "ab", "XAB", 0 },
		{ "hex method refuses g", true, false, Path::InputMethod, "g", "X", 1 },
		{ "hex paste keeps digits", true, false, Path::Paste, "12zz3", "X123", 1 },
		{ "hex tab refused", true, false, Path::Key, "\t", "X", 1 },
		{ "printable return refused", false, true, Path::Key, "\n", "X", 1 },
		{ "printable paste drops controls", false, true, Path::Paste, QString("a\x01" "b") + QChar(0) + "c\x7f", "Xabc", 1 },
		{ "printable method drops accents", false, true, Path::InputMethod, QString::fromUtf8("\xc3\xa9"), "X", 1 },
		{ "plain tab inserted", false, false, Path::Key, "\t", "X\t", 0 },
		{ "plain return inserted", false, false, Path::Key, "\n", "X\n", 0 },
		{ "plain key keeps g", false, false, Path::Key, "g", "Xg", 0 },
		{ "plain method keeps text", false, false, Path::InputMethod, "zz", "Xzz", 0 },
		// Both filters: one reduction, nothing inserted twice.
		{ "both paste once", true, true, Path::Paste, "ab!", "XAB", 1 },
	};
	for (const auto &test : cases) {
		SCOPED_TRACE(test.name);
		auto edit = Ui::TextEdit(&_window);
		edit.show();
		edit.setFocus();
		edit.setHexMode(test.hex);
		edit.setPrintableMode(test.printable);
		// "X" is no hex digit, yet it is expected to stay in the hex cases: the filter applies to
		// what is entered, not to text set by code. It also shows that entered text is added to
		// the old text and does not replace it.
		edit.setPlainText("X");
		// Setting the text leaves the caret at the start, so it has to be moved for the input to
		// land after the "X".
		edit.moveCursor(QTextCursor::End);
		auto rejections = 0;
		auto lifetime = rpl::lifetime();
		edit.inputRejected() | rpl::with_next([&] {
			++rejections;
		}, lifetime);

		Enter(edit, test.path, test.input);
		EXPECT_EQ(edit.toPlainText(), test.expected);
		EXPECT_EQ(rejections, test.rejections);
		EXPECT_EQ(edit.textCursor().position(), test.expected.size());
	}
}

TEST_F(TextEditTest, MaximumLengthCutsAtTheCaret) {
	auto edit = Ui::TextEdit(&_window);
	edit.show();
	edit.setFocus();
	edit.setMaxLength(5);
	auto texts = std::vector<QString>();
	auto lifetime = rpl::lifetime();
	edit.textChanges() | rpl::with_next([&](const QString &text) {
		texts.push_back(text);
	}, lifetime);
	auto limited = 0;
	edit.lengthLimited() | rpl::with_next([&] {
		++limited;
	}, lifetime);

	edit.setPlainText("abcde");
	auto cursor = edit.textCursor();
	cursor.setPosition(2);
	edit.setTextCursor(cursor);
	QTest::keyClicks(&edit, "x");
	EXPECT_EQ(edit.toPlainText(), "abcde");
	// A plain insertion would give "abxcde". What goes is the typed "x" and not the trailing "e",
	// and the caret returns to where it was.
	EXPECT_EQ(edit.textCursor().position(), 2);
	EXPECT_EQ(texts.back(), "abcde");
	EXPECT_EQ(limited, 1);

	// A longer text set with the caret at the start keeps its start.
	edit.setPlainText("123456789");
	EXPECT_EQ(edit.toPlainText(), "12345");
	EXPECT_EQ(limited, 2);

	// A huge paste is cut to the room left before the document takes it.
	edit.setPlainText("ab");
	edit.moveCursor(QTextCursor::End);
	auto largestInsert = 0;
	// The third argument is the number of characters added in one change. Tracking the largest
	// tells a paste trimmed beforehand from one that is inserted whole and cut afterwards, which
	// the final text alone cannot show.
	QObject::connect(
		edit.document(),
		&QTextDocument::contentsChange,
		[&](int, int, int added) {
			largestInsert = std::max(largestInsert, added);
		});
	QApplication::clipboard()->setText(QString(100000, 'z'));
	edit.paste();
	EXPECT_EQ(edit.toPlainText(), "abzzz");
	// The limit is 5 and "ab" takes 2, so at most 3 of the 100000 characters may ever reach the
	// document.
	EXPECT_LE(largestInsert, 3);
	EXPECT_EQ(limited, 3);

	// With no room left nothing is inserted; a paste over a selection
	// has the selection's room.
	edit.paste();
	EXPECT_EQ(edit.toPlainText(), "abzzz");
	EXPECT_EQ(limited, 4);
	edit.selectAll();
	QApplication::clipboard()->setText("12345");
	edit.paste();
	EXPECT_EQ(edit.toPlainText(), "12345");
	// The selected five characters make room for the five pasted ones. Nothing is cut, so the
	// count stays at 4.
	EXPECT_EQ(limited, 4);
}

TEST_F(TextEditTest, PasteOverSelectionLeavesCaretAfterIt) {
	auto edit = Ui::TextEdit(&_window);
	edit.show();
	edit.setFocus();
	edit.setPlainText("hello world");
	auto cursor = edit.textCursor();
	cursor.setPosition(0);
	// The anchor stays at 0 and the caret goes to 5, which selects "hello". After "bye" replaces
	// it the caret belongs at 3, not at its old place.
	cursor.setPosition(5, QTextCursor::KeepAnchor);
	edit.setTextCursor(cursor);
	QApplication::clipboard()->setText("bye");
	edit.paste();
	EXPECT_EQ(edit.toPlainText(), "bye world");
	EXPECT_EQ(edit.textCursor().position(), 3);
}

TEST_F(TextEditTest, PreeditOverSelectionIsHiddenInFilterModes) {
	for (const auto hex : { true, false }) {
		SCOPED_TRACE(hex ? "hex" : "printable");
		auto edit = Ui::TextEdit(&_window);
		edit.show();
		edit.setFocus();
		edit.setHexMode(hex);
		edit.setPrintableMode(!hex);
		edit.setPlainText("ABCD");
		auto cursor = edit.textCursor();
		cursor.setPosition(1);
		cursor.setPosition(3, QTextCursor::KeepAnchor);
		edit.setTextCursor(cursor);
		// Pre-edit text that is not committed yet, sent over the selected "BC". The letter "e"
		// would pass either filter, so it is the pre-edit itself that must leave the selection,
		// the text and the caret alone.
		auto event = QInputMethodEvent("e", {});
		QApplication::sendEvent(&edit, &event);
		EXPECT_EQ(edit.toPlainText(), "ABCD");
		EXPECT_EQ(edit.textCursor().position(), 3);
	}
}

TEST_F(TextEditTest, RichTextPastesAsPlainText) {
	auto edit = Ui::TextEdit(&_window);
	edit.show();
	edit.setFocus();
	auto data = new QMimeData();
	data->setHtml("<b>bold</b> <i>it</i>");
	data->setText("bold it");
	// The clipboard takes ownership of the data, so it is not deleted here. The same holds for the
	// image data below.
	QApplication::clipboard()->setMimeData(data);
	edit.paste();
	EXPECT_EQ(edit.toPlainText(), "bold it");
	auto cursor = edit.textCursor();
	cursor.setPosition(2);
	// A cursor reports the format of the character before it, here the "o" of "bold". Matching
	// text alone would not show that the bold weight was dropped.
	EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Normal);

	// Data without text inserts nothing.
	auto image = new QMimeData();
	image->setImageData(QImage(4, 4, QImage::Format_RGB32));
	QApplication::clipboard()->setMimeData(image);
	edit.paste();
	EXPECT_EQ(edit.toPlainText(), "bold it");
}

TEST_F(TextEditTest, FocusLostIsSilentWhileQuitting) {
	// Focus events need an active window, so without one the waits below could only time out.
	ASSERT_TRUE(QTest::qWaitForWindowActive(&_window));
	auto edit = Ui::TextEdit(&_window);
	auto other = QLineEdit(&_window);
	other.move(0, 120);
	edit.show();
	other.show();
	auto gained = 0;
	auto lost = 0;
	auto lifetime = rpl::lifetime();
	edit.focusGained() | rpl::with_next([&] { ++gained; }, lifetime);
	edit.focusLost() | rpl::with_next([&] { ++lost; }, lifetime);

	edit.setFocus();
	EXPECT_TRUE(QTest::qWaitFor([&] { return gained == 1; }));
	other.setFocus();
	EXPECT_TRUE(QTest::qWaitFor([&] { return lost == 1; }));

	_host.quittingApp = true;
	edit.setFocus();
	// The gained signal still arrives while quitting; the flag silences the lost signal alone.
	EXPECT_TRUE(QTest::qWaitFor([&] { return gained == 2; }));
	other.setFocus();
	// There is no signal to wait for, so the wait is on the focus itself. The event loop then runs
	// once more, to let a late signal show up before the count is checked.
	EXPECT_TRUE(QTest::qWaitFor([&] { return !edit.hasFocus(); }));
	QApplication::processEvents();
	EXPECT_EQ(lost, 1);
}

TEST_F(TextEditTest, ShowsItsHint) {
	auto edit = Ui::TextEdit(&_window);
	edit.resize(240, 80);
	edit.setPlaceholderText("Enter the content");
	edit.show();
	EXPECT_EQ(edit.font().family(), st::normalFont->font.family());
	EXPECT_EQ(edit.font().pixelSize(), st::normalFont->font.pixelSize());
	QApplication::processEvents();
	// The hint's colour is translucent over the base.
	const auto hint = edit.palette().color(QPalette::PlaceholderText);
	const auto base = edit.palette().color(QPalette::Base);
	const auto alpha = hint.alphaF();
	const auto blend = [&](int over, int under) {
		// Mixes one channel by opacity and cuts the result to a whole number: 100 over 200 at an
		// alpha of 0.5 gives 150. The picture holds the mixed colour, so looking for the palette's
		// own hint colour would miss it.
		return int(over * alpha + under * (1. - alpha));
	};
	const auto shown = QColor(
		blend(hint.red(), base.red()),
		blend(hint.green(), base.green()),
		blend(hint.blue(), base.blue()));
	Tests::CheckWidgetShot(edit, "text_edit_hint", QSize(240, 80), {
		{ edit.placeholderText(), "Enter the content", shown, QRect(0, 0, 240, 30) } });
}

// Every line of the box as (block, start, length): what the user sees
// wrapped.
[[nodiscard]] std::vector<std::tuple<int, int, int>> Lines(QTextEdit &edit) {
	auto result = std::vector<std::tuple<int, int, int>>();
	const auto document = edit.document();
	for (auto b = document->begin(); b.isValid(); b = b.next()) {
		// Called for its effect, with the result dropped: the document is laid out lazily, and
		// asking for the block's rectangle makes sure that its lines exist before they are read.
		document->documentLayout()->blockBoundingRect(b);
		const auto layout = b.layout();
		for (auto i = 0; i != layout->lineCount(); ++i) {
			const auto line = layout->lineAt(i);
			// Starts count from the beginning of the block, not of the document. A block of four
			// letters wrapped after two gives (0, 0, 2) and (0, 2, 2).
			result.emplace_back(
				b.blockNumber(),
				line.textStart(),
				line.textLength());
		}
	}
	return result;
}

// A long text without a soft break is laid out breaking anywhere, which
// is what breaking at word boundaries falls back to for each of its
// lines; a space or a break opportunity typed in brings the word mode
// back. Lines and pictures equal those of a plain box over a table of
// texts and edits.
TEST_F(TextEditTest, LongUnbrokenTextWrapsAsAtWordBoundaries) {
	const auto word = QString(3000, QChar('a'));
	struct Case {
		const char *name;
		QString text;
		QString typed;
		bool anywhere = false;
		bool typedAnywhere = false;
	};
	// The wrap mode belongs to the whole box, so a single space in the first line keeps the long
	// word in the second from the quick mode. A line break does not count as a soft break, and a
	// short text stays in word mode even without one.
	const Case cases[] = {
		{ "long word", word, "b", true, true },
		{ "long word, a space typed", word, " b", true, false },
		{ "long words over lines", word + "\n" + word, "c", true, true },
		{ "a space in another line", "x y\n" + word, "c", false, false },
		{ "short word", "abc", "d", false, false },
		{ "a hyphen breaks", word + "-" + word, "e", false, false },
		{ "ideographs break", word + QString::fromUtf8("\xE4\xB8\xAD"), "f", false, false },
		{ "emoji break", QString::fromUtf8("\xF0\x9F\x98\x80").repeated(900), "g", false, false },
	};
	for (const auto &entry : cases) {
		SCOPED_TRACE(entry.name);
		auto edit = Ui::TextEdit(&_window);
		auto plain = QTextEdit(&_window);
		plain.setFont(edit.font());
		plain.setAcceptRichText(false);
		// The cast gives the list a single pointer type. The calls then go through QTextEdit,
		// whose setPlainText is not virtual, so the box cannot rely on a setter of its own to
		// choose the wrap mode.
		for (const auto box : { static_cast<QTextEdit*>(&edit), &plain }) {
			box->resize(240, 120);
			box->show();
			box->setPlainText(entry.text);
			box->moveCursor(QTextCursor::End);
		}
		QApplication::processEvents();
		EXPECT_EQ(
			edit.wordWrapMode() == QTextOption::WrapAnywhere,
			entry.anywhere);
		EXPECT_EQ(Lines(edit), Lines(plain));
		edit.setFocus();
		QTest::keyClicks(&edit, entry.typed);
		plain.setFocus();
		QTest::keyClicks(&plain, entry.typed);
		EXPECT_EQ(edit.toPlainText(), plain.toPlainText());
		EXPECT_EQ(
			edit.wordWrapMode() == QTextOption::WrapAnywhere,
			entry.typedAnywhere);
		EXPECT_EQ(Lines(edit), Lines(plain));
		// Both unfocused, so neither paints a caret.
		edit.clearFocus();
		plain.clearFocus();
		QApplication::processEvents();
		EXPECT_EQ(edit.viewport()->grab().toImage(), plain.viewport()->grab().toImage());
		// Taking the break back out returns to the quick mode.
		edit.setFocus();
		// One Backspace for each typed character, so " b" takes two. The box has to notice that
		// the space is gone, although the edit itself only removes text.
		for (auto i = 0; i != entry.typed.size(); ++i) {
			QTest::keyClick(&edit, Qt::Key_Backspace);
		}
		EXPECT_EQ(edit.toPlainText(), entry.text);
		EXPECT_EQ(
			edit.wordWrapMode() == QTextOption::WrapAnywhere,
			entry.anywhere);
	}
}

// A long text of characters that need no shaping is laid out without it;
// a character that may need shaping typed in brings shaping back, taking
// it out or a short text leaves it. The font is otherwise the box's own.
TEST_F(TextEditTest, LongPlainTextIsLaidOutWithoutShaping) {
	const auto noShaping = [](const Ui::TextEdit &edit) {
		return (edit.font().styleStrategy() & QFont::PreferNoShaping) != 0;
	};
	// 30 characters repeated 40 times make 1200. Pairs such as "AV" and the "ffi" in "office" are
	// ones a font may kern or join, but they do not count as needing shaping here.
	const auto latin = QString("AVATAR To WAVE office, fifty; ").repeated(40);
	const auto han = QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87\xE3\x83\x86").repeated(400);
	// An "e" followed by a separate accent mark: two characters that have to be drawn as one,
	// which takes shaping.
	const auto combining = QString::fromUtf8("e\xCC\x81");
	const auto emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
	struct Case {
		const char *name;
		QString text;
		bool plain = false;
		// Typed at the end, then taken back.
		QString typed;
		bool typedPlain = false;
	};
	// Unlike in the wrapping test, spaces and line breaks do not matter here. Length is not enough
	// either: 600 emoji are long but keep shaping throughout.
	const Case cases[] = {
		{ "latin", latin, true, "b", true },
		{ "latin, a combining accent typed", latin, true, combining, false },
		{ "latin, an emoji typed", latin, true, emoji, false },
		{ "han and kana", han, true, QString::fromUtf8("\xE5\xAD\x97"), true },
		{ "hex, a line break typed", QString("0123456789ABCDEF").repeated(100), true, "\n", true },
		{ "emoji", emoji.repeated(600), false, "a", false },
		{ "short", "abc", false, "d", false },
	};
	for (const auto &entry : cases) {
		SCOPED_TRACE(entry.name);
		auto edit = Ui::TextEdit(&_window);
		const auto family = edit.font().family();
		edit.resize(240, 120);
		edit.show();
		edit.setPlainText(entry.text);
		EXPECT_EQ(noShaping(edit), entry.plain);
		edit.setFocus();
		edit.moveCursor(QTextCursor::End);
		edit.insertPlainText(entry.typed);
		EXPECT_EQ(noShaping(edit), entry.typedPlain);
		auto cursor = edit.textCursor();
		cursor.setPosition(entry.text.size());
		// Selects from the old end to the new one, so whatever was inserted is removed in one
		// edit. The accent and the emoji inputs are two UTF-16 units each.
		cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
		cursor.removeSelectedText();
		EXPECT_EQ(edit.toPlainText(), entry.text);
		EXPECT_EQ(noShaping(edit), entry.plain);
		// Switching shaping off means setting a changed font, and the family must survive that.
		EXPECT_EQ(edit.font().family(), family);
		if (entry.plain) {
			// Cut below the length that needs it.
			edit.setPlainText(entry.text.left(20));
			EXPECT_FALSE(noShaping(edit));
		}
	}
	// As a user sees it: a long Latin text and one of Han.
	for (const auto &[name, text] : {
			std::pair{ "text_edit_unshaped_latin", latin },
			std::pair{ "text_edit_unshaped_han", han } }) {
		auto edit = Ui::TextEdit(&_window);
		edit.resize(240, 120);
		edit.show();
		edit.setPlainText(text);
		QApplication::processEvents();
		// If shaping were still on, the saved pictures would not show what their names say.
		ASSERT_TRUE(noShaping(edit));
		const auto shot = edit.grab().toImage();
		auto colours = std::set<QRgb>();
		for (auto y = 0; y < shot.height(); y += 2) {
			for (auto x = 0; x < shot.width(); x += 2) {
				colours.insert(shot.pixel(x, y));
			}
		}
		// A box painted in one flat colour would give a single entry, so more than two are asked
		// for as a sign that text was drawn. Every second pixel both ways is enough for that. The
		// pictures are saved for viewing and not compared here.
		EXPECT_GT(colours.size(), 2u);
		Tests::SaveArtifact(shot, name);
	}
}

// A pre-edit may break its neighbours' word: the word mode holds while it
// is shown, and the commit is checked again.
TEST_F(TextEditTest, PreeditLeavesTheQuickWrap) {
	auto edit = Ui::TextEdit(&_window);
	edit.resize(240, 120);
	edit.show();
	edit.setPlainText(QString(3000, QChar('a')));
	ASSERT_EQ(edit.wordWrapMode(), QTextOption::WrapAnywhere);
	// Pre-edit text lives in the block's layout and not in the document, so a check of the
	// document's text alone would still see 3000 letters without a break.
	auto preedit = QInputMethodEvent(QString::fromUtf8("\xE4\xB8\xAD"), {});
	QApplication::sendEvent(&edit, &preedit);
	EXPECT_EQ(edit.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
	// An event with a commit string and no pre-edit ends the composition. The text is then 3001
	// letters without a break, which qualifies for the quick mode again.
	auto commit = QInputMethodEvent();
	commit.setCommitString("b");
	QApplication::sendEvent(&edit, &commit);
	EXPECT_EQ(edit.wordWrapMode(), QTextOption::WrapAnywhere);
	// A mode set from outside is kept.
	edit.setWordWrapMode(QTextOption::NoWrap);
	// The text is still long and unbroken, just the case in which the box would pick WrapAnywhere
	// itself, so this edit would reveal an overwritten mode.
	QTest::keyClicks(&edit, "c");
	EXPECT_EQ(edit.wordWrapMode(), QTextOption::NoWrap);
}

} // namespace
