#include "Graphics/widgets/tab_widget.h"

#include "Data/data_login.h"
#include "Database/dao.h"
#include "Database/global.h"
#include "Database/sql_layer.h"
#include "Dialog/create_label.h"
#include "Dialog/label_library.h"
#include "Dialog/label_library_list.h"
#include "Dialog/label_list_item.h"
#include "base/json.h"
#include "Dialog/label_list.h"
#include "Dialog/layer_stack_widget.h"
#include "Dialog/layer_widget.h"
#include "Dialog/dialog_layer_widget.h"
#include "Dialog/loading.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_widget.h"
#include "MainWindow/main_window.h"
#include "Printer/do_printing.h"
#include "Printer/printer_models.h"
#include "Printer/usb_printer.h"
#include "TabBar/tab_bar.h"
#include "Workspace/canvas_factory.h"
#include "core/application.h"
#include "core/core_settings.h"
#include "support/fake_http_server.h"
#include "support/shared_database.h"
#include "support/sim_printer.h"
#include "support/sim_session.h"
#include "support/sim_usb_bus.h"
#include "support/test_application.h"
#include "support/test_artifacts.h"
#include "support/press_button.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/double_spin_box.h"
#include "ui/widgets/label.h"
#include "ui/widgets/menu_widget.h"
#include "ui/widgets/toast.h"
#include "window/window_controller.h"
#include "ui/style/style_core_scale.h"
#include "styles/palette.h"
#include "styles/style_Graphics.h"
#include "styles/style_widgets.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidgetAction>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>

namespace {

using namespace Graphics;
using Tests::FakeResponse;
using namespace Ui::Platform;

constexpr auto kModel = 1;

// The process's printer session runs on the simulated bus in this suite.
class SimulatedSession final : public ::testing::Environment {
public:
	void SetUp() override {
		(void)Tests::SessionBus();
	}
};
const auto kSession = ::testing::AddGlobalTestEnvironment(
	new SimulatedSession());

[[nodiscard]] QByteArray Png() {
	auto image = QImage(8, 4, QImage::Format_ARGB32);
	image.fill(Qt::darkCyan);
	auto bytes = QByteArray();
	auto buffer = QBuffer(&bytes);
	buffer.open(QIODevice::WriteOnly);
	image.save(&buffer, "PNG");
	return bytes;
}

[[nodiscard]] Core::Label Stock(const QString &id, const QString &name) {
	auto result = Core::Label();
	result.labelId = id;
	result.labelName = name;
	result.width = 60.f;
	result.height = 30.f;
	result.labelType = 2;
	return result;
}

class NewLabelTest : public ::testing::Test {
protected:
	static void SetUpTestSuite() {
		ASSERT_TRUE(Tests::InstallSimProducts({ { 1 } }));
	}
	static void TearDownTestSuite() {
		InstallProductTable(nullptr);
	}

	void SetUp() override {
		_bus = Tests::SessionBus();
		ASSERT_NE(_bus, nullptr) << "the session was made on another bus";
		_session = UsbPrinter::getInstance();
		ASSERT_TRUE(Tests::SharedDatabase().deleteObjects("label"));
		ASSERT_TRUE(Tests::SharedDatabase().deleteObjects("recentlyUsed"));
		_server.useAsBaseUrl("/api");
		_server.route("/label/getPreciseLabel", FakeResponse::Code(500));
		_application.run();
		_main = Core::App().mainWidget();
		ASSERT_NE(_main, nullptr);
		_main->resize(900, 600);
		_tabs = _main->tabWidget();
		_impl = _tabs->impl();
	}
	void TearDown() override {
		disconnectPrinter();
	}

