/*
 * Checks elements bound to workbook columns: how they are made, how a double click edits their
 * binding, and how a change of kind replaces them as one undoable step. bind() sets up texts on
 * columns of a small workbook, a test selects some and changes their kind, and bound() finds the
 * replacement by its column. The scene's items, its list of bound elements and the kinds stored
 * for each column have to stay in step, so tests compare them after the change, after undo and
 * after redo.
 */
#include "Graphics/widgets/Scene/scene.h"

#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Data/data_import.h"
#include "Dialog/select_data.h"
#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_font.h"
#include "Graphics/items/item_qr_code.h"
#include "Graphics/items/item_rfid.h"
#include "Graphics/items/item_serial_number.h"
#include "Graphics/items/item_text.h"
#include "Graphics/widgets/view.h"
#include "graphics/excel_dialog_fixture.h"
#include "rpl/rpl.h"
#include "support/scene_fixture.h"
#include "support/test_artifacts.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QUndoStack>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using Graphics::Scene;
using Graphics::Item::Excel;
using Kind = Core::GraphicsType;
using Kinds = QList<QMap<Core::GraphicsType, int>>;

// Compared letter by letter with the undo text, so it has to be spelled as the scene spells it.
const auto kChangeType = QString("Eidt item type");

// Asks for the class itself, independent of ID(), so a test can check both. dynamic_cast accepts
// derived classes too, so the first match in this order decides.
[[nodiscard]] const char *ClassOf(QGraphicsItem *item) {
	if (dynamic_cast<Graphics::Item::BarCode*>(item)) {
		return "BarCode";
	} else if (dynamic_cast<Graphics::Item::QrCode*>(item)) {
		return "QrCode";
	} else if (dynamic_cast<Graphics::Item::Rfid*>(item)) {
		return "Rfid";
	} else if (dynamic_cast<Graphics::Item::Text*>(item)) {
		return "Text";
	}
	return "other";
}

[[nodiscard]] int CountOf(const Scene &scene, int kind) {
	auto result = 0;
	for (const auto item : scene.itemList(false)) {
		result += (static_cast<Graphics::Item::Base*>(item)->ID() == kind);
	}
	return result;
}

// The application runs with its main window, so that the data selection
// dialog lands in its layer stack, and one editing scene in its view is
// bound to a workbook written by the test.
class SceneDataItemsTest : public Tests::ExcelDialogFixture {
protected:
	// The application comes first because the dialogs need its layer stack, then the scene with
	// its view. The workbook goes into a temporary directory that lasts as long as the test
	// object.
	void SetUp() override {
		_application.run();
		ASSERT_TRUE(_dir.isValid());
		auto options = Tests::SceneFixture::Options();
		options.labelMm = QSizeF(60., 40.);
		_fixture = std::make_unique<Tests::SceneFixture>(options);
		_path = _dir.filePath("people.xlsx");
		(void)Tests::Workbook(_path, {
			{ "Name", "Code" },
			{ "Anna", "A1" },
			{ "Ben", "B2" },
			{ "Cleo", "C3" },
		});
	}
	void TearDown() override {
		_fixture = nullptr;
	}

	[[nodiscard]] Scene &scene() const {
		return _fixture->scene();
	}
	[[nodiscard]] QUndoStack &stack() const {
		return *_fixture->view().undoStack();
	}
	// Binds text elements to the columns through the scene's own apply;
	// the bound elements by column, the undo stack emptied.
	std::vector<Excel*> bind(std::vector<int> columns) {
		auto selected = std::make_shared<Data::DataExcelSelected>();
		// Row 0 holds the headings, so the data starts at row 1 and a text bound to column 0 first
		// shows "Anna".
		selected->selectedRows = { 1, 2, 3 };
		selected->sheetColTypes = { {}, {} };
		for (const auto column : columns) {
			selected->sheetColTypes[column] = { { { Kind::Text, 0 } } };
			selected->setColSelected(column);
		}
		scene().bindExcelText(
			std::make_shared<Data::DataExcelDocument>(_path, false),
			selected);
		stack().clear();
		auto result = std::vector<Excel*>();
		for (const auto column : columns) {
			result.push_back(bound(column));
		}
		return result;
	}
	// The first registered bound element of the column.
	[[nodiscard]] Excel *bound(int column) const {
		// Looks in the scene's list of bound elements, not among its items. After a change of kind
		// this gives the replacement, as the replaced element has left the list; a column without
		// an element gives null.
		for (const auto item : scene().excelItems()) {
			const auto excel = dynamic_cast<Excel*>(item);
			if (excel && excel->excelColumn() == column) {
				return excel;
			}
		}
		return nullptr;
	}
	void select(std::initializer_list<QGraphicsItem*> items) {
		scene().clearSelection();
		for (const auto item : items) {
			item->setSelected(true);
		}
	}
	// value() gives an empty list for a column that has no entry, so asking about one is harmless.
	[[nodiscard]] Kinds kindsOf(int column) const {
		return scene().excelSelected()->sheetColTypes.value(column);
	}

