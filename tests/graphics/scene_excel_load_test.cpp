#include "Graphics/widgets/Scene/scene.h"

#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Graphics/document/bound_load.h"
#include "Graphics/items/item_excel.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "lang/lang_instance.h"
#include "support/editor_context_for_tests.h"
#include "support/label_stock.h"
#include "support/test_application.h"
#include "support/scene_inner.h"
#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtWidgets/QUndoStack>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using Graphics::Scene;
using Graphics::Template;
using Kind = Core::GraphicsType;
using Mode = Graphics::BoundLoadMode;

// The label stock of this suite.
const auto kStockMm = QSizeF(100., 60.);
constexpr auto kEnglish = Core::Settings::Language::English;

[[nodiscard]] QMap<Kind, int> Map(Kind kind, int format = 0) {
	auto result = QMap<Kind, int>();
	result.insert(kind, format);
	return result;
}

// Text elements for the first `columns` columns, rows 1 and 2.
[[nodiscard]] std::shared_ptr<Data::DataExcelSelected> Texts(int columns) {
	auto result = std::make_shared<Data::DataExcelSelected>();
	result->selectedRows = { 1, 2 };
	for (auto i = 0; i != columns; ++i) {
		result->sheetColTypes.push_back({ Map(Kind::Text) });
		result->setColSelected(i);
	}
	return result;
}

// The real application gives workbooks the interface language; each test
// of this suite runs in its own process, as ctest starts them.
class SceneExcelLoadTest : public ::testing::Test {
protected:
	void SetUp() override {
		style::internal::StartFonts();
		style::StartManager(100);
		Lang::SetInstance(&_lang);
		ASSERT_TRUE(_dir.isValid());
	}
	void TearDown() override {
		Lang::SetInstance(nullptr);
	}

	// A title row "C0".."Cn" and two data rows.
	[[nodiscard]] QString workbook(int columns, const QString &name = "w") {
		auto sheet = Data::DataSheet();
		sheet.rows.resize(3);
		for (auto i = 0; i != columns; ++i) {
			sheet.rows[0].push_back("C" + QString::number(i));
			sheet.rows[1].push_back("a" + QString::number(i));
			sheet.rows[2].push_back("b" + QString::number(i));
		}
		const auto path = _dir.filePath(name + ".xlsx");
		Data::DataExcelDocument(path, true, kEnglish).createExcelFile(
			{ &sheet });
		return path;
	}
	// 20 columns as workbook() has them, column 3 holding a text too wide
	// for the first text size.
	[[nodiscard]] QString wideWorkbook() {
		auto sheet = Data::DataSheet();
		sheet.rows.resize(3);
		for (auto i = 0; i != 20; ++i) {
			const auto tail = (i == 3) ? QString(40, 'W') : QString();
			sheet.rows[0].push_back("C" + QString::number(i));
			sheet.rows[1].push_back("a" + QString::number(i) + tail);
			sheet.rows[2].push_back("b" + QString::number(i));
		}
		const auto path = _dir.filePath("wide.xlsx");
		Data::DataExcelDocument(path, true, kEnglish).createExcelFile(
			{ &sheet });
		return path;
	}
	[[nodiscard]] std::shared_ptr<Data::DataExcelDocument> open(
			const QString &path) {
		return std::make_shared<Data::DataExcelDocument>(path, false, kEnglish);
	}
	// Turns the event loop until the plans of `scene` are back.
	static void waitForPlans(Scene &scene) {
		while (!Tests::SceneInner(scene).excelLoadWatchers().isEmpty()) {
			QCoreApplication::processEvents();
			QThread::msleep(1);
		}
	}

	Tests::TestApplication _application;
	Lang::Instance _lang;
	QTemporaryDir _dir;

};

[[nodiscard]] int Visible(const Scene &scene) {
	auto result = 0;
	for (const auto item : scene.excelItems()) {
		result += item->isVisible() ? 1 : 0;
	}
	return result;
}