	void connectPrinter(const QByteArray &labelId) {
		auto config = Tests::SimPrinterConfig();
		config.labelId = labelId;
		_printer = std::make_shared<Tests::SimPrinter>(config);
		ASSERT_TRUE(Tests::ConnectSimPrinter(
			*_session,
			*_bus,
			_printer,
			kModel,
			"SIM-A"));
		const auto worker = _session->worker();
		// The stock comes with the status of the next heartbeat.
		ASSERT_TRUE(QTest::qWaitFor([&] {
			return worker->heartbeat_check(1)
				&& GetLabelType(worker->deviceInfo()) == labelId;
		}, 5000));
	}
	void disconnectPrinter() {
		if (_session) {
			Tests::DisconnectSimPrinters(*_session, *_bus);
		}
	}

	// Runs `check` while the menu is open, then closes it if it still is.
	void withMenu(std::function<void(Ui::MenuWidget*)> check) {
		const auto menu = _impl->newMenu();
		auto ran = false;
		const auto poll = std::make_shared<std::function<void()>>();
		*poll = [&, menu, poll] {
			if (!menu->isVisible()) {
				QTimer::singleShot(5, menu, *poll);
				return;
			}
			ran = true;
			check(menu);
			if (menu->isVisible()) {
				menu->close();
			}
		};
		QTimer::singleShot(0, menu, *poll);
		const auto button = _main->tabBar()->rightPanel()->menuButton();
		QTest::mouseClick(button, Qt::LeftButton);
		EXPECT_TRUE(ran);
	}
	[[nodiscard]] std::vector<QString> visibleEntries(Ui::MenuWidget *menu) {
		auto result = std::vector<QString>();
		for (const auto action : menu->actions()) {
			if (action->isVisible()) {
				const auto title = qobject_cast<QWidgetAction*>(action);
				const auto label = title
					? dynamic_cast<Ui::Label*>(title->defaultWidget())
					: nullptr;
				result.push_back(label ? label->text() : action->text());
			}
		}
		return result;
	}
	void choose(NewMenuAction action) {
		withMenu([&](Ui::MenuWidget*) {
			_impl->newMenuActions()[int(action)]->trigger();
		});
	}
	[[nodiscard]] Dialog::Content *topDialog() const {
		const auto stack = _application.app().windowController()
			->widget()->layerStack();
		const auto layer = dynamic_cast<Dialog::DialogLayerWidget*>(
			stack ? stack->topLayer() : nullptr);
		return layer ? layer->content() : nullptr;
	}
	void openTabs(int count) {
		for (auto i = 0; i != count; ++i) {
			Global::notifyCreateLabelChanged(Stock(QString(), "stock"));
		}
	}
	[[nodiscard]] QString toast() const {
		const auto current = Ui::Toast::Current();
		return current ? current->text() : QString();
	}
	[[nodiscard]] QString previewFolder() const {
		return _application.settings().labelFolder.current();
	}
	[[nodiscard]] int detailRequests() const {
		auto result = 0;
		for (const auto &target : _server.requests()) {
			result += target.contains("/label/getPreciseLabel") ? 1 : 0;
		}
		return result;
	}
	[[nodiscard]] QString lastTabText() const {
		const auto bar = _main->tabBar()->tabBar();
		return bar->tabText(bar->count() - 1);
	}

