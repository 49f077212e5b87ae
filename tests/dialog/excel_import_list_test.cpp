/*
 * Drives the import popup with its local history, signed out, and checks what a user sees and what
 * is left on disk. The fixture writes real workbooks outside the Excel folder, and addHistory()
 * copies them in and registers them; makePopup() then builds the popup, which reads the history
 * when it is shown. File choosers are replaced by hooks that return a prepared answer. Closing and
 * opening fade, so the tests wait for the graphics effect to go before they take pictures or
 * click, and for the popup to hide before they expect a result.
 */
#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Data/data_import.h"
#include "Data/data_login.h"
#include "Dialog/confirm.h"
#include "Dialog/excel_file_drop_widget.h"
#include "Dialog/excel_import_list.h"
#include "Dialog/excel_import_list_view.h"
#include "Dialog/select_data.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_widget.h"
#include "styles/style_Dialog.h"
#include "support/editor_window.h"
#include "support/excel_workbook.h"
#include "support/fake_http_server.h"
#include "support/label_document.h"
#include "support/press_button.h"
#include "support/test_artifacts.h"
#include "support/test_files.h"
#include "support/toast_recorder.h"
#include "support/working_folder.h"
#include "TabBar/tab_bar.h"
#include "TabBar/tab_bar_widget.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/progress_widget.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtGui/QCursor>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

using Dialog::ExcelImportList;
using Dialog::ExcelImportListItemView;
using Dialog::ExcelImportListView;

class ExcelImportListTest : public Tests::EditorWindowSuite {
protected:
	void SetUp() override {
		EditorWindowSuite::SetUp();
		ASSERT_TRUE(_folder.valid());
		// Without a token the popup lists just the local history and asks no server for files.
		Data::Login::getInstance()->setToken(QString());
		// Nothing may cover the window while a test clicks the popup: a
		// click would land outside it and close it. The editor's first-use
		// guide would come half a second after the view shows, and the
		// server's look-up of the unknown stock shows a loading box.
		_application.settings().editorGuideDone = 1;
		_view = open(Tests::CustomDocument());
		ASSERT_NE(_view, nullptr);
		ASSERT_TRUE(Tests::SpinUntil([&] { return !topLayer(); }));
		QDir().mkpath(DataImport().excelFolder);
	}
	void TearDown() override {
		// The hooks hold references to variables of the test that set them, so none may stay
		// behind once that test has ended.
		Graphics::SetImageFileChooserForTests(nullptr);
		delete _popup.data();
	}

	// A workbook on disk, outside the Excel folder.
	QString workbook(const QString &name) {
		const auto path = _folder.filePath(name);
		// One sheet with the heading "Name" and a single row under it, the least that imports.
		EXPECT_NE(Tests::WriteWorkbook(path, { { { "Name" }, { "Ann" } } }),
			nullptr);
		return path;
	}
	// An entry of the history for a copy of a new workbook.
	QString addHistory(const QString &name) {
		const auto source = workbook(name);
		// The copy's name differs from the source's, "a.xlsx" becoming "a.xlsx.copy.xlsx", so a
		// test that finds "a.xlsx" in the list knows it came from the source's name.
		const auto copy = DataImport().excelFolder + '/' + name + ".copy.xlsx";
		// QFile::copy does not overwrite, so a name can be added once in a test; a second time
		// fails here.
		EXPECT_TRUE(QFile::copy(source, copy));
		auto history = DataImport();
		history.addHistoryFile(source, copy, [](const QString&) {}, true);
		return copy;
	}
	// Standalone, the popup passes a chosen workbook to the scene by itself; otherwise the tests
	// give a callback that gets the name and the path.
	ExcelImportList *makePopup(
			bool standalone,
			ExcelImportList::Callback callback = nullptr) {
		_popup = new ExcelImportList(
			_main,
			standalone,
			std::make_shared<Data::DataExcelSelected>(),
			std::move(callback),
			QString(),
			true,
			QPoint(),
			st::excelImport);
		// Set before showing, and clear of the window's corners, where one test presses to close
		// the popup.
		_popup->setPosition(QPoint(40, 40));
		return _popup;
	}
	static ExcelImportListItemView *row(ExcelImportList *popup, int index) {
		const auto list = popup->listView();
		return dynamic_cast<ExcelImportListItemView*>(
			list->itemWidget(list->item(index)));
	}
	// Reads the names from the row widgets and not from the history, so it proves what is shown
	// and in which order.
	static QStringList names(ExcelImportList *popup) {
		auto result = QStringList();
		for (auto i = 0; i != popup->listView()->count(); ++i) {
			result.push_back(row(popup, i)->shownName());
		}
		return result;
	}
	// The two segments are plain Qt buttons, so the program's own kind is left out before
	// counting. An index past the end gives an empty text, which fails the comparison and does not
	// crash.
	static QString segment(ExcelImportList *popup, int index) {
		const auto buttons = popup->findChildren<QPushButton*>();
		auto texts = QStringList();
		for (const auto button : buttons) {
			if (!qobject_cast<Ui::AbstractButton*>(button)) {
				texts.push_back(button->text());
			}
		}
		return texts.value(index);
	}