	QTemporaryDir _dir;
	QString _path;
	std::unique_ptr<Tests::SceneFixture> _fixture;

};

TEST_F(SceneDataItemsTest, NewBoundElementsTakeTheFlagsOfTheirKind) {
	struct Case {
		int kind = 0;
		bool mirror = false;
		bool serial = false;
		const char *type = nullptr;
		int id = 0;
		bool matchExcel = false;
		bool matchSerial = false;
		bool twin = false;
		bool rfid = false;
	};
	// Excel and serial matching exclude each other: the second row, a barcode made as a serial
	// twin, matches serial numbers and not Excel. An RFID element takes no twin flag even when
	// asked for one, and kinds 13 and 11 come out as texts with id 4.
	const auto cases = std::vector<Case>{
		{ 9, false, false, "BarCode", 9, true, false, false, false },
		{ 9, true, true, "BarCode", 9, false, true, true, false },
		{ 5, true, false, "QrCode", 5, true, false, true, false },
		{ 14, true, true, "Rfid", 14, false, true, false, true },
		// A text never takes the mirror argument, as its serial flag or
		// otherwise.
		{ 4, true, false, "Text", 4, true, false, false, false },
		{ 4, false, true, "Text", 4, false, true, false, false },
		{ 13, false, false, "Text", 4, true, false, false, false },
		{ 11, false, false, "Text", 4, true, false, false, false },
	};
	for (const auto &c : cases) {
		// Packs the case into one number for the failure message: kind 9 with both flags set gives
		// 911.
		SCOPED_TRACE(c.kind * 100 + c.mirror * 10 + c.serial);
		// Asked before the element exists, since the expected level is the one that was next at
		// that moment.
		const auto z = scene().generateNextZValue(c.kind);
		const auto item = scene().addExcel(
			"A1",
			QPointF(30., 20.),
			Kind(c.kind),
			c.mirror,
			c.serial);
		ASSERT_NE(item, nullptr);
		EXPECT_STREQ(ClassOf(item), c.type);
		EXPECT_EQ(item->ID(), c.id);
		EXPECT_EQ(item->scene(), &scene());
		EXPECT_EQ(item->isMatchExcel(), c.matchExcel);
		EXPECT_EQ(item->isMatchSerialNumber(), c.matchSerial);
		EXPECT_EQ(item->getIsMirrorSelected(), c.twin);
		EXPECT_EQ(item->isRfidItem(), c.rfid);
		EXPECT_EQ(item->text(), "A1");
		EXPECT_EQ(item->zValue(), z);
		// An RFID element is not held to the position passed in.
		if (!c.rfid) {
			EXPECT_EQ(item->pos(), QPointF(30., 20.));
		}
		// Deleting the element also takes it out of the scene, so no case sees the levels left by
		// the one before.
		delete item;
	}
}

