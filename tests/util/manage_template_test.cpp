#include "Util/manage_template.h"

#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "MainWindow/manage.h"
#include "Graphics/widgets/manage_view.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "Util/file_util.h"
#include "base/json.h"
#include "rpl/lifetime.h"
#include "rpl/with_next.h"
#include "support/fake_http_server.h"
#include "support/fake_storage_service.h"
#include "support/storage_client.h"
#include "support/test_artifacts.h"
#include "support/toast_recorder.h"
#include "ui/widgets/progress_widget.h"
#include "ui/widgets/search_line_edit.h"
#include "MainWindow/main_widget.h"
#include "TabBar/tab_bar.h"
#include "util/template_suite.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSignalBlocker>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using namespace template_tests;
using Util::ManageTemplate;
using Notice = std::tuple<int, int, int>;

constexpr auto kListPath = "/template/listTemplate";
constexpr auto kFetchPath = "/template/getAdminTemplateById";
constexpr auto kEditPath = "/template/editAdminTemplate";
constexpr auto kAdminId = 512;

[[nodiscard]] Json::object Row(int id, Json width, Json height) {
	return Json::object{
		{ "templateId", id },
		{ "templateName", "Shelf " + std::to_string(id) },
		{ "imageUrl", "https://img.tavrio.test/" + std::to_string(id) + ".png" },
		{ "width", width },
		{ "height", height },
		{ "labelList", Json::array{ Json::object{ { "labelName", "Roll" } } } },
	};
}

// An administered template with documents in English and Chinese.
[[nodiscard]] Json::object Administered(int id = kAdminId) {
	auto label = Stock();
	label["labelId"] = "880"; // a text reads as 0
	label["direction"] = 5;
	label["width"] = "50.5";
	return Json::object{
		{ "templateId", id },
		{ "languageType", Json::array{ 3, 1, 2, 8, 12 } },
		{ "hans", "中文名" },
		{ "hansJson", Base64(Document()) },
		{ "en", "English name" },
		{ "enJson", "!!" + Base64(Document()) },
		{ "deJson", Base64(Document()) },
		{ "labelList", Json::array{ label } },
	};
}

class ManageTemplateTest : public TemplateSuite {
protected:
	void SetUp() override {
		TemplateSuite::SetUp();
		ManageTemplate::openedGTemplat.clear();
		ManageTemplate::netResponse = false;
		ManageTemplate::_syncNoticEvent().events(
		) | rpl::with_next([=](Notice notice) {
			_notices.push_back(notice);
		}, _lifetime);
	}
	void TearDown() override {
		_lifetime.destroy();
		ManageTemplate::openedGTemplat.clear();
		TemplateSuite::TearDown();
	}

	// The list requests of the configuration page's own service. The
	// editor window's label-stock task asks the same path for its scene
	// list (without the admin flag) whenever its start-up refresh runs.
	[[nodiscard]] std::vector<const FakeRequest*> loads() const {
		auto result = std::vector<const FakeRequest*>();
		for (const auto &request : _server.recorded()) {
			if ((request.path.endsWith(kListPath))
				&& request.json()["adminFlag"] == Json(1)) {
				result.push_back(&request);
			}
		}
		return result;
	}

	// The items one list fires, until its end item.
	[[nodiscard]] std::vector<ManageTemplate::TemplateListItem> list(
			const QString &name) {
		auto items = std::vector<ManageTemplate::TemplateListItem>();
		auto lifetime = rpl::lifetime();
		_service->_templateListEvent.events(
		) | rpl::with_next([&](ManageTemplate::TemplateListItem item) {
			items.push_back(item);
		}, lifetime);
		const auto service = _service;
		auto worker = std::thread([=] { service->initDataTask(name); });
		EXPECT_TRUE(SpinUntil([&] {
			return !items.empty() && items.back().templateId == -1;
		}, 20000));
		worker.join();
		QTest::qWait(50);
		return items;
	}
	void save(const ManageTemplate::GroupTemplate &record) {
		const auto before = _notices.size();
		const auto service = _service;
		auto worker = std::thread([=] { service->saveAllToCloudeTask(&record); });
		EXPECT_TRUE(SpinUntil([&] { return _notices.size() > before; }, 30000));
		worker.join();
	}

