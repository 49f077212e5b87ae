#include "test_item.h"

#include "Graphics/items/item_cell_text_editor.h"
#include "Graphics/items/item_table.h"
#include "Graphics/items/item_table_delegate.h"
#include "Graphics/items/item_table_widget.h"
#include "ui/text/text_util.h"
#include "rpl/with_next.h"
#include "support/test_artifacts.h"
#include "table_fixture.h"
#include "styles/palette.h"
#include "styles/style_Graphics.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QImage>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QPainter>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTableWidgetItem>

namespace {

using namespace Graphics::Item;
using Json = json11::Json;
using Tests::Cell;
using Tests::Cells;
using Tests::TableObject;

class TableEditorTest : public Tests::ItemSceneTest {
protected:
	~TableEditorTest() {
		// Released editors are the overlay's to dispose of; here the test
		// stands in for it.
		QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
	}

	Table *add(const Json::object &object) {
		auto table = Table::fromJson(object, 1.);
		EXPECT_NE(table, nullptr);
		if (!table) {
			return nullptr;
		}
		const auto result = table.release();
		scene.addItem(result);
		const auto delegate = result->tableWidget()->delegate();
		delegate->editorCreated() | rpl::with_next([=](QWidget */*editor*/) {
			events.push_back("created");
		}, lifetime);
		delegate->editStarted() | rpl::with_next([=](ItemDelegate::Cell /*cell*/) {
			events.push_back("started");
		}, lifetime);
		delegate->editorReleased() | rpl::with_next([=](QWidget *editor) {
			events.push_back("released");
			editor->deleteLater();
		}, lifetime);
		delegate->editFinished() | rpl::with_next([=](ItemDelegate::Cell /*cell*/) {
			events.push_back("finished");
		}, lifetime);
		return result;
	}

	// A click on the cell, so it is the whole selection.
	static void click(TableWidget *widget, int row, int column) {
		QTest::mouseClick(
			widget->viewport(),
			Qt::LeftButton,
			{},
			widget->visualRect(widget->model()->index(row, column)).center());
	}
	static void doubleClick(TableWidget *widget, int row, int column) {
		QTest::mouseDClick(
			widget->viewport(),
			Qt::LeftButton,
			{},
			widget->visualRect(widget->model()->index(row, column)).center());
	}

