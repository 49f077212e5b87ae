/*
 * Drives the stock library dialog against a fake HTTP server and checks both sides: the requests
 * that reach the server and the tiles, filters and texts the dialog shows. SetUp() installs the
 * page and search routes, which read the fixture's fields on each request, so a test steers later
 * replies by changing a field between steps. A test opens the dialog with open(), waits in
 * settled() for the reply to be worked off, and then compares the recorded queries with the
 * widgets. The request counts run on for the whole test, so the number given to settled() grows
 * with each expected request, also across several dialogs. The singletons and the database outlive
 * a test, which is why SetUp() empties the label table and TearDown() takes the catalogue entry
 * out again.
 */
#include "Dialog/label_library.h"

#include "Data/data_machine_type.h"
#include "Data/data_manager.h"
#include "Database/global.h"
#include "Dialog/custom_industry_template_size.h"
#include "Dialog/label_library_filter.h"
#include "Dialog/label_library_list.h"
#include "Dialog/label_list.h"
#include "Dialog/label_list_item.h"
#include "Dialog/label_list_task.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_widget.h"
#include "base/json.h"
#include "rpl/lifetime.h"
#include "rpl/with_next.h"
#include "support/editor_window.h"
#include "support/shared_database.h"
#include "support/test_artifacts.h"
#include "support/test_files.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/search_line_edit.h"
#include "ui/widgets/widget_paint.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QRect>
#include <QtCore/QPointer>
#include <QtGui/QMovie>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <limits>
#include <cstdint>
#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

namespace {

using namespace Tests;
using Dialog::LabelLibrary;
using Ui::px;

// Used both to register the routes and to pick out recorded requests, where only the end of the
// path has to match.
constexpr auto kPagePath = "/label/listLabel";
constexpr auto kSearchPath = "/label/listSearch";

// The fake server's address, for the preview addresses of the rows.
QString PreviewBase;

// Builds one catalogue row in the server's form, with the sizes as strings. Only rows 0 to 7 get a
// preview address, matching the eight PNG files SetUp() writes; a row such as 8 gets an empty one
// and so starts no download. PreviewBase must be set before the first row is built.
[[nodiscard]] json11::Json Row(int i, int labelType = 2) {
	return json11::Json::object{
		{ "labelId", QString("L-%1").arg(i).toStdString() },
		{ "labelName", QString("Stock %1").arg(i).toStdString() },
		{ "labelType", labelType },
		{ "machineType", 1 },
		{ "width", "50" },
		{ "height", "30" },
		{ "previewUrl", (i < 8) ? QString("%1/files/p%2.png").arg(PreviewBase).arg(i).toStdString() : std::string() },
	};
}

// Gives each test a fake catalogue, an editor window and helpers to open the dialog and read its
// requests. The data members are the knobs of the fake server.
class LabelLibraryTest : public EditorWindowSuite {
protected:
	void SetUp() override {
		// The database is shared between tests, and ChoosingStartsALabelOrSwitchesTheStock looks
		// stocks up by id, so rows left by an earlier test would let its lookups succeed wrongly.
		ASSERT_TRUE(SharedDatabase().deleteObjects("label"));
		// The handler reaches the fields through the captured fixture, so it uses their values at
		// the time of the request and not those at registration.
		_server.route(kPagePath, [=](const FakeRequest &request) {
			if (_pageReply) {
				return *_pageReply;
			}
			const auto page = request.queryItem("pageNum").toInt();
			const auto size = request.queryItem("pageSize").toInt();
			auto rows = json11::Json::array();
			// Pages count from 1. With 61 stocks and a page size of 30, page 1 gives rows 0 to 29
			// and page 3 starts at 60 and is cut by the total, giving the single row 60. A page
			// past the end gives no rows.
			for (auto i = (page - 1) * size; i < std::min(page * size, _stocks); ++i) {
				rows.push_back(Row(i, _labelType));
			}
			auto result = FakeResponse::Reply(json11::Json::object{
				{ "total", _stocks },
				{ "rows", rows },
			});
			result.delayMs = _delayMs;
			return result;
		});
		// Search results carry the searched text with a running number as their names, so a test
		// can tell from a tile which search filled the list. The reply is a bare array, without
		// the total a page has.
		_server.route(kSearchPath, [=](const FakeRequest &request) {
			const auto text = request.queryItem("labelName");
			auto rows = json11::Json::array();
			for (auto i = 0; i != _found; ++i) {
				auto row = Row(100 + i).object_items();
				row["labelName"] = (text + QString::number(i)).toStdString();
				rows.push_back(row);
			}
			auto result = FakeResponse::Reply(rows);
			// Only the one chosen text is held back, which lets a later search be answered before
			// an earlier one.
			result.delayMs = (text == _slowSearch) ? 400 : 0;
			return result;
		});
		ASSERT_TRUE(_files.isValid());
		for (auto i = 0; i != 8; ++i) {
			WriteFile(
				_files.filePath(QString("p%1.png").arg(i)),
				Png(QSize(250, 150), QColor::fromHsv(i * 40, 120, 200)));
		}
		_server.serveFolder("/files", _files.path());
		// Row() adds "/files/..." itself, so a trailing slash of the server's address is cut to
		// avoid a double one.
		PreviewBase = _server.url(QString());
		if (PreviewBase.endsWith('/')) {
			PreviewBase.chop(1);
		}
		EditorWindowSuite::SetUp();
		// Given with the higher id first and with names that differ from the codes:
		// FilterListsAndTheirRequests expects "BT" before "GX", so the box neither keeps this
		// order nor shows the names.
		Data::Manager::instance()->machineType().setMachineTypes({
			{ 7, "Gamma", "GX", 0, QString() },
			{ 2, "Beta", "BT", 0, QString() },
		});
		auto &types = Dialog::LabelListTask::getInstance()->labelTypes;
		// The second number of an entry is the value the category box keeps as its data and sends
		// as typeId, here 31 and 12.
		types[Dialog::LabelListTask::kAllMachineTypes] = {
			{ 2, 31, 50, 30, "50*30mm" },
			{ 2, 12, 40, 20, "40*20mm" },
		};
		// Larger than the offscreen screen's 800 x 600: the dialog keeps
		// its own size only in a window that holds it.
		_main->window()->resize(1000, 700);
		_main->window()->show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(_main->window()));
	}
	void TearDown() override {
		// A test may end early on a failed assertion with the dialog still open; closing it here
		// keeps it from reaching into the next test.
		if (const auto library = topDialog<LabelLibrary>()) {
			library->closeDialog();
		}
		Dialog::LabelListTask::getInstance()->labelTypes.erase(
			Dialog::LabelListTask::kAllMachineTypes);
	}

