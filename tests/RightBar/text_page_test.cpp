/*
 * Exercises the right panel's text page through its real widgets, with text items on a canvas that
 * the page edits. A test builds labels from JSON, selects them so that the page binds to them,
 * then sends keys, clicks, wheel turns or widget signals. It then checks the same edit in several
 * places: the item, the undo stack, the recorded events and the serialized layers. Typed content
 * reaches the items at once but becomes undo steps only when the box loses focus, so tests leave
 * the box before they count steps.
 */
#include "RightBar/text.h"

#include "Data/data_font.h"
#include "Graphics/items/item_font.h"
#include "Graphics/items/item_text.h"
#include "Storage/crash_record.h"
#include "RightBar/excel.h"
#include "RightBar/font_property.h"
#include "RightBar/property_change.h"
#include "RightBar/text_property.h"
#include "styles/style_RightBar.h"
#include "ui/text/text_util.h"
#include "support/send_mouse.h"
#include "support/test_artifacts.h"
#include "support/test_files.h"
#include "support/toast_recorder.h"
#include "text_pages_window.h"
#include "text_style_table.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/double_spin_box.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/label.h"
#include "ui/widgets/scroll_area.h"
#include "ui/widgets/text_edit.h"

#include <QtCore/QLocale>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QStandardItemModel>
#include <QtGui/QTextCursor>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QUndoStack>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

