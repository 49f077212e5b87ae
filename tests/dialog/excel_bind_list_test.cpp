/*
 * Drives the Excel chooser dialog in a real editor window with simulated clicks, against a fake
 * server and temporary workbooks, and checks sizes, texts, toasts, requests and stored files. The
 * fixture puts local files in the history, sets routes for the cloud list, and opens the chooser
 * with two callbacks that are counted in `_calls`. From there control runs through the chooser to
 * the data selection or the Unlink question, and back to those counts. Routes, sign-in and history
 * have to be prepared before showChooser(), as the chooser fills itself when it opens. Answers can
 * be held on the server and released later, which lets a test look at the state in between.
 */
#include "Dialog/excel_bind_list.h"

#include "Data/data_excel_document.h"
#include "Data/data_excel_network.h"
#include "Data/data_excel_selected.h"
#include "Data/data_import.h"
#include "Data/data_login.h"
#include "Database/database.h"
#include "Database/sql_layer.h"
#include "Dialog/confirm.h"
#include "Dialog/content.h"
#include "Dialog/select_data.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_widget.h"
#include "styles/style_Dialog.h"
#include "support/editor_window.h"
#include "support/excel_workbook.h"
#include "support/fake_http_server.h"
#include "support/fake_storage_service.h"
#include "support/find_child.h"
#include "support/label_document.h"
#include "support/press_button.h"
#include "support/storage_client.h"
#include "support/test_artifacts.h"
#include "support/test_files.h"
#include "support/toast_recorder.h"
#include "support/working_folder.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/label.h"
#include "ui/widgets/progress_widget.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtWidgets/QListWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace excel_bind_list_test {
namespace {

using Dialog::ExcelBindList;
using json11::Json;

constexpr auto kList = "/userExcelFile/list";
constexpr auto kAdd = "/userExcelFile/add";
// signIn() sets this id, and the upload test expects it again inside the storage key, right after
// the date folder.
constexpr auto kUserId = 77;
constexpr auto kStockId = "bind-stock";

// Builds one record of the cloud list, also used as the answer to a registration. Without
// `original` both names are the same; with it the row shows one name and selectedName() gives the
// other.
[[nodiscard]] Json Row(
		int id,
		const QString &name,
		const QString &url,
		const QString &original = QString()) {
	return Json::object{
		{ "fileId", id },
		{ "fileName", name.toStdString() },
		{ "fileOriginalName",
			(original.isEmpty() ? name : original).toStdString() },
		{ "fileUrl", url.toStdString() },
		{ "createTime", "2026-12-19 10:00:00" },
	};
}

// The scene's two callbacks, counted.
struct Calls {
	// The counts run on over every chooser a test opens, as nothing resets them, so a later check
	// compares with the total so far.
	int confirmed = 0;
	int removed = 0;
	// The workbook handed over by the latest confirmation, null until there was one.
	std::shared_ptr<Data::DataExcelDocument> workbook;
};

// Opens an editor window per test and gathers the steps the tests share. The row helpers read
// `_chooser`, so a chooser has to be open, and stored there, before they are called.
class ExcelBindListTest : public Tests::EditorWindowSuite {
protected:
	void SetUp() override {
		EditorWindowSuite::SetUp();
		ASSERT_TRUE(_folder.valid());
		// The database is one shared instance, and the tests look up records by fixed ids such as
		// 3, 6 and 200. A row left by an earlier test could answer for one that was never written.
		ASSERT_TRUE(Database::Database::instance().handle().deleteObjects(
			"excelRecord"));
		// A stock the window knows: no stock lookup (and its loading box)
		// runs beside the dialogs.
		Tests::StoreGapStock(kStockId);
		ASSERT_NE(open(Tests::CustomDocument("stock", kStockId)), nullptr);
		QDir().mkpath(DataImport().excelFolder);
		settleRequests();
	}
	void TearDown() override {
		// One layer at a time while several are open.
		for (auto i = 0; i != 4 && topLayer(); ++i) {
			// Four rounds at most, so a layer that refuses to close cannot hang the teardown. The
			// short spin lets the closing run before topLayer() is asked again.
			Dialog::hideDialog();
			Tests::SpinFor(10);
		}
		// The file chooser override and the login are shared by the whole process; left as they
		// are, they would reach into the next test, which expects to start signed out.
		Graphics::SetImageFileChooserForTests(nullptr);
		Data::Login::getInstance()->setToken(QString());
		Data::Login::getInstance()->setUserInfo({});
	}
	static void signIn() {
		auto info = Data::Login::UserInfo();
		info.userId = kUserId;
		Data::Login::getInstance()->setUserInfo(info);
		Data::Login::getInstance()->setToken("cloud-token");
	}
	// Answers the cloud list with these rows, with `total` taken from their number. It replaces
	// the route for later requests; a chooser that already has its list keeps it until it asks
	// again. Any code but the default makes a refused list.
	void listFiles(const std::vector<Json> &rows, int code = 200) {
		auto array = Json::array();
		for (const auto &row : rows) {
			array.push_back(row);
		}
		_server.route(kList, Tests::FakeResponse::Reply(Json::object{
			{ "total", int(rows.size()) },
			{ "rows", array },
		}, code));
	}
	// A workbook of two columns in the temporary folder, listed in the
	// history under `name`.
	QString addLocal(const QString &name) {
		// The file on disk is numbered, apart from the name in the history: the first call writes
		// book1.xlsx whatever `name` says. Two entries can therefore share a name, and a name may
		// hold characters that do not suit a path.
		const auto path = _dir.filePath(
			QString("book%1.xlsx").arg(++_books));
		// One sheet with a heading row and two rows of data, so the data selection has real
		// columns to offer.
		EXPECT_NE(Tests::WriteWorkbook(path, {
			{ { "Name", "Code" }, { "Ann", "1" }, { "Bob", "2" } },
		}), nullptr);
		DataImport().addHistoryFile(name, path, [](const QString&) {}, true);
		return path;
	}
	ExcelBindList *showChooser() {
		// Cleared first, so that a chooser that fails to open is not mistaken for the one before
		// it.
		_chooser = nullptr;
		Dialog::show(
			object_ptr<ExcelBindList>(
				_main->window(),
				_selection,
				[=](
						std::shared_ptr<Data::DataExcelDocument> workbook,
						std::shared_ptr<Data::DataExcelSelected>,
						bool) {
					// Runs when the data selection is confirmed. The selection and the flag are
					// ignored here, as the tests read `_selection` directly.
					++_calls.confirmed;
					_calls.workbook = workbook;
				},
				[=] { ++_calls.removed; }),
			Dialog::LayerOption::ReplaceAll);
		// The layer may need some turns of the event loop to come up. On a timeout the result is
		// null, which is why callers check it before going on.
		EXPECT_TRUE(Tests::SpinUntil([&] {
			return topDialog<ExcelBindList>() != nullptr;
		}));
		_chooser = topDialog<ExcelBindList>();
		return _chooser;
	}
	// The size the chooser asked its frame for: the body below the
	// title, its buttons included.
	[[nodiscard]] QSize dialogSize() const {
		const auto layer = _chooser->parentWidget();
		// The chooser's y is the height of the title above it, so taking it off the layer's height
		// leaves the body and the buttons.
		return QSize(layer->width(), layer->height() - _chooser->y());
	}
	// Grabs the whole dialog (title, body and buttons) and checks the
	// texts, given in the chooser's coordinates.
	void shot(const QString &name, std::vector<Tests::ShotText> texts = {}) {
		const auto layer = _chooser->parentWidget();
		for (auto &text : texts) {
			// The areas come in the chooser's coordinates while the picture is taken of its
			// parent, so each one moves by the chooser's offset. The vector is a copy, and the
			// caller's areas stay as they were.
			text.area.translate(_chooser->mapTo(layer, QPoint()));
		}
		Tests::CheckWidgetShot(
			*layer,
			name,
			QSize(dialogSize().width(), dialogSize().height() + _chooser->y()),
			texts);
	}
	[[nodiscard]] QListWidget *list() const {
		return _chooser->fileList();
	}
	// The index has to be that of an existing row; tests check the count of the list first.
	[[nodiscard]] QWidget *rowView(int index) const {
		return list()->itemWidget(list()->item(index));
	}
	[[nodiscard]] Ui::Label *rowLabel(int index) const {
		return Tests::FindChild<Ui::Label>(rowView(index));
	}
	void clickRow(int index) {
		const auto radio = Tests::FindChild<Ui::RadioButton>(rowView(index));
		// A failed ASSERT in a helper leaves the helper alone: the test goes on after it, with the
		// failure recorded.
		ASSERT_NE(radio, nullptr);
		QTest::mouseClick(radio, Qt::LeftButton);
	}
	void click(QWidget *button) {
		ASSERT_NE(button, nullptr);
		QTest::mouseClick(button, Qt::LeftButton);
	}
	// The data selection dialog on top once it finished loading.
	Dialog::SelectData *selectData() {
		// Waits for both conditions at once, as the dialog can be on top while it still reads the
		// workbook. Null means that it did not get ready in time.
		if (!Tests::SpinUntil([&] {
				const auto dialog = topDialog<Dialog::SelectData>();
				return dialog && !dialog->busy();
			})) {
			return nullptr;
		}
		return topDialog<Dialog::SelectData>();
	}
	void chooseFile(const QString &path) {
		// Picks `path` at once instead of opening the system's file dialog, which would block the
		// test. The override stays until the next call or the teardown, so several uploads can use
		// one choice.
		Graphics::SetImageFileChooserForTests([=](
				QWidget*,
				const QString&,
				const QString&,
				const QString&) {
			return path;
		});
	}
	Tests::WorkingFolder _folder;
	// Shared by all choosers of a test, and read by the tests to see what a chooser wrote into it.
	std::shared_ptr<Data::DataExcelSelected> _selection
		= std::make_shared<Data::DataExcelSelected>();
	Calls _calls;
	// Turns null by itself once the dialog is destroyed. Tests wait for that to know the chooser
	// has really gone, where a raw pointer would dangle.
	QPointer<ExcelBindList> _chooser;
	int _books = 0;

};

TEST_F(ExcelBindListTest, BothSourcesEmptyShowTheUploadArea) {
	const auto chooser = showChooser();
	ASSERT_NE(chooser, nullptr);
	const auto &st = st::excelBindList;
	EXPECT_EQ(dialogSize(), QSize(600, 220));
	// With no tabs above it the area starts at 0 and takes the full 143. With rows it starts at
	// 38, which leaves 143 - 38 = 105, the smallest area in the next test.
	EXPECT_EQ(chooser->fileArea(), QRect(st.fileAreaLeft, 0, 560, 143));
	EXPECT_FALSE(list()->isVisible());
	EXPECT_FALSE(chooser->emptyIcon()->isVisible());
	EXPECT_FALSE(chooser->localButton()->isVisible());
	ASSERT_TRUE(chooser->uploadAreaIcon()->isVisible());
	ASSERT_TRUE(chooser->uploadAreaButton()->isVisible());
	// The picture stands above the text, both inside the dashed area.
	const auto icon = chooser->uploadAreaIcon()->geometry();
	const auto text = chooser->uploadAreaButton()->geometry();
	// QRect::bottom() is the last row inside the rectangle, so one more is the first row below it:
	// the text follows the icon without gap or overlap.
	EXPECT_EQ(icon.bottom() + 1, text.top());
	EXPECT_TRUE(chooser->fileArea().contains(icon.united(text)));
	// The text starts with a zero-width space, which is invisible but counts in the comparison.
	EXPECT_EQ(
		chooser->uploadAreaButton()->text(),
		QString::fromUtf8("\u200bUpload Excel File"));
	EXPECT_TRUE(chooser->rebindButton()->isDisabled());
	shot("excel_bind_list_empty", {
		{ chooser->uploadAreaButton()->text(),
			QString::fromUtf8("\u200bUpload Excel File"),
			st.uploadFileButton.textFg->color,
			text },
	});

	// While an upload runs the busy indicator takes the area's place.
	chooser->setUploadButtonLoading(true);
	EXPECT_TRUE(chooser->progress()->isVisible());
	EXPECT_FALSE(chooser->uploadAreaIcon()->isVisible());
	EXPECT_TRUE(chooser->uploadAreaButton()->isDisabled())
		<< chooser->uploadAreaButton()->isEnabled();
	// Both ways to start an upload are blocked, the button in the area and the one among the
	// dialog's buttons.
	EXPECT_TRUE(chooser->uploadButton()->isDisabled());
	EXPECT_TRUE(chooser->fileArea().contains(
		chooser->progress()->geometry()));
	shot("excel_bind_list_uploading");
	chooser->setUploadButtonLoading(false);
	EXPECT_FALSE(chooser->progress()->isVisible());
	EXPECT_TRUE(chooser->uploadAreaIcon()->isVisible());
}

TEST_F(ExcelBindListTest, RowsSizeTheAreaAndTheDialog) {
	// The area grows with the rows between two bounds, and the dialog is 115 higher than the area.
	// Five rows give 5 × (32 + 2 × 2) + 2 × 6 = 192 and a height of 307. Two rows need just 84 and
	// get the minimum of 105; nine would need 336 and stop at 260.
	const struct {
		int rows;
		int area;
		int height;
	} cases[] = {
		{ 1, 105, 220 },
		{ 2, 105, 220 },
		{ 5, 192, 307 },
		{ 9, 260, 375 },
	};
	// The history is kept from case to case and just the missing rows are added, so the cases have
	// to stand in rising order.
	auto listed = 0;
	for (const auto &c : cases) {
		SCOPED_TRACE(c.rows);
		while (listed < c.rows) {
			addLocal(QString("book %1.xlsx").arg(++listed));
		}
		const auto chooser = showChooser();
		ASSERT_NE(chooser, nullptr);
		ASSERT_EQ(list()->count(), c.rows);
		EXPECT_EQ(chooser->targetFileAreaHeight(), c.area);
		EXPECT_EQ(dialogSize(), QSize(600, c.height));
		EXPECT_EQ(chooser->fileArea().top(), 10 + 28);
		EXPECT_TRUE(list()->isVisible());
		EXPECT_TRUE(chooser->localButton()->isVisible());
		EXPECT_TRUE(chooser->localButton()->isChecked());
		// The underline stands inside the bar, under the active tab.
		const auto tab = chooser->localButton();
		const auto bar = tab->parentWidget();
		const auto line = chooser->selectedLine();
		ASSERT_TRUE(line->isVisible());
		EXPECT_TRUE(bar->rect().contains(line->geometry()));
		// Centres of an odd and an even width can differ by one after rounding.
		EXPECT_LE(std::abs(
			line->geometry().center().x() - tab->geometry().center().x()), 1);
		EXPECT_GT(line->y(), tab->geometry().bottom());
		EXPECT_FALSE(chooser->uploadAreaIcon()->isVisible());
		if (c.rows == 5) {
			// The newest entry comes first, so row 0 carries the last name added. Its label lies
			// inside a row of the list, hence the mapping into the chooser's coordinates that
			// shot() expects.
			shot(
				"excel_bind_list_local_five",
				{ { rowLabel(0)->text(), "book 5.xlsx",
					st::excelBindList.fileNameLabel.textFg->color,
					rowLabel(0)->geometry().translated(
						rowView(0)->mapTo(chooser, QPoint())) } });
		}
		Dialog::hideDialog();
		ASSERT_TRUE(Tests::SpinUntil([&] { return !topLayer(); }));
	}
}

TEST_F(ExcelBindListTest, NamesTooltipsAndTheRebindRule) {
	// A history entry is stored as path, "|" and name, so a "|" in the name itself starts another
	// part, which is not shown.
	const auto kept = addLocal("kept.xlsx|ignored");
	const auto gone = addLocal("gone.xlsx");
	// Removed after it was listed: the entry stays in the history while its file is gone.
	QFile::remove(gone);
	// 125 characters do not fit into a row of a dialog 600 wide, so this row needs the tooltip
	// that the short names go without.
	const auto longName = QString(120, QChar('w')) + ".xlsx";
	addLocal(longName);
	const auto chooser = showChooser();
	ASSERT_NE(chooser, nullptr);
	ASSERT_EQ(list()->count(), 3);
	// Newest first; a name is cut at its "|".
	EXPECT_EQ(rowLabel(0)->text(), longName);
	EXPECT_EQ(rowLabel(1)->text(), "gone.xlsx");
	EXPECT_EQ(rowLabel(2)->text(), "kept.xlsx");
	EXPECT_EQ(rowLabel(0)->QWidget::toolTip(), longName);
	EXPECT_TRUE(rowLabel(2)->QWidget::toolTip().isEmpty());

	const auto rebind = chooser->rebindButton();
	ASSERT_NE(rebind, nullptr);
	EXPECT_TRUE(rebind->isDisabled());
	clickRow(1);
	// Selecting a row is not enough: Rebind stays disabled as long as the row's file does not
	// exist.
	EXPECT_TRUE(rebind->isDisabled());
	// A copy that is gone opens nothing.
	chooser->downloadSelectedRemoteFile();
	EXPECT_EQ(topDialog<ExcelBindList>(), chooser);
	clickRow(2);
	EXPECT_FALSE(rebind->isDisabled());
	EXPECT_EQ(chooser->selectedPath(), kept);
	EXPECT_EQ(chooser->selectedName(), "kept.xlsx");
	const auto radios = [&](int index) {
		return Tests::FindChild<Ui::RadioButton>(rowView(index))->isChecked();
	};
	EXPECT_TRUE(radios(2));
	EXPECT_FALSE(radios(1));

	// Signed out, the Cloud tab has nothing to show, inside the area.
	click(chooser->cloudButton());
	EXPECT_TRUE(chooser->cloudButton()->isChecked());
	EXPECT_FALSE(list()->isVisible());
	ASSERT_TRUE(chooser->emptyLabel()->isVisible());
	EXPECT_TRUE(chooser->localButton()->isVisible());
	EXPECT_TRUE(chooser->fileArea().contains(
		chooser->emptyLabel()->geometry()));
	// The row chosen on the Local tab does not count here, so Rebind is off again although its
	// file exists.
	EXPECT_TRUE(rebind->isDisabled());
	shot("excel_bind_list_cloud_empty", {
		{ chooser->emptyLabel()->text(), "No data available",
			st::excelBindList.emptyLabel.textFg->color,
			chooser->emptyLabel()->geometry() },
	});
}

TEST_F(ExcelBindListTest, CloudRowsNamesAndTheirRebindRule) {
	addLocal("mine.xlsx");
	signIn();
	// Three kinds of record: one whose shown name differs from the original, one without an
	// address, and a plain one.
	auto held = Tests::FakeResponse::Reply(Json::object{
		{ "total", 3 },
		{ "rows", Json::array{
			Row(1, "<b>shown</b>.xlsx", _server.url("/files/a.xlsx"), "original.xlsx"),
			Row(2, "no address.xlsx", QString()),
			Row(3, "third.xlsx", _server.url("/files/c.xlsx")),
		} },
	});
	// The server takes the request but answers when release() is called, which keeps the loading
	// state open for the checks.
	held.hold = true;
	_server.route(kList, held);
	const auto chooser = showChooser();
	ASSERT_NE(chooser, nullptr);
	// Signed in, the chooser asks for the list as it opens, before the Cloud tab was clicked.
	ASSERT_TRUE(Tests::SpinUntil([&] { return _server.hits(kList) == 1; }));

	// The rows stay those of the Local tab until the answer; a second
	// click sends nothing.
	click(chooser->cloudButton());
	click(chooser->cloudButton());
	// Gives a request sent by mistake the time to arrive; without it the count would be read too
	// early and prove nothing.
	Tests::SpinFor(100);
	EXPECT_EQ(_server.hits(kList), 1);
	ASSERT_EQ(list()->count(), 1);
	EXPECT_EQ(rowLabel(0)->text(), "mine.xlsx");
	_server.release(kList);
	ASSERT_TRUE(Tests::SpinUntil([&] { return list()->count() == 3; }));
	EXPECT_TRUE(chooser->cloudButton()->isChecked());
	// Markup is shown as it stands; the server's original name goes on.
	EXPECT_EQ(rowLabel(0)->text(), "<b>shown</b>.xlsx");
	clickRow(0);
	EXPECT_EQ(chooser->selectedName(), "original.xlsx");
	EXPECT_FALSE(chooser->rebindButton()->isDisabled());
	clickRow(1);
	// A record without an address has nothing to download, and no local copy is known for it.
	EXPECT_TRUE(chooser->rebindButton()->isDisabled());

	// A refused list keeps the rows and the next click asks again.
	listFiles({}, 500);
	click(chooser->localButton());
	click(chooser->cloudButton());
	ASSERT_TRUE(Tests::SpinUntil([&] { return _server.hits(kList) == 2; }));
	ASSERT_TRUE(Tests::SpinUntil([&] { return list()->count() == 3; }));
	EXPECT_EQ(chooser->cloudFiles().size(), 3u);
	// The tab is already active here; the click still sends a request because the last one failed.
	click(chooser->cloudButton());
	EXPECT_TRUE(Tests::SpinUntil([&] { return _server.hits(kList) == 3; }));
}

TEST_F(ExcelBindListTest, ConfirmAndUnlinkReachTheSceneOnce) {
	const auto path = addLocal("people.xlsx");
	auto chooser = showChooser();
	ASSERT_NE(chooser, nullptr);
	clickRow(0);

	// Cancelling the data selection leaves the chooser open.
	click(chooser->rebindButton());
	auto dialog = selectData();
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(dialog->importMode(), 3);
	EXPECT_EQ(dialog->document()->path, path);
	// Opening the data selection already writes the name into the shared selection, before
	// anything is confirmed.
	EXPECT_EQ(_selection->realName, "people.xlsx");
	Tests::PressButton(*dialog, "Cancel");
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return topDialog<ExcelBindList>() == chooser;
	}));
	EXPECT_EQ(_calls.confirmed, 0);

	// Confirming it binds once and closes the chooser.
	click(chooser->rebindButton());
	dialog = selectData();
	ASSERT_NE(dialog, nullptr);
	dialog->setColumnChecked(0, true);
	Tests::PressButton(*dialog, "Confirm");
	ASSERT_TRUE(Tests::SpinUntil([&] { return !topLayer(); }));
	// The chooser has been destroyed, not just hidden, so the raw `chooser` must not be used until
	// it is set again below.
	EXPECT_FALSE(_chooser);
	EXPECT_EQ(_calls.confirmed, 1);
	ASSERT_NE(_calls.workbook, nullptr);
	EXPECT_EQ(_calls.workbook->path, path);
	EXPECT_EQ(_calls.removed, 0);

	// Unlink asks first: Cancel changes nothing, Confirm unlinks once.
	chooser = showChooser();
	ASSERT_NE(chooser, nullptr);
	// The button belongs to the layer around the chooser, so it is looked for there and not in the
	// chooser.
	Tests::PressButton(*topLayer(), "Unlink");
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return topDialog<Dialog::Confirm>() != nullptr;
	}));
	const auto confirm = topDialog<Dialog::Confirm>();
	EXPECT_EQ(
		confirm->args().text,
		"Disconnect from Excel data source?");
	Tests::CheckWidgetShot(
		*topLayer(),
		"excel_bind_list_unlink",
		topLayer()->size());
	Tests::PressButton(*topLayer(), "Cancel");
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return topDialog<ExcelBindList>() == chooser;
	}));
	EXPECT_EQ(_calls.removed, 0);
	Tests::PressButton(*topLayer(), "Unlink");
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return topDialog<Dialog::Confirm>() != nullptr;
	}));
	Tests::PressButton(*topLayer(), "Confirm");
	ASSERT_TRUE(Tests::SpinUntil([&] { return !topLayer(); }));
	EXPECT_EQ(_calls.removed, 1);
	// Still 1 from the binding above: unlinking does not run the other callback.
	EXPECT_EQ(_calls.confirmed, 1);

	// Closed any other way: neither.
	showChooser();
	Dialog::hideDialog();
	ASSERT_TRUE(Tests::SpinUntil([&] { return !topLayer(); }));
	EXPECT_EQ(_calls.removed, 1);
	EXPECT_EQ(_calls.confirmed, 1);
}