	const std::shared_ptr<ManageTemplate> _service
		= std::make_shared<ManageTemplate>();
	std::vector<Notice> _notices;
	rpl::lifetime _lifetime;

};

TEST_F(ManageTemplateTest, TheListReadsItsRowsAndAlwaysEndsOnce) {
	_server.route(kListPath, FakeResponse::Reply(Json::object{
		{ "rows", Json::array{
			Row(7, "40.5", ""),
			Row(8, 62, "30"),
			Json::object{ { "templateId", 9 } },
		} },
	}));
	auto items = list(QString());
	ASSERT_EQ(items.size(), 4u);
	ASSERT_FALSE(loads().empty());
	const auto body = loads().back()->json();
	EXPECT_EQ(body, Json(Json::object{
		{ "adminFlag", 1 }, { "pageNum", 1 }, { "pageSize", 9999 } }));
	EXPECT_EQ(loads().back()->header("Authorization"), kToken);
	EXPECT_EQ(items[0].index, 0);
	EXPECT_EQ(items[0].templateId, 7);
	EXPECT_EQ(items[0].width, 40);
	EXPECT_EQ(items[0].height, 0);
	EXPECT_EQ(items[0].labelName, "Roll");
	EXPECT_EQ(items[0].templateName, "Shelf 7");
	// A numeric width is no text of digits.
	EXPECT_EQ(items[1].width, 0);
	EXPECT_EQ(items[1].height, 30);
	EXPECT_EQ(items[2].index, 2);
	EXPECT_TRUE(items[2].labelName.isEmpty());
	EXPECT_EQ(items[3].templateId, -1);
	EXPECT_EQ(items[3].width, -1);

	items = list("abc");
	EXPECT_EQ(loads().back()->json()["templateName"], Json("abc"));

	const FakeResponse failures[] = {
		FakeResponse::Code(500),
		FakeResponse::Reply(Json::object{ { "rows", "none" } }),
		FakeResponse::Drop(),
	};
	for (const auto &failure : failures) {
		_server.route(kListPath, failure);
		items = list(QString());
		ASSERT_EQ(items.size(), 1u);
		EXPECT_EQ(items[0].templateId, -1);
	}
}