	Tests::WorkingFolder _folder;
	Graphics::View *_view = nullptr;
	QPointer<ExcelImportList> _popup;

};

TEST_F(ExcelImportListTest, SignedOutListsTheHistoryNewestFirst) {
	addHistory("a.xlsx");
	addHistory("b.xlsx");
	addHistory("c.xlsx");
	const auto popup = makePopup(true);
	popup->showWidget();
	ASSERT_TRUE(popup->isVisible());
	EXPECT_EQ(popup->pos(), QPoint(40, 40));
	// Each new entry goes to the front, so the last one added is on top.
	EXPECT_EQ(names(popup), (QStringList{ "c.xlsx", "b.xlsx", "a.xlsx" }));
	EXPECT_EQ(segment(popup, 0), "Local");
	EXPECT_EQ(segment(popup, 1), "Cloud");
	ASSERT_TRUE(Tests::SpinUntil([&] { return !popup->graphicsEffect(); }));
	Tests::CheckWidgetShot(*popup, "excel_import_list_local", st::excelImport.size);

	// Deleting row 1 removes b, history position 1.
	popup->removeExcelLocalHistory(1);
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return popup->listView()->count() == 2;
	}));
	EXPECT_EQ(names(popup), (QStringList{ "c.xlsx", "a.xlsx" }));
	// The history itself must shrink as well: a list that only dropped its row would show b again
	// the next time.
	EXPECT_EQ(DataImport().initHistoryFileList().size(), 2);
}

TEST_F(ExcelImportListTest, BatchModeChecksRowsAndSummarises) {
	addHistory("a.xlsx");
	addHistory("b.xlsx");
	addHistory("c.xlsx");
	const auto popup = makePopup(true);
	popup->showWidget();
	ASSERT_TRUE(Tests::SpinUntil([&] { return !popup->graphicsEffect(); }));
	// Turns on the batch mode, in which each row has a box in place of its icon.
	popup->refreshByDeleteExcelHistory(true);
	const auto all = popup->findChild<QCheckBox*>("allCheckBox");
	ASSERT_NE(all, nullptr);
	EXPECT_TRUE(all->isVisible());
	ASSERT_TRUE(row(popup, 0)->checkBox()->isVisible());
	EXPECT_FALSE(row(popup, 0)->fileIcon->isVisible());
	// A click anywhere on the row toggles its box.
	const auto list = popup->listView();
	for (const auto index : { 0, 2 }) {
		const auto rect = list->visualItemRect(list->item(index));
		// Aims a quarter of the width right of the middle, away from the box at the left: in a row
		// 300 wide that is x 225 and not 150. A toggled box therefore shows that the row took the
		// click.
		QTest::mouseClick(
			list->viewport(),
			Qt::LeftButton,
			{},
			rect.center() + QPoint(rect.width() / 4, 0));
	}
	// Inside the popup: no fade-out began.
	EXPECT_EQ(popup->graphicsEffect(), nullptr);
	EXPECT_TRUE(row(popup, 0)->checkBox()->isChecked());
	EXPECT_FALSE(row(popup, 1)->checkBox()->isChecked());
	EXPECT_TRUE(row(popup, 2)->checkBox()->isChecked());
	// Two of three rows are checked, so the box for all is neither on nor off.
	EXPECT_EQ(all->checkState(), Qt::PartiallyChecked);
	// The current row's box stands where the others' do.
	ASSERT_NE(list->currentItem(), nullptr);
	// Measured in the viewport and not in the row, so a row that its frame pushed aside would show
	// a different number.
	const auto boxLeft = [&](int index) {
		const auto box = row(popup, index)->checkBox();
		return box->mapTo(list->viewport(), QPoint()).x();
	};
	EXPECT_EQ(boxLeft(list->currentRow()), boxLeft(1));
	EXPECT_EQ(boxLeft(0), boxLeft(1));
	Tests::CheckWidgetShot(*popup, "excel_import_list_batch", st::excelImport.size);

	// Both positions mean the list as it is now. If the removal of 0 shifted the rest before 2 was
	// looked up, c would be missed, as only b and a would remain.
	popup->removeExcelLocalHistoryList(QList<int>{ 0, 2 });
	ASSERT_TRUE(Tests::SpinUntil([&] { return list->count() == 1; }));
	EXPECT_EQ(names(popup), QStringList{ "b.xlsx" });
	// The rows that were checked are gone and b never was, so the partial state must not outlive
	// them. The batch mode itself stays on.
	EXPECT_EQ(all->checkState(), Qt::Unchecked);
	EXPECT_TRUE(row(popup, 0)->checkBox()->isVisible());

	popup->clearExcelLocalHistory();
	ASSERT_TRUE(Tests::SpinUntil([&] { return list->count() == 0; }));
	EXPECT_TRUE(DataImport().initHistoryFileList().isEmpty());
	// Clearing deletes the copies too. The sources in the test's own folder are not looked at
	// here.
	EXPECT_TRUE(QDir(DataImport().excelFolder).entryList(QDir::Files).isEmpty());
	EXPECT_FALSE(all->isVisible());
}