namespace {

using Graphics::Item::Text;
using Tests::Events;

// Shortcuts to the page under test and to the labels it edits. row() and box() go through page()
// without a null check, so they need a panel whose text page exists, and they reach only the
// default panel, not the cable one.
class TextPageTest : public Tests::TextPagesWindow {
protected:
	// The cast gives null when the panel has no such page or it is of another class, which the
	// test of the cable panel checks before using it.
	[[nodiscard]] RightBar::Text *page(bool cable = false) const {
		return dynamic_cast<RightBar::Text*>(
			panel(cable)->getPage(RightBar::TextPage));
	}
	[[nodiscard]] RightBar::TextProperty *row() const {
		return page()->inner()->styleRow();
	}
	[[nodiscard]] Ui::TextEdit *box() const {
		return page()->inner()->content();
	}
	// Both coordinates are written after the caller's changes, so an "x" or "y" passed in changes
	// is overwritten. Tests vary only x to keep the labels apart.
	json11::Json::object text(double x, json11::Json::object changes = {}) {
		changes["x"] = x;
		changes["y"] = 5;
		return element("text_free.json", std::move(changes));
	}
	// The texts of a label holding these elements, in order.
	QList<Text*> texts(std::vector<json11::Json> elements) {
		return open<Text>(std::move(elements));
	}
	// Focus away from the content box, onto the canvas.
	void leaveBox() {
		// Losing focus is what turns typed content into undo steps, so call this before reading
		// the stack or the layers after typing.
		focus(_view);
	}

};

TEST_F(TextPageTest, StyleTableOverTwoTexts) {
	// The second text is italic and highlighted, so the table runs over a selection given explicit
	// style values on one side and the fixture file's own on the other.
	const auto made = texts({ text(5), text(40, {
		{ "textAttribution", json11::Json::object{
			{ "alignment", 0 }, { "direct", 0 }, { "fontId", 0 },
			{ "fontName", "Alibaba PuHuiTi 2.0" }, { "fontSize", 34 },
			{ "fontUrl", "" }, { "isBold", false }, { "isHighlight", true },
			{ "isItalic", true }, { "isUnderLine", false },
			{ "letterSpaces", 0 }, { "lineSpacing", 1 } } } }) });
	ASSERT_EQ(made.size(), 2);
	const auto first = made[0];
	const auto second = made[1];
	// The row shows the first text alone, then keeps that for both.
	ASSERT_TRUE(select({ first }, RightBar::TextPage));
	// Binding the first text alone beforehand fixes what the row displays; going straight to both
	// would leave the starting values to whatever was bound earlier.
	ASSERT_TRUE(select({ first, second }, RightBar::TextPage));
	Tests::RunStyleTable(stack(), { row(), first, second, "文本", true });
}

TEST_F(TextPageTest, TypedContentBecomesOneStepPerTextAtFocusOut) {
	const auto made = texts({ text(5), text(40) });
	ASSERT_EQ(made.size(), 2);
	const auto first = made[0];
	const auto second = made[1];
	ASSERT_TRUE(select({ first, second }, RightBar::TextPage));
	// An undo stack's index is the number of steps applied, so command(count) is the first step
	// pushed after this point and command(count + 1) the second.
	const auto count = stack()->index();
	focus(box());
	box()->selectAll();
	QTest::keyClicks(box(), "AB");
	// Each keystroke already shows in both items while the stack stands still: typing is a live
	// change that is not yet recorded.
	EXPECT_EQ(first->text(), "AB");
	EXPECT_EQ(second->text(), "AB");
	EXPECT_EQ(stack()->index(), count);

	leaveBox();
	// Two characters in two texts give two steps, not four: leaving the box records one per text,
	// however many keys were pressed.
	ASSERT_EQ(stack()->index(), count + 2);
	EXPECT_EQ(stack()->command(count)->id(), 49);
	EXPECT_EQ(stack()->command(count + 1)->id(), 49);
	EXPECT_EQ(stack()->command(count)->text(), "Text content");
	EXPECT_EQ(layers()[0]["data"].string_value(), "AB");

	// Emptied and left: the placeholder, grey and no longer edited.
	focus(box());
	box()->selectAll();
	QTest::keyClick(box(), Qt::Key_Delete);
	leaveBox();
	for (const auto item : { first, second }) {
		EXPECT_EQ(item->text(), "Double click to Edit");
		EXPECT_FALSE(item->isEdited());
		EXPECT_EQ(item->defaultTextColor(), QColor(Qt::gray));
	}
}

// A mixed selection behaves differently in the two controls: one locked text disables the whole
// style row, while the content box stays usable and writes just to the unlocked text.
TEST_F(TextPageTest, LockedTextsAreLeftOutOfContentEdits) {
	const auto made = texts({ text(5), text(40) });
	ASSERT_EQ(made.size(), 2);
	const auto first = made[0];
	const auto second = made[1];
	ASSERT_TRUE(select({ first, second }, RightBar::TextPage));
	EXPECT_TRUE(row()->isEnabled());
	// The lock is set after the selection, so the row has to react to the change itself; no new
	// bind happens between here and the check.
	first->setLocked(true);
	EXPECT_FALSE(row()->isEnabled());
	EXPECT_TRUE(box()->isEnabled());
	const auto count = stack()->index();
	focus(box());
	box()->selectAll();
	QTest::keyClicks(box(), "Z");
	leaveBox();
	EXPECT_EQ(first->text(), "Hi");
	EXPECT_EQ(second->text(), "Z");
	// One step rather than two: the locked text is left out of the undo history as well as out of
	// the edit.
	EXPECT_EQ(stack()->index(), count + 1);
	first->setLocked(false);
	EXPECT_TRUE(row()->isEnabled());
}

TEST_F(TextPageTest, BindingFillsFromOneTextAndKeepsTheFormForSeveral) {
	// The texts differ in content, size and highlight, so each check below can tell which of them
	// filled the form.
	const auto made = texts({ text(5, { { "data", "One" } }), text(40, {
		{ "data", "Other" },
		{ "textAttribution", json11::Json::object{
			{ "alignment", 0 }, { "direct", 0 }, { "fontId", 0 },
			{ "fontName", "Alibaba PuHuiTi 2.0" }, { "fontSize", 20 },
			{ "fontUrl", "" }, { "isBold", false }, { "isHighlight", true },
			{ "isItalic", false }, { "isUnderLine", false },
			{ "letterSpaces", 0 }, { "lineSpacing", 1 } } } }) });
	ASSERT_EQ(made.size(), 2);
	const auto first = made[0];
	const auto other = made[1];
	ASSERT_TRUE(select({ first }, RightBar::TextPage));
	EXPECT_EQ(box()->toPlainText(), "One");
	EXPECT_EQ(row()->_fontSize->currentText(), "34");
	// The box follows the text's own changes.
	first->setText("Two");
	EXPECT_EQ(box()->toPlainText(), "Two");

	ASSERT_TRUE(select({ other }, RightBar::TextPage));
	EXPECT_TRUE(row()->_highlight->isSwitchedOn());
	// The form was last filled from the second text, so "Other" and 20 stay although the first
	// text, with "Two" and 34, leads the selection. The highlight switch is an exception: it was
	// on for the second text alone and goes off for both.
	ASSERT_TRUE(select({ first, other }, RightBar::TextPage));
	EXPECT_EQ(box()->toPlainText(), "Other");
	EXPECT_EQ(row()->_fontSize->currentText(), "20");
	EXPECT_FALSE(row()->_highlight->isSwitchedOn());
	EXPECT_TRUE(row()->_autoFontSize->isHidden());
}

// A family shown while hovering the list is no edit: a placeholder stays
// grey and a placeholder, drawn in the family under the pointer; choosing
// one is the edit that makes it real content.
TEST_F(TextPageTest, FontListPreviewKeepsAPlaceholderGrey) {
	const auto made = texts({ text(5, {
		{ "data", "Double click to Edit" },
		{ "stringList", json11::Json::array{ "Double click to Edit" } },
		{ "isEdited", false },
	}) });
	ASSERT_EQ(made.size(), 1);
	const auto item = made[0];
	ASSERT_FALSE(item->isEdited());
	ASSERT_EQ(item->defaultTextColor(), QColor(Qt::gray));
	ASSERT_TRUE(select({ item }, RightBar::TextPage));
	const auto before = item->fontModel().family();
	// If the text already used this family, the preview would change nothing and the checks below
	// would pass without testing it.
	ASSERT_NE(before, "Monospace");
	const auto field = row()->_fontFamily.data();
	const auto count = stack()->index();
	// Covers the item's flag, its colour and its serialized form together, because a preview that
	// marked only the saved data as edited would otherwise go unnoticed.
	const auto placeholder = [&] {
		return !item->isEdited()
			&& (item->defaultTextColor() == QColor(Qt::gray))
			&& !item->serialization().at("isEdited").bool_value();
	};

	// Emitting the field's signal stands for the pointer resting on a list row, without opening
	// the list or depending on which fonts it holds.
	Q_EMIT field->textHighlighted("Monospace");
	EXPECT_EQ(item->fontModel().family(), "Monospace");
	EXPECT_TRUE(placeholder());
	const auto list = row()->_fontFamily->dropDownWidget();
	ASSERT_NE(list, nullptr);
	QEvent leave(QEvent::Leave);
	// The event is delivered before sendEvent returns, so it can live on the stack and the
	// restored family can be checked right away.
	QCoreApplication::sendEvent(list, &leave);
	EXPECT_EQ(item->fontModel().family(), before);
	EXPECT_TRUE(placeholder());
	EXPECT_EQ(stack()->index(), count);

	// The model owns the item appended to it and must outlive the index taken from it, so it stays
	// in scope while the signal is handled.
	auto model = QStandardItemModel();
	model.appendRow(new QStandardItem("Monospace"));
	Q_EMIT field->currentIndexChanged(model.index(0, 0));
	ASSERT_EQ(stack()->index(), count + 1);
	EXPECT_TRUE(item->isEdited());
	EXPECT_EQ(item->defaultTextColor(), QColor(Qt::black));
}

TEST_F(TextPageTest, FontListPreviewsRestoresAndCommitsCloudAndLocalFonts) {
	// The second text gets another family than the first, so restoring has to remember one family
	// per text; a single remembered value would fail.
	const auto made = texts({ text(5), text(40, { { "textAttribution", json11::Json::object{
		{ "alignment", 1 }, { "direct", 0 }, { "fontId", 0 },
		{ "fontName", "Serif" }, { "fontSize", 34 }, { "fontUrl", "" },
		{ "isBold", false }, { "isHighlight", false }, { "isItalic", false },
		{ "isUnderLine", false }, { "letterSpaces", 0 },
		{ "lineSpacing", 1 } } } }) });
	ASSERT_EQ(made.size(), 2);
	const auto first = made[0];
	const auto second = made[1];
	ASSERT_TRUE(select({ first, second }, RightBar::TextPage));
	const auto before = std::make_pair(
		first->fontModel().family(),
		second->fontModel().family());
	ASSERT_NE(before.first, before.second);
	const auto field = row()->_fontFamily.data();
	const auto count = stack()->index();

	Q_EMIT field->textHighlighted("Monospace");
	EXPECT_EQ(first->fontModel().family(), "Monospace");
	EXPECT_EQ(second->fontModel().family(), "Monospace");
	// A preview changes the items directly, leaving neither an undo step nor an event behind.
	EXPECT_EQ(stack()->index(), count);
	EXPECT_TRUE(events().empty());
	// Leaving the list gives each text its own family back.
	const auto list = row()->_fontFamily->dropDownWidget();
	ASSERT_NE(list, nullptr);
	QEvent leave(QEvent::Leave);
	QCoreApplication::sendEvent(list, &leave);
	EXPECT_EQ(first->fontModel().family(), before.first);
	EXPECT_EQ(second->fontModel().family(), before.second);

	// A downloaded cloud font whose display name is no family.
	auto cloud = Data::Font::FontData();
	// The display name and the database name differ on purpose: the text must be drawn with the
	// database name, while the recorded event carries the display name.
	cloud.fontID = 77;
	cloud.fontName = QString::fromUtf8("云黑体");
	cloud.fontDatabaseName = "Cloud Hei DB";
	cloud.fontResourceUrl = "https://fonts.example/cloud.ttf";
	cloud.savedName = "cloud.ttf";
	Data::Font::addRemoteFontToDatabase(cloud);
	auto model = QStandardItemModel();
	const auto cloudRow = new QStandardItem(cloud.fontName);
	// The font data in the user role is what sets this row apart from the plain one appended next,
	// which holds only a name and is committed as a local font.
	cloudRow->setData(
		QVariant::fromValue(std::make_shared<Data::Font::FontData>(cloud)),
		Qt::UserRole);
	model.appendRow(cloudRow);
	model.appendRow(new QStandardItem("Monospace"));

	// Previews another family just before the choice, so that the items hold "Sans" when the step
	// is made. Undo must still bring back the families from before the hover, not "Sans".
	Q_EMIT field->textHighlighted("Sans");
	Q_EMIT field->currentIndexChanged(model.index(0, 0));
	ASSERT_EQ(stack()->index(), count + 1);
	EXPECT_EQ(stack()->command(count)->id(), 28);
	EXPECT_EQ(first->fontModel().family(), "Cloud Hei DB");
	EXPECT_EQ(first->fontModel().fontId(), 77);
	EXPECT_EQ(second->fontModel().fontUrl(), cloud.fontResourceUrl);
	EXPECT_EQ(events(), (Events{ {
		"text_set_font", "云黑体", "文本", "云端" } }));
	// The old values are the families from before the hovering.
	stack()->undo();
	EXPECT_EQ(first->fontModel().family(), before.first);
	EXPECT_EQ(second->fontModel().family(), before.second);
	// Puts the cloud font back, so the local choice below has a font id of 77 and a URL to clear.
	stack()->redo();

	clearEvents();
	// An invalid index, as from a list without a current row, is ignored: no step is added and the
	// font stays.
	Q_EMIT field->currentIndexChanged(QModelIndex());
	EXPECT_EQ(stack()->index(), count + 1);
	Q_EMIT field->currentIndexChanged(model.index(1, 0));
	ASSERT_EQ(stack()->index(), count + 2);
	// Choosing a local family must also reset the id and URL; left over from the cloud font, they
	// would still point at it.
	EXPECT_EQ(first->fontModel().fontId(), 0);
	EXPECT_EQ(first->fontModel().fontUrl(), "");
	EXPECT_EQ(events(), (Events{ {
		"text_set_font", "Monospace", "文本", "本地" } }));
}

// Escape closes the open font picker wherever its focus is, and what it
// previewed goes back: nothing is chosen.
TEST_F(TextPageTest, EscapeClosesTheFontPickerAndKeepsTheFont) {
	// value(0) gives null for an empty list instead of reading past its end, so the check on the
	// next line can report a failed load.
	const auto first = texts({ text(5) }).value(0);
	ASSERT_NE(first, nullptr);
	ASSERT_TRUE(select({ first }, RightBar::TextPage));
	const auto field = row()->_fontFamily.data();
	// Looked up on each use, because the popup may not exist until the field is first clicked; the
	// wait below tests for null for that reason.
	const auto picker = [&] {
		return dynamic_cast<RightBar::FontProperty*>(field->dropDownWidget());
	};
	const auto before = first->fontModel().family();
	ASSERT_NE(before, "Monospace");
	const auto shown = field->shownText();
	const auto count = stack()->index();
	// The field as its click left it, the picker the pointer entered, and
	// the local list clicked into.
	const std::function<QWidget*()> focused[] = {
		[&]() -> QWidget* { return field; },
		[&]() -> QWidget* { return picker(); },
		[&]() -> QWidget* {
			// The local list has to be switched to before it can take the focus, so this step runs
			// only when its turn comes, with the picker already open.
			picker()->switchButton()->setCheckedButtonIndex(1);
			return picker()->localList();
		},
	};
	// Each round opens the picker again with a click, so it also relies on Escape having really
	// closed it the round before.
	for (auto i = 0; i != int(std::size(focused)); ++i) {
		SCOPED_TRACE(i);
		QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(40, 10));
		ASSERT_TRUE(Tests::SpinUntil([&] {
			return picker() && picker()->isVisible();
		}, 5000));
		focus(focused[i]());
		Q_EMIT picker()->textHighlighted("Monospace");
		ASSERT_EQ(first->fontModel().family(), "Monospace");

		// The key goes to the widget that actually holds the focus, which may be a child of the
		// one asked for, as a real key press would.
		QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
		EXPECT_TRUE(picker()->isHidden());
		EXPECT_FALSE(field->isPopupShown());
		EXPECT_EQ(first->fontModel().family(), before);
		EXPECT_EQ(field->shownText(), shown);
		EXPECT_EQ(stack()->index(), count);
	}
}

