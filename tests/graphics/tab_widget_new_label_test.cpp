/*
 * Drives the ways a user starts a new label, from the tab bar button and its menu to the chooser,
 * custom and library dialogs, against a simulated printer, a fake HTTP server and a shared test
 * database. The base fixture starts the application, connects printers and opens the menu; later
 * fixtures add chooser helpers and a recorder of stock events. A printer reports a stock name, a
 * lookup turns it into a label record, and the choice ends in a tab, a stored row or a toast. The
 * printer session, its bus and the lookup task outlive a single test, so fixtures and tests reset
 * them. Most steps finish in the event loop, so the tests poll for a result instead of reading it
 * at once.
 */
#include "Graphics/widgets/tab_widget.h"
#include "lang/lang_keys.h"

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
#include "Dialog/label_list_task.h"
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
#include "ToolBar/device_view.h"
#include "Workspace/canvas_factory.h"
#include "application/application.h"
#include "core/core_settings.h"
#include "core/settings.h"
#include "rpl/lifetime.h"
#include "rpl/with_next.h"
#include "support/scoped_waits.h"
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
#include "ui/widgets/search_line_edit.h"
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
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidgetAction>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

// What a lookup that got no answer tells the user.
[[nodiscard]] QString NeedsServer() {
	return tr::lng_check_label_needs_server(tr::now);
}

using namespace Graphics;
using Tests::FakeResponse;
using namespace Ui::Platform;

constexpr auto kModel = 1;

// The process's printer session runs on the simulated bus in this suite.
class SimulatedSession final : public ::testing::Environment {
public:
	// The result is dropped because the call is made for its effect: the bus has to exist before
	// the first test asks for the printer session, or the fixture's bus check fails.
	void SetUp() override {
		(void)Tests::SessionBus();
	}
};
// GoogleTest owns the environment and deletes it. Registering from a namespace-scope initializer
// puts it in place before the tests start.
const auto kSession = ::testing::AddGlobalTestEnvironment(
	new SimulatedSession());

// Builds a small valid image in memory, so a test can serve it as a preview and later compare the
// downloaded file with it byte for byte.
[[nodiscard]] QByteArray Png() {
	auto image = QImage(8, 4, QImage::Format_ARGB32);
	image.fill(Qt::darkCyan);
	auto bytes = QByteArray();
	// The buffer writes through a pointer to `bytes`, so `bytes` is declared first and outlives
	// it.
	auto buffer = QBuffer(&bytes);
	buffer.open(QIODevice::WriteOnly);
	image.save(&buffer, "PNG");
	return bytes;
}

// A stock record 60 wide and 30 high, of type 2. Tests that set the type to 1 expect the opened
// label to be 40 wide instead of 60, while type 2 keeps its width.
[[nodiscard]] Core::Label Stock(const QString &id, const QString &name) {
	auto result = Core::Label();
	result.labelId = id;
	result.labelName = name;
	result.width = 60.f;
	result.height = 30.f;
	result.labelType = 2;
	return result;
}

// Base fixture: each test gets a fresh server and application but shares the printer session, bus
// and database with the tests before it.
class NewLabelTest : public ::testing::Test {
protected:
	// Runs once per test suite, and again for each fixture derived from this one, so the product
	// table is installed and taken away around each suite.
	static void SetUpTestSuite() {
		ASSERT_TRUE(Tests::InstallSimProducts({ { 1 } }));
	}
	static void TearDownTestSuite() {
		InstallProductTable(nullptr);
	}

	// The order matters: the shared tables are emptied and the server becomes the base URL before
	// the application runs, so it starts without old rows. Stock lookups answer 500 by default, so
	// connecting a printer finds no record unless the test sets another route first.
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
		// The session and bus live on after the test, so a printer left connected would show up in
		// the next one.
		disconnectPrinter();
	}

	// Plugs in a simulated printer that reports `labelId`, then returns once the report and the
	// lookup it causes are over. A failed ASSERT leaves only this helper, not the calling test.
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
		// Counted before the heartbeats, so the lookup that the reported stock starts shows up as
		// an increase.
		const auto fetched = detailRequests();
		// The stock comes with the status of the next heartbeat.
		ASSERT_TRUE(QTest::qWaitFor([&] {
			return worker->heartbeat_check(1)
				&& GetLabelType(worker->deviceInfo()) == labelId;
		}, 5000));
		// The task looks the reported stock up, unless it knows it; its
		// answer reaches the label check before the test goes on.
		const auto task = Dialog::LabelListTask::getInstance();
		// Both conditions are needed: `detailRunning` is also false before the lookup starts, and
		// a higher count alone may mean that it is still running.
		EXPECT_TRUE(QTest::qWaitFor([&] {
			return detailRequests() > fetched && !task->detailRunning;
		}, 1000));
		QTest::qWait(20);
	}
	// May be called more than once in a test. The null check matters when SetUp stops at the bus
	// check: GoogleTest still calls TearDown, and the session has not been taken yet.
	void disconnectPrinter() {
		if (_session) {
			Tests::DisconnectSimPrinters(*_session, *_bus);
		}
	}

	// Runs `check` while the menu is open, then closes it if it still is.
	void withMenu(std::function<void(Ui::MenuWidget*)> check) {
		// The poll is armed before the click, because `ran` is checked as soon as the click
		// returns. The poll therefore has to run in the event loop that turns while the menu is
		// open.
		const auto menu = _impl->newMenu();
		auto ran = false;
		const auto poll = std::make_shared<std::function<void()>>();
		*poll = [&, menu, poll] {
			if (!menu->isVisible()) {
				// Not shown yet, so a copy of the poll tries again in 5 ms. The menu is the
				// timer's context object, so a pending shot is dropped if the menu is destroyed.
				QTimer::singleShot(5, menu, *poll);
				return;
			}
			ran = true;
			check(menu);
			// Triggering an entry in `check` may have closed the menu already. If it is still open
			// it has to be closed here, or the click that opened it would not return.
			if (menu->isVisible()) {
				menu->close();
			}
		};
		QTimer::singleShot(0, menu, *poll);
		const auto button = _main->tabBar()->rightPanel()->menuButton();
		QTest::mouseClick(button, Qt::LeftButton);
		EXPECT_TRUE(ran);
	}
	// Returns the texts a user would see, in menu order. The title is a widget action, so its text
	// is read from the label it holds; other actions give their own text.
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
			// The enum value is an index into `newMenuActions()`, which leaves out the title:
			// entry 0 there is action 1 of the menu.
			_impl->newMenuActions()[int(action)]->trigger();
		});
	}
	// Null when there is no layer stack, no layer or a top layer that is not a dialog. Callers
	// cast the result to the dialog they expect, and a null passes through that cast as null.
	[[nodiscard]] Dialog::Content *topDialog() const {
		const auto stack = _application.app().windowController()
			->widget()->layerStack();
		const auto layer = dynamic_cast<Dialog::DialogLayerWidget*>(
			stack ? stack->topLayer() : nullptr);
		return layer ? layer->content() : nullptr;
	}
	// Opens tabs through the create-label notification, without the menu or a dialog. The stock
	// has an empty id, so these tabs belong to no stored label.
	void openTabs(int count) {
		for (auto i = 0; i != count; ++i) {
			Global::notifyCreateLabelChanged(Stock(QString(), "stock"));
		}
	}
	// Gives an empty string when no toast is up, so a test can poll for a text. Tests delete the
	// current toast first where an older one could be mistaken for the new one.
	[[nodiscard]] QString toast() const {
		const auto current = Ui::Toast::Current();
		return current ? current->text() : QString();
	}
	// Tests put file names straight after this value, so the setting has to end in a separator.
	[[nodiscard]] QString previewFolder() const {
		return _application.settings().labelFolder.current();
	}
	// Counts the lookups the server has recorded so far. Matching a part of the target keeps
	// requests with a query string in the count.
	[[nodiscard]] int detailRequests() const {
		auto result = 0;
		for (const auto &target : _server.requests()) {
			result += target.contains("/label/getPreciseLabel") ? 1 : 0;
		}
		return result;
	}
	// New tabs are added at the end, so this is the title of the newest one.
	[[nodiscard]] QString lastTabText() const {
		const auto bar = _main->tabBar()->tabBar();
		return bar->tabText(bar->count() - 1);
	}

	// Declared before the application and so destroyed after it: the server is still there while
	// the application shuts down.
	Tests::FakeHttpServer _server;
	Tests::TestApplication _application;
	std::shared_ptr<Tests::SimUsbBus> _bus;
	std::shared_ptr<UsbPrinter> _session;
	// Kept so that a test can add faults to the connected printer; each `connectPrinter` replaces
	// it.
	std::shared_ptr<Tests::SimPrinter> _printer;
	// Borrowed pointers, set by SetUp once the application runs. The fixture deletes none of them.
	MainWidget *_main = nullptr;
	TabWidget *_tabs = nullptr;
	TabWidget::Impl *_impl = nullptr;

};