	Tests::FakeHttpServer _server;
	Tests::TestApplication _application;
	std::shared_ptr<Tests::SimUsbBus> _bus;
	std::shared_ptr<UsbPrinter> _session;
	std::shared_ptr<Tests::SimPrinter> _printer;
	MainWidget *_main = nullptr;
	TabWidget *_tabs = nullptr;
	TabWidget::Impl *_impl = nullptr;

};

TEST_F(NewLabelTest, MenuHasItsTitleEntriesAndStyle) {
	const auto menu = _impl->newMenu();
	ASSERT_NE(menu, nullptr);
	EXPECT_EQ(menu->parentWidget(), _tabs);
	EXPECT_TRUE(menu->testAttribute(Qt::WA_TranslucentBackground));
	EXPECT_TRUE(menu->windowFlags() & Qt::FramelessWindowHint);
	EXPECT_TRUE(menu->windowFlags() & Qt::NoDropShadowWindowHint);
	EXPECT_EQ(menu->font().family(), "PingFang SC");
	const auto sheet = menu->styleSheet();
	EXPECT_TRUE(sheet.contains("font-size: 14px;")) << sheet.toStdString();
	EXPECT_TRUE(sheet.contains("border:1px solid #F7F7F7;"));
	EXPECT_TRUE(sheet.contains("padding: 12px 8px 12px 8px;"));
	EXPECT_TRUE(sheet.contains("padding: 0px 6px 0px 6px;   height: 32px;"));
	EXPECT_TRUE(sheet.contains("margin: 3px 0 3px 0;"));
	EXPECT_TRUE(sheet.contains("background-color: "
		+ st::themeColor->color.name() + ";}"));

	const auto actions = menu->actions();
	ASSERT_EQ(actions.size(), 5);
	const auto title = qobject_cast<QWidgetAction*>(actions[0]);
	ASSERT_NE(title, nullptr);
	const auto label = dynamic_cast<Ui::Label*>(title->defaultWidget());
	ASSERT_NE(label, nullptr);
	EXPECT_EQ(label->text(), "New");
	EXPECT_EQ(
		label->height(),
		st::newLabelMenuTitle.font->height + style::ConvertScale(20));
	const auto &entries = _impl->newMenuActions();
	ASSERT_EQ(entries.size(), 4);
	for (auto i = 0; i != 4; ++i) {
		EXPECT_EQ(entries[i], actions[i + 1]);
	}
	// Qt disables what it hides; the shown entries are all enabled.
	EXPECT_FALSE(entries[1]->isVisible());
	for (const auto i : { 0, 2, 3 }) {
		EXPECT_TRUE(entries[i]->isEnabled());
	}

	withMenu([&](Ui::MenuWidget *menu) {
		EXPECT_EQ(visibleEntries(menu), (std::vector<QString>{
			"New",
			"Recently Used Labels",
			"Custom Labels",
			"Select Label to Create" }));
		Tests::SaveArtifact(menu->grab().toImage(), "new_label_menu");
	});
}

TEST_F(NewLabelTest, PrinterStockDecidesTheSecondEntryWhileOpen) {
	withMenu([&](Ui::MenuWidget */*menu*/) {
		// The printer arrives while the menu is open.
		connectPrinter("T50304010");
		_session->notifyPrinterListChanged(1);
		EXPECT_TRUE(QTest::qWaitFor([&] {
			return _impl->newMenuActions()[1]->isVisible();
		}, 5000));
		EXPECT_FALSE(_impl->newMenuActions()[0]->isVisible());
	});
	EXPECT_EQ(_impl->getPrinterInstalledLabelName(), "T50304010");

	// Closed, the menu follows nothing until it opens again.
	disconnectPrinter();
	_session->notifyPrinterListChanged(0);
	QTest::qWait(20);
	EXPECT_TRUE(_impl->newMenuActions()[1]->isVisible());
	withMenu([&](Ui::MenuWidget */*menu*/) {
		EXPECT_TRUE(_impl->newMenuActions()[0]->isVisible());
		EXPECT_FALSE(_impl->newMenuActions()[1]->isVisible());
	});

	// An unknown stock or an error of the printer identifies nothing.
	connectPrinter("unknown");
	EXPECT_EQ(_impl->getPrinterInstalledLabelName(), QString());
	disconnectPrinter();
	connectPrinter("T50304010");
	_printer->addFault({ Tests::SimFault::Kind::Error, 1, 4 });
	EXPECT_TRUE(_session->worker()->heartbeat_check(1));
	EXPECT_NE(_session->worker()->deviceInfo().errorCode(), 0);
	EXPECT_EQ(_impl->getPrinterInstalledLabelName(), QString());
}

TEST_F(NewLabelTest, EveryPathStopsAtTenTabs) {
	openTabs(10);
	ASSERT_EQ(_tabs->count(), 10);
	connectPrinter("T50304010");
	const auto paths = std::vector<std::function<void()>>{
		[&] { QTest::mouseClick(
			_main->tabBar()->rightPanel()->newLabelButton(),
			Qt::LeftButton); },
		[&] { choose(NewMenuAction::RecentlyLabel); },
		[&] { choose(NewMenuAction::PrinterLabel); },
		[&] { choose(NewMenuAction::CustomLabel); },
		[&] { choose(NewMenuAction::SelectLabel); },
	};
	for (auto i = 0; i != int(paths.size()); ++i) {
		SCOPED_TRACE(i);
		if (const auto current = Ui::Toast::Current()) {
			delete current;
		}
		paths[i]();
		EXPECT_EQ(toast(), "Maximum 10 tabs allowed!");
		EXPECT_EQ(Ui::Toast::Current()->iconType(), Ui::Toast::Warning);
		EXPECT_EQ(_tabs->count(), 10);
		EXPECT_EQ(topDialog(), nullptr);
	}
	EXPECT_EQ(detailRequests(), 0);

	// "@#" stocks are chosen silently: not even the warning.
	disconnectPrinter();
	connectPrinter("@#T503");
	delete Ui::Toast::Current();
	withMenu([&](Ui::MenuWidget *) {
		EXPECT_TRUE(_impl->newMenuActions()[1]->isVisible());
		_impl->newMenuActions()[1]->trigger();
	});
	EXPECT_EQ(Ui::Toast::Current(), nullptr);
}

TEST_F(NewLabelTest, KnownPrinterStockOpensAtOnce) {
	connectPrinter("T50304010");
	Global::insertOrReplaceLabel(Stock("S-1", "T50304010"));
	choose(NewMenuAction::PrinterLabel);
	ASSERT_EQ(_tabs->count(), 1);
	EXPECT_EQ(lastTabText(), "Label1");
	const auto label = _tabs->currentView()->labelScene()->_currentLabel;
	EXPECT_EQ(label.labelId, "S-1");
	EXPECT_EQ(_application.settings().currentLabelId.current(), "S-1");
	EXPECT_EQ(detailRequests(), 0);
	EXPECT_EQ(topDialog(), nullptr);
}

TEST_F(NewLabelTest, UnknownPrinterStockIsFetchedStoredAndOpened) {
	connectPrinter("T50304010");
	const auto png = Png();
	auto detail = json11::Json::object{
		{ "labelId", "R-7" },
		{ "labelName", "Roll" },
		{ "labelType", 1 },
		{ "typeId", 3 },
		{ "width", "60" },
		{ "height", "25.5" },
		{ "editTop", 1 },
		{ "direction", 1 },
		{ "previewUrl", _server.url("/files/roll.png").toStdString() },
		{ "sceneType", "1" },
	};
	_server.route("/label/getPreciseLabel", FakeResponse::Reply(detail));
	auto held = FakeResponse::Ok(png);
	held.chunkSize = 16;
	held.chunkDelayMs = 20;
	_server.route("/files/roll.png", held);

	choose(NewMenuAction::PrinterLabel);
	// The loading layer covers the window while the detail and preview come.
	const auto loading = QPointer<Dialog::Loading>(
		dynamic_cast<Dialog::Loading*>(topDialog()));
	ASSERT_NE(loading, nullptr);
	ASSERT_TRUE(QTest::qWaitFor([&] { return _tabs->count() == 1; }, 10000));
	EXPECT_TRUE(QTest::qWaitFor([&] { return !loading; }, 2000));

	const auto request = _server.last("/label/getPreciseLabel");
	ASSERT_NE(request, nullptr);
	EXPECT_FALSE(request->query.contains("machineType"));

	const auto path = previewFolder() + "roll.png";
	auto file = QFile(path);
	ASSERT_TRUE(file.open(QIODevice::ReadOnly));
	EXPECT_EQ(file.readAll(), png);
	EXPECT_EQ(QDir(previewFolder()).entryList(QDir::Files),
		QStringList{ "roll.png" });

	const auto stored = Global::findLabelById("R-7");
	ASSERT_TRUE(stored.has_value());
	EXPECT_EQ(stored->width, 40.f);
	EXPECT_EQ(stored->height, 25.5f);
	EXPECT_EQ(stored->previewLocalPath, path);
	const auto opened = _tabs->currentView()->labelScene()->_currentLabel;
	EXPECT_EQ(opened.labelId, "R-7");
	EXPECT_EQ(opened.width, 40.f);
	EXPECT_EQ(lastTabText(), "Label1");
}

TEST_F(NewLabelTest, FailedFetchesStoreNothing) {
	connectPrinter("T50304010");
	struct Case {
		const char *name;
		FakeResponse detail;
		QString previewPath;
		FakeResponse preview;
		QString toast;
	};
	const auto detail = [&](const QString &url) {
		return FakeResponse::Reply(json11::Json::object{
			{ "labelId", "R-8" },
			{ "labelName", "Roll" },
			{ "labelType", 2 },
			{ "width", "50" },
			{ "height", "30" },
			{ "previewUrl", url.toStdString() },
		});
	};
	auto broken = FakeResponse::Ok(Png());
	broken.drop = true;
	auto missing = FakeResponse::Ok("not here");
	missing.status = 404;
	const Case cases[] = {
		{ "detail", FakeResponse::Code(500), "/files/a.png",
			FakeResponse::Ok(Png()), "Abnormal label" },
		{ "missing", detail(_server.url("/files/b.png")), "/files/b.png",
			missing, "Switch failed" },
		{ "dropped", detail(_server.url("/files/c.png")), "/files/c.png",
			broken, "Switch failed" },
		{ "separator", detail(_server.url("/files/..%2F..%2Fevil")),
			"/files/..%2F..%2Fevil", FakeResponse::Ok(Png()), "Switch failed" },
		{ "dots", detail(_server.url("/files/%2E%2E")), "/files/%2E%2E",
			FakeResponse::Ok(Png()), "Switch failed" },
	};
	for (const auto &entry : cases) {
		SCOPED_TRACE(entry.name);
		delete Ui::Toast::Current();
		_server.route("/label/getPreciseLabel", entry.detail);
		_server.route(entry.previewPath, entry.preview);
		choose(NewMenuAction::PrinterLabel);
		ASSERT_TRUE(QTest::qWaitFor([&] {
			return !toast().isEmpty();
		}, 10000));
		EXPECT_EQ(toast(), entry.toast);
		EXPECT_EQ(Ui::Toast::Current()->iconType(), Ui::Toast::Failure);
		QTest::qWait(20);
		EXPECT_EQ(topDialog(), nullptr);
		EXPECT_EQ(_tabs->count(), 0);
		EXPECT_FALSE(Global::findLabelById("R-8").has_value());
		EXPECT_TRUE(QDir(previewFolder()).entryList(QDir::Files).isEmpty());
	}
}

TEST_F(NewLabelTest, TabsOpenedDuringTheDownloadCountAgain) {
	connectPrinter("T50304010");
	_server.route("/label/getPreciseLabel", FakeResponse::Reply(
		json11::Json::object{
			{ "labelId", "R-9" },
			{ "labelName", "Roll" },
			{ "width", "50" },
			{ "height", "30" },
			{ "previewUrl", _server.url("/files/r9.png").toStdString() },
		}));
	auto slow = FakeResponse::Ok(Png());
	slow.delayMs = 300;
	_server.route("/files/r9.png", slow);
	openTabs(9);
	choose(NewMenuAction::PrinterLabel);
	openTabs(1);
	ASSERT_EQ(_tabs->count(), 10);
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return toast() == "Maximum 10 tabs allowed!";
	}, 10000));
	EXPECT_EQ(_tabs->count(), 10);
	// The stock itself came whole and is kept.
	EXPECT_TRUE(Global::findLabelById("R-9").has_value());
}

