#include "Graphics/widgets/Scene/scene.h"

#include "Data/data_excel_document.h"
#include "Database/global.h"
#include "Graphics/items/item_base.h"
#include "Graphics/widgets/Template/template.h"
#include "graphics_items/element_fixture.h"
#include "support/child_check.h"
#include "support/label_stock.h"
#include "support/scene_fixture.h"

#include "Graphics/items/commands/base.h"
#include "Graphics/items/item_cell_text_editor.h"
#include "Graphics/items/item_table.h"
#include "Graphics/items/item_table_delegate.h"
#include "Graphics/items/item_table_widget.h"
#include "Graphics/items/item_text.h"
#include "Graphics/widgets/view.h"
#include "graphics_items/table_fixture.h"
#include "rpl/rpl.h"
#include "styles/style_Graphics.h"
#include "support/test_artifacts.h"
#include "ui/widgets/toast.h"

#include <QtGui/QClipboard>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTableWidgetItem>
#include <QtWidgets/QUndoStack>

#include <cstdlib>

namespace {

using Graphics::Scene;
using Graphics::Item::CellInitDrawRole;
using Graphics::Item::Table;
using Graphics::Item::TableWidget;
using Json = json11::Json;
using Tests::Cells;
using Tests::TableObject;
namespace Command = Graphics::Item::Command;

[[nodiscard]] Table *FindTable(const Scene &scene) {
	for (const auto item : scene.itemList(false)) {
		if (const auto table = dynamic_cast<Table*>(item)) {
			return table;
		}
	}
	return nullptr;
}

[[nodiscard]] QPoint CellCenter(TableWidget *widget, int row, int column) {
	return widget->visualRect(widget->model()->index(row, column)).center();
}

// A press, two steps of `by` with the button held, and the release.
void DragBorder(TableWidget *widget, QPoint from, QPoint by, int steps = 2) {
	const auto viewport = widget->viewport();
	QTest::mousePress(viewport, Qt::LeftButton, {}, from);
	auto at = from;
	for (auto step = 1; step <= steps; ++step) {
		at = from + by * step;
		auto move = QMouseEvent(
			QEvent::MouseMove,
			at,
			Qt::NoButton,
			Qt::LeftButton,
			{});
		QApplication::sendEvent(viewport, &move);
	}
	QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
}

[[nodiscard]] QPoint RightBorder(TableWidget *widget, int column) {
	const auto rect = widget->visualRect(widget->model()->index(0, column));
	return QPoint(rect.right(), rect.center().y());
}

[[nodiscard]] QPoint BottomBorder(TableWidget *widget, int row) {
	const auto rect = widget->visualRect(widget->model()->index(row, 0));
	return QPoint(rect.center().x(), rect.bottom());
}

// An editing scene with its view and undo stack and one table read from a
// document; the table's own set-up is stood in for by subscribing the
// grid edits as it does.
class SceneTablesTest : public Tests::SceneSuite {
protected:
	~SceneTablesTest() {
		// Released cell editors are the overlay's to dispose of.
		QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
	}

	void read(int rows, int columns) {
		scene.parseLayers(
			Tests::Layers({ TableObject(rows, columns, Cells(rows, columns)) }),
			1.f,
			0,
			false,
			false);
		table = FindTable(scene);
		ASSERT_NE(table, nullptr);
		widget = table->tableWidget();
		widget->setActive(true);
		scene.undoNotifications(
		) | rpl::with_next([=](std::pair<int, Command::Action> value) {
			notified.push_back(value);
		}, lifetime);
	}

	[[nodiscard]] QUndoStack &stack() {
		return *view.undoStack();
	}
	[[nodiscard]] int topId() {
		return stack().command(stack().index() - 1)->id();
	}
	[[nodiscard]] std::vector<int> widths() const {
		auto result = std::vector<int>();
		for (auto i = 0; i != widget->columnCount(); ++i) {
			result.push_back(widget->columnWidth(i));
		}
		return result;
	}
	[[nodiscard]] bool initDraw(int row, int column) const {
		return widget->item(row, column)->data(CellInitDrawRole).toBool();
	}