// Checks the menu while it is closed, then opens it with no printer connected, so four of its five
// actions are shown.
TEST_F(NewLabelTest, MenuHasItsTitleEntriesAndStyle) {
	const auto menu = _impl->newMenu();
	ASSERT_NE(menu, nullptr);
	EXPECT_EQ(menu->parentWidget(), _tabs);
	EXPECT_TRUE(menu->testAttribute(Qt::WA_TranslucentBackground));
	EXPECT_TRUE(menu->windowFlags() & Qt::FramelessWindowHint);
	EXPECT_TRUE(menu->windowFlags() & Qt::NoDropShadowWindowHint);
	EXPECT_EQ(menu->font().family(), "PingFang SC");
	const auto sheet = menu->styleSheet();
	// These are literal substring checks, so spacing counts: the rule with the 32px height has
	// three spaces before `height`.
	EXPECT_TRUE(sheet.contains("font-size: 14px;")) << sheet.toStdString();
	EXPECT_TRUE(sheet.contains("border:1px solid #F7F7F7;"));
	EXPECT_TRUE(sheet.contains("padding: 12px 8px 12px 8px;"));
	EXPECT_TRUE(sheet.contains("padding: 0px 6px 0px 6px;   height: 32px;"));
	EXPECT_TRUE(sheet.contains("margin: 3px 0 3px 0;"));
	EXPECT_TRUE(sheet.contains("background-color: "
		+ st::themeColor->color.name() + ";}"));

	const auto actions = menu->actions();
	// The title and four entries.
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
	// Entry 1, the printer's stock, is left out because it is hidden without a printer.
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

// Entries 0 and 1 take turns: with a usable printer stock the printer entry replaces the recent
// one, and without it the recent one comes back.
TEST_F(NewLabelTest, PrinterStockDecidesTheSecondEntryWhileOpen) {
	withMenu([&](Ui::MenuWidget */*menu*/) {
		// The printer arrives while the menu is open.
		connectPrinter("T50304010");
		// The open menu changes its entries after this notification, so the test polls for the
		// result.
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
	// The printer is gone, yet the entry is still shown, since the list change came while the menu
	// was closed. The next opening brings the entries up to date.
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
	// The fault reaches `deviceInfo()` with a heartbeat; without this call the name below would be
	// judged on the state from before the fault.
	EXPECT_TRUE(_session->worker()->heartbeat_check(1));
	EXPECT_NE(_session->worker()->deviceInfo().errorCode(), 0);
	EXPECT_EQ(_impl->getPrinterInstalledLabelName(), QString());
}

// With ten tabs open, the button and the four menu entries must each end in the same warning, with
// no new tab, dialog or request.
TEST_F(NewLabelTest, EveryPathStopsAtTenTabs) {
	openTabs(10);
	ASSERT_EQ(_tabs->count(), 10);
	connectPrinter("T50304010");
	// Counted after the connection, so the printer's own lookup is not charged to the paths below.
	const auto fetched = detailRequests();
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
		// The paths show the same text, so a toast left from the last round would let a silent
		// path pass.
		if (const auto current = Ui::Toast::Current()) {
			delete current;
		}
		paths[i]();
		EXPECT_EQ(toast(), "Maximum 10 tabs allowed!");
		EXPECT_EQ(Ui::Toast::Current()->iconType(), Ui::Toast::Warning);
		EXPECT_EQ(_tabs->count(), 10);
		EXPECT_EQ(topDialog(), nullptr);
	}
	// Only the task's own look-up of the printer's stock.
	EXPECT_EQ(detailRequests(), fetched);

	// "@#" stocks are chosen silently: not even the warning.
	disconnectPrinter();
	connectPrinter("@#T503");
	// The last round's warning would otherwise still be up and fail the check below. Deleting a
	// null pointer does nothing, so no test for null is needed.
	delete Ui::Toast::Current();
	withMenu([&](Ui::MenuWidget *) {
		EXPECT_TRUE(_impl->newMenuActions()[1]->isVisible());
		_impl->newMenuActions()[1]->trigger();
	});
	EXPECT_EQ(Ui::Toast::Current(), nullptr);
}

// The stored row is found by its name: the printer reports "T50304010" and the row with that name
// has the id "S-1". The row goes in after the connection and the tab opens without a request.
TEST_F(NewLabelTest, KnownPrinterStockOpensAtOnce) {
	connectPrinter("T50304010");
	Global::insertOrReplaceLabel(Stock("S-1", "T50304010"));
	const auto fetched = detailRequests();
	choose(NewMenuAction::PrinterLabel);
	ASSERT_EQ(_tabs->count(), 1);
	EXPECT_EQ(lastTabText(), "Label1");
	const auto label = _tabs->currentView()->labelScene()->currentLabel();
	EXPECT_EQ(label.labelId, "S-1");
	// Opening a stock also makes it the last used one, which later tests rely on or reset.
	EXPECT_EQ(_application.settings().currentLabelId.current(), "S-1");
	EXPECT_EQ(detailRequests(), fetched);
	EXPECT_EQ(topDialog(), nullptr);
}

// Follows one stock from the menu choice through the detail request and the preview download to
// the stored row and the tab. The printer connects before the good route is set, so its own lookup
// gets the 500 and the choice has to fetch again.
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
	// Sent 16 bytes at a time with 20 ms between the pieces, so the download lasts long enough for
	// the loading layer to be seen.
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
	// The pointer turns null when the layer is destroyed, which may come a little after the tab.
	EXPECT_TRUE(QTest::qWaitFor([&] { return !loading; }, 2000));

	const auto request = _server.last("/label/getPreciseLabel");
	ASSERT_NE(request, nullptr);
	EXPECT_FALSE(request->query.contains("machineType"));

	// The file is named after the last part of the preview URL.
	const auto path = previewFolder() + "roll.png";
	auto file = QFile(path);
	ASSERT_TRUE(file.open(QIODevice::ReadOnly));
	EXPECT_EQ(file.readAll(), png);
	// The preview is the folder's one file, so the download leaves no partial or temporary file
	// behind.
	EXPECT_EQ(QDir(previewFolder()).entryList(QDir::Files),
		QStringList{ "roll.png" });

	const auto stored = Global::findLabelById("R-7");
	ASSERT_TRUE(stored.has_value());
	// The server sent a width of "60" with type 1, and both the row and the open label have 40.
	// The height "25.5" is read from its string and kept.
	EXPECT_EQ(stored->width, 40.f);
	EXPECT_EQ(stored->height, 25.5f);
	EXPECT_EQ(stored->previewLocalPath, path);
	const auto opened = _tabs->currentView()->labelScene()->currentLabel();
	EXPECT_EQ(opened.labelId, "R-7");
	EXPECT_EQ(opened.width, 40.f);
	EXPECT_EQ(lastTabText(), "Label1");
}

// Each case breaks one step, the detail request or the preview, and must leave no tab, dialog, row
// or file.
TEST_F(NewLabelTest, FailedFetchesStoreNothing) {
	connectPrinter("T50304010");
	struct Case {
		const char *name;
		FakeResponse detail;
		QString previewPath;
		FakeResponse preview;
		QString toast;
	};
	// A complete record, so in the cases that use it the preview alone decides the outcome.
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
	// The connection breaks while the preview is sent, although the status is good.
	auto broken = FakeResponse::Ok(Png());
	broken.drop = true;
	auto missing = FakeResponse::Ok("not here");
	missing.status = 404;
	// A detail request refused by the server, one with no answer and a failed preview give three
	// different messages. The last two cases serve a good image under a bad name: "..%2F..%2Fevil"
	// decodes to "../../evil" and "%2E%2E" to "..". Neither may be used as a file name, so both
	// end as a failed preview.
	const Case cases[] = {
		{ "detail", FakeResponse::Code(500), "/files/a.png",
			FakeResponse::Ok(Png()), "Abnormal label" },
		{ "unanswered", FakeResponse::Drop(), "/files/a.png",
			FakeResponse::Ok(Png()), NeedsServer() },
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
		// The wait below stops at the first toast text it sees, so the toast of the case before
		// has to go.
		delete Ui::Toast::Current();
		_server.route("/label/getPreciseLabel", entry.detail);
		_server.route(entry.previewPath, entry.preview);
		choose(NewMenuAction::PrinterLabel);
		ASSERT_TRUE(QTest::qWaitFor([&] {
			return !toast().isEmpty();
		}, 10000));
		EXPECT_EQ(toast(), entry.toast);
		EXPECT_EQ(Ui::Toast::Current()->iconType(), Ui::Toast::Failure);
		// Gives the loading layer time to go before the checks that nothing was left behind.
		QTest::qWait(20);
		EXPECT_EQ(topDialog(), nullptr);
		EXPECT_EQ(_tabs->count(), 0);
		EXPECT_FALSE(Global::findLabelById("R-8").has_value());
		EXPECT_TRUE(QDir(previewFolder()).entryList(QDir::Files).isEmpty());
	}
}

// The tab limit is checked when the entry is chosen and again when the download ends. Nine tabs
// let the choice through, one more opens while the preview is on its way, and the finished
// download then meets ten.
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
	// The preview is held back for 300 ms, which leaves time to open the tenth tab after `choose`
	// returns.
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

// The button has three outcomes: the chooser with no tab and no recent template, a copy of the
// current stock with a tab open, and the last used stock with a recent template but no tab.
TEST_F(NewLabelTest, NewLabelButtonNamesAndChooses) {
	const auto button = _main->tabBar()->rightPanel()->newLabelButton();
	// No tab and nothing used recently: the chooser.
	QTest::mouseClick(button, Qt::LeftButton);
	const auto chooser = dynamic_cast<Dialog::LabelList*>(topDialog());
	ASSERT_NE(chooser, nullptr);
	EXPECT_EQ(_tabs->count(), 0);
	// The stock has no id and is of type 1, so the tab shows the id "0" and a width of 40 instead
	// of 60.
	auto roll = Stock(QString(), "roll");
	roll.labelType = 1;
	chooser->choose(roll);
	ASSERT_EQ(_tabs->count(), 1);
	EXPECT_EQ(lastTabText(), "Label1");
	EXPECT_EQ(_tabs->currentView()->labelScene()->currentLabel().width, 40.f);
	EXPECT_EQ(_tabs->currentView()->labelScene()->currentLabel().labelId, "0");

	// With a tab: a new label on its stock, whatever name it had.
	QTest::mouseClick(button, Qt::LeftButton);
	ASSERT_EQ(_tabs->count(), 2);
	EXPECT_EQ(lastTabText(), "Label2");
	EXPECT_EQ(_tabs->currentView()->labelScene()->currentLabel().labelName, "roll");
	// The higher index goes first; removing tab 0 first would move the other one down to index 0.
	_tabs->removeTab(1);
	_tabs->removeTab(0);

	// No tab but a recently used template: a tab at once on the last stock.
	auto row = Database::Dao::RecentlyUsed();
	row.templateId = 5;
	row.templateName = "kept";
	row.udt = 2;
	ASSERT_TRUE(Tests::SharedDatabase().insertObject("recentlyUsed", row));
	Global::insertOrReplaceLabel(Stock("S-2", "shelf"));
	// The recent template only decides that a tab opens at once. Its stock comes from this
	// setting.
	_application.settings().currentLabelId = "S-2";
	QTest::mouseClick(button, Qt::LeftButton);
	ASSERT_EQ(_tabs->count(), 1);
	// Titles come from a running number, not from the tab count: two tabs were closed, and the
	// next one is still the third.
	EXPECT_EQ(lastTabText(), "Label3");
	EXPECT_EQ(_tabs->currentView()->labelScene()->currentLabel().labelId, "S-2");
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
	EXPECT_EQ(_tabs->currentView()->labelScene()->currentLabel().labelId, "S-2");
}

// Fills in the custom dialog by keyboard and then chooses from the library, checking both the open
// label and the stored row.
TEST_F(NewLabelTest, CustomAndLibraryDialogsOpenLabels) {
	choose(NewMenuAction::CustomLabel);
	const auto custom = dynamic_cast<Dialog::CreateLabel*>(topDialog());
	ASSERT_NE(custom, nullptr);
	// The suggested name shows the number the next label would get.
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
	// Tab commits the height, unlike the width below, which is still being edited when OK is
	// pressed.
	QTest::keyClick(custom->heightBox()->editor(), Qt::Key_Tab);
	// Upward, Downward, Left.
	custom->directionBox()->setFocus();
	// Two steps down reach the third choice, Left, which is stored as direction 1.
	QTest::keyClick(custom->directionBox(), Qt::Key_Down);
	QTest::keyClick(custom->directionBox(), Qt::Key_Down);
	// Typed, not committed: OK takes what the field shows.
	custom->widthBox()->setFocus();
	custom->widthBox()->selectAll();
	QTest::keyClicks(custom->widthBox()->editor(), "70");
	Tests::PressButton(*custom, "OK");
	ASSERT_EQ(_tabs->count(), 1);
	const auto made = _tabs->currentView()->labelScene()->currentLabel();
	EXPECT_TRUE(made.isCustom);
	EXPECT_EQ(made.width, 70.f);
	EXPECT_EQ(made.height, 30.f);
	EXPECT_EQ(made.direction, 1);
	EXPECT_EQ(made.labelType, 2);
	// A custom label is stored under the id "0", with the typed name "Shelf".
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
	EXPECT_EQ(_tabs->currentView()->labelScene()->currentLabel().width, 40.f);
	// The stored row also gets the width of 40, not just the label in the tab.
	EXPECT_EQ(Global::findLabelById("L-3")->width, 40.f);
	QTest::qWait(10);
	EXPECT_EQ(topDialog(), nullptr);
}

// Takes the library from its first request to a real click on a tile. The 30 rows sent match the
// total of 30, so a single page completes the list.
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
	// The click below ends in the dialog being destroyed, and this pointer turns null then, which
	// is what the test waits for.
	const auto library = QPointer<Dialog::LabelLibrary>(
		dynamic_cast<Dialog::LabelLibrary*>(topDialog()));
	ASSERT_NE(library, nullptr);
	// The row count alone is not enough: tiles may still be filling in when it reaches 30.
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return library->list()->count() == 30
			&& !library->list()->filling();
	}));
	EXPECT_EQ(_server.hits("/label/listLabel"), 1);
	// Tiles keep the order of the rows, which count from 0, so tile 7 is "C-7".
	const auto tile = library->list()->tileAt(7);
	ASSERT_NE(tile, nullptr);
	QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(30, 30));
	ASSERT_TRUE(Tests::SpinUntil([&] { return library.isNull(); }));
	EXPECT_EQ(topDialog(), nullptr);
	ASSERT_EQ(_tabs->count(), tabs + 1);
	const auto made = _tabs->currentView()->labelScene()->currentLabel();
	EXPECT_EQ(made.labelId, "C-7");
	EXPECT_EQ(made.width, 60.f);
	const auto row = Global::findLabelById("C-7");
	ASSERT_TRUE(row.has_value());
	EXPECT_EQ(row->labelName, "Catalogue 7");
	EXPECT_EQ(row->height, 40.f);
}

} // namespace