TEST_F(ExcelBindListTest, RebindOnACloudRowUsesACopyOrDownloads) {
	signIn();
	const auto copy = addLocal("cached.xlsx");
	// Links cloud file 2 to the local copy, which is what lets the chooser open that row without
	// its address. The id has to match the first record of the list below.
	auto cached = Data::ExcelFileParams();
	cached.fileId = 2;
	cached.fileOriginalName = "cached.xlsx";
	cached.localFileName = "cached.xlsx";
	cached.localFileUrl = copy;
	Data::DataExcelNetwork::instance()->addFileParamsToDatabase(&cached);
	const auto source = _dir.filePath("source.xlsx");
	ASSERT_NE(Tests::WriteWorkbook(source, {
		{ { "Name" }, { "Cloud" } },
	}), nullptr);
	// The address and the name of this file have no suffix, while the bytes are those of a real
	// workbook.
	_server.route("/files/data", Tests::FakeResponse::Ok(
		Tests::ReadFile(source)));
	auto missing = Tests::FakeResponse::Ok("gone");
	// The error answer has a body as well, and that body must not end up stored as a workbook.
	missing.status = 404;
	_server.route("/files/gone.xlsx", missing);
	listFiles({
		Row(2, "cached.xlsx", _server.url("/files/cached.xlsx")),
		Row(3, "data", _server.url("/files/data")),
		Row(4, "gone.xlsx", _server.url("/files/gone.xlsx")),
	});
	auto toasts = Tests::ToastRecorder();
	auto chooser = showChooser();
	ASSERT_NE(chooser, nullptr);
	click(chooser->cloudButton());
	ASSERT_TRUE(Tests::SpinUntil([&] { return list()->count() == 3; }));

	// A row with a copy opens it at once, without a download.
	clickRow(0);
	click(chooser->rebindButton());
	auto dialog = selectData();
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(dialog->document()->path, copy);
	EXPECT_EQ(_server.hits("/files/cached.xlsx"), 0);
	Tests::PressButton(*dialog, "Cancel");
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return topDialog<ExcelBindList>() == chooser;
	}));

	// A failed download says so and leaves nothing behind.
	const auto history = DataImport().initHistoryFileList().size();
	clickRow(2);
	click(chooser->rebindButton());
	ASSERT_TRUE(Tests::SpinUntil([&] { return !chooser->downloading(); }));
	ASSERT_FALSE(toasts.shown.empty());
	EXPECT_EQ(toasts.shown.back().text, "Download Failed");
	EXPECT_EQ(DataImport().initHistoryFileList().size(), history);
	EXPECT_FALSE(chooser->rebindButton()->isLoading());

	// A name without suffix is stored as xlsx, listed and cached.
	clickRow(1);
	click(chooser->rebindButton());
	// Checked without a wait: the download is marked as running within the click itself.
	EXPECT_TRUE(chooser->downloading());
	dialog = selectData();
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(dialog->importMode(), 3);
	const auto saved = dialog->document()->path;
	// The stored file gets a name of 32 hexadecimal digits instead of the server's name, so files
	// of the same name do not collide in the folder.
	EXPECT_TRUE(QRegularExpression("/[0-9a-f]{32}\\.xlsx$").match(
		saved).hasMatch()) << saved.toStdString();
	EXPECT_EQ(
		QFileInfo(saved).absolutePath(),
		QFileInfo(DataImport().excelFolder).absoluteFilePath());
	EXPECT_EQ(Tests::ReadFile(saved), Tests::ReadFile(source));
	// The new entry comes first and keeps the name from the server, without the suffix given to
	// the file.
	EXPECT_EQ(
		DataImport().initHistoryFileList().first(),
		saved + "|data");
	const auto row = Data::DataExcelNetwork::instance()
		->getFileParamsFromDatabase(3);
	ASSERT_TRUE(row.has_value());
	EXPECT_EQ(QString::fromStdString(row->lFileUrl), saved);
	// Searched through all toasts, as the recorder still holds those of the failed download and
	// the place of this one is not part of the rule.
	EXPECT_TRUE(std::any_of(toasts.shown.begin(), toasts.shown.end(), [](
			const Tests::ToastRecorder::Shown &shown) {
		return shown.text == "Download Successful!"
			&& shown.type == Ui::Toast::Success;
	}));
	EXPECT_FALSE(chooser->downloading());
	EXPECT_EQ(_server.hits("/files/data"), 1);
}

