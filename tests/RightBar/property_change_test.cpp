/*
 * Drives the property-change bridge against a real scene and reads the outcome from the undo
 * stack, from the elements and from the notices the bridge sends. A test opens a scene first,
 * which also makes the bridge and subscribes to it, then adds elements and calls the bridge with
 * the old values and the new one. A direct edit pushes its command at once, while a font size
 * preview changes elements step by step and pushes only on commit. Undo is then used to show that
 * the old state comes back in one step.
 */
#include "RightBar/property_change.h"

#include "Data/data_excel_selected.h"
#include "Database/global.h"
#include "Graphics/items/commands/bar_code_type.h"
#include "Graphics/items/commands/content.h"
#include "Graphics/items/commands/date_time.h"
#include "Graphics/items/commands/font.h"
#include "Graphics/items/commands/image.h"
#include "Graphics/items/commands/line_style.h"
#include "Graphics/items/commands/line_width.h"
#include "Graphics/items/commands/qr_code_format.h"
#include "Graphics/items/commands/rfid_property.h"
#include "Graphics/items/commands/serial_number.h"
#include "Graphics/items/commands/table.h"
#include "Graphics/items/commands/text_highlight.h"
#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_image.h"
#include "Graphics/items/item_table.h"
#include "Graphics/items/item_table_widget.h"
#include "Graphics/items/item_text.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/view.h"
#include "RightBar/right_bar.h"
#include "rpl/rpl.h"
#include "support/label_stock.h"
#include "panel_scene.h"
#include "support/scene_fixture.h"

#include <QtCore/QFile>
#include <QtCore/QVector>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QUndoStack>

#include <functional>
#include <typeindex>
#include <vector>

namespace {

namespace Command = Graphics::Item::Command;
using Graphics::Item::Base;
using Kind = Core::GraphicsType;
using Action = Command::Action;

// `_bridge` is null until openScene() has run, so a test calls that before it edits anything.
// Elements are added after it, as they need the open scene.
class PropertyChangeTest : public Tests::PanelSceneSuite {
protected:
	void openScene(int editorKind = 1) {
		open(Tests::Stock(Tests::StockLabel(QSizeF(60., 40.))), editorKind);
		// An explicit rect stops QGraphicsScene from growing its own as elements are added. It
		// holds the places the tests use, the farthest being (300, 280).
		_scene->setSceneRect(0, 0, 480, 320);
		_bridge = std::make_unique<RightBar::PropertyChange>();
		_bridge->setScene(_scene.get());
		// The handler writes into this fixture, so its subscription is tied to `_lifetime` and has
		// to end before the fixture does.
		_bridge->undoCommandEvents(
		) | rpl::with_next([=](const std::tuple<int, Action> &notice) {
			_notices.emplace_back(std::get<0>(notice), std::get<1>(notice));
		}, _lifetime);
	}
	void TearDown() override {
		// Taken down in the reverse order of openScene(): the subscription, then the bridge, then
		// what the base suite owns.
		_lifetime.destroy();
		_bridge = nullptr;
		PanelSceneSuite::TearDown();
	}

	// The last command on the stack, or null for an empty stack. It goes by count and not by
	// index, so after an undo it still returns the command that was undone.
	[[nodiscard]] const QUndoCommand *top() const {
		return stack().count() ? stack().command(stack().count() - 1) : nullptr;
	}
	// Null for a null item or an element of another class. Tests that use the result unchecked
	// rely on having added texts.
	[[nodiscard]] static Graphics::Item::Text *text(QGraphicsItem *item) {
		return dynamic_cast<Graphics::Item::Text*>(item);
	}
	// A 12 px text element added at `at`, where the preview tests start.
	Graphics::Item::Text *smallTextAt(QPointF at) {
		const auto result = text(add(4, at));
		if (result) {
			result->setPixelSize(12);
		}
		return result;
	}