TEST_F(ManageTemplateTest, AFetchStoresTheLanguagesItLists) {
	_server.route(kFetchPath, FakeResponse::Reply(Administered()));
	_service->getAdminTemplateById(kAdminId);
	EXPECT_TRUE(ManageTemplate::netResponse);
	EXPECT_EQ(_server.last(kFetchPath)->header("Authorization"), kToken);
	EXPECT_EQ(_server.last(kFetchPath)->queryItem("templateId"), "512");
	ASSERT_EQ(ManageTemplate::openedGTemplat.count(kAdminId), 1u);
	auto &record = ManageTemplate::openedGTemplat[kAdminId];
	const auto expected = std::array<bool, 9>{
		true, true, false, false, false, false, false, false, false };
	EXPECT_EQ(record.hasLanguage, expected);
	EXPECT_EQ(record.languages[0].langValue, QString::fromUtf8("中文名"));
	EXPECT_EQ(
		record.languages[0].json.toStdString(),
		Json(Document()).dump());
	// Lenient decoding skips what is no Base64.
	EXPECT_EQ(
		record.languages[1].json.toStdString(),
		Json(Document()).dump());
	// German is not listed, so its document is not taken.
	EXPECT_TRUE(record.languages[2].json.isEmpty());
	EXPECT_EQ(record.defaultLanguage, "zh");
	EXPECT_EQ(record.label.labelId, "0");
	EXPECT_EQ(record.label.direction, 0);
	EXPECT_EQ(record.label.width, 50.f);
	EXPECT_FALSE(record.label.labelName.isEmpty());

	// The unknown code still becomes current; the setters ignore it.
	const auto blank = ManageTemplate::getJson("xx", &record);
	EXPECT_EQ(record.currentLanguage, "xx");
	auto error = std::string();
	EXPECT_EQ(Json::parse(blank.toStdString(), error)["size"]["lang"], Json(-1));
	ManageTemplate::setGTemplatJson("xx", "{}", &record);
	ManageTemplate::setGTemplatPreImage("xx", "p.png", &record);
	EXPECT_TRUE(ManageTemplate::getGTemplatPreImage("xx", &record).isEmpty());
	for (const auto &slot : record.languages) {
		EXPECT_NE(slot.json, "{}");
	}

	// A refetch replaces the record and its unsaved previews.
	ManageTemplate::setGTemplatPreImage("zh", "p.png", &record);
	_service->getAdminTemplateById(kAdminId);
	EXPECT_TRUE(ManageTemplate::openedGTemplat[kAdminId].languages[0]
		.preImage.isEmpty());

	// A reply about another template is stored under its own id.
	_server.route(kFetchPath, FakeResponse::Reply(Administered(77)));
	_service->getAdminTemplateById(kAdminId);
	EXPECT_TRUE(ManageTemplate::netResponse);
	EXPECT_EQ(ManageTemplate::openedGTemplat.count(77), 1u);

	const FakeResponse failures[] = {
		FakeResponse::Code(500),
		FakeResponse::Reply(Json::array{ 1 }),
		FakeResponse::Drop(),
	};
	for (const auto &failure : failures) {
		_server.route(kFetchPath, failure);
		_service->getAdminTemplateById(13);
		EXPECT_FALSE(ManageTemplate::netResponse);
		EXPECT_EQ(ManageTemplate::openedGTemplat.count(13), 0u);
	}
	// A language list that is no array gives no languages.
	auto odd = Administered(14);
	odd["languageType"] = "3,1";
	_server.route(kFetchPath, FakeResponse::Reply(odd));
	_service->getAdminTemplateById(14);
	ASSERT_TRUE(ManageTemplate::netResponse);
	EXPECT_EQ(
		ManageTemplate::openedGTemplat[14].hasLanguage,
		(std::array<bool, 9>{}));
}

class ManageSaveTest : public ManageTemplateTest {
protected:
	void SetUp() override {
		ManageTemplateTest::SetUp();
		ASSERT_NE(UseStorageClient(), nullptr);
	}
	FakeStorageService _storage = FakeStorageService(_server);
};

TEST_F(ManageSaveTest, TheSaveSendsTheLanguagesInItsOrder) {
	EXPECT_EQ(
		Util::FileUtil::templateObjectKey(QDate(2025, 3, 1), "abc.png"),
		"business/app/template/20250301/abc.png");

	_server.route(kEditPath, FakeResponse::Reply(Json::object{}));
	auto record = ManageTemplate::GroupTemplate();
	record.templateId = kAdminId;
	save(record);
	EXPECT_EQ(_server.last(kEditPath)->json(), Json(Json::object{
		{ "templateId", kAdminId } }));
	EXPECT_EQ(_server.last(kEditPath)->header("Authorization"), kToken);
	ASSERT_EQ(_notices.size(), 1u);
	EXPECT_EQ(_notices[0], Notice(1, 0, kAdminId));

	const auto preview = write("fr.png", QByteArray(64, 'f'));
	for (const auto code : { "ko", "zh", "fr", "en" }) {
		ManageTemplate::setGTemplatJson(code, code, &record);
	}
	ManageTemplate::setGTemplatPreImage("fr", preview, &record);
	ManageTemplate::setGTemplatPreImage("it", preview + ".gone", &record);
	ManageTemplate::setGTemplatPreImage(
		"de",
		write("de.png", QByteArray(64, 'd')),
		&record);
	record.width = 62.5f;
	record.height = 30.04f;
	save(record);
	const auto body = _server.last(kEditPath)->json();
	EXPECT_EQ(body["hansJson"], Json(QByteArray("zh").toBase64().toStdString()));
	EXPECT_EQ(body["width"], Json("62.5"));
	EXPECT_EQ(body["height"], Json("30"));
	EXPECT_TRUE(body["itImageUrl"].is_null());
	EXPECT_TRUE(body["deImageUrl"].is_string());
	EXPECT_TRUE(body["koJson"].is_string());
	EXPECT_TRUE(body["deJson"].is_null());
	// French goes up before German.
	auto uploads = std::vector<QString>();
	for (const auto &request : _server.recorded()) {
		if (request.method == "PUT" && request.path.endsWith(".png")) {
			uploads.push_back(QFileInfo(request.path).fileName());
		}
	}
	EXPECT_EQ(uploads, (std::vector<QString>{ "fr.png", "de.png" }));
	const auto key = "business/app/template/"
		+ QDate::currentDate().toString("yyyyMMdd").toStdString()
		+ "/fr.png";
	EXPECT_EQ(
		body["frImageUrl"],
		Json(std::string(FakeStorageService::kDomain) + key));
	const auto stored = _storage.object(QString::fromStdString(key));
	ASSERT_NE(stored, nullptr);
	EXPECT_EQ(stored->body, QByteArray(64, 'f'));

	record.width = 40.f;
	record.height = 0.f;
	save(record);
	EXPECT_TRUE(_server.last(kEditPath)->json()["width"].is_null());

	_server.route(kEditPath, FakeResponse::Code(200));
	save(record);
	_server.route(kEditPath, FakeResponse::Drop());
	save(record);
	ASSERT_EQ(_notices.size(), 5u);
	EXPECT_EQ(_notices[3], Notice(1, 1, kAdminId));
	EXPECT_EQ(_notices[4], Notice(1, 2, kAdminId));
}

