/*
 * Exercises the text style row and the tip on inverted colours as live widgets, in two set-ups.
 * openWired puts the row inside a recording page and joins its size box to a real bridge and
 * scene; the other tests build a bare row or tip straight on _window. On the wired path a button
 * changes the box's text, the text signal calls the bridge, and the item's size and the undo stack
 * are checked for the result. fitToWidth places the row's children and sets its height, so it has
 * to run before positions or heights are read.
 */
#include "RightBar/text_property.h"

#include "Graphics/items/item_text.h"
#include "Graphics/widgets/Scene/scene.h"
#include "RightBar/property_change.h"
#include "panel_scene.h"
#include "support/qt_print.h"
#include "styles/style_RightBar.h"
#include "styles/style_widgets.h"
#include "support/label_stock.h"
#include "support/recording_page.h"
#include "support/send_mouse.h"
#include "support/test_artifacts.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/double_spin_box.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/label.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QFontMetrics>
#include <QtGui/QIntValidator>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QUndoStack>

#include <vector>

namespace text_property_test {
namespace {

using RightBar::TextProperty;

using Tests::SendMouse;

// Tests that need no commands use only the inherited window and leave the members below null;
// those that do must call openWired first.
class TextPropertyTest : public Tests::PanelSceneSuite {
protected:
	// A text item in a real scene, a recording page with the real bridge,
	// and a row inside the page whose size box feeds the bridge the way
	// the text pages wire it.
	void openWired() {
		// The order matters: the bridge needs the scene, the page needs the bridge, and the row
		// needs the page as its parent to find the preview path.
		open(Tests::Stock(Tests::StockLabel(QSizeF(60., 40.))));
		_bridge = std::make_unique<RightBar::PropertyChange>();
		_bridge->setScene(_scene.get());
		_page = std::make_unique<Tests::FixturePage>(
			&_window,
			RightBar::TextPage);
		_page->propertyChange = _bridge.get();
		// The cast gives null if the scene made anything but a text item, and the assert then ends
		// the set-up before the row exists.
		_text = dynamic_cast<Graphics::Item::Text*>(add(4));
		ASSERT_NE(_text, nullptr);
		_text->setPixelSize(20);
		_row = new TextProperty(_page.get(), false, 1000);
		// The box and the item both start at 20 before the signal is connected, so this first text
		// neither counts as a change nor reaches the bridge.
		_row->_fontSize->setCurrentText("20");
		QObject::connect(
			_row->_fontSize.data(),
			&Ui::CustomComboBox::currentTextChanged,
			[=](const QString &text) {
				++_sizeChanges;
				// The old size is read from the item at the moment of the signal, before the
				// bridge applies the new one. Text that is no number arrives as 0, as toInt gives
				// that on failure.
				_bridge->onFontSizeChanged(
					{ _text },
					{ _text->fontModel().pixelSize() },
					text.toInt());
			});
		// The 208 px row sits at x 16 in a 240 px page, which leaves 16 px on each side.
		_page->resize(240, 600);
		_row->fitToWidth(208);
		_row->move(16, 0);
		_page->show();
		_window.show();
	}
	void TearDown() override {
		// The page goes first because it holds a raw pointer to the bridge, and the bridge goes
		// before the base class takes down the scene it was given. _row is a child of the page, so
		// it dangles from here on.
		_page = nullptr;
		_bridge = nullptr;
		PanelSceneSuite::TearDown();
	}

