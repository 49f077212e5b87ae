/*
 * Checks the print dialog's preview by opening a label in the editor, showing the dialog over it
 * and reading the dialog's own fields and widgets. Bound data rows or serial numbers become pages;
 * the range fields narrow them, and a refresh turns the range into a page count, an index and a
 * current page. A refresh only marks the picture dirty, and the next paint renders it, so tests
 * repaint before they look at pixels. Several tests also compare the editor's document before and
 * after, because the preview works on a scene of its own.
 */
#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Dialog/copy_line_edit.h"
#include "Dialog/offset_spin_widget.h"
#include "Dialog/print_preview.h"
#include "Graphics/items/item_excel.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/view.h"
#include "print_dialog_fixture.h"
#include "support/code_reader.h"
#include "support/scene_fixture.h"
#include "support/test_artifacts.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/label.h"
#include "styles/style_Dialog.h"

#include <QtGui/QPainter>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QUndoStack>

#include <gtest/gtest.h>

namespace {

using Dialog::PrintPreview;
using Kind = Core::GraphicsType;

// The upper limit, in milliseconds, for the wait on the refresh timer. The wait ends as soon as
// its condition holds, so a larger value costs time only when the test fails.
constexpr auto kWaitMs = 5000;

class PrintPreviewTest : public Tests::PrintDialogSuite {
protected:
	// A label bound to `rows` data rows of one column, shown as `kind`,
	// previewing row `shown` (0-based) in the editor.
	Graphics::View *openBound(int rows, Kind kind, int shown = 0) {
		// This overload hides the base's openBound, so the call names the base class to reach the
		// one that takes the rows themselves.
		return PrintDialogSuite::openBound(Rows(rows), kind, shown);
	}
	// Renders the shown dialog as the user sees it, and the preview box.
	[[nodiscard]] static QImage previewBox(PrintPreview *dialog) {
		const auto shot = dialog->grab().toImage();
		// The rectangle is in the pixels of the grabbed image, which match the dialog's
		// coordinates at a device pixel ratio of 1. It spans x 40 to 319 and y 120 to 379, wide
		// enough to hold the picture boxes that ImageBoxAndLabelTexts expects.
		return shot.copy(QRect(40, 120, 280, 260));
	}
	[[nodiscard]] static QString counter(PrintPreview *dialog) {
		return dialog->pageCounterLabel->text();
	}
	// The repaint is synchronous, so renderedImage and paintedPage already belong to the new page
	// when this returns.
	static void next(PrintPreview *dialog) {
		dialog->nextPageButton->clicked({}, Qt::LeftButton);
		dialog->repaint();
	}
	// Sends real key events, so the field's handling of typed text runs, as it would not under a
	// blocked setText. An empty `text` leaves the field empty. The focus stays in the field, so
	// nothing is committed until the caller moves it or presses Return.
	static void type(Dialog::CopyLineEdit *field, const QString &text) {
		field->setFocus();
		field->selectAll();
		QTest::keyClick(field, Qt::Key_Backspace);
		QTest::keyClicks(field, text);
	}

};

TEST_F(PrintPreviewTest, PlainLabelHasOnePageAndNoRange) {
	const auto view = EditorWindowSuite::open(Document());
	const auto dialog = showDialog(view);
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(dialog->pageCount, 1);
	EXPECT_EQ(counter(dialog), "1/1");
	// isVisibleTo tells whether the label would show along with the dialog, so a hidden counter is
	// told apart from a dialog that is itself not on screen. The counter's text is kept up to date
	// even while hidden.
	EXPECT_FALSE(dialog->pageCounterLabel->isVisibleTo(dialog));
	EXPECT_FALSE(dialog->previousPageButton->isVisibleTo(dialog));
	EXPECT_FALSE(dialog->nextPageButton->isVisibleTo(dialog));
	EXPECT_FALSE(dialog->rangeFromEdit->isVisibleTo(dialog));
	EXPECT_FALSE(dialog->allPagesRadio->isVisibleTo(dialog));
	EXPECT_FALSE(dialog->rangeFrame.isValid());
}

TEST_F(PrintPreviewTest, BoundRowsAreThePagesAndTheRangeFollowsThem) {
	// Rows count from 0 and pages from 1: the editor stands on row 2, so the dialog opens on page
	// 3 and the counter reads "3/5".
	const auto view = openBound(5, Kind::QrCode, 2);
	ASSERT_NE(view, nullptr);
	const auto scene = view->labelScene();
	const auto document = view->contentsJson(nullptr, QString(), false, 0);
	const auto undo = view->undoStack()->count();

	const auto dialog = showDialog(view);
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(dialog->pageCount, 5);
	EXPECT_TRUE(dialog->multiRowData);
	EXPECT_TRUE(dialog->allPagesRadio->isChecked());
	EXPECT_EQ(counter(dialog), "3/5");
	EXPECT_EQ(dialog->rangeFromEdit->text(), "1");
	EXPECT_EQ(dialog->rangeToEdit->text(), "5");
	EXPECT_TRUE(dialog->allPagesRadio->isVisibleTo(dialog));
	EXPECT_TRUE(dialog->rangeFrame.isValid());
	// The range row adds half as much again as the cutter box's height
	// when the dialog is prepared: a fresh combo box's, before the layout
	// gives it the dialog's combo size.
	const auto comboHeight = Ui::ComboBox(nullptr).height();
	const auto size = QSize(
		st::printPreview.size.width(),
		int(st::printPreview.size.height() + 1.5 * comboHeight));
	Tests::CheckWidgetShot(*dialog, "print_dialog_five_rows", size);

	// Paging shows the rows one by one, on the preview's own scene.
	dialog->repaint();
	for (auto page = 3; page <= 5; ++page) {
		SCOPED_TRACE(page);
		EXPECT_EQ(counter(dialog), QString("%1/5").arg(page));
		// The page as it prints: scaled into the box, a code of a dot or
		// two a module no longer reads.
		const auto read = Tests::ReadCode(dialog->pageRaster());
		EXPECT_TRUE(read.found);
		EXPECT_EQ(read.text, QString("ROW-%1").arg(page));
		// No step after the last page: the arrow checks below need the dialog to stand on 5/5,
		// where there is no next page to offer.
		if (page < 5) {
			next(dialog);
		}
	}
	EXPECT_FALSE(dialog->nextPageButton->isVisibleTo(dialog));
	EXPECT_TRUE(dialog->previousPageButton->isVisibleTo(dialog));
	dialog->previousPageButton->clicked({}, Qt::LeftButton);
	EXPECT_EQ(counter(dialog), "4/5");

	// The editor's label is as it was.
	EXPECT_EQ(scene->excelRowIndex(), 2);
	EXPECT_EQ(view->undoStack()->count(), undo);
	EXPECT_EQ(
		view->contentsJson(nullptr, QString(), false, 0).dump(),
		document.dump());
	// Closing is checked apart from paging, since the row could also be written back when the
	// dialog goes away.
	cancel();
	EXPECT_EQ(scene->excelRowIndex(), 2);
}

// Being bound to data is not enough for the range controls: with a single row multiRowData stays
// false and the dialog looks like that of an unbound label.
TEST_F(PrintPreviewTest, OneBoundRowShowsNoRange) {
	const auto view = openBound(1, Kind::Text);
	ASSERT_NE(view, nullptr);
	const auto dialog = showDialog(view);
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(dialog->pageCount, 1);
	EXPECT_FALSE(dialog->multiRowData);
	EXPECT_FALSE(dialog->allPagesRadio->isVisibleTo(dialog));
	EXPECT_FALSE(dialog->rangeFromEdit->isVisibleTo(dialog));
	EXPECT_FALSE(dialog->nextPageButton->isVisibleTo(dialog));
}

TEST_F(PrintPreviewTest, PrintCorrectsTheRangeFieldsFirst) {
	const auto view = openBound(12, Kind::Text);
	ASSERT_NE(view, nullptr);
	const auto dialog = showDialog(view);
	ASSERT_NE(dialog, nullptr);
	type(dialog->rangeFromEdit.data(), "4");
	type(dialog->rangeToEdit.data(), "");
	// The emptied field must still hold the focus here. Otherwise it would have been committed
	// already, and the test would not show that printing does the correction itself.
	ASSERT_TRUE(dialog->rangeToEdit->hasFocus());
	dialog->printButton->clicked({}, Qt::LeftButton);
	EXPECT_FALSE(dialog->rangeToEdit->hasFocus());
	// The empty end takes the start's value, 4, and not the last of the 12 rows, so the run covers
	// one page.
	EXPECT_EQ(dialog->rangeToEdit->text(), "4");
	EXPECT_EQ(dialog->printRunStarts, 1);
}

TEST_F(PrintPreviewTest, RenderRunsOnlyOnAPageChangeOrADirtyMark) {
	const auto view = openBound(3, Kind::Text);
	ASSERT_NE(view, nullptr);
	const auto dialog = showDialog(view);
	ASSERT_NE(dialog, nullptr);
	dialog->repaint();
	// QImage gives a new cache key when its pixels are replaced or changed, so an equal key after
	// a repaint means the kept picture was drawn again without rendering.
	const auto first = dialog->renderedImage.cacheKey();
	dialog->repaint();
	dialog->repaint();
	EXPECT_EQ(dialog->renderedImage.cacheKey(), first);
	EXPECT_EQ(dialog->paintedPage, 1);
	next(dialog);
	EXPECT_NE(dialog->renderedImage.cacheKey(), first);
	EXPECT_EQ(dialog->paintedPage, 2);
	const auto second = dialog->renderedImage.cacheKey();
	dialog->repaint();
	EXPECT_EQ(dialog->renderedImage.cacheKey(), second);
	// The page stays at 2, so only the dirty mark can cause the new render. The refresh sets the
	// mark, and the picture changes at the repaint after it.
	dialog->refreshPreviewView();
	EXPECT_TRUE(dialog->previewDirty);
	dialog->repaint();
	EXPECT_NE(dialog->renderedImage.cacheKey(), second);
}

TEST_F(PrintPreviewTest, CustomRangeCountsItsOwnPages) {
	const auto view = openBound(12, Kind::Text);
	ASSERT_NE(view, nullptr);
	const auto dialog = showDialog(view);
	ASSERT_NE(dialog, nullptr);

	// `storedIndex` is the index left in the dialog before the refresh; `pages`, `index`,
	// `current` and `counter` are what the refresh must make of it.
	struct Case {
		QString from;
		QString to;
		int storedIndex = 0;
		int pages = 0;
		int index = 0;
		int current = 0;
		QString counter;
	};
	// The current page is from + index - 1. For 3-7 there are five pages, so a stored index of 9
	// is cut to 5 and gives page 7, while 2 stays and gives page 4. A reversed 7-3 counts as one
	// page, the one at its start.
	const Case cases[] = {
		{ "3", "7", 9, 5, 5, 7, "5/5" },
		{ "3", "7", 2, 5, 2, 4, "2/5" },
		{ "7", "3", 1, 1, 1, 7, "1/1" },
	};
	dialog->customRangeRadio->setChecked(true);
	for (const auto &c : cases) {
		SCOPED_TRACE((c.from + "-" + c.to).toStdString());
		{
			// With signals blocked the fields' own handlers do not see the new text, so a reversed
			// pair reaches the refresh uncorrected and the stored index set below is the one it
			// works on.
			const auto blockFrom = QSignalBlocker(dialog->rangeFromEdit.data());
			const auto blockTo = QSignalBlocker(dialog->rangeToEdit.data());
			dialog->rangeFromEdit->setText(c.from);
			dialog->rangeToEdit->setText(c.to);
		}
		dialog->rangePageIndex = c.storedIndex;
		dialog->refreshPreviewView();
		EXPECT_EQ(dialog->rangePageCount, c.pages);
		EXPECT_EQ(dialog->rangePageIndex, c.index);
		EXPECT_EQ(dialog->currentPage, c.current);
		EXPECT_EQ(counter(dialog), c.counter);
	}

	// An incomplete range hides the arrows and the picture.
	dialog->rangeToEdit->clear();
	dialog->refreshPreviewView();
	EXPECT_FALSE(dialog->previousPageButton->isVisibleTo(dialog));
	EXPECT_FALSE(dialog->nextPageButton->isVisibleTo(dialog));
	// The grabbed area is compared with an image filled with its own corner pixel, so a single
	// pixel of a leftover picture would make them differ. Taking the same size and format keeps
	// the comparison to the pixels alone.
	const auto box = previewBox(dialog);
	auto blank = QImage(box.size(), box.format());
	blank.fill(box.pixel(0, 0));
	EXPECT_EQ(box, blank);
}

TEST_F(PrintPreviewTest, RangeFieldsClampWhatIsTypedAndCommitted) {
	const auto view = openBound(12, Kind::Text);
	ASSERT_NE(view, nullptr);
	const auto dialog = showDialog(view);
	ASSERT_NE(dialog, nullptr);
	const auto from = dialog->rangeFromEdit.data();
	const auto to = dialog->rangeToEdit.data();
	// QRadioButton emits clicked for a user's click or a call to click(), but not for setChecked.
	// A checked button with a count of 0 therefore shows that the dialog switched the choice
	// itself.
	auto clicks = QSignalSpy(
		dialog->customRangeRadio.data(),
		&QRadioButton::clicked);

	// Typing under All switches to Custom without a click.
	ASSERT_TRUE(dialog->allPagesRadio->isChecked());
	type(from, "0");
	EXPECT_EQ(from->text(), "1");
	EXPECT_TRUE(dialog->customRangeRadio->isChecked());
	EXPECT_FALSE(dialog->allPagesRadio->isChecked());
	EXPECT_EQ(clicks.count(), 0);
	EXPECT_TRUE(dialog->refreshTimer.isActive());
	EXPECT_EQ(dialog->refreshTimer.interval(), 120);

	// Keys arrive one at a time and the limit applies while typing: "2" is within the 12 rows,
	// then "20" is over and becomes "12". No Return or loss of focus is needed.
	type(to, "20");
	EXPECT_EQ(to->text(), "12");
	type(to, "99999999999");
	EXPECT_EQ(to->text(), "12");
	// Letters never reach the fields.
	QTest::keyClicks(to, "ab");
	EXPECT_EQ(to->text(), "12");

	// The timer refreshes once typing stops: the refresh is the timer's
	// end. It marks the page dirty, which a paint may already have drawn;
	// other events (a printer's connection) mark it too, so the mark alone
	// does not say the refresh ran.
	dialog->previewDirty = false;
	const auto drawn = dialog->renderedImage.cacheKey();
	type(to, "12");
	ASSERT_TRUE(dialog->refreshTimer.isActive());
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return !dialog->refreshTimer.isActive();
	}, kWaitMs));
	EXPECT_TRUE(dialog->previewDirty
		|| dialog->renderedImage.cacheKey() != drawn);

	// Commit fixes a to below from, and a from above to. The fields
	// commit when they lose the focus, which only an active window moves:
	// whatever the wait above let show may have taken the activation.
	QApplication::setActiveWindow(dialog->window());
	ASSERT_TRUE(QTest::qWaitForWindowActive(dialog->window()));
	// Puts a text in without the field's signals, so the limits on typing do not run and an
	// inconsistent pair can stand until the commit under test.
	const auto quietly = [](QLineEdit *field, const QString &text) {
		const auto blocker = QSignalBlocker(field);
		field->setText(text);
	};
	quietly(from, "9");
	// Typing may leave the end below the start, 4 against 9, as the user may not have finished.
	// Only the loss of focus raises it to 9.
	type(to, "4");
	EXPECT_EQ(to->text(), "4");
	ASSERT_TRUE(to->hasFocus());
	dialog->printButton->setFocus();
	EXPECT_EQ(to->text(), "9");
	quietly(to, "5");
	from->setFocus();
	quietly(from, "8");
	// Return commits as the loss of focus does, and also gives up the focus. The start, 8, is
	// above the end, 5, so the edited field is the one that gives way.
	QTest::keyClick(from, Qt::Key_Return);
	EXPECT_FALSE(from->hasFocus());
	EXPECT_EQ(from->text(), "5");
	quietly(from, "2");
	from->setFocus();
	QTest::keyClick(from, Qt::Key_Return);
	EXPECT_EQ(from->text(), "2");
	// 2 to 5 is four pages. The counter is read right after Return, so the commit has to refresh
	// the preview without waiting for the timer.
	EXPECT_EQ(counter(dialog), "1/4");

	// An emptied to takes the from.
	type(from, "3");
	type(to, "");
	QTest::keyClick(to, Qt::Key_Return);
	EXPECT_EQ(to->text(), "3");
	EXPECT_EQ(counter(dialog), "1/1");

	// All puts the whole range back.
	dialog->allPagesRadio->click();
	EXPECT_EQ(from->text(), "1");
	EXPECT_EQ(to->text(), "12");
	EXPECT_EQ(dialog->currentPage, 1);
	EXPECT_EQ(counter(dialog), "1/12");
}