TEST_F(ManageSaveTest, SavesThroughOneObjectRunOneAfterTheOther) {
	auto held = FakeResponse::Reply(Json::object{});
	held.hold = true;
	_server.route(kEditPath, held);
	auto record = ManageTemplate::GroupTemplate();
	record.templateId = kAdminId;
	const auto service = _service;
	auto first = std::thread([=] { service->saveAllToCloudeTask(&record); });
	auto second = std::thread([=] { service->saveAllToCloudeTask(&record); });
	ASSERT_TRUE(SpinUntil([&] { return _server.hits(kEditPath) == 1; }));
	QTest::qWait(300);
	EXPECT_EQ(_server.hits(kEditPath), 1);
	_server.release(kEditPath);
	ASSERT_TRUE(SpinUntil([&] { return _server.hits(kEditPath) == 2; }));
	_server.release(kEditPath);
	ASSERT_TRUE(SpinUntil([&] { return _notices.size() == 2; }, 20000));
	first.join();
	second.join();
	EXPECT_EQ(_notices[0], Notice(1, 0, kAdminId));
	EXPECT_EQ(_notices[1], Notice(1, 0, kAdminId));
}

TEST_F(ManageSaveTest, ThePanelSwitchesCopiesAndSubmitsTheLanguages) {
	auto detail = Administered();
	detail["languageType"] = Json::array{ 1, 3, 9 };
	detail["ja"] = "日本語";
	detail["jaJson"] = "";
	_server.route(kFetchPath, FakeResponse::Reply(detail));
	_server.route(kEditPath, FakeResponse::Reply(Json::object{}));
	_service->getAdminTemplateById(kAdminId);
	ASSERT_TRUE(ManageTemplate::netResponse);
	auto &record = ManageTemplate::openedGTemplat[kAdminId];

	const auto view = open(QByteArray::fromStdString(Json(Document(
		QString(),
		{ TextElement(0, "Sans", QString()) })).dump()));
	ASSERT_NE(view, nullptr);
	view->labelScene()->labelTemplate()->setTemplateId(kAdminId);
	view->labelScene()->labelTemplate()->setStorageKind(
		Graphics::StorageKind::Administered);
	const auto panel = view->manageView();
	const auto box = panel->languageBox();
	{
		const auto blocker = QSignalBlocker(box);
		box->addItem(QString::fromUtf8("中文"), "zh");
		box->addItem(QString::fromUtf8("英语"), "en");
		box->addItem(QString::fromUtf8("日语"), "ja");
	}
	panel->show();
	panel->raise();
	auto captions = std::vector<QString>();
	auto lifetime = rpl::lifetime();
	panel->captionChosen() | rpl::with_next([&](QString text) {
		captions.push_back(text);
	}, lifetime);

	// zh -> ja: zh keeps the canvas and a preview, ja shows its blank one.
	box->setCurrentIndex(2);
	EXPECT_EQ(record.currentLanguage, "ja");
	const auto zhPreview = record.languages[0].preImage;
	ASSERT_FALSE(zhPreview.isEmpty());
	EXPECT_TRUE(QFileInfo(zhPreview).isFile());
	EXPECT_TRUE(record.languages[0].json.contains("Tavrio 42"));
	ASSERT_EQ(captions.size(), 1u);
	EXPECT_EQ(captions[0], QString::fromUtf8("日本語"));
	EXPECT_TRUE(SpinUntil([&] {
		return view->labelScene()->itemList(false).isEmpty();
	}));

	// Copy mode: en takes the canvas (empty now) and keeps its preview.
	panel->copyBtnPress();
	box->setCurrentIndex(1);
	EXPECT_EQ(panel->copyMode(), 1);
	EXPECT_FALSE(record.languages[1].json.contains("Tavrio 42"));
	EXPECT_TRUE(record.languages[1].preImage.isEmpty());
	panel->copyBtnPress();

	// Back to zh, then copy it to all: each gets its own preview copy.
	box->setCurrentIndex(0);
	EXPECT_TRUE(SpinUntil([&] {
		return !view->labelScene()->itemList(false).isEmpty();
	}));
	panel->copyToAllBtnPress();
	for (const auto slot : { 1, 5 }) {
		EXPECT_TRUE(record.languages[slot].json.contains("Tavrio 42")) << slot;
		EXPECT_TRUE(QFileInfo(record.languages[slot].preImage).isFile());
		EXPECT_NE(record.languages[slot].preImage, zhPreview);
	}
	EXPECT_TRUE(record.languages[2].json.isEmpty());

	const auto before = _notices.size();
	panel->submit();
	EXPECT_TRUE(panel->progress()->isVisible());
	ASSERT_TRUE(SpinUntil([&] { return _notices.size() > before; }, 30000));
	EXPECT_TRUE(SpinUntil([&] { return panel->progress()->isHidden(); }));
	EXPECT_EQ(_notices.back(), Notice(1, 0, kAdminId));
	const auto body = _server.last(kEditPath)->json();
	for (const auto key : { "hansJson", "enJson", "jaJson" }) {
		EXPECT_TRUE(body[key].is_string()) << key;
	}
	for (const auto key : { "hansImageUrl", "enImageUrl", "jaImageUrl" }) {
		const auto url = QString::fromStdString(body[key].string_value());
		ASSERT_TRUE(url.startsWith(FakeStorageService::kDomain)) << key;
		EXPECT_NE(
			_storage.object(url.mid(int(strlen(FakeStorageService::kDomain)))),
			nullptr) << key;
	}
	Tests::SaveArtifact(view->window()->grab().toImage(), "manage_panel_tab");
}