	// ReplaceAll removes a dialog left from an earlier call, so a test may open several in a row
	// without closing them, but must not use the older pointer afterwards. The result is null if
	// the top dialog is not a library.
	LabelLibrary *open(LabelLibrary::Option option = {}) {
		Dialog::show(
			object_ptr<LabelLibrary>(option, _main),
			Dialog::LayerOption::ReplaceAll);
		return topDialog<LabelLibrary>();
	}
	// Keeps the order in which the server recorded the requests, so back() is the latest. That
	// order need not be the order of sending when two requests are under way at once.
	[[nodiscard]] std::vector<FakeRequest> requests(const char *path) const {
		auto result = std::vector<FakeRequest>();
		for (const auto &request : _server.recorded()) {
			if (request.path.endsWith(path)) {
				result.push_back(request);
			}
		}
		return result;
	}
	// Waits until the page requests reach `count` and the dialog is done
	// with the last: its filters enabled and the list filled.
	[[nodiscard]] bool settled(LabelLibrary *library, int count) {
		// Searches count together with pages, and so do requests of dialogs opened earlier in the
		// test. If `count` was already reached before the latest step, only the state of the
		// widgets is waited for, so such a step needs a further condition of its own.
		return SpinUntil([&] {
			return int(requests(kPagePath).size()) + int(requests(kSearchPath).size()) >= count
				&& library->printerBox()->isEnabled()
				&& !library->list()->filling()
				&& library->loadingLabel()->isHidden();
		});
	}
	// Moves the scroll bar to its end even if it already stands there. A bar reports only changes
	// of its value, hence the step back to 0 first. The wait gives a fresh list time to get its
	// scroll range; with too few tiles to scroll it runs out after two seconds and nothing moves.
	void scrollToEnd(LabelLibrary *library) {
		const auto bar = library->scroll()->verticalScrollBar();
		SpinUntil([&] { return bar->maximum() > 0; }, 2000);
		bar->setValue(0);
		bar->setValue(bar->maximum());
	}
	// Checks with isVisible(), which also needs the dialog itself to be on screen, and compares
	// the text, so a label shown with other words does not count.
	[[nodiscard]] static bool NoDataShown(LabelLibrary *library) {
		return library->noDataPicture()->isVisible()
			&& library->noDataText()->isVisible()
			&& library->noDataText()->text() == "No data available";
	}