TEST_F(ExcelImportListTest, ImportTakesCopiesUnderFiveMegabytes) {
	const auto first = workbook("book.xlsx");
	// Takes the name "book.xlsx" in the history, so the import of the same file at the end has
	// something to clash with.
	addHistory("book.xlsx");
	auto answer = QString();
	Graphics::SetImageFileChooserForTests([&](
			QWidget*,
			const QString&,
			const QString&,
			const QString &filter) {
		// The hook also checks what the popup asks for: both kinds of workbook are offered.
		EXPECT_EQ(filter, "Excel File(*.xls *.xlsx)");
		return answer;
	});
	auto handed = std::vector<std::pair<QString, QString>>();
	// Not standalone, so a finished import arrives in the callback instead of opening the data
	// dialog.
	const auto popup = makePopup(false, [&](
			const QString &name,
			const QString &path,
			std::shared_ptr<Data::DataExcelSelected>) {
		handed.emplace_back(name, path);
	});
	popup->showWidget();
	ASSERT_TRUE(popup->isVisible());

	auto toasts = Tests::ToastRecorder();
	const auto big = _folder.filePath("big.xlsx");
	// Five megabytes are 5 * 1024 * 1024 = 5242880 bytes. Exactly that is refused, and one byte
	// less goes through, so the limit itself is already too big.
	for (const auto size : { qint64(5242880), qint64(5242879) }) {
		// Written anew in each pass, since the second size is smaller than what the first padding
		// left.
		ASSERT_NE(Tests::WriteWorkbook(big, { { { "Name" }, { "Big" } } }),
			nullptr);
		ASSERT_TRUE(Tests::PadWorkbook(big, size));
		answer = big;
		popup->openExcelFile();
		if (size == 5242880) {
			ASSERT_FALSE(toasts.shown.empty());
			EXPECT_EQ(toasts.shown.back().text, "Excel size exceeds 5MB!");
			// The one entry is from the start of the test, so the refused file left none.
			EXPECT_EQ(DataImport().initHistoryFileList().size(), 1);
		} else {
			// The hand-over comes later than the call, after the popup has closed, so it is waited
			// for; the refusal above is there at once.
			ASSERT_TRUE(Tests::SpinUntil([&] { return !handed.empty(); }));
			EXPECT_EQ(handed.back().first, "big.xlsx");
		}
	}
	EXPECT_EQ(DataImport().initHistoryFileList().size(), 2);

	// A second book.xlsx gets a clash-free name and is handed on.
	handed.clear();
	// The import before closed the popup, so it is opened again.
	popup->showWidget();
	answer = first;
	popup->openExcelFile();
	ASSERT_TRUE(Tests::SpinUntil([&] { return !handed.empty(); }));
	EXPECT_EQ(handed.back().first, "book-1.xlsx");
	// What is handed on is the copy in the Excel folder, not the file the user picked.
	EXPECT_TRUE(QFileInfo(handed.back().second).absolutePath()
		== QFileInfo(DataImport().excelFolder).absoluteFilePath());
	EXPECT_FALSE(popup->isVisible());
	EXPECT_TRUE(DataImport().initHistoryFileList().first().endsWith(
		"|book-1.xlsx"));
}