	std::vector<std::string> events;
	rpl::lifetime lifetime;
};

// A double-click opens the cell's editor over it; typed text goes in,
// Alt+Return breaks the line and Return commits and moves down.
TEST_F(TableEditorTest, DoubleClickTypeAndReturn) {
	const auto table = add(TableObject(2, 2, Cells(2, 2)));
	const auto widget = table->tableWidget();
	const auto delegate = widget->delegate();
	ASSERT_TRUE(widget->item(0, 1)->data(CellInitDrawRole).toBool());

	click(widget, 0, 1);
	EXPECT_EQ(widget->openCellEditor(), nullptr);
	doubleClick(widget, 0, 1);
	const auto editor = widget->openCellEditor();
	ASSERT_NE(editor, nullptr);
	EXPECT_TRUE(widget->isEditing());
	EXPECT_TRUE(widget->arrowsInEditor());
	EXPECT_EQ(events, (std::vector<std::string>{ "created", "started" }));
	EXPECT_EQ(editor->toPlainText(), "0,1");
	EXPECT_EQ(editor->textCursor().position(), 3);

	auto texts = std::vector<QString>();
	delegate->editorTextChanged() | rpl::with_next([&](QString text) {
		texts.push_back(text);
	}, lifetime);
	QTest::keyClicks(editor, "ab");
	QTest::keyClick(editor, Qt::Key_Return, Qt::AltModifier);
	QTest::keyClicks(editor, "c");
	EXPECT_EQ(editor->toPlainText(), "0,1ab\nc");
	ASSERT_FALSE(texts.empty());
	EXPECT_EQ(texts.back(), "0,1ab\nc");
	// Two lines make the editor taller than its cell.
	EXPECT_GT(editor->height(), editor->cellRect().height());
	EXPECT_TRUE(widget->item(0, 1)->data(CellInitDrawRole).toBool());

	QTest::keyClick(editor, Qt::Key_Return);
	EXPECT_EQ(widget->openCellEditor(), nullptr);
	EXPECT_FALSE(widget->isEditing());
	EXPECT_EQ(widget->item(0, 1)->text(), "0,1ab\nc");
	EXPECT_FALSE(widget->item(0, 1)->data(CellInitDrawRole).toBool());
	EXPECT_FALSE(widget->item(0, 1)->data(CellLinesRole).isValid());
	EXPECT_EQ(
		events,
		(std::vector<std::string>{
			"created", "started", "released", "finished" }));
	// Return went on to the grid: the selection moved down.
	EXPECT_TRUE(widget->item(1, 1)->isSelected());
	EXPECT_FALSE(widget->item(0, 1)->isSelected());
}

// A click on the cell that is already the whole selection edits it too;
// Escape closes the editor and keeps the cell's text.
TEST_F(TableEditorTest, SecondClickEditsAndEscapeCancels) {
	const auto table = add(TableObject(2, 2, Cells(2, 2)));
	const auto widget = table->tableWidget();
	click(widget, 1, 0);
	EXPECT_EQ(widget->openCellEditor(), nullptr);
	click(widget, 1, 0);
	const auto editor = widget->openCellEditor();
	ASSERT_NE(editor, nullptr);
	QTest::keyClicks(editor, "zz");
	QTest::keyClick(editor, Qt::Key_Escape);
	EXPECT_EQ(widget->openCellEditor(), nullptr);
	EXPECT_EQ(widget->item(1, 0)->text(), "1,0");
	EXPECT_TRUE(widget->item(1, 0)->data(CellInitDrawRole).toBool());

	// A click on another cell after a one-cell selection edits nothing.
	click(widget, 0, 0);
	EXPECT_EQ(widget->openCellEditor(), nullptr);
}

// Typing on a selected cell opens its editor with just the typed key;
// arrows then commit and move. After a click the arrows stay in the text.
TEST_F(TableEditorTest, TypeToEditAndArrows) {
	const auto table = add(TableObject(2, 3, Cells(2, 3)));
	const auto widget = table->tableWidget();
	widget->setCurrentCell(0, 0);

	// Keys with Control or Alt start nothing.
	QTest::keyClick(widget, Qt::Key_Q, Qt::ControlModifier);
	QTest::keyClick(widget, Qt::Key_Q, Qt::AltModifier);
	EXPECT_EQ(widget->openCellEditor(), nullptr);

	QTest::keyClicks(widget, "Q");
	auto editor = widget->openCellEditor();
	ASSERT_NE(editor, nullptr);
	EXPECT_FALSE(widget->arrowsInEditor());
	EXPECT_EQ(editor->toPlainText(), "Q");
	EXPECT_EQ(editor->textCursor().position(), 1);
	// Later keys reach the editor, typed at the grid or at the editor.
	QTest::keyClicks(widget, "r");
	QTest::keyClicks(editor, "s");
	EXPECT_EQ(editor->toPlainText(), "Qrs");
	QTest::keyClick(editor, Qt::Key_Right);
	EXPECT_EQ(widget->openCellEditor(), nullptr);
	EXPECT_EQ(widget->item(0, 0)->text(), "Qrs");
	EXPECT_TRUE(widget->item(0, 1)->isSelected());

	// Opened by double-click, Right moves the text cursor.
	doubleClick(widget, 0, 1);
	editor = widget->openCellEditor();
	ASSERT_NE(editor, nullptr);
	QTest::keyClick(editor, Qt::Key_Home);
	QTest::keyClick(editor, Qt::Key_Right);
	EXPECT_EQ(widget->openCellEditor(), editor);
	EXPECT_EQ(editor->textCursor().position(), 1);
	// Tab always commits and moves on.
	QTest::keyClicks(editor, "x");
	QTest::keyClick(editor, Qt::Key_Tab);
	EXPECT_EQ(widget->openCellEditor(), nullptr);
	EXPECT_EQ(widget->item(0, 1)->text(), "0x,1");
	EXPECT_TRUE(widget->item(0, 2)->isSelected());

	// A cell that is not editable takes no typed text.
	widget->item(0, 2)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
	QTest::keyClicks(widget, "w");
	EXPECT_EQ(widget->openCellEditor(), nullptr);
	EXPECT_EQ(widget->item(0, 2)->text(), "0,2");
}

// The editor's rect covers the shared borders of a cell: a middle cell
// grows on all four sides, the top-left one only right and down.
TEST_F(TableEditorTest, EditorCellRectAndGeometry) {
	const auto table = add(TableObject(3, 3, Cells(3, 3)));
	const auto widget = table->tableWidget();
	auto rects = std::vector<QRect>();
	widget->delegate()->editorGeometryChanged() | rpl::with_next([&](QRect r) {
		rects.push_back(r);
	}, lifetime);
	const auto cell = [&](int row, int column) {
		return widget->visualRect(widget->model()->index(row, column));
	};
	const auto open = [&](int row, int column) {
		widget->clearSelection();
		widget->setCurrentCell(row, column);
		widget->editItem(widget->model()->index(row, column));
		return widget->openCellEditor();
	};
	auto editor = open(1, 1);
	ASSERT_NE(editor, nullptr);
	EXPECT_EQ(editor->position(), 0);
	EXPECT_EQ(editor->cellRect(), cell(1, 1).adjusted(-1, -1, 1, 1));
	EXPECT_EQ(editor->width(), cell(1, 1).width() + 2);
	EXPECT_EQ(editor->height(), cell(1, 1).height() + 2);
	ASSERT_FALSE(rects.empty());
	EXPECT_EQ(rects.back(), editor->cellRect());
	QTest::keyClick(editor, Qt::Key_Escape);

	editor = open(0, 0);
	ASSERT_NE(editor, nullptr);
	EXPECT_EQ(
		editor->position(),
		TableHelper::FirstColumn | TableHelper::FirstRow);
	EXPECT_EQ(editor->cellRect(), cell(0, 0).adjusted(0, 0, 1, 1));
	QTest::keyClick(editor, Qt::Key_Escape);

	editor = open(2, 2);
	ASSERT_NE(editor, nullptr);
	EXPECT_EQ(editor->cellRect(), cell(2, 2).adjusted(-1, -1, 0, 0));
	// A taller text reaches the geometry stream with its height.
	editor->setPlainText("1\n2\n3\n4");
	const auto height = editor->height();
	EXPECT_GT(height, editor->cellRect().height());
	QStyleOptionViewItem option;
	widget->delegate()->updateEditorGeometry(editor, option, QModelIndex());
	EXPECT_EQ(rects.back().height(), height);
	EXPECT_EQ(rects.back().top(), editor->cellRect().top());
	QTest::keyClick(editor, Qt::Key_Escape);
}

// Pasting into the editor takes plain text only, and nothing from an
// image; line spacing goes to every paragraph of the loaded text.
TEST_F(TableEditorTest, PlainPasteAndLineSpacing) {
	auto cells = Cells(1, 1);
	auto first = cells[0].object_items();
	first["text"] = "one\ntwo";
	first["lineSpacing"] = 1.5;
	const auto table = add(TableObject(1, 1, Json::array{ first }));
	const auto widget = table->tableWidget();
	widget->setCurrentCell(0, 0);
	widget->editItem(widget->model()->index(0, 0));
	const auto editor = widget->openCellEditor();
	ASSERT_NE(editor, nullptr);
	EXPECT_DOUBLE_EQ(editor->lineSpacing(), 1.5);
	for (auto block = editor->document()->begin(); block.isValid();
			block = block.next()) {
		EXPECT_EQ(
			block.blockFormat().lineHeightType(),
			int(QTextBlockFormat::ProportionalHeight));
		EXPECT_DOUBLE_EQ(block.blockFormat().lineHeight(), 150.);
	}
	EXPECT_EQ(editor->document()->blockCount(), 2);

	editor->selectAll();
	auto rich = new QMimeData();
	rich->setHtml("<b>bold</b> <i>word</i>");
	rich->setText("bold word");
	QGuiApplication::clipboard()->setMimeData(rich);
	editor->paste();
	EXPECT_EQ(editor->toPlainText(), "bold word");
	EXPECT_FALSE(editor->document()->toHtml().contains("font-weight:600"));
	EXPECT_FALSE(editor->document()->toHtml().contains("font-weight:700"));

	auto image = QImage(4, 4, QImage::Format_ARGB32);
	image.fill(Qt::red);
	auto picture = new QMimeData();
	picture->setImageData(image);
	QGuiApplication::clipboard()->setMimeData(picture);
	editor->paste();
	EXPECT_EQ(editor->toPlainText(), "bold word");

	// An empty text takes no spacing: its cursor starts at the end.
	auto empty = CellTextEditor(0);
	empty.setLineSpacing(2.);
	empty.updateLineSpacing();
	EXPECT_EQ(empty.document()->begin().blockFormat().lineHeight(), 0.);
	QTest::keyClick(editor, Qt::Key_Escape);
}

TEST_F(TableEditorTest, PastesIntoCellsStopAtTheLongestText) {
	const auto limit = Util::kMaxTextLength;
	const auto table = add(TableObject(1, 2, Cells(1, 2)));
	const auto widget = table->tableWidget();

	// From the grid: each field is cut to the longest text.
	auto edits = std::vector<TableWidget::TextEdits>();
	widget->textsEdited() | rpl::with_next([&](TableWidget::TextEdits map) {
		edits.push_back(std::move(map));
	}, lifetime);
	QGuiApplication::clipboard()->setText(
		QString(limit + 5, QChar('g')) + "\tshort");
	widget->setCurrentCell(0, 0);
	QTest::keySequence(widget, QKeySequence::Paste);
	ASSERT_EQ(edits.size(), 1u);
	EXPECT_EQ(edits[0][widget->item(0, 0)], QString(limit, QChar('g')));
	EXPECT_EQ(edits[0][widget->item(0, 1)], "short");

	// In the cell's editor: the paste takes the room left, a key none.
	widget->setCurrentCell(0, 1);
	widget->editItem(widget->model()->index(0, 1));
	const auto editor = widget->openCellEditor();
	ASSERT_NE(editor, nullptr);
	editor->setPlainText("ab");
	editor->moveCursor(QTextCursor::End);
	QGuiApplication::clipboard()->setText(QString(2 * limit, QChar('p')));
	editor->paste();
	EXPECT_EQ(editor->toPlainText().size(), limit);
	EXPECT_TRUE(editor->toPlainText().startsWith("abp"));
	QTest::keyClick(editor, Qt::Key_Q);
	EXPECT_EQ(editor->toPlainText().size(), limit);
	EXPECT_FALSE(editor->toPlainText().contains('q'));
	QTest::keyClick(editor, Qt::Key_Escape);
}

// A short text sits in the middle of a tall editor, and a click on it
// lands in it; the editor is tinted inside its frame.
TEST_F(TableEditorTest, EditorCentresItsText) {
	auto object = TableObject(1, 1, Json::array{
		Cell(0, 0, "middle", { { "height", 200 }, { "width", 200 } }) });
	const auto table = add(object);
	const auto widget = table->tableWidget();
	widget->setRowHeight(0, 200);
	widget->setColumnWidth(0, 200);
	widget->setCurrentCell(0, 0);
	widget->editItem(widget->model()->index(0, 0));
	const auto editor = widget->openCellEditor();
	ASSERT_NE(editor, nullptr);
	EXPECT_GT(editor->centringOffset(), 50);

	const auto image = editor->grab().toImage();
	Tests::SaveArtifact(image, "table_cell_editor");
	const auto fill = QColor(231, 245, 241);
	EXPECT_EQ(image.pixelColor(10, 10), fill);
	const auto line = st::themeColor->color;
	EXPECT_EQ(image.pixelColor(1, 100), line);
	EXPECT_EQ(image.pixelColor(image.width() - 2, 100), line);
	EXPECT_EQ(image.pixelColor(100, image.height() - 2), line);
	// Text pixels lie around the middle row, none near the top.
	const auto dark = [&](int fromY, int toY) {
		for (auto y = fromY; y != toY; ++y) {
			for (auto x = 5; x != image.width() - 5; ++x) {
				if (image.pixelColor(x, y).lightness() < 100) {
					return true;
				}
			}
		}
		return false;
	};
	EXPECT_FALSE(dark(5, 60));
	EXPECT_TRUE(dark(85, 115));

	// A click on the text's right half puts the cursor there.
	const auto row = image.height() / 2;
	QTest::mouseClick(
		editor->viewport(),
		Qt::LeftButton,
		{},
		QPoint(editor->viewport()->width() - 10, row));
	EXPECT_EQ(editor->textCursor().position(), 6);
	QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(4, row));
	EXPECT_EQ(editor->textCursor().position(), 0);
	QTest::keyClick(editor, Qt::Key_Escape);
}