	QTemporaryDir _files;
	// Two full pages of 30 and a third with a single tile.
	int _stocks = 61;
	int _labelType = 2;
	int _found = 3;
	// Holds back generated page replies, so that a test can act while a request is still
	// unanswered.
	int _delayMs = 0;
	QString _slowSearch;
	// When set, this is sent for each page request as it stands: page number, total and delay of
	// the fake catalogue no longer matter.
	std::optional<FakeResponse> _pageReply;

};

// Follows the whole catalogue of 61 stocks from opening to the last page: 30, 60 and then 61
// tiles, with one request for each scroll to the end.
TEST_F(LabelLibraryTest, PagesInTheCatalogueThirtyAtATime) {
	const auto library = open();
	ASSERT_NE(library, nullptr);
	EXPECT_TRUE(Global::labelCheckBlocked());
	ASSERT_TRUE(settled(library, 1));
	auto sent = requests(kPagePath);
	ASSERT_EQ(sent.size(), 1u);
	EXPECT_EQ(sent[0].queryItem("pageNum"), "1");
	EXPECT_EQ(sent[0].queryItem("pageSize"), "30");
	EXPECT_EQ(sent[0].queryItem("adminFlag"), "0");
	// A filter left at "All" is absent from the query; it is not sent as -1 or as an empty value.
	for (const auto key : { "machineType", "typeId", "paperType", "sceneType" }) {
		EXPECT_FALSE(sent[0].query.contains(key)) << key;
	}
	EXPECT_EQ(library->list()->count(), 30);
	// page() is the page to ask for next, so it stands at 2 once the first page is in. The count
	// of 3 is 61 divided by 30, rounded up.
	EXPECT_EQ(library->page(), 2);
	EXPECT_EQ(library->pageCount(), 3);
	EXPECT_FALSE(NoDataShown(library));

	// Layout of the tab widget's opening: no back button.
	EXPECT_EQ(library->size(), QSize(px(840), px(540)));
	EXPECT_EQ(library->scroll()->geometry(), QRect(px(32), px(88), px(804), px(430)));
	EXPECT_EQ(library->title().pos(), QPoint(px(24), px(20)));
	EXPECT_TRUE(library->closeButton()->isVisible());
	EXPECT_FALSE(library->backButton()->isVisible());
	EXPECT_EQ(library->searchField()->geometry(), QRect(px(347), px(16), px(304), px(40)));
	// The previews come through the download queue and its announcements.
	ASSERT_TRUE(SpinUntil([&] {
		// Only the first eight tiles have previews. Their pictures are plain coloured, so a centre
		// pixel that is no longer white shows that the download has replaced the placeholder.
		for (auto i = 0; i != 8; ++i) {
			const auto image = library->list()->tileAt(i)->pictureLabel(
			).pixmap(Qt::ReturnByValue).toImage();
			if (image.isNull() || image.pixelColor(image.width() / 2, image.height() / 2) == QColor(Qt::white)) {
				return false;
			}
		}
		return true;
	}));
	CheckWidgetShot(*library, "label_library_page", QSize(px(840), px(540)), {
		{ library->title().text(), "Label Library", QColor(0x1F, 0x21, 0x24),
			library->title().geometry() },
	});

	// Over the main window, as the layer stack shows it.
	SaveArtifact(_main->window()->grab().toImage(), "label_library_in_window");

	scrollToEnd(library);
	ASSERT_TRUE(settled(library, 2));
	EXPECT_EQ(library->list()->count(), 60);
	scrollToEnd(library);
	ASSERT_TRUE(settled(library, 3));
	EXPECT_EQ(library->list()->count(), 61);
	// The next page, 4, is now past the page count of 3, which is what keeps the following scroll
	// from sending a request.
	EXPECT_EQ(library->page(), 4);
	sent = requests(kPagePath);
	ASSERT_EQ(sent.size(), 3u);
	EXPECT_EQ(sent[1].queryItem("pageNum"), "2");
	EXPECT_EQ(sent[2].queryItem("pageNum"), "3");
	scrollToEnd(library);
	// Nothing can be waited for when no request is expected, so the test gives a wrong one a short
	// time to turn up.
	QTest::qWait(50);
	EXPECT_EQ(requests(kPagePath).size(), 3u);
	EXPECT_EQ(library->list()->tileAt(60)->_label.labelId, "L-60");

	library->closeDialog();
	EXPECT_EQ(topDialog(), nullptr);
	// The label check is held back only while the dialog is open; if closing did not release it,
	// it would stay blocked for the rest of the program.
	EXPECT_FALSE(Global::labelCheckBlocked());
}