TEST_F(SceneDataItemsTest, ANewBoundTextTakesThePixelSizeOfTheLastBoundText) {
	const auto initial = scene().initialTextPixelSize();
	// If the default were 20 already, the last check would pass without anything being taken over.
	ASSERT_NE(initial, 20);
	const auto first = static_cast<Graphics::Item::Text*>(
		scene().addExcel("Anna", QPointF(), Kind::Text, false, false));
	EXPECT_EQ(first->fontModel().pixelSize(), initial);
	first->setPixelSize(20);
	// Registering is separate from making the element, and a new text takes its size from the
	// registered ones. The barcode registered next is the latest entry, so the search has to go
	// back past it to find this text.
	scene().addExcelTextItem(first);
	// Codes registered after it are passed over.
	scene().addExcelTextItem(
		scene().addExcel("A1", QPointF(), Kind::BarCode, false, false));
	const auto second = static_cast<Graphics::Item::Text*>(
		scene().addExcel("Ben", QPointF(), Kind::Text, false, false));
	EXPECT_EQ(second->fontModel().pixelSize(), 20);
}

// Texts and barcodes leave the saved mark alone when added this way, but an RFID element clears
// it. The mark changes without any undo step, so the two must not be taken as one.
TEST_F(SceneDataItemsTest, ANewRfidElementMarksTheLabelUnsaved) {
	auto &view = _fixture->view();
	view.setSaved(true);
	scene().addExcel("Anna", QPointF(), Kind::Text, false, false);
	scene().addExcel("A1", QPointF(), Kind::BarCode, false, false);
	EXPECT_TRUE(view.isSaved());
	scene().addExcel("E200", QPointF(), Kind::Rfid, false, false);
	EXPECT_FALSE(view.isSaved());
	EXPECT_EQ(stack().count(), 0);
}

TEST_F(SceneDataItemsTest, PrintScenesWireNothing) {
	auto print = Scene(
		scene().labelTemplate(),
		json11::Json::object{ { "size", json11::Json::object{} } },
		1.f,
		1,
		nullptr,
		false,
		true,
		nullptr,
		false,
		false);
	// The workbook is set so that its absence cannot be the reason why no dialog opens; an edit
	// request without a workbook opens nothing in an editing scene either.
	print.setExcelDocument(std::make_shared<Data::DataExcelDocument>(
		_path,
		false));
	for (const auto kind : { Kind::Text, Kind::BarCode, Kind::Rfid }) {
		SCOPED_TRACE(int(kind));
		const auto item = print.addExcel("A1", QPointF(), kind, false, false);
		EXPECT_FALSE(item->isSelected());
		// The edit request has no handler: no dialog opens.
		item->requestEdit();
		EXPECT_EQ(layers(), 0);
	}
	// The editing scene answers the same request.
	scene().setExcelDocument(std::make_shared<Data::DataExcelDocument>(
		_path,
		false));
	// The counterpart that gives the loop above its worth: with the same workbook and the same
	// call, an editing scene does open the dialog.
	scene().addExcel("A1", QPointF(), Kind::Text, false, false)->requestEdit();
	EXPECT_NE(top<Dialog::SelectData>(), nullptr);
}

