/*
 * Checks the undo commands for QR codes and RFID items: content, format, error level, RFID
 * properties and the replacement of items by their mirror twins. Most tests push a command with
 * old and new values for each item and compare the items, the recorded calls and the fixture's
 * state after redo and undo. The RFID test also listens to the item's change streams, since the
 * order of the notifications is part of what it expects. The mirror test builds its commands
 * without pushing them, so there only the item lists change.
 */
#include "command_fixture.h"

#include "Data/data_excel_selected.h"
#include "Graphics/items/commands/bar_code_type.h"
#include "Graphics/items/commands/content.h"
#include "Graphics/items/commands/qr_code_format.h"
#include "Graphics/items/commands/rfid_property.h"
#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_qr_code.h"
#include "Graphics/items/item_rfid.h"

#include <QtCore/QResource>

namespace {

using namespace Graphics::Item::Command;
using Graphics::Item::QrCode;
using Graphics::Item::Rfid;

class QrRfidCommandTest : public Tests::CommandTest {
protected:
	// The scene owns the item once it is added, so the returned pointer must not be deleted by a
	// test.
	QrCode *qrCode(QPointF position, bool bound = false) {
		const auto result = new QrCode(position, bound);
		scene.addItem(result);
		return result;
	}

};

TEST_F(QrRfidCommandTest, QrContentUndoGivesEachItsOwnTextAndRect) {
	const auto first = qrCode(QPointF(10, 10));
	const auto second = qrCode(QPointF(150, 10));
	first->setText("one");
	second->setText("two");
	// The rects are read after the texts are set, so any effect a text has on its rect is already
	// in the old state.
	const auto oldFirst = first->rect();
	const auto oldSecond = second->rect();
	// Both codes get the same new text but carry different old ones, so an undo that used one old
	// value for all items would fail below.
	stack.push(new QrCodeContent(
		{
			{ first, { "one", true, oldFirst }, { "three", true, oldFirst } },
			{ second, { "two", true, oldSecond }, { "three", true, oldSecond } },
		},
		&scene,
		record()));
	EXPECT_EQ(second->text(), "three");
	stack.undo();
	EXPECT_EQ(first->text(), "one");
	EXPECT_EQ(second->text(), "two");
	EXPECT_EQ(second->rect(), oldSecond);
	EXPECT_EQ(calls.back(), Call(QrCodeContentId, Action::Undo));
}

TEST_F(QrRfidCommandTest, FormatRebindsAndLevelSkipsLockedButSelectsAll) {
	const auto bound = qrCode(QPointF(10, 10), true);
	// The two selections are empty but distinct objects. The comparisons below are between
	// pointers, so they show which one is in place.
	const auto before = std::make_shared<Data::DataExcelSelected>();
	const auto after = std::make_shared<Data::DataExcelSelected>();
	stack.push(new QrCodeFormat(
		{ { bound, int(bound->format()), Graphics::Item::Pdf417Format } },
		before,
		after,
		&scene,
		record()));
	EXPECT_EQ(bound->format(), Graphics::Item::Pdf417Format);
	EXPECT_EQ(state().excelSelected, after);
	stack.undo();
	EXPECT_EQ(bound->format(), Graphics::Item::QrCodeFormat);
	EXPECT_EQ(state().excelSelected, before);

	const auto a = qrCode(QPointF(10, 100));
	const auto b = qrCode(QPointF(100, 100));
	const auto c = qrCode(QPointF(200, 100));
	b->setLocked(true);
	// One level serves as the old value for all three codes, which are created alike.
	const auto level = b->errorCorrectionLevel();
	stack.push(new QrCodeErrLevel(
		{ { a, level, 3 }, { b, level, 3 }, { c, level, 3 } },
		&scene,
		record()));
	EXPECT_EQ(a->errorCorrectionLevel(), 3);
	// The locked code keeps its level on redo while its neighbours go to 3, so a locked item in
	// the middle does not stop the loop over the rest.
	EXPECT_EQ(b->errorCorrectionLevel(), level);
	EXPECT_EQ(c->errorCorrectionLevel(), 3);
	stack.undo();
	EXPECT_EQ(a->errorCorrectionLevel(), level);
	// The locked code still counts in the selection, although its level was never changed.
	EXPECT_EQ(selected().size(), 3);
	EXPECT_EQ(calls.back(), Call(QrCodeErrLevelId, Action::Undo));
}

TEST_F(QrRfidCommandTest, RfidFiresOnlyTheChangedStreamsThenSetsTheText) {
	const auto item = new Rfid();
	scene.addItem(item);
	item->setText("AB12");
	auto order = std::vector<QString>();
	// Declared after the vector, the lifetime is destroyed first, which ends the subscriptions
	// before the vector they write to is gone.
	auto lifetime = rpl::lifetime();
	item->dataTypeChanges() | rpl::with_next([&](int) {
		order.push_back("type");
	}, lifetime);
	item->storageAreaChanges() | rpl::with_next([&](int) {
		// The item's text is read at the moment the area fires, which shows whether the new text
		// has been set yet.
		order.push_back("area:" + item->text());
	}, lifetime);
	item->textChanges() | rpl::with_next([&](const QString &text) {
		order.push_back("text:" + text);
	}, lifetime);
	auto state = RfidProperty::RfidPropertyState();
	state.item = item;
	state.oldDataType = item->codeFormat();
	state.oldStorageArea = item->storageArea();
	state.oldContent = "AB12";
	// The data type is the same before and after, so no "type" entry may appear in the order.
	state.newDataType = item->codeFormat();
	state.newStorageArea = Graphics::Item::RfidUser;
	state.newContent = "CD34";
	stack.push(new RfidProperty(state, nullptr, nullptr, &scene, record()));
	stack.undo();
	// Redo fires the area while the text is still AB12 and then sets CD34. Undo keeps that
	// sequence, area first and text second, and does not reverse it.
	EXPECT_EQ(order, (std::vector<QString>{
		"area:AB12",
		"text:CD34",
		"area:CD34",
		"text:AB12",
	}));
	EXPECT_EQ(item->storageArea(), int(Graphics::Item::RfidEpc));
}

TEST_F(QrRfidCommandTest, MirrorUpdatesMoveCodeCommandsButNotRfid) {
	const auto code = qrCode(QPointF(10, 10));
	const auto twin = qrCode(QPointF(200, 100));
	const auto rfid = new Rfid();
	scene.addItem(rfid);
	auto map = MirrorMap();
	map.insert(MirrorKey(code), twin);
	// The RFID item has an entry in the map too, so its command keeping the old item below is not
	// due to a missing key.
	map.insert(MirrorKey(rfid), twin);

	auto format = QrCodeFormat(
		{ { code, 0, 1 } }, nullptr, nullptr, &scene, record());
	auto level = QrCodeErrLevel({ { code, 0, 1 } }, &scene, record());
	auto type = BarCodeType({ { code, 0, 1 } }, nullptr, nullptr, &scene, record());
	auto pos = BarCodeTextPos({ { code, 0, {}, {}, 2 } }, &scene, record());
	auto property = RfidProperty({ rfid, 0, 0, {}, 0, 0, {} }, nullptr, nullptr, &scene, record());
	for (const auto command : std::initializer_list<Base*>{
			&format, &level, &type, &pos }) {
		command->updateMirrorItem(map);
		EXPECT_EQ(command->getItems(), QList<QGraphicsItem*>{ twin });
	}
	property.updateMirrorItem(map);
	EXPECT_EQ(property.getItems(), QList<QGraphicsItem*>{ rfid });
}

} // namespace