// A crash copy written while the pointer rests on a font of the picker
// holds the label as the user has it, and the canvas keeps the preview.
TEST_F(TextPageTest, ACrashCopyDuringAFontPreviewHoldsTheChosenFont) {
	// The text and attributes differ from the fixture's so that a change of font can also alter
	// line breaks and box size, which the full comparison further down would catch.
	const auto first = texts({ text(5, {
		{ "data", "Preview me over two lines" },
		{ "textAttribution", Attribution(false, false, 1) },
	}) }).value(0);
	ASSERT_NE(first, nullptr);
	ASSERT_TRUE(select({ first }, RightBar::TextPage));
	const auto before = first->fontModel().family();
	const auto field = row()->_fontFamily.data();
	QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(40, 10));
	const auto picker = [&] {
		return dynamic_cast<RightBar::FontProperty*>(field->dropDownWidget());
	};
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return picker() && picker()->isVisible();
	}, 5000));
	picker()->switchButton()->setCheckedButtonIndex(1);
	const auto list = picker()->localList();
	ASSERT_TRUE(Tests::SpinUntil([&] { return list->isVisible(); }, 2000));
	auto hovered = QModelIndex();
	// Takes the first named row whose family is not the text's own. The fonts depend on the
	// machine, so no name is fixed here; a row with the current family would give no visible
	// preview.
	for (auto i = 0; i != list->model()->rowCount() && !hovered.isValid(); ++i) {
		const auto index = list->model()->index(i, 0);
		const auto name = index.data().toString();
		if (!name.isEmpty() && name != before) {
			hovered = index;
		}
	}
	ASSERT_TRUE(hovered.isValid());
	// The row must be inside the viewport first, otherwise the centre of its rectangle is no point
	// the pointer could reach.
	list->scrollTo(hovered);
	// The pointer comes to rest on the row, as the window system moves it.
	Tests::SendMouse(
		list->viewport(),
		QEvent::MouseMove,
		list->visualRect(hovered).center(),
		Qt::NoButton);
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return first->fontModel().family() != before;
	}, 2000));
	const auto previewed = first->fontModel().family();

	_view->setSaved(false);
	_view->crashRecord(true);
	// The record has to be on disk before it is read back, so pending writes are finished first.
	Graphics::finishCrashRecordWrites();
	auto error = std::string();
	const auto copy = json11::Json::parse(Tests::ReadFile(
		Graphics::crashRecordFilePath(_view->crashRecordName())
	).toStdString(), error);
	const auto stored = copy["layers"].array_items();
	ASSERT_EQ(stored.size(), 1);
	EXPECT_EQ(stored[0]["textAttribution"]["fontName"].string_value(),
		before.toStdString());
	// Writing the copy must not disturb what the user sees: the item keeps the previewed family
	// and the picker stays open.
	EXPECT_EQ(first->fontModel().family(), previewed);
	EXPECT_TRUE(picker()->isVisible());
	// Lines and box as well: the whole element as the user has it once
	// the pointer leaves the picker.
	auto leave = QEvent(QEvent::Leave);
	QCoreApplication::sendEvent(picker(), &leave);
	ASSERT_EQ(first->fontModel().family(), before);
	// json11 keeps object keys sorted, so equal elements give equal dumps and one string
	// comparison covers every field.
	EXPECT_EQ(stored[0].dump(), layers().at(0).dump());

	// A family chosen after the preview is the text's own from then on.
	auto model = QStandardItemModel();
	model.appendRow(new QStandardItem(previewed));
	// Chooses the previewed family, then hovers the old one. The layers must hold the choice while
	// the item shows the hover, which proves that the choice replaced the value kept for
	// restoring.
	Q_EMIT field->currentIndexChanged(model.index(0, 0));
	Q_EMIT field->textHighlighted(before);
	EXPECT_EQ(layers().at(0)["textAttribution"]["fontName"].string_value(),
		previewed.toStdString());
	EXPECT_EQ(first->fontModel().family(), before);
	_view->setSaved(true);
}

