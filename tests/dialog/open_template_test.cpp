#include "Dialog/open_template.h"
#include "Dialog/open_template_list.h"

#include "Data/data_login.h"
#include "Database/dao.h"
#include "Database/global.h"
#include "Dialog/custom_industry_template_size.h"
#include "Dialog/label_list_task.h"
#include "Dialog/layer_stack_widget.h"
#include "Dialog/no_data_view.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_widget.h"
#include "MainWindow/main_window.h"
#include "TabBar/tab_bar.h"
#include "base/json.h"
#include "application/application.h"
#include "core/core_settings.h"
#include "rpl/lifetime.h"
#include "rpl/with_next.h"
#include "support/editor_window.h"
#include "support/fake_http_server.h"
#include "support/label_document.h"
#include "Net/rest_client.h"
#include "support/scoped_waits.h"
#include "support/shared_database.h"
#include "support/test_artifacts.h"
#include "support/test_files.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/search_line_edit.h"
#include "ui/widgets/toast.h"
#include "window/window_controller.h"

#include <QtCore/QBuffer>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QStandardPaths>
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace open_template_test {
namespace {

using namespace Tests;
using Dialog::OpenTemplate;
using json11::Json;

constexpr auto kToken = "fake-session-OPEN112";
constexpr auto kScenePath = "/template/listTemplate";
constexpr auto kCloudPath = "/savedTemplate/listTemplate";
constexpr auto kSearchPath = "/template/search";
constexpr auto kDetailPath = "/template/getTemplateById";
constexpr auto kTime = "2026-03-01 10:00:00";

[[nodiscard]] QByteArray Envelope(const Json &data) {
	return QByteArray::fromStdString(Json(Json::object{
		{ "code", 200 },
		{ "msg", "ok" },
		{ "data", data },
	}).dump());
}

// An industry list row as the server sends it.
[[nodiscard]] Json SceneRow(
		int id,
		const std::string &name,
		const std::string &image = std::string(),
		int minute = 0) {
	return Json::object{
		{ "templateId", id },
		{ "templateName", name },
		{ "imageUrl", image },
		{ "createTime", QDateTime::fromString(kTime, "yyyy-MM-dd HH:mm:ss")
			.addSecs(60 * minute)
			.toString("yyyy-MM-dd HH:mm:ss")
			.toStdString() },
		{ "labelList", Json::array{ Json::object{
			{ "width", "50" },
			{ "height", "30" },
			{ "labelName", "Shelf" },
		} } },
	};
}

[[nodiscard]] bool WritePicture(const QString &path, QSize size) {
	auto image = QImage(size, QImage::Format_RGB32);
	image.fill(Qt::darkCyan);
	return image.save(path, "PNG");
}

class OpenTemplateTest : public EditorWindowSuite {
protected:
	void SetUp() override {
		// A transfer keeps its whole time-out: divided, a preview answered
		// late on a loaded machine was cut before its first byte.
		_waits.keep(Net::RestClient::kGetTimeout);
		// The window's own industry refresh finds nothing to store.
		_server.route(kScenePath, FakeResponse::Code(500));
		_server.route(kCloudPath, FakeResponse::Code(500));
		EditorWindowSuite::SetUp();
		auto &database = SharedDatabase();
		database.deleteObjects("templateRecord");
		database.deleteObjects("recentlyUsed");
		_user = _dir.path() + "/User/";
		QDir().mkpath(_user);
		_application.settings().userFolder = _user;
		_application.settings().unitOfLength
			= Core::Settings::UnitOfLength::Millimetres;
		settleRequests(kScenePath);
		const auto task = Dialog::LabelListTask::getInstance();
		_types = task->sceneTemplatTypes;
		task->sceneTemplatTypes = {
			{ 11, "Retail", QString() },
			{ 12, "Food", QString() },
		};
		_sizes = task->sceneTemplatSizes;
		task->sceneTemplatSizes = {
			{ "50", "30", "50*30", 0 },
			{ "40", "60", "40*60", 0 },
		};
		setScene({});
		window()->resize(1300, 860);
		window()->show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
		delete Ui::Toast::Current();
	}
	void TearDown() override {
		if (const auto stack = window()->layerStack()) {
			stack->hideAll(anim::type::instant);
		}
		const auto task = Dialog::LabelListTask::getInstance();
		task->clearTask();
		task->sceneTemplatTypes = _types;
		task->sceneTemplatSizes = _sizes;
		setScene({});
		const auto session = Data::Login::getInstance();
		session->setToken(QString());
		session->setUserInfo({});
		OpenTemplate::SetFileChooserForTests(nullptr);
	}

	[[nodiscard]] MainWindow *window() const {
		return _application.app().windowController()->widget();
	}

	void signIn() {
		const auto session = Data::Login::getInstance();
		session->setToken(kToken);
		auto user = Data::Login::UserInfo();
		user.userId = 42;
		session->setUserInfo(user);
	}

	// The task's cached industry list, as its refresh stores it.
	void setScene(const Json::array &rows) {
		const auto task = Dialog::LabelListTask::getInstance();
		ASSERT_TRUE(SpinUntil([&] {
			if (task->listRefreshBusy.test_and_set()) {
				return false;
			}
			task->listRefreshBusy.clear();
			return true;
		}));
		const auto lock = std::lock_guard(task->listTextMutex);
		task->sceneTemplateText = QString::fromUtf8(
			Envelope(Json::object{ { "rows", rows } }));
	}
	void setCloud(const Json::array &rows) {
		const auto task = Dialog::LabelListTask::getInstance();
		const auto lock = std::lock_guard(task->listTextMutex);
		task->cloudTemplateText = QString::fromUtf8(Envelope(Json::object{
			{ "total", int(rows.size()) },
			{ "rows", rows },
		}));
	}

	// A local template row with its document file; the row's id.
	int insertLocal(
			const std::string &name,
			int64 udt,
			const QString &image = QString(),
			bool excel = false,
			const std::string &labelName = "Shelf") {
		const auto file = write(
			QString::fromStdString(name) + QString::number(udt) + ".tavrio",
			CustomDocument(labelName));
		auto row = Database::Dao::TemplateRecord();
		row.id = ++_lastId;
		row.cdt = row.udt = udt;
		row.templateName = name;
		row.msgKey = name;
		row.labelName = labelName;
		row.labelType = 1;
		row.width = 50;
		row.height = 30;
		row.labelSize = "50*30mm";
		row.isExcel = excel;
		row.image = image.toStdString();
		row.json = file.toStdString();
		EXPECT_TRUE(SharedDatabase().insertObject("templateRecord", row));
		return row.id;
	}

	// Ctrl+O on the window, as the user opens the dialog.
	OpenTemplate *showDialog() {
		QApplication::setActiveWindow(window());
		EXPECT_TRUE(QTest::qWaitForWindowActive(window()));
		QTest::keyClick(window(), Qt::Key_O, Qt::ControlModifier);
		const auto dialog = topDialog<OpenTemplate>();
		EXPECT_NE(dialog, nullptr);
		if (dialog) {
			EXPECT_TRUE(SpinUntil([&] { return dialog->isVisible(); }));
		}
		return dialog;
	}

	// The card titles in grid order, comma-separated.
	[[nodiscard]] static std::string Names(OpenTemplate *dialog) {
		auto result = std::string();
		for (const auto card : dialog->dataWidget()->cards()) {
			result += (result.empty() ? "" : ",") + card->record().templateName;
		}
		return result;
	}

	[[nodiscard]] static bool ShowsEmpty(OpenTemplate *dialog) {
		return !dialog->noDataView()->isHidden()
			&& dialog->dataWidget()->isHidden();
	}

	[[nodiscard]] QString userFolder() const {
		return _user;
	}

	ScopedWaits _waits = ScopedWaits(50);
	QString _user;
	int _lastId = 0;
	std::vector<Data::Label::SceneTemplatType> _types;
	std::vector<Data::Label::SceneTemplatSize> _sizes;

};

// The dialog as a user first sees it, its empty state and its local
// cards; Ctrl+O opens it, a card press opens the template in a new tab.
TEST_F(OpenTemplateTest, OpensOnLocalTemplatesAndACardOpensItsTemplate) {
	auto dialog = showDialog();
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(dialog->currentKind(), 1);
	EXPECT_TRUE(dialog->myTemplatesButton()->isChecked());
	EXPECT_TRUE(dialog->localButton()->isChecked());
	EXPECT_FALSE(dialog->cloudButton()->isChecked());
	EXPECT_FALSE(dialog->industryButton()->isChecked());
	EXPECT_TRUE(ShowsEmpty(dialog));
	EXPECT_EQ(dialog->noDataView()->labelKind(), 2);
	EXPECT_EQ(dialog->noDataView()->title(), "No local templates saved yet");
	EXPECT_EQ(dialog->size(), QSize(1105, 680));
	const auto empty = CheckWidgetShot(
		*dialog,
		"open_template_local_empty",
		QSize(1105, 680),
		{
			{ dialog->title()->text(), "Open", QColor(0x1F, 0x21, 0x24),
				dialog->title()->geometry() },
			{ dialog->noDataView()->title(), "No local templates saved yet",
				QColor(0x1F, 0x21, 0x24), dialog->noDataView()->geometry() },
		});
	// The left column: 210 px of #F7F7F7, the list side white.
	EXPECT_EQ(empty.pixelColor(5, 340), QColor(0xF7, 0xF7, 0xF7));
	EXPECT_EQ(empty.pixelColor(209, 5), QColor(0xF7, 0xF7, 0xF7));
	EXPECT_EQ(empty.pixelColor(211, 5), QColor(Qt::white));
	EXPECT_EQ(dialog->myTemplatesButton()->text(), "My Templates");
	EXPECT_EQ(dialog->industryButton()->text(), "Industry Templates");
	EXPECT_EQ(dialog->localButton()->text(), "Local templates");
	EXPECT_EQ(dialog->cloudButton()->text(), "Cloud templates");
	EXPECT_EQ(dialog->moreWidget()->text()->text(), "Open Local File");
	EXPECT_EQ(dialog->searchField()->placeholder(), "Search by label name");
	window()->layerStack()->hideAll(anim::type::instant);

	const auto preview = userFolder() + "shelf.png";
	ASSERT_TRUE(WritePicture(preview, QSize(60, 40)));
	const auto shelf = insertLocal("Shelf", 2000, preview, true);
	insertLocal("Bin", 1000);
	dialog = showDialog();
	ASSERT_NE(dialog, nullptr);
	EXPECT_FALSE(ShowsEmpty(dialog));
	EXPECT_EQ(Names(dialog), "Shelf,Bin");
	for (const auto card : dialog->dataWidget()->cards()) {
		EXPECT_TRUE(card->isVisible());
	}
	ASSERT_EQ(dialog->dataWidget()->cards().size(), 2);
	const auto card = dialog->dataWidget()->cards().front();
	ASSERT_TRUE(SpinUntil([&] { return card->previewPath() == preview; }));
	CheckWidgetShot(
		*dialog,
		"open_template_local_cards",
		QSize(1105, 680),
		{
			{ dialog->moreWidget()->text()->text(), "Open Local File",
				QColor(0x7B, 0xB7, 0xB5), dialog->moreWidget()->geometry() },
		});
	EXPECT_TRUE(card->excelMark()->isVisibleTo(card));

	// A right-button press opens it as well; the dialog goes first.
	// A press is all it takes; the dialog may be gone before a release.
	QTest::mousePress(card, Qt::RightButton);
	ASSERT_TRUE(SpinUntil([&] { return _tabs->count() == 1; }));
	EXPECT_EQ(topDialog<OpenTemplate>(), nullptr);
	EXPECT_EQ(_main->tabBar()->tabBar()->tabText(0), "Shelf");
	EXPECT_TRUE(_tabs->currentView()->isSaved());
	EXPECT_TRUE(_main->isOpened(shelf));

	// Open already: its tab is chosen, nothing opens again.
	_main->tabBar()->homeClicks(true, false);
	ASSERT_TRUE(_main->tabBar()->homeShown());
	dialog = showDialog();
	ASSERT_NE(dialog, nullptr);
	ASSERT_EQ(dialog->dataWidget()->cards().size(), 2);
	QTest::mousePress(dialog->dataWidget()->cards().front(), Qt::LeftButton);
	ASSERT_TRUE(SpinUntil([&] { return topDialog<OpenTemplate>() == nullptr; }));
	QTest::qWait(50);
	EXPECT_EQ(_tabs->count(), 1);
	EXPECT_EQ(_main->getOpenedIndex(shelf), 0);
	EXPECT_FALSE(_main->tabBar()->homeShown());
}

// A window smaller than the dialog bounds it, as one of 1536 x 1040 does
// at 200 %: the list and the empty view keep inside it, the cards fewer
// to a row, and take their four again when the window grows.
TEST_F(OpenTemplateTest, AWindowSmallerThanTheDialogKeepsTheListInside) {
	window()->resize(800, 600);
	auto dialog = showDialog();
	ASSERT_NE(dialog, nullptr);
	ASSERT_EQ(dialog->width(), 800);
	const auto inDialog = [&](QWidget *widget) {
		return QRect(widget->mapTo(dialog, QPoint()), widget->size());
	};
	ASSERT_TRUE(ShowsEmpty(dialog));
	const auto title = dialog->noDataView()->titleLabel();
	EXPECT_TRUE(dialog->rect().contains(inDialog(dialog->noDataView())));
	EXPECT_GE(
		title->width(),
		QFontMetrics(title->font()).horizontalAdvance(title->text()));
	window()->layerStack()->hideAll(anim::type::instant);

	for (auto i = 0; i != 5; ++i) {
		insertLocal("Card " + std::to_string(i), 1000 + i);
	}
	dialog = showDialog();
	ASSERT_NE(dialog, nullptr);
	const auto list = dialog->dataWidget();
	ASSERT_TRUE(SpinUntil([&] { return list->cards().size() == 5; }));
	QCoreApplication::processEvents();
	const auto viewport = list->scrollArea()->viewport();
	const auto shown = QRect(viewport->mapTo(dialog, QPoint()), viewport->size());
	EXPECT_TRUE(dialog->rect().contains(inDialog(list)));
	const auto cards = list->cards();
	for (const auto card : cards) {
		EXPECT_LE(inDialog(card).right(), shown.right())
			<< card->record().templateName;
	}
	// Two to a row in the 590 px left to the list.
	EXPECT_EQ(cards[1]->y(), cards[0]->y());
	EXPECT_GT(cards[2]->y(), cards[0]->y());
	EXPECT_EQ(cards[2]->x(), cards[0]->x());

	// The industry list's size filter beside the search keeps clear of
	// the close button; the other lists' search keeps its width.
	EXPECT_EQ(dialog->searchField()->width(), 430);
	QTest::mouseClick(dialog->industryButton(), Qt::LeftButton);
	ASSERT_TRUE(dialog->sizeButton()->isVisible());
	EXPECT_LT(
		dialog->sizeButton()->geometry().right(),
		dialog->closeButton()->x());
	EXPECT_LT(
		dialog->searchField()->geometry().right(),
		dialog->sizeButton()->x());
	QTest::mouseClick(dialog->myTemplatesButton(), Qt::LeftButton);
	ASSERT_TRUE(SpinUntil([&] { return list->cards().size() == 5; }));
	EXPECT_EQ(dialog->searchField()->width(), 430);

	window()->resize(1300, 860);
	QCoreApplication::processEvents();
	ASSERT_EQ(dialog->size(), QSize(1105, 680));
	QCoreApplication::processEvents();
	const auto again = list->cards();
	EXPECT_EQ(again[3]->y(), again[0]->y());
	EXPECT_GT(again[4]->y(), again[0]->y());
	EXPECT_EQ(list->size(), QSize(895, 500));
}

// The list area's loads by kind, text and filter: which list is refreshed
// and how, what the grid shows and what the empty view says.
TEST_F(OpenTemplateTest, LoadDataByKindTextAndFilter) {
	for (auto i = 0; i != 9; ++i) {
		insertLocal("T" + std::to_string(i), 1000 + i);
	}
	const auto dialog = showDialog();
	ASSERT_NE(dialog, nullptr);
	const auto data = dialog->dataWidget();
	// Nine give rows of four, four and one, newest first.
	ASSERT_EQ(data->cards().size(), 9);
	for (auto i = 0; i != 9; ++i) {
		int row = 0, column = 0, rows = 0, columns = 0;
		data->grid()->getItemPosition(i, &row, &column, &rows, &columns);
		EXPECT_EQ(row, i / 4) << i;
		EXPECT_EQ(column, i % 4) << i;
		EXPECT_EQ(
			data->grid()->itemAt(i)->widget(),
			data->cards()[i]);
	}
	EXPECT_EQ(
		Names(dialog),
		"T8,T7,T6,T5,T4,T3,T2,T1,T0");

	const auto filter = OpenTemplate::Filter{ 11, "50", "30", "Retail" };
	const auto none = OpenTemplate::DefaultFilter();
	_server.route(kScenePath, FakeResponse::Reply(Json::object{
		{ "rows", Json::array{ SceneRow(7, "Found") } },
	}));
	_server.route(kSearchPath, FakeResponse::Reply(Json::object{
		{ "saved", Json::array{} },
	}));
	struct Case {
		int kind = 0;
		QString text;
		OpenTemplate::Filter filter;
		// The request that went out (empty: none), and what it carried.
		QString path;
		QString key;
		Json value;
		std::string names;
	};
	const auto quoted = QString::fromUtf8("\"Tag\" 🏷️");
	const auto cases = std::vector<Case>{
		{ 1, "T3", none, {}, {}, {}, "T3" },
		{ 7, "", filter, kScenePath, "typeId", Json(11), "Found" },
		{ 7, quoted, filter, kScenePath, "templateName",
			Json(quoted.toStdString()), "Found" },
		// Other kinds change nothing.
		{ 5, "", none, {}, {}, {}, "Found" },
		{ 4, "x", none, {}, {}, {}, "Found" },
		// Print records are searched as industry templates, and shown
		// from their own list, empty while signed out.
		{ 3, "x", none, kScenePath, "templateName", Json("x"), "" },
		{ 1, "", none, {}, {}, {}, "T8,T7,T6,T5,T4,T3,T2,T1,T0" },
	};
	for (const auto &entry : cases) {
		SCOPED_TRACE(QString("%1 %2").arg(entry.kind).arg(entry.text)
			.toStdString());
		const auto scene = _server.hits(kScenePath);
		data->loadData(entry.kind, entry.text, entry.filter);
		if (entry.path.isEmpty()) {
			EXPECT_EQ(_server.hits(kScenePath), scene);
		} else {
			ASSERT_EQ(_server.hits(entry.path), scene + 1);
			EXPECT_EQ(
				_server.last(entry.path)->json()[entry.key.toStdString()],
				entry.value);
		}
		EXPECT_EQ(Names(dialog), entry.names);
	}

	// 200 records: fifty full rows.
	auto many = Json::array();
	for (auto i = 0; i != 200; ++i) {
		many.push_back(SceneRow(100 + i, "S" + std::to_string(i), {}, i));
	}
	_server.route(kScenePath, FakeResponse::Reply(Json::object{
		{ "rows", many },
	}));
	data->loadData(7, "S", none);
	// The rows in view at once, the rest over the next turns; the scroll
	// range is the whole list's from the start.
	EXPECT_EQ(data->cards().size(), 12);
	EXPECT_EQ(data->listSize(), 200);
	const auto range = data->scrollArea()->verticalScrollBar()->maximum();
	ASSERT_TRUE(SpinUntil([&] { return data->cards().size() == 200; }));
	EXPECT_EQ(data->scrollArea()->verticalScrollBar()->maximum(), range);
	int row = 0, column = 0, rows = 0, columns = 0;
	data->grid()->getItemPosition(199, &row, &column, &rows, &columns);
	EXPECT_EQ(row, 49);
	EXPECT_EQ(column, 3);
	EXPECT_EQ(data->cards().front()->record().templateName, "S199");
	EXPECT_EQ(data->cards().back()->record().templateName, "S0");
	for (auto i = 0; i != 200; ++i) {
		EXPECT_EQ(data->grid()->itemAt(i)->widget(), data->cards()[i]) << i;
	}

	// A list asked for while one is being built replaces it: nothing of
	// the first comes later.
	data->loadData(7, "S", none);
	ASSERT_EQ(data->cards().size(), 12);
	data->loadData(1, "T3", none);
	QTest::qWait(200);
	EXPECT_EQ(Names(dialog), "T3");
	// The cards the first list left go a few a turn, so many turns on a
	// loaded machine.
	EXPECT_TRUE(SpinUntil([&] { return data->grid()->count() == 1; }))
		<< data->grid()->count();

	// The empty view by kind: an empty list hides the area.
	SharedDatabase().deleteObjects("templateRecord");
	_server.route(kScenePath, FakeResponse::Reply(Json::object{
		{ "rows", Json::array{} },
	}));
	const auto empties = std::vector<std::tuple<int, QString, int>>{
		{ 1, QString(), 2 },
		{ 2, QString(), 3 },
		{ 7, "nothing", 8 },
	};
	for (const auto &[kind, text, code] : empties) {
		data->loadData(kind, text, none);
		EXPECT_TRUE(ShowsEmpty(dialog)) << kind;
		EXPECT_EQ(dialog->noDataView()->labelKind(), code) << kind;
		EXPECT_TRUE(data->cards().isEmpty());
	}
	EXPECT_EQ(dialog->noDataView()->title(), "No results found.");
	EXPECT_TRUE(dialog->noDataView()->feedbackButton()->isVisibleTo(
		dialog->noDataView()));
}

// A card's texts: the title elided in the middle and shorter by the
// Excel mark, the stock and size line, and the size in the preview's
// orientation.
TEST_F(OpenTemplateTest, CardTexts) {
	const auto font = QFont();
	const auto card = [&](Data::Login::TemplateRecord record) {
		return std::make_unique<OpenTemplate::TemplateItem>(
			font,
			std::move(record),
			nullptr);
	};
	auto record = Data::Login::TemplateRecord();
	record.source = Data::Login::kSourceLocal;
	record.templateName = std::string(80, 'W');
	record.labelSize = "50*30mm";
	record.labelName = "Shelf";
	const auto plain = card(record);
	EXPECT_EQ(plain->size(), QSize(202, 180));
	EXPECT_EQ(plain->title()->width(), 202 - 20);
	// Elided in the middle, the whole name in the tip.
	EXPECT_TRUE(plain->title()->text().contains(QChar(0x2026)));
	EXPECT_TRUE(plain->title()->text().endsWith('W'));
	EXPECT_EQ(
		plain->title()->toolTip(),
		QString::fromStdString(record.templateName));
	EXPECT_LE(
		QFontMetrics(plain->title()->font()).horizontalAdvance(
			plain->title()->text()),
		plain->title()->width());
	EXPECT_EQ(plain->info()->text(), "Shelf | 50*30mm");
	EXPECT_TRUE(plain->excelMark()->isHidden());

	// A stock name longer than the card gives way in its middle, the size
	// kept in sight and the whole line in the tip.
	auto stock = record;
	stock.labelName = "Etichetta per scaffali termica bianca 40x30";
	const auto longStock = card(stock);
	const auto info = longStock->info();
	const auto whole = QString::fromStdString(stock.labelName) + " | 50*30mm";
	EXPECT_TRUE(info->text().contains(QChar(0x2026))) << info->text().toStdString();
	EXPECT_TRUE(info->text().endsWith("50*30mm"));
	EXPECT_EQ(info->toolTip().toStdString(), whole.toStdString());
	EXPECT_LE(
		QFontMetrics(info->font()).horizontalAdvance(info->text()),
		longStock->width() - 2 - 12);

	record.isExcel = true;
	const auto bound = card(record);
	EXPECT_EQ(bound->title()->width(), 202 - 18 - 24);
	EXPECT_LT(bound->title()->text().size(), plain->title()->text().size());
	EXPECT_FALSE(bound->excelMark()->isHidden());
	EXPECT_FALSE(bound->excelMark()->pixmap(Qt::ReturnByValue).isNull());

	// A custom stock with a portrait preview: the size turns with it.
	const auto tall = userFolder() + "tall.png";
	ASSERT_TRUE(WritePicture(tall, QSize(30, 50)));
	record.isExcel = false;
	record.isCustom = true;
	record.image = tall.toStdString();
	const auto custom = card(record);
	EXPECT_EQ(custom->previewPath(), tall);
	EXPECT_EQ(custom->info()->text(), "Custom Label | 30*50mm");

	// No stock name: the size alone; an empty name an empty title.
	record.labelName.clear();
	record.templateName.clear();
	record.image.clear();
	const auto bare = card(record);
	EXPECT_EQ(bare->info()->text(), "50*30mm");
	EXPECT_EQ(bare->title()->text(), "");
	EXPECT_TRUE(bare->previewPath().isEmpty());
	EXPECT_FALSE(bare->preview()->pixmap(Qt::ReturnByValue).isNull());
}

// Previews: a cached copy is used; a missing one is fetched once per
// card into the user folder; an unreadable one is removed only where the
// dialog's own previews lie.
TEST_F(OpenTemplateTest, PreviewsCachedFetchedAndRefused) {
	auto hits = 0;
	const auto picture = [] {
		auto image = QImage(40, 20, QImage::Format_RGB32);
		image.fill(Qt::darkRed);
		auto bytes = QByteArray();
		auto buffer = QBuffer(&bytes);
		buffer.open(QIODevice::WriteOnly);
		image.save(&buffer, "PNG");
		return bytes;
	}();
	_server.route("/files/fresh.png", [&](const FakeRequest &) {
		++hits;
		auto response = FakeResponse::Ok(picture);
		response.headers.push_back({ "Content-Type", "image/png" });
		return response;
	});
	const auto record = [&](const QString &image, bool remote) {
		auto result = Data::Login::TemplateRecord();
		result.source = Data::Login::kSourceScene;
		result.isCloud = remote;
		result.image = image.toStdString();
		result.templateName = "Card";
		return result;
	};
	const auto font = QFont();
	const auto fresh = _server.url("/files/fresh.png");
	{
		const auto first = OpenTemplate::TemplateItem(
			font,
			record(fresh, true),
			nullptr);
		EXPECT_TRUE(first.previewPath().isEmpty());
		ASSERT_TRUE(SpinUntil([&] {
			return QFileInfo(userFolder() + "fresh.png").size() > 0;
		}));
		EXPECT_EQ(hits, 1);
	}
	// The next card finds the download.
	const auto cached = OpenTemplate::TemplateItem(
		font,
		record(fresh, true),
		nullptr);
	EXPECT_EQ(cached.previewPath(), userFolder() + "fresh.png");
	QTest::qWait(100);
	EXPECT_EQ(hits, 1);

	// Undecodable: removed in the user folder, kept anywhere else.
	const auto broken = userFolder() + "broken.png";
	WriteFile(broken, QByteArray(10 * 1024 * 1024, 'x'));
	const auto outside = _dir.filePath("outside.png");
	WriteFile(outside, "not a picture");
	for (const auto &[path, remote] : std::vector<std::pair<QString, bool>>{
			{ broken, false },
			{ outside, false },
			{ _server.url("/files/broken.png"), true } }) {
		const auto item = OpenTemplate::TemplateItem(
			font,
			record(path, remote),
			nullptr);
		EXPECT_TRUE(item.previewPath().isEmpty()) << path.toStdString();
		EXPECT_FALSE(item.preview()->pixmap(Qt::ReturnByValue).isNull());
	}
	EXPECT_FALSE(QFileInfo::exists(broken));
	EXPECT_TRUE(QFileInfo::exists(outside));

	// An address whose name would leave the folder is never fetched.
	const auto task = Dialog::LabelListTask::getInstance();
	ASSERT_TRUE(SpinUntil([&] { return !task->downloadsBusy(); }));
	const auto before = _server.requests().size();
	const auto escaping = OpenTemplate::TemplateItem(
		font,
		record(_server.url("/files/..%2F..%2Foutside.png"), true),
		nullptr);
	EXPECT_TRUE(escaping.previewPath().isEmpty());
	QTest::qWait(100);
	for (auto i = before; i < _server.requests().size(); ++i) {
		EXPECT_FALSE(_server.requests()[i].contains("outside"))
			<< _server.requests()[i].toStdString();
	}
	EXPECT_TRUE(QFileInfo::exists(outside));
	EXPECT_EQ(QFile(outside).size(), qint64(13));
}

// A preview shown in the list before is not decoded again while its file
// stays the same; a file rewritten or removed shows as it is now.
TEST_F(OpenTemplateTest, PreviewsOfTheListBeforeFollowTheirFiles) {
	const auto path = userFolder() + "kept.png";
	const auto write = [&](QColor colour, QSize size) {
		auto image = QImage(size, QImage::Format_RGB32);
		image.fill(colour);
		ASSERT_TRUE(image.save(path, "PNG"));
	};
	// The colour in the middle of a card's preview.
	const auto shown = [](OpenTemplate::TemplateItem *card) {
		const auto image = card->preview()->pixmap(Qt::ReturnByValue)
			.toImage();
		return image.pixelColor(image.width() / 2, image.height() / 2);
	};
	write(Qt::red, QSize(60, 30));
	insertLocal("Kept", 1000, path);
	const auto dialog = showDialog();
	ASSERT_NE(dialog, nullptr);
	const auto data = dialog->dataWidget();
	ASSERT_EQ(data->cards().size(), 1);
	ASSERT_TRUE(SpinUntil([&] {
		return shown(data->cards().front()) == QColor(Qt::red);
	}));

	// Kept: shown at once, with no decode.
	data->loadData(1, "Ke", OpenTemplate::DefaultFilter());
	ASSERT_EQ(data->cards().size(), 1);
	EXPECT_EQ(shown(data->cards().front()), QColor(Qt::red));

	// Another picture of another size and time under the same name.
	write(Qt::blue, QSize(30, 60));
	{
		auto file = QFile(path);
		ASSERT_TRUE(file.open(QIODevice::ReadWrite));
		ASSERT_TRUE(file.setFileTime(
			QDateTime::currentDateTime().addSecs(5),
			QFileDevice::FileModificationTime));
	}
	data->loadData(1, "Kept", OpenTemplate::DefaultFilter());
	ASSERT_EQ(data->cards().size(), 1);
	const auto card = data->cards().front();
	ASSERT_TRUE(SpinUntil([&] { return shown(card) == QColor(Qt::blue); }));
	EXPECT_EQ(card->info()->text(), "Shelf | 30*50mm");

	ASSERT_TRUE(QFile::remove(path));
	data->loadData(1, "K", OpenTemplate::DefaultFilter());
	ASSERT_EQ(data->cards().size(), 1);
	EXPECT_TRUE(data->cards().front()->previewPath().isEmpty());
	EXPECT_NE(shown(data->cards().front()), QColor(Qt::blue));
}

// Industry cards whose previews are not on disk yet show them as their
// downloads finish, with no reload of the list; a failed download keeps
// the placeholder.
TEST_F(OpenTemplateTest, IndustryCardsShowTheirPreviewsWhenDownloaded) {
	auto image = QImage(60, 30, QImage::Format_RGB32);
	image.fill(Qt::darkGreen);
	auto bytes = QByteArray();
	auto buffer = QBuffer(&bytes);
	buffer.open(QIODevice::WriteOnly);
	image.save(&buffer, "PNG");
	for (const auto name : { "/p/first.png", "/p/second.png" }) {
		_server.route(name, [=](const FakeRequest &) {
			auto response = FakeResponse::Ok(bytes);
			response.headers.push_back({ "Content-Type", "image/png" });
			return response;
		});
	}
	_server.route("/p/missing.png", FakeResponse::Code(404));
	setScene({
		SceneRow(41, "First", _server.url("/p/first.png").toStdString(), 3),
		SceneRow(42, "Missing", _server.url("/p/missing.png").toStdString(), 2),
		SceneRow(43, "Second", _server.url("/p/second.png").toStdString(), 1),
	});
	const auto dialog = showDialog();
	ASSERT_NE(dialog, nullptr);
	QTest::mouseClick(dialog->industryButton(), Qt::LeftButton);
	ASSERT_EQ(Names(dialog), "First,Missing,Second");
	const auto cards = dialog->dataWidget()->cards();
	for (const auto card : cards) {
		EXPECT_TRUE(card->previewPath().isEmpty());
	}
	ASSERT_TRUE(SpinUntil([&] {
		return !cards[0]->previewPath().isEmpty()
			&& !cards[2]->previewPath().isEmpty();
	}));
	EXPECT_EQ(cards[0]->previewPath(), userFolder() + "first.png");
	EXPECT_EQ(cards[2]->previewPath(), userFolder() + "second.png");
	const auto shown = cards[2]->preview()->pixmap(Qt::ReturnByValue)
		.toImage();
	EXPECT_EQ(
		shown.pixelColor(shown.width() / 2, shown.height() / 2),
		QColor(Qt::darkGreen));
	const auto task = Dialog::LabelListTask::getInstance();
	ASSERT_TRUE(SpinUntil([&] { return !task->downloadsBusy(); }));
	QTest::qWait(50);
	EXPECT_TRUE(cards[1]->previewPath().isEmpty());
	EXPECT_FALSE(cards[1]->preview()->pixmap(Qt::ReturnByValue).isNull());
}

// A new list fills the cards of the one before where they stand and
// hides the rest, which go once it is built; a picture not decoded before
// comes after the card, the placeholder showing meanwhile.
TEST_F(OpenTemplateTest, ANewListRefillsTheCardsAndDecodesPicturesAside) {
	const auto tall = userFolder() + "tall.png";
	ASSERT_TRUE(WritePicture(tall, QSize(30, 50)));
	for (auto i = 0; i != 8; ++i) {
		insertLocal("Bin" + std::to_string(i), 1000 + i);
	}
	insertLocal("Tall", 2000, tall);
	const auto dialog = showDialog();
	ASSERT_NE(dialog, nullptr);
	const auto data = dialog->dataWidget();
	ASSERT_EQ(data->cards().size(), 9);
	const auto first = data->cards().front();
	ASSERT_TRUE(SpinUntil([&] { return first->previewPath() == tall; }));
	EXPECT_EQ(first->info()->text(), "Shelf | 30*50mm");
	auto before = std::vector<QPointer<OpenTemplate::TemplateItem>>();
	for (const auto card : data->cards()) {
		before.emplace_back(card);
	}

	data->loadData(1, "Bin", OpenTemplate::DefaultFilter());
	EXPECT_EQ(Names(dialog), "Bin7,Bin6,Bin5,Bin4,Bin3,Bin2,Bin1,Bin0");
	for (auto i = 0; i != 8; ++i) {
		EXPECT_EQ(data->cards()[i], before[i].data()) << i;
		EXPECT_TRUE(data->cards()[i]->isVisible()) << i;
	}
	// The card that showed the picture shows the placeholder and the size
	// as it stands.
	EXPECT_TRUE(first->previewPath().isEmpty());
	EXPECT_EQ(first->info()->text(), "Shelf | 50*30mm");
	ASSERT_FALSE(before[8].isNull());
	EXPECT_FALSE(before[8]->isVisible());
	ASSERT_TRUE(SpinUntil([&] { return before[8].isNull(); }));
	EXPECT_EQ(data->grid()->count(), 8);

	const auto wide = userFolder() + "wide.png";
	ASSERT_TRUE(WritePicture(wide, QSize(60, 30)));
	insertLocal("Wide", 3000, wide);
	data->loadData(1, "Wide", OpenTemplate::DefaultFilter());
	ASSERT_EQ(data->cards().size(), 1);
	EXPECT_EQ(data->cards().front(), first);
	EXPECT_EQ(first->record().templateName, "Wide");
	EXPECT_TRUE(first->previewPath().isEmpty());
	EXPECT_FALSE(first->preview()->pixmap(Qt::ReturnByValue).isNull());
	ASSERT_TRUE(SpinUntil([&] { return first->previewPath() == wide; }));
	const auto image = first->preview()->pixmap(Qt::ReturnByValue).toImage();
	EXPECT_EQ(
		image.pixelColor(image.width() / 2, image.height() / 2),
		QColor(Qt::darkCyan));
}

// Industry templates: the categories, the size picker, the empty result
// with its feedback text, and an industry card that opens from the server.
TEST_F(OpenTemplateTest, IndustryCategoriesSizesAndSearch) {
	setScene({ SceneRow(31, "Price tag", {}, 2), SceneRow(32, "Crate", {}, 1) });
	const auto dialog = showDialog();
	ASSERT_NE(dialog, nullptr);
	QTest::mouseClick(dialog->industryButton(), Qt::LeftButton);
	EXPECT_EQ(dialog->currentKind(), 7);
	EXPECT_TRUE(dialog->industryButton()->isChecked());
	EXPECT_FALSE(dialog->myTemplatesButton()->isChecked());
	EXPECT_TRUE(dialog->subTabRow()->isHidden());
	EXPECT_FALSE(dialog->categoryRow()->isHidden());
	EXPECT_FALSE(dialog->sizeButton()->isHidden());
	EXPECT_EQ(
		dialog->searchField()->placeholder(),
		"Enter template name, content, tag model");
	EXPECT_EQ(Names(dialog), "Price tag,Crate");
	const auto rowHeight = dialog->categoryRow()->height();
	EXPECT_EQ(dialog->dataWidget()->y(), 17 + 80 + rowHeight);

	// Selected again, the tab stays chosen.
	QTest::mouseClick(dialog->industryButton(), Qt::LeftButton);
	EXPECT_TRUE(dialog->industryButton()->isChecked());

	const auto buttons = dialog->categoryButtons();
	ASSERT_EQ(buttons.size(), 3);
	EXPECT_EQ(buttons[0]->text(), "All");
	EXPECT_TRUE(buttons[0]->isChecked());
	EXPECT_FALSE(buttons[1]->isChecked());
	EXPECT_EQ(buttons[1]->text(), "Retail");
	EXPECT_EQ(buttons[2]->text(), "Food");

	// The size picker: 4 px below its button, closed by a second press.
	QTest::mouseClick(dialog->sizeButton(), Qt::LeftButton);
	const auto picker = dialog->sizePicker();
	ASSERT_TRUE(picker->isVisible());
	EXPECT_EQ(
		picker->mapToGlobal(QPoint()),
		dialog->sizeButton()->mapToGlobal(
			QPoint(0, dialog->sizeButton()->height() + 4)));
	CheckWidgetShot(
		*window(),
		"open_template_industry_sizes",
		window()->size());
	QTest::mouseClick(dialog->sizeButton(), Qt::LeftButton);
	EXPECT_FALSE(picker->isVisible());
	EXPECT_FALSE(dialog->sizeButton()->isChecked());

	// A category with a search text: the search carries both.
	dialog->searchField()->setText("tag");
	_server.route(kScenePath, FakeResponse::Reply(Json::object{
		{ "rows", Json::array{ SceneRow(31, "Price tag") } },
	}));
	QTest::mouseClick(buttons[1], Qt::LeftButton);
	EXPECT_EQ(std::get<0>(dialog->filter()), 11);
	EXPECT_EQ(std::get<3>(dialog->filter()), "Retail");
	EXPECT_EQ(_server.last(kScenePath)->json()["templateName"], Json("tag"));
	EXPECT_TRUE(buttons[1]->isChecked());
	EXPECT_FALSE(buttons[0]->isChecked());
	EXPECT_EQ(dialog->dataWidget()->y(), 98 + rowHeight);
	EXPECT_EQ(Names(dialog), "Price tag");

	// A size keeps the category and the text; the picker closes.
	QTest::mouseClick(dialog->sizeButton(), Qt::LeftButton);
	ASSERT_TRUE(picker->isVisible());
	const auto hits = _server.hits(kScenePath);
	picker->itemPressed({ "40", "60", "40*60" }, true);
	EXPECT_FALSE(picker->isVisible());
	EXPECT_EQ(dialog->sizeButton()->text(), "40*60");
	EXPECT_EQ(
		dialog->filter(),
		OpenTemplate::Filter(11, "40", "60", "Retail"));
	EXPECT_EQ(_server.hits(kScenePath), hits + 1);

	// Without text the filter goes out; "All" is -1, checked alone.
	dialog->searchField()->clear();
	QTest::mouseClick(buttons[0], Qt::LeftButton);
	EXPECT_EQ(std::get<0>(dialog->filter()), -1);
	EXPECT_TRUE(buttons[0]->isChecked());
	EXPECT_FALSE(buttons[1]->isChecked());
	const auto body = _server.last(kScenePath)->json();
	EXPECT_EQ(body["width"], Json("40"));
	EXPECT_EQ(body["height"], Json("60"));

	// Nothing found: the empty view with an enabled Feedback whose text
	// names the search.
	setScene({});
	dialog->searchField()->setText("tag");
	QTest::mouseClick(dialog->myTemplatesButton(), Qt::LeftButton);
	QTest::mouseClick(dialog->industryButton(), Qt::LeftButton);
	EXPECT_TRUE(ShowsEmpty(dialog));
	EXPECT_EQ(dialog->noDataView()->title(), "No results found.");
	const auto feedback = dialog->noDataView()->feedbackButton();
	EXPECT_TRUE(feedback->isVisibleTo(dialog->noDataView()));
	EXPECT_FALSE(feedback->isDisabled());
	EXPECT_EQ(
		dialog->noDataView()->feedbackText,
		QString::fromUtf8(
			"搜索模板无结果。搜索内容：tag，筛选内容: (40,60) -1(Retail)。"));
	CheckWidgetShot(
		*dialog,
		"open_template_no_results",
		QSize(1105, 680),
		{
			{ dialog->noDataView()->title(), "No results found.",
				QColor(0x1F, 0x21, 0x24), dialog->noDataView()->geometry() },
		});

	// New sizes from the task rebuild the picker.
	const auto entries = picker->items().size();
	Dialog::LabelListTask::getInstance()->sceneTemplatSizes.push_back(
		{ "70", "40", "70*40", 0 });
	Global::setGeneralNotificationEvents(9, 0, 0, QString());
	EXPECT_EQ(picker->items().size(), entries);
	Global::setGeneralNotificationEvents(5, 0, 0, QString());
	EXPECT_EQ(picker->items().size(), entries + 1);

	// The hidden dialog takes the picker with it.
	QTest::mouseClick(dialog->sizeButton(), Qt::LeftButton);
	ASSERT_TRUE(picker->isVisible());
	dialog->hide();
	EXPECT_FALSE(picker->isVisible());
	dialog->show();

	// A card opens the industry template from the server, unsaved.
	setScene({ SceneRow(31, "Price tag") });
	QTest::mouseClick(dialog->myTemplatesButton(), Qt::LeftButton);
	QTest::mouseClick(dialog->industryButton(), Qt::LeftButton);
	const auto document = CustomDocument("Shelf");
	_server.route(kDetailPath, FakeResponse::Reply(Json::object{
		{ "labelList", Json::array{ Json::object{
			{ "labelType", 1 },
			{ "width", "50" },
			{ "height", "30" },
		} } },
		{ "json", document.toBase64().toStdString() },
	}));
	ASSERT_EQ(dialog->dataWidget()->cards().size(), 1);
	QTest::mousePress(dialog->dataWidget()->cards().front(), Qt::LeftButton);
	ASSERT_TRUE(SpinUntil([&] { return _tabs->count() == 1; }));
	EXPECT_EQ(_server.last(kDetailPath)->queryItem("templateId"), "31");
	EXPECT_EQ(_main->tabBar()->tabBar()->tabText(0), "Price tag");
	EXPECT_FALSE(_tabs->currentView()->isSaved());
}

// The two sub-tabs, the search on the current list and its clearing.
TEST_F(OpenTemplateTest, SubTabsAndSearch) {
	insertLocal("Alpha", 1000);
	insertLocal("Beta", 2000);
	setScene({ SceneRow(31, "Price tag") });
	const auto dialog = showDialog();
	ASSERT_NE(dialog, nullptr);
	const auto search = [&](const QString &text) {
		dialog->searchField()->setFocus();
		dialog->searchField()->setText(text);
		QTest::keyClick(dialog->searchField(), Qt::Key_Return);
	};
	search("alp");
	EXPECT_EQ(Names(dialog), "Alpha");
	// The chosen sub-tab does not reload: the narrowed list stays.
	QTest::mouseClick(dialog->localButton(), Qt::LeftButton);
	EXPECT_EQ(Names(dialog), "Alpha");
	// Cleared, the whole list is back.
	QTest::mouseClick(dialog->searchField()->clearButton(), Qt::LeftButton);
	EXPECT_EQ(Names(dialog), "Beta,Alpha");

	// Signed out the cloud list is empty and says so at once.
	QTest::mouseClick(dialog->cloudButton(), Qt::LeftButton);
	EXPECT_EQ(dialog->currentKind(), 2);
	EXPECT_TRUE(dialog->cloudButton()->isChecked());
	EXPECT_FALSE(dialog->localButton()->isChecked());
	EXPECT_TRUE(ShowsEmpty(dialog));
	EXPECT_EQ(dialog->noDataView()->labelKind(), 3);
	EXPECT_FALSE(dialog->noDataView()->loginState());
	EXPECT_FALSE(dialog->retryPending());
	CheckWidgetShot(*dialog, "open_template_cloud_signed_out", QSize(1105, 680));
	QTest::mouseClick(dialog->localButton(), Qt::LeftButton);
	EXPECT_EQ(Names(dialog), "Beta,Alpha");

	// After the industry tab and back, a search is a local one.
	QTest::mouseClick(dialog->industryButton(), Qt::LeftButton);
	QTest::mouseClick(dialog->myTemplatesButton(), Qt::LeftButton);
	EXPECT_EQ(dialog->currentKind(), 1);
	EXPECT_FALSE(dialog->subTabRow()->isHidden());
	EXPECT_EQ(dialog->dataWidget()->y(), 124);
	const auto scene = _server.hits(kScenePath);
	search("bet");
	EXPECT_EQ(Names(dialog), "Beta");
	EXPECT_EQ(_server.hits(kScenePath), scene);

	// Scrolled, the header casts its shadow.
	for (auto i = 0; i != 12; ++i) {
		insertLocal("More" + std::to_string(i), 3000 + i);
	}
	QTest::mouseClick(dialog->searchField()->clearButton(), Qt::LeftButton);
	ASSERT_TRUE(SpinUntil([&] {
		return dialog->dataWidget()->cards().size() == 14;
	}));
	const auto bar = dialog->dataWidget()->scrollArea()->verticalScrollBar();
	EXPECT_TRUE(dialog->headerShadow()->isHidden());
	ASSERT_TRUE(SpinUntil([&] { return bar->maximum() > 0; }));
	bar->setValue(40);
	EXPECT_FALSE(dialog->headerShadow()->isHidden());
	bar->setValue(0);
	EXPECT_TRUE(dialog->headerShadow()->isHidden());
}

// Signed in with an empty cloud list, the dialog keeps asking a while,
// and stops at the first cards or when the tab is left.
TEST_F(OpenTemplateTest, CloudRetryWhileSignedIn) {
	signIn();
	setCloud({});
	_server.route(kCloudPath, FakeResponse::Reply(Json::object{
		{ "total", 0 },
		{ "rows", Json::array{} },
	}));
	auto dialog = showDialog();
	ASSERT_NE(dialog, nullptr);
	QTest::mouseClick(dialog->cloudButton(), Qt::LeftButton);
	dialog->hide();
	_waits.clear();
	dialog->show();
	EXPECT_TRUE(dialog->retryPending());
	EXPECT_EQ(dialog->retriesLeft(), 7);
	EXPECT_TRUE(dialog->noDataView()->isHidden());
	ASSERT_TRUE(SpinUntil([&] {
		return !dialog->retryPending() && dialog->retriesLeft() == 0;
	}));
	QTest::qWait(100);
	// The first wait and seven more, no further.
	EXPECT_EQ(_waits.count(OpenTemplate::kCloudRetryMs), 8);
	EXPECT_FALSE(dialog->noDataView()->isHidden());

	// Cards stop it.
	dialog->hide();
	dialog->show();
	ASSERT_TRUE(dialog->retryPending());
	const auto row = Json::object{
		{ "templateId", 77 },
		{ "templateName", "Cloudy" },
		{ "createTime", kTime },
	};
	_server.route(kCloudPath, FakeResponse::Reply(Json::object{
		{ "total", 1 },
		{ "rows", Json::array{ row } },
	}));
	setCloud({ row });
	ASSERT_TRUE(SpinUntil([&] { return !dialog->retryPending(); }));
	EXPECT_EQ(Names(dialog), "Cloudy");
	EXPECT_GT(dialog->retriesLeft(), 0);

	// Leaving the tab stops it too.
	setCloud({});
	_server.route(kCloudPath, FakeResponse::Reply(Json::object{
		{ "total", 0 },
		{ "rows", Json::array{} },
	}));
	QTest::mouseClick(dialog->localButton(), Qt::LeftButton);
	QTest::mouseClick(dialog->cloudButton(), Qt::LeftButton);
	dialog->hide();
	dialog->show();
	ASSERT_TRUE(dialog->retryPending());
	QTest::mouseClick(dialog->localButton(), Qt::LeftButton);
	_waits.clear();
	ASSERT_TRUE(SpinUntil([&] { return !dialog->retryPending(); }));
	QTest::qWait(50);
	EXPECT_EQ(_waits.count(OpenTemplate::kCloudRetryMs), 0);
	EXPECT_EQ(dialog->currentKind(), 1);
}

// The file route: what the chooser is asked, a cancel, a hostile file and
// a good one; the close button and the tab limit.
TEST_F(OpenTemplateTest, FileRouteCloseAndTabLimit) {
	struct Asked {
		QString caption;
		QString folder;
		QString filter;
	};
	auto asked = std::vector<Asked>();
	auto answer = QString();
	OpenTemplate::SetFileChooserForTests([&](
			QWidget*,
			const QString &caption,
			const QString &folder,
			const QString &filter) {
		asked.push_back({ caption, folder, filter });
		return answer;
	});
	auto dialog = showDialog();
	ASSERT_NE(dialog, nullptr);
	// Only the left button counts on the box and on the area.
	QTest::mouseClick(dialog->moreWidget(), Qt::RightButton);
	QTest::qWait(50);
	EXPECT_TRUE(asked.empty());
	auto areaClicks = 0;
	auto lifetime = rpl::lifetime();
	dialog->dataWidget()->clicks() | rpl::with_next([&] {
		++areaClicks;
	}, lifetime);
	dialog->dataWidget()->show();
	QTest::mouseClick(dialog->dataWidget(), Qt::RightButton, {}, QPoint(5, 5));
	QTest::mouseClick(dialog->dataWidget(), Qt::LeftButton, {}, QPoint(5, 5));
	EXPECT_EQ(areaClicks, 1);

	QTest::mouseClick(dialog->moreWidget(), Qt::LeftButton);
	ASSERT_TRUE(SpinUntil([&] { return asked.size() == 1; }));
	EXPECT_EQ(asked[0].caption, "Select Template");
	EXPECT_EQ(asked[0].filter, "(*.json *.tavrio)");
	EXPECT_EQ(
		asked[0].folder,
		QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
	QTest::qWait(50);
	EXPECT_EQ(topDialog<OpenTemplate>(), dialog);

	// A hostile file: the loader's failure, no tab.
	answer = write("hostile.tavrio", "%%% not base64 nor json {");
	QTest::mouseClick(dialog->moreWidget(), Qt::LeftButton);
	ASSERT_TRUE(SpinUntil([&] {
		return Ui::Toast::Current() != nullptr;
	}));
	EXPECT_EQ(topDialog<OpenTemplate>(), nullptr);
	EXPECT_EQ(_tabs->count(), 0);
	EXPECT_EQ(Ui::Toast::Current()->iconType(), Ui::Toast::Failure);

	answer = write("Shelf.tavrio", CustomDocument("Shelf"));
	dialog = showDialog();
	ASSERT_NE(dialog, nullptr);
	QTest::mouseClick(dialog->moreWidget(), Qt::LeftButton);
	ASSERT_TRUE(SpinUntil([&] { return _tabs->count() == 1; }));
	EXPECT_EQ(topDialog<OpenTemplate>(), nullptr);
	EXPECT_EQ(_main->tabBar()->tabBar()->tabText(0), "Shelf");

	// Close empties the preview queue.
	dialog = showDialog();
	ASSERT_NE(dialog, nullptr);
	const auto task = Dialog::LabelListTask::getInstance();
	const auto path = QString("/files/held-%1.png").arg(
		QDateTime::currentMSecsSinceEpoch());
	auto held = FakeResponse::Ok("x");
	held.hold = true;
	_server.route(path, held);
	for (auto i = 0; i != 3; ++i) {
		task->add({ Dialog::LabelListTask::kTemplatePreview, i,
			_server.url(path + QString::number(i)) });
	}
	QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
	ASSERT_TRUE(SpinUntil([&] { return topDialog<OpenTemplate>() == nullptr; }));
	task->start();
	ASSERT_TRUE(SpinUntil([&] { return !task->downloadsBusy(); }));
	for (auto i = 0; i != 3; ++i) {
		EXPECT_EQ(_server.hits(path + QString::number(i)), 0);
	}

	// Ten tabs: a warning and no dialog.
	for (auto i = 1; i != 10; ++i) {
		ASSERT_NE(open(CustomDocument()), nullptr);
	}
	ASSERT_EQ(_tabs->count(), 10);
	delete Ui::Toast::Current();
	_main->openFile();
	EXPECT_EQ(topDialog<OpenTemplate>(), nullptr);
	ASSERT_NE(Ui::Toast::Current(), nullptr);
	EXPECT_EQ(Ui::Toast::Current()->text(), "Maximum 10 tabs allowed!");
}

} // namespace
} // namespace open_template_test