TEST_F(ExcelBindListTest, UploadsFollowTheSizeAndCloudLimits) {
	ASSERT_NE(Tests::UseStorageClient(), nullptr);
	auto storage = Tests::FakeStorageService(_server);
	auto toasts = Tests::ToastRecorder();
	const auto big = _dir.filePath("big.xlsx");
	const auto fits = _dir.filePath("fits.xlsx");
	// 5 × 1024 × 1024 = 5242880 is the first size refused; 5242879 still passes.
	for (const auto &[path, size] : {
			std::pair{ big, qint64(5242880) },
			std::pair{ fits, qint64(5242879) } }) {
		ASSERT_NE(Tests::WriteWorkbook(path, { { { "Name" }, { "Up" } } }),
			nullptr);
		// Brings a small workbook to the exact size, so that the size alone decides and the file
		// still parses.
		ASSERT_TRUE(Tests::PadWorkbook(path, size));
	}

	// Signed out: too large is refused, one byte less joins Local only.
	auto chooser = showChooser();
	ASSERT_NE(chooser, nullptr);
	chooseFile(big);
	click(chooser->uploadAreaButton());
	// No wait here: the refusal happens within the click, before any upload begins.
	ASSERT_FALSE(toasts.shown.empty());
	EXPECT_EQ(toasts.shown.back().text, "Excel size exceeds 5MB!");
	EXPECT_FALSE(chooser->uploading());
	EXPECT_TRUE(DataImport().initHistoryFileList().isEmpty());
	// No workbook under a workbook's name is refused before it is copied.
	const auto text = _dir.filePath("notes.xlsx");
	Tests::WriteFile(text, "Name,Code\nAnn,A1\n");
	chooseFile(text);
	click(chooser->uploadAreaButton());
	ASSERT_FALSE(toasts.shown.empty());
	EXPECT_EQ(toasts.shown.back().text, "File parsing failed");
	EXPECT_FALSE(chooser->uploading());
	EXPECT_TRUE(DataImport().initHistoryFileList().isEmpty());
	// The history alone would not show a stray copy, so the folder is checked as well.
	EXPECT_TRUE(QDir(DataImport().excelFolder).entryList(QDir::Files).isEmpty());
	chooseFile(fits);
	// The icon starts an upload just like the text below it.
	click(chooser->uploadAreaIcon());
	EXPECT_TRUE(chooser->uploading());
	ASSERT_TRUE(Tests::SpinUntil([&] { return !chooser->uploading(); }));
	ASSERT_EQ(chooser->localFiles().size(), 1u);
	EXPECT_EQ(chooser->localFiles()[0]->localFileName, "fits.xlsx");
	EXPECT_EQ(list()->count(), 1);
	EXPECT_EQ(topDialog<ExcelBindList>(), chooser);
	// Signed out, nothing is registered on the server; the file joins the local history and no
	// more.
	EXPECT_EQ(_server.hits(kAdd), 0);
	Dialog::hideDialog();
	ASSERT_TRUE(Tests::SpinUntil([&] { return !topLayer(); }));

	// Twenty cloud files stop the upload; the copy stays local.
	signIn();
	const auto book = _dir.filePath("upload.xlsx");
	ASSERT_NE(Tests::WriteWorkbook(book, {
		{ { "Name" }, { "Up" } },
	}), nullptr);
	auto rows = std::vector<Json>();
	for (auto i = 0; i != 20; ++i) {
		rows.push_back(Row(100 + i, QString("f%1.xlsx").arg(i), _server.url("/x")));
	}
	listFiles(rows);
	chooser = showChooser();
	ASSERT_NE(chooser, nullptr);
	// The records have to be in the chooser before the click, so that the upload meets the full
	// list of twenty.
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return chooser->cloudFiles().size() == 20;
	}));
	chooseFile(book);
	click(chooser->uploadButton());
	ASSERT_TRUE(Tests::SpinUntil([&] { return !chooser->uploading(); }));
	EXPECT_EQ(toasts.shown.back().text, "Maximum 20 cloud files allowed");
	EXPECT_EQ(_server.hits(kAdd), 0);
	// fits.xlsx from the signed-out part, and upload.xlsx, which was copied before the limit
	// stopped it.
	EXPECT_EQ(chooser->localFiles().size(), 2u);
	Dialog::hideDialog();
	ASSERT_TRUE(Tests::SpinUntil([&] { return !topLayer(); }));

	// Nineteen go on: stored, registered, the Cloud tab and the data
	// selection dialog before the new list came.
	rows.pop_back();
	listFiles(rows);
	chooser = showChooser();
	ASSERT_NE(chooser, nullptr);
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return chooser->cloudFiles().size() == 19;
	}));
	auto heldList = Tests::FakeResponse::Reply(Json::object{
		{ "total", 0 },
		{ "rows", Json::array{} },
	});
	// Holds the request for the list that follows the upload, to show that the data selection does
	// not wait for it.
	heldList.hold = true;
	_server.route(kList, heldList);
	_server.route(kAdd, Tests::FakeResponse::Reply(
		Row(200, "upload.xlsx", "https://files.tavrio.test/x")));
	const auto listsBefore = _server.hits(kList);
	// The file chooser still returns upload.xlsx from the step before, so the same file is
	// uploaded a second time.
	click(chooser->uploadButton());
	const auto dialog = selectData();
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(dialog->importMode(), 3);
	EXPECT_FALSE(chooser->showLocal());
	EXPECT_FALSE(chooser->uploading());
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return _server.hits(kList) > listsBefore;
	}));
	// The held answer has not come: the old cloud records stand.
	EXPECT_EQ(chooser->cloudFiles().size(), 19u);
	const auto body = _server.last(kAdd)->json();
	// The second entry of the same file takes a clash-free name.
	EXPECT_EQ(body["fileOriginalName"].string_value(), "upload-1.xlsx");
	// The key is a folder of eight digits, then the user id, nine digits and four digits, as in
	// 77_123456789_1234.xlsx.
	const auto key = QRegularExpression(QString(
		"^business/app/excel/\\d{8}/%1_\\d{9}_\\d{4}\\.xlsx$").arg(kUserId));
	// The registered address is the storage domain followed by the key; the domain's length is cut
	// off so that the pattern can start at the key.
	EXPECT_TRUE(key.match(QString::fromStdString(
		body["fileUrl"].string_value()).mid(
			int(strlen(Tests::FakeStorageService::kDomain)))).hasMatch())
		<< body["fileUrl"].string_value();
	// 200 is the id from the registration's answer. The record ties it to the very file the data
	// selection has open.
	const auto link = Data::DataExcelNetwork::instance()
		->getFileParamsFromDatabase(200);
	ASSERT_TRUE(link.has_value());
	EXPECT_EQ(QString::fromStdString(link->lFileUrl), dialog->document()->path);
	EXPECT_TRUE(std::any_of(toasts.shown.begin(), toasts.shown.end(), [](
			const Tests::ToastRecorder::Shown &shown) {
		return shown.text == "Upload Successful!";
	}));
	_server.release(kList);
	// The empty list replaces the nineteen records as soon as it arrives.
	ASSERT_TRUE(Tests::SpinUntil([&] { return chooser->cloudFiles().empty(); }));
}