TEST_F(TextPageTest, SpacingReadsTheBoxNumberInADecimalCommaLanguage) {
	const auto first = texts({ text(5) }).value(0);
	ASSERT_NE(first, nullptr);
	ASSERT_TRUE(select({ first }, RightBar::TextPage));
	const auto spacing = row()->_rowSpacing.data();
	// German writes the decimal comma, so "1,5" means 1.5 here; parsing the text with a point-only
	// conversion would fail or lose the fraction.
	spacing->setLocale(QLocale(QLocale::German));
	focus(spacing);
	spacing->selectAll();
	spacing->editor()->setText("1,5");
	QTest::keyClick(spacing, Qt::Key_Return);
	EXPECT_DOUBLE_EQ(first->fontModel().rowSpacing(), 1.5);
	// Only the last event is compared, since earlier ones are not at issue; the check for an empty
	// list comes first because back() needs an element. The event carries the text as typed, comma
	// included.
	const auto all = events();
	ASSERT_FALSE(all.empty());
	EXPECT_EQ(all.back(), (Tests::Event{
		"text_set_spacing", "1,5", "文本", "行间距" }));
}

// The wheel over a number field the user did not click into scrolls the
// page and leaves the value; with the focus in the field it steps it.
TEST_F(TextPageTest, WheelOverANumberFieldScrollsThePageUnlessItHasFocus) {
	const auto first = texts({ text(5) }).value(0);
	ASSERT_NE(first, nullptr);
	ASSERT_TRUE(select({ first }, RightBar::TextPage));
	const auto scroll = page()->scroll();
	// A panel shorter than the page, so that the page scrolls.
	panel()->resize(panel()->width(), 300);
	// The scroll range follows the resize only once the layout has run. Without a range above zero
	// the scroll checks could not succeed.
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return scroll->scrollTopMax() > 0;
	}, 2000));
	const auto wheel = [](Ui::CustomDoubleSpinBox *field, int delta) {
		// As the window system delivers it: to the field's text under the
		// pointer first, then up until a widget takes it.
		const auto target = field->editor();
		const auto at = target->rect().center();
		auto event = Tests::WheelAt(target, at, delta);
		// Marks the event as coming from the window system, so handlers that look at spontaneous()
		// treat it like a real wheel turn. notify() then passes it up the parents until one
		// accepts it.
		QSpontaneKeyEvent::setSpontaneous(&event);
		QCoreApplication::instance()->notify(target, &event);
	};
	// The last value is what the field must show after one upward notch with focus: the two fields
	// have different step sizes.
	const struct {
		const char *name;
		Ui::CustomDoubleSpinBox *field;
		double stepped;
	} cases[] = {
		{ "Line Spacing", row()->_rowSpacing.data(), 1.1 },
		{ "Kerning", row()->_letterSpacing.data(), 1. },
	};
	for (const auto &[name, field, stepped] : cases) {
		SCOPED_TRACE(name);
		// Takes the focus off the field used in the previous round and returns to the top, so any
		// scroll offset seen after the wheel comes from this round.
		leaveBox();
		scroll->scrollToY(0);
		const auto value = field->value();
		// A delta of 120 is one notch of a common wheel; negative turns towards the user and
		// scrolls down, which is the only way the page can move from the top.
		wheel(field, -120);
		EXPECT_DOUBLE_EQ(field->value(), value);
		EXPECT_GT(scroll->scrollTop(), 0);
		EXPECT_FALSE(field->hasFocus());

		const auto count = stack()->index();
		focus(field);
		// Read after focusing, so a scroll caused by the focus change itself is not mistaken for
		// one caused by the wheel.
		const auto top = scroll->scrollTop();
		wheel(field, 120);
		EXPECT_DOUBLE_EQ(field->value(), stepped);
		EXPECT_EQ(scroll->scrollTop(), top);
		EXPECT_EQ(stack()->index(), count + 1);
	}
	EXPECT_DOUBLE_EQ(first->fontModel().rowSpacing(), 1.1);
}