// An exact multiple is the edge case of the rounding: 30 stocks make one page, not two, so
// scrolling to the end must not ask for an empty page 2.
TEST_F(LabelLibraryTest, OnePageOrNoData) {
	_stocks = 30;
	auto library = open();
	ASSERT_TRUE(settled(library, 1));
	EXPECT_EQ(library->pageCount(), 1);
	scrollToEnd(library);
	QTest::qWait(50);
	EXPECT_EQ(requests(kPagePath).size(), 1u);

	_stocks = 0;
	library = open();
	// The second dialog sends the first request of its own, but the count includes the one sent by
	// the first dialog.
	ASSERT_TRUE(settled(library, 2));
	EXPECT_TRUE(NoDataShown(library));
	// An empty reply does not advance the page.
	EXPECT_EQ(library->page(), 1);
	EXPECT_EQ(library->noDataPicture()->pos(), QPoint(px(360), px(218)));
	EXPECT_FALSE(library->noDataPicture()->pixmap(Qt::ReturnByValue).isNull());
	CheckWidgetShot(*library, "label_library_no_data", QSize(px(840), px(540)), {
		{ library->noDataText()->text(), "No data available",
			QColor(0x4D, 0x4D, 0x4D), library->noDataText()->geometry() },
	});
}

// Each kind of bad reply must end the waiting state as a good one does: loading picture stopped,
// filters enabled, "no data" shown. A filter left disabled would lock the user out of another try.
TEST_F(LabelLibraryTest, BadPagesShowNoDataAndGiveTheFiltersBack) {
	const auto big = std::numeric_limits<int>::max();
	EXPECT_EQ(LabelLibrary::PageCount(61), 3);
	EXPECT_EQ(LabelLibrary::PageCount(-40), 0);
	// The largest int divided by 30 is 71582788 with a remainder, so one more page is due. A
	// hundred times that total would need about 7.1 billion pages, which no int holds, so the
	// result stops at the largest int.
	EXPECT_EQ(LabelLibrary::PageCount(big), big / 30 + 1);
	EXPECT_EQ(LabelLibrary::PageCount(int64_t(big) * 100), big);

	// A row without an id and with a number where the name should be a string.
	auto missing = json11::Json::array{ json11::Json::object{ { "labelName", 5 } } };
	const FakeResponse replies[] = {
		FakeResponse::Ok("not json {"),
		FakeResponse::Reply(json11::Json::object{ { "total", 3 }, { "rows", json11::Json::array{} } }, 500),
		FakeResponse::Reply(json11::Json::object{ { "total", 3 }, { "rows", "many" } }),
		FakeResponse::Code(404),
	};
	for (const auto &reply : replies) {
		_pageReply = reply;
		// Taken anew on each turn, as the requests of the earlier replies stay recorded.
		const auto before = requests(kPagePath).size();
		const auto library = open();
		ASSERT_TRUE(settled(library, int(before) + 1));
		EXPECT_TRUE(NoDataShown(library));
		EXPECT_TRUE(library->paperBox()->isEnabled());
		EXPECT_TRUE(library->categoryBox()->isEnabled());
		EXPECT_EQ(library->list()->count(), 0);
		EXPECT_FALSE(library->loadingMovie()->state() == QMovie::Running);
	}

	// Rows short of fields, a total out of range and duplicates: tiles as
	// they come, pages clamped.
	_pageReply = FakeResponse::Reply(json11::Json::object{
		{ "total", big },
		{ "rows", json11::Json::array{ missing[0], Row(1), Row(1) } },
	});
	const auto before = requests(kPagePath).size();
	const auto library = open();
	ASSERT_TRUE(settled(library, int(before) + 1));
	// The incomplete row and both copies of the same stock each get a tile: rows are neither
	// dropped nor merged.
	EXPECT_EQ(library->list()->count(), 3);
	EXPECT_EQ(library->pageCount(), big / 30 + 1);
	_pageReply = FakeResponse::Reply(json11::Json::object{
		{ "total", -7 },
		{ "rows", json11::Json::array{ Row(2) } },
	});
	const auto again = open();
	ASSERT_TRUE(settled(again, int(before) + 2));
	// A negative total counts as no pages, though the row sent with it is still listed. With 0
	// pages the scroll must not ask for more.
	EXPECT_EQ(again->pageCount(), 0);
	scrollToEnd(again);
	QTest::qWait(30);
	EXPECT_EQ(requests(kPagePath).size(), before + 2);
}