// The configuration page on its own, over the real editor window.
class ManagePageTest : public ManageTemplateTest {
protected:
	using Card = Graphics::Manage::ManageItem;

	void SetUp() override {
		ManageTemplateTest::SetUp();
		_page = std::make_unique<Graphics::Manage>(nullptr);
		_page->resize(1000, 700);
	}
	void TearDown() override {
		_page = nullptr;
		ManageTemplateTest::TearDown();
	}
	void answerList(int rows) {
		auto list = Json::array();
		for (auto i = 0; i != rows; ++i) {
			list.push_back(Row(100 + i, (i % 2) ? "0.5" : "40", "30"));
		}
		_server.route(kListPath, FakeResponse::Reply(Json::object{
			{ "rows", list } }));
	}
	// Waits until the load ends with `count` cards.
	[[nodiscard]] bool loaded(int count) {
		return SpinUntil([&] {
			if (!_page->service()->_mutex.tryLock()) {
				return false;
			}
			_page->service()->_mutex.unlock();
			return _page->grid()->count() == count;
		}, 20000);
	}
	[[nodiscard]] Card *card(int index) const {
		const auto item = _page->grid()->itemAt(index);
		return item ? dynamic_cast<Card*>(item->widget()) : nullptr;
	}
	[[nodiscard]] QPoint cell(Card *card) const {
		const auto index = _page->grid()->indexOf(card);
		auto row = 0, column = 0, rows = 0, columns = 0;
		_page->grid()->getItemPosition(index, &row, &column, &rows, &columns);
		return QPoint(column, row);
	}

