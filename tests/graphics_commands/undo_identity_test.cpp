/*
 * Checks that undoing a property command returns an element to exactly what it would have written
 * before. An element is read from a fixture into the scene, and expectUndone() compares its
 * serialized form before the push, after the undo and after a redo with a second undo. It leaves
 * the element as it found it, so several commands can be tried on the same one in turn. The serial
 * number is checked step by step instead, because its first redo changes nothing.
 */
#include "command_fixture.h"

#include "Graphics/items/commands/bar_code_type.h"
#include "Graphics/items/commands/font.h"
#include "Graphics/items/commands/line_style.h"
#include "Graphics/items/commands/date_time.h"
#include "Graphics/items/commands/line_width.h"
#include "Graphics/items/commands/qr_code_format.h"
#include "Graphics/items/commands/rfid_property.h"
#include "Graphics/items/commands/serial_number.h"
#include "Graphics/items/commands/shape.h"
#include "Graphics/items/commands/text_highlight.h"
#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_document_kinds.h"
#include "Graphics/items/item_line.h"
#include "Graphics/items/item_qr_code.h"
#include "Graphics/items/item_rfid.h"
#include "Graphics/items/item_serial_number.h"
#include "Graphics/items/item_shape.h"
#include "Graphics/items/item_table.h"
#include "Graphics/items/item_time.h"
#include "graphics_items/element_fixture.h"

#include <functional>

namespace {

using namespace Graphics::Item::Command;
namespace Item = Graphics::Item;
using Json = json11::Json;

// Pushed and undone, a property command leaves the element object as it
// was read, byte for byte; z aside, as selecting raises by design.
class UndoIdentityTest : public Tests::CommandTest {
protected:
	// Gives null after recording a failure, so callers assert on the result before using it. On
	// success the scene owns the element.
	template <typename Kind>
	Kind *read(const char *name) {
		auto item = Kind::fromJson(Tests::ElementFixture(name), 1.);
		EXPECT_NE(item, nullptr) << name;
		if (!item) {
			return nullptr;
		}
		scene.addItem(item.get());
		return item.release();
	}

	// Takes the old size from the element at the moment of the call, so it belongs inside the push
	// lambda, where it sees the state the command will start from.
	template <typename Kind>
	[[nodiscard]] static FontSizeRecord Larger(Kind *item, int by) {
		auto result = FontSizeRecord();
		result.item = item;
		result.oldValue = item->fontModel().pixelSize();
		result.newValue = result.oldValue + by;
		return result;
	}

	// The object is a sorted map, so equal contents always dump to equal strings and a plain
	// string comparison is enough.
	[[nodiscard]] static std::string Written(const Item::Base *item) {
		auto object = item->serialization();
		object.erase("zIndex");
		return Json(object).dump();
	}

	// Most edits change what is written; the others only the look.
	void expectUndone(
			const Item::Base *item,
			const std::string &name,
			const std::function<void()> &push,
			bool written = true) {
		// Taken before `push` runs, since the callback both builds and pushes the command.
		const auto before = Written(item);
		push();
		// Without this check a command that did nothing would pass, as its undo would trivially
		// match.
		if (written) {
			EXPECT_NE(Written(item), before) << name << ": nothing changed";
		}
		stack.undo();
		EXPECT_EQ(Written(item), before) << name;
		// The second round catches a redo that records the wrong old values or a state that undo
		// cannot take back.
		stack.redo();
		stack.undo();
		EXPECT_EQ(Written(item), before) << name << " after a redo";
	}