// Opens cable tabs with an empty, an unknown and a stored last id. The first two fall back to the
// default cable label, and the titles count up on a number of their own.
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
		// Set in each round, because opening a label can change the last used id.
		_application.settings().currentLabelId = lastId;
		_main->openCableEditor();
		EXPECT_EQ(lastTabText(), title);
		const auto view = _tabs->currentView();
		ASSERT_NE(view, nullptr);
		EXPECT_EQ(view->editorKind(), 2);
		EXPECT_EQ(view->labelScene()->currentLabel().labelId, labelId);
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
	// A refused tab uses up no number: after titles 1 to 3 the next is still 4.
	EXPECT_EQ(_application.settings().nextCableLabelNumber.current(), 4);
}

// A new tab asks for one label check if the printer reports a known stock without a fault. No
// printer, an unknown name, an "@#" name or a printer error leaves the count as it was.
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
		// Each row starts without the printer, and the fault, of the row before.
		disconnectPrinter();
		if (!printerLabel.isEmpty()) {
			connectPrinter(printerLabel);
		}
		if (fault) {
			_printer->addFault({ Tests::SimFault::Kind::Error, 1, 4 });
			ASSERT_TRUE(_session->worker()->heartbeat_check(1));
			ASSERT_NE(_session->worker()->deviceInfo().errorCode(), 0);
		}
		// Lets work already queued by the connection run before the count is read.
		QCoreApplication::processEvents();
		// Both editors' new tabs are checked: the cable one only where it
		// counts, so the ten tabs last the table.
		const auto kinds = checked
			? std::vector<bool>{ false, true }
			: std::vector<bool>{ false };
		// Four rows open one tab and the last opens two, which makes six. The end of the test adds
		// two more, so the total of eight stays under the limit of ten.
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
				// Long enough for the deferred turn to have come, so an unwanted check would be
				// counted.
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