TEST_F(NewLabelTest, NewLabelButtonNamesAndChooses) {
	const auto button = _main->tabBar()->rightPanel()->newLabelButton();
	// No tab and nothing used recently: the chooser.
	QTest::mouseClick(button, Qt::LeftButton);
	const auto chooser = dynamic_cast<Dialog::LabelList*>(topDialog());
	ASSERT_NE(chooser, nullptr);
	EXPECT_EQ(_tabs->count(), 0);
	auto roll = Stock(QString(), "roll");
	roll.labelType = 1;
	chooser->choose(roll);
	ASSERT_EQ(_tabs->count(), 1);
	EXPECT_EQ(lastTabText(), "Label1");
	EXPECT_EQ(_tabs->currentView()->labelScene()->_currentLabel.width, 40.f);
	EXPECT_EQ(_tabs->currentView()->labelScene()->_currentLabel.labelId, "0");

	// With a tab: a new label on its stock, whatever name it had.
	QTest::mouseClick(button, Qt::LeftButton);
	ASSERT_EQ(_tabs->count(), 2);
	EXPECT_EQ(lastTabText(), "Label2");
	EXPECT_EQ(_tabs->currentView()->labelScene()->_currentLabel.labelName, "roll");
	_tabs->removeTab(1);
	_tabs->removeTab(0);

	// No tab but a recently used template: a tab at once on the last stock.
	auto row = Database::Dao::RecentlyUsed();
	row.templateId = 5;
	row.templateName = "kept";
	row.udt = 2;
	ASSERT_TRUE(Tests::SharedDatabase().insertObject("recentlyUsed", row));
	Global::insertOrReplaceLabel(Stock("S-2", "shelf"));
	_application.settings().currentLabelId = "S-2";
	QTest::mouseClick(button, Qt::LeftButton);
	ASSERT_EQ(_tabs->count(), 1);
	EXPECT_EQ(lastTabText(), "Label3");
	EXPECT_EQ(_tabs->currentView()->labelScene()->_currentLabel.labelId, "S-2");
	EXPECT_FALSE(_main->isHomePageShown());
	auto recent = Data::Login::TemplateList();
	Data::Login::getInstance()->getTemplatesData(
		Data::Login::kListRecent,
		recent);
	ASSERT_EQ(recent.size(), 1U);
	EXPECT_EQ(recent.begin()->second.templateId, 5);

	// "Recently Used Labels" takes the same stock through the notification.
	choose(NewMenuAction::RecentlyLabel);
	ASSERT_EQ(_tabs->count(), 2);
	EXPECT_EQ(lastTabText(), "Label4");
	EXPECT_EQ(_tabs->currentView()->labelScene()->_currentLabel.labelId, "S-2");
}