// The dialog is closed while its request is being answered. The reply comes after 300 ms and the
// test waits 500 ms, so it does arrive, at a time when the dialog is already gone and must not be
// touched.
TEST_F(LabelLibraryTest, RepliesAfterCloseAreDropped) {
	_delayMs = 300;
	const auto library = QPointer<LabelLibrary>(open());
	ASSERT_TRUE(SpinUntil([&] { return requests(kPagePath).size() == 1; }));
	library->closeDialog();
	// Closing destroys the dialog at once and not in a later turn of the event loop, so code after
	// closeDialog() must not use a plain pointer to it.
	EXPECT_TRUE(library.isNull());
	QTest::qWait(500);
	EXPECT_EQ(topDialog(), nullptr);
	EXPECT_FALSE(Global::labelCheckBlocked());
}

TEST_F(LabelLibraryTest, FilterListsAndTheirRequests) {
	const auto library = open();
	ASSERT_TRUE(settled(library, 1));
	// Reads a box as pairs of text and value. The value is what goes into the query, with -1
	// standing for "All".
	const auto items = [](CustomComboBoxWithClear *box) {
		auto result = std::vector<std::pair<QString, int>>();
		for (auto i = 0; i != box->count(); ++i) {
			result.emplace_back(box->itemText(i), box->itemData(i).toInt());
		}
		return result;
	};
	using Items = std::vector<std::pair<QString, int>>;
	EXPECT_EQ(items(library->printerBox()), (Items{
		{ "All", -1 }, { "BT", 2 }, { "GX", 7 } }));
	EXPECT_EQ(items(library->paperBox()), (Items{
		{ "All", -1 }, { "Continuous Paper", 1 }, { "Gap Paper", 2 } }));
	EXPECT_EQ(items(library->categoryBox()), (Items{
		{ "All", -1 }, { "50*30mm", 31 }, { "40*20mm", 12 } }));

	// The panel opens pinned under the head, right-aligned.
	const auto head = library->filterHead();
	const auto panel = library->panel();
	QTest::mousePress(head, Qt::LeftButton, {}, QPoint(10, 10));
	ASSERT_TRUE(panel->isVisible());
	EXPECT_TRUE(panel->_pinned);
	EXPECT_EQ(panel->size(), QSize(px(224), px(236)));
	EXPECT_EQ(panel->geometry().right(), head->geometry().right());
	// QRect::bottom() is the last row inside the rectangle, so 1 leads to the first row below the
	// head and 4 is the gap.
	EXPECT_EQ(panel->y(), head->geometry().bottom() + 1 + 4);
	EXPECT_EQ(library->printerBox()->parentWidget(), panel);
	EXPECT_EQ(library->printerBox()->pos(), QPoint(px(12), px(38)));
	EXPECT_EQ(library->categoryBox()->pos(), QPoint(px(12), px(190)));
	CheckWidgetShot(*library, "label_library_filter_panel", QSize(px(840), px(540)), {
		{ head->title().text(), "Filter", QColor(0x99, 0x99, 0x99),
			head->geometry() },
	});

	// A choice empties the search and asks page 1 with the filter; the
	// lists wait for the reply.
	_delayMs = 200;
	library->searchField()->setText("shelf");
	// Index 2 is "GX", after "All" and "BT", and its value 7 is the machineType expected in the
	// query below.
	library->printerBox()->setCurrentIndex(2);
	EXPECT_TRUE(library->searchField()->text().isEmpty());
	EXPECT_FALSE(library->printerBox()->isEnabled());
	EXPECT_FALSE(library->paperBox()->isEnabled());
	ASSERT_TRUE(settled(library, 2));
	QTest::qWait(50);
	auto sent = requests(kPagePath);
	// The emptied field asked for nothing more.
	ASSERT_EQ(sent.size(), 2u);
	EXPECT_EQ(sent[1].queryItem("pageNum"), "1");
	EXPECT_EQ(sent[1].queryItem("machineType"), "7");
	EXPECT_FALSE(sent[1].query.contains("paperType"));
	EXPECT_EQ(library->list()->count(), 30);
	EXPECT_TRUE(head->_filtered);
	EXPECT_TRUE(head->clearButton()->isVisibleTo(head));
	EXPECT_EQ(head->styleSheet(), head->_filteredStyle);

	// Each choice sends its own request, so the count goes from 2 to 4. The later one carries both
	// choices, but the server may record it first, so the check below accepts it in either place
	// after the first two.
	_delayMs = 0;
	library->paperBox()->setCurrentIndex(1);
	library->categoryBox()->setCurrentIndex(1);
	ASSERT_TRUE(settled(library, 4));
	// Their two threads may reach the server in either order.
	sent = requests(kPagePath);
	ASSERT_EQ(sent.size(), 4u);
	EXPECT_TRUE(std::any_of(sent.begin() + 2, sent.end(), [](const auto &r) {
		return r.queryItem("paperType") == "1"
			&& r.queryItem("typeId") == "31"
			&& r.queryItem("machineType") == "7";
	}));
	ASSERT_TRUE(SpinUntil([&] { return library->list()->count() == 30; }));

	// The head's clear: every list back to "All" and one request.
	QTest::mouseClick(head->clearButton(), Qt::LeftButton);
	ASSERT_TRUE(settled(library, 5));
	QTest::qWait(50);
	sent = requests(kPagePath);
	ASSERT_EQ(sent.size(), 5u);
	EXPECT_FALSE(sent.back().query.contains("machineType"));
	EXPECT_FALSE(sent.back().query.contains("paperType"));
	EXPECT_FALSE(sent.back().query.contains("typeId"));
	// Resetting three boxes must not send three requests; the count of 5 above proves that the
	// head sends a single one for them together.
	for (const auto box : { library->printerBox(), library->paperBox(), library->categoryBox() }) {
		EXPECT_EQ(box->currentIndex(), 0);
	}
	for (const auto clear : { library->printerClear(), library->paperClear(), library->categoryClear() }) {
		EXPECT_TRUE(clear->isHidden());
	}
	EXPECT_FALSE(head->_filtered);
	EXPECT_TRUE(head->clearButton()->isHidden());

	// A press outside the open panel closes it.
	ASSERT_TRUE(panel->isVisible());
	QTest::mousePress(library, Qt::LeftButton, {}, QPoint(px(100), px(500)));
	EXPECT_TRUE(panel->isHidden());
	EXPECT_FALSE(panel->_pinned);
	EXPECT_FALSE(head->_open);
}