TEST_F(TextPageTest, RefreshSetsOnlyItsOwnControls) {
	const auto first = texts({ text(5) }).value(0);
	ASSERT_NE(first, nullptr);
	ASSERT_TRUE(select({ first }, RightBar::TextPage));
	// Changes the item behind the row's back, which leaves the row at 34 and not italic. That
	// makes it visible which controls each refresh below touches.
	first->setPixelSize(50);
	first->setItalic(true);
	const auto count = stack()->index();
	// Id 6 refreshes neither control, while 29 brings the size to 50 and still leaves italic
	// stale. The stack must not move, since a refresh that wrote back to the text would add steps
	// during undo.
	page()->onUndoCommand(6, Graphics::Item::Command::Action::Undo);
	EXPECT_EQ(row()->_fontSize->currentText(), "34");
	EXPECT_FALSE(row()->_italic->isChecked());
	page()->onUndoCommand(29, Graphics::Item::Command::Action::Undo);
	EXPECT_EQ(row()->_fontSize->currentText(), "50");
	EXPECT_FALSE(row()->_italic->isChecked());
	EXPECT_EQ(stack()->index(), count);
}

TEST_F(TextPageTest, HostModeHidesTheContentAndSizeListsFollowTheEditor) {
	const auto first = texts({ text(5) }).value(0);
	ASSERT_NE(first, nullptr);
	ASSERT_TRUE(select({ first }, RightBar::TextPage));
	const auto inner = page()->inner();
	const auto top = row()->y();
	// A local object with a parent is fine here because it is destroyed first and removes itself
	// from the panel. The page must be given a null host before that, or it would keep a pointer
	// to a dead object.
	auto excel = RightBar::Excel(nullptr, panel());
	const auto host = &excel;
	page()->setExcelParent(host);
	EXPECT_TRUE(inner->content()->isHidden());
	EXPECT_TRUE(inner->contentLabel()->isHidden());
	// With the content label and box hidden the style row moves up to the page's top padding, and
	// it returns to its old place when the host is taken away.
	EXPECT_EQ(row()->y(), st::textPageStyle.paddingTop);
	EXPECT_LT(row()->y(), top);
	page()->setExcelParent(nullptr);
	EXPECT_FALSE(inner->content()->isHidden());
	EXPECT_EQ(row()->y(), top);

	// Reads the last entry of the size list, its largest offer: 1000 on the default panel and 150
	// on the cable panel.
	const auto sizes = [](RightBar::Text *page) {
		const auto box = page->inner()->styleRow()->_fontSize.data();
		return box->itemText(box->count() - 1);
	};
	EXPECT_EQ(sizes(page()), "1000");
	ASSERT_NE(page(true), nullptr);
	EXPECT_EQ(sizes(page(true)), "150");
}