namespace {

// A detail record as the server sends it, with the sizes as strings. Tests copy it and change a
// field to make a bad record.
[[nodiscard]] json11::Json DetailOf(
		const QString &id,
		const QString &name,
		int labelType) {
	return json11::Json::object{
		{ "labelId", id.toStdString() },
		{ "labelName", name.toStdString() },
		{ "labelType", labelType },
		{ "width", "50" },
		{ "height", "30" },
		{ "labelSize", "50*30mm" },
	};
}

// Fixture for the chooser dialog, which opens from the new-label button while there is no tab.
class ChooserTest : public NewLabelTest {
protected:
	void SetUp() override {
		// The base goes first: the settings and the window used below exist once it has run.
		NewLabelTest::SetUp();
		_application.settings().currentLabelId = QString();
		// The task outlives the test, so a stock found earlier would show up in the chooser. An id
		// of -1 with an empty name stands for no known stock.
		Dialog::LabelListTask::getInstance()->setInstalledLabel(-1, QString());
		_main->window()->show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(_main->window()));
	}
	void TearDown() override {
		// The dialog goes before the base unplugs the printer, and the short wait lets its
		// deferred deletion run.
		Dialog::hideDialog();
		QTest::qWait(10);
		NewLabelTest::TearDown();
	}
	// Null if something else came up. The button opens the chooser only when there is no tab and
	// no recently used template, so a test has to keep both away.
	[[nodiscard]] Dialog::LabelList *openChooser() {
		QTest::mouseClick(
			_main->tabBar()->rightPanel()->newLabelButton(),
			Qt::LeftButton);
		return dynamic_cast<Dialog::LabelList*>(topDialog());
	}
	// Waits for the task to settle the printer's stock `name`.
	[[nodiscard]] bool detected(const QString &name) {
		const auto task = Dialog::LabelListTask::getInstance();
		// An id that is not a number, such as "T-5030", counts as 0, so the check is for an id
		// that is not negative rather than for a positive one.
		return Tests::SpinUntil([&] {
			return task->installedLabelName() == name
				&& task->installedLabelId() >= 0;
		});
	}
	void shoot(Dialog::LabelList *chooser, const QString &name) {
		std::vector<Tests::ShotText> texts = {
			{ chooser->sectionCaption().text(),
				chooser->sectionCaption().text(),
				QColor(0x1F, 0x21, 0x24),
				chooser->sectionCaption().geometry() },
		};
		Tests::CheckWidgetShot(*chooser, name, QSize(640, 480), texts);
	}
};