// The category list comes from the task's cached catalogue. Without an entry there it holds just
// "All", and the dialog still loads its page.
TEST_F(LabelLibraryTest, CategoriesWithoutTheCatalogue) {
	Dialog::LabelListTask::getInstance()->labelTypes.erase(
		Dialog::LabelListTask::kAllMachineTypes);
	const auto library = open();
	ASSERT_TRUE(settled(library, 1));
	EXPECT_EQ(library->categoryBox()->count(), 1);
	EXPECT_EQ(library->categoryBox()->itemText(0), "All");
}

// Each call runs the bar from 0 to its end again, so the end is reached three times while page 2
// is held back for 300 ms. A second request would add the same 30 stocks twice.
TEST_F(LabelLibraryTest, AScrollDuringAnAppendAsksOnce) {
	const auto library = open();
	ASSERT_TRUE(settled(library, 1));
	_delayMs = 300;
	scrollToEnd(library);
	scrollToEnd(library);
	scrollToEnd(library);
	ASSERT_TRUE(settled(library, 2));
	QTest::qWait(50);
	EXPECT_EQ(requests(kPagePath).size(), 2u);
	EXPECT_EQ(library->list()->count(), 60);
}

// A preset text makes the dialog start with a search in place of page 1. The field keeps the text
// as given, while the query gets it without the outer spaces.
TEST_F(LabelLibraryTest, SearchByName) {
	auto option = LabelLibrary::Option();
	option.presetText = "  abc  ";
	option.closeShown = false;
	option.backShown = true;
	const auto library = open(option);
	ASSERT_TRUE(settled(library, 1));
	EXPECT_EQ(library->searchField()->text(), "  abc  ");
	auto searched = requests(kSearchPath);
	ASSERT_EQ(searched.size(), 1u);
	EXPECT_EQ(searched[0].queryItem("labelName"), "abc");
	EXPECT_EQ(searched[0].queryItem("status"), "1");
	EXPECT_TRUE(requests(kPagePath).empty());
	EXPECT_TRUE(library->searchMode());
	EXPECT_EQ(library->list()->count(), 3);
	EXPECT_EQ(library->list()->tileAt(0)->_label.labelName, "abc0");
	EXPECT_EQ(library->loadingLabel()->pos(), QPoint(px(366), px(217)));
	EXPECT_EQ(library->noDataPicture()->pos(), QPoint(px(360), px(136)));
	EXPECT_EQ(library->noDataText()->pos(), QPoint(px(360), px(256)));
	EXPECT_FALSE(library->closeButton()->isVisible());
	EXPECT_TRUE(library->backButton()->isVisible());
	// The title starts further right than in the opening without a back button, 56 against 24, to
	// make room for that button.
	EXPECT_EQ(library->title().pos(), QPoint(px(56), px(20)));
	CheckWidgetShot(*library, "label_library_search", QSize(px(840), px(540)));
	// The end of the results asks for nothing.
	scrollToEnd(library);
	QTest::qWait(30);
	EXPECT_TRUE(requests(kPagePath).empty());

	// A newer search wins over a slower older one.
	_slowSearch = "slow";
	const auto field = library->searchField();
	field->setText("slow");
	QTest::keyClick(field, Qt::Key_Return);
	QTest::qWait(20);
	field->setText("fast");
	QTest::keyClick(field, Qt::Key_Return);
	// Three searches: the preset one, "slow" and "fast".
	ASSERT_TRUE(SpinUntil([&] { return requests(kSearchPath).size() == 3; }));
	// Longer than the 400 ms of the slow reply, so it has come in by now and a list that took it
	// would show "slow0".
	QTest::qWait(600);
	ASSERT_EQ(library->list()->count(), 3);
	EXPECT_EQ(library->list()->tileAt(0)->_label.labelName, "fast0");

	// Texts arrive intact.
	const QString texts[] = {
		"a&b=c+d#e%f",
		QString::fromUtf8("label \xF0\x9F\x98\x80 \xE6\xA0\x87"),
		QString(5000, 'x'),
	};
	for (const auto &text : texts) {
		field->setText(text);
		QTest::keyClick(field, Qt::Key_Return);
		const auto count = requests(kSearchPath).size();
		ASSERT_TRUE(SpinUntil([&] {
			return requests(kSearchPath).size() > count - 1
				&& requests(kSearchPath).back().queryItem("labelName") == text;
		}));
	}

	// No match: no data; the user's empty field returns to page 1.
	_found = 0;
	field->setText("none");
	QTest::keyClick(field, Qt::Key_Return);
	ASSERT_TRUE(SpinUntil([&] { return NoDataShown(library); }));
	EXPECT_EQ(library->list()->count(), 0);
	// Emptied by key presses, as by a user. This leaves the search and loads page 1, unlike the
	// field that a filter choice empties, which asks for nothing itself.
	field->selectAll();
	QTest::keyClick(field, Qt::Key_Delete);
	ASSERT_TRUE(settled(library, 1));
	// The earlier searches already satisfy the count given to settled(), so the 30 tiles are what
	// shows that the page has come.
	ASSERT_TRUE(SpinUntil([&] { return library->list()->count() == 30; }));
	QTest::qWait(50);
	EXPECT_EQ(requests(kPagePath).size(), 1u);
	EXPECT_FALSE(library->searchMode());
	EXPECT_EQ(requests(kPagePath)[0].queryItem("pageNum"), "1");
}