	std::unique_ptr<RightBar::PropertyChange> _bridge;
	std::unique_ptr<Tests::FixturePage> _page;
	Graphics::Item::Text *_text = nullptr;
	TextProperty *_row = nullptr;
	int _sizeChanges = 0;

};

TEST_F(TextPropertyTest, SizeListFollowsModeAndMaximum) {
	// Both ends are included: range(10, 50) gives 41 entries.
	const auto range = [](int from, int till) {
		auto result = QStringList();
		for (auto i = from; i <= till; ++i) {
			result.push_back(QString::number(i));
		}
		return result;
	};
	const auto large = QStringList{
		"60", "70", "80", "90", "100", "120", "150", "180", "200", "300",
		"400", "500", "800", "1000" };
	struct Case {
		bool compact = false;
		int max = 0;
		QStringList expected;
	};
	// A maximum that is no entry of its own is appended: 72 ends the list with 70, 72, and 8 gives
	// just 5, 8. A maximum that is an entry is not doubled, as 50 shows. Compact rows ignore the
	// maximum, so 8 still gives 5 to 34.
	const Case cases[] = {
		{ false, 1000, QStringList{ "5" } + range(10, 50) + large },
		{ false, 150, QStringList{ "5" } + range(10, 50) + QStringList{
			"60", "70", "80", "90", "100", "120", "150" } },
		{ false, 72, QStringList{ "5" } + range(10, 50) + QStringList{
			"60", "70", "72" } },
		{ false, 8, QStringList{ "5", "8" } },
		{ false, 50, QStringList{ "5" } + range(10, 50) },
		{ true, 1000, range(5, 34) },
		{ true, 8, range(5, 34) },
	};
	for (const auto &entry : cases) {
		const auto list = TextProperty::FontSizeList(entry.compact, entry.max);
		EXPECT_EQ(list, entry.expected) << entry.compact << ' ' << entry.max;
		auto row = TextProperty(&_window, entry.compact, entry.max);
		ASSERT_EQ(row._fontSize->count(), entry.expected.size());
		// The bounds come from the list, not from the maximum passed in: a compact row with
		// maximum 8 accepts up to 34.
		const auto validator = qobject_cast<const QIntValidator*>(
			row._fontSize->lineEdit()->validator());
		ASSERT_NE(validator, nullptr);
		EXPECT_EQ(validator->bottom(), entry.expected.front().toInt());
		EXPECT_EQ(validator->top(), entry.expected.back().toInt());
	}
	// 1 entry for 5, 41 for 10 to 50 and 14 large ones make 56.
	EXPECT_EQ(TextProperty::FontSizeList(false, 1000).size(), 56);
}

TEST_F(TextPropertyTest, ValidatorClampsNumbersAndTypedJunkKeepsTheSize) {
	auto row = TextProperty(&_window, false, 1000);
	const auto validator = row._fontSize->lineEdit()->validator();
	struct Case {
		QString input;
		QString fixed;
	};
	// fixup is called directly here. Whole numbers are trimmed and clamped to 5..1000, even one
	// too large for an int, while text that is no whole number comes back unchanged.
	const Case cases[] = {
		{ "2000", "1000" },
		{ " 3 ", "5" },
		{ "abc", "abc" },
		{ "", "" },
		{ "-5", "5" },
		{ "99999999999", "1000" },
		{ "12.5", "12.5" },
	};
	for (const auto &entry : cases) {
		auto text = entry.input;
		validator->fixup(text);
		EXPECT_EQ(text, entry.fixed) << entry.input.toStdString();
	}

	// Typed into the field and committed with Return: what makes no size
	// is refused or fixed up, else the last valid size stays.
	_window.show();
	row.show();
	const auto edit = row._fontSize->lineEdit();
	struct Typed {
		QString keys;
		QString committed;
	};
	// The results differ from fixup alone because keys are filtered one by one: the dot of 12.5 is
	// refused, which leaves 125, and no letter of abc gets in, so the field is empty at Return and
	// goes back to 20.
	const Typed typed[] = {
		{ "", "20" },
		{ "-5", "5" },
		{ "99999999999", "1000" },
		{ "12.5", "125" },
		{ "abc", "20" },
		{ "2000", "1000" },
	};
	for (const auto &entry : typed) {
		// Each case starts from 20, so that is the last valid size wherever the table expects it
		// back.
		row._fontSize->setCurrentText("20");
		edit->setFocus();
		edit->selectAll();
		// The selection is deleted by a key of its own, as the case with no keys would otherwise
		// leave the old 20 in the field.
		QTest::keyClick(edit, Qt::Key_Backspace);
		QTest::keyClicks(edit, entry.keys);
		QTest::keyClick(edit, Qt::Key_Return);
		EXPECT_EQ(row._fontSize->currentText(), entry.committed)
			<< entry.keys.toStdString();
	}
}

TEST_F(TextPropertyTest, StepsAreOneAndStopAtTheEnds) {
	auto row = TextProperty(&_window, false, 1000);
	auto changes = QStringList();
	QObject::connect(
		row._fontSize.data(),
		&Ui::CustomComboBox::currentTextChanged,
		[&](const QString &text) { changes.push_back(text); });

	row._fontSize->setCurrentText("50");
	// Drops the signal of the set-up text, so the list holds steps only.
	changes.clear();
	row.changeFontSizeBy(1);
	EXPECT_EQ(row._fontSize->currentText(), "51");
	row.changeFontSizeBy(-1);
	row.changeFontSizeBy(-1);
	EXPECT_EQ(changes, (QStringList{ "51", "50", "49" }));

	row._fontSize->setCurrentText("1000");
	changes.clear();
	row.changeFontSizeBy(1);
	row._fontSize->setCurrentText("5");
	changes.clear();
	row.changeFontSizeBy(-1);
	EXPECT_TRUE(changes.isEmpty());
	EXPECT_EQ(row._fontSize->currentText(), "5");

	// Text that is no number counts as 0: only up moves it.
	row._fontSize->setCurrentText("abc");
	// setCurrentText lets in what typing would refuse. A step down leaves the text as it is rather
	// than writing 0, and a step up goes from 0 to 1, which is below the list's first size of 5: a
	// step is not raised to the minimum.
	row.changeFontSizeBy(-1);
	EXPECT_EQ(row._fontSize->currentText(), "abc");
	row.changeFontSizeBy(1);
	EXPECT_EQ(row._fontSize->currentText(), "1");
}

TEST_F(TextPropertyTest, ClickIsOneStepAndAHoldIsOneStepToo) {
	openWired();
	auto &undo = stack();
	// Counts are compared with this one, so commands from the set-up do not matter.
	const auto before = undo.count();

	Tests::ClickCentre(_row->_fontSizeUp.data());
	EXPECT_EQ(_row->_fontSize->currentText(), "21");
	EXPECT_EQ(_text->fontModel().pixelSize(), 21);
	ASSERT_EQ(undo.count(), before + 1);
	Tests::ClickCentre(_row->_fontSizeDown.data());
	EXPECT_EQ(undo.count(), before + 2);
	EXPECT_EQ(_text->fontModel().pixelSize(), 20);

	// Held: the first repeat after 500 ms, then one every 100 ms, so a
	// 2 s hold is about 16 steps; each is a preview without a command, and
	// the release commits the run. A busy machine only delays the timer, so
	// the schedule bounds the steps from above and loosely from below.
	const auto button = _row->_fontSizeUp.data();
	SendMouse(button, QEvent::MouseMove);
	auto held = QElapsedTimer();
	held.start();
	SendMouse(button, QEvent::MouseButtonPress);
	QTest::qWait(2000);
	// While the button is down the bridge is in preview and the stack must not grow, however many
	// steps have been made.
	EXPECT_TRUE(_bridge->fontSizePreview);
	EXPECT_EQ(undo.count(), before + 2);
	SendMouse(button, QEvent::MouseButtonRelease);
	// Read after the release, so the time covers every step the hold could have made.
	const auto elapsed = held.elapsed();
	const auto reached = _row->_fontSize->currentText().toInt();
	const auto steps = reached - 20;
	// One step at 500 ms plus one for each full 100 ms after it: at 2000 ms that is 1 + 1500 / 100
	// = 16, so the size is at most 36.
	EXPECT_LE(steps, 1 + (elapsed - 500) / 100) << elapsed << " ms";
	EXPECT_GE(steps, 12) << elapsed << " ms";
	EXPECT_FALSE(_bridge->fontSizePreview);
	ASSERT_EQ(undo.count(), before + 3);
	EXPECT_EQ(_text->fontModel().pixelSize(), reached);
	// One undo takes back the whole run, to the size before the press and not to the last
	// previewed step.
	undo.undo();
	EXPECT_EQ(_text->fontModel().pixelSize(), 20);
}

// The row's parent is the plain window, so there is no page whose bridge could preview; the
// repeats must still move the box.
TEST_F(TextPropertyTest, HoldOutsideAPageStepsWithoutPreview) {
	auto row = TextProperty(&_window, false, 1000);
	row.move(0, 0);
	row.fitToWidth(208);
	_window.show();
	row.show();
	row._fontSize->setCurrentText("20");
	const auto button = row._fontSizeUp.data();
	SendMouse(button, QEvent::MouseMove);
	SendMouse(button, QEvent::MouseButtonPress);
	ASSERT_TRUE(QTest::qWaitFor([&] {
		// From 20, a single step ends at 21, so 22 proves that the button repeats.
		return bool(row._fontSize->currentText().toInt() >= 22);
	}, 10000));
	SendMouse(button, QEvent::MouseButtonRelease);
	EXPECT_GE(row._fontSize->currentText().toInt(), 22);
}

TEST_F(TextPropertyTest, LayoutOfFullAutoAndCompactRows) {
	const auto &st = st::textPageStyle;
	const auto w = 208;
	auto full = TextProperty(&_window, false, 1000);
	full.fitToWidth(0);
	EXPECT_EQ(full.height(), 0);
	full.fitToWidth(w);
	const auto fullHeight = full.height();
	EXPECT_GT(fullHeight, full._highlight->y() + full._highlight->height());
	// The row is never shown in this test, so isVisible would be false for every child;
	// isVisibleTo tells whether a child would show along with the row.
	EXPECT_TRUE(full._fontFamily->isVisibleTo(&full));
	// The family box is inset by 1 px on each side: x 1 and width 206 in a row of 208.
	EXPECT_EQ(full._fontFamily->geometry(),
		QRect(1, full._title->height() + st.rowSpacing, w - 2, st.fontFamilyHeight));
	EXPECT_EQ(full._fontSizeDown->x() + full._fontSizeDown->width(), w - 1);
	// A wider row widens the size box, a narrower one takes it back.
	full.fitToWidth(w + 80);
	// All of the extra 80 px reaches the right edge, which moves from 207 to 287.
	EXPECT_EQ(full._fontSizeDown->x() + full._fontSizeDown->width(), w + 79);
	full.fitToWidth(w);
	EXPECT_EQ(full._fontSizeDown->x() + full._fontSizeDown->width(), w - 1);
	EXPECT_EQ(full.alignFrame().y(), full._alignLeft->y() - 1);
	EXPECT_GT(full._alignLeft->y(), full._italic->y());

	full.setAutoFontSizeVisible(true);
	// The row is fitted again after each switch of mode, before anything is measured.
	full.fitToWidth(w);
	for (const auto hidden : std::initializer_list<QWidget*>{
			full._fontFamily.data(),
			full._rowSpacing.data(),
			full._letterSpacing.data(),
			full._horizontal.data(),
			full._highlight.data() }) {
		EXPECT_FALSE(hidden->isVisibleTo(&full));
	}
	// From the top the order is the automatic size box, a 1 px line, the size box, then the style
	// buttons.
	const auto line = full._autoFontSizeLine->geometry();
	EXPECT_EQ(line.height(), 1);
	EXPECT_GT(line.y(), full._autoFontSize->y());
	EXPECT_GT(full._fontSize->y(), line.y());
	EXPECT_GT(full._italic->y(), full._fontSize->y());
	EXPECT_EQ(
		full.height(),
		full._alignLeft->y() + full._alignLeft->height() + 2 + 50);

	full.setAutoFontSizeVisible(false);
	full.fitToWidth(w);
	// Leaving the automatic mode has to restore the first height exactly and collapse the line,
	// with nothing left over from the other layout.
	EXPECT_EQ(full.height(), fullHeight);
	EXPECT_TRUE(full._autoFontSizeLine->geometry().isEmpty());

	auto compact = TextProperty(&_window, true, 1000);
	compact.fitToWidth(w);
	// Compact rows put alignment beside the style buttons, where the full row puts it below them.
	// With no direction buttons their frame is a null rectangle.
	EXPECT_EQ(compact._alignLeft->y(), compact._italic->y());
	EXPECT_FALSE(compact._rowSpacing->isVisibleTo(&compact));
	EXPECT_FALSE(compact._highlight->isVisibleTo(&compact));
	EXPECT_EQ(compact.directionFrame(), QRectF());
	EXPECT_EQ(
		compact.height(),
		compact._alignLeft->y() + compact._alignLeft->height() + 2 + 50);
}

// The captions' own family goes on a copy: the 14 px regular style fonts
// of other records keep their family and metrics after a row is built.
TEST_F(TextPropertyTest, BuildingARowLeavesTheStyleFontsAlone) {
	const style::font fonts[] = {
		st::textPageStyle.titleLabel.font,
		st::defaultComboBox.font,
		st::rightPage.label.font,
	};
	// Both records share one font, so a family set on it through the title's record would show up
	// in the other as well.
	ASSERT_EQ(fonts[0], fonts[2]);
	// Holds copies of the values: comparing the font handles would prove nothing, as a changed
	// shared font still equals itself.
	struct Seen {
		QString family;
		int height = 0;
		int ascent = 0;
		int ellipsisWidth = 0;
		bool operator==(const Seen &other) const {
			return family == other.family
				&& height == other.height
				&& ascent == other.ascent
				&& ellipsisWidth == other.ellipsisWidth;
		}
	};
	const auto look = [&] {
		auto result = std::vector<Seen>();
		for (const auto &font : fonts) {
			result.push_back({
				font->font.family(),
				font->height,
				font->ascent,
				font->ellipsisWidth,
			});
		}
		return result;
	};
	const auto before = look();
	auto row = TextProperty(&_window, false, 1000);
	row.fitToWidth(208);
	EXPECT_TRUE(look() == before);
	// Shows that the caption did get another family, without which the unchanged fonts above would
	// mean little.
	EXPECT_NE(row._title->font().family(), before[0].family);
	EXPECT_EQ(row._rowSpacingLabel->font().family(), row._title->font().family());
}

// The invert tip: its window, picture box and captions by the record,
// "After" right against "Before", and the warning drawn in the note's
// own 11 px font (the markup's pixel size is no HTML size).
TEST_F(TextPropertyTest, InvertTipFollowsItsRecord) {
	const auto &st = st::textHighlightTipsStyle;
	auto tips = RightBar::TextHighlightTips(&_window);
	_window.resize(600, 400);
	_window.show();
	tips.show();
	// Qt lays out on a later event, so both layouts are run at once here, the outer one first
	// because it places the picture box.
	tips.layout()->activate();
	tips.sampleBox()->layout()->activate();
	EXPECT_EQ(tips.size(), QSize(348, 213));
	EXPECT_EQ(tips.sampleBox()->size(), st.pictureBoxSize);
	EXPECT_EQ(tips.before()->x(), st.captionIndent);
	EXPECT_EQ(tips.after()->x(), tips.before()->x() + tips.before()->width());
	EXPECT_EQ(tips.warning()->size(), st.note.maxSize);
	EXPECT_EQ(tips.warning()->font().pixelSize(), 11);
	const auto text = tips.warning()->text();
	EXPECT_TRUE(text.contains("<font color='#999999' size='11px'")) << text.toStdString();
	EXPECT_TRUE(text.contains("<font color='#53565a' size='11px'")) << text.toStdString();

	const auto image = Tests::CheckWidgetShot(
		tips,
		"text_highlight_tips",
		st.size,
		{ { tips.caption()->text(),
			"Use inverted display to highlight key content",
			QColor(0x1F, 0x21, 0x24),
			tips.caption()->geometry() } });
	const auto box = tips.sampleBox()->geometry();
	// Sampled 4 px inside the left edge at mid height, where the box's own fill shows.
	EXPECT_EQ(
		image.pixelColor(box.left() + 4, box.center().y()),
		QColor(0xF7, 0xF7, 0xF7));

	// The ink of the warning's first line is no taller than the note's
	// font: an HTML size would draw it several times larger.
	const auto warning = tips.warning()->geometry();
	// -1 means not found yet. top is the first row with ink and bottom the first empty row after
	// it, so ink in rows 100 to 107 gives 100 and 108, a height of 8. If the ink runs to the last
	// row, bottom stays -1 and the height check below fails.
	auto top = -1;
	auto bottom = -1;
	for (auto y = warning.top(); y <= warning.bottom(); ++y) {
		auto ink = false;
		for (auto x = warning.left(); x <= warning.right(); ++x) {
			// The lighter text colour, #999999, has a grey of 153 and counts as ink; the
			// near-white background does not.
			if (qGray(image.pixel(x, y)) < 200) {
				ink = true;
				break;
			}
		}
		if (ink && top < 0) {
			top = y;
		} else if (!ink && top >= 0) {
			bottom = y;
			break;
		}
	}
	ASSERT_GE(top, 0);
	const auto metrics = QFontMetrics(tips.warning()->font());
	// The lower bound keeps a thin stray line from passing as text.
	EXPECT_GT(bottom - top, 3);
	EXPECT_LE(bottom - top, metrics.height());
}

TEST_F(TextPropertyTest, SpacingBoxesKeepTheirRangesAndDropDecimals) {
	auto row = TextProperty(&_window, false, 1000);
	EXPECT_DOUBLE_EQ(row._rowSpacing->value(), 1.);
	EXPECT_DOUBLE_EQ(row._rowSpacing->maximum(), 5.);
	EXPECT_EQ(row._rowSpacing->decimals(), 1);
	EXPECT_DOUBLE_EQ(row._letterSpacing->minimum(), -5.);
	EXPECT_DOUBLE_EQ(row._letterSpacing->maximum(), 20.);
	EXPECT_TRUE(row._letterSpacing->integerOnly());
	_window.show();
	row.show();
	const auto edit = row._letterSpacing->editor();
	edit->selectAll();
	QTest::keyClicks(edit, "2.5");
	// The dot may go a little after the typing, hence the wait. Only the leading 2 is checked
	// afterwards, so what becomes of the 5 is left open.
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return bool(!edit->text().contains('.'));
	}, 5000));
	EXPECT_TRUE(edit->text().startsWith('2'));
}