TEST_F(SceneDataItemsTest, DoubleClickEditsTheBindingInTheDataDialog) {
	auto named = QString();
	DataImport().addHistoryFile(
		"People list.xlsx",
		_path,
		[&](const QString &name) { named = name; },
		true);
	ASSERT_FALSE(named.isEmpty());
	bind({ 0 });
	// A double click on the column's element, selected alone.
	const auto doubleClick = [&] {
		const auto text = bound(0);
		select({ text });
		const auto at = _fixture->toView(
			text->mapToScene(text->paintRect().center()));
		_fixture->view().viewport()->repaint();
		QTest::mouseDClick(_fixture->view().viewport(), Qt::LeftButton, {}, at);
		return top<Dialog::SelectData>();
	};
	const auto selectedBefore = scene().excelSelected();

	// Cancel changes nothing.
	auto dialog = doubleClick();
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(dialog->document(), scene().excelDocument());
	ASSERT_NE(dialog->selection(), nullptr);
	// The dialog gets a selection object of its own with the same columns in it. Changes made
	// there cannot reach the scene before Confirm, and Cancel has nothing to take back.
	EXPECT_NE(dialog->selection(), selectedBefore);
	EXPECT_EQ(
		dialog->selection()->selectedColumns,
		selectedBefore->selectedColumns);
	press(dialog, "Cancel");
	ASSERT_TRUE(QTest::qWaitFor([&] { return layers() == 0; }));
	EXPECT_EQ(scene().excelSelected(), selectedBefore);
	EXPECT_EQ(scene().excelItems().size(), 1);
	EXPECT_EQ(stack().count(), 0);

	// Confirm with the bind flag applies the new column before it
	// returns, under the name the history has for the workbook.
	dialog = doubleClick();
	ASSERT_NE(dialog, nullptr);
	dialog->setImportMode(3);
	dialog->selection()->sheetColTypes[1] = { { { Kind::Text, 0 } } };
	dialog->selection()->setColSelected(1);
	press(dialog, "Confirm");
	// Checked with no waiting in between, which is what shows that this import mode applies the
	// columns at once. Column 1 adds the second element.
	EXPECT_EQ(scene().excelItems().size(), 2);
	ASSERT_NE(scene().excelSelected(), nullptr);
	EXPECT_EQ(scene().excelSelected()->realName, named);
	ASSERT_TRUE(QTest::qWaitFor([&] { return layers() == 0; }));

	// Without it the columns are read on a worker and come later.
	dialog = doubleClick();
	ASSERT_NE(dialog, nullptr);
	ASSERT_EQ(dialog->importMode(), 2);
	// Adds a second kind to column 1, so the expected elements are a text for column 0 and a text
	// and a barcode for column 1.
	dialog->selection()->sheetColTypes[1].push_back({ { Kind::BarCode, 0 } });
	press(dialog, "Confirm");
	// Still two right after Confirm: the third element arrives later, so the test has to wait for
	// it with the event loop running.
	EXPECT_EQ(scene().excelItems().size(), 2);
	EXPECT_EQ(scene().excelSelected()->realName, named);
	EXPECT_TRUE(QTest::qWaitFor([&] {
		return scene().excelItems().size() == 3;
	}));
}

TEST_F(SceneDataItemsTest, AnEditRequestWithoutAWorkbookOpensNothing) {
	const auto item = scene().addExcel(
		"A1",
		QPointF(),
		Kind::Text,
		false,
		false);
	select({ item });
	item->requestEdit();
	EXPECT_EQ(layers(), 0);
}

TEST_F(SceneDataItemsTest, BoundTextsBecomeBarcodesAsOneUndoableStep) {
	const auto texts = bind({ 0, 1 });
	const auto a = texts[0];
	const auto b = texts[1];
	a->setPos(40., 30.);
	a->setRotation(90.);
	// Taken after the rotation: once turned, the element's corner need not be at its pos(), and
	// the replacement is placed by this corner.
	const auto corner = a->mapToScene(a->boundingRect().topLeft());
	select({ a, b });
	// Selecting raises an element: the level comes after.
	a->setZValue(3.7);
	const auto kindsBefore = scene().excelSelected()->sheetColTypes;
	_fixture->view().setSaved(true);

	scene().changeItemsType(Kind::BarCode);
	EXPECT_FALSE(_fixture->view().isSaved());
	ASSERT_EQ(stack().count(), 1);
	EXPECT_EQ(stack().text(0), kChangeType);
	// The replaced texts leave the scene but stay alive for undo, which is why the pointers can
	// still be used here and must come back as the same objects.
	EXPECT_EQ(a->scene(), nullptr);
	EXPECT_EQ(b->scene(), nullptr);
	const auto code = bound(0);
	ASSERT_NE(code, nullptr);
	EXPECT_EQ(code->ID(), Kind::BarCode);
	EXPECT_EQ(code->scene(), &scene());
	EXPECT_EQ(code->text(), "Anna");
	EXPECT_EQ(code->pos(), corner);
	EXPECT_EQ(code->rotation(), 90.);
	// The level is carried over without its fraction, 3.7 becoming 3.
	EXPECT_EQ(code->zValue(), 3.);
	ASSERT_NE(bound(1), nullptr);
	EXPECT_EQ(bound(1)->ID(), Kind::BarCode);
	// The column remembers the barcode format next to the kind, so the expected entry is built
	// from the format the new element really has.
	const auto format = code->codeFormat();
	const auto kindsAfter = Kinds{ { { Kind::BarCode, format } } };
	EXPECT_EQ(kindsOf(0), kindsAfter);
	EXPECT_EQ(kindsOf(1), kindsAfter);
	Tests::SaveArtifact(_fixture->grab(), "scene_kind_change_barcode");

	stack().undo();
	EXPECT_EQ(a->scene(), &scene());
	EXPECT_EQ(b->scene(), &scene());
	EXPECT_EQ(code->scene(), nullptr);
	// Undo restores the stored kinds of both columns and the selection, not the elements alone.
	EXPECT_EQ(scene().excelSelected()->sheetColTypes, kindsBefore);
	EXPECT_EQ(scene().selectedItemList(false).size(), 2);
	EXPECT_TRUE(a->isSelected() && b->isSelected());

	// Redo brings back every column's kinds, not the first one's alone.
	stack().redo();
	EXPECT_EQ(a->scene(), nullptr);
	// Redo shows the very element made the first time; it does not build another.
	EXPECT_EQ(code->scene(), &scene());
	EXPECT_EQ(kindsOf(0), kindsAfter);
	EXPECT_EQ(kindsOf(1), kindsAfter);
	EXPECT_EQ(stack().count(), 1);
}