TEST_F(ExcelBindListTest, AnswersAfterTheChooserClosedDoNothing) {
	ASSERT_NE(Tests::UseStorageClient(), nullptr);
	auto storage = Tests::FakeStorageService(_server);
	signIn();
	auto stalled = Tests::FakeResponse::Ok(QByteArray(4000, 'x'));
	// 1000 of the 4000 bytes are sent and then the answer stalls, which leaves the download
	// running when the dialog closes.
	stalled.holdAt = 1000;
	_server.route("/files/slow.xlsx", stalled);
	listFiles({ Row(5, "slow.xlsx", _server.url("/files/slow.xlsx")) });
	auto toasts = Tests::ToastRecorder();

	// A download.
	auto chooser = showChooser();
	ASSERT_NE(chooser, nullptr);
	click(chooser->cloudButton());
	ASSERT_TRUE(Tests::SpinUntil([&] { return list()->count() == 1; }));
	clickRow(0);
	click(chooser->rebindButton());
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return _server.hits("/files/slow.xlsx") == 1;
	}));
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return chooser->rebindButton()->isLoading();
	}));
	// A second Rebind while it runs sends nothing.
	chooser->downloadSelectedRemoteFile();
	Dialog::hideDialog();
	// Waits for the destruction itself, so that the answer released below finds no chooser.
	ASSERT_TRUE(Tests::SpinUntil([&] { return !_chooser; }));
	const auto shown = toasts.shown.size();
	_server.release("/files/slow.xlsx");
	// Time for a late answer to do harm: a toast, a dialog or a history entry would show up in the
	// checks that follow.
	Tests::SpinFor(600);
	// One hit covers the second Rebind too, which would have sent another request.
	EXPECT_EQ(_server.hits("/files/slow.xlsx"), 1);
	EXPECT_EQ(toasts.shown.size(), shown);
	EXPECT_EQ(topLayer(), nullptr);
	EXPECT_TRUE(DataImport().initHistoryFileList().isEmpty());

	// An upload whose registration answers late.
	const auto book = _dir.filePath("late.xlsx");
	ASSERT_NE(Tests::WriteWorkbook(book, { { { "Name" }, { "Late" } } }),
		nullptr);
	auto held = Tests::FakeResponse::Reply(
		Row(6, "late.xlsx", "https://files.tavrio.test/x"));
	held.hold = true;
	_server.route(kAdd, held);
	chooser = showChooser();
	ASSERT_NE(chooser, nullptr);
	chooseFile(book);
	click(chooser->uploadButton());
	// The file is stored by now and just the registration is open, so the chooser closes in the
	// last step of the upload.
	ASSERT_TRUE(Tests::SpinUntil([&] { return _server.hits(kAdd) == 1; }));
	EXPECT_TRUE(chooser->uploading());
	Dialog::hideDialog();
	ASSERT_TRUE(Tests::SpinUntil([&] { return !_chooser; }));
	const auto before = toasts.shown.size();
	_server.release(kAdd);
	Tests::SpinFor(600);
	EXPECT_EQ(toasts.shown.size(), before);
	EXPECT_EQ(topLayer(), nullptr);
	// The registration did succeed on the server, yet no link to a local file is written for it.
	EXPECT_FALSE(Data::DataExcelNetwork::instance()
		->getFileParamsFromDatabase(6).has_value());
}

