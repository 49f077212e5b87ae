/*
 * Drives Scene's binding of spreadsheet columns to label elements and checks the elements,
 * positions, undo steps and signals that come out. Each fixture writes a small workbook to a
 * temporary directory, and the apply tests pass a fresh reading of it, together with a Selection,
 * to the scene. Bound then lists the resulting elements. The layout tests skip the workbook: they
 * make elements by hand and call initExcelTextLayout, which places the listed ones after an anchor
 * left outside the list. Expected positions are built from the elements' own measured sizes plus a
 * gap and less an inset. One test runs the document-side layout beside the scene's and compares
 * them element by element.
 */
#include "Graphics/widgets/Scene/scene.h"

#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Graphics/document/bound_elements.h"
#include "Graphics/document/label_document.h"
#include "Graphics/document/label_renderer.h"
#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_qr_code.h"
#include "Graphics/items/item_rfid.h"
#include "Graphics/items/item_text.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "ui/text/text_util.h"
#include "lang/lang_instance.h"
#include "lang/lang_keys.h"
#include "rpl/rpl.h"
#include "styles/style_Graphics.h"
#include "support/editor_context_for_tests.h"
#include "support/fake_http_server.h"
#include "support/label_stock.h"
#include "support/test_application.h"
#include "support/test_artifacts.h"
#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"
#include "ui/widgets/toast.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtWidgets/QUndoStack>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using Graphics::Scene;
using Graphics::Template;
using Kind = Core::GraphicsType;
using Types = Scene::ColumnTypes;
constexpr auto kEnglish = Core::Settings::Language::English;

// One kind entry for a column. The key picks the element to make and the value is the code format
// it gets, so Map(Kind(5), 2) asks for that code in format 2.
[[nodiscard]] QMap<Kind, int> Map(Kind kind, int format = 0) {
	auto result = QMap<Kind, int>();
	result.insert(kind, format);
	return result;
}

// Rows 1 and 2 of a sheet with a title row, `columns` chosen with the
// kinds given for each column of the sheet.
[[nodiscard]] std::shared_ptr<Data::DataExcelSelected> Selection(
		std::vector<int> columns,
		QList<Types> kinds) {
	// Row indices count the title row as 0, so rows 1 and 2 are Anna and Ben. The kinds are
	// indexed by sheet column, not by position in `columns`: choosing only column 2 still needs
	// entries for 0 and 1 before it. The order of `columns` is passed on as given, and the
	// reordering test depends on that.
	auto result = std::make_shared<Data::DataExcelSelected>();
	result->selectedRows = { 1, 2 };
	result->sheetColTypes = std::move(kinds);
	for (const auto column : columns) {
		result->setColSelected(column);
	}
	return result;
}

// Keeps the order of excelItems(), which the tests index into. An item that is not an Excel
// element would appear as a null entry rather than be dropped, so the sizes checked by the tests
// still count it.
[[nodiscard]] QList<Graphics::Item::Excel*> Bound(const Scene &scene) {
	auto result = QList<Graphics::Item::Excel*>();
	for (const auto item : scene.excelItems()) {
		result.push_back(dynamic_cast<Graphics::Item::Excel*>(item));
	}
	return result;
}

// The editor seam answers what new code elements ask of the current tab
// (their first size); everything else is the real scene's.
class SceneExcelFixture : public ::testing::Test {
protected:
	void SetUp() override {
		// New texts wrap at the width of the current tab's label.
		_tab.setSceneRect(Tests::Stock()->rect(203));
		_context.setCurrentScene(&_tab);
		// Toasts are parented to this window, so TearDown has to clear the pointer before the
		// fixture's members, the window among them, are destroyed.
		Graphics::SetToastParentForTests(&_window);
		_window.resize(600, 400);
		// A fatal failure here makes the framework skip the test body, so no test runs without its
		// workbook.
		ASSERT_TRUE(_dir.isValid());
		_path = _dir.filePath("people.xlsx");
		auto sheet = Data::DataSheet();
		sheet.rows = {
			{ "Name", "Code", "Tag" },
			{ "Anna", "A1", "E200" },
			{ "Ben", "B2", "E201" },
		};
		// The writing document is a temporary made with true as its second argument; workbook()
		// passes false to read the same path back.
		Data::DataExcelDocument(_path, true, kEnglish).createExcelFile(
			{ &sheet });
	}
	void TearDown() override {
		Graphics::SetToastParentForTests(nullptr);
	}

	// Each call builds a new document object, so two binds in one test never share a pointer. A
	// test that edits the sheet in memory must keep the returned pointer and bind that one.
	[[nodiscard]] std::shared_ptr<Data::DataExcelDocument> workbook() const {
		return std::make_shared<Data::DataExcelDocument>(
			_path,
			false,
			kEnglish);
	}

	Tests::EditorContextForTests _context;
	QGraphicsScene _tab;
	QWidget _window;
	QTemporaryDir _dir;
	QString _path;

};

class SceneExcelApplyTest : public SceneExcelFixture {
protected:
	SceneExcelApplyTest() {
		// The constructor body runs after both members exist and before SetUp, so the address is
		// in place before a test can call run() on the application.
		_server.useAsBaseUrl("/api");
	}