// Choosing a stock has two outcomes by the option: a new label in a tab of its own, or, with
// switchMode, an announcement of the new stock. The test listens to both streams to see that just
// the right one fires. In both cases the stock is stored in the database and the dialog closes.
TEST_F(LabelLibraryTest, ChoosingStartsALabelOrSwitchesTheStock) {
	auto created = std::vector<Core::Label>();
	auto switched = std::vector<std::tuple<Core::Label, bool>>();
	// Declared after the two vectors, so it goes first and ends the subscriptions before the
	// vectors they write to.
	auto lifetime = rpl::lifetime();
	Global::createLabelChanged() | rpl::with_next([&](Core::Label label) {
		created.push_back(label);
	}, lifetime);
	Global::switchLabelChanged() | rpl::with_next([&](auto value) {
		switched.push_back(value);
	}, lifetime);

	_labelType = 1;
	const auto tabs = _tabs->count();
	auto library = open();
	ASSERT_TRUE(settled(library, 1));
	// The press alone chooses; no release is needed. The dialog may be gone afterwards, so
	// `library` is not used again until it is reassigned.
	QTest::mousePress(library->list()->tileAt(4), Qt::LeftButton, {}, QPoint(20, 20));
	ASSERT_EQ(created.size(), 1u);
	EXPECT_EQ(created[0].labelId, "L-4");
	// The row says 50, but for a stock of type 1 the new label and the stored row are 40 wide.
	// Type 2 below keeps its 50.
	EXPECT_EQ(created[0].width, 40.f);
	EXPECT_TRUE(created[0].templateName.isEmpty());
	EXPECT_TRUE(switched.empty());
	ASSERT_TRUE(SpinUntil([&] { return topDialog() == nullptr; }));
	EXPECT_EQ(_tabs->count(), tabs + 1);
	EXPECT_EQ(_tabs->currentView()->labelScene()->currentLabel().labelId, "L-4");
	const auto row = Global::findLabelById("L-4");
	ASSERT_TRUE(row.has_value());
	EXPECT_EQ(row->width, 40.f);
	EXPECT_EQ(row->labelName, "Stock 4");
	EXPECT_FALSE(Global::labelCheckBlocked());

	_labelType = 2;
	auto option = LabelLibrary::Option();
	option.switchMode = true;
	library = open(option);
	ASSERT_TRUE(settled(library, 2));
	auto stock = library->list()->tileAt(2)->_label;
	// Set on a copy of the tile's record, to see that switching hands the record on with the
	// template name it was given.
	stock.templateName = "kept";
	library->choose(stock);
	EXPECT_EQ(created.size(), 1u);
	ASSERT_EQ(switched.size(), 1u);
	EXPECT_EQ(std::get<0>(switched[0]).labelId, "L-2");
	EXPECT_EQ(std::get<0>(switched[0]).templateName, "kept");
	EXPECT_EQ(std::get<0>(switched[0]).width, 50.f);
	EXPECT_FALSE(std::get<1>(switched[0]));
	ASSERT_TRUE(SpinUntil([&] { return topDialog() == nullptr; }));
	EXPECT_TRUE(Global::findLabelById("L-2").has_value());
}