TEST_F(NewLabelTest, CustomAndLibraryDialogsOpenLabels) {
	choose(NewMenuAction::CustomLabel);
	const auto custom = dynamic_cast<Dialog::CreateLabel*>(topDialog());
	ASSERT_NE(custom, nullptr);
	EXPECT_EQ(
		custom->nameEdit()->text(),
		"Label" + QString::number(
			_application.settings().nextLabelNumber.current()));
	EXPECT_EQ(custom->widthBox()->value(), 50.);
	EXPECT_EQ(custom->heightBox()->value(), 20.);
	const auto name = custom->nameEdit();
	name->setFocus();
	name->selectAll();
	QTest::keyClicks(name, "Shelf");
	custom->heightBox()->setFocus();
	custom->heightBox()->selectAll();
	QTest::keyClicks(custom->heightBox()->editor(), "30");
	QTest::keyClick(custom->heightBox()->editor(), Qt::Key_Tab);
	// Upward, Downward, Left.
	custom->directionBox()->setFocus();
	QTest::keyClick(custom->directionBox(), Qt::Key_Down);
	QTest::keyClick(custom->directionBox(), Qt::Key_Down);
	// Typed, not committed: OK takes what the field shows.
	custom->widthBox()->setFocus();
	custom->widthBox()->selectAll();
	QTest::keyClicks(custom->widthBox()->editor(), "70");
	Tests::PressButton(*custom, "OK");
	ASSERT_EQ(_tabs->count(), 1);
	const auto made = _tabs->currentView()->labelScene()->_currentLabel;
	EXPECT_TRUE(made.isCustom);
	EXPECT_EQ(made.width, 70.f);
	EXPECT_EQ(made.height, 30.f);
	EXPECT_EQ(made.direction, 1);
	EXPECT_EQ(made.labelType, 2);
	const auto row = Global::findLabelById("0");
	ASSERT_TRUE(row.has_value());
	EXPECT_EQ(row->labelName, "Shelf");
	EXPECT_EQ(row->width, 70.f);
	EXPECT_EQ(row->height, 30.f);
	EXPECT_EQ(row->direction, 1);
	EXPECT_EQ(topDialog(), nullptr);

	choose(NewMenuAction::SelectLabel);
	const auto library = dynamic_cast<Dialog::LabelLibrary*>(topDialog());
	ASSERT_NE(library, nullptr);
	EXPECT_TRUE(library->option().presetText.isEmpty());
	EXPECT_TRUE(library->option().closeShown);
	EXPECT_FALSE(library->option().backShown);
	EXPECT_FALSE(library->option().switchMode);
	auto roll = Stock("L-3", "roll");
	roll.labelType = 1;
	library->choose(roll);
	ASSERT_EQ(_tabs->count(), 2);
	EXPECT_EQ(lastTabText(), "Label2");
	EXPECT_EQ(_tabs->currentView()->labelScene()->_currentLabel.width, 40.f);
	EXPECT_EQ(Global::findLabelById("L-3")->width, 40.f);
	QTest::qWait(10);
	EXPECT_EQ(topDialog(), nullptr);
}