TEST_F(SceneDataItemsTest, TwinsFollowAndLockedOrUnreadableElementsStay) {
	const auto texts = bind({ 0, 1 });
	const auto a = texts[0];
	const auto locked = texts[1];
	const auto twin = scene().addMirrorItem(a);
	ASSERT_NE(twin, nullptr);
	const auto unreadable = scene().addExcel(
		"?",
		QPointF(),
		Kind::Text,
		false,
		false);
	// The workbook has columns 0 and 1, so nothing can be read for column 7 and the element cannot
	// be converted.
	unreadable->setExcelColumn(7);
	scene().addExcelTextItem(unreadable);
	locked->setLocked(true);
	select({ a, twin, locked, unreadable });

	scene().changeItemsType(Kind::QrCode);
	ASSERT_EQ(stack().count(), 1);
	EXPECT_EQ(locked->scene(), &scene());
	EXPECT_EQ(locked->ID(), Kind::Text);
	EXPECT_EQ(unreadable->scene(), &scene());
	EXPECT_EQ(a->scene(), nullptr);
	EXPECT_EQ(twin->scene(), nullptr);
	const auto code = bound(0);
	ASSERT_NE(code, nullptr);
	EXPECT_EQ(code->ID(), Kind::QrCode);
	const auto codeTwin = code->mirrorPartner();
	ASSERT_NE(codeTwin, nullptr);
	EXPECT_EQ(codeTwin->scene(), &scene());
	EXPECT_TRUE(codeTwin->getIsMirrorSelected());
	EXPECT_EQ(codeTwin->ID(), Kind::QrCode);
	// The two are the new code and its twin. The twin was selected as well, but it follows its
	// element and is not converted a second time.
	EXPECT_EQ(CountOf(scene(), Kind::QrCode), 2);

	stack().undo();
	EXPECT_EQ(a->scene(), &scene());
	EXPECT_EQ(twin->scene(), &scene());
	EXPECT_EQ(a->mirrorPartner(), twin);
	EXPECT_EQ(code->scene(), nullptr);
	EXPECT_EQ(codeTwin->scene(), nullptr);
	EXPECT_EQ(CountOf(scene(), Kind::QrCode), 0);

	// Nothing eligible: no step, and the label stays saved.
	stack().clear();
	_fixture->view().setSaved(true);
	// Goes through the reasons for doing nothing one after the other: elements that are locked or
	// unreadable, a text asked to become a text, an empty selection, and a scene without a
	// workbook.
	select({ locked, unreadable });
	scene().changeItemsType(Kind::QrCode);
	select({ a });
	scene().changeItemsType(Kind::Text);
	scene().clearSelection();
	scene().changeItemsType(Kind::QrCode);
	scene().setExcelDocument(nullptr);
	select({ a });
	scene().changeItemsType(Kind::QrCode);
	EXPECT_EQ(stack().count(), 0);
	EXPECT_TRUE(_fixture->view().isSaved());
	EXPECT_EQ(a->scene(), &scene());
}