TEST_F(ExcelBindListTest, AMissingWorkbookIsReboundOrUnlinkedInTheEditor) {
	const auto path = addLocal("people.xlsx");
	auto document = Tests::CustomDocumentObject("stock", kStockId);
	// A path to a file that was never written: opening such a document brings up the chooser
	// without a call to showChooser().
	document["excelPath"] = _dir.filePath("missing.xlsx").toStdString();
	document["excelSelectedSheet"] = 0;
	document["excelSelectedColumns"] = Json::array{ 0 };
	document["excelSelectedSheetColTypes"] = "[[{\"4\":0}]]";
	const auto bytes = QByteArray::fromStdString(Json(document).dump());

	const auto view = open(bytes);
	ASSERT_NE(view, nullptr);
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return topDialog<ExcelBindList>() != nullptr;
	}));
	// The stock lookup of the opening has ended before the user acts.
	settleRequests();
	auto chooser = topDialog<ExcelBindList>();
	ASSERT_NE(chooser, nullptr);
	// The editor opened this chooser, so it is set by hand for list(), rowView() and clickRow().
	_chooser = chooser;
	ASSERT_EQ(list()->count(), 1);
	clickRow(0);
	ASSERT_EQ(chooser->selectedPath(), path);
	ASSERT_FALSE(chooser->rebindButton()->isDisabled());
	click(chooser->rebindButton());
	const auto dialog = selectData();
	ASSERT_NE(dialog, nullptr);
	// Its live preview reads the same document, yet asks nothing again.
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return dialog->previewFinishes() > 0;
	}));
	// The preview has run once; a second question about the missing workbook would come up in this
	// time and cover the dialog.
	Tests::SpinFor(50);
	ASSERT_EQ(topDialog<Dialog::SelectData>(), dialog);
	Tests::PressButton(*dialog, "Confirm");
	ASSERT_TRUE(Tests::SpinUntil([&] { return !topLayer(); }));
	// Reads the binding from the document as it would be written out, not from the dialog.
	const auto bound = view->contentsJson(nullptr, QString(), false, 0);
	EXPECT_EQ(QString::fromStdString(bound["excelPath"].string_value()), path);

	// Unlinked, the document keeps no binding.
	const auto other = open(bytes);
	ASSERT_NE(other, nullptr);
	ASSERT_NE(other, view);
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return topDialog<ExcelBindList>() != nullptr;
	}));
	settleRequests();
	chooser = topDialog<ExcelBindList>();
	ASSERT_NE(chooser, nullptr);
	Tests::PressButton(*topLayer(), "Unlink");
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return topDialog<Dialog::Confirm>() != nullptr;
	}));
	Tests::PressButton(*topLayer(), "Confirm");
	ASSERT_TRUE(Tests::SpinUntil([&] { return !topLayer(); }));
	const auto unbound = other->contentsJson(nullptr, QString(), false, 0);
	// A key that is absent reads as null in json11, so a removed path and an empty one both count
	// as unbound.
	EXPECT_TRUE(unbound["excelPath"].is_null()
		|| unbound["excelPath"].string_value().empty())
		<< unbound["excelPath"].dump();
}

} // namespace
} // namespace excel_bind_list_test