TEST_F(SceneExcelLoadTest, CreatesOnePerTurnAndShowsEachBatchWhenLaidOut) {
	auto scene = Scene(Tests::Stock(kStockMm), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	auto view = Graphics::View(&scene, 0);
	auto done = 0;
	scene.initExcelTextAsync(
		open(workbook(40)),
		Texts(40),
		[&] { ++done; },
		-1);
	EXPECT_TRUE(scene.excelItems().isEmpty());
	waitForPlans(scene);

	auto counts = std::vector<int>();
	auto visible = std::vector<int>();
	for (auto turn = 0; turn != 45 && !done; ++turn) {
		QCoreApplication::processEvents();
		counts.push_back(scene.excelItems().size());
		visible.push_back(Visible(scene));
	}
	ASSERT_EQ(done, 1);
	ASSERT_GE(counts.size(), 40u);
	for (auto i = 0; i != 40; ++i) {
		EXPECT_EQ(counts[i], i + 1) << "turn " << i;
		const auto laidOut = (i + 1 == 40) ? 40 : ((i + 1) / 16) * 16;
		EXPECT_EQ(visible[i], laidOut) << "turn " << i;
	}
	// One undo step for the whole load; the first element is selected.
	EXPECT_EQ(view.undoStack()->count(), 1);
	EXPECT_EQ(
		scene.selectedItems(),
		QList<QGraphicsItem*>{ scene.excelItems().front() });
	EXPECT_EQ(
		dynamic_cast<Graphics::Item::Excel*>(scene.excelItems()[5])->text(),
		"C5:a5");
	view.undoStack()->undo();
	EXPECT_EQ(scene.excelItems().front()->scene(), nullptr);
}

TEST_F(SceneExcelLoadTest, SecondStartSupersedesTheFirst) {
	auto scene = Scene(Tests::Stock(kStockMm), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	auto view = Graphics::View(&scene, 0);
	const auto path = workbook(20);
	auto first = 0;
	auto second = 0;
	scene.initExcelTextAsync(
		open(path), Texts(20), [&] { ++first; }, -1);
	waitForPlans(scene);
	for (auto turn = 0; turn != 5; ++turn) {
		QCoreApplication::processEvents();
	}
	const auto made = scene.excelItems();
	ASSERT_EQ(made.size(), 5);

	scene.initExcelTextAsync(
		open(path), Texts(20), [&] { ++second; }, -1);
	EXPECT_FALSE(Tests::SceneInner(scene).excelRecordUndo());
	ASSERT_TRUE(QTest::qWaitFor([&] { return second == 1; }));
	QTest::qWait(20);
	EXPECT_EQ(first, 0);
	EXPECT_EQ(second, 1);
	// The five made first are kept, the rest added once.
	EXPECT_EQ(scene.excelItems().size(), 20);
	EXPECT_EQ(scene.excelItems().mid(0, 5), made);
	EXPECT_EQ(view.undoStack()->count(), 0);
}

TEST_F(SceneExcelLoadTest, CancelKeepsWhatWasMadeAndDropsTheCallback) {
	auto scene = Scene(Tests::Stock(kStockMm), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	auto view = Graphics::View(&scene, 0);
	auto done = 0;
	scene.initExcelTextAsync(
		open(workbook(10)), Texts(10), [&] { ++done; }, -1);
	waitForPlans(scene);
	for (auto turn = 0; turn != 3; ++turn) {
		QCoreApplication::processEvents();
	}
	scene.cancelExcelTextItemLoad();
	QTest::qWait(30);
	EXPECT_EQ(done, 0);
	EXPECT_EQ(scene.excelItems().size(), 3);
	for (const auto item : scene.excelItems()) {
		EXPECT_EQ(item->scene(), &scene);
	}
	EXPECT_EQ(view.undoStack()->count(), 0);
}

TEST_F(SceneExcelLoadTest, UnreadyPlanFallsBackToTheSynchronousApply) {
	auto scene = Scene(Tests::Stock(kStockMm), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	const auto path = workbook(2);
	const auto document = open(path);
	// The scene's own workbook has its cells; the file is gone before
	// the worker opens it.
	ASSERT_EQ(document->sheetData(0).rows.size(), 3u);
	ASSERT_TRUE(QFile::remove(path));
	auto done = 0;
	scene.initExcelTextAsync(
		document, Texts(2), [&] { ++done; }, -1);
	ASSERT_TRUE(QTest::qWaitFor([&] { return done > 0; }));
	QTest::qWait(20);
	EXPECT_EQ(done, 1);
	ASSERT_EQ(scene.excelItems().size(), 2);
	EXPECT_EQ(
		dynamic_cast<Graphics::Item::Excel*>(scene.excelItems()[1])->text(),
		"C1:a1");
}

TEST_F(SceneExcelLoadTest, NothingToReadAppliesAtOnce) {
	auto scene = Scene(Tests::Stock(kStockMm), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	auto selected = Texts(0);
	selected->sheetColTypes = { { Map(Kind::Text) } };
	auto done = 0;
	scene.initExcelTextAsync(
		open(workbook(1)), selected, [&] { ++done; }, -1);
	EXPECT_EQ(done, 1);
	EXPECT_TRUE(Tests::SceneInner(scene).excelLoadWatchers().isEmpty());
	EXPECT_EQ(scene.excelSelected(), selected);
}

TEST_F(SceneExcelLoadTest, DestroyingTheSceneWhilePlanningDropsTheResult) {
	auto done = 0;
	{
		auto scene = Scene(Tests::Stock(kStockMm), nullptr);
		scene.init(Tests::EmptyDocument(), 1.f, 0);
		scene.initExcelTextAsync(
			open(workbook(30)), Texts(30), [&] { ++done; }, -1);
		EXPECT_EQ(Tests::SceneInner(scene).excelLoadWatchers().size(), 1);
	}
	QTest::qWait(30);
	EXPECT_EQ(done, 0);
}

TEST_F(SceneExcelLoadTest, ElementsTheLoadTakesOutAreFreed) {
	// No view: no command can hold them.
	auto scene = Scene(Tests::Stock(kStockMm), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	const auto path = workbook(3);
	auto done = 0;
	scene.initExcelTextAsync(open(path), Texts(3), [&] { ++done; }, 0);
	ASSERT_TRUE(QTest::qWaitFor([&] { return done == 1; }));
	ASSERT_EQ(scene.excelItems().size(), 3);
	auto gone = QPointer<Graphics::Item::Excel>(
		dynamic_cast<Graphics::Item::Excel*>(scene.excelItems()[2]));
	scene.initExcelTextAsync(open(path), Texts(2), [&] { ++done; }, 0);
	ASSERT_TRUE(QTest::qWaitFor([&] { return done == 2; }));
	EXPECT_EQ(scene.excelItems().size(), 2);
	EXPECT_TRUE(gone.isNull());
}

TEST_F(SceneExcelLoadTest, PlansFollowTheChoiceOrderAndRefuseBadRows) {
	const auto path = workbook(3);
	auto selected = Texts(3);
	selected->sheetColTypes[1] = { Map(Kind(9), 4), Map(Kind(14)) };
	selected->itemSelectedOrder = { { 2, Kind::Text, 0 }, { 1, Kind(9), 0 } };
	const auto plan = Scene::buildExcelTextApplyPlan(
		path, selected, 1, true, kEnglish);
	ASSERT_TRUE(plan.ready);
	auto got = std::vector<std::tuple<int, int, int, QString>>();
	for (const auto &entry : plan.items) {
		got.emplace_back(entry.column, int(entry.kind), entry.codeFormat, entry.text);
	}
	// RFID is left out on a continuous stock; codes show the bare cell.
	EXPECT_EQ(got, (std::vector<std::tuple<int, int, int, QString>>{
		{ 2, 4, 0, "C2:b2" },
		{ 1, 9, 4, "b1" },
		{ 0, 4, 0, "C0:b0" },
	}));

	struct Case {
		const char *name;
		QString path;
		int sheet;
		std::set<int> rows;
	};
	const auto cases = std::vector<Case>{
		{ "no file", _dir.filePath("none.xlsx"), 0, { 1 } },
		{ "not a workbook", QString(), 0, { 1 } },
		{ "sheet beyond the count", path, 1, { 1 } },
		{ "negative sheet", path, -1, { 1 } },
		{ "row beyond the sheet", path, 0, { 7 } },
		{ "no rows", path, 0, {} },
	};
	auto junk = QFile(_dir.filePath("junk.xlsx"));
	ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
	junk.write("not a zip at all");
	junk.close();
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		auto bad = Texts(3);
		bad->selectedSheet = c.sheet;
		bad->selectedRows = c.rows;
		const auto where = c.path.isEmpty() ? junk.fileName() : c.path;
		EXPECT_FALSE(
			Scene::buildExcelTextApplyPlan(where, bad, 0, false, kEnglish).ready);
	}
}

} // namespace

namespace preview_document {

// The bound elements a label shows, twin halves left out, by column and
// kind: the record each writes, its place apart.
using Shown = std::map<std::pair<int, int>, std::pair<QPointF, std::string>>;

[[nodiscard]] Shown ShownOf(const Graphics::LabelDocument &document) {
	auto result = Shown();
	for (const auto &entry : document.layers) {
		if (!entry.is_object()
			|| !entry["isMatchExcel"].bool_value()
			|| entry["isMirrorSelected"].bool_value()) {
			continue;
		}
		auto record = entry.object_items();
		const auto at = QPointF(
			record["x"].number_value(),
			record["y"].number_value());
		record.erase("x");
		record.erase("y");
		record.erase("zIndex");
		result[{ record["excelTextColumn"].int_value(), record["type"].int_value() }]
			= { at, json11::Json(record).dump() };
	}
	return result;
}

void ExpectSame(const Shown &document, const Shown &scene) {
	ASSERT_EQ(document.size(), scene.size());
	for (auto i = document.begin(), j = scene.begin(); i != document.end(); ++i, ++j) {
		SCOPED_TRACE(testing::Message()
			<< "column " << i->first.first << " kind " << i->first.second);
		ASSERT_EQ(i->first, j->first);
		EXPECT_NEAR(i->second.first.x(), j->second.first.x(), 1e-6);
		EXPECT_NEAR(i->second.first.y(), j->second.first.y(), 1e-6);
		EXPECT_EQ(i->second.second, j->second.second);
	}
}

// One refresh of the dialog: the columns it has checked, those checked
// in this run and the kinds it took away.
struct Step {
	std::vector<int> columns;
	std::vector<int> fresh;
	std::vector<Data::DataExcelSelected::ItemSelectedOrder> dropped;
	// Column 1 makes a Code 128 beside its text.
	bool codes = false;
	// The first row holds the titles.
	bool header = true;
};

[[nodiscard]] Step Choose(
		std::vector<int> columns,
		std::vector<int> fresh,
		std::vector<Data::DataExcelSelected::ItemSelectedOrder> dropped = {},
		bool codes = false) {
	auto result = Step();
	result.columns = std::move(columns);
	result.fresh = std::move(fresh);
	result.dropped = std::move(dropped);
	result.codes = codes;
	return result;
}

// Columns 0 to `count` - 1.
[[nodiscard]] std::vector<int> Columns(int count) {
	auto result = std::vector<int>();
	for (auto i = 0; i != count; ++i) {
		result.push_back(i);
	}
	return result;
}

// Rows 1 and 2 of a sheet of 20 columns, the step's columns chosen, each a
// text.
[[nodiscard]] std::shared_ptr<Data::DataExcelSelected> Selection(
		const Step &step) {
	auto result = std::make_shared<Data::DataExcelSelected>();
	result->selectedRows = { 1, 2 };
	for (auto i = 0; i != 20; ++i) {
		const auto chosen = std::find(
			step.columns.begin(),
			step.columns.end(),
			i) != step.columns.end();
		auto kinds = Scene::ColumnTypes();
		if (chosen) {
			kinds.push_back(Map(Kind::Text));
			if (step.codes && i == 1) {
				kinds.push_back(Map(Kind::BarCode, 1));
			}
		}
		result->sheetColTypes.push_back(kinds);
	}
	for (const auto column : step.columns) {
		result->setColSelected(column);
	}
	result->setSessionNewColumns(step.fresh);
	result->sessionReaddedItems = step.dropped;
	result->firstRowAsHeader = step.header;
	return result;
}

} // namespace preview_document

// The preview of an unbound label, refresh after refresh, shows what the
// canvas holds once that refresh's choice is confirmed: every element as
// the canvas's own load of the choice makes and sizes it, though the
// preview kept, took out and edited its elements on the way, laid out as
// the canvas lays out its elements in the order the preview keeps (those
// kept as they stood, then the new ones by column), in one batch and in
// several.
TEST_F(SceneExcelLoadTest, APreviewDocumentLoadsAsTheCanvasConfirms) {
	using namespace preview_document;
	// New codes take their first size from the current tab's label.
	auto context = Tests::EditorContextForTests();
	auto tab = QGraphicsScene();
	tab.setSceneRect(Tests::Stock(kStockMm)->rect(203));
	context.setCurrentScene(&tab);
	using Order = std::vector<std::pair<int, Kind>>;
	const auto texts = [](std::vector<int> columns) {
		auto result = Order();
		for (const auto column : columns) {
			result.emplace_back(column, Kind::Text);
		}
		return result;
	};
	const auto wide = [&] {
		auto result = texts({ 0, 2, 3, 1 });
		result.emplace_back(1, Kind::BarCode);
		const auto rest = texts(Columns(20));
		result.insert(result.end(), rest.begin() + 4, rest.end());
		return result;
	}();
	struct Refresh {
		Step step;
		Order order;
	};
	const auto refreshes = std::vector<Refresh>{
		{ Choose({ 0, 1, 2 }, { 0, 1, 2 }), texts({ 0, 1, 2 }) },
		{ Choose({ 0, 1, 2, 3 }, { 0, 1, 2, 3 }), texts({ 0, 1, 2, 3 }) },
		{ Choose({ 0, 2, 3 }, { 0, 2, 3 }), texts({ 0, 2, 3 }) },
		{ Choose(Columns(20), Columns(20), {}, true), wide },
		{ [] {
			auto bare = Choose({ 0, 1, 2 }, {});
			bare.header = false;
			return bare;
		}(), texts({ 0, 2, 1 }) },
	};
	const auto document = open(wideWorkbook());
	auto label = Scene(Tests::Stock(kStockMm), nullptr);
	label.init(Tests::EmptyDocument(), 1.f, 0);
	auto preview = Graphics::BoundPreview(label.document(0), false);
	for (auto i = 0; i != int(refreshes.size()); ++i) {
		SCOPED_TRACE(i);
		const auto &step = refreshes[i].step;
		const auto selected = Selection(step);
		preview.load(
			Graphics::BuildBoundPlan(document->sheetData(0), *selected, 0, false),
			document,
			selected,
			Mode::PreviewNew);
		preview.showRow(0);
		preview.removeHidden();
		const auto shown = ShownOf(preview.shown());

		// Confirmed: the unbound canvas loads the choice itself.
		auto canvas = Scene(Tests::Stock(kStockMm), nullptr);
		canvas.init(Tests::EmptyDocument(), 1.f, 0);
		auto view = Graphics::View(&canvas, 0);
		auto done = 0;
		canvas.initExcelTextAsync(
			document,
			Selection(step),
			[&] { ++done; },
			0);
		ASSERT_TRUE(QTest::qWaitFor([&] { return done == 1; }));
		ASSERT_EQ(shown.size(), refreshes[i].order.size());
		auto &order = canvas.excelSelected()->itemSelectedOrder;
		for (const auto &[column, kind] : refreshes[i].order) {
			order.push_back({ column, kind, 0 });
		}
		canvas.initExcelTextLayout({}, true, false);
		order.clear();
		ExpectSame(shown, ShownOf(canvas.document(0)));
	}
}

// The preview of a bound label shows the canvas label's elements as its
// own: a first refresh gives what the canvas's own load of the same choice
// gives; an element of a column no longer chosen hides and comes back at
// its place; one of the canvas label's that the dialog took away goes, a
// new one made for its column; the elements made in the dialog are never
// taken for the canvas label's.
TEST_F(SceneExcelLoadTest, APreviewOfABoundLabelKeepsTheCanvasElements) {
	using namespace preview_document;
	auto context = Tests::EditorContextForTests();
	auto tab = QGraphicsScene();
	tab.setSceneRect(Tests::Stock(kStockMm)->rect(203));
	context.setCurrentScene(&tab);
	const auto document = open(wideWorkbook());
	const auto load = [&](Scene &scene, const Step &step) {
		auto done = 0;
		scene.initExcelTextAsync(
			document,
			Selection(step),
			[&] { ++done; },
			-1);
		return QTest::qWaitFor([&] { return done == 1; });
	};
	const auto bound = Choose({ 0, 1 }, { 0, 1 });
	const auto first = Choose({ 1, 0, 3 }, { 3 });
	auto canvas = Scene(Tests::Stock(kStockMm), nullptr);
	canvas.init(Tests::EmptyDocument(), 1.f, 0);
	auto view = Graphics::View(&canvas, 0);
	ASSERT_TRUE(load(canvas, bound));
	auto confirmed = Scene(Tests::Stock(kStockMm), nullptr);
	confirmed.init(Tests::EmptyDocument(), 1.f, 0);
	auto confirmedView = Graphics::View(&confirmed, 0);
	ASSERT_TRUE(load(confirmed, bound));
	ASSERT_TRUE(load(confirmed, first));

	const auto refreshOf = [&](
			Graphics::BoundPreview &preview,
			const Step &step) {
		const auto selected = Selection(step);
		preview.showSource(canvas.excelDocument(), canvas.excelSelected());
		preview.load(
			Graphics::BuildBoundPlan(document->sheetData(0), *selected, 0, false),
			document,
			selected,
			Mode::PreviewEdit);
		preview.showRow(0);
		return ShownOf(preview.shown());
	};
	auto preview = Graphics::BoundPreview(canvas.document(0), false);
	const auto refresh = [&](const Step &step) {
		return refreshOf(preview, step);
	};
	const auto atFirst = refresh(first);
	ASSERT_EQ(atFirst.size(), 3u);
	ExpectSame(atFirst, ShownOf(confirmed.document(0)));
	const auto text = [](int column) {
		return std::make_pair(column, int(Kind::Text));
	};

	// Column 1 hides and comes back where it was.
	const auto without = refresh(Choose({ 0, 3 }, { 3 }));
	EXPECT_EQ(without.size(), 2u);
	EXPECT_EQ(without.count(text(1)), 0u);
	EXPECT_EQ(without.at(text(0)), atFirst.at(text(0)));
	EXPECT_EQ(without.at(text(3)), atFirst.at(text(3)));
	ExpectSame(refresh(Choose({ 0, 1, 3 }, { 3 })), atFirst);

	// Taken away in the dialog: the canvas label's column 1 goes and a new
	// one is laid out after the others; column 3, made here, stays.
	const auto dropped = refresh(Choose(
		{ 0, 1, 3 },
		{},
		{ { 1, Kind::Text, 0 }, { 3, Kind::Text, 0 } }));
	ASSERT_EQ(dropped.size(), 3u);
	EXPECT_EQ(dropped.at(text(0)), atFirst.at(text(0)));
	EXPECT_EQ(dropped.at(text(3)), atFirst.at(text(3)));
	EXPECT_NE(dropped.at(text(1)).first, atFirst.at(text(1)).first);
	EXPECT_GT(
		dropped.at(text(1)).first.y(),
		atFirst.at(text(3)).first.y());

	// A column checked in a later refresh is made as the confirm's one
	// load makes it: after the first new one, not for its own text.
	auto later = Graphics::BoundPreview(canvas.document(0), false);
	refreshOf(later, first);
	const auto both = Choose({ 1, 0, 3, 2 }, { 3, 2 });
	auto twice = Scene(Tests::Stock(kStockMm), nullptr);
	twice.init(Tests::EmptyDocument(), 1.f, 0);
	auto twiceView = Graphics::View(&twice, 0);
	ASSERT_TRUE(load(twice, bound));
	ASSERT_TRUE(load(twice, both));
	ExpectSame(refreshOf(later, both), ShownOf(twice.document(0)));

	// Hidden all, nothing bound shows; cleared, the next canvas label's
	// elements are the preview's own again.
	preview.hideBound();
	EXPECT_TRUE(ShownOf(preview.shown()).empty());
	preview.clearBound();
	EXPECT_FALSE(preview.hasBound());
	EXPECT_TRUE(ShownOf(preview.shown()).empty());
}

// A preview's load makes its new elements a batch at a time, each batch
// laid out before it shows; one started again drops what the last one had
// still to make.
TEST_F(SceneExcelLoadTest, APreviewLoadsABatchAStep) {
	using namespace preview_document;
	const auto document = open(workbook(40));
	auto canvas = Scene(Tests::Stock(kStockMm), nullptr);
	canvas.init(Tests::EmptyDocument(), 1.f, 0);
	auto preview = Graphics::BoundPreview(canvas.document(0), false);
	const auto selected = Texts(40);
	const auto plan = Graphics::BuildBoundPlan(
		document->sheetData(0),
		*selected,
		0,
		false);
	preview.startLoad(plan, document, selected, Mode::PreviewNew);
	auto shown = std::vector<std::size_t>();
	while (preview.loadStep()) {
		shown.push_back(ShownOf(preview.shown()).size());
	}
	shown.push_back(ShownOf(preview.shown()).size());
	EXPECT_EQ(shown, (std::vector<std::size_t>{ 16, 32, 40 }));
	EXPECT_FALSE(preview.loadStep());

	auto again = Graphics::BoundPreview(canvas.document(0), false);
	again.startLoad(plan, document, selected, Mode::PreviewNew);
	ASSERT_TRUE(again.loadStep());
	const auto fewer = Texts(3);
	again.startLoad(
		Graphics::BuildBoundPlan(document->sheetData(0), *fewer, 0, false),
		document,
		fewer,
		Mode::PreviewNew);
	while (again.loadStep()) {
	}
	EXPECT_EQ(ShownOf(again.shown()).size(), 3u);
}