// A merged block is edited as one cell: its editor covers the block. A
// text with an emoji is drawn wholly in the emoji family.
TEST_F(TableEditorTest, MergedBlockAndEmojiEditor) {
	auto cells = Cells(3, 3);
	auto anchor = cells[4].object_items();
	anchor["formItemMerge"] = Json::array{ cells[5], cells[7], cells[8] };
	cells = Json::array{
		cells[0], cells[1], cells[2], cells[3], anchor, cells[6] };
	const auto table = add(TableObject(3, 3, cells));
	const auto widget = table->tableWidget();
	auto started = std::vector<ItemDelegate::Cell>();
	widget->delegate()->editStarted() | rpl::with_next([&](auto cell) {
		started.push_back(cell);
	}, lifetime);
	click(widget, 2, 2);
	ASSERT_EQ(widget->selectedRanges().size(), 1);
	EXPECT_EQ(widget->selectedRanges()[0].rowCount(), 2);
	EXPECT_EQ(widget->selectedRanges()[0].columnCount(), 2);
	doubleClick(widget, 2, 2);
	const auto editor = widget->openCellEditor();
	ASSERT_NE(editor, nullptr);
	ASSERT_EQ(started.size(), 1u);
	EXPECT_EQ(started[0], (ItemDelegate::Cell{ 1, 1 }));
	const auto block = widget->visualRect(widget->model()->index(1, 1));
	EXPECT_EQ(block.width(), widget->columnWidth(1) + widget->columnWidth(2));
	EXPECT_EQ(editor->cellRect(), block.adjusted(-1, -1, 0, 0));
	EXPECT_EQ(
		editor->position(),
		TableHelper::LastColumn | TableHelper::LastRow);

	const auto family = [&] {
		editor->grab();
		auto cursor = QTextCursor(editor->document());
		cursor.movePosition(QTextCursor::End);
		return cursor.charFormat().fontFamily();
	};
	EXPECT_NE(family(), "Noto Emoji");
	editor->setPlainText("hi " + QString::fromUtf8("\xF0\x9F\x98\x80"));
	EXPECT_EQ(family(), "Noto Emoji");
	const auto picture = editor->grab().toImage();
	Tests::SaveArtifact(picture, "table_cell_editor_emoji");
	auto coloured = 0;
	for (auto y = 4; y < picture.height() - 4; ++y) {
		for (auto x = 4; x < picture.width() - 4; ++x) {
			const auto c = picture.pixelColor(x, y);
			coloured += (c.hsvSaturation() > 120 && c.value() > 80) ? 1 : 0;
		}
	}
	EXPECT_GT(coloured, 30);
	// Typing after the emoji stays in that family; the cell keeps it.
	QTest::keyClicks(editor, "x");
	EXPECT_EQ(family(), "Noto Emoji");
	QTest::keyClick(editor, Qt::Key_Backspace);
	QTest::keyClick(editor, Qt::Key_Return);
	EXPECT_EQ(
		widget->item(1, 1)->text(),
		"hi " + QString::fromUtf8("\xF0\x9F\x98\x80"));
}

