/*
 * Exercises the palette of label elements, from its layout arithmetic to the drop of an entry on
 * the canvas. Most tests show the fixture's palette, with a label open where layers matter, and
 * send mouse events to its entries. The outcome is read back as layer types, undo steps, usage
 * events, the order of signals or the pixels of a grabbed picture. Two tests check pure placement
 * functions with tables of numbers, and three build a palette frame of their own to get other
 * texts or a lower height.
 */
#include "palette_fixture.h"

#include "Dialog/excel_import_list.h"
#include "Dialog/identify_images.h"
#include "Dialog/sticker_list.h"
#include "Graphics/items/item_base.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "lang/lang_instance.h"
#include "support/label_document.h"
#include "ui/style/style_core_scale.h"
#include "base/json.h"

#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtGui/QDrag>
#include <QtGui/QMouseEvent>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsSceneDragDropEvent>
#include <QtWidgets/QUndoStack>

#include <gtest/gtest.h>

namespace left_bar_test {
namespace {

using Kind = Core::GraphicsType;

// Lists the type of each layer in the order of the document's JSON. dump() returns JSON text, so a
// numeric type 4 comes back as the string "4", and the tests compare with strings for that reason.
// A label without layers gives an empty list.
[[nodiscard]] std::vector<std::string> LayerTypes(Graphics::View *view) {
	auto keys = std::vector<char>(4096, 0);
	const auto json = view->contentsJson(keys.data(), QString(), false, 0);
	auto result = std::vector<std::string>();
	for (const auto &layer : json["layers"].array_items()) {
		result.push_back(layer["type"].dump());
	}
	return result;
}

// Delivers one mouse event directly to the widget, so its effects are there when the call returns.
// A move has no button of its own, while a press and a release name the left one. The last
// argument is what is held after the event: LeftButton for a press or a dragging move, NoButton
// for a release.
void Send(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
	auto event = QMouseEvent(
		type,
		at,
		widget->mapToGlobal(at),
		(type == QEvent::MouseMove) ? Qt::NoButton : Qt::LeftButton,
		buttons,
		Qt::NoModifier);
	QApplication::sendEvent(widget, &event);
}

// The signals of one entry, in the order they came, while it lives.
struct Signals {
	// The handlers capture this, so the object must stay where it was built. Writing auto seen =
	// Signals(button) is fine, since C++17 constructs it in place, and the QObject member rules
	// out copies.
	explicit Signals(LeftBar::Button *button) {
		QObject::connect(button, &LeftBar::Button::pressed, &context, [=] {
			list.push_back("pressed");
		});
		QObject::connect(button, &LeftBar::Button::clicked, &context, [=] {
			list.push_back("clicked");
		});
		QObject::connect(
			button,
			&LeftBar::Button::doubleClicked,
			&context,
			[=] { list.push_back("doubleClicked"); });
	}
	std::vector<std::string> list;
	// Receiver of the connections. As the last member it is destroyed first, which cuts the
	// connections while the list still exists; the entry itself lives on and may signal later.
	QObject context;
};

class PaletteTest : public Tests::PaletteSuite {
};

TEST(PaletteFrameRule, MarginShrinksTowardsItsMinimumAndTheFrameWidens) {
	struct Case {
		// In the order of FrameRule's arguments: the style's width, the style's margin, the sum of
		// the three columns and 8 pixels at the current scale.
		int W, P, S, p8;
		int width, margin;
	};
	const auto cases = std::vector<Case>{
		// (248 - 168) / 4 = 20: the style margin fits.
		{ 248, 20, 168, 8, 248, 20 },
		// More room never raises the margin above the style's.
		{ 300, 20, 168, 8, 300, 20 },
		// Less room shrinks the margin, the frame keeps its width.
		{ 248, 20, 200, 8, 248, 12 },
		// No room: the margin stops at P / 2 and the frame widens.
		{ 248, 20, 230, 8, 270, 10 },
		// ... or at the scaled 8 pixels when that is more.
		{ 248, 12, 230, 8, 262, 8 },
		// The style margin is an upper bound even below the minimum.
		{ 248, 6, 168, 8, 248, 6 },
	};
	for (const auto &c : cases) {
		// Three columns have four gaps, so the margin starts as (width - columns) / 4 and is held
		// between its minimum and the style's margin. For columns of 230 in 248 that is 4, the
		// minimum of 10 wins, and the frame becomes 230 + 4 * 10 = 270 wide.
		const auto frame = LeftBar::LeftBar::FrameRule(c.W, c.P, c.S, c.p8);
		EXPECT_EQ(frame.width, c.width) << c.W << " " << c.P << " " << c.S;
		EXPECT_EQ(frame.margin, c.margin) << c.W << " " << c.P << " " << c.S;
		EXPECT_GE(frame.width, c.W);
		EXPECT_LE(frame.margin, c.P);
	}
}

TEST_F(PaletteTest, LaysOutTwoSectionsOnSharedColumns) {
	// The palette shows, and lays out, with a label open.
	ASSERT_NE(open(Tests::CustomDocument()), nullptr);
	showPalette();
	ASSERT_TRUE(_palette->isVisible());
	const auto &st = st::leftBar;
	const auto c1 = _inner->columnWidth(0);
	const auto c2 = _inner->columnWidth(1);
	const auto c3 = _inner->columnWidth(2);
	EXPECT_EQ(_inner->columnsWidth(), c1 + c2 + c3);
	// Computed from the measured columns and not written as a number, because a caption can make a
	// column wider than its style width.
	const auto frame = LeftBar::LeftBar::FrameRule(
		st.width,
		st.margin,
		c1 + c2 + c3,
		style::ConvertScale(8));
	EXPECT_EQ(_palette->width(), frame.width);
	EXPECT_EQ(_palette->margin(), frame.margin);
	// At 100 % three columns of the records' 56 px leave the full 20 px.
	EXPECT_EQ(
		LeftBar::LeftBar::FrameRule(
			st.width,
			st.margin,
			3 * st.text.width,
			style::ConvertScale(8)).margin,
		20);

	const auto M = _palette->margin();
	// One margin stands before each column. With a margin of 20 and columns of 56 the entries
	// start at 20, 96 and 172.
	const auto x = std::array<int, 3>{ { M, 2 * M + c1, 3 * M + c1 + c2 } };
	const auto y0 = st.margin + _palette->titleHeight();
	const auto buttons = _inner->buttons();
	ASSERT_EQ(buttons.size(), 12u);
	const auto kinds = std::vector<Kind>{
		Kind::Text, Kind::BarCode, Kind::QrCode,
		Kind::Rfid, Kind::SerialNumber, Kind::Sticker,
		Kind::Table, Kind::Shape, Kind::Line,
		Kind::DateTime,
	};
	auto rowTop = y0;
	// The first ten entries belong to the elements section, the last two to the batch section. The
	// row moves on only after a third column, so the tenth entry stands alone in a fourth row and
	// rowTop still holds the top of that row after the loop.
	for (auto i = 0; i != 10; ++i) {
		const auto button = buttons[i];
		EXPECT_EQ(button->graphicsType(), kinds[i]) << i;
		EXPECT_EQ(button->parentWidget(), _inner->elementsSection()) << i;
		EXPECT_EQ(button->pos(), QPoint(x[i % 3], rowTop)) << i;
		EXPECT_EQ(button->width(), _inner->columnWidth(i % 3)) << i;
		if (i % 3 == 2) {
			rowTop += button->height();
		}
	}
	const auto excel = _inner->excelButton();
	const auto identify = _inner->identifyButton();
	EXPECT_EQ(excel->parentWidget(), _inner->batchSection());
	// Positions count from the entry's own section, so the batch entries start at the same y0 as
	// the first row of elements.
	EXPECT_EQ(excel->pos(), QPoint(x[0], y0));
	EXPECT_EQ(identify->pos(), QPoint(x[1], y0));
	EXPECT_EQ(excel->width(), c1);
	EXPECT_EQ(identify->width(), c2);
	// The sum is made of the elements down to the foot of their last row, the batch section's y0
	// with its single row, and one more entry height.
	EXPECT_EQ(
		_inner->height(),
		rowTop + y0 + buttons[9]->height() + 2 * identify->height());
	// The batch section lies right below the elements section.
	EXPECT_EQ(_inner->elementsSection()->pos(), QPoint(0, 0));
	EXPECT_EQ(
		_inner->batchSection()->y(),
		_inner->elementsSection()->height());
	// Index 5 is the sticker entry. Like the two batch entries it opens something on a click and
	// adds no element by itself, so there is nothing to drag.
	EXPECT_TRUE(_inner->buttons()[5]->dragDisabled);
	EXPECT_TRUE(excel->dragDisabled);
	EXPECT_TRUE(identify->dragDisabled);
	EXPECT_FALSE(buttons[0]->dragDisabled);
}

TEST_F(PaletteTest, ShowsItsSectionsAndEntries) {
	ASSERT_NE(open(Tests::CustomDocument()), nullptr);
	showPalette();
	const auto shot = Tests::CheckWidgetShot(
		*_palette,
		"left_bar_palette_100",
		QSize(_palette->width(), 700),
		paletteTexts());
	// The elements section is not painted black by its sheet.
	const auto inside = _inner->elementsSection()->geometry().center();
	// Column 2 lies in the left margin, so the sample meets no picture or caption of an entry,
	// only the section's ground.
	EXPECT_NE(shot.pixelColor(2, inside.y()), QColor(Qt::black));
	EXPECT_EQ(shot.pixelColor(2, inside.y()), st::leftBar.bg->brush.color());
	// The accent and the divider under the first title.
	const auto &st = st::leftBar;
	EXPECT_EQ(
		shot.pixelColor(st.accentLeft + st.accentLength / 2, st.accentTop),
		st::themeColor->brush.color());
	// At 100 % the divider lies on row 56, sharp across the palette, and
	// the batch section's lines lie the elements section lower.
	const auto divider = st.accentTop + st.accentThickness;
	ASSERT_EQ(divider, 56);
	for (const auto shift : { 0, _inner->elementsSection()->height() }) {
		// Samples next to both edges and in the middle show that the divider spans the whole
		// width.
		for (const auto x : { 1, _palette->width() / 2, _palette->width() - 2 }) {
			EXPECT_EQ(
				shot.pixelColor(x, divider + shift),
				st::color110->brush.color()) << x << " " << shift;
		}
		// The row right below already has the ground colour, so the divider is one row thick and
		// not smeared over two.
		EXPECT_EQ(
			shot.pixelColor(_palette->width() - 2, divider + shift + 1),
			st.bg->brush.color()) << shift;
		EXPECT_EQ(
			shot.pixelColor(st.accentLeft + 1, st.accentTop + shift),
			st::themeColor->brush.color()) << shift;
	}
}

TEST_F(PaletteTest, EntryLooksNormalHoveredAndPressed) {
	showPalette();
	const auto text = _inner->buttons()[0];
	const auto normal = text->grab().toImage();
	QTest::mouseMove(text, QPoint(5, 5));
	// The enter event is sent by hand as well, so the hover state does not hang on how the
	// platform delivers pointer moves.
	auto enter = QEnterEvent(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
	QApplication::sendEvent(text, &enter);
	ASSERT_TRUE(text->isHovered());
	EXPECT_EQ(text->cursor().shape(), Qt::PointingHandCursor);
	const auto hovered = text->grab().toImage();
	Send(text, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
	ASSERT_TRUE(text->isPressed());
	// A draggable entry takes the grip cursor on a press.
	EXPECT_EQ(text->cursor().shape(), Qt::BitmapCursor);
	const auto pressed = text->grab().toImage();
	Tests::SaveArtifact(normal, "left_bar_entry_normal");
	Tests::SaveArtifact(hovered, "left_bar_entry_hovered");
	Tests::SaveArtifact(pressed, "left_bar_entry_pressed");
	EXPECT_NE(normal, hovered);
	EXPECT_NE(hovered, pressed);
	EXPECT_NE(normal, pressed);
	// This release completes a click, but no label is open here, so no element is added.
	Send(text, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::NoButton);
	EXPECT_FALSE(text->isPressed());
	auto leave = QEvent(QEvent::Leave);
	QApplication::sendEvent(text, &leave);
	EXPECT_FALSE(text->isHovered());
	EXPECT_EQ(text->cursor().shape(), Qt::ArrowCursor);
	// The whole picture has to match the first one, which shows that neither the press nor the
	// hover leaves a trace in the painting.
	EXPECT_EQ(text->grab().toImage(), normal);
}

TEST_F(PaletteTest, GripPictureInEveryScale) {
	// QPixmap gives a null picture for an unknown resource and raises no error, so each scale is
	// asked for by name; otherwise a missing one would show only on a screen that needs it.
	for (const auto name : { ":/LeftBar/mouseGrip.png",
			":/LeftBar/mouseGrip-2x.png",
			":/LeftBar/mouseGrip-3x.png" }) {
		EXPECT_FALSE(QPixmap(name).isNull()) << name;
	}
	EXPECT_FALSE(LeftBar::GripPixmap().isNull());
}

TEST_F(PaletteTest, ClickAddsOneElementAsOneUndoStep) {
	const auto view = open(Tests::CustomDocument());
	ASSERT_NE(view, nullptr);
	showPalette();
	// The stack need not be empty after opening, so the click is measured against the count before
	// it.
	const auto steps = view->undoStack()->count();
	QTest::mouseClick(_inner->buttons()[0], Qt::LeftButton);
	EXPECT_EQ(LayerTypes(view), std::vector<std::string>{ "4" });
	EXPECT_EQ(view->undoStack()->count(), steps + 1);
	view->undoStack()->undo();
	EXPECT_TRUE(LayerTypes(view).empty());

	// The undo above left the label empty, so the barcode is again the only layer.
	QTest::mouseClick(_inner->button(Kind::BarCode), Qt::LeftButton);
	EXPECT_EQ(LayerTypes(view), std::vector<std::string>{ "9" });
}

TEST_F(PaletteTest, PressesRecordTheirUsageEvents) {
	// With no label open: nothing is added, the presses are recorded.
	showPalette();
	ASSERT_EQ(_tabs->currentView(), nullptr);
	for (auto i = 0; i != 10; ++i) {
		const auto button = _inner->buttons()[i];
		// The sticker entry opens its list instead of adding an element, and the next test covers
		// its event.
		if (button->graphicsType() == Kind::Sticker) {
			continue;
		}
		QTest::mouseClick(button, Qt::LeftButton);
	}
	EXPECT_EQ(_tabs->currentView(), nullptr);
	const auto add = QStringLiteral("edit_add_element");
	// Nine entries are clicked and nine events expected, but not one for one: the Rfid entry has
	// no row here, while the shape entry records both its own event and the chosen shape.
	auto expected = Tests::PaletteEvents{
		{ add, "文本", "" },
		{ add, "条形码", "" },
		{ add, "二维码", "" },
		{ add, "序列号", "" },
		{ add, "表格", "" },
		{ add, "形状", "" },
		{ QStringLiteral("shape_switch"), "矩形", "形状" },
		{ add, "线条", "" },
		{ add, "时间", "" },
	};
	// Only the expected side is sorted here, so the comparison relies on the recorded events
	// arriving in sorted order too.
	std::sort(expected.begin(), expected.end());
	EXPECT_EQ(Tests::RecordedPaletteEvents(), expected);
}

TEST_F(PaletteTest, StickerOpensTheStickerList) {
	showPalette();
	QTest::mouseClick(_inner->button(Kind::Sticker), Qt::LeftButton);
	ASSERT_NE(_main->stickerList(), nullptr);
	// The list may need further events before it is visible, so the loop runs until it is.
	EXPECT_TRUE(Tests::SpinUntil([&] {
		return _main->stickerList()->isVisible();
	}));
	EXPECT_EQ(
		Tests::RecordedPaletteEvents(),
		(Tests::PaletteEvents{ { "edit_add_element", "贴纸", "" } }));
}

TEST_F(PaletteTest, ShortMoveClicksLongMoveDrags) {
	const auto view = open(Tests::CustomDocument());
	ASSERT_NE(view, nullptr);
	showPalette();
	const auto distance = QApplication::startDragDistance();
	const auto barcode = _inner->button(Kind::BarCode);
	{
		auto seen = Signals(barcode);
		const auto from = QPoint(10, 10);
		Send(barcode, QEvent::MouseButtonPress, from, Qt::LeftButton);
		// Manhattan length just below the start distance.
		const auto near = from + QPoint(distance / 2, distance - 1 - distance / 2);
		Send(barcode, QEvent::MouseMove, near, Qt::LeftButton);
		EXPECT_EQ(barcode->findChild<QDrag*>(), nullptr);
		EXPECT_TRUE(barcode->isPressed());
		Send(barcode, QEvent::MouseButtonRelease, near, Qt::NoButton);
		EXPECT_EQ(seen.list, (std::vector<std::string>{ "pressed", "clicked" }));
		EXPECT_EQ(LayerTypes(view), std::vector<std::string>{ "9" });
	}
	// Removes the barcode of the click above, so that the layer checks of the drag start from an
	// empty label.
	view->undoStack()->undo();
	auto seen = Signals(barcode);
	const auto from = QPoint(10, 10);
	Send(barcode, QEvent::MouseButtonPress, from, Qt::LeftButton);
	// A move of exactly the start distance is already enough for a drag.
	Send(
		barcode,
		QEvent::MouseMove,
		from + QPoint(distance, 0),
		Qt::LeftButton);
	// Offscreen the drag returns at once; it is left with the entry.
	const auto drag = barcode->findChild<QDrag*>();
	ASSERT_NE(drag, nullptr);
	const auto data = drag->mimeData();
	ASSERT_NE(data, nullptr);
	// The kind travels as a property of the data object and not as a format, so it has a meaning
	// only inside this process.
	EXPECT_TRUE(data->formats().isEmpty());
	const auto carried = data->property("Tavrio-Drag");
	ASSERT_TRUE(carried.canConvert<Kind>());
	EXPECT_EQ(carried.value<Kind>(), Kind::BarCode);
	EXPECT_FALSE(drag->pixmap().isNull());
	// Starting the drag ends the press. The release sent below therefore is no click: the list
	// stays at "pressed" and no layer appears.
	EXPECT_FALSE(barcode->isPressed());
	// The drag may go once events run: the drop carries what it carried.
	auto dropped = QMimeData();
	dropped.setProperty("Tavrio-Drag", carried);
	Send(barcode, QEvent::MouseButtonRelease, from, Qt::NoButton);
	EXPECT_EQ(seen.list, std::vector<std::string>{ "pressed" });
	EXPECT_TRUE(LayerTypes(view).empty());

	// The drop of that drag on the canvas inserts the kind there.
	const auto scene = view->labelScene();
	const auto at = QPointF(40., 30.);
	auto drop = QGraphicsSceneDragDropEvent(QEvent::GraphicsSceneDrop);
	drop.setMimeData(&dropped);
	drop.setScenePos(at);
	drop.setPossibleActions(Qt::CopyAction | Qt::MoveAction);
	drop.setProposedAction(Qt::CopyAction);
	QApplication::sendEvent(scene, &drop);
	ASSERT_EQ(LayerTypes(view), std::vector<std::string>{ "9" });
	const auto items = scene->itemList(false);
	ASSERT_EQ(items.size(), 1);
	// Both ways of placing pass: the element covers the drop point, or its own position is that
	// point.
	EXPECT_TRUE(items[0]->sceneBoundingRect().contains(at)
		|| items[0]->pos() == at);

	// A property that names no kind reads as kind 0: the scene's own
	// handling, a picture element, and nothing breaks.
	auto odd = QMimeData();
	odd.setProperty("Tavrio-Drag", QVariant(QStringLiteral("shelf")));
	// The same event object is sent again at the same point with only its data exchanged, so the
	// second element comes from the fallback alone.
	drop.setMimeData(&odd);
	QApplication::sendEvent(scene, &drop);
	EXPECT_EQ(scene->itemList(false).size(), 2);
}

TEST_F(PaletteTest, UndraggableEntriesForbidAndStillClick) {
	const auto view = open(Tests::CustomDocument());
	ASSERT_NE(view, nullptr);
	showPalette();
	const auto distance = QApplication::startDragDistance();
	for (const auto button : {
			_inner->button(Kind::Sticker),
			_inner->excelButton(),
			_inner->identifyButton() }) {
		auto seen = Signals(button);
		Send(button, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);
		EXPECT_NE(button->cursor().shape(), Qt::BitmapCursor);
		// Twice the start distance would start a drag on any other entry; here the cursor changes
		// to the forbidding one and the press stays alive.
		Send(
			button,
			QEvent::MouseMove,
			QPoint(10 + 2 * distance, 10),
			Qt::LeftButton);
		EXPECT_EQ(button->cursor().shape(), Qt::ForbiddenCursor);
		EXPECT_EQ(button->findChild<QDrag*>(), nullptr);
		// The release is back inside the entry, so it still counts as a click and the cursor
		// returns to the hand.
		Send(button, QEvent::MouseButtonRelease, QPoint(10, 10), Qt::NoButton);
		EXPECT_EQ(
			seen.list,
			(std::vector<std::string>{ "pressed", "clicked" }));
		EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
	}
	EXPECT_TRUE(_main->stickerList() && _main->stickerList()->isVisible());
	// The press on the next entry started the popup's fade-out.
	EXPECT_EQ(_inner->excelPopup()->parentWidget(), _main->window());
	EXPECT_NE(topDialog<Dialog::IdentifyImages>(), nullptr);
}

TEST_F(PaletteTest, DoubleClickSignalsInOrder) {
	showPalette();
	const auto line = _inner->button(Kind::Line);
	auto seen = Signals(line);
	const auto at = QPoint(8, 8);
	Send(line, QEvent::MouseButtonPress, at, Qt::LeftButton);
	Send(line, QEvent::MouseButtonRelease, at, Qt::NoButton);
	// Qt sends a double-click event in place of the second press. That is why "pressed" comes
	// once, while both releases give "clicked".
	Send(line, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
	Send(line, QEvent::MouseButtonRelease, at, Qt::NoButton);
	EXPECT_EQ(seen.list, (std::vector<std::string>{
		"pressed", "clicked", "doubleClicked", "clicked" }));
}

TEST(PalettePopupPlace, BelowAboveOrTheRoomierSideClamped) {
	struct Case {
		const char *name;
		QRect bounds;
		// The right corners of the entry, in the same coordinates as the bounds; the popup's left
		// edge goes to their x.
		QPoint topRight;
		QPoint bottomRight;
		QSize size;
		QPoint expected;
	};
	const auto window = QRect(0, 0, 1000, 800);
	// Below means that the popup's top is level with the entry's top and it grows downwards. From
	// 600 a height of 300 would reach 900 in a window of 800, so the popup goes above, at 679 -
	// 300 = 379. On the right edge x is cut to 1000 - 240 = 760. When the popup is larger than the
	// bounds, the left or top edge wins over the right or bottom one.
	const auto cases = std::vector<Case>{
		{ "fits below", window, { 100, 500 }, { 100, 579 }, { 240, 300 },
			{ 100, 500 } },
		// Exactly to the last row still fits below.
		{ "fits below to the edge", window, { 100, 500 }, { 100, 579 },
			{ 240, 300 }, { 100, 500 } },
		{ "above", window, { 100, 600 }, { 100, 679 }, { 240, 300 },
			{ 100, 379 } },
		// Neither side: the roomier one, clamped to the top.
		{ "more room above", QRect(0, 0, 1000, 400), { 100, 300 },
			{ 100, 379 }, { 240, 500 }, { 100, 0 } },
		{ "more room below", QRect(0, 0, 1000, 400), { 100, 50 },
			{ 100, 129 }, { 240, 500 }, { 100, 0 } },
		// Clamped left of the right edge.
		{ "clamped x", window, { 900, 100 }, { 900, 179 }, { 240, 300 },
			{ 760, 100 } },
		// Too wide for the bounds: the left edge.
		{ "too wide", QRect(10, 0, 100, 800), { 50, 100 }, { 50, 179 },
			{ 240, 300 }, { 10, 100 } },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(
			LeftBar::Inner::PlacePopup(c.bounds, c.topRight, c.bottomRight, c.size),
			c.expected) << c.name;
	}
	// The last row of the bounds is bottom(), so 300 rows from 500 fit in
	// 800 and 301 do not: above, ending on the entry's last row.
	EXPECT_EQ(
		LeftBar::Inner::PlacePopup(window, { 0, 500 }, { 0, 579 }, { 10, 300 }),
		QPoint(0, 500));
	// One row more and 500 + 301 = 801 passes the 800 rows, so y becomes 579 - 301 = 278.
	EXPECT_EQ(
		LeftBar::Inner::PlacePopup(window, { 0, 500 }, { 0, 579 }, { 10, 301 }),
		QPoint(0, 278));
}

TEST_F(PaletteTest, ExcelCancelsPlacementAndOpensItsPopupBesideIt) {
	const auto view = open(Tests::CustomDocument());
	ASSERT_NE(view, nullptr);
	showPalette();
	const auto scene = view->labelScene();
	// Stands for a pending placement of a text element, which the click has to end.
	scene->setInsertKind(int(Kind::Text));
	const auto popup = qobject_cast<Dialog::ExcelImportList*>(
		_inner->excelPopup());
	ASSERT_NE(popup, nullptr);
	EXPECT_EQ(popup->parentWidget(), nullptr);
	auto fired = std::vector<Kind>();
	// Declared after the list that the handler writes to, so the subscription ends before the list
	// is destroyed.
	auto lifetime = rpl::lifetime();
	_inner->graphicsTypeEvents(
	) | rpl::with_next([&](Kind kind) {
		fired.push_back(kind);
		// The placement ends before the popup shows.
		EXPECT_FALSE(popup->isVisible());
	}, lifetime);
	const auto excel = _inner->excelButton();
	QTest::mouseClick(excel, Qt::LeftButton);
	EXPECT_EQ(fired, std::vector<Kind>{ Kind(9999) });
	EXPECT_EQ(scene->insertKind(), Graphics::Scene::kNoInsertKind);
	const auto window = _main->window();
	ASSERT_EQ(popup->parentWidget(), window);
	EXPECT_TRUE(popup->isVisible());
	// geometry() is given in the coordinates of the entry's section, so the mapping starts from
	// the parent and not from the entry itself.
	const auto topRight = excel->parentWidget()->mapTo(
		window,
		excel->geometry().topRight());
	const auto bottomRight = excel->parentWidget()->mapTo(
		window,
		excel->geometry().bottomRight());
	// Offscreen the screen is smaller than the window: the visible part.
	const auto screen = QGuiApplication::primaryScreen();
	ASSERT_NE(screen, nullptr);
	const auto available = screen->availableGeometry();
	// The screen's area is moved into window coordinates before the cut. A window of 1000 x 800 at
	// the origin of an 800 x 600 screen leaves 800 x 600.
	const auto bounds = window->rect().intersected(QRect(
		window->mapFromGlobal(available.topLeft()),
		available.size()));
	ASSERT_FALSE(bounds.isEmpty());
	const auto expected = LeftBar::Inner::PlacePopup(
		bounds,
		topRight,
		bottomRight,
		popup->size());
	EXPECT_EQ(popup->pos(), expected);
	EXPECT_EQ(popup->position(), expected);
	EXPECT_TRUE(bounds.contains(popup->geometry()));
	EXPECT_EQ(
		Tests::RecordedPaletteEvents(),
		(Tests::PaletteEvents{ { "edit_add_element", "Excel上传", "" } }));
	auto shot = window->grab().toImage();
	Tests::SaveArtifact(shot, "left_bar_excel_popup");

	// A second click keeps the parent and places it again.
	popup->hide();
	QTest::mouseClick(excel, Qt::LeftButton);
	EXPECT_EQ(popup->parentWidget(), window);
	// Each click sends the cancelling value, even when no placement is pending any more.
	EXPECT_EQ(fired.size(), 2u);
	EXPECT_TRUE(popup->isVisible());
}

TEST_F(PaletteTest, IdentifyRecordsAndOpensTheRecognition) {
	showPalette();
	QTest::mouseClick(_inner->identifyButton(), Qt::LeftButton);
	EXPECT_NE(topDialog<Dialog::IdentifyImages>(), nullptr);
	EXPECT_EQ(
		Tests::RecordedPaletteEvents(),
		(Tests::PaletteEvents{ { "edit_add_element", "识别", "" } }));
}

TEST_F(PaletteTest, LongCaptionWidensItsColumnInBothSections) {
	const auto path = write("long.strings", QByteArray(
		"\"lng_leftbar_serialNo\" = \"Laufende Seriennummer\";\n"));
	auto custom = Lang::Instance();
	ASSERT_TRUE(custom.loadFromCustomFile(path));
	// The custom pack is current only while the two widgets are built, as they take their captions
	// then. Restoring the previous pack right after keeps the local one from staying registered
	// past its life.
	const auto previous = Lang::SetInstance(&custom);
	auto parent = QWidget();
	const auto frame = new LeftBar::LeftBar(&parent);
	// Content outside a frame lays out with the style's figures.
	const auto loose = new LeftBar::Inner(&parent);
	Lang::SetInstance(previous);
	parent.resize(800, 800);
	parent.show();
	frame->resize(frame->width(), 700);

	const auto inner = frame->inner();
	const auto &st = st::leftBar;
	auto font = st.text.font->font;
	font.setFamily("PingFang SC");
	// The width a column needs: the caption as measured in the entry's font, plus 4 scaled pixels
	// on either side.
	const auto wanted = QFontMetrics(font).horizontalAdvance(
		"Laufende Seriennummer") + 2 * style::ConvertScale(4);
	// Without a caption wider than the style's entry the checks below would not test any widening.
	ASSERT_GT(wanted, st.serialNumber.width);
	EXPECT_EQ(inner->columnWidth(1), wanted);
	// The serial number, barcode and shape entries share the middle column, and so does the
	// identify entry of the other section. One long caption therefore widens all four, while the
	// first column keeps its width.
	EXPECT_EQ(inner->button(Kind::SerialNumber)->width(), wanted);
	EXPECT_EQ(inner->button(Kind::BarCode)->width(), wanted);
	EXPECT_EQ(inner->button(Kind::Shape)->width(), wanted);
	EXPECT_EQ(inner->identifyButton()->width(), wanted);
	EXPECT_EQ(inner->button(Kind::Text)->width(), inner->columnWidth(0));
	const auto rule = LeftBar::LeftBar::FrameRule(
		st.width,
		st.margin,
		inner->columnsWidth(),
		style::ConvertScale(8));
	EXPECT_EQ(frame->width(), rule.width);
	EXPECT_GE(frame->width(), st.width);
	// The third column starts after three margins and the two columns before it, with the frame's
	// margin, which may have shrunk to make room.
	EXPECT_EQ(
		inner->button(Kind::QrCode)->x(),
		3 * frame->margin() + inner->columnWidth(0) + wanted);
	Tests::SaveArtifact(frame->grab().toImage(), "left_bar_long_caption");

	// With no frame around it there is no shrunken margin, so the positions use the style's margin
	// even though the long caption takes more room.
	loose->fitToWidth(300);
	EXPECT_EQ(loose->buttons()[0]->pos(), QPoint(
		st.margin,
		st.margin + st.headerHeight));
	EXPECT_EQ(loose->buttons()[1]->x(), 2 * st.margin + loose->columnWidth(0));
}

TEST_F(PaletteTest, GermanPalette) {
	auto german = Lang::Instance();
	ASSERT_TRUE(german.loadFromCustomFile(":/langs/lang_de.strings"));
	const auto previous = Lang::SetInstance(&german);
	auto parent = QWidget();
	const auto frame = new LeftBar::LeftBar(&parent);
	// tr::now reads the text at this moment, so the title has to be taken while the German pack is
	// still current.
	const auto title = tr::lng_editor_msg2(tr::now);
	Lang::SetInstance(previous);
	parent.resize(800, 800);
	parent.show();
	frame->resize(frame->width(), 700);
	EXPECT_EQ(title, QString::fromUtf8("Häufige Elemente"));
	const auto shot = frame->grab().toImage();
	Tests::SaveArtifact(shot, "left_bar_palette_german");
	// Every caption fits its entry with 4 px on either side.
	auto font = st::leftBar.text.font->font;
	font.setFamily("PingFang SC");
	for (const auto button : frame->inner()->buttons()) {
		// At least and not exactly: an entry is as wide as its column, which follows the widest
		// caption in it and the style's width.
		EXPECT_GE(
			button->width(),
			QFontMetrics(font).horizontalAdvance(button->text())
				+ 2 * style::ConvertScale(4)) << button->text().toStdString();
	}
}

// In a window too short for the batch entries the palette's scroll bar is
// drawn at once and stays, with no pointer over the palette.
TEST_F(PaletteTest, ShortFrameShowsItsScrollBarWithoutHover) {
	auto parent = QWidget();
	const auto frame = new LeftBar::LeftBar(&parent);
	parent.resize(800, 400);
	parent.show();
	frame->resize(frame->width(), 400);
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
	const auto inner = frame->inner();
	// The content has to be higher than the frame, or there would be nothing to scroll and no bar
	// to expect.
	ASSERT_GT(inner->height(), frame->height());

	const auto shot = frame->grab().toImage().convertToFormat(
		QImage::Format_ARGB32);
	Tests::SaveArtifact(shot, "left_bar_short_frame");
	const auto &st = st::leftBarScrollArea;
	const auto ground = st::leftBar.bg->brush.color();
	// Counts the pixels that differ from the ground in the strip along the right edge where the
	// bar runs, leaving out the insets at both ends.
	auto drawn = 0;
	for (auto y = st.startInset; y < shot.height() - st.endInset; ++y) {
		for (auto x = shot.width() - st.width; x < shot.width(); ++x) {
			drawn += (QColor(shot.pixel(x, y)) != ground) ? 1 : 0;
		}
	}
	// Half the area of the shortest possible bar is enough, so a bar drawn thinner than the strip
	// or with round ends can still pass. A strip 10 wide with a shortest bar of 30 would ask for
	// more than 150 pixels.
	EXPECT_GT(drawn, st.width * st.minBarLength / 2);
}

} // namespace
} // namespace left_bar_test