TEST_F(SceneDataItemsTest, TheLabelKeepsOneRfidElementTheOneMadeLast) {
	const auto texts = bind({ 0, 1 });
	const auto first = scene().addRfid();
	ASSERT_NE(first, nullptr);
	select({ texts[0], texts[1] });
	// The elements are converted in the order of the selection, so the last one in this list says
	// which column the remaining RFID element must have.
	const auto order = scene().selectedItemList(false);
	const auto lastColumn = static_cast<Excel*>(order.back())->excelColumn();

	scene().changeItemsType(Kind::Rfid);
	ASSERT_EQ(stack().count(), 1);
	// Each new RFID element pushes out the one before it: first the one made by hand, then the one
	// for the earlier column. A single undo step has to cover both.
	EXPECT_EQ(first->scene(), nullptr);
	ASSERT_EQ(CountOf(scene(), Kind::Rfid), 1);
	const auto rfid = scene().getRfidItem();
	EXPECT_EQ(rfid->excelColumn(), lastColumn);
	EXPECT_EQ(rfid->zValue(), scene().generateNextZValue(Kind::Rfid));
	EXPECT_EQ(rfid->rotation(), 0.);

	// Undo leaves no RFID element of this step behind.
	stack().undo();
	// The one left is the element made by hand, brought back by undo.
	EXPECT_EQ(CountOf(scene(), Kind::Rfid), 1);
	EXPECT_EQ(first->scene(), &scene());
	EXPECT_EQ(texts[0]->scene(), &scene());
	EXPECT_EQ(texts[1]->scene(), &scene());
	stack().redo();
	EXPECT_EQ(CountOf(scene(), Kind::Rfid), 1);
	EXPECT_EQ(scene().getRfidItem(), rfid);
}

TEST_F(SceneDataItemsTest, SerialElementsKeepTheirCounter) {
	const auto serial = scene().add<Graphics::Item::SerialNumber>(
		QPointF(20., 20.));
	serial->setSerialStart(5);
	serial->setSerialIncrement(2);
	serial->setSerialPrefix("A-");
	serial->setSerialSuffix("-Z");
	serial->setSerialLength(4);
	serial->setSerialIndex(3);
	serial->updateSerialNumberText();
	// Index 3 from start 5 in steps of 2 gives 5 + 3 * 2 = 11, filled up to four digits and put
	// between prefix and suffix.
	ASSERT_EQ(serial->text(), "A-0011-Z");
	select({ serial });

	scene().changeSerialNumberItemsType(Kind::QrCode);
	ASSERT_EQ(stack().count(), 1);
	EXPECT_EQ(stack().text(0), kChangeType);
	EXPECT_EQ(serial->scene(), nullptr);
	auto code = static_cast<Excel*>(nullptr);
	for (const auto item : scene().itemList(false)) {
		// Keeps the first match and skips the rest. The old serial element has left the scene by
		// now, so it cannot be found by mistake.
		code = code ? code : dynamic_cast<Graphics::Item::QrCode*>(item);
	}
	ASSERT_NE(code, nullptr);
	EXPECT_TRUE(code->isMatchSerialNumber());
	EXPECT_FALSE(code->isMatchExcel());
	EXPECT_EQ(code->serialStart(), 5);
	EXPECT_EQ(code->serialIncrement(), 2);
	EXPECT_EQ(code->serialPrefix(), "A-");
	EXPECT_EQ(code->serialSuffix(), "-Z");
	EXPECT_EQ(code->serialLength(), 4);
	EXPECT_EQ(code->serialIndex(), 3);
	EXPECT_EQ(code->text(), "A-0011-Z");

	// Back into a text: a serial text, counting on.
	select({ code });
	scene().changeSerialNumberItemsType(Kind::Text);
	ASSERT_EQ(stack().count(), 2);
	auto text = static_cast<Excel*>(nullptr);
	for (const auto item : scene().itemList(false)) {
		text = text ? text : dynamic_cast<Graphics::Item::Text*>(item);
	}
	ASSERT_NE(text, nullptr);
	// The text keeps its serial flag, so it goes on counting instead of freezing at the last
	// number shown.
	EXPECT_TRUE(text->isMatchSerialNumber());
	EXPECT_EQ(text->text(), "A-0011-Z");

	// One undo for each change: the first brings back the code, the second takes it out again and
	// restores the serial element.
	stack().undo();
	stack().undo();
	EXPECT_EQ(serial->scene(), &scene());
	EXPECT_EQ(text->scene(), nullptr);
	EXPECT_EQ(code->scene(), nullptr);
}