// A cell asks for the height its text takes at its width, or for the
// size it names itself.
TEST_F(TableEditorTest, CellSizeHint) {
	const auto table = add(TableObject(1, 1, Json::array{ Cell(0, 0, "a\nb") }));
	const auto widget = table->tableWidget();
	const auto delegate = widget->delegate();
	const auto index = widget->model()->index(0, 0);
	auto option = QStyleOptionViewItem();
	option.initFrom(widget);
	option.rect = QRect(0, 0, 120, 10);
	option.font = widget->font();
	const auto lineHeight = QFontMetricsF(
		qvariant_cast<QFont>(index.data(Qt::FontRole))).lineSpacing();
	const auto two = delegate->sizeHint(option, index);
	widget->item(0, 0)->setText("a");
	const auto one = delegate->sizeHint(option, index);
	EXPECT_NEAR(two.height() - one.height(), lineHeight, 2.);
	EXPECT_GE(two.width(), 120);

	widget->item(0, 0)->setText("abcdefghijklmnopqrstuvwxyz");
	option.rect.setWidth(60);
	EXPECT_GT(delegate->sizeHint(option, index).height(), two.height());

	widget->item(0, 0)->setData(Qt::SizeHintRole, QSize(33, 44));
	EXPECT_EQ(delegate->sizeHint(option, index), QSize(33, 44));
}