// What the file dialog hands over is read by its content, and only a
// workbook that imports is copied and enters the history.
TEST_F(ExcelImportListTest, ImportReadsByContentAndKeepsOutWhatDoesNotImport) {
	// Bytes of workbooks the program's own writer made.
	const auto written = [&](const QString &name, const Tests::SheetRows &rows) {
		// The prefix keeps these apart from the files the loop writes under the case's own name.
		const auto path = _folder.filePath("written-" + name);
		EXPECT_NE(Tests::WriteWorkbook(path, { rows }), nullptr);
		return Tests::ReadFile(path);
	};
	const auto exported = written("export.xls", { { "Name" }, { "Ann" } });
	struct Case {
		QString name;
		QByteArray bytes;
		QString toast; // empty: imported
	};
	// The first three cannot be read at all: plain text, half a workbook and no bytes. The blank
	// one can, but has no rows, and so gets a different message. The good one must stay last,
	// because the others expect a history that is still empty.
	const Case cases[] = {
		{ "notes.xlsx", "Name,Code\nAnn,A1\n", "File parsing failed" },
		{ "truncated.xlsx", exported.left(exported.size() / 2),
			"File parsing failed" },
		{ "nothing.xlsx", QByteArray(), "File parsing failed" },
		{ "blank.xlsx", written("blank.xlsx", {}), "Data is empty" },
		{ "export.xls", exported, QString() },
	};
	auto answer = QString();
	Graphics::SetImageFileChooserForTests([&](
			QWidget*,
			const QString&,
			const QString&,
			const QString&) {
		return answer;
	});
	auto handed = std::vector<QString>();
	const auto popup = makePopup(false, [&](
			const QString&,
			const QString &path,
			std::shared_ptr<Data::DataExcelSelected>) {
		handed.push_back(path);
	});
	auto toasts = Tests::ToastRecorder();
	const auto excel = QDir(DataImport().excelFolder);
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name.toStdString());
		answer = _folder.filePath(c.name);
		Tests::WriteFile(answer, c.bytes);
		// Both counts are taken in each round, so a case is judged only by what it added itself.
		const auto copies = excel.entryList(QDir::Files).size();
		const auto shownBefore = toasts.shown.size();
		popup->openExcelFile();
		if (!c.toast.isEmpty()) {
			// No wait is needed, as a refusal is reported before openExcelFile() returns. The
			// greater count shows the toast is new and not the one of the case before.
			ASSERT_GT(toasts.shown.size(), shownBefore);
			EXPECT_EQ(toasts.shown.back().text, c.toast);
			EXPECT_TRUE(DataImport().initHistoryFileList().isEmpty());
			EXPECT_EQ(excel.entryList(QDir::Files).size(), copies);
			continue;
		}
		ASSERT_TRUE(Tests::SpinUntil([&] { return !handed.empty(); }));
		// The copy keeps the old suffix and is not renamed to ".xlsx".
		EXPECT_TRUE(handed.back().endsWith(".xls"));
		EXPECT_EQ(DataImport().initHistoryFileList().size(), 1);
		auto copy = Data::DataExcelDocument(handed.back(), false);
		// Has to hold before the sheet at 0 is read on the next line.
		ASSERT_EQ(copy.sheetCount, 1);
		EXPECT_EQ(copy.sheetData(0).rows,
			(std::vector<std::vector<QString>>{ { "Name" }, { "Ann" } }));
	}
}