// The good route is set before the connection this time, so the printer's own lookup finds the
// record and the chooser opens with it.
TEST_F(ChooserTest, DetectedStockOpensItsTabFromTheLargeTile) {
	_server.route(
		"/label/getPreciseLabel",
		FakeResponse::Reply(DetailOf("T-5030", "T50x30 paper", 2)));
	connectPrinter("T50x30");
	ASSERT_TRUE(detected("T50x30"));
	const auto installed = Dialog::LabelListTask::getInstance()->installedLabel();
	EXPECT_EQ(installed.labelId, "T-5030");
	EXPECT_EQ(installed.width, 50.f);
	const auto chooser = QPointer<Dialog::LabelList>(openChooser());
	ASSERT_NE(chooser, nullptr);
	// The label check stays blocked while the chooser is up, and the last line of the test sees it
	// released.
	EXPECT_TRUE(Global::labelCheckBlocked());
	EXPECT_EQ(chooser->itemWidgetType(), Dialog::LabelList::kDetected);
	EXPECT_EQ(chooser->sectionCaption().text(), "Detected Label:");
	EXPECT_EQ(chooser->sectionCaption().pos(), QPoint(280, 110));
	EXPECT_FALSE(chooser->helpWidget()->isVisible());
	EXPECT_TRUE(chooser->largeTile()->isVisible());
	EXPECT_FALSE(chooser->placeholderTile()->isVisible());
	EXPECT_EQ(chooser->largeTile()->_label.labelName, "T50x30 paper");
	shoot(chooser, "chooser_detected");

	const auto tile = chooser->largeTile();
	// The large tile takes the right button as well; the library link in a later test does not.
	QTest::mouseClick(tile, Qt::RightButton, {}, QPoint(40, 40));
	ASSERT_TRUE(Tests::SpinUntil([&] { return chooser.isNull(); }));
	ASSERT_EQ(_tabs->count(), 1);
	const auto made = _tabs->currentView()->labelScene()->currentLabel();
	EXPECT_EQ(made.labelId, "T-5030");
	EXPECT_EQ(made.width, 50.f);
	EXPECT_EQ(made.height, 30.f);
	const auto row = Global::findLabelById("T-5030");
	ASSERT_TRUE(row.has_value());
	EXPECT_EQ(row->labelName, "T50x30 paper");
	EXPECT_FALSE(Global::labelCheckBlocked());
}