TEST_F(TextPropertyTest, RowsLookRight) {
	const auto w = 208;
	auto host = QWidget(&_window);
	host.setAutoFillBackground(true);
	// The host owns the row and is itself destroyed at the end of the test, before _window.
	auto full = new TextProperty(&host, false, 1000);
	full->_fontFamily->textField()->setText("System default");
	full->_fontSize->setCurrentText("20");
	full->_bold->setChecked(true);
	full->_alignLeft->setChecked(true);
	full->_horizontal->setChecked(true);
	// Fitted after the contents are set and before the host takes its height from the row.
	full->fitToWidth(w);
	host.resize(w, full->height());
	_window.resize(600, 800);
	_window.show();
	host.show();
	const auto frameColor = QColor(234, 235, 239);
	const auto image = Tests::CheckWidgetShot(
		*full,
		"text_property_full",
		QSize(w, full->height()),
		{
			{ full->_title->text(), "Text Settings", QColor(31, 33, 36),
				full->_title->geometry() },
			{ full->_rowSpacingLabel->text(), "Line Spacing",
				QColor(31, 33, 36), full->_rowSpacingLabel->geometry() },
			{ full->_highlightLabel->text(), "Invert Colors",
				QColor(31, 33, 36), full->_highlightLabel->geometry() },
		});
	// toRect rounds the frame's fractional position, so its top edge is looked for in a strip two
	// rows high.
	const auto frame = full->styleFrame().toRect();
	EXPECT_GE(Tests::PixelsNear(
		image,
		QRect(frame.x(), frame.y(), frame.width(), 2),
		frameColor), 20);

	auto compact = TextProperty(&_window, true, 1000);
	compact._fontSize->setCurrentText("12");
	compact.fitToWidth(w);
	// A child made after its parent was shown stays hidden until it is shown itself.
	compact.show();
	Tests::CheckWidgetShot(
		compact,
		"text_property_compact",
		QSize(w, compact.height()),
		{ { compact._title->text(), "Text Settings", QColor(31, 33, 36),
			compact._title->geometry() } });
}

} // namespace
} // namespace text_property_test