// The back button does more than close: the label chooser takes the library's place.
TEST_F(LabelLibraryTest, BackOpensTheChooser) {
	auto option = LabelLibrary::Option();
	option.backShown = true;
	const auto library = open(option);
	ASSERT_TRUE(settled(library, 1));
	EXPECT_TRUE(library->closeButton()->isVisible());
	EXPECT_TRUE(library->backButton()->isVisible());
	QTest::mouseClick(library->backButton(), Qt::LeftButton);
	ASSERT_TRUE(SpinUntil([&] {
		return topDialog<Dialog::LabelList>() != nullptr;
	}));
	EXPECT_EQ(topDialog<LabelLibrary>(), nullptr);
}

// The scene type depends on the editor that is open: -1 elsewhere, which leaves the key out of the
// query, and 10 in the cable editor. It must return to -1 with the home page, or later libraries
// would stay limited to cable stock.
TEST_F(LabelLibraryTest, CableEditorAsksForCableStock) {
	EXPECT_EQ(Dialog::cableSceneType(), -1);
	_main->openCableEditor();
	ASSERT_TRUE(SpinUntil([&] { return !_main->isHomePageShown(); }));
	EXPECT_EQ(Dialog::cableSceneType(), 10);
	const auto library = open();
	ASSERT_TRUE(settled(library, 1));
	EXPECT_EQ(requests(kPagePath).back().queryItem("sceneType"), "10");
	library->closeDialog();
	_main->showHomePage(true, false);
	EXPECT_EQ(Dialog::cableSceneType(), -1);
}

} // namespace