	std::unique_ptr<RightBar::PropertyChange> _bridge;
	// The command id and the action of each notice, in order of arrival. Tests clear it to leave
	// out what their preparation caused.
	std::vector<std::pair<int, Action>> _notices;
	rpl::lifetime _lifetime;

};

// Every operation once: the first item's kind picks the command class,
// its identifier and undo text; an unsupported first kind pushes nothing.
TEST_F(PropertyChangeTest, EachOperationPushesTheVariantOfTheFirstKind) {
	openScene();
	// One row holds the elements to add, the edit to make on them and the command it must push.
	// Without a `command` nothing may be pushed, and `id` and `text` are not read.
	struct Case {
		const char *name;
		std::vector<int> kinds;
		std::function<void(RightBar::PropertyChange&, const Items&)> edit;
		std::optional<std::type_index> command;
		int id = 0;
		QString text;
	};
	const auto none = std::optional<std::type_index>();
	// Rows whose edit takes two selections pass this one object for both, since only the command
	// pushed is compared here.
	const auto selected = std::make_shared<Data::DataExcelSelected>();
	using PC = RightBar::PropertyChange;
	// This and the two helpers below make the list of old values, one for each item. The bridge
	// refuses a list whose length differs from that of the items, so the length is taken from
	// them.
	const auto bools = [](const Items &items) {
		return QVector<bool>(items.size(), false).toList();
	};
	const auto ints = [](const Items &items, int value = 0) {
		return QVector<int>(items.size(), value).toList();
	};
	const auto doubles = [](const Items &items) {
		return QVector<double>(items.size(), 0.).toList();
	};
	// The numbers in `kinds` can be read off the row names: 0 is a picture, 3 a time, 4 a text, 5
	// a 2-D code, 9 a barcode, 10 a line, 11 a shape, 12 an address, 13 a serial number and 14 an
	// RFID element. Text and barcode variants share id and undo text, such as 28 and "Font
	// family", so only the class tells them apart.
	const auto cases = std::vector<Case>{
		{ "family text", { 4, 4 }, [](PC &b, const Items &i) {
			b.onFontFamilyChanged(i, { "A", "B" }, "C");
		}, typeid(Command::TextFontFamily), 28, "Font family" },
		{ "family barcode", { 9, 4 }, [](PC &b, const Items &i) {
			// The text in second place does not matter: the barcode leads, so the barcode variant
			// is pushed for both.
			b.onFontFamilyChanged(i, { "A", "B" }, "C");
		}, typeid(Command::BarCodeFontFamily), 28, "Font family" },
		{ "family line first", { 10, 4 }, [](PC &b, const Items &i) {
			// A line has no font variant, and the text behind it does not make up for that.
			b.onFontFamilyChanged(i, { "A", "B" }, "C");
		}, none, 0, QString() },
		{ "size address", { 12 }, [&](PC &b, const Items &i) {
			b.onFontSizeChanged(i, ints(i, 34), 20);
		}, typeid(Command::TextFontSize), 29, "Font size" },
		{ "size barcode", { 9 }, [&](PC &b, const Items &i) {
			b.onFontSizeChanged(i, ints(i, 34), 20);
		}, typeid(Command::BarCodeFontSize), 29, "Font size" },
		{ "italic time", { 3 }, [&](PC &b, const Items &i) {
			b.onFontItalicChanged(i, bools(i), true);
		}, typeid(Command::TextFontItalic), 30, "Font italic" },
		{ "bold serial", { 13 }, [&](PC &b, const Items &i) {
			b.onFontBoldChanged(i, bools(i), true);
		}, typeid(Command::TextFontBold), 31, "Font bold" },
		{ "underline barcode", { 9 }, [&](PC &b, const Items &i) {
			b.onFontUnderlineChanged(i, bools(i), true);
		}, typeid(Command::BarCodeFontUnderline), 32, "Font underline" },
		{ "align text", { 4 }, [](PC &b, const Items &i) {
			b.onFontAlignChanged(i, { Qt::AlignLeft }, Qt::AlignRight);
		}, typeid(Command::TextFontAlign), 33, "Font align" },
		{ "direction text", { 4 }, [](PC &b, const Items &i) {
			b.onTextDirectionChanged(
				i,
				{ Graphics::Item::TextDirection(0) },
				Graphics::Item::TextDirection(1));
		}, typeid(Command::FontTextDirection), 34, "Font text direction" },
		{ "direction barcode", { 9 }, [](PC &b, const Items &i) {
			// A barcode has variants for family, size and underline, but none for the text
			// direction.
			b.onTextDirectionChanged(
				i,
				{ Graphics::Item::TextDirection(0) },
				Graphics::Item::TextDirection(1));
		}, none, 0, QString() },
		{ "letter spacing", { 4 }, [&](PC &b, const Items &i) {
			b.onLetterSpacingChanged(i, doubles(i), 2.);
		}, typeid(Command::LetterSpacing), 35, "Letter spacing" },
		{ "row spacing", { 4 }, [&](PC &b, const Items &i) {
			b.onRowSpacingChanged(i, doubles(i), 2.);
		}, typeid(Command::RowSpacing), 36, "Row spacing" },
		{ "barcode type", { 9 }, [&](PC &b, const Items &i) {
			b.onBarCodeTypeChanged(i, ints(i), 3, selected, selected);
		}, typeid(Command::BarCodeType), 37, "BarCode type" },
		{ "2-D format", { 5 }, [&](PC &b, const Items &i) {
			b.onQrCodeFormatChanged(i, ints(i), 1, selected, selected);
		}, typeid(Command::QrCodeFormat), 39, "QrCode format" },
		{ "picture parameter", { 0 }, [](PC &b, const Items &i) {
			b.onImageStatusChanged(i, 4, 100, 128);
		}, typeid(Command::ImageParm), 42, "Set ImageParms" },
		{ "picture", { 0 }, [](PC &b, const Items &i) {
			// Null is accepted as the old and as the new picture; the command is pushed all the
			// same.
			b.onImageChanged(i, { nullptr }, nullptr);
		}, typeid(Command::Image), 41, "Set image" },
		{ "line style line", { 10 }, [&](PC &b, const Items &i) {
			b.onLineStyleChanged(i, ints(i), 2);
		}, typeid(Command::LineLineStyle), 44, "Change line style" },
		{ "line style shape", { 11 }, [&](PC &b, const Items &i) {
			b.onLineStyleChanged(i, ints(i), 2);
		}, typeid(Command::ShapeLineStyle), 44, "Change line style" },
		{ "line width text", { 4 }, [&](PC &b, const Items &i) {
			b.onLineWidthChanged(i, doubles(i), 2.);
		}, none, 0, QString() },
		{ "line width shape", { 11 }, [&](PC &b, const Items &i) {
			b.onLineWidthChanged(i, doubles(i), 2.);
		}, typeid(Command::ShapeLineWidth), 45, "Change line width" },
		{ "date format", { 3 }, [&](PC &b, const Items &i) {
			b.onDateFormatChanged(i, ints(i), 1);
		}, typeid(Command::DateFormat), 46, "Date format" },
		{ "time format", { 3 }, [&](PC &b, const Items &i) {
			b.onTimeFormatChanged(i, ints(i), 1);
		}, typeid(Command::TimeFormat), 47, "Time format" },
		{ "barcode content", { 9 }, [](PC &b, const Items &i) {
			// The element's own rect is passed as the old and the new one, so only the content
			// differs.
			const auto rect = dynamic_cast<Base*>(i[0])->rect();
			b.onContentChanged(i, { "1234" }, "5678", { rect }, { rect });
		}, typeid(Command::BarCodeContent), 50, "BarCode content" },
		{ "2-D content", { 5 }, [](PC &b, const Items &i) {
			const auto rect = dynamic_cast<Base*>(i[0])->rect();
			b.onContentChanged(i, { "a" }, "b", { rect }, { rect });
		}, typeid(Command::QrCodeContent), 51, "QrCode content" },
		{ "highlight on a picture", { 0 }, [](PC &b, const Items &i) {
			// This edit takes one old flag for the whole selection instead of a list, and a
			// picture may lead it.
			b.onTextHighlightChanged(i, false, true);
		}, typeid(Command::TextHighlight), 73, "Text Highlight" },
		{ "RFID", { 14 }, [&](PC &b, const Items &i) {
			// Takes a single element rather than a list, hence `i[0]`.
			b.onRfidPropertysChanged(i[0], 0, 0, "", 1, 1, "AB", selected, selected);
		}, typeid(Command::RfidProperty), 74, "Rfid propertys" },
	};
	for (const auto &entry : cases) {
		SCOPED_TRACE(entry.name);
		// The cases add more elements than the stack's limit keeps.
		stack().clear();
		auto items = Items();
		for (const auto kind : entry.kinds) {
			// Elements are placed 40 apart going down: the first at y 20, the second at y 60.
			items.push_back(add(kind, QPointF(20, 20 + 40 * items.size())));
			ASSERT_NE(items.back(), nullptr);
		}
		// Counted after the elements are added, so that commands from adding them are not taken
		// for the edit's.
		const auto before = stack().count();
		_notices.clear();
		entry.edit(*_bridge, items);
		if (!entry.command) {
			EXPECT_EQ(stack().count(), before);
			EXPECT_TRUE(_notices.empty());
			continue;
		}
		ASSERT_EQ(stack().count(), before + 1);
		// Through a reference, typeid gives the object's real class. Applied to the pointer, it
		// would give the same pointer type in every row.
		const auto &command = *top();
		EXPECT_EQ(std::type_index(typeid(command)), *entry.command);
		EXPECT_EQ(top()->id(), entry.id);
		EXPECT_EQ(top()->text(), entry.text);
	}
}

// The edit of three texts is one step for the user: the count grows by one, and a single undo
// sends one notice, not three.
TEST_F(PropertyChangeTest, OneCommandForAllItemsAndOneUndoRestoresThem) {
	openScene();
	const auto items = addAll({ 4, 4, 4 });
	const auto before = stack().count();
	// Read before the edit, because the caller supplies the old values, one for each item and in
	// the same order.
	auto olds = QList<QString>();
	for (const auto item : items) {
		olds.push_back(text(item)->fontModel().family());
	}
	_bridge->onFontFamilyChanged(items, olds, "Courier");
	ASSERT_EQ(stack().count(), before + 1);
	for (const auto item : items) {
		EXPECT_EQ(text(item)->fontModel().family(), "Courier");
	}
	// QUndoStack::push() runs the command's redo() at once, which may send notices too. They are
	// dropped so that only those of the undo are counted.
	_notices.clear();
	stack().undo();
	for (auto i = 0; i != items.size(); ++i) {
		EXPECT_EQ(text(items[i])->fontModel().family(), olds[i]);
	}
	ASSERT_EQ(_notices.size(), 1u);
	EXPECT_EQ(_notices.front(), std::make_pair(28, Action::Undo));

	// No value comparison: italic on items already italic still pushes.
	for (const auto item : items) {
		text(item)->fontModel().setItalic(true);
	}
	_bridge->onFontItalicChanged(items, { true, true, true }, true);
	// The count stays the same although a command was pushed: the font family command had been
	// undone, and a push removes undone commands before it adds its own. The id of 30 shows that
	// the italic command took its place.
	EXPECT_EQ(stack().count(), before + 1);
	EXPECT_EQ(top()->id(), 30);
}

TEST_F(PropertyChangeTest, RefusedListsPushNothingAndChangeNothing) {
	openScene();
	const auto items = addAll({ 4, 4 });
	const auto before = stack().count();
	const auto family = text(items[0])->fontModel().family();

	// In turn: no items, too few old values for two items, missing rects, a null first item, and
	// null or empty arguments to the edits that take no item list. The family is compared
	// afterwards because a refused call must not touch the elements either.
	_bridge->onFontFamilyChanged({}, {}, "Courier");
	_bridge->onFontFamilyChanged(items, { family }, "Courier");
	_bridge->onFontSizeChanged(items, { 34 }, 20);
	_bridge->onLineStyleChanged(items, {}, 2);
	_bridge->onContentChanged(items, { "a", "b" }, "c", {}, {});
	_bridge->onFontFamilyChanged({ nullptr, items[0] }, { "", "" }, "Courier");
	_bridge->onRfidPropertysChanged(nullptr, 0, 0, "", 1, 1, "", {}, {});
	_bridge->onSerialNumberParamChanged({});
	_bridge->onTableFontSizeChanged(nullptr, true, {}, {}, 20);
	EXPECT_EQ(stack().count(), before);
	EXPECT_EQ(text(items[0])->fontModel().family(), family);

	// Null entries after the first are carried and skipped.
	_bridge->onFontBoldChanged({ items[0], nullptr }, { false, false }, true);
	ASSERT_EQ(stack().count(), before + 1);
	EXPECT_TRUE(text(items[0])->fontModel().isBold());
	// The undo meets the same list as the edit and has to pass over the null entry as well.
	stack().undo();
	EXPECT_FALSE(text(items[0])->fontModel().isBold());
}

// With the flag set, sizes go straight to the elements and the stack is left alone. The steps 13,
// 14 and 15 end up as one command, whose undo leads back to 12, the size before the first step,
// and not to 14.
TEST_F(PropertyChangeTest, FontSizePreviewCommitsOneCommand) {
	openScene();
	const auto items = addAll({ 4, 4 });
	for (const auto item : items) {
		text(item)->setPixelSize(12);
	}
	const auto before = stack().count();
	_bridge->fontSizePreview = true;
	for (const auto size : { 13, 14, 15 }) {
		// No text here ever had size 99. Since the undo below gives 12, a preview takes the old
		// sizes from the elements and not from this list.
		_bridge->onFontSizeChanged(items, { 99, 99 }, size);
		for (const auto item : items) {
			EXPECT_EQ(text(item)->fontModel().pixelSize(), size);
		}
		EXPECT_EQ(stack().count(), before);
	}
	// The flag goes off before the commit; the previews in these tests all end in this order.
	_bridge->fontSizePreview = false;
	_bridge->commitFontSizePreview();
	ASSERT_EQ(stack().count(), before + 1);
	const auto &command = *top();
	EXPECT_EQ(std::type_index(typeid(command)), typeid(Command::TextFontSize));
	EXPECT_EQ(text(items[0])->fontModel().pixelSize(), 15);
	stack().undo();
	for (const auto item : items) {
		EXPECT_EQ(text(item)->fontModel().pixelSize(), 12);
	}

	// A run back to where it started pushes nothing; a commit without a
	// run neither.
	_bridge->fontSizePreview = true;
	// An empty list of old sizes will do during a preview, while a direct edit needs one entry for
	// each item.
	_bridge->onFontSizeChanged(items, {}, 13);
	_bridge->onFontSizeChanged(items, {}, 12);
	_bridge->fontSizePreview = false;
	_bridge->commitFontSizePreview();
	_bridge->commitFontSizePreview();
	EXPECT_EQ(stack().count(), before + 1);
	// The first run's command is undone but still on the stack, so a count of before + 1 proves
	// little: a new push would replace it and give the same count. The index tells the cases
	// apart, as a push would move it to before + 1.
	EXPECT_EQ(stack().index(), before);
}

// A held size button lays out only the texts a view shows; the others
// take the size when they come into view or when the run ends, and then
// save and draw as texts given that size in one edit.
TEST_F(PropertyChangeTest, FontSizePreviewLaysOutOnlyTheTextsOnScreen) {
	openScene();
	const auto shown = smallTextAt(QPointF(20, 20));
	const auto below = smallTextAt(QPointF(20, 280));
	const auto aside = smallTextAt(QPointF(300, 20));
	// Not part of the run: it gets its size in one direct edit and is the model the other three
	// are compared with.
	const auto direct = smallTextAt(QPointF(300, 280));
	ASSERT_TRUE(shown && below && aside && direct);
	const auto items = Items{ shown, below, aside };

	auto view = QGraphicsView(_scene.get());
	// Without a frame and scroll bars the whole 160 by 100 widget shows the scene, here x 0 to 160
	// and y 0 to 100. The text at (20, 20) is inside, those at (20, 280) and (300, 20) are
	// outside.
	view.setFrameShape(QFrame::NoFrame);
	view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	view.setSceneRect(0, 0, 160, 100);
	view.resize(160, 100);
	view.show();

	const auto before = stack().count();
	_bridge->fontSizePreview = true;
	_bridge->onFontSizeChanged(items, {}, 13);
	_bridge->onFontSizeChanged(items, {}, 14);
	EXPECT_EQ(shown->fontModel().pixelSize(), 14);
	EXPECT_EQ(below->fontModel().pixelSize(), 12);
	EXPECT_EQ(aside->fontModel().pixelSize(), 12);

	// Scrolled into view, a text catches up at the next step; the first
	// one, whose geometry the fields show, follows out of view too.
	view.setSceneRect(0, 240, 160, 100);
	// The view now covers y 240 to 340, so `below` comes on screen and goes from 12 to 15 in one
	// step. `aside`, at x 300, is still outside and keeps 12.
	_bridge->onFontSizeChanged(items, {}, 15);
	EXPECT_EQ(shown->fontModel().pixelSize(), 15);
	EXPECT_EQ(below->fontModel().pixelSize(), 15);
	EXPECT_EQ(aside->fontModel().pixelSize(), 12);
	// `aside` has followed no step so far. It goes from 12 to 16 when the run is committed, under
	// the same single command.
	_bridge->onFontSizeChanged(items, {}, 16);
	_bridge->fontSizePreview = false;
	_bridge->commitFontSizePreview();
	ASSERT_EQ(stack().count(), before + 1);

	// The flag is off, so this is a direct edit with the true old size and pushes a second
	// command.
	_bridge->onFontSizeChanged({ direct }, { 12 }, 16);
	// Removes the position and the stacking order, in which equal texts at different places
	// differ. What remains of the saved object must match to the last character.
	const auto placed = [](Graphics::Item::Base *item) {
		auto object = item->serialization();
		object.erase("x");
		object.erase("y");
		object.erase("zIndex");
		return json11::Json(object).dump();
	};
	for (const auto item : { shown, below, aside }) {
		EXPECT_EQ(item->fontModel().pixelSize(), 16);
		EXPECT_EQ(item->boundingRect(), direct->boundingRect());
		EXPECT_EQ(placed(item), placed(direct));
		// Loading the saved element lays it out anew, so a text whose layout had fallen behind its
		// size would show here by different bounds.
		const auto fresh = _scene->newItem(
			item->serialization(),
			1.f,
			0,
			false,
			false,
			false);
		ASSERT_NE(fresh, nullptr);
		_scene->addItem(fresh);
		EXPECT_EQ(fresh->boundingRect(), item->boundingRect());
		EXPECT_EQ(placed(fresh), placed(item));
	}

	// The first undo takes back the direct edit, the second the whole run.
	stack().undo();
	stack().undo();
	for (const auto item : { shown, below, aside, direct }) {
		EXPECT_EQ(item->fontModel().pixelSize(), 12);
	}
}

// The position and size fields show the first element's geometry: it
// takes each step's size wherever it lies, as does the scene's first
// selected element.
TEST_F(PropertyChangeTest, FontSizePreviewLaysOutTheElementTheFieldsShow) {
	openScene();
	const auto shown = smallTextAt(QPointF(20, 20));
	const auto below = smallTextAt(QPointF(20, 280));
	const auto aside = smallTextAt(QPointF(300, 20));
	const auto sized = smallTextAt(QPointF(300, 280));
	ASSERT_TRUE(shown && below && aside && sized);
	auto view = QGraphicsView(_scene.get());
	view.setSceneRect(0, 0, 160, 100);
	view.resize(160, 100);
	view.show();

	_bridge->fontSizePreview = true;
	// `below` leads the list, so it takes 14 although y 280 lies outside the view. `aside` is off
	// screen too but does not lead, and keeps 12.
	_bridge->onFontSizeChanged({ below, shown, aside }, {}, 14);
	EXPECT_EQ(below->fontModel().pixelSize(), 14);
	EXPECT_EQ(aside->fontModel().pixelSize(), 12);
	// Equal bounds show that `below` was really laid out at 14 and did not just store the number.
	sized->setPixelSize(14);
	EXPECT_EQ(below->boundingRect(), sized->boundingRect());
	_bridge->fontSizePreview = false;
	_bridge->commitFontSizePreview();

	// The selection alone now makes `aside` follow each step: it is last in the list and outside
	// the view. `below` no longer leads, so it stays at 14 from the run before until the commit
	// brings it to 15.
	aside->setSelected(true);
	_bridge->fontSizePreview = true;
	_bridge->onFontSizeChanged({ shown, below, aside }, {}, 15);
	EXPECT_EQ(aside->fontModel().pixelSize(), 15);
	EXPECT_EQ(below->fontModel().pixelSize(), 14);
	_bridge->fontSizePreview = false;
	_bridge->commitFontSizePreview();
	EXPECT_EQ(below->fontModel().pixelSize(), 15);
}

// A run that returns to its first size pushes nothing for a plain text. Here it must push, because
// the commit has to compare the auto-size flag as well as the size.
TEST_F(PropertyChangeTest, CablePreviewPushesForAChangedAutoSizeFlag) {
	openScene(2);
	const auto item = text(add(4));
	ASSERT_NE(item, nullptr);
	item->setBoundLayoutEnabled();
	item->setAutoPixelSize(true);
	// Read once fitting is on, so the run starts and ends at the size the element has in that
	// state.
	const auto size = item->fontModel().pixelSize();
	const auto before = stack().count();

	_bridge->fontSizePreview = true;
	_bridge->onFontSizeChanged({ item }, {}, size + 1);
	_bridge->onFontSizeChanged({ item }, {}, size);
	_bridge->fontSizePreview = false;
	// Another size on an unlocked bound text switched fitting off; the
	// run ends on the old size, so only the flag has changed.
	ASSERT_FALSE(item->autoPixelSize());
	EXPECT_EQ(item->fontModel().pixelSize(), size);
	_bridge->commitFontSizePreview();
	ASSERT_EQ(stack().count(), before + 1);
	stack().undo();
	EXPECT_TRUE(item->autoPixelSize());
}

// A table run has its own commit call, apart from the one for texts, and becomes one command for
// all its cells.
TEST_F(PropertyChangeTest, WholeTablePreviewCommitsOneTableCommand) {
	openScene();
	const auto table = dynamic_cast<Graphics::Item::Table*>(add(15));
	ASSERT_NE(table, nullptr);
	const auto widget = table->tableWidget();
	auto cells = QList<QTableWidgetItem*>();
	for (auto row = 0; row != widget->rowCount(); ++row) {
		for (auto column = 0; column != widget->columnCount(); ++column) {
			// QTableWidget returns null for a cell that was never set, and a cell needs an item to
			// carry its font. setItem() passes ownership to the widget.
			if (!widget->item(row, column)) {
				widget->setItem(row, column, new QTableWidgetItem());
			}
			cells.push_back(widget->item(row, column));
		}
	}
	ASSERT_FALSE(cells.isEmpty());
	// Reads the font stored in the cell itself. A cell without one gives a default QFont, whose
	// pixelSize() is -1 if that font is sized in points.
	const auto sizeOf = [](QTableWidgetItem *cell) {
		return cell->data(Qt::FontRole).value<QFont>().pixelSize();
	};
	const auto old = sizeOf(cells[0]);
	const auto before = stack().count();

	_bridge->fontSizePreview = true;
	// The list of old sizes is empty here as well; the undo still returns to `old`.
	_bridge->onTableFontSizeChanged(table, true, cells, {}, old + 2);
	_bridge->onTableFontSizeChanged(table, true, cells, {}, old + 4);
	EXPECT_EQ(sizeOf(cells[0]), old + 4);
	EXPECT_EQ(stack().count(), before);
	_bridge->fontSizePreview = false;
	_bridge->commitTableFontSizePreview();
	ASSERT_EQ(stack().count(), before + 1);
	const auto &command = *top();
	EXPECT_EQ(std::type_index(typeid(command)), typeid(Command::Table::FontSize));
	EXPECT_EQ(top()->id(), 58);
	stack().undo();
	EXPECT_EQ(sizeOf(cells[0]), old);
}

// The barcode in front rules out a 2-D command, yet the bound code behind it must still get its
// new format entered in the selection record.
TEST_F(PropertyChangeTest, TwoDFormatWithABarCodeFirstOnlyRecordsTheSelection) {
	openScene();
	const auto barcode = add(Kind::BarCode);
	const auto bound = fromFixture("qrcode_excel.json", QPointF(20, 80));
	ASSERT_NE(barcode, nullptr);
	ASSERT_NE(bound, nullptr);
	ASSERT_TRUE(bound->isMatchExcel());
	const auto selected = std::make_shared<Data::DataExcelSelected>();
	// Only entry [3][0] is filled, with format 0 for 2-D codes. The edit has to find it and raise
	// it to 2.
	selected->sheetColTypes = QList<Data::DataExcelSelected::ColumnTypes>{
		{}, {}, {}, { { { Kind::QrCode, 0 } } },
	};
	const auto before = stack().count();
	_bridge->onQrCodeFormatChanged(
		{ barcode, bound },
		{ 0, 0 },
		2,
		nullptr,
		selected);
	// The record changes without a command, so no undo step goes with it.
	EXPECT_EQ(stack().count(), before);
	EXPECT_EQ(selected->sheetColTypes[3][0].value(Kind::QrCode), 2);
}

TEST_F(PropertyChangeTest, AspectUndoRestoresTheGeometry) {
	openScene();
	const auto picture = dynamic_cast<Graphics::Item::Image*>(add(0));
	ASSERT_NE(picture, nullptr);
	// The aspect lock is off before the rect is set, so that the ten to one shape of 200 by 20 can
	// be given as it is.
	picture->setAspectRatio(false, false);
	picture->setRect(QRectF(0, 0, 200, 20), false);
	const auto rect = picture->rect();
	const auto pos = picture->pos();
	_bridge->onImageStatusChanged({ picture }, 1, 1, 0);
	ASSERT_EQ(top()->id(), 42);
	EXPECT_TRUE(picture->isAspectRatio());
	stack().undo();
	// Turning the lock on may refit the picture, so the undo has to bring back rect and position
	// along with the flag.
	EXPECT_EQ(picture->rect(), rect);
	EXPECT_EQ(picture->pos(), pos);
	EXPECT_FALSE(picture->isAspectRatio());
}

TEST_F(PropertyChangeTest, UndoAfterTheBridgeIsGoneNotifiesNobody) {
	openScene();
	const auto items = addAll({ 4 });
	_bridge->onFontBoldChanged(items, { false }, true);
	// The same order as in TearDown(), which later finds both gone already; destroying an empty
	// lifetime and resetting a null pointer do nothing.
	_lifetime.destroy();
	_bridge = nullptr;
	// The command outlives the bridge on the stack and must still change the text: off by the
	// undo, bold again by the redo.
	stack().undo();
	stack().redo();
	EXPECT_TRUE(text(items[0])->fontModel().isBold());
}

TEST_F(PropertyChangeTest, UndoAfterThePanelIsGoneIsDropped) {
	openScene();
	const auto items = addAll({ 4 });
	auto panel = std::make_unique<RightBar::RightBar>(
		&_window,
		RightBar::Config());
	// The panel brings its own bridge, so this command does not come from `_bridge`.
	panel->propertyChange()->setScene(_scene.get());
	panel->propertyChange()->onFontUnderlineChanged(items, { false }, true);
	ASSERT_EQ(top()->id(), 32);
	// A deleted QWidget also leaves its parent's list of children, so `_window` does not delete it
	// again.
	panel = nullptr;
	stack().undo();
	EXPECT_FALSE(text(items[0])->fontModel().isUnderline());
}

} // namespace