TEST_F(PrintPreviewTest, SerialLabelPagesFollowTheSerialIndex) {
	const auto view = EditorWindowSuite::open(Document());
	ASSERT_NE(view, nullptr);
	const auto scene = view->labelScene();
	scene->addByType(Kind::SerialNumber, QPointF(40, 40));
	// Taken after the serial number is added, so the comparison at the end covers only what the
	// dialog did.
	const auto before = view->contentsJson(nullptr, QString(), false, 0);

	const auto dialog = showDialog(view);
	ASSERT_NE(dialog, nullptr);
	EXPECT_TRUE(dialog->hasSerialNo);
	// The 999 pages are what the serial could run to, while the range starts at 1 to 5, and the
	// counter follows the range. With no choice between all and custom to offer, custom is checked
	// and both radio buttons stay hidden.
	EXPECT_EQ(dialog->pageCount, 999);
	EXPECT_TRUE(dialog->customRangeRadio->isChecked());
	EXPECT_FALSE(dialog->allPagesRadio->isVisibleTo(dialog));
	EXPECT_FALSE(dialog->customRangeRadio->isVisibleTo(dialog));
	EXPECT_EQ(dialog->rangeFromEdit->text(), "1");
	EXPECT_EQ(dialog->rangeToEdit->text(), "5");
	EXPECT_EQ(counter(dialog), "1/5");
	dialog->repaint();
	Tests::CheckWidgetShot(
		*dialog,
		"print_dialog_serial",
		dialog->size(),
		{ {
			counter(dialog),
			"1/5",
			st::printPreview.pageLabel.textFg->color,
			dialog->pageCounterLabel->geometry() } });

	// The preview's serial follows the pages; the editor's does not.
	const auto first = dialog->pageRaster();
	next(dialog);
	next(dialog);
	EXPECT_EQ(counter(dialog), "3/5");
	dialog->repaint();
	EXPECT_NE(dialog->pageRaster(), first);
	cancel();
	EXPECT_EQ(
		view->contentsJson(nullptr, QString(), false, 0).dump(),
		before.dump());
}