// A composition shows in the selected cell before an editor exists; its
// commit opens the editor with the committed text.
TEST_F(TableEditorTest, InputMethodComposition) {
	const auto table = add(TableObject(3, 3, Cells(3, 3)));
	const auto widget = table->tableWidget();
	const auto compose = [&](QString preedit, QString commit) {
		auto format = QTextCharFormat();
		format.setFontUnderline(true);
		auto event = QInputMethodEvent(preedit, {
			QInputMethodEvent::Attribute(
				QInputMethodEvent::TextFormat,
				0,
				preedit.size(),
				format),
		});
		event.setCommitString(commit);
		QApplication::sendEvent(widget, &event);
		return event.isAccepted();
	};
	// Nothing selected: no preview, the view handles it.
	compose("ni", QString());
	EXPECT_FALSE(widget->isImePreviewActive());

	widget->setCurrentCell(1, 1);
	EXPECT_TRUE(widget->inputMethodQuery(Qt::ImEnabled).toBool());
	const auto cell = widget->visualRect(widget->model()->index(1, 1));
	EXPECT_EQ(
		widget->inputMethodQuery(Qt::ImCursorRectangle).toRect(),
		cell.translated(widget->viewport()->pos()));
	EXPECT_EQ(widget->inputMethodQuery(Qt::ImSurroundingText), QString());

	EXPECT_TRUE(compose("ni", QString()));
	EXPECT_TRUE(widget->isImePreviewActive());
	EXPECT_EQ(widget->imePreviewText(), "ni");
	EXPECT_EQ(widget->imePreviewIndex().row(), 1);
	EXPECT_EQ(widget->openCellEditor(), nullptr);

	// The middle cell's composition box grows a pixel on every side.
	const auto image = widget->viewport()->grab().toImage();
	Tests::SaveArtifact(image, "table_ime_preview");
	const auto line = st::themeColor->color;
	EXPECT_EQ(image.pixelColor(cell.center().x(), cell.top() + 4), QColor(231, 245, 241));
	EXPECT_EQ(image.pixelColor(cell.center().x(), cell.top()), line);
	EXPECT_EQ(image.pixelColor(cell.left(), cell.center().y() + 8), line);

	// A selection change to another cell ends it.
	widget->setCurrentCell(0, 0);
	EXPECT_FALSE(widget->isImePreviewActive());

	// In the top-left cell it grows only right and down.
	EXPECT_TRUE(compose("ha", QString()));
	const auto corner = widget->visualRect(widget->model()->index(0, 0));
	const auto cornerImage = widget->viewport()->grab().toImage();
	EXPECT_EQ(
		cornerImage.pixelColor(corner.right() + 1, corner.center().y() + 8),
		line);
	EXPECT_EQ(
		cornerImage.pixelColor(corner.right() + 2, corner.center().y() + 8),
		line);
	// An empty composition ends it.
	EXPECT_TRUE(compose(QString(), QString()));
	EXPECT_FALSE(widget->isImePreviewActive());

	// A commit opens the editor holding the committed text.
	EXPECT_TRUE(compose("ha", QString()));
	EXPECT_TRUE(compose(QString(), QString::fromUtf8("\xe5\x93\x88")));
	EXPECT_FALSE(widget->isImePreviewActive());
	const auto editor = widget->openCellEditor();
	ASSERT_NE(editor, nullptr);
	EXPECT_EQ(editor->toPlainText(), QString::fromUtf8("\xe5\x93\x88"));
	EXPECT_FALSE(widget->arrowsInEditor());
	// With the editor open, compositions go to it.
	EXPECT_TRUE(compose(QString(), "x"));
	EXPECT_EQ(editor->toPlainText(), QString::fromUtf8("\xe5\x93\x88") + "x");
	QTest::keyClick(editor, Qt::Key_Return);
	EXPECT_EQ(widget->item(0, 0)->text(), QString::fromUtf8("\xe5\x93\x88") + "x");

	// Without an editable cell an event clears and goes to the view.
	widget->clearSelection();
	widget->setCurrentCell(2, 2);
	widget->item(2, 2)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
	compose("no", QString());
	EXPECT_FALSE(widget->isImePreviewActive());
}