TEST_F(SceneDataItemsTest, ASerialRfidTakesTheBoundOneOutOfTheBinding) {
	const auto text = bind({ 0 })[0];
	select({ text });
	scene().changeItemsType(Kind::Rfid);
	const auto bound = scene().getRfidItem();
	ASSERT_NE(bound, nullptr);
	ASSERT_TRUE(scene().excelItems().contains(bound));
	ASSERT_EQ(kindsOf(0).size(), 1);
	stack().clear();
	auto present = std::vector<bool>();
	// The stream reports whether any bound element is left. The bound RFID element is the only one
	// here, so the last value after it is pushed out has to be false.
	scene().excelItemsChanges() | rpl::with_next([&](bool value) {
		present.push_back(value);
	}, scene().lifetime());

	const auto serial = scene().add<Graphics::Item::SerialNumber>(
		QPointF(20., 20.));
	select({ serial });
	scene().changeSerialNumberItemsType(Kind::Rfid);
	ASSERT_EQ(stack().count(), 1);
	EXPECT_EQ(bound->scene(), nullptr);
	EXPECT_FALSE(scene().excelItems().contains(bound));
	ASSERT_FALSE(present.empty());
	EXPECT_FALSE(present.back());
	// The column's stored kind goes together with its element; an entry left behind would describe
	// an element that is no longer there.
	EXPECT_TRUE(kindsOf(0).isEmpty());
	ASSERT_EQ(CountOf(scene(), Kind::Rfid), 1);
	EXPECT_TRUE(scene().getRfidItem()->isMatchSerialNumber());

	// Undo brings the bound element back into the binding.
	stack().undo();
	EXPECT_EQ(bound->scene(), &scene());
	// Undo has to put the element back into the list of bound elements as well as into the scene,
	// and redo has to take it out of both.
	EXPECT_TRUE(scene().excelItems().contains(bound));
	ASSERT_NE(scene().excelSelected(), nullptr);
	EXPECT_EQ(kindsOf(0).size(), 1);
	EXPECT_EQ(serial->scene(), &scene());
	stack().redo();
	EXPECT_EQ(bound->scene(), nullptr);
	EXPECT_FALSE(scene().excelItems().contains(bound));
}

TEST_F(SceneDataItemsTest, AChangedElementUnlocksOnceFromItsLockIcon) {
	const auto text = bind({ 0 })[0];
	text->setPos(60., 60.);
	select({ text });
	Tests::SaveArtifact(_fixture->grab(), "scene_kind_change_text");
	scene().changeItemsType(Kind::BarCode);
	const auto code = bound(0);
	ASSERT_NE(code, nullptr);
	Tests::SaveArtifact(_fixture->grab(), "scene_kind_change_code");
	scene().clearSelection();
	code->setLocked(true);
	stack().clear();

	// The icon's rect is in the element's own coordinates, so it is mapped to the scene before the
	// press and release are sent there.
	const auto at = code->mapToScene(code->lockIconRect().center());
	_fixture->press(at);
	_fixture->release(at);
	EXPECT_FALSE(code->isLocked());
	// The element was made by a change of kind, so this shows that its lock icon is connected like
	// any other, and connected once: a single click gives exactly one step.
	ASSERT_EQ(stack().count(), 1);
	EXPECT_EQ(stack().text(0), "Unlock item");
}

} // namespace