TEST_F(NewLabelTest, SelectLabelPagesTheLibraryInAndOpensTheChosenStock) {
	_server.route("/label/listLabel", [](const Tests::FakeRequest &request) {
		auto rows = json11::Json::array();
		for (auto i = 0; i != 30; ++i) {
			rows.push_back(json11::Json::object{
				{ "labelId", QString("C-%1").arg(i).toStdString() },
				{ "labelName", QString("Catalogue %1").arg(i).toStdString() },
				{ "labelType", 2 },
				{ "width", "60" },
				{ "height", "40" },
			});
		}
		EXPECT_EQ(request.queryItem("pageNum"), "1");
		return FakeResponse::Reply(json11::Json::object{
			{ "total", 30 },
			{ "rows", rows },
		});
	});
	_main->window()->show();
	const auto tabs = _tabs->count();
	choose(NewMenuAction::SelectLabel);
	const auto library = QPointer<Dialog::LabelLibrary>(
		dynamic_cast<Dialog::LabelLibrary*>(topDialog()));
	ASSERT_NE(library, nullptr);
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return library->list()->count() == 30
			&& !library->list()->filling();
	}));
	EXPECT_EQ(_server.hits("/label/listLabel"), 1);
	const auto tile = library->list()->tileAt(7);
	ASSERT_NE(tile, nullptr);
	QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(30, 30));
	ASSERT_TRUE(Tests::SpinUntil([&] { return library.isNull(); }));
	EXPECT_EQ(topDialog(), nullptr);
	ASSERT_EQ(_tabs->count(), tabs + 1);
	const auto made = _tabs->currentView()->labelScene()->_currentLabel;
	EXPECT_EQ(made.labelId, "C-7");
	EXPECT_EQ(made.width, 60.f);
	const auto row = Global::findLabelById("C-7");
	ASSERT_TRUE(row.has_value());
	EXPECT_EQ(row->labelName, "Catalogue 7");
	EXPECT_EQ(row->height, 40.f);
}

} // namespace