	// The running application's label-stock task asks the fake server.
	Tests::FakeHttpServer _server;
	// Undo reopens the workbook in the language of the application.
	Tests::TestApplication _application;
};

TEST_F(SceneExcelApplyTest, ColumnForTextAndBarcodeGivesTwoElementsOnce) {
	auto scene = Scene(Tests::Stock(), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	auto view = Graphics::View(&scene, 0);
	auto &stack = *view.undoStack();
	// Column 0 carries two kind entries and therefore yields two elements. The text joins title
	// and cell of the first chosen row, \"Name:Anna\", while the code holds the bare cell,
	// \"Anna\".
	const auto selected = Selection(
		{ 0 },
		{ { Map(Kind::Text), Map(Kind(9)) }, {}, {} });

	scene.bindExcelText(workbook(), selected->copy());
	const auto items = Bound(scene);
	ASSERT_EQ(items.size(), 2);
	EXPECT_EQ(items[0]->ID(), 4);
	EXPECT_EQ(items[0]->text(), "Name:Anna");
	EXPECT_EQ(items[1]->ID(), 9);
	EXPECT_EQ(items[1]->text(), "Anna");
	for (const auto item : items) {
		EXPECT_EQ(item->scene(), &scene);
		EXPECT_TRUE(item->isMatchExcel());
		EXPECT_EQ(item->excelColumn(), 0);
	}
	// Both elements come from one import, so they share a single undo step, and only the first of
	// them ends up selected.
	EXPECT_EQ(stack.count(), 1);
	EXPECT_EQ(scene.selectedItems(), QList<QGraphicsItem*>{ items[0] });

	// The same selection again: nothing to change, nothing to undo.
	const auto texts = std::make_pair(items[0]->text(), items[1]->text());
	scene.bindExcelText(workbook(), selected->copy());
	// The lists hold pointers, so equality shows that the elements were reused and not replaced by
	// equal-looking new ones.
	EXPECT_EQ(Bound(scene), items);
	EXPECT_EQ(std::make_pair(items[0]->text(), items[1]->text()), texts);
	EXPECT_EQ(stack.count(), 1);

	// Undo takes both out again; redo brings them back.
	stack.undo();
	// The elements are read through the old pointers after the undo, which requires them to
	// outlive their removal from the scene. Redo then has to bring back the same objects.
	EXPECT_EQ(items[0]->scene(), nullptr);
	EXPECT_EQ(items[1]->scene(), nullptr);
	stack.redo();
	EXPECT_EQ(items[0]->scene(), &scene);
}

TEST_F(SceneExcelApplyTest, ABoundTextHoldsNoMoreThanATextMay) {
	auto scene = Scene(Tests::Stock(), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	auto view = Graphics::View(&scene, 0);
	// A title as long as a text may be, and its cell after it.
	const auto document = workbook();
	auto &sheet = document->sheetData(0);
	ASSERT_EQ(sheet.rows.size(), 3u);
	// The edit goes through the reference into the document that is bound below, so the file on
	// disk stays unchanged. The title alone fills the limit, and \":Anna\" would take the text
	// five characters over it, so the result is cut back to the title.
	sheet.rows[0][0] = QString(Util::kMaxTextLength, QChar('t'));

	scene.bindExcelText(document, Selection(
		{ 0 },
		{ { Map(Kind::Text) }, {}, {} }));
	const auto items = Bound(scene);
	ASSERT_EQ(items.size(), 1);
	EXPECT_EQ(items[0]->text(), QString(Util::kMaxTextLength, QChar('t')));
}

TEST_F(SceneExcelApplyTest, ChangedCodeFormatIsWrittenAndAnnounced) {
	auto scene = Scene(Tests::Stock(), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	auto view = Graphics::View(&scene, 0);
	// Only column 1 has a kind, with format 0 by default. This first bind sets the starting state
	// that the second one changes.
	auto selected = Selection({ 1 }, { {}, { Map(Kind(5)) }, {} });
	scene.bindExcelText(workbook(), selected->copy());
	ASSERT_EQ(Bound(scene).size(), 1);
	const auto code = dynamic_cast<Graphics::Item::QrCode*>(Bound(scene)[0]);
	ASSERT_NE(code, nullptr);
	EXPECT_EQ(code->text(), "A1");
	EXPECT_EQ(code->codeFormat(), 0);

	// Both subscriptions start after the first bind, so the vectors hold only what the format
	// change sends.
	auto kinds = std::vector<std::tuple<Kind, int>>();
	scene.excelCodeTypeChanges(
	) | rpl::with_next([&](std::tuple<Kind, int> value) {
		kinds.push_back(value);
	}, scene.lifetime());
	auto requests = std::vector<Scene::CodePropertyUndoRequest>();
	scene.codePropertyUndoRequests(
	) | rpl::with_next([&](Scene::CodePropertyUndoRequest request) {
		requests.push_back(request);
	}, scene.lifetime());
	// Same column and kind, only the format goes from 0 to 2. The scene has to change the existing
	// element in place, which the pointer comparison after the bind confirms.
	selected->sheetColTypes[1] = { Map(Kind(5), 2) };
	scene.bindExcelText(workbook(), selected->copy());
	EXPECT_EQ(Bound(scene), QList<Graphics::Item::Excel*>{ code });
	EXPECT_EQ(code->codeFormat(), 2);
	EXPECT_EQ(kinds, (std::vector<std::tuple<Kind, int>>{ { Kind(5), 2 } }));
	// The change is described by one request: the elements touched, an old value for each of them
	// and one new value for all. Old values must line up with the items by index, here 0 for the
	// single code.
	ASSERT_EQ(requests.size(), 1u);
	EXPECT_EQ(requests[0].kind, 5);
	EXPECT_EQ(requests[0].items, QList<QGraphicsItem*>{ code });
	EXPECT_EQ(requests[0].oldValues, QList<int>{ 0 });
	EXPECT_EQ(requests[0].newValue, 2);
	EXPECT_EQ(scene.excelSelected()->sheetColTypes[1], Types{ Map(Kind(5), 2) });
}

TEST_F(SceneExcelApplyTest, RfidColumnFollowsTheStock) {
	// The toast needs the main window.
	_application.run();
	{
		// A continuous stock prints no RFID: nothing is made, the user
		// is told.
		auto scene = Scene(Tests::Stock(QSizeF(50., 30.), 1), nullptr);
		scene.init(Tests::EmptyDocument(), 1.f, 0);
		auto view = Graphics::View(&scene, 0);
		scene.bindExcelText(
			workbook(),
			Selection({ 2 }, { {}, {}, { Map(Kind(14)) } }));
		// Both the bound list and the RFID lookup are checked, so an element that was made but
		// left unbound would also fail.
		EXPECT_TRUE(scene.excelItems().isEmpty());
		EXPECT_EQ(scene.getRfidItem(), nullptr);
		const auto toast = Ui::Toast::Current();
		ASSERT_NE(toast, nullptr);
		EXPECT_EQ(toast->text(), "Continuous Labels Not Support RFID Print");
	}
	{
		// A label holds one RFID element: the column's replaces the
		// user's own.
		auto scene = Scene(Tests::Stock(), nullptr);
		scene.init(Tests::EmptyDocument(), 1.f, 0);
		auto view = Graphics::View(&scene, 0);
		const auto own = scene.addRfid();
		ASSERT_NE(own, nullptr);
		scene.bindExcelText(
			workbook(),
			Selection({ 2 }, { {}, {}, { Map(Kind(14)) } }));
		// The user's element leaves the scene but must stay alive, because the undo below puts
		// this same object back in one step.
		EXPECT_EQ(own->scene(), nullptr);
		const auto rfid = scene.getRfidItem();
		ASSERT_NE(rfid, nullptr);
		EXPECT_NE(rfid, own);
		EXPECT_TRUE(rfid->isMatchExcel());
		EXPECT_EQ(rfid->text(), "E200");
		// Undo puts the user's element back.
		view.undoStack()->undo();
		EXPECT_EQ(scene.getRfidItem(), own);
	}
}

TEST_F(SceneExcelApplyTest, DroppedColumnsAreUnboundOrRemovedByMode) {
	// Mode 0 takes the element of a dropped column off the label as an undoable step. Mode 1
	// leaves it standing with its last text, \"Name:Anna\", but no longer bound to the workbook.
	for (const auto mode : { 0, 1 }) {
		auto scene = Scene(Tests::Stock(), nullptr);
		scene.init(Tests::EmptyDocument(), 1.f, 0);
		auto view = Graphics::View(&scene, 0);
		const auto kinds = QList<Types>{
			{ Map(Kind::Text) },
			{ Map(Kind::Text) },
			{},
		};
		scene.bindExcelText(workbook(), Selection({ 0, 1 }, kinds));
		ASSERT_EQ(Bound(scene).size(), 2);
		// Bound elements come in the order of the chosen columns, so index 0 belongs to column 0,
		// which the next selection leaves out.
		const auto dropped = Bound(scene)[0];
		const auto kept = Bound(scene)[1];
		EXPECT_EQ(dropped->excelColumn(), 0);

		auto options = Scene::ExcelTextApplyOptions();
		options.replaceMode = mode;
		// Importing has already put steps on the stack, so the removal is measured against this
		// count and not against zero.
		const auto before = view.undoStack()->count();
		scene.applyExcelText(
			workbook(),
			Selection({ 1 }, kinds),
			options,
			nullptr);
		EXPECT_EQ(Bound(scene), QList<Graphics::Item::Excel*>{ kept });
		if (mode == 1) {
			EXPECT_EQ(dropped->scene(), &scene);
			EXPECT_FALSE(dropped->isMatchExcel());
			EXPECT_EQ(dropped->text(), "Name:Anna");
		} else {
			EXPECT_EQ(dropped->scene(), nullptr);
			EXPECT_EQ(view.undoStack()->count(), before + 1);
			view.undoStack()->undo();
			EXPECT_EQ(dropped->scene(), &scene);
		}
	}
}

// A confirmed re-import, applied at once or loaded over the next turns,
// is an edit: the label is unsaved and its next crash copy is written.
TEST_F(SceneExcelApplyTest, ConfirmedRebindingMarksTheLabelUnsaved) {
	const auto kinds = QList<Types>{
		{ Map(Kind::Text) },
		{ Map(Kind::Text) },
		{},
	};
	for (const auto atOnce : { true, false }) {
		auto scene = Scene(Tests::Stock(), nullptr);
		scene.init(Tests::EmptyDocument(), 1.f, 0);
		auto view = Graphics::View(&scene, 0);
		scene.bindExcelText(workbook(), Selection({ 0, 1 }, kinds));
		ASSERT_EQ(Bound(scene).size(), 2);
		// The first import is an edit too. Without this reset the flag checked at the end would
		// already be set and prove nothing.
		view.setSaved(true);
		ASSERT_FALSE(view.hasUnsavedEdits());

		if (atOnce) {
			scene.bindExcelText(workbook(), Selection({ 1 }, kinds));
		} else {
			// This path finishes in later turns of the event loop, so the test must keep the loop
			// running until the dropped column's element is gone.
			scene.initExcelText(workbook(), Selection({ 1 }, kinds));
			EXPECT_TRUE(Tests::SpinUntil([&] {
				return Bound(scene).size() == 1;
			}));
		}
		EXPECT_EQ(Bound(scene).size(), 1) << atOnce;
		EXPECT_TRUE(view.hasUnsavedEdits()) << atOnce;
		EXPECT_TRUE(view.crashRecordDirty()) << atOnce;
	}
}

TEST_F(SceneExcelApplyTest, UnusableSheetsEmptyThePendingLayout) {
	struct Case {
		const char *name;
		int sheet;
		std::set<int> rows;
		std::vector<int> columns;
	};
	// The workbook has a single sheet, index 0, so index 1 is the first one out of range. Each
	// case breaks just one of the three conditions and leaves the others usable.
	const auto cases = std::vector<Case>{
		{ "sheet beyond the count", 1, { 1 }, { 0 } },
		{ "no rows", 0, {}, { 0 } },
		{ "no columns", 0, { 1 }, {} },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		auto scene = Scene(Tests::Stock(), nullptr);
		scene.init(Tests::EmptyDocument(), 1.f, 0);
		auto view = Graphics::View(&scene, 0);
		// Gives the scene a waiting layout, so the check below can tell whether the bind cleared
		// it. If it stayed, positions meant for this import could be applied to a later one.
		scene.keepExcelLayoutForNextApply({ { 0, Kind::Text, QPointF(3, 4) } });
		auto selected = Selection(c.columns, { { Map(Kind::Text) } });
		selected->selectedSheet = c.sheet;
		// Replaces the rows 1 and 2 that Selection always fills in; otherwise the case without
		// rows could not be expressed.
		selected->selectedRows = c.rows;
		scene.bindExcelText(workbook(), selected);
		EXPECT_FALSE(scene.hasPendingExcelLayout());
		EXPECT_TRUE(scene.excelItems().isEmpty());
		EXPECT_EQ(view.undoStack()->count(), 0);
		// Even when nothing can be made, the scene holds the selection it was given. The
		// comparison is by pointer, so it must be the same object.
		EXPECT_EQ(scene.excelSelected(), selected);
	}

	// A chosen column beyond the kind list is skipped; the others apply.
	auto scene = Scene(Tests::Stock(), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	scene.bindExcelText(
		workbook(),
		Selection({ 2, 0 }, { { Map(Kind::Text) } }));
	// The kind list has one entry, so column 2 lies past its end although it is chosen first.
	// Skipping it must not stop column 0 from being applied.
	ASSERT_EQ(Bound(scene).size(), 1);
	EXPECT_EQ(Bound(scene)[0]->excelColumn(), 0);
}

// Layout: elements made for a selection and placed directly.
class SceneExcelLayoutTest : public SceneExcelFixture {
protected:
	// Makes an element without a workbook or an import, so a test decides when it is laid out. The
	// column is set before the element is registered as bound, as the tests also do for the codes
	// and tags they make by hand.
	[[nodiscard]] Graphics::Item::Excel *text(Scene &scene, int column) {
		const auto result = scene.addExcel(
			"Column " + QString::number(column),
			QPointF(),
			Kind::Text,
			false,
			false);
		result->setExcelColumn(column);
		scene.addExcelTextItem(result);
		return result;
	}
};

TEST_F(SceneExcelLayoutTest, UnturnedLabelStacksFromTheAnchorOrTheOrigin) {
	auto scene = Scene(Tests::Stock(), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	// All three columns are chosen because an empty choice changes where the first element goes,
	// as the end of this test shows.
	scene.setExcelSelected(Selection({ 0, 1, 2 }, { {}, {}, {} }));
	const auto a = text(scene, 0);
	const auto b = text(scene, 1);
	const auto c = text(scene, 2);
	// Bounding rectangles include room for the handles, so this inset is taken off each step. The
	// next y is the previous y plus 5 plus the height less 8.
	const auto inset = double(st::itemBorder.handleSize);
	EXPECT_EQ(inset, 8.);

	// Nothing outside the placed list: the stack starts at (0, 0), not
	// at the label's corner.
	scene.initExcelTextLayout({ a, b, c }, false, false);
	EXPECT_EQ(a->pos(), QPointF(0, 0));
	EXPECT_EQ(b->pos(), QPointF(0, 5 + a->boundingRect().height() - inset));
	EXPECT_EQ(
		c->pos().y() - b->pos().y(),
		5 + b->boundingRect().height() - inset);

	// A placed element is the anchor of the next ones.
	a->setPos(20, 30);
	scene.initExcelTextLayout({ b, c }, false, false);
	EXPECT_EQ(
		b->pos(),
		QPointF(20, 30 + 5 + a->boundingRect().height() - inset));

	// The next element starts the step gap below the anchor's bounding
	// rectangle less the inset: 37 below a 40-high one at 100 %.
	const auto code = scene.addExcel("40", QPointF(), Kind(5), false, false);
	code->setExcelColumn(2);
	scene.addExcelTextItem(code);
	code->setPos(20, 30);
	// c is outside the list as well, yet the code, registered after it, is the anchor. For a
	// 40-high code at y 30 the next element starts at 30 + 40 - 3 = 67.
	scene.initExcelTextLayout({ a, b }, false, false);
	EXPECT_EQ(
		a->pos(),
		QPointF(20, 30 + code->boundingRect().height() - 3));
	a->setPos(20, 30);
	// Qt hands a removed item back to the caller, so the test has to delete it. It is unbound
	// first; otherwise the next layout could take a deleted element as its anchor.
	scene.removeItem(code);
	scene.unbindExcelItem(code);
	delete code;
	scene.initExcelTextLayout({ b, c }, false, false);
	const auto below = QPointF(20, 30 + 5 + a->boundingRect().height() - inset);
	EXPECT_EQ(b->pos(), below);

	// An RFID element keeps its place and takes no room.
	const auto rfid = scene.addExcel("E200", QPointF(), Kind(14), false, false);
	rfid->setExcelColumn(2);
	scene.addExcelTextItem(rfid);
	const auto rfidPos = rfid->pos();
	// The tag leads the list, yet b gets the place the first element would have had, so the tag
	// neither moves nor shifts what follows.
	scene.initExcelTextLayout({ rfid, b, c }, false, false);
	EXPECT_EQ(rfid->pos(), rfidPos);
	EXPECT_EQ(b->pos(), below);

	// Without chosen columns the first element is centred on the label.
	scene.excelSelected()->selectedColumns.clear();
	// c goes to the middle, but b ends below a at (20, 30) as before, so the centred element does
	// not become the anchor for the one after it.
	scene.initExcelTextLayout({ c, b }, false, false);
	EXPECT_EQ(c->sceneBoundingRect().center(), scene.sceneRect().center());
	EXPECT_EQ(b->pos(), below);
}

TEST_F(SceneExcelLayoutTest, GapsFollowTheInterfaceScaleInTheirOwnProcess) {
	// EXPECT_EXIT runs the block in a child process, so the 150 % scale cannot leak into other
	// tests. The gap becomes 7, since 5 times 1.5 is 7.5 and the fraction is dropped. The parent
	// sees only the exit code, which is why the result is folded into one flag and returned as 0
	// or 1, and _Exit leaves without running destructors.
	EXPECT_EXIT({
		style::StartManager(150);
		auto scene = Scene(Tests::Stock(), nullptr);
		scene.init(Tests::EmptyDocument(), 1.f, 0);
		scene.setExcelSelected(Selection({ 0, 1 }, { {}, {} }));
		const auto a = text(scene, 0);
		const auto b = text(scene, 1);
		scene.initExcelTextLayout({ a, b }, false, false);
		// The gap is scaled here; the inset is the style's, scaled when
		// the styles first start.
		const auto inset = double(st::itemBorder.handleSize);
		const auto ok = (style::ConvertScale(5) == 7)
			&& (b->pos().y() == 7 + a->boundingRect().height() - inset);
		std::_Exit(ok ? 0 : 1);
	}, ::testing::ExitedWithCode(0), "");
}

TEST_F(SceneExcelLayoutTest, VerticalArrangementRestartsAtTheTop) {
	auto scene = Scene(Tests::Stock(), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	scene.setExcelSelected(Selection({ 0 }, { {} }));
	scene.excelSelected()->verticalArrangement = 1;
	auto items = QList<Graphics::Item::Excel*>();
	// Twelve equal texts are together taller than the label, which forces at least one restart.
	for (auto i = 0; i != 12; ++i) {
		items.push_back(text(scene, 0));
	}
	scene.initExcelTextLayout(items, false, false);
	const auto label = scene.sceneRect();
	auto restarts = 0;
	for (auto i = 1; i != items.size(); ++i) {
		const auto previous = items[i - 1];
		const auto y = items[i]->pos().y();
		// A restart returns to the top at the same x, so later elements lie over the earlier ones
		// instead of opening a second column.
		EXPECT_EQ(items[i]->pos().x(), 0.);
		if (y == label.top()) {
			++restarts;
			// A restart is right only if the next element would have reached the bottom edge. With
			// heights of 40 and the previous one at y 100, the next would span 137 to 177, so the
			// label may end no lower than 177. Using the previous height twice works because all
			// the texts are equal.
			EXPECT_LE(
				label.bottom(),
				previous->pos().y() + 5
					+ 2 * previous->boundingRect().height() - 8);
		} else {
			EXPECT_EQ(y, previous->pos().y() + 5
				+ previous->boundingRect().height() - 8);
		}
	}
	EXPECT_GE(restarts, 1);

	// Without the flag the column runs on below the label.
	scene.excelSelected()->verticalArrangement = 0;
	scene.initExcelTextLayout(items, false, false);
	EXPECT_GT(items.back()->pos().y(), label.bottom());
}

TEST_F(SceneExcelLayoutTest, TurnedLabelRunsUpInColumnsAndWraps) {
	auto scene = Scene(Tests::Stock(Graphics::Direction::Turned), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	scene.setExcelSelected(Selection({ 0 }, { {} }));
	auto items = QList<Graphics::Item::Excel*>();
	// Sixty elements are enough to fill columns across the whole label and return to its left
	// edge, which the checks on `lefts` rely on.
	for (auto i = 0; i != 60; ++i) {
		items.push_back(text(scene, 0));
	}
	scene.initExcelTextLayout(items, false, false);
	const auto label = scene.sceneRect();
	const auto first = items[0]->sceneBoundingRect();
	EXPECT_EQ(first.left(), label.left());
	EXPECT_EQ(first.bottom(), label.bottom());
	// The second runs up the same column.
	const auto second = items[1]->sceneBoundingRect();
	EXPECT_EQ(second.left(), label.left());
	// The step upwards uses the element's own width, with a gap of 10 instead of 5. For a width of
	// 100 the second bottom edge is 10 + 92 = 102 above the first.
	EXPECT_EQ(
		second.bottom(),
		label.bottom() - 10 - (items[0]->boundingRect().width() - 8));
	// Columns move right and start again at the left edge.
	auto lefts = std::vector<double>();
	for (const auto item : items) {
		const auto rect = item->sceneBoundingRect();
		// Collects the left edge each time it changes between neighbours, so one entry stands for
		// one column. The first element of each column must sit on the bottom edge.
		if (lefts.empty() || lefts.back() != rect.left()) {
			lefts.push_back(rect.left());
			EXPECT_EQ(rect.bottom(), label.bottom());
		}
	}
	ASSERT_GE(lefts.size(), 3u);
	EXPECT_GT(lefts[1], lefts[0]);
	// The first column already accounts for one entry at the left edge, so any other count means
	// that the columns came back there after running out of width.
	EXPECT_NE(
		std::count(lefts.begin(), lefts.end(), label.left()),
		1);

	auto image = QImage(scene.sceneRect().size().toSize(), QImage::Format_ARGB32);
	image.fill(Qt::white);
	auto p = QPainter(&image);
	scene.render(&p);
	// The painter is still alive, so its work on the image has to be ended before the image is
	// passed on.
	p.end();
	Tests::SaveArtifact(image, "excel_layout_turned");

	// With the flag they run along the bottom edge.
	scene.excelSelected()->verticalArrangement = 1;
	// These 57 are outside the list placed next and would otherwise offer an anchor. Hidden ones
	// are passed over, so the first of the three starts at the label's corner.
	for (const auto item : items.mid(3)) {
		item->hide();
	}
	scene.initExcelTextLayout(items.mid(0, 3), false, false);
	for (const auto item : items.mid(0, 3)) {
		EXPECT_EQ(item->sceneBoundingRect().bottom(), label.bottom());
	}
	EXPECT_EQ(items[0]->sceneBoundingRect().left(), label.left());
	EXPECT_EQ(
		items[1]->sceneBoundingRect().left(),
		label.left() + 5 + items[0]->boundingRect().height() - 8);

}

TEST_F(SceneExcelLayoutTest, PreviewPositionsAreRecordedAndApplied) {
	auto preview = Scene(
		Tests::Stock(), Tests::EmptyDocument(), 1.f, 1, nullptr,
		true, false, nullptr, false, true);
	preview.setExcelSelected(Selection({ 0, 1 }, { {}, {} }));
	const auto a = text(preview, 0);
	const auto b = text(preview, 1);
	// Shares column 1 with b, so if hidden elements were recorded, that column would have two
	// competing positions.
	const auto hidden = text(preview, 1);
	hidden->hide();
	a->setPos(11, 12);
	b->setPos(21, 22);
	// What the preview shows, as the dialog keeps it: the hidden one is
	// not in it, and an RFID tag keeps no place.
	const auto rfid = preview.addExcel("E200", QPointF(), Kind::Rfid, false, false);
	rfid->setExcelColumn(0);
	preview.addExcelTextItem(rfid);
	const auto shown = Graphics::BoundPositions(preview.shownDocument());
	const auto snapshot = QList<Scene::ExcelItemLayoutSnapshot>(
		shown.begin(),
		shown.end());
	// Four elements are bound, but only a and b count: one is hidden and one is a tag.
	ASSERT_EQ(snapshot.size(), 2);

	auto scene = Scene(Tests::Stock(), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	// Made in the opposite column order to the preview, so the positions come out right only if
	// they are matched by column and not by place in the list.
	const auto x = text(scene, 1);
	const auto y = text(scene, 0);
	auto layout = snapshot;
	// No element belongs to column 5. The entry must be ignored without disturbing the others, and
	// the whole layout counts as used up afterwards.
	layout.push_back({ 5, Kind::Text, QPointF(1, 1) });
	scene.keepExcelLayoutForNextApply(layout);
	scene.applyPendingExcelPreviewLayout();
	EXPECT_EQ(y->pos(), QPointF(11, 12));
	EXPECT_EQ(x->pos(), QPointF(21, 22));
	EXPECT_FALSE(scene.hasPendingExcelLayout());
}

// The elements a document makes for chosen columns and lays out stand
// where the canvas's would, with the records its items write: on
// an unturned and a turned label, stacked or in restarting columns,
// after a moved first element.
TEST_F(SceneExcelLayoutTest, DocumentMakesAndLaysOutColumnsAsTheSceneDoes) {
	using Graphics::LabelDocument;
	using Graphics::LabelRenderer;
	struct Case {
		Graphics::Direction direction;
		bool vertical;
		// The canvas of a turned label turns new elements a quarter.
		bool rotated = false;
	};
	// Four rounds of four kinds plus a tag give 17 entries spread over three columns. The number
	// of trailing letters varies the text widths: entry 2 reads \"Column 2WW\", entry 3 plain
	// \"Column 3\". Codes get digits such as \"1001\", and only the bar codes use format 1.
	const auto entries = [] {
		auto result = std::vector<Graphics::BoundEntry>();
		const auto kinds = { Kind::Text, Kind::BarCode, Kind::Text, Kind::QrCode };
		auto i = 0;
		for (auto round = 0; round != 4; ++round) {
			for (const auto kind : kinds) {
				const auto text = (kind == Kind::Text)
					? ("Column " + QString::number(i) + QString(i % 3, 'W'))
					: QString::number(1000 + i);
				result.push_back({ i % 3, kind, (kind == Kind::BarCode) ? 1 : 0, text });
				++i;
			}
		}
		result.push_back({ 2, Kind::Rfid, 0, "E200" });
		return result;
	}();
	for (const auto &[direction, vertical, rotated] : {
			Case{ Graphics::Direction::Normal, false },
			Case{ Graphics::Direction::Normal, true },
			Case{ Graphics::Direction::Turned, false },
			Case{ Graphics::Direction::Turned, true },
			Case{ Graphics::Direction::Turned, false, true } }) {
		SCOPED_TRACE(testing::Message()
			<< "turned " << (direction == Graphics::Direction::Turned)
			<< " vertical " << vertical
			<< " rotated " << rotated);
		auto scene = Scene(Tests::Stock(direction), nullptr);
		scene.init(Tests::EmptyDocument(), 1.f, 0);
		if (rotated) {
			// Must be set before the elements are added below, since it affects how new ones are
			// made.
			scene.setProperty("direct", 1);
		}
		scene.setExcelSelected(Selection({ 0, 1, 2 }, { {}, {}, {} }));
		scene.excelSelected()->verticalArrangement = vertical ? 1 : 0;

		auto document = LabelDocument();
		document.label = Tests::StockLabel();
		document.direction = direction;
		const auto area = Graphics::ElementsArea(document);
		// Both sides place elements relative to this rectangle, so a difference here would make
		// all later comparisons meaningless.
		ASSERT_EQ(area, scene.sceneRect());
		auto rules = Graphics::NewElementRules();
		rules.area = area;
		rules.textPixelSize = Graphics::InitialTextPixelSize(
			area,
			tr::lng_draw_default_text(tr::now));
		rules.heightLimit = Graphics::InitialItemHeightLimit(area);
		rules.rotated = rotated;

		auto items = QList<Graphics::Item::Excel*>();
		for (const auto &entry : entries) {
			const auto item = scene.addExcel(
				entry.text,
				QPointF(),
				entry.kind,
				false,
				false);
			item->setExcelColumn(entry.column);
			item->setCodeFormat(entry.codeFormat);
			scene.addExcelTextItem(item);
			// As the load makes them: hidden until laid out.
			item->hide();
			items.push_back(item);
			// The z value is worked out from the layers already in the document, so it has to be
			// taken before the new element is appended.
			rules.z = Graphics::NextZValue(int(entry.kind), document);
			document.layers.push_back(Graphics::MakeBoundElement(entry, rules));
		}
		// The first is laid out alone and moved; the rest follow it.
		scene.initExcelTextLayout({ items[0] }, false, false);
		items[0]->show();
		// Takes the layers to place, the index of the anchor layer, if there is one, and the
		// arrangement. Nothing is placed yet, so there is no anchor here; the later call names
		// layer 0.
		Graphics::LayOutBoundElements(document, { 0 }, std::nullopt, vertical);
		const auto shift = QPointF(20, 30) - items[0]->pos();
		items[0]->setPos(items[0]->pos() + shift);
		// The record gets the same shift as the item, not the point (20, 30) itself, because its
		// stored x and y need not equal the item's position. JSON values cannot be edited in
		// place, so the fields are copied out, changed and assigned back.
		auto first = document.layers[0].object_items();
		first["x"] = first["x"].number_value() + shift.x();
		first["y"] = first["y"].number_value() + shift.y();
		document.layers[0] = first;
		// The first item is visible and outside the list, so it is the anchor, matching index 0 in
		// the document's call. The items stay hidden until this call is done.
		scene.initExcelTextLayout(items.mid(1), false, false);
		for (const auto item : items) {
			item->show();
		}
		auto rest = std::vector<std::size_t>();
		for (auto i = std::size_t(1); i != entries.size(); ++i) {
			rest.push_back(i);
		}
		Graphics::LayOutBoundElements(document, rest, 0, vertical);

		auto wraps = 0;
		for (auto i = 0; i != items.size(); ++i) {
			SCOPED_TRACE(i);
			if (rotated && entries[i].kind == Kind::Rfid) {
				// Off a scene a tag has no button to turn about with it;
				// the preview turns none.
				continue;
			}
			const auto item = items[i];
			auto expected = LabelDocument::StoredRecord(item->writtenObject());
			auto record = document.layers[i].object_items();
			// Coordinates are computed along two paths and may differ by rounding, so they are
			// compared with a tolerance and then removed. What remains has to match exactly as
			// text; the keys are sorted, so their order cannot cause a difference.
			for (const auto key : { "x", "y" }) {
				EXPECT_NEAR(
					record[key].number_value(),
					expected[key].number_value(),
					1e-9) << key;
				record.erase(key);
				expected.erase(key);
			}
			EXPECT_EQ(json11::Json(record).dump(), json11::Json(expected).dump());
			if (entries[i].kind == Kind::Rfid) {
				continue;
			}
			// Equal records do not prove equal geometry, so the rectangle measured from the
			// document is also held against the one the canvas item reports.
			const auto measured = LabelRenderer::measure(
				document,
				document.layers[i]);
			ASSERT_TRUE(measured.has_value());
			const auto bounds = item->sceneBoundingRect();
			EXPECT_NEAR(measured->bounds.left(), bounds.left(), 1e-9);
			EXPECT_NEAR(measured->bounds.top(), bounds.top(), 1e-9);
			EXPECT_NEAR(measured->bounds.width(), bounds.width(), 1e-9);
			EXPECT_NEAR(measured->bounds.height(), bounds.height(), 1e-9);
			// Moving left or up from the previous element shows a new column or a restart. The
			// pair of items 0 and 1 is skipped because the first was moved by hand.
			if (i > 1 && (bounds.left() < items[i - 1]->sceneBoundingRect().left()
					|| bounds.top() < items[i - 1]->sceneBoundingRect().top())) {
				++wraps;
			}
		}
		// Each arrangement but the plain stack starts a new column.
		if (vertical || direction == Graphics::Direction::Turned) {
			EXPECT_GE(wraps, 1);
		}
	}
}

TEST_F(SceneExcelApplyTest, NewElementsAreLaidOutAfterTheShownOnes) {
	auto scene = Scene(Tests::Stock(), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	auto view = Graphics::View(&scene, 0);
	const auto kinds = QList<Types>{
		{ Map(Kind::Text) },
		{ Map(Kind::Text) },
		{ Map(Kind::Text) },
	};
	scene.bindExcelText(workbook(), Selection({ 0 }, kinds));
	const auto first = Bound(scene)[0];
	// Moved away from where the import put it, so the test can tell stacking below the shown
	// element from stacking at the origin.
	first->setPos(40, 50);
	scene.bindExcelText(workbook(), Selection({ 0, 2 }, kinds));
	ASSERT_EQ(Bound(scene).size(), 2);
	const auto added = Bound(scene)[1];
	EXPECT_EQ(added->text(), "Tag:E200");
	// For a first element 40 high the new one starts at y 50 + 5 + 40 - 8 = 87, with the same x.
	// The first element itself is left alone.
	EXPECT_EQ(
		added->pos(),
		QPointF(40, 50 + 5 + first->boundingRect().height() - 8));
	// The selection moves from the element of the first import to the one just added.
	EXPECT_EQ(scene.selectedItems(), QList<QGraphicsItem*>{ added });
}

TEST_F(SceneExcelApplyTest, ReorderedColumnsLayTheElementsOutInTheNewOrder) {
	auto scene = Scene(Tests::Stock(), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	auto view = Graphics::View(&scene, 0);
	const auto kinds = QList<Types>{
		{ Map(Kind::Text) },
		{ Map(Kind::Text) },
	};
	scene.bindExcelText(workbook(), Selection({ 0, 1 }, kinds));
	ASSERT_EQ(Bound(scene).size(), 2);
	const auto name = Bound(scene)[0];
	const auto code = Bound(scene)[1];
	name->setPos(40, 50);
	code->setPos(100, 120);
	// Taken after the manual moves, so the final check shows that neither the repeated import nor
	// the reordering adds an undo step.
	const auto steps = view.undoStack()->count();

	// The same columns again leave the elements where they were put.
	scene.bindExcelText(workbook(), Selection({ 0, 1 }, kinds));
	EXPECT_EQ(name->pos(), QPointF(40, 50));
	EXPECT_EQ(code->pos(), QPointF(100, 120));

	// Chosen in another order they stack again from the origin in it.
	scene.bindExcelText(workbook(), Selection({ 1, 0 }, kinds));
	// The bound list keeps the order in which the elements were made, even though they are now
	// stacked the other way round, so it cannot be used to read the order on the label.
	EXPECT_EQ(Bound(scene), (QList<Graphics::Item::Excel*>{ name, code }));
	// Every bound element is being placed, so none is left as an anchor and the stack begins at
	// the origin. The manual positions are given up.
	EXPECT_EQ(code->pos(), QPointF(0, 0));
	EXPECT_EQ(
		name->pos(),
		QPointF(0, 5 + code->boundingRect().height() - 8));
	EXPECT_EQ(view.undoStack()->count(), steps);
}

} // namespace