TEST_F(PrintPreviewTest, ImageBoxAndLabelTexts) {
	struct Case {
		QSizeF stock;
		int direction = 0;
		bool custom = true;
		QString name;
		QString size;
		QRect box;
	};
	// Both boxes are 180 high and keep the stock's proportions: 40 by 30 gives a width of 240, and
	// 30 by 50 gives 180 * 30 / 50 = 108. A case with a null box checks the texts only, among them
	// that 25.5 keeps its fraction and whole sizes show none.
	const Case cases[] = {
		{ { 40., 30. }, 0, true, "Custom Label", "40mm*30mm",
			{ 40, 167, 240, 180 } },
		{ { 30., 50. }, 0, false, "Shelf", "30mm*50mm",
			{ 126, 167, 108, 180 } },
		{ { 50., 30. }, 0, false, "Shelf", "50mm*30mm", {} },
		{ { 25.5, 30. }, 0, false, "Shelf", "25.5mm*30mm", {} },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.size.toStdString());
		const auto view = EditorWindowSuite::open(
			Document(c.stock, c.direction, "[]", QString(), c.custom));
		ASSERT_NE(view, nullptr);
		view->labelScene()->addShape(QPointF(10, 10));
		const auto dialog = showDialog(view);
		ASSERT_NE(dialog, nullptr);
		dialog->repaint();
		EXPECT_EQ(dialog->labelNameLabel->text(), c.name);
		EXPECT_EQ(dialog->labelSizeLabel->text(), c.size);
		if (!c.box.isNull()) {
			// The drawn picture covers the box and nothing beside it.
			const auto shot = dialog->grab().toImage();
			// The panel's colour is taken near the dialog's left edge, outside the picture. The
			// samples lie 2 pixels inside the box and 3 outside it, which leaves a little room at
			// the edges.
			const auto panel = shot.pixel(5, c.box.center().y());
			EXPECT_NE(shot.pixel(c.box.left() + 2, c.box.top() + 2), panel);
			EXPECT_NE(
				shot.pixel(c.box.right() - 2, c.box.bottom() - 2),
				panel);
			EXPECT_EQ(shot.pixel(c.box.left() - 3, c.box.center().y()), panel);
			EXPECT_EQ(
				shot.pixel(c.box.right() + 3, c.box.center().y()),
				panel);
		}
		cancel();
	}
}