TEST_F(TextPageTest, ShotsOfThePageAloneAndHosted) {
	const auto first = texts({ text(5, { { "data", "Label text" } }) }).value(0);
	ASSERT_NE(first, nullptr);
	ASSERT_TRUE(select({ first }, RightBar::TextPage));
	// Lets pending layout and paint work finish, so the geometry passed along with the shot
	// matches what is drawn.
	QCoreApplication::processEvents();
	const auto inner = page()->inner();
	const auto label = inner->contentLabel();
	Tests::CheckWidgetShot(*page(), "right_bar_text_page", page()->size(), {
		{ label->text(), "Content", label->textColor, label->geometry() },
	});
	auto excel = RightBar::Excel(nullptr, panel());
	page()->setExcelParent(&excel);
	QCoreApplication::processEvents();
	Tests::CheckWidgetShot(*page(), "right_bar_text_page_hosted", page()->size());
	// Detaches the host before it goes out of scope, and puts the page back to its normal look for
	// the window picture.
	page()->setExcelParent(nullptr);
	Tests::SaveArtifact(_main->grab().toImage(), "window_text_page");
}

} // namespace

namespace {

TEST_F(TextPageTest, GoneTextsAndAMissingBridgeChangeNothing) {
	const auto made = texts({ text(5), text(40) });
	ASSERT_EQ(made.size(), 2);
	ASSERT_TRUE(select({ made[0], made[1] }, RightBar::TextPage));
	// Gone before the next bind: edits reach the text that is left.
	scene()->removeItem(made[0]);
	// Removing an item from its scene hands ownership to the caller, so it is deleted here. The
	// page is not told by a new selection and has to notice by itself.
	delete made[0];
	const auto index = stack()->index();
	QTest::mouseClick(row()->_bold.data(), Qt::LeftButton);
	ASSERT_EQ(stack()->index(), index + 1);
	// The step lists just the remaining text; a stale pointer to the deleted one would show up
	// here or crash.
	EXPECT_EQ(Tests::CommandItems(stack()), (QList<QGraphicsItem*>{ made[1] }));
	page()->onUndoCommand(31, Graphics::Item::Command::Action::Redo);
	EXPECT_TRUE(row()->_bold->isChecked());

	// With no bridge to pass edits on, the controls must do nothing: no step and no event. The
	// pointer is kept so that it can be put back at the end.
	const auto bridge = page()->propertyChange;
	page()->propertyChange = nullptr;
	clearEvents();
	QTest::mouseClick(row()->_italic.data(), Qt::LeftButton);
	row()->_fontSize->setCurrentText("40");
	QTest::mouseClick(row()->_alignLeft.data(), Qt::LeftButton);
	EXPECT_EQ(stack()->index(), index + 1);
	EXPECT_TRUE(events().empty());
	page()->propertyChange = bridge;
}

TEST_F(TextPageTest, APasteIsCutAtTheBoxMaximum) {
	const auto first = texts({ text(5) }).value(0);
	ASSERT_NE(first, nullptr);
	ASSERT_TRUE(select({ first }, RightBar::TextPage));
	focus(box());
	box()->selectAll();
	// Inserts 50 characters more than fit; the excess is dropped in the box and the text alike,
	// leaving 100000 in both.
	box()->insertPlainText(QString(100050, QChar('x')));
	EXPECT_EQ(box()->toPlainText().size(), 100000);
	EXPECT_EQ(first->text().size(), 100000);
	leaveBox();
	EXPECT_EQ(stack()->command(stack()->index() - 1)->id(), 49);
}

TEST_F(TextPageTest, TypingOrPastingPastTheLongestTextIsCutAndTold) {
	const auto limit = Util::kMaxTextLength;
	const auto first = texts({ text(5, {
		{ "data", std::string(limit - 1, 'x') },
		{ "stringList", json11::Json::array{} },
	}) }).value(0);
	ASSERT_NE(first, nullptr);
	ASSERT_TRUE(select({ first }, RightBar::TextPage));
	auto toasts = Tests::ToastRecorder();
	focus(box());
	box()->moveCursor(QTextCursor::End);
	QTest::keyClicks(box(), "ab");
	EXPECT_EQ(first->text().size(), limit);
	EXPECT_TRUE(first->text().endsWith("xa"));
	ASSERT_EQ(toasts.shown.size(), 1u);
	EXPECT_EQ(toasts.shown[0].text, Util::TextUtil::lengthCutNotice());

	// A megabyte from the clipboard over the last ten characters.
	auto cursor = box()->textCursor();
	cursor.movePosition(QTextCursor::End);
	// Selecting ten characters frees exactly ten places, so the first ten of the pasted megabyte
	// fit and the length ends at the limit again, with a second notice.
	cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 10);
	box()->setTextCursor(cursor);
	QApplication::clipboard()->setText(QString(1024 * 1024, QChar('m')));
	box()->paste();
	EXPECT_EQ(first->text().size(), limit);
	EXPECT_TRUE(first->text().endsWith(QString(10, QChar('m'))));
	EXPECT_EQ(toasts.shown.size(), 2u);
	leaveBox();
	// The stored string is UTF-8 and counted in bytes; the sizes agree because every character
	// used here is ASCII.
	EXPECT_EQ(layers()[0]["data"].string_value().size(), std::size_t(limit));
}