// Border drags announce their start, steps and end, in that order.
TEST_F(TableEditorTest, ResizeStreams) {
	const auto table = add(TableObject(2, 2, Cells(2, 2)));
	const auto widget = table->tableWidget();
	auto order = std::vector<std::string>();
	widget->resizeStarts() | rpl::with_next([&] {
		order.push_back("start");
	}, lifetime);
	widget->columnResizeStarts() | rpl::with_next([&](int column) {
		order.push_back("column " + std::to_string(column));
	}, lifetime);
	widget->rowResizeStarts() | rpl::with_next([&](int row) {
		order.push_back("row " + std::to_string(row));
	}, lifetime);
	widget->resizeMoves() | rpl::with_next([&] {
		order.push_back("move");
	}, lifetime);
	widget->columnResizeEnds() | rpl::with_next([&](int column) {
		order.push_back("column end " + std::to_string(column));
	}, lifetime);
	widget->rowResizeEnds() | rpl::with_next([&](int row) {
		order.push_back("row end " + std::to_string(row));
	}, lifetime);
	widget->resizeEnds() | rpl::with_next([&] {
		order.push_back("end");
	}, lifetime);
	const auto viewport = widget->viewport();
	const auto drag = [&](QPoint from, QPoint by) {
		QTest::mousePress(viewport, Qt::LeftButton, {}, from);
		for (auto step = 1; step <= 2; ++step) {
			auto move = QMouseEvent(
				QEvent::MouseMove,
				from + by * step,
				Qt::NoButton,
				Qt::LeftButton,
				{});
			QApplication::sendEvent(viewport, &move);
		}
		QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + by * 2);
	};
	const auto first = widget->visualRect(widget->model()->index(0, 0));
	drag(QPoint(first.right(), first.center().y()), QPoint(5, 0));
	EXPECT_EQ(order, (std::vector<std::string>{
		"start", "column 0", "move", "move", "column end 0", "end" }));
	order.clear();
	const auto last = widget->visualRect(widget->model()->index(1, 0));
	drag(QPoint(last.center().x(), last.bottom()), QPoint(0, 4));
	EXPECT_EQ(order, (std::vector<std::string>{
		"start", "row 1", "move", "move", "row end 1", "end" }));
	EXPECT_EQ(widget->rowHeight(1), 48);
	order.clear();
	// A press off the borders starts no drag.
	click(widget, 0, 0);
	EXPECT_TRUE(order.empty());
}