TEST_F(NewLabelTest, CableTabsAreNumberedOnTheLastStockOrTheDefault) {
	auto cableStock = Stock("C-1", "cable stock");
	cableStock.sceneType = "10";
	Global::insertOrReplaceLabel(cableStock);
	const auto fallback = Global::defaultCableLabel();
	struct Case {
		QString lastId;
		QString title;
		QString labelId;
	};
	const auto cases = std::vector<Case>{
		{ QString(), "Edit Cable Label1", fallback.labelId },
		{ "missing", "Edit Cable Label2", fallback.labelId },
		{ "C-1", "Edit Cable Label3", "C-1" },
	};
	for (const auto &[lastId, title, labelId] : cases) {
		SCOPED_TRACE(lastId.toStdString());
		_application.settings().currentLabelId = lastId;
		_main->openCableEditor();
		EXPECT_EQ(lastTabText(), title);
		const auto view = _tabs->currentView();
		ASSERT_NE(view, nullptr);
		EXPECT_EQ(view->editorKind(), 2);
		EXPECT_EQ(view->labelScene()->_currentLabel.labelId, labelId);
		EXPECT_EQ(_main->editorKind(), Workspace::EditorKind::Cable);
		EXPECT_TRUE(_main->editorShown());
	}
	EXPECT_EQ(_application.settings().nextCableLabelNumber.current(), 4);

	// The tenth tab is the last: the toast, and not even the kind changes.
	openTabs(7);
	ASSERT_EQ(_tabs->count(), 10);
	ASSERT_EQ(_main->editorKind(), Workspace::EditorKind::General);
	delete Ui::Toast::Current();
	_main->openCableEditor();
	EXPECT_EQ(toast(), "Maximum 10 tabs allowed!");
	EXPECT_EQ(Ui::Toast::Current()->iconType(), Ui::Toast::Warning);
	EXPECT_EQ(_tabs->count(), 10);
	EXPECT_EQ(_main->editorKind(), Workspace::EditorKind::General);
	EXPECT_EQ(_application.settings().nextCableLabelNumber.current(), 4);
}