	std::unique_ptr<Graphics::Manage> _page;

};

TEST_F(ManagePageTest, TheGridPlacesTheCardsAndFlowsThemAgain) {
	answerList(5);
	_page->show();
	ASSERT_TRUE(loaded(5));
	EXPECT_EQ(loads().size(), 1u);
	EXPECT_EQ(_page->columnCount(), 3);
	EXPECT_EQ(cell(card(3)), QPoint(0, 1));
	EXPECT_EQ(card(0)->sizeLabel()->text(), "40*30mm");
	EXPECT_FALSE(card(0)->separatorLabel()->isHidden());
	// Below 1 mm there is no size and no separator.
	EXPECT_TRUE(card(1)->sizeLabel()->text().isEmpty());
	EXPECT_TRUE(card(1)->separatorLabel()->isHidden());
	// The cards' own layouts settle in the turns after the last card.
	for (auto i = 0; i != 4; ++i) {
		QTest::qWait(5);
	}
	Tests::CheckWidgetShot(*_page, "manage_page_wide", QSize(1000, 700), {
		{ card(0)->sizeLabel()->text(), "40*30mm", QColor("#999999"),
			card(0)->sizeLabel()->geometry().translated(
				card(0)->mapTo(_page.get(), QPoint())) },
	});

	_page->resize(700, 700);
	EXPECT_TRUE(SpinUntil([&] { return cell(card(3)) == QPoint(1, 1); }, 3000));
	EXPECT_EQ(_page->columnCount(), 2);
	for (auto i = 0; i != 5; ++i) {
		EXPECT_EQ(card(i)->item().index, i);
	}
	Tests::CheckWidgetShot(*_page, "manage_page_narrow", QSize(700, 700));

	// Narrower than one card still gives one column.
	_page->resize(200, 700);
	EXPECT_TRUE(SpinUntil([&] { return cell(card(3)) == QPoint(0, 3); }, 3000));
}

TEST_F(ManagePageTest, SearchesLoadOnceAndAnEmptyListSaysSo) {
	answerList(2);
	_page->show();
	ASSERT_TRUE(loaded(2));
	const auto search = _page->searchField();
	QTest::keyClicks(search, "abc");
	QTest::keyClick(search, Qt::Key_Return);
	QTest::keyClick(search, Qt::Key_Return);
	ASSERT_TRUE(loaded(2));
	QTest::qWait(100);
	ASSERT_EQ(loads().size(), 2u);
	EXPECT_EQ(loads().back()->json()["templateName"], Json("abc"));

	auto toasts = ToastRecorder();
	_server.route(kListPath, FakeResponse::Reply(Json::object{
		{ "rows", Json::array{} } }));
	search->selectAll();
	QTest::keyClick(search, Qt::Key_Backspace);
	ASSERT_TRUE(SpinUntil([&] { return loads().size() == 3; }));
	ASSERT_TRUE(loaded(0));
	EXPECT_TRUE(loads().back()->json()["templateName"].is_null());
	ASSERT_TRUE(SpinUntil([&] { return !toasts.shown.empty(); }));
	EXPECT_EQ(toasts.shown.back().text, QString::fromUtf8("操作失败！"));
	Tests::SaveArtifact(_page->grab().toImage(), "manage_page_empty");
}