	// A click makes the cell the selection; a double-click opens it.
	void openEditor(int row, int column) {
		QTest::mouseClick(
			widget->viewport(),
			Qt::LeftButton,
			{},
			CellCenter(widget, row, column));
		QTest::mouseDClick(
			widget->viewport(),
			Qt::LeftButton,
			{},
			CellCenter(widget, row, column));
	}

	// Double-click, type over the cell's text, Return.
	void editCell(int row, int column, const QString &typed) {
		openEditor(row, column);
		const auto editor = widget->openCellEditor();
		ASSERT_NE(editor, nullptr);
		editor->selectAll();
		if (!typed.isEmpty()) {
			QTest::keyClicks(editor, typed);
		}
		QTest::keyClick(editor, Qt::Key_Return);
		ASSERT_EQ(widget->openCellEditor(), nullptr);
	}

	Scene scene{ Tests::Stock(), nullptr };
	Graphics::View view{ &scene, 0 };
	Table *table = nullptr;
	TableWidget *widget = nullptr;
	std::vector<std::pair<int, Command::Action>> notified;
	rpl::lifetime lifetime;

};

TEST_F(SceneTablesTest, NewTableIsTwoByTwoAndOnlyOneIsAllowed) {
	auto kind = Core::GraphicsType(Core::GraphicsType::Table);
	scene.onGraphicsApplies(kind, QString(), false);
	const auto added = FindTable(scene);
	ASSERT_NE(added, nullptr);
	const auto grid = added->tableWidget();
	EXPECT_EQ(grid->rowCount(), 2);
	EXPECT_EQ(grid->columnCount(), 2);
	for (auto i = 0; i != 2; ++i) {
		EXPECT_EQ(grid->rowHeight(i), 40);
		EXPECT_EQ(grid->columnWidth(i), 80);
		for (auto j = 0; j != 2; ++j) {
			ASSERT_NE(grid->item(i, j), nullptr);
			EXPECT_TRUE(grid->item(i, j)->text().isEmpty());
		}
	}
	const auto margins = grid->viewportMargins();
	EXPECT_EQ(added->rect(), QRectF(
		-10.,
		-10.,
		margins.left() + margins.right() + 20 + 162,
		margins.top() + margins.bottom() + 20 + 82));
	// Centred on the label like every new element.
	const auto paint = added->mapRectToScene(added->paintRect());
	EXPECT_NEAR(paint.center().x(), scene.sceneRect().center().x(), 1.);
	EXPECT_NEAR(paint.center().y(), scene.sceneRect().center().y(), 1.);
	ASSERT_EQ(stack().count(), 1);
	EXPECT_EQ(stack().text(0), "Add item");
	EXPECT_TRUE(static_cast<bool>(added->impl()._deleteTableCallback));

	scene.onGraphicsApplies(kind, QString(), false);
	ASSERT_NE(Ui::Toast::Current(), nullptr);
	EXPECT_EQ(Ui::Toast::Current()->text(), "Maximum one table allowed");
	EXPECT_EQ(Tests::Kinds(scene), std::vector<int>{ 15 });
	EXPECT_EQ(stack().count(), 1);

	stack().undo();
	EXPECT_TRUE(scene.itemList(false).isEmpty());
	stack().redo();
	EXPECT_EQ(FindTable(scene), added);

	auto image = QImage(400, 300, QImage::Format_ARGB32_Premultiplied);
	image.fill(Qt::white);
	{
		auto p = QPainter(&image);
		scene.render(&p, QRectF(), scene.sceneRect());
	}
	Tests::SaveArtifact(image, "scene_new_table");
}

// A print or preview scene (row 1 and on) reads the table without the
// editing reactions.
TEST_F(SceneTablesTest, ReadTablesAreWiredOnlyForEditing) {
	read(2, 2);
	EXPECT_TRUE(static_cast<bool>(table->impl()._deleteTableCallback));
	EXPECT_EQ(widget->item(1, 1)->text(), "1,1");
	EXPECT_EQ(stack().count(), 0);

	auto preview = Scene(Tests::Stock(), nullptr);
	preview.parseLayers(
		Tests::Layers({ TableObject(2, 2, Cells(2, 2)) }),
		1.f,
		1,
		true,
		false);
	const auto shown = FindTable(preview);
	ASSERT_NE(shown, nullptr);
	EXPECT_FALSE(static_cast<bool>(shown->impl()._deleteTableCallback));
}

// "locked" applies as the table is read: a print scene's page drawn from
// its records before the event loop turns draws the table locked.
TEST_F(SceneTablesTest, StoredLockTakesEffectAsItIsRead) {
	const auto locked = TableObject(2, 2, Cells(2, 2), { { "locked", true } });
	scene.parseLayers(Tests::Layers({ locked }), 1.f, 0, false, false);
	table = FindTable(scene);
	ASSERT_NE(table, nullptr);
	EXPECT_TRUE(table->isLocked());
	auto print = std::make_unique<Scene>(Tests::Stock(), nullptr);
	print->parseLayers(Tests::Layers({ locked }), 1.f, 1, false, true);
	const auto printed = FindTable(*print);
	ASSERT_NE(printed, nullptr);
	EXPECT_TRUE(printed->isLocked());
	const auto document = print->document(0);
	ASSERT_EQ(document.layers.size(), 1u);
	EXPECT_TRUE(document.layers.front()["locked"].bool_value());
}

TEST_F(SceneTablesTest, CommittedCellEditIsOneContentStep) {
	read(2, 2);
	editCell(0, 1, "2");
	EXPECT_EQ(widget->item(0, 1)->text(), "2");
	ASSERT_EQ(stack().count(), 1);
	EXPECT_EQ(topId(), Command::TableContentId);
	EXPECT_EQ(stack().text(0), "Table content");
	ASSERT_FALSE(notified.empty());
	EXPECT_EQ(notified.back().first, Command::TableContentId);
	EXPECT_EQ(notified.back().second, Command::Action::Redo);

	stack().undo();
	EXPECT_EQ(widget->item(0, 1)->text(), "0,1");
	stack().redo();
	EXPECT_EQ(widget->item(0, 1)->text(), "2");

	// The same text typed again, and an editor opened and closed.
	editCell(0, 1, "2");
	openEditor(1, 0);
	ASSERT_NE(widget->openCellEditor(), nullptr);
	QTest::keyClick(widget->openCellEditor(), Qt::Key_Return);
	EXPECT_EQ(stack().count(), 1);
}

// The cell's item goes while its editor is open: nothing to record.
TEST_F(SceneTablesTest, CellWithoutItemAtTheEndAddsNoStep) {
	read(2, 2);
	openEditor(1, 1);
	const auto editor = widget->openCellEditor();
	ASSERT_NE(editor, nullptr);
	QTest::keyClicks(editor, "x");
	const auto taken = std::unique_ptr<QTableWidgetItem>(widget->takeItem(1, 1));
	QTest::keyClick(editor, Qt::Key_Escape);
	EXPECT_EQ(widget->openCellEditor(), nullptr);
	EXPECT_EQ(stack().count(), 0);
}

struct DragCase {
	const char *name;
	bool rows;
	int line;
	int next; // -1 for the last line
};

class SceneTableDragTest
	: public SceneTablesTest
	, public ::testing::WithParamInterface<DragCase> {
};

// A drag between two lines, and one on the last line's far border: one
// step that the push leaves alone, whose undo restores both neighbours
// and the cells' prepared lines.
TEST_P(SceneTableDragTest, BorderDragIsOneSizeStep) {
	const auto &param = GetParam();
	read(3, 4);
	const auto size = [&](int line) {
		return param.rows ? widget->rowHeight(line) : widget->columnWidth(line);
	};
	const auto count = param.rows ? widget->rowCount() : widget->columnCount();
	auto before = std::vector<int>();
	for (auto i = 0; i != count; ++i) {
		before.push_back(size(i));
	}
	auto cellsSizes = 0;
	widget->cellsSizeChanges() | rpl::with_next([&] {
		++cellsSizes;
	}, lifetime);
	const auto from = param.rows
		? BottomBorder(widget, param.line)
		: RightBorder(widget, param.line);
	DragBorder(widget, from, param.rows ? QPoint(0, 6) : QPoint(6, 0));

	auto after = std::vector<int>();
	for (auto i = 0; i != count; ++i) {
		after.push_back(size(i));
	}
	EXPECT_EQ(after[param.line], before[param.line] + 12);
	if (param.next >= 0) {
		EXPECT_EQ(after[param.next], before[param.next] - 12);
	}
	ASSERT_EQ(stack().count(), 1);
	EXPECT_EQ(topId(), param.rows
		? Command::TableSetRowHeightId
		: Command::TableSetColumnWidthId);
	EXPECT_EQ(stack().text(0), param.rows
		? "Table set row height"
		: "Table set column width");
	// The push changed nothing and told nobody.
	EXPECT_TRUE(notified.empty());
	auto pushed = std::vector<int>();
	for (auto i = 0; i != count; ++i) {
		pushed.push_back(size(i));
	}
	EXPECT_EQ(pushed, after);

	// The dragged line's cells, keyed (column << 32) | row, were read
	// with prepared lines.
	auto keys = std::vector<qint64>();
	for (const auto &[key, flag] : table->impl()._resizeCellStates) {
		keys.push_back(key);
		EXPECT_TRUE(flag);
	}
	auto expected = std::vector<qint64>();
	const auto across = param.rows ? widget->columnCount() : widget->rowCount();
	for (auto place = 0; place != across; ++place) {
		expected.push_back(param.rows
			? ((qint64(place) << 32) | param.line)
			: ((qint64(param.line) << 32) | place));
	}
	std::sort(expected.begin(), expected.end());
	EXPECT_EQ(keys, expected);
	const auto cell = [&](int place) {
		return param.rows
			? std::make_pair(param.line, place)
			: std::make_pair(place, param.line);
	};
	EXPECT_FALSE(initDraw(cell(0).first, cell(0).second));

	const auto sizesBeforeUndo = cellsSizes;
	stack().undo();
	for (auto i = 0; i != count; ++i) {
		EXPECT_EQ(size(i), before[i]) << i;
	}
	EXPECT_TRUE(initDraw(cell(0).first, cell(0).second));
	ASSERT_EQ(notified.size(), 1);
	EXPECT_EQ(notified[0].second, Command::Action::Undo);
	// Only a lone line changes the grid's total.
	EXPECT_EQ(cellsSizes > sizesBeforeUndo, param.next < 0);

	stack().redo();
	for (auto i = 0; i != count; ++i) {
		EXPECT_EQ(size(i), after[i]) << i;
	}
	EXPECT_FALSE(initDraw(cell(0).first, cell(0).second));
	EXPECT_EQ(table->impl()._resizeColumnWidth, 0);
	EXPECT_EQ(table->impl()._resizeRowHeight, 0);
}

INSTANTIATE_TEST_SUITE_P(
	Lines,
	SceneTableDragTest,
	::testing::Values(
		DragCase{ "BetweenColumns", false, 2, 3 },
		DragCase{ "LastColumn", false, 3, -1 },
		DragCase{ "LastRow", true, 2, -1 }),
	[](const auto &info) { return std::string(info.param.name); });

// A press on a border without a move, and a drag out and back to where
// it began, leave no step; the column's cells lay out afresh from then on.
TEST_F(SceneTablesTest, DragsThatEndWhereTheyBeganRecordNothing) {
	read(2, 3);
	const auto before = widths();
	const auto border = RightBorder(widget, 0);
	QTest::mousePress(widget->viewport(), Qt::LeftButton, {}, border);
	QTest::mouseRelease(widget->viewport(), Qt::LeftButton, {}, border);
	EXPECT_EQ(stack().count(), 0);

	QTest::mousePress(widget->viewport(), Qt::LeftButton, {}, border);
	for (const auto to : { border + QPoint(9, 0), border }) {
		auto move = QMouseEvent(
			QEvent::MouseMove,
			to,
			Qt::NoButton,
			Qt::LeftButton,
			{});
		QApplication::sendEvent(widget->viewport(), &move);
	}
	QTest::mouseRelease(widget->viewport(), Qt::LeftButton, {}, border);
	EXPECT_EQ(widths(), before);
	EXPECT_EQ(stack().count(), 0);
	EXPECT_EQ(table->impl()._resizeColumnWidth, 80);
	EXPECT_FALSE(initDraw(0, 0));
	EXPECT_FALSE(initDraw(1, 0));
	EXPECT_TRUE(initDraw(0, 1));
}

// Paste and cut are one step each, also for unchanged texts; cells that
// cannot be edited are neither changed nor recorded.
TEST_F(SceneTablesTest, PasteAndCutAreContentSteps) {
	read(2, 2);
	QGuiApplication::clipboard()->setText("0,0\tb");
	widget->setCurrentCell(0, 0);
	QTest::keySequence(widget, QKeySequence::Paste);
	ASSERT_EQ(stack().count(), 1);
	EXPECT_EQ(topId(), Command::TableContentId);
	EXPECT_EQ(widget->item(0, 1)->text(), "b");
	EXPECT_FALSE(initDraw(0, 0));

	stack().undo();
	EXPECT_EQ(widget->item(0, 0)->text(), "0,0");
	EXPECT_EQ(widget->item(0, 1)->text(), "0,1");
	// Undone texts lay out afresh: their read lines are gone.
	EXPECT_FALSE(initDraw(0, 1));
	EXPECT_FALSE(widget->item(0, 1)->data(
		Graphics::Item::CellLinesRole).isValid());
	stack().redo();
	EXPECT_EQ(widget->item(0, 1)->text(), "b");

	widget->item(1, 0)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
	widget->clearSelection();
	widget->item(1, 0)->setSelected(true);
	widget->item(1, 1)->setSelected(true);
	QTest::keySequence(widget, QKeySequence::Cut);
	ASSERT_EQ(stack().count(), 2);
	EXPECT_EQ(widget->item(1, 0)->text(), "1,0");
	EXPECT_EQ(widget->item(1, 1)->text(), "");
	EXPECT_TRUE(initDraw(1, 0));
	stack().undo();
	EXPECT_EQ(widget->item(1, 1)->text(), "1,1");

	// An edit map of nothing but non-editable cells records nothing.
	table->impl().applyTextEdits({ { widget->item(1, 0), QString("z") } });
	EXPECT_EQ(widget->item(1, 0)->text(), "1,0");
	EXPECT_EQ(stack().count(), 2);
}

// Quitting marks the whole process for good, so the edit is closed in a
// child of its own.
TEST_F(SceneTablesTest, ClosingAnEditorWhileQuittingAddsNoStep) {
	EXPECT_EXIT({
		read(2, 2);
		openEditor(0, 0);
		const auto editor = widget->openCellEditor();
		CHILD_CHECK(editor != nullptr);
		QTest::keyClicks(editor, "x");
		Global::setQuitingApp();
		QTest::keyClick(editor, Qt::Key_Return);
		CHILD_CHECK(widget->openCellEditor() == nullptr);
		CHILD_CHECK(widget->item(0, 0)->text() != "0,0");
		CHILD_CHECK(stack().count() == 0);
		Tests::EndChild(0);
	}, ::testing::ExitedWithCode(0), "");
}

// On a continuous label a row insert, its undo and a border drag each
// measure the label again: a length set wrong on purpose is put right.
TEST_F(SceneTablesTest, LineChangesMeasureAContinuousLabelAgain) {
	// Longer than the 100 ms the measuring waits for.
	constexpr auto kSettle = 180;
	read(2, 3);
	Tests::MakeContinuous(scene);
	const auto stale = 500.f;
	const auto measured = [&](const char *what, Fn<void()> change) {
		QTest::qWait(kSettle);
		auto label = scene.labelTemplate()->label();
		label.width = stale;
		scene.labelTemplate()->bindLabel(label, false);
		change();
		QTest::qWait(kSettle);
		EXPECT_EQ(
			double(scene.labelTemplate()->label().width),
			scene.getAdaptiveLabelWidth(1.f, false)) << what;
	};
	ASSERT_NE(scene.getAdaptiveLabelWidth(1.f, false), double(stale));

	widget->setCurrentCell(0, 0);
	measured("insert", [&] { table->insertOneRowDown(); });
	EXPECT_EQ(widget->rowCount(), 3);
	measured("undo", [&] { stack().undo(); });
	EXPECT_EQ(widget->rowCount(), 2);
	measured("drag", [&] {
		DragBorder(widget, RightBorder(widget, 2), QPoint(6, 0));
	});
	EXPECT_EQ(topId(), Command::TableSetColumnWidthId);
}

// Deleting every row removes that table alone, as one "Delete item",
// whatever else is selected and whether the table is.
TEST_F(SceneTablesTest, WholeTableDeleteRemovesOnlyTheTable) {
	read(2, 2);
	const auto text = scene.addText("keep", QPointF(200., 10.));
	text->setSelected(true);
	table->setSelected(false);
	widget->selectAll();
	table->deleteSelectedRow();
	EXPECT_EQ(Tests::Kinds(scene), std::vector<int>{ 4 });
	ASSERT_EQ(stack().count(), 1);
	EXPECT_EQ(stack().text(0), "Delete item");
	EXPECT_EQ(topId(), Command::DeleteId);
	stack().undo();
	EXPECT_EQ(FindTable(scene), table);
	EXPECT_EQ(text->scene(), &scene);

	// A locked table stays.
	table->setLocked(true);
	widget->selectAll();
	table->deleteSelectedCol();
	EXPECT_EQ(FindTable(scene), table);
	EXPECT_EQ(stack().count(), 1);
}

TEST_F(SceneTablesTest, TableGeometryRefreshesTheSelection) {
	read(2, 2);
	table->setSelected(true);
	auto fired = std::vector<QList<QGraphicsItem*>>();
	scene.selectionGeometryChanges(
	) | rpl::with_next([&](QList<QGraphicsItem*> items) {
		fired.push_back(items);
	}, lifetime);
	table->setRect(table->rect().adjusted(0., 0., 20., 0.), true);
	ASSERT_EQ(fired.size(), 1);
	EXPECT_EQ(fired[0], QList<QGraphicsItem*>{ table });
}

// Outside a scene the grid edits apply and nothing is recorded; a scene
// without a view applies them too and pushes nothing.
TEST_F(SceneTablesTest, EditsOutsideAnEditingViewAreNotRecorded) {
	auto loose = Table::fromJson(TableObject(2, 2, Cells(2, 2)), 1.);
	ASSERT_NE(loose, nullptr);
	auto &impl = loose->impl();
	const auto grid = loose->tableWidget();
	impl.applyTextEdits({ { grid->item(0, 0), QString("a") } });
	EXPECT_EQ(grid->item(0, 0)->text(), "a");
	impl.columnResizeStarted(0);
	grid->setColumnWidth(0, 120);
	impl.columnResizeEnded(0);
	EXPECT_EQ(grid->columnWidth(0), 120);
	EXPECT_EQ(impl._resizeColumnWidth, 80);

	auto bare = Scene(Tests::Stock(), nullptr);
	bare.parseLayers(
		Tests::Layers({ TableObject(2, 2, Cells(2, 2)) }),
		1.f,
		0,
		false,
		false);
	const auto shown = FindTable(bare);
	ASSERT_NE(shown, nullptr);
	shown->impl().applyTextEdits(
		{ { shown->tableWidget()->item(1, 1), QString("b") } });
	EXPECT_EQ(shown->tableWidget()->item(1, 1)->text(), "b");
	shown->impl().rowResizeStarted(1);
	shown->tableWidget()->setRowHeight(1, 60);
	shown->impl().rowResizeEnded(1);
	EXPECT_EQ(shown->tableWidget()->rowHeight(1), 60);
	EXPECT_EQ(stack().count(), 0);
}

} // namespace