TEST_F(PrintPreviewTest, TurnedStockRendersSwappedAndAnEmptyStockNothing) {
	// The page direction swaps the canvas's area and so the picture; the
	// text direction turns only the canvas's view.
	auto view = EditorWindowSuite::open(Document(QSizeF(50., 30.)));
	ASSERT_NE(view, nullptr);
	view->setPageDirectValue(Graphics::Direction::Turned);
	auto dialog = showDialog(view);
	ASSERT_NE(dialog, nullptr);
	// At 8 dots a millimetre 50 by 30 is 400 by 240, so the turned page must come out as 240 by
	// 400. The text direction below has to leave 400 by 240 as it is.
	EXPECT_EQ(dialog->rePaintImage(1, false).size(), QSize(240, 400));
	cancel();

	view = EditorWindowSuite::open(Document(QSizeF(50., 30.)));
	ASSERT_NE(view, nullptr);
	view->labelScene()->labelTemplate()->turn(Graphics::Direction::Turned);
	dialog = showDialog(view);
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(dialog->rePaintImage(1, false).size(), QSize(400, 240));
	cancel();

	// A stock without width shows an empty box, without a crash.
	view = EditorWindowSuite::open(Document(QSizeF(0., 30.)));
	ASSERT_NE(view, nullptr);
	dialog = showDialog(view);
	ASSERT_NE(dialog, nullptr);
	dialog->repaint();
	EXPECT_TRUE(dialog->rePaintImage(1, true).isNull());
}