TEST_F(ManagePageTest, ACardOpensItsTemplateOnceInATab) {
	answerList(1);
	auto detail = Administered(100);
	detail["languageType"] = Json::array{ 1, 3, 6 };
	_server.route(kFetchPath, FakeResponse::Reply(detail));
	_page->show();
	ASSERT_TRUE(loaded(1));
	const auto first = card(0);
	auto toasts = ToastRecorder();

	_server.route(kFetchPath, FakeResponse::Code(500));
	QTest::mouseClick(first, Qt::LeftButton);
	ASSERT_TRUE(SpinUntil([&] { return !first->opened(); }));
	ASSERT_FALSE(toasts.shown.empty());
	EXPECT_EQ(toasts.shown.back().text, QString::fromUtf8("操作失败！"));

	_server.route(kFetchPath, FakeResponse::Reply(detail));
	const auto tabs = _tabs;
	ASSERT_NE(tabs, nullptr);
	const auto before = tabs->count();
	QTest::mouseClick(first, Qt::LeftButton);
	ASSERT_TRUE(SpinUntil([&] { return tabs->count() == before + 1; }));
	const auto view = tabs->currentView();
	ASSERT_NE(view, nullptr);
	EXPECT_EQ(view->labelScene()->labelTemplate()->templateId(), 100);
	EXPECT_EQ(
		view->labelScene()->labelTemplate()->storageKind(),
		Graphics::StorageKind::Administered);
	const auto panel = view->manageView();
	EXPECT_TRUE(panel->isVisible());
	const auto box = panel->languageBox();
	ASSERT_EQ(box->count(), 3);
	EXPECT_EQ(box->itemText(0), QString::fromUtf8("中文"));
	EXPECT_EQ(box->itemData(1).toString(), "en");
	EXPECT_EQ(box->itemData(2).toString(), "de");
	EXPECT_EQ(box->currentData().toString(), "zh");
	// The open's loading layer goes once the stock lookup has answered.
	EXPECT_TRUE(SpinUntil([&] { return topLayer() == nullptr; }));
	box->showPopup();
	QTest::qWait(100);
	Tests::SaveArtifact(
		_main->window()->grab().toImage(),
		"manage_administered_tab");
	Tests::CheckWidgetShot(*box->view(), "manage_language_list", box->view()->size());
	box->hidePopup();

	const auto fetches = _server.hits(kFetchPath);
	QTest::mouseClick(first, Qt::LeftButton);
	QTest::qWait(50);
	EXPECT_EQ(_server.hits(kFetchPath), fetches);
	EXPECT_EQ(
		toasts.shown.back().text,
		QString::fromUtf8("已打开：Shelf 100_100"));

	tabs->requestCloseTab(tabs->count() - 1);
	EXPECT_TRUE(SpinUntil([&] { return !first->opened(); }));
}

TEST_F(ManagePageTest, CardsFetchTheirPreviewsOnceIntoTheUserFolder) {
	const auto folder = _application.settings().userFolder.current();
	ASSERT_TRUE(QDir().mkpath(folder));
	QFile::remove(folder + "p100.png");
	auto picture = QImage(40, 30, QImage::Format_RGB32);
	picture.fill(QColor("#ff0000"));
	ASSERT_TRUE(picture.save(_dir.filePath("p100.png")));
	_server.serveFolder("/pics/", _dir.path());
	auto rows = Json::array{
		Row(100, "40", "30"),
		Row(101, "40", "30"),
		Row(102, "40", "30"),
	};
	auto first = rows[0].object_items();
	first["imageUrl"] = _server.url("/pics/p100.png").toStdString();
	rows[0] = first;
	auto second = rows[1].object_items();
	second["imageUrl"] = "";
	rows[1] = second;
	// A name that would climb out of the user folder.
	auto third = rows[2].object_items();
	third["imageUrl"] = _server.url("/pics/..%2F..%2Fescape.png").toStdString();
	rows[2] = third;
	_server.route(kListPath, FakeResponse::Reply(Json::object{
		{ "rows", rows } }));
	_page->show();
	ASSERT_TRUE(loaded(3));
	// The placeholder picture shows first; the preview replaces it.
	ASSERT_TRUE(SpinUntil([&] {
		const auto image = card(0)->image();
		return !image.isNull()
			&& image.toImage().pixelColor(
				image.width() / 2,
				image.height() / 2) == QColor("#ff0000");
	}));
	EXPECT_EQ(card(0)->bgPath(), folder + "p100.png");
	EXPECT_TRUE(QFileInfo(folder + "p100.png").isFile());
	EXPECT_EQ(
		card(0)->image().toImage().pixelColor(
			card(0)->image().width() / 2,
			card(0)->image().height() / 2),
		QColor("#ff0000"));
	EXPECT_TRUE(card(1)->bgPath().isEmpty());
	QTest::qWait(200);
	EXPECT_EQ(_server.hits("/pics/p100.png"), 1);
	EXPECT_FALSE(QFileInfo::exists(
		QFileInfo(folder + "../../escape.png").absoluteFilePath()));
	EXPECT_FALSE(QFileInfo::exists(folder + "escape.png"));

	// Shown again from the file: no second download.
	_page->clearItems(QString());
	ASSERT_TRUE(loaded(3));
	QTest::qWait(200);
	EXPECT_EQ(_server.hits("/pics/p100.png"), 1);
}