TEST_F(TextPageTest, AutoSizeSwitchOverSlotTexts) {
	const auto made = texts({ text(5), text(40) });
	ASSERT_EQ(made.size(), 2);
	// Only the first text gets the slot layout. The test is skipped when the label refuses it,
	// since the switch would then have nothing to act on.
	made[0]->setBoundLayoutEnabled();
	if (!made[0]->isBoundLayout()) {
		GTEST_SKIP() << "no slot layout on a general label";
	}
	ASSERT_TRUE(select({ made[0], made[1] }, RightBar::TextPage));
	const auto toggle = row()->_autoFontSize.data();
	EXPECT_FALSE(toggle->isHidden());
	const auto size = made[0]->fontModel().pixelSize();
	const auto index = stack()->index();
	clearEvents();
	QTest::mouseClick(toggle, Qt::LeftButton);
	ASSERT_EQ(stack()->index(), index + 1);
	EXPECT_EQ(stack()->command(index)->id(), 76);
	EXPECT_EQ(stack()->command(index)->text(), "Auto pixel size");
	// Of the two selected texts only the one with a slot layout enters the step.
	EXPECT_EQ(Tests::CommandItems(stack()), (QList<QGraphicsItem*>{ made[0] }));
	EXPECT_TRUE(made[0]->autoPixelSize());
	EXPECT_TRUE(events().empty());
	stack()->undo();
	EXPECT_FALSE(made[0]->autoPixelSize());
	// Turning auto size on may change the pixel size too, so undo has to restore the size along
	// with the flag, and the switch has to follow.
	EXPECT_EQ(made[0]->fontModel().pixelSize(), size);
	EXPECT_FALSE(toggle->isSwitchedOn());
}

} // namespace

namespace {

TEST_F(TextPageTest, PastesGiveOnlyPlainTextOrNothing) {
	const auto first = texts({ text(5) }).value(0);
	ASSERT_NE(first, nullptr);
	ASSERT_TRUE(select({ first }, RightBar::TextPage));
	focus(box());
	box()->selectAll();
	const auto clipboard = QApplication::clipboard();
	auto rich = new QMimeData();
	rich->setHtml("<b>Bold</b>");
	rich->setText("Bold");
	// The clipboard takes ownership of the data object, so it is not deleted here, and the next
	// setMimeData releases it.
	clipboard->setMimeData(rich);
	box()->paste();
	EXPECT_EQ(first->text(), "Bold");
	auto image = new QMimeData();
	image->setData("image/png", QByteArray("\x89PNG", 4));
	clipboard->setMimeData(image);
	// An image offers no text, so the paste inserts nothing and the earlier word stays as it was.
	box()->paste();
	EXPECT_EQ(first->text(), "Bold");
	leaveBox();
	EXPECT_EQ(layers()[0]["data"].string_value(), "Bold");
	// The clipboard is shared by the whole application, so it is emptied to keep this content out
	// of later tests.
	clipboard->clear();
}

} // namespace