TEST_F(PrintPreviewTest, LayoutOfTheInformationAndButtons) {
	const auto view = EditorWindowSuite::open(Document());
	const auto dialog = showDialog(view);
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(dialog->labelNameLabel->pos(), QPoint(24, 72));
	// QRect::right() is the last column inside the rectangle, so adding 1 gives the edge itself:
	// the title ends at 316, 4 pixels before the icon at 320. The margins of the print button
	// below subtract 1 for the same reason.
	EXPECT_EQ(
		dialog->directionTitleLabel->geometry().right() + 1,
		316);
	EXPECT_EQ(dialog->directionTitleLabel->y(), 73);
	EXPECT_EQ(dialog->directionIconLabel->pos(), QPoint(320, 73));
	EXPECT_EQ(dialog->labelSizeLabel->pos(), QPoint(24, 94));
	const auto u = st::printPreview.captionSkip;
	EXPECT_EQ(
		dialog->copiesTitle->y() - (dialog->printerBox->y()
			+ dialog->printerBox->height()),
		3 * u + 1);
	EXPECT_EQ(
		dialog->width() - dialog->printButton->geometry().right() - 1,
		24);
	EXPECT_EQ(
		dialog->height() - dialog->printButton->geometry().bottom() - 1,
		24);
	EXPECT_EQ(dialog->cancelButton->y(), dialog->printButton->y());

	// The offset section opens and closes in place.
	dialog->expandOffsetButton->clicked({}, Qt::LeftButton);
	EXPECT_TRUE(dialog->offsetView->isVisibleTo(dialog));
	Tests::CheckWidgetShot(*dialog, "print_dialog_offsets_open", dialog->size());
	dialog->collapseOffsetButton->clicked({}, Qt::LeftButton);
	EXPECT_FALSE(dialog->offsetView->isVisibleTo(dialog));
	EXPECT_TRUE(dialog->expandOffsetButton->isVisibleTo(dialog));
}

} // namespace