// Walks one chooser after another through its states: nothing known, a printer with an unknown
// stock, the same chooser after an unplug, and a last used stock.
TEST_F(ChooserTest, RecentlyUsedAndPlaceholderStates) {
	// Nothing known: the placeholder under the help panel.
	auto chooser = QPointer<Dialog::LabelList>(openChooser());
	ASSERT_NE(chooser, nullptr);
	// Neither a detected nor a recently used stock.
	EXPECT_EQ(chooser->itemWidgetType(), 0);
	EXPECT_EQ(chooser->sectionCaption().text(), "How to check label model?");
	EXPECT_EQ(chooser->sectionCaption().pos(), QPoint(280, 200));
	EXPECT_FALSE(chooser->largeTile()->isVisible());
	EXPECT_TRUE(chooser->placeholderTile()->isVisible());
	EXPECT_EQ(chooser->placeholderTile()->geometry(), QRect(280, 230, 320, 200));
	ASSERT_TRUE(chooser->helpWidget()->isVisible());
	EXPECT_EQ(chooser->helpWidget()->geometry(), QRect(280, 80, 320, 100));
	EXPECT_LE(chooser->helpWidget()->description().width(), 260);
	shoot(chooser, "chooser_placeholder_help");
	{
		const auto help = chooser->helpWidget();
		const auto button = help->connectButton();
		Tests::CheckWidgetShot(*help, "chooser_help", QSize(320, 100), {
			{ help->description().text(),
				"Check label model or connect printer to auto-detect",
				QColor(0x7B, 0xB7, 0xB5),
				help->description().geometry() },
		});
		// QRect's bottom right corner lies one pixel inside the real edge, so (1, 1) is added. The
		// button then ends 12 from each side of the 320 by 100 panel, at (308, 88).
		EXPECT_EQ(
			button->geometry().bottomRight() + QPoint(1, 1),
			QPoint(320 - 12, 100 - 12));
	}

	// A printer without a known stock: the placeholder alone, higher up.
	Dialog::hideDialog();
	// The old chooser has to be gone before the next one opens, or the checks could run on the
	// wrong dialog.
	ASSERT_TRUE(Tests::SpinUntil([&] { return chooser.isNull(); }));
	// No route is set for this name, so the lookup gets the default 500 and the stock stays
	// unknown.
	connectPrinter("unknown-stock");
	chooser = openChooser();
	ASSERT_NE(chooser, nullptr);
	EXPECT_EQ(chooser->sectionCaption().pos(), QPoint(280, 110));
	EXPECT_EQ(chooser->placeholderTile()->geometry(), QRect(280, 145, 320, 280));
	EXPECT_FALSE(chooser->helpWidget()->isVisible());
	shoot(chooser, "chooser_placeholder");

	// An unplug refills it on the main thread: the help comes back.
	disconnectPrinter();
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return chooser->helpWidget()->isVisible();
	}));
	EXPECT_EQ(chooser->sectionCaption().pos(), QPoint(280, 200));
	Dialog::hideDialog();
	ASSERT_TRUE(Tests::SpinUntil([&] { return chooser.isNull(); }));

	// The last used stock, or the default one for an id not stored.
	Global::insertOrReplaceLabel(Stock("S-7", "shelf"));
	// "S-7" has a row and shows its own name; "missing" has none, so the tile shows the default
	// label.
	for (const auto &[id, name] : std::vector<std::pair<QString, QString>>{
			{ "S-7", "shelf" },
			{ "missing", Global::defaultLabel().labelName } }) {
		SCOPED_TRACE(id.toStdString());
		_application.settings().currentLabelId = id;
		chooser = openChooser();
		ASSERT_NE(chooser, nullptr);
		EXPECT_EQ(chooser->itemWidgetType(), Dialog::LabelList::kRecentlyUsed);
		EXPECT_EQ(chooser->sectionCaption().text(), "Recently Used");
		EXPECT_TRUE(chooser->largeTile()->isVisible());
		EXPECT_FALSE(chooser->placeholderTile()->isVisible());
		EXPECT_EQ(chooser->largeTile()->_label.labelName, name);
		if (id == "S-7") {
			shoot(chooser, "chooser_recently_used");
		}
		Dialog::hideDialog();
		ASSERT_TRUE(Tests::SpinUntil([&] { return chooser.isNull(); }));
	}
}

// The server answers, but the record has an empty name, a zero width or a height that is not a
// number. The chooser must then act as if no stock was found.
TEST_F(ChooserTest, UnusableInstalledRecordsFallBack) {
	auto empty = DetailOf("T-1", "", 2);
	// A Json value cannot be changed in place, so its map is copied, edited and wrapped again
	// below.
	auto zero = DetailOf("T-2", "zero", 2).object_items();
	zero["width"] = "0";
	auto nan = DetailOf("T-3", "nan", 2).object_items();
	nan["height"] = "nan";
	for (const auto &detail : { empty, json11::Json(zero), json11::Json(nan) }) {
		SCOPED_TRACE(detail.dump());
		disconnectPrinter();
		Dialog::LabelListTask::getInstance()->setInstalledLabel(-1, QString());
		_server.route("/label/getPreciseLabel", FakeResponse::Reply(detail));
		connectPrinter("T50x30");
		ASSERT_TRUE(Tests::SpinUntil([&] {
			return !Dialog::LabelListTask::getInstance()->detailRunning
				&& _server.hits("/label/getPreciseLabel") > 0;
		}));
		QTest::qWait(20);
		const auto chooser = QPointer<Dialog::LabelList>(openChooser());
		ASSERT_NE(chooser, nullptr);
		EXPECT_NE(chooser->itemWidgetType(), Dialog::LabelList::kDetected);
		EXPECT_EQ(chooser->sectionCaption().text(), "How to check label model?");
		Dialog::hideDialog();
		ASSERT_TRUE(Tests::SpinUntil([&] { return chooser.isNull(); }));
	}
}

// The task's events may come from a thread that must not touch widgets, so the chooser has to
// refill itself later on the main thread.
TEST_F(ChooserTest, EventsFromAnotherThreadRefillOnlyALiveChooser) {
	auto chooser = QPointer<Dialog::LabelList>(openChooser());
	ASSERT_NE(chooser, nullptr);
	Global::insertOrReplaceLabel(Stock("S-8", "eight"));
	_application.settings().currentLabelId = "S-8";
	const auto task = Dialog::LabelListTask::getInstance();
	auto thread = std::thread([&] {
		for (auto i = 0; i != 100; ++i) {
			task->labelDetailEvents.fire({});
		}
	});
	// The main thread is blocked until the events are fired, so a handler that waited for it would
	// hang here. The refills run once the loop below turns.
	thread.join();
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return chooser->itemWidgetType() == Dialog::LabelList::kRecentlyUsed;
	}));
	EXPECT_EQ(chooser->largeTile()->_label.labelName, "eight");
	// Work posted for a chooser that is gone is dropped.
	auto again = std::thread([&] { task->labelDetailEvents.fire({}); });
	again.join();
	// Closed before the loop has turned, so the refill posted by the last event is still waiting
	// when the chooser goes.
	chooser->closeDialog();
	ASSERT_TRUE(Tests::SpinUntil([&] { return chooser.isNull(); }));
	QTest::qWait(20);
	EXPECT_FALSE(Global::labelCheckBlocked());
}