TEST_F(ManagePageTest, ARefusedTabOrAMissingRecordMarksNothing) {
	answerList(2);
	_page->show();
	ASSERT_TRUE(loaded(2));
	auto toasts = ToastRecorder();

	// The reply is about another template: nothing to open.
	_server.route(kFetchPath, FakeResponse::Reply(Administered(77)));
	QTest::mouseClick(card(0), Qt::LeftButton);
	ASSERT_TRUE(SpinUntil([&] { return !card(0)->opened(); }));
	EXPECT_EQ(toasts.shown.back().text, QString::fromUtf8("操作失败！"));

	// Ten tabs are the most: the current one stays as it was.
	while (_tabs->count() < 10) {
		ASSERT_NE(open(QByteArray::fromStdString(Json(Document()).dump())), nullptr);
	}
	const auto current = _tabs->currentView();
	const auto stock = current->labelScene()->labelTemplate();
	const auto before = std::make_pair(stock->templateId(), stock->storageKind());
	_server.route(kFetchPath, FakeResponse::Reply(Administered(101)));
	QTest::mouseClick(card(1), Qt::LeftButton);
	ASSERT_TRUE(SpinUntil([&] { return !card(1)->opened(); }));
	EXPECT_EQ(_tabs->count(), 10);
	EXPECT_EQ(_tabs->currentView(), current);
	EXPECT_EQ(std::make_pair(stock->templateId(), stock->storageKind()), before);
	EXPECT_TRUE(current->manageView()->isHidden());

	// Its panel has no record to submit.
	const auto progress = current->manageView()->progress();
	current->manageView()->submit();
	EXPECT_TRUE(SpinUntil([&] { return progress->isHidden(); }));
	EXPECT_EQ(toasts.shown.back().text, QString::fromUtf8("操作失败！"));
	EXPECT_EQ(_server.hits(kEditPath), 0);
}

TEST_F(ManagePageTest, ATemplateWithoutChineseOpensBlankWithoutCaption) {
	answerList(1);
	auto detail = Administered(100);
	detail["languageType"] = Json::array{ 3 };
	_server.route(kFetchPath, FakeResponse::Reply(detail));
	_page->show();
	ASSERT_TRUE(loaded(1));
	const auto before = _tabs->count();
	QTest::mouseClick(card(0), Qt::LeftButton);
	ASSERT_TRUE(SpinUntil([&] { return _tabs->count() == before + 1; }));
	const auto view = _tabs->currentView();
	const auto box = view->manageView()->languageBox();
	ASSERT_EQ(box->count(), 1);
	EXPECT_EQ(box->currentIndex(), -1);
	EXPECT_TRUE(view->labelScene()->itemList(false).isEmpty());
	const auto bar = _main->tabBar()->tabBar();
	EXPECT_TRUE(bar->tabText(bar->currentIndex()).isEmpty());

	// Choosing English shows its document and its caption.
	box->setCurrentIndex(0);
	EXPECT_EQ(bar->tabText(bar->currentIndex()), "English name");
	EXPECT_EQ(ManageTemplate::openedGTemplat[100].currentLanguage, "en");
}

} // namespace