TEST_F(ExcelImportListTest, RowClickHandsTheWorkbookToTheSceneAfterTheFade) {
	const auto copy = addHistory("people.xlsx");
	const auto popup = makePopup(true);
	popup->showWidget();
	ASSERT_EQ(popup->listView()->count(), 1);
	const auto list = popup->listView();
	QTest::mouseClick(
		list->viewport(),
		Qt::LeftButton,
		{},
		list->visualItemRect(list->item(0)).center());
	// Nothing is handed on while the popup fades out.
	EXPECT_TRUE(popup->isVisible());
	EXPECT_EQ(topDialog<Dialog::SelectData>(), nullptr);
	// Two waits, in the order things happen: the fade ends and hides the popup, and after that the
	// dialog opens.
	ASSERT_TRUE(Tests::SpinUntil([&] { return !popup->isVisible(); }));
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return topDialog<Dialog::SelectData>() != nullptr;
	}));
	const auto dialog = topDialog<Dialog::SelectData>();
	const auto chooser = dialog->findChild<Dialog::ExcelFileDropWidget*>();
	ASSERT_NE(chooser, nullptr);
	// The dialog gets the path of the copy, so it works even if the source is moved or deleted.
	EXPECT_EQ(chooser->path(), copy);
	ASSERT_NE(chooser->importList(), nullptr);
	EXPECT_EQ(chooser->size(), chooser->importList()->size());
	// Shown, it opens the manager and follows its size.
	chooser->show();
	EXPECT_TRUE(chooser->importList()->isVisible());
	// A size the popup would not take by itself, so an equal size of the chooser can only come
	// from following it.
	chooser->importList()->setFixedSize(300, 400);
	EXPECT_EQ(chooser->size(), QSize(300, 400));
	chooser->close();
}

TEST_F(ExcelImportListTest, PressOutsideClosesButNotInside) {
	addHistory("a.xlsx");
	const auto popup = makePopup(true);
	popup->showWidget();
	ASSERT_TRUE(Tests::SpinUntil([&] { return !popup->graphicsEffect(); }));
	const auto list = popup->listView();
	QTest::mousePress(
		list->viewport(),
		Qt::LeftButton,
		{},
		list->visualItemRect(list->item(0)).center());
	QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, QPoint(1, 1));
	EXPECT_TRUE(popup->isVisible());
	// The signed-out cloud list asks for a login instead.
	popup->findChildren<QPushButton*>().value(1)->click();
	// The button is found by its object name as the base type and then cast, since the derived
	// type cannot be searched for.
	const auto login = dynamic_cast<Ui::PushButton*>(
		popup->findChild<Ui::AbstractButton*>("openExcelFileButton"));
	ASSERT_NE(login, nullptr);
	EXPECT_EQ(login->text(), "Go to Login");
	EXPECT_FALSE(popup->findChild<Ui::IconButton*>("importExcelTips")
		->isVisible());
	Tests::CheckWidgetShot(*popup, "excel_import_list_login", st::excelImport.size);

	// Five pixels from the lower right corner of the main widget, far from the popup, which was
	// placed near the upper left.
	QTest::mousePress(
		_main,
		Qt::LeftButton,
		{},
		QPoint(_main->width() - 5, _main->height() - 5));
	EXPECT_TRUE(popup->isVisible()); // the fade takes 500 ms
	ASSERT_TRUE(Tests::SpinUntil([&] { return !popup->isVisible(); }));
}

} // namespace

namespace {

TEST_F(ExcelImportListTest, SampleExportCopiesTheWorkbookOfTheLanguage) {
	addHistory("a.xlsx");
	auto asked = QStringList();
	auto answer = QString();
	// Keeps what was suggested and returns the answer, so one hook serves for the cancelled, the
	// good and the failing save.
	Graphics::SetSaveFileChooserForTests([&](
			QWidget*,
			const QString&,
			const QString &suggested,
			const QString &filter) {
		asked = QStringList{ suggested, filter };
		return answer;
	});
	const auto popup = makePopup(true);
	popup->showWidget();
	// The function is called on the spot, so the button is looked up once and used for all three
	// saves.
	const auto button = [&] {
		// PushButton has no meta-object of its own.
		for (const auto child : popup->findChildren<Ui::AbstractButton*>()) {
			const auto push = dynamic_cast<Ui::PushButton*>(child);
			if (push && push->text() == "Download Template") {
				return push;
			}
		}
		return static_cast<Ui::PushButton*>(nullptr);
	}();
	ASSERT_NE(button, nullptr);
	auto toasts = Tests::ToastRecorder();

	// Cancelled: nothing said.
	button->clicked({}, Qt::LeftButton);
	// Two texts prove that the chooser was opened at all; without this, silence could also mean
	// that the click did nothing.
	ASSERT_EQ(asked.size(), 2);
	EXPECT_TRUE(asked[0].endsWith("/Batch Print Excel Template.xlsx"))
		<< asked[0].toStdString();
	EXPECT_EQ(asked[1], "Excel Files (*.xlsx)");
	EXPECT_TRUE(toasts.shown.empty());

	answer = _folder.filePath("sample.xlsx");
	button->clicked({}, Qt::LeftButton);
	ASSERT_FALSE(toasts.shown.empty());
	EXPECT_EQ(toasts.shown.back().text, "Download Successful!");
	auto resource = QFile(":/excel_templates/import_template_en.xlsx");
	ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
	auto saved = QFile(answer);
	ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
	// Compared byte for byte with the resource of the language the test runs in.
	EXPECT_EQ(saved.readAll(), resource.readAll());
	auto chinese = QFile(":/excel_templates/import_template_zh.xlsx");
	ASSERT_TRUE(chinese.open(QIODevice::ReadOnly));
	// An xlsx file is a zip archive and starts with these two letters. The Chinese template is not
	// exported here, only shown to be present and of that kind.
	EXPECT_TRUE(chinese.readAll().startsWith("PK"));

	// A folder that does not exist: the failure, and no partial file.
	answer = _folder.filePath("missing/sample.xlsx");
	button->clicked({}, Qt::LeftButton);
	EXPECT_EQ(toasts.shown.back().text, "Download Failed");
	EXPECT_FALSE(QFileInfo::exists(answer));
	// TearDown resets the chooser for opening, not this one for saving, and the hook refers to
	// variables that end with the test.
	Graphics::SetSaveFileChooserForTests(nullptr);
}

} // namespace