// Goes from the chooser to each dialog that can replace it and back, watching that one gives way
// to the next and that the label check stays blocked in between.
TEST_F(ChooserTest, CustomLibraryAndSearchReplaceTheChooser) {
	EXPECT_FALSE(Global::labelCheckBlocked());
	auto chooser = QPointer<Dialog::LabelList>(openChooser());
	ASSERT_NE(chooser, nullptr);
	QTest::mouseClick(chooser->customButton(), Qt::LeftButton);
	ASSERT_TRUE(Tests::SpinUntil([&] { return chooser.isNull(); }));
	const auto custom = dynamic_cast<Dialog::CreateLabel*>(topDialog());
	ASSERT_NE(custom, nullptr);
	EXPECT_EQ(custom->widthBox()->value(), 50.);
	EXPECT_EQ(custom->heightBox()->value(), 20.);
	Tests::PressButton(*custom, "Cancel");
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return dynamic_cast<Dialog::LabelList*>(topDialog()) != nullptr;
	}));
	// Cancel brings up a new chooser, not the old one, so the pointer has to be set again.
	chooser = dynamic_cast<Dialog::LabelList*>(topDialog());

	// Only the left button opens the library.
	QTest::mouseClick(chooser->moreWidget(), Qt::RightButton);
	QTest::qWait(10);
	EXPECT_EQ(dynamic_cast<Dialog::LabelList*>(topDialog()), chooser.data());
	QTest::mouseClick(chooser->moreWidget(), Qt::LeftButton);
	ASSERT_TRUE(Tests::SpinUntil([&] { return chooser.isNull(); }));
	auto library = QPointer<Dialog::LabelLibrary>(
		dynamic_cast<Dialog::LabelLibrary*>(topDialog()));
	ASSERT_NE(library, nullptr);
	EXPECT_TRUE(library->option().presetText.isEmpty());
	EXPECT_TRUE(library->option().closeShown);
	EXPECT_TRUE(library->option().backShown);
	EXPECT_FALSE(library->option().switchMode);
	EXPECT_TRUE(Global::labelCheckBlocked());

	// Back to a chooser: the check stays blocked all the way.
	auto unblocked = false;
	// A timer of 0 ms fires on each turn of the loop, so even a short release between the two
	// dialogs is noticed, which one check at the end would miss.
	auto watch = QTimer();
	QObject::connect(&watch, &QTimer::timeout, [&] {
		unblocked = unblocked || !Global::labelCheckBlocked();
	});
	watch.start(0);
	QTest::mouseClick(library->backButton(), Qt::LeftButton);
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return dynamic_cast<Dialog::LabelList*>(topDialog()) != nullptr;
	}));
	watch.stop();
	EXPECT_FALSE(unblocked);
	chooser = dynamic_cast<Dialog::LabelList*>(topDialog());

	// An empty search does nothing; a text searches the library.
	const auto search = chooser->searchField();
	search->setFocus();
	QTest::keyClick(search, Qt::Key_Return);
	QTest::qWait(10);
	EXPECT_EQ(dynamic_cast<Dialog::LabelList*>(topDialog()), chooser.data());
	QTest::keyClicks(search, "roll");
	QTest::keyClick(search, Qt::Key_Return);
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return dynamic_cast<Dialog::LabelLibrary*>(topDialog()) != nullptr;
	}));
	library = dynamic_cast<Dialog::LabelLibrary*>(topDialog());
	// The search text is passed on to the library. Opened this way it has a back button but no
	// close button, while the link above gives it both.
	EXPECT_EQ(library->option().presetText, "roll");
	EXPECT_FALSE(library->option().closeShown);
	EXPECT_TRUE(library->option().backShown);
	library->closeDialog();
	ASSERT_TRUE(Tests::SpinUntil([&] { return library.isNull(); }));
	EXPECT_FALSE(Global::labelCheckBlocked());

	// The close button closes and empties the preview queue.
	chooser = openChooser();
	const auto task = Dialog::LabelListTask::getInstance();
	{
		// The inner scope frees the lock before the click. Closing empties this queue on the same
		// thread, and a `std::mutex` held here would block it for good.
		const auto lock = std::lock_guard(task->downloadMutex);
		task->downloadQueue.push_back({ 0, 5, "http://127.0.0.1:1/x.png" });
	}
	QTest::mouseClick(chooser->closeButton(), Qt::LeftButton);
	ASSERT_TRUE(Tests::SpinUntil([&] { return chooser.isNull(); }));
	const auto lock = std::lock_guard(task->downloadMutex);
	EXPECT_TRUE(task->downloadQueue.empty());
}

// The connect button closes the chooser and opens the printer list as a plain, non-modal window.
TEST_F(ChooserTest, ConnectPrinterOpensThePrinterListInsteadOfTheChooser) {
	const auto chooser = QPointer<Dialog::LabelList>(openChooser());
	ASSERT_NE(chooser, nullptr);
	ASSERT_TRUE(chooser->helpWidget()->isVisible());
	EXPECT_FALSE(ToolBar::DeviceView::isOpen());
	QTest::mouseClick(chooser->helpWidget()->connectButton(), Qt::LeftButton);
	ASSERT_TRUE(Tests::SpinUntil([&] { return chooser.isNull(); }));
	EXPECT_TRUE(ToolBar::DeviceView::isOpen());
	// No meta-object of its own: findChildren cannot tell it apart.
	for (const auto widget : _main->window()->findChildren<QWidget*>()) {
		const auto view = dynamic_cast<ToolBar::DeviceView*>(widget);
		if (!view) {
			continue;
		}
		EXPECT_FALSE(view->fromHome());
		EXPECT_FALSE(view->isModal());
		EXPECT_EQ(view->pos(), QPoint(240, 120));
		view->close();
		break;
	}
	// Deleted on close, later.
	ASSERT_TRUE(QTest::qWaitFor([] { return !ToolBar::DeviceView::isOpen(); }, 5000));
}

// Adds a recorder for the task's detail events, which can arrive on the main thread or on the
// thread of the fetch.
class InstalledDetailTest : public ChooserTest {
protected:
	// Opens a tab whose label has the given id and name; the task compares a reported stock with
	// it before asking the server.
	void openDocument(const QString &id, const QString &name) {
		Global::notifyCreateLabelChanged(Stock(id, name));
		ASSERT_EQ(_tabs->currentView()->labelScene()->currentLabel().labelName, name);
	}
	// Counts the events with the thread they came on.
	void watch() {
		Dialog::LabelListTask::getInstance()->labelDetailEvents.events(
		) | rpl::with_next([=] {
			// Locked because the handler runs on whichever thread fired the event, while the test
			// reads the list from its own.
			const auto lock = std::lock_guard(_eventsMutex);
			_eventThreads.push_back(QThread::currentThread());
		}, _lifetime);
	}
	// Returns a copy made under the lock, so the caller can use it while more events come in.
	[[nodiscard]] std::vector<QThread*> events() {
		const auto lock = std::lock_guard(_eventsMutex);
		return _eventThreads;
	}
	std::mutex _eventsMutex;
	std::vector<QThread*> _eventThreads;
	// Declared last and so destroyed first: the subscription ends before the list and the mutex
	// its handler uses.
	rpl::lifetime _lifetime;
};