TEST_F(NewLabelTest, NewTabsCheckTheLabelOnlyForAKnownPrinterStock) {
	struct Case {
		QByteArray printerLabel; // empty: no printer
		bool fault = false;
		bool checked = false;
	};
	const auto cases = std::vector<Case>{
		{ QByteArray(), false, false },
		{ "unknown-5", false, false },
		{ "@#T503", false, false },
		{ "T50304010", true, false },
		{ "T50304010", false, true },
	};
	for (const auto &[printerLabel, fault, checked] : cases) {
		SCOPED_TRACE(printerLabel.toStdString() + (fault ? " fault" : ""));
		disconnectPrinter();
		if (!printerLabel.isEmpty()) {
			connectPrinter(printerLabel);
		}
		if (fault) {
			_printer->addFault({ Tests::SimFault::Kind::Error, 1, 4 });
			ASSERT_TRUE(_session->worker()->heartbeat_check(1));
			ASSERT_NE(_session->worker()->deviceInfo().errorCode(), 0);
		}
		QCoreApplication::processEvents();
		// Both editors' new tabs are checked: the cable one only where it
		// counts, so the ten tabs last the table.
		const auto kinds = checked
			? std::vector<bool>{ false, true }
			: std::vector<bool>{ false };
		for (const auto cable : kinds) {
			const auto before = _main->checkLabelRequests();
			if (cable) {
				_main->openCableEditor();
			} else {
				openTabs(1);
			}
			// Deferred by one turn of the event loop.
			EXPECT_EQ(_main->checkLabelRequests(), before);
			if (checked) {
				EXPECT_TRUE(QTest::qWaitFor([&] {
					return _main->checkLabelRequests() == before + 1;
				}, 3000));
			} else {
				QTest::qWait(50);
				EXPECT_EQ(_main->checkLabelRequests(), before);
			}
		}
	}

	// A tab that is no longer current, or under the home page, when the
	// turn comes is not checked.
	const auto before = _main->checkLabelRequests();
	openTabs(1);
	_main->tabBar()->tabBar()->setCurrentIndex(0);
	_main->openCableEditor();
	_main->showHomePage(true, false);
	QTest::qWait(50);
	EXPECT_EQ(_main->checkLabelRequests(), before);
}