	// Style and Width are command types and must be named by the caller; Kind is deduced from the
	// item.
	template <typename Style, typename Width, typename Kind>
	void expectStyleAndWidthUndone(Kind *item, const std::string &name) {
		const auto callback = record();
		expectUndone(item, name + " style", [&] {
			// The remainder keeps the new style within 0 to 4 and always different from the
			// present one: 1 becomes 2, and 4 becomes 0.
			const auto now = Item::PatternFromPenStyle(item->pen().style());
			stack.push(new Style(
				{ { item, now, (now + 1) % 5 } },
				&scene,
				callback));
		});
		expectUndone(item, name + " width", [&] {
			stack.push(new Width(
				{ { item, item->lineWidth(), item->lineWidth() + 3. } },
				&scene,
				callback));
		});
	}

};

TEST_F(UndoIdentityTest, TextFontAndHighlightCommands) {
	const auto text = read<Item::Text>("text_free.json");
	ASSERT_NE(text, nullptr);
	const auto callback = record();
	// The record states the old value as false, so this holds only while the fixture's text is not
	// bold; the same goes for italic and underline below.
	expectUndone(text, "bold", [&] {
		stack.push(new TextFontBold({ { text, false, true } }, &scene, callback));
	});
	expectUndone(text, "italic", [&] {
		stack.push(new TextFontItalic({ { text, false, true } }, &scene, callback));
	});
	expectUndone(text, "underline", [&] {
		stack.push(new TextFontUnderline({ { text, false, true } }, &scene, callback));
	});
	expectUndone(text, "family", [&] {
		stack.push(new TextFontFamily(
			{ { text, text->fontModel().family(), "DejaVu Sans" } },
			&scene,
			callback));
	});
	expectUndone(text, "size", [&] {
		stack.push(new TextFontSize({ Larger(text, 20) }, &scene, callback));
	});
	expectUndone(text, "highlight", [&] {
		stack.push(new TextHighlight({ { text, 0, 1 } }, &scene, callback));
	}, false);
}

TEST_F(UndoIdentityTest, BarCodeFontAndSymbologyCommands) {
	const auto code = read<Item::BarCode>("barcode.json");
	ASSERT_NE(code, nullptr);
	const auto callback = record();
	expectUndone(code, "bold", [&] {
		stack.push(new BarCodeFontBold({ { code, false, true } }, &scene, callback));
	});
	expectUndone(code, "size", [&] {
		stack.push(new BarCodeFontSize({ Larger(code, 10) }, &scene, callback));
	});
	const auto type = int(code->barCodeType());
	// Picks a symbology the element does not have yet, as expectUndone() demands a visible change.
	const auto other = (type == int(Item::BarCodeType::Code39))
		? int(Item::BarCodeType::Code128)
		: int(Item::BarCodeType::Code39);
	expectUndone(code, "symbology", [&] {
		stack.push(new BarCodeType(
			{ { code, type, other } },
			nullptr,
			nullptr,
			&scene,
			callback));
	});
}

TEST_F(UndoIdentityTest, TwoDimensionalCodeFormatAndLevel) {
	// A fresh element is read for each format, so that the stored format, and not one set by a
	// command, is what undo must return to.
	for (const auto format : {
			int(Item::QrcodeFormat::QrCodeFormat),
			int(Item::QrcodeFormat::DataMatrixFormat),
			int(Item::QrcodeFormat::Pdf417Format) }) {
		auto object = Tests::ElementFixture("qrcode_excel.json");
		object["isMatchExcel"] = false;
		object["codes"] = format;
		// The box is far from square, so an undo that gave back only the format and not the box
		// would show.
		object["width"] = 251;
		object["height"] = 80;
		const auto code = Item::QrCode::fromJson(object, 1.).release();
		ASSERT_NE(code, nullptr);
		scene.addItem(code);
		const auto callback = record();
		for (const auto to : { 0, 1, 2 }) {
			// Changing a format to itself would alter nothing and fail the check for a change.
			if (to == format) {
				continue;
			}
			const auto name = "format " + std::to_string(format)
				+ " to " + std::to_string(to);
			expectUndone(code, name, [&] {
				stack.push(new QrCodeFormat(
					{ { code, format, to } },
					nullptr,
					nullptr,
					&scene,
					callback));
			});
		}
		const auto level = code->errorCorrectionLevel();
		expectUndone(code, "level " + std::to_string(format), [&] {
			// Wraps within 0 to 3, so level 3 goes to 0 and the level is always a different one.
			stack.push(new QrCodeErrLevel(
				{ { code, level, (level + 1) % 4 } },
				&scene,
				callback));
		});
	}
}

TEST_F(UndoIdentityTest, LineAndShapeStyleWidthAndKind) {
	const auto line = read<Item::Line>("line.json");
	const auto shape = read<Item::Shape>("shape.json");
	ASSERT_NE(line, nullptr);
	ASSERT_NE(shape, nullptr);
	// Locked elements ignore style edits.
	line->setLocked(false);
	shape->setLocked(false);
	const auto callback = record();
	expectStyleAndWidthUndone<LineLineStyle, LineLineWidth>(line, "line");
	expectStyleAndWidthUndone<ShapeLineStyle, ShapeLineWidth>(shape, "shape");
	expectUndone(shape, "shape kind", [&] {
		// Kind and rect are read when the command is built. The old side carries the rect too, so
		// undo can give back the box along with the kind.
		const auto kind = int(shape->shapeType());
		stack.push(new Shape(
			{ { shape, { kind, shape->rect() }, { (kind + 1) % 3, QRectF() } } },
			&scene,
			callback));
	});
}

TEST_F(UndoIdentityTest, TableRowsAndColumnsInsertedAndUndone) {
	const auto table = read<Item::Table>("table_merged.json");
	ASSERT_NE(table, nullptr);
	for (const auto row : { 0, 1, 3 }) {
		// insertRow() and insertColumn() push their command on the scene's stack themselves, which
		// is why the callback has no push() of its own. The undo between rounds keeps the indexes
		// meaningful for the next one.
		expectUndone(table, "row " + std::to_string(row), [&] {
			table->insertRow(row, 1, 30);
		});
	}
	for (const auto column : { 0, 2, 3 }) {
		expectUndone(table, "column " + std::to_string(column), [&] {
			table->insertColumn(column, 1, 50);
		});
	}
}

TEST_F(UndoIdentityTest, DateTimeSerialAndRfidCommands) {
	const auto time = read<Item::Time>("time.json");
	ASSERT_NE(time, nullptr);
	const auto callback = record();
	const auto date = int(time->dateFormat());
	expectUndone(time, "date format", [&] {
		// Both format changes step to the next value and wrap, at 4 for the date and at 3 for the
		// time.
		stack.push(new DateFormat(
			{ { time, date, (date + 1) % 4 } },
			&scene,
			callback));
	});
	const auto clock = int(time->timeFormat());
	expectUndone(time, "time format", [&] {
		stack.push(new TimeFormat(
			{ { time, clock, (clock + 1) % 3 } },
			&scene,
			callback));
	});

	const auto serial = read<Item::SerialNumber>("serial_number.json");
	ASSERT_NE(serial, nullptr);
	// The editor applies the new numbering before it pushes the edit, so
	// the first redo does nothing; undo gives the counter back too.
	const auto before = Written(serial);
	auto parms = SerialNumber::SerialNumberParms();
	parms.oldStart = serial->serialStart();
	parms.start = parms.oldStart + 7;
	parms.oldIncrement = serial->serialIncrement();
	parms.increment = parms.oldIncrement + 1;
	parms.oldPrefix = serial->serialPrefix();
	parms.prefix = "P-";
	parms.oldSuffix = serial->serialSuffix();
	parms.suffix = "-S";
	parms.oldLength = serial->serialLength();
	parms.length = parms.oldLength + 2;
	parms.oldCurrent = serial->serialCurrent();
	// If the counter stood at its start, an undo that merely reset it to the start would go
	// unnoticed.
	ASSERT_NE(parms.oldCurrent, parms.oldStart);
	// expectUndone() cannot be used here: it expects a change straight after the push, while this
	// element changes only at the second redo.
	stack.push(new SerialNumber({ { serial, parms } }, &scene, callback));
	stack.undo();
	EXPECT_EQ(Written(serial), before);
	stack.redo();
	EXPECT_NE(Written(serial), before);
	stack.undo();
	EXPECT_EQ(Written(serial), before);

	const auto rfid = new Item::Rfid(
		Tests::ElementFixture("rfid.json"),
		1.f,
		false,
		false);
	scene.addItem(rfid);
	expectUndone(rfid, "rfid", [&] {
		auto state = RfidProperty::RfidPropertyState();
		state.item = rfid;
		state.oldDataType = rfid->codeFormat();
		state.oldStorageArea = rfid->storageArea();
		state.oldContent = rfid->text();
		// The type and storage area stay as they are, so the difference in the written object
		// comes from the longer content alone.
		state.newDataType = state.oldDataType;
		state.newStorageArea = state.oldStorageArea;
		state.newContent = state.oldContent + "0A";
		stack.push(new RfidProperty(state, nullptr, nullptr, &scene, callback));
	});
}

} // namespace