// Takes `getLabelDetail` through its outcomes: the open document's stock, a fetched record, three
// kinds of failure, an empty name and a name already known.
TEST_F(InstalledDetailTest, DocumentStockFetchedRecordAndFailures) {
	const auto task = Dialog::LabelListTask::getInstance();
	auto waits = Tests::ScopedWaits(1);
	waits.keep(200);
	// The answer depends on the requested name, so one route serves the cases below; a name not
	// listed gets the 500.
	_server.route("/label/getPreciseLabel", [](const Tests::FakeRequest &request) {
		const auto name = request.queryItem("labelName");
		if (name == "R40x20") {
			return FakeResponse::Reply(DetailOf("", "Roll detail", 1));
		} else if (name == "broken") {
			return FakeResponse::Reply(json11::Json::array{ 1 });
		} else if (name == "gone") {
			return FakeResponse::Drop();
		}
		return FakeResponse::Code(500);
	});
	openDocument("D-9", "Doc stock");
	watch();

	// The document's own stock: no request, the event at once here.
	task->getLabelDetail("Doc stock");
	// Checked without turning the event loop, so the event has to be fired inside the call itself.
	ASSERT_EQ(events().size(), 1u);
	EXPECT_EQ(events()[0], QThread::currentThread());
	EXPECT_EQ(task->installedLabelName(), "Doc stock");
	EXPECT_EQ(task->installedLabelId(), 0); // "D-9" is not a number
	EXPECT_EQ(_server.hits("/label/getPreciseLabel"), 0);

	// Another stock: one request, the event 200 ms later on this thread.
	task->getLabelDetail("  R40x20 ");
	ASSERT_TRUE(Tests::SpinUntil([&] { return events().size() == 2; }));
	EXPECT_EQ(events()[1], QThread::currentThread());
	ASSERT_EQ(_server.hits("/label/getPreciseLabel"), 1);
	const auto request = _server.last("/label/getPreciseLabel");
	// The request carries the name without its outer spaces, while the task keeps it as it was
	// reported.
	EXPECT_EQ(request->queryItem("labelName"), "R40x20");
	EXPECT_FALSE(request->query.contains("machineType"));
	EXPECT_EQ(task->installedLabelName(), "  R40x20 ");
	EXPECT_EQ(task->installedLabelId(), 0);
	// The server sent an empty id, which is stored as "0".
	EXPECT_EQ(task->installedLabel().labelId, "0");
	EXPECT_EQ(task->installedLabel().labelName, "Roll detail");
	EXPECT_EQ(task->installedLabel().labelType, 1);

	// A failure, a non-object "data" or another code (the request
	// reports them alike): cleared, the event on the fetch thread at once.
	for (const auto name : { "broken", "gone", "other" }) {
		SCOPED_TRACE(name);
		const auto before = events().size();
		task->getLabelDetail(name);
		ASSERT_TRUE(Tests::SpinUntil([&] { return events().size() == before + 1; }));
		// A success is reported on the main thread, but a failure on the thread that made the
		// request, so a listener has to cope with both.
		EXPECT_NE(events().back(), QThread::currentThread());
		EXPECT_EQ(task->installedLabelId(), -1);
		EXPECT_TRUE(task->installedLabelName().isEmpty());
		EXPECT_TRUE(task->installedLabel().labelName.isEmpty());
	}

	// An empty name: nothing at all.
	const auto before = events().size();
	const auto hits = _server.hits("/label/getPreciseLabel");
	task->getLabelDetail(QString());
	QTest::qWait(50);
	EXPECT_EQ(events().size(), before);
	EXPECT_EQ(_server.hits("/label/getPreciseLabel"), hits);

	// No document and the name known last: nothing, no request.
	_tabs->removeTab(0);
	// The stored name has full-width brackets and the reported one plain brackets. They count as
	// the same name, so the id 3 stays.
	task->setInstalledLabel(3, "Known（100）");
	task->getLabelDetail("Known(100)");
	QTest::qWait(50);
	EXPECT_EQ(_server.hits("/label/getPreciseLabel"), hits);
	EXPECT_EQ(events().size(), before);
	EXPECT_EQ(task->installedLabelId(), 3);
}

// The printer's worker reports the loaded stock from its own thread: the
// open tab and its scene are compared on the main thread, never read there.
TEST_F(InstalledDetailTest, AReportFromTheWorkerIsComparedOnTheMainThread) {
	const auto task = Dialog::LabelListTask::getInstance();
	openDocument("12", "Doc stock");
	watch();
	// Clears what the task knew, so the name and id checked below must come from this report.
	task->setInstalledLabel(-1, QString());
	auto worker = std::thread([&] { task->getLabelDetail("Doc stock"); });
	worker.join();
	ASSERT_TRUE(Tests::SpinUntil([&] { return events().size() == 1; }));
	// The call was made on the worker, but the event comes on the main thread, where the open tab
	// was read.
	EXPECT_EQ(events()[0], QThread::currentThread());
	EXPECT_EQ(task->installedLabelName(), "Doc stock");
	// The document's id "12" is a number and is kept, while "D-9" in the test above gave 0.
	EXPECT_EQ(task->installedLabelId(), 12);
	EXPECT_EQ(_server.hits("/label/getPreciseLabel"), 0);
}

// The first line of the file replaces the reported name while the setting is on. With the setting
// off, an empty first line or a path that cannot be read as a file, the reported name is returned.
TEST_F(InstalledDetailTest, CustomNameFileReplacesTheReportedName) {
	const auto task = Dialog::LabelListTask::getInstance();
	const auto path = QString("%1_customInputLabeName.txt").arg(gWorkingDir);
	// Opening for writing only cuts the file to nothing first, so each call replaces the whole
	// content.
	const auto write = [&](const QByteArray &bytes) {
		auto file = QFile(path);
		ASSERT_TRUE(file.open(QIODevice::WriteOnly));
		file.write(bytes);
	};
	write("ABC\nDEF\n");
	// Written after start: not read.
	_application.settings().customLabelNames = false;
	EXPECT_EQ(task->getCustomInputlabelName("XYZ"), "XYZ");
	_application.settings().customLabelNames = true;
	EXPECT_EQ(task->getCustomInputlabelName("XYZ"), "ABC");
	// The second line holds a name, but only the first one counts, and it is empty.
	write("\nABC\n");
	EXPECT_EQ(task->getCustomInputlabelName("XYZ"), "XYZ");
	QFile::remove(path);
	// A folder at the file's path exists but cannot be opened for reading.
	ASSERT_TRUE(QDir().mkpath(path));
	EXPECT_EQ(task->getCustomInputlabelName("XYZ"), "XYZ");
	ASSERT_TRUE(QDir().rmdir(path));
	_application.settings().customLabelNames = false;
}

} // namespace