namespace {

TEST_F(ExcelImportListTest, HoverOffersTheButtonsOfTheRowsState) {
	addHistory("a.xlsx");
	addHistory("b.xlsx");
	const auto popup = makePopup(true);
	popup->showWidget();
	ASSERT_TRUE(Tests::SpinUntil([&] { return !popup->graphicsEffect(); }));
	const auto list = popup->listView();
	// Moves the pointer onto the row and also sends the event, so the hover does not depend on the
	// platform delivering one. Returns the row, so it can be checked at once.
	const auto hover = [&](int index) {
		const auto target = row(popup, index);
		QCursor::setPos(target->mapToGlobal(target->rect().center()));
		auto enter = QEvent(QEvent::Enter);
		QApplication::sendEvent(target, &enter);
		return target;
	};
	// A local row not in the cloud: upload and delete.
	const auto first = hover(0);
	EXPECT_TRUE(first->uploadButton->isVisible());
	EXPECT_TRUE(first->deleteButton->isVisible());
	EXPECT_FALSE(first->downloadButton->isVisible());
	Tests::CheckWidgetShot(*popup, "excel_import_list_hover", st::excelImport.size);
	auto leave = QEvent(QEvent::Leave);
	QApplication::sendEvent(first, &leave);
	EXPECT_FALSE(first->uploadButton->isVisible());
	EXPECT_FALSE(first->deleteButton->isVisible());

	// While its bar shows, a row offers nothing.
	first->startProgress(100);
	first->setProgress(40);
	hover(0);
	EXPECT_FALSE(first->uploadButton->isVisible());
	EXPECT_FALSE(first->deleteButton->isVisible());
	// The whole ring shows: inside its row and clear of the list's right
	// edge, where the current item's frame is drawn.
	list->setCurrentRow(0);
	QApplication::processEvents();
	const auto ring = first->progressBar->geometry();
	// A ring reaching past its row would be cut off, since a child is drawn only within its
	// parent.
	EXPECT_TRUE(first->rect().contains(ring))
		<< ring.x() << "+" << ring.width() << " in " << first->width();
	// Two pixels are kept for the frame: in a viewport 300 wide the ring's right side must stay
	// below x 298.
	EXPECT_LT(
		first->mapTo(list->viewport(), ring.topRight()).x(),
		list->viewport()->width() - 2);
	Tests::CheckWidgetShot(*popup, "excel_import_list_progress", st::excelImport.size);

	// Batch mode: no hover buttons at all.
	popup->refreshByDeleteExcelHistory(true);
	const auto second = hover(1);
	EXPECT_FALSE(second->deleteButton->isVisible());
	EXPECT_FALSE(second->uploadButton->isVisible());
	ASSERT_EQ(list->count(), 2);
}

TEST_F(ExcelImportListTest, TabChangeClosesButTheSameTabDoesNot) {
	addHistory("a.xlsx");
	// Opened besides the fixture's document, so that there is a tab to change to.
	ASSERT_NE(open(Tests::CustomDocument()), nullptr);
	const auto strip = _main->tabBar();
	ASSERT_NE(strip, nullptr);
	ASSERT_NE(strip->tabBar(), nullptr);
	const auto current = strip->tabBar()->currentIndex();
	// Makes sure that the tab before the current one exists, as the test switches to it.
	ASSERT_GE(current, 1);
	const auto popup = makePopup(true);
	// Used again after each closing. It waits out the fade-in too, so a later closing starts from
	// a popup that is fully shown.
	const auto shown = [&] {
		popup->showWidget();
		return Tests::SpinUntil([&] {
			return popup->isVisible() && !popup->graphicsEffect();
		});
	};
	ASSERT_TRUE(shown());
	// The tabs announcing the tab it was opened over again.
	Q_EMIT strip->tabBar()->currentChanged(current);
	// Longer than the fade of 500 ms, so a popup that had begun to close would be hidden when it
	// is checked.
	Tests::SpinFor(700);
	EXPECT_TRUE(popup->isVisible());

	strip->tabBar()->setCurrentIndex(current - 1);
	EXPECT_TRUE(Tests::SpinUntil([&] { return !popup->isVisible(); }));

	// The home page closes it too.
	ASSERT_TRUE(shown());
	strip->homeClicks(true, false);
	EXPECT_TRUE(Tests::SpinUntil([&] { return !popup->isVisible(); }));
}

TEST_F(ExcelImportListTest, RowDeleteAsksThenRemovesThatEntry) {
	addHistory("a.xlsx");
	addHistory("b.xlsx");
	const auto popup = makePopup(true);
	popup->showWidget();
	ASSERT_TRUE(Tests::SpinUntil([&] { return !popup->graphicsEffect(); }));
	ASSERT_EQ(names(popup), (QStringList{ "b.xlsx", "a.xlsx" }));
	const auto window = _main->window();
	// The confirmation declares no meta-object of its own: found by type.
	const auto shownConfirm = [&] {
		// Searched from the window and not from the popup, as the question is shown over the whole
		// window. Boxes that are hidden do not count, so a closed one is not found again.
		for (const auto widget : window->findChildren<QWidget*>()) {
			const auto box = dynamic_cast<Dialog::Confirm*>(widget);
			if (box && box->isVisible()) {
				return box;
			}
		}
		return static_cast<Dialog::Confirm*>(nullptr);
	};
	// Looks the row up afresh each time and waits for the question. If none comes, the result is
	// null, which both callers check before they use it.
	const auto confirm = [&] {
		row(popup, 0)->deleteButton->clicked({}, Qt::LeftButton);
		auto result = static_cast<Dialog::Confirm*>(nullptr);
		Tests::SpinUntil([&] { return (result = shownConfirm()) != nullptr; });
		return result;
	};

	// Cancelled: nothing goes.
	auto box = confirm();
	ASSERT_NE(box, nullptr);
	// Signed out: no "also delete the cloud file" box.
	EXPECT_TRUE(box->args().checkBoxText.isEmpty());
	// The button is found by the text the box was given, so the test does not depend on its
	// wording; the search starts at the box's parent.
	Tests::PressButton(*box->parentWidget(), box->args().cancelText);
	// The first question must be gone, or the next search could find it instead of the new one.
	ASSERT_TRUE(Tests::SpinUntil([&] { return !shownConfirm(); }));
	EXPECT_EQ(DataImport().initHistoryFileList().size(), 2);

	// Confirmed: the first row's entry goes, the popup stays.
	auto toasts = Tests::ToastRecorder();
	box = confirm();
	ASSERT_NE(box, nullptr);
	Tests::PressButton(*box->parentWidget(), box->args().okText);
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return DataImport().initHistoryFileList().size() == 1;
	}));
	// The history and the rows are waited for one by one, as the list may follow later than the
	// data.
	ASSERT_TRUE(Tests::SpinUntil([&] { return names(popup).size() == 1; }));
	// b was on top, so it is the one that went; the older a remains.
	EXPECT_EQ(names(popup), QStringList{ "a.xlsx" });
	EXPECT_TRUE(popup->isVisible());
	ASSERT_FALSE(toasts.shown.empty());
	EXPECT_EQ(toasts.shown.back().text, "Cleared");
}

} // namespace