// Justified lines spread over the cell, emoji are drawn one by one in
// colour, and the print scene draws text without antialiasing.
TEST_F(TableEditorTest, EmojiJustifyAndPrintDrawing) {
	const auto smile = QString::fromUtf8("\xF0\x9F\x98\x80");
	const auto heart = QString::fromUtf8("\xE2\x9D\xA4\xEF\xB8\x8F");
	const auto justified = Json::object{
		{ "horizontalAlign", 3 },
		{ "width", 300 },
		{ "height", 50 },
	};
	const auto cell = [&](int row, QString text, Json::object changes) {
		changes["stringList"] = Json::array{ text.toStdString() };
		return Cell(row, 0, text.toStdString(), changes);
	};
	const auto table = add(TableObject(4, 1, Json::array{
		cell(0, "a" + smile + "b" + heart + "c", justified),
		cell(1, "ab cd", justified),
		cell(2, "x", justified),
		cell(3, smile + "ok", { { "width", 300 }, { "height", 50 } }),
	}, { { "width", 300 }, { "height", 200 } }));
	const auto widget = table->tableWidget();
	const auto rect = [&](int row) {
		return widget->visualRect(widget->model()->index(row, 0));
	};
	// Columns that hold ink, inside the cell's border.
	const auto inked = [&](const QImage &image, int row) {
		const auto r = rect(row).adjusted(4, 6, -4, -6);
		auto result = std::vector<int>();
		for (auto x = r.left(); x <= r.right(); ++x) {
			for (auto y = r.top(); y <= r.bottom(); ++y) {
				if (image.pixelColor(x, y).lightness() < 160) {
					result.push_back(x);
					break;
				}
			}
		}
		return result;
	};
	const auto coloured = [&](const QImage &image, int row) {
		const auto r = rect(row).adjusted(4, 6, -4, -6);
		auto result = 0;
		for (auto x = r.left(); x <= r.right(); ++x) {
			for (auto y = r.top(); y <= r.bottom(); ++y) {
				const auto c = image.pixelColor(x, y);
				result += (c.hsvSaturation() > 120 && c.value() > 80) ? 1 : 0;
			}
		}
		return result;
	};
	const auto greys = [&](const QImage &image, int row) {
		const auto r = rect(row).adjusted(4, 6, -4, -6);
		auto result = 0;
		for (auto x = r.left(); x <= r.right(); ++x) {
			for (auto y = r.top(); y <= r.bottom(); ++y) {
				const auto l = image.pixelColor(x, y).lightness();
				result += (l > 40 && l < 215) ? 1 : 0;
			}
		}
		return result;
	};
	// The grid is transparent: its picture is laid on white paper.
	const auto grab = [&] {
		auto result = QImage(
			widget->viewport()->size(),
			QImage::Format_ARGB32_Premultiplied);
		result.fill(Qt::white);
		auto p = QPainter(&result);
		p.drawImage(0, 0, widget->viewport()->grab().toImage());
		return result;
	};
	const auto image = grab();
	Tests::SaveArtifact(image, "table_cell_emoji_justify");

	// Emoji come out in colour, and the justified line reaches both ends.
	EXPECT_GT(coloured(image, 0), 50);
	EXPECT_GT(coloured(image, 3), 50);
	auto ink = inked(image, 0);
	ASSERT_FALSE(ink.empty());
	EXPECT_LT(ink.front(), rect(0).left() + 15);
	EXPECT_GT(ink.back(), rect(0).right() - 30);
	// Without emoji the line is spread by letter spacing, also end to end.
	ink = inked(image, 1);
	ASSERT_FALSE(ink.empty());
	EXPECT_LT(ink.front(), rect(1).left() + 15);
	EXPECT_GT(ink.back(), rect(1).right() - 30);
	// A single character gets no spacing: it stays at the left.
	ink = inked(image, 2);
	ASSERT_FALSE(ink.empty());
	EXPECT_LT(ink.back(), rect(2).left() + 30);
	// A centred emoji line keeps its natural width, in the middle.
	ink = inked(image, 3);
	ASSERT_FALSE(ink.empty());
	EXPECT_LT(ink.back() - ink.front(), 80);
	EXPECT_NEAR(
		(ink.front() + ink.back()) / 2.,
		rect(3).center().x(),
		6.);
	EXPECT_GT(greys(image, 1), 0);

	state().printScene = true;
	widget->viewport()->update();
	const auto printed = grab();
	Tests::SaveArtifact(printed, "table_cell_print");
	EXPECT_EQ(greys(printed, 1), 0);
	EXPECT_EQ(greys(printed, 2), 0);
	EXPECT_GT(coloured(printed, 0), 50);
	ink = inked(printed, 1);
	ASSERT_FALSE(ink.empty());
	EXPECT_GT(ink.back(), rect(1).right() - 30);
}

// The caret blinks at half the flash time while the editor has the
// focus, and only the caret's own place changes between the phases. An
// edit shows it again at once; without the focus it is not drawn.
TEST_F(TableEditorTest, CaretBlinksWhileFocused) {
	const auto flash = QApplication::cursorFlashTime();
	QApplication::setCursorFlashTime(300);
	auto window = QWidget();
	window.resize(160, 80);
	const auto editor = new CellTextEditor(0);
	editor->setParent(&window);
	editor->setGeometry(10, 10, 140, 60);
	editor->setPlainText("ab");
	editor->moveCursor(QTextCursor::End);
	window.show();
	QApplication::setActiveWindow(&window);
	editor->setFocus(Qt::OtherFocusReason);
	ASSERT_TRUE(editor->hasFocus());
	EXPECT_TRUE(editor->isCaretBlinking());
	EXPECT_TRUE(editor->isCaretShown());

	// A short text sits in the middle, and so does its caret.
	const auto caret = editor->caretRect();
	EXPECT_NEAR(caret.center().y(), editor->viewport()->height() / 2, 2);

	ASSERT_TRUE(QTest::qWaitFor([&] {
		return !editor->isCaretShown();
	}, 3000));
	const auto hidden = editor->viewport()->grab().toImage();
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return editor->isCaretShown();
	}, 3000));
	const auto shown = editor->viewport()->grab().toImage();
	Tests::SaveArtifact(shown, "table_cell_editor_caret");
	ASSERT_EQ(hidden.size(), shown.size());
	auto changed = QRect();
	for (auto y = 0; y != shown.height(); ++y) {
		for (auto x = 0; x != shown.width(); ++x) {
			if (shown.pixel(x, y) != hidden.pixel(x, y)) {
				changed |= QRect(x, y, 1, 1);
			}
		}
	}
	ASSERT_FALSE(changed.isEmpty());
	EXPECT_TRUE(caret.adjusted(-1, -1, 1, 1).contains(changed))
		<< "caret at " << caret.x() << ',' << caret.y()
		<< " drawn at " << changed.x() << ',' << changed.y();

	ASSERT_TRUE(QTest::qWaitFor([&] {
		return !editor->isCaretShown();
	}, 3000));
	QTest::keyClick(editor, Qt::Key_C);
	EXPECT_EQ(editor->toPlainText(), "abc");
	EXPECT_TRUE(editor->isCaretShown());
	EXPECT_GT(editor->caretRect().x(), caret.x());

	editor->clearFocus();
	EXPECT_FALSE(editor->isCaretBlinking());
	window.hide();
	QApplication::setCursorFlashTime(flash);
}

} // namespace
