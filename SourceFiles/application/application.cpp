#include "application/application.h"

#include "Data/data_session.h"
#include "Storage/file_download.h"
#include "Workspace/editor_host.h"
#include "Dialog/prompts.h"
#include "Dialog/save_template_impl.h"
#include "Database/database.h"
#include "Database/global.h"
#include "Data/data_login.h"
#include "Dialog/label_list_task.h"
#include "Dialog/loading.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Dialog/tip_box.h"
#include "MainWindow/main_widget.h"
#include "RightBar/right_bar.h"
#include "Storage/crash_record.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "Storage/storage.h"
#include "base/debug_log.h"
#include "base/event_filter.h"
#include "base/json.h"
#include "base/platform/base_platform_info.h"
#include "base/tracked_thread.h"
#include "core/core_settings.h"
#include "core/crash_reports.h"
#include "application/launcher.h"
#include "application/sandbox.h"
#include "core/settings.h"
#include "core/units_of_length.h"
#include "crl/crl_guards.h"
#include "crl/crl_wait.h"
#include "lang/lang_cloud_manager.h"
#include "lang/lang_instance.h"
#include "lang/lang_keys.h"
#include "lang/lang_translator.h"
#include "lang_auto.h"
#include "ui/effects/animations.h"
#include "Printer/do_printing.h"
#include "Printer/usb_printer.h"
#include "Net/event_tracking.h"
#include "Net/rest_client.h"
#include "Util/code_symbol.h"
#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"
#include "MainWindow/menu_bar.h"
#include "ui/widgets/line_edit.h"
#include "ui/widgets/popup_host.h"
#include "MainWindow/main_window.h"
#include "window/window_controller.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMimeDatabase>
#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStackedWidget>
#include <QtCore/QTimer>
#include <QtGui/QFileOpenEvent>
#include <QtGui/QPixmap>
#include <QtWidgets/QSplashScreen>

#include <utility>

namespace Core {
namespace {

constexpr auto kCrashOfferDelay = crl::time(800);
// The latest the database's first open waits for the window's first paint.
constexpr auto kDatabaseOpenLatest = 1000;

// The check marks of the menu bar's language, unit and environment entries.
[[nodiscard]] bool MenuEntryChecked(
		const Settings &settings,
		Ui::Platform::MenuActionType type) {
	using Type = Ui::Platform::MenuActionType;
	using Language = Settings::Language;
	using Environment = Settings::ApiEnvironment;
	const auto language = [&](Language value) {
		return settings.language() == value;
	};
	const auto environment = [&](Environment value) {
		return settings.apiEnvironment.current() == value;
	};
	switch (type) {
	case Type::SetEnglish: return language(Language::English);
	case Type::SetFrench: return language(Language::French);
	case Type::SetItalian: return language(Language::Italian);
	case Type::SetGerman: return language(Language::German);
	case Type::SetSpanish: return language(Language::Spanish);
	case Type::SetPortugal: return language(Language::Portuguese);
	case Type::SetJapanese: return language(Language::Japanese);
	case Type::SetKorean: return language(Language::Korean);
	case Type::SetZhCn: return language(Language::Chinese);
	case Type::UnitOfLengthMM: return IsUnitsOfLengthMM(settings);
	case Type::UnitOfLengthInch: return !IsUnitsOfLengthMM(settings);
	case Type::SetApiEnvironmentAuto: return environment(Environment::Auto);
	case Type::SetApiEnvironmentProduction:
		return environment(Environment::Production);
	case Type::SetApiEnvironmentTesting:
		return environment(Environment::Testing);
	case Type::SetApiEnvironmentPreRelease:
		return environment(Environment::PreRelease);
	case Type::SetApiEnvironmentDevelopment:
		return environment(Environment::Development);
	default: return false;
	}
}

// The model type of the connected printer; without one, events carry the
// last printer model of the settings. Asking never starts the session.
[[nodiscard]] std::optional<QString> ConnectedPrinterModel() {
	const auto session = Ui::Platform::UsbPrinter::existingInstance();
	if (!session || !session->worker()->connected()) {
		return std::nullopt;
	}
	const auto printer = session->worker()->connectedPrinter();
	return Ui::Platform::UsbPrinter::getPrinterModel(
		QString::fromUtf8(Ui::Platform::RecordText(printer.name)),
		0);
}

Fn<void(Application::StartStep)> StartObserver;

struct LanguageRow {
	Settings::Language value = Settings::Language::English;
	const char *code = nullptr;
	const char *file = nullptr;
	const char *name = nullptr;
};

// In the order both the setting and the system language are matched.
const LanguageRow kLanguages[] = {
	{ Settings::Language::Chinese, "zh", ":/langs/lang_zh.strings", "中文简体" },
	{ Settings::Language::English, "en", ":/langs/lang.strings", "英语" },
	{ Settings::Language::Italian, "it", ":/langs/lang_it.strings", "意大利语" },
	{ Settings::Language::French, "fr", ":/langs/lang_fr.strings", "法语" },
	{ Settings::Language::German, "de", ":/langs/lang_de.strings", "德语" },
	{ Settings::Language::Spanish, "es", ":/langs/lang_es.strings", "西班牙语" },
	{ Settings::Language::Japanese, "ja", ":/langs/lang_ja.strings", "日语" },
	{ Settings::Language::Portuguese, "pt", ":/langs/lang_pt.strings", "葡萄牙语" },
	{ Settings::Language::Korean, "ko", ":/langs/lang_ko.strings", "韩语" },
};
constexpr auto kEnglishRow = 1;

// The widget library's popups and pickers reach the quitting flag, the
// language and the main window through this host. A picker opens under
// its field in the current editor's property panel.
class WindowPopupHost final : public Ui::PopupHost {
public:
	explicit WindowPopupHost(gsl::not_null<::MainWindow*> window)
	: _window(window.get()) {
	}

	bool quitting() const override {
		return Global::isQuitingApp();
	}
	bool chineseInterface() const override {
		return Application::Instance
			&& (Application::Instance->settings().language()
				== Settings::Language::Chinese);
	}
	QWidget *mainWindow() const override {
		return _window.data();
	}
	QWidget *mainWidget() const override {
		return _window ? _window->mainWidget() : nullptr;
	}
	Ui::PropertyPageGeometry propertyPage() const override {
		const auto main = _window ? _window->mainWidget() : nullptr;
		const auto panel = main ? main->activeRightBar() : nullptr;
		if (!panel) {
			return { 0, main ? main->width() : 0, 0 };
		}
		// The pages start below the panel's title bar and its gap.
		return {
			panel->y(),
			panel->width(),
			panel->pageStack()->y(),
		};
	}

private:
	QPointer<::MainWindow> _window;

};

// A cloud save's document: the template of the tab current when the
// save began, reached through its view while that view is open.
class SavingView final : public Data::Login::SavingDocument {
public:
	explicit SavingView(std::weak_ptr<Graphics::Template> labelTemplate)
	: _template(std::move(labelTemplate)) {
	}

	// Whatever id it had before (a local row's, another account's) names
	// no template of this account: the next save updates this one.
	void takeCloudId(int templateId, int ownerId) override {
		const auto stock = _template.lock();
		if (stock && Graphics::View::ofTemplate(stock.get())) {
			stock->markStoredInCloud(templateId, ownerId);
		}
	}
	void markSaved() override {
		const auto stock = _template.lock();
		if (const auto view = stock
				? Graphics::View::ofTemplate(stock.get())
				: nullptr) {
			view->setSaved(true);
		}
	}

private:
	std::weak_ptr<Graphics::Template> _template;

};

class LoginSaveHost final : public Data::Login::SaveHost {
public:
	std::unique_ptr<Data::Login::SavingDocument> currentDocument() override {
		const auto main = Application::Instance
			? Application::Instance->mainWidget()
			: nullptr;
		const auto tabs = main ? main->tabWidget() : nullptr;
		const auto view = tabs ? tabs->currentView() : nullptr;
		if (!view || !view->labelScene()) {
			return nullptr;
		}
		return std::make_unique<SavingView>(
			view->labelScene()->labelTemplate());
	}
	Fn<void()> showLoading(QWidget *parent, int layerOption) override {
		const auto box = QPointer<Dialog::Loading>(Dialog::showLoading(
			parent,
			(layerOption == 1)
				? Dialog::LayerOption::ReplaceAll
				: Dialog::LayerOption::Push));
		if (!box) {
			return nullptr;
		}
		return [=] {
			if (box) {
				box->finish();
			}
		};
	}
	QWidget *mainWidget() override {
		return Application::Instance
			? Application::Instance->mainWidget()
			: nullptr;
	}

};

} // namespace

class Application::Private final {
public:
	Settings settings;
	Dialog::LayerPrompts prompts;

};

Application *Application::Instance = nullptr;

Application::Application(gsl::not_null<Launcher*> launcher)
: _launcher(launcher) {
	Assert(Instance == nullptr);
	Instance = this;

	_private = std::make_unique<Private>();

	auto &settings = _private->settings;
	Global::SetApplicationSettings(&settings);
	Ui::SetQuittingCheck(&Global::isQuitingApp);
	Global::SetQuitStartedCheck(&Sandbox::QuitStarted);
	Data::Login::SetListTask([]() -> std::shared_ptr<Data::Login::ListTask> {
		return Dialog::LabelListTask::getInstance();
	});
	Data::Login::SetSaveHost(std::make_shared<LoginSaveHost>());
	struct Folder {
		const char *pattern = nullptr;
		rpl::variable<QString> Settings::*setting = nullptr;
	};
	const Folder folders[] = {
		{ "%1Tavrio/File/Template", &Settings::templateFolder },
		{ "%1Tavrio/File/Excel/", &Settings::excelFolder },
		{ "%1Tavrio/File/Contacts/", &Settings::contactsFolder },
		{ "%1Tavrio/File/Label/", &Settings::labelFolder },
		{ "%1Tavrio/File/Update/", &Settings::updateFolder },
		{ "%1Tavrio/File/Font/", &Settings::fontFolder },
		{ "%1Tavrio/File/User/", &Settings::userFolder },
		{ "%1Tavrio/File/Printer/", &Settings::printerFolder },
		{ "%1Tavrio/File/Share/", &Settings::shareFolder },
	};
	for (const auto &[pattern, setting] : folders) {
		const auto path = QString(pattern).arg(gWorkingDir);
		settings.*setting = path;
		QDir().mkpath(path);
	}
	settings.defaultFont.setFamily("PingFang SC");
	if (QFile::exists(QString("%1_customInputLabeName.txt").arg(gWorkingDir))) {
		settings.customLabelNames = true;
	}

	_databases = std::make_unique<Storage::Databases>();
	_langpack = std::make_unique<Lang::Instance>();
	Lang::SetInstance(_langpack.get());
	_langCloudManager = std::make_unique<Lang::CloudManager>(_langpack.get());
	_animationsManager = std::make_unique<Ui::Animations::Manager>();
	_session = std::make_unique<Data::Session>(
		_databases.get(),
		settings.cacheSalt);
	Storage::SetAppCacheDatabase([=] { return &_session->cache(); });
	Workspace::EditorHost::SetCurrentSource([=]() -> Workspace::EditorHost* {
		return mainWidget();
	});
	Workspace::Prompts::SetCurrentSource([=]() -> Workspace::Prompts* {
		return &_private->prompts;
	});
	Ui::Platform::MenuBar::SetCheckedSource([=](
			Ui::Platform::MenuActionType type) {
		return MenuEntryChecked(_private->settings, type);
	});

	// A missing picture leaves an empty splash.
	_splash = new QSplashScreen(QPixmap(":/start/start_en@2x.png"));
	_splash->setAttribute(Qt::WA_DeleteOnClose);
	_splash->show();
	QCoreApplication::processEvents(QEventLoop::AllEvents);
}

Application::~Application() {
	if (_popupHost) {
		Ui::PopupHost::Uninstall(_popupHost.get());
	}
	// Request threads read the settings until they end: the settings go
	// only after them, while the events their requests may need are served.
	// Windows still up would paint meanwhile: they are hidden first, and
	// the styles and texts they draw with stay until the threads are done.
	// From here on the program is ending, with or without the quit
	// sequence: timers the wait below still runs start nothing new.
	Global::SetQuitStartedCheck([] { return true; });
	// Tracked threads that only sleep between their steps (the Bluetooth
	// reconnection) end at once rather than hold the wait below.
	const auto ending = base::TrackedThreadsEnd();
	// Print records still uploading read the settings and the server
	// address: they end before those go, as at a quit.
	if (const auto task = Dialog::labelListTask) {
		task->finishPrintRecordTasks();
	}
	auto &reporter = Network::EventTracking::instance();
	reporter.stopEventTracking();
	// A save sent from the main thread just before the end is waited for
	// as the threads are; what still runs after the wait is aborted.
	const auto going = [&] {
		return !base::WaitForTrackedThreads(std::chrono::milliseconds(0))
			|| reporter.runsGoing()
			|| Net::RestClient::mainUploadsRunning();
	};
	if (going()) {
		for (const auto widget : QApplication::topLevelWidgets()) {
			widget->hide();
		}
	}
	const auto deadline = crl::now()
		+ crl::time(base::kTrackedThreadQuitWait.count());
	while (going() && crl::now() < deadline) {
		QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
		base::WaitForTrackedThreads(std::chrono::milliseconds(5));
	}
	// A request left running would end after the application object,
	// its handlers reading what went with it.
	Net::RestClient::abortMainRequests();
	settleCrashOffer();
	// Labels the quit did not ask about (an end without the quit
	// sequence) wait in their crash copies for the next start.
	Graphics::View::keepUnsavedLabels();
	style::StopManager();
	Global::SetApplicationSettings(nullptr);
	Ui::SetQuittingCheck(nullptr);
	Global::SetQuitStartedCheck(nullptr);
	Data::Login::SetListTask(nullptr);
	Data::Login::SetSaveHost(nullptr);
	Storage::SetAppCacheDatabase(nullptr);
	Workspace::EditorHost::SetCurrentSource(nullptr);
	Workspace::Prompts::SetCurrentSource(nullptr);
	Ui::Platform::MenuBar::SetCheckedSource(nullptr);
	Instance = nullptr;
	Lang::SetInstance(nullptr);
}

void Application::SetStartObserverForTests(Fn<void(StartStep)> observer) {
	StartObserver = std::move(observer);
}

void Application::startStep(StartStep step) {
	if (StartObserver) {
		StartObserver(step);
	}
}

Settings &Application::settings() const {
	return _private->settings;
}

void Application::run() {
	style::internal::StartFonts();
	startStep(StartStep::Fonts);

	const auto scale = style::ChooseScale(gConfigScale, gScreenScale);
	style::SetScale(scale);
	startStep(StartStep::Scale);

	_translator = nullptr;
	_translator = std::make_unique<Lang::Translator>();
	QCoreApplication::installTranslator(_translator.get());
	startStep(StartStep::Translator);

	style::StartManager(scale);
	startStep(StartStep::Styles);

	if (!Util::CodeSymbol::libraryUsable()) {
		LOG(("Code Error: libzint version %1 is older than %2; barcodes "
			"and 2-D codes may draw wrong symbols or none."
			).arg(Util::CodeSymbol::libraryVersion()
			).arg(Util::CodeSymbol::kMinimumVersion));
	}

	DEBUG_LOG(("Application Info: inited..."));
	DEBUG_LOG(("Application Info: starting app..."));

	QCoreApplication::instance()->installEventFilter(this);
	startStep(StartStep::EventFilter);

	// Loads the MIME database now rather than at the first file dialog.
	[[maybe_unused]] const auto warm = QMimeDatabase().mimeTypeForName(
		"text/plain");

	_storage = nullptr;
	_storage = std::make_unique<Storage::Storage>(settings());
	startStep(StartStep::Storage);

	applyRestartSettings();
	startStep(StartStep::RestartSettings);

	chooseLanguage();
	startStep(StartStep::Language);

	createWindow();
	startStep(StartStep::Window);
	openDatabaseAfterFirstPaint();

	Ui::Platform::UsbPrinter::getInstance()->scanBluetooth(
		BluetoothClient::ModeClassicSpp,
		false);
	Network::EventTracking::instance().setConnectedPrinterModel(
		ConnectedPrinterModel);
	startStep(StartStep::PrinterSession);

	[[maybe_unused]] const auto task = Dialog::LabelListTask::getInstance();
	startStep(StartStep::LabelListTask);

	_ready = true;
	checkSendPaths();
	startStep(StartStep::Ready);

	if (_splash) {
		_splash->finish(_window ? _window->widget().get() : nullptr);
		_splash = nullptr;
	}
	startStep(StartStep::SplashFinished);

	style::internal::CheckStartedFonts();

	warnIfDatabaseUnusable();
	offerCrashRecovery();
	startStep(StartStep::CrashOffer);
}

void Application::applyRestartSettings() {
	auto &settings = this->settings();
	const auto text = settings.restartSettings.current();
	if (text.isEmpty()) {
		return;
	}
	auto error = std::string();
	const auto parsed = base::Json::parse(text.toStdString(), error);
	if (!error.empty()) {
		settings.restartSettings = QString();
		return;
	}
	const auto &items = parsed.object_items();
	if (items.find("language") != end(items)) {
		settings.language = Settings::Language(
			parsed["language"].int_value());
	}
	if (items.find("unitOfLength") != end(items)) {
		settings.unitOfLength = Settings::UnitOfLength(
			parsed["unitOfLength"].int_value());
	}
	settings.restartSettings = QString();
	_storage->impl().writeSettings();
}

void Application::chooseLanguage() {
	auto &settings = this->settings();
	const LanguageRow *chosen = nullptr;
	for (const auto &row : kLanguages) {
		if (settings.language() == row.value) {
			chosen = &row;
			break;
		}
	}
	if (chosen) {
		Settings::LanguageName = QString::fromUtf8(chosen->name);
	} else {
		Settings::LanguageName = QString::fromUtf8("未知");
		const auto system = Platform::SystemLanguage();
		chosen = &kLanguages[kEnglishRow];
		for (const auto &row : kLanguages) {
			if (system.startsWith(
					QLatin1String(row.code),
					Qt::CaseInsensitive)) {
				chosen = &row;
				break;
			}
		}
		settings.language = chosen->value;
		_storage->impl().writeSettings();
	}
	auto &langpack = _langCloudManager->langpack();
	if (langpack.loadFromCustomFile(QString::fromLatin1(chosen->file))) {
		langpack.fireUpdated();
	}
}

void Application::createWindow() {
	_window = std::make_shared<Window::Controller>();
	// With the window: hot-plug, the USB printers present, and a
	// connection to the first of them.
	Ui::Platform::UsbPrinter::getInstance()->startUsb();
	const auto window = _window->widget();
	_popupHost = std::make_unique<WindowPopupHost>(window);
	Ui::PopupHost::Install(_popupHost.get());
	window->createGlobalMenu();
	window->setAttribute(Qt::WA_NoSystemBackground);
	window->show();
}

// The file's key derivation is as much work as the whole start: beside it,
// the two took turns on the cores of a busy machine. Nothing the first
// screen shows waits for the file, so it is keyed once the window has
// painted; a window that is not painted soon (started hidden) does not
// hold it back long, and a reader that comes first opens it itself.
void Application::openDatabaseAfterFirstPaint() {
	const auto launcher = _launcher.get();
	const auto open = [=] {
		launcher->openDatabaseBeside();
	};
	QWidget *watched = mainWidget();
	if (!watched && _window) {
		watched = _window->widget().get();
	}
	if (!watched) {
		open();
		return;
	}
	const auto filter = std::make_shared<QPointer<QObject>>();
	*filter = base::install_event_filter(watched, [=](
			gsl::not_null<QEvent*> e) {
		if (e->type() == QEvent::Paint) {
			if (const auto done = filter->data()) {
				done->deleteLater();
			}
			// Once the paint is done.
			QTimer::singleShot(0, this, open);
		}
		return base::EventFilterResult::Continue;
	}).get();
	QTimer::singleShot(kDatabaseOpenLatest, this, open);
}

MainWidget *Application::mainWidget() const {
	return _window ? _window->widget()->mainWidget() : nullptr;
}

// Said once, when the file opened at the start turns out unusable: every
// save to this computer would fail. Asked as the start ends, it would wait
// for the file's key.
void Application::warnIfDatabaseUnusable() {
	Database::Database::WhenOpen(crl::guard(this, [=] {
		warnIfDatabaseUnusableNow();
		// Before anything saves again in this run.
		Dialog::SaveTemplateImpl::SettleInterruptedSaves();
	}));
}

void Application::warnIfDatabaseUnusableNow() {
	if (!_window || Database::Database::instance().usable()) {
		return;
	}
	auto option = Dialog::TipBox::Option();
	option.kind = 4;
	option.title = tr::lng_default_title(tr::now);
	option.text = tr::lng_database_unusable(tr::now);
	option.okText = tr::lng_ok(tr::now);
	Dialog::showTipBox(
		std::make_unique<Dialog::TipBox>(
			option,
			_window->widget(),
			nullptr,
			nullptr,
			nullptr),
		Dialog::LayerOption::Push);
}

void Application::offerCrashRecovery() {
	const auto files = Graphics::crashRecordFiles();
	const auto left = LocalCrashReports::PreviousLaunchUnclean()
		|| Graphics::crashRecordsKept();
	if (files.isEmpty() || !left || !_window) {
		return;
	}
	_crashOffer = CrashOffer::Open;
	_offeredCrashRecords = files;
	const auto window = _window->widget();
	const auto text = tr::lng_msg_1_9_0_34(tr::now);
	const auto delay = int(crl::wait(kCrashOfferDelay));
	QTimer::singleShot(delay, Qt::PreciseTimer, window, [=] {
		auto option = Dialog::TipBox::Option();
		option.kind = 4;
		option.title = tr::lng_default_title(tr::now);
		option.text = text;
		option.okText = tr::lng_msg_1_9_0_33(tr::now);
		option.cancelText = tr::lng_msg_1_9_0_32(tr::now);
		const auto answered = [] {
			if (Instance) {
				Instance->_crashOffer = CrashOffer::None;
			}
		};
		const auto restore = [=] {
			answered();
			if (files.isEmpty()) {
				return;
			}
			if (const auto widget = App().mainWidget()) {
				widget->recover();
			}
		};
		const auto forget = [=] {
			answered();
			Graphics::clearCrashRecordFiles();
		};
		auto box = std::make_unique<Dialog::TipBox>(
			option,
			window,
			restore,
			forget,
			nullptr);
		QObject::connect(box.get(), &QObject::destroyed, [] {
			// The program's end takes a box still shown with it: that
			// offer stays open.
			if (Instance
				&& Instance->_crashOffer == CrashOffer::Open
				&& !Global::quitStarted()) {
				Instance->_crashOffer = CrashOffer::Dismissed;
			}
		});
		Dialog::showTipBox(std::move(box), Dialog::LayerOption::Push);
	});
}

void Application::settleCrashOffer() {
	switch (_crashOffer) {
	case CrashOffer::None:
		return;
	case CrashOffer::Open:
		// Not answered yet: the next start offers the copies again,
		// although this run ends cleanly.
		for (const auto &path : _offeredCrashRecords) {
			if (QFile::exists(path)) {
				Graphics::markCrashRecordsKept();
				return;
			}
		}
		return;
	case CrashOffer::Dismissed:
		// Seen and closed: the end drops the copies as a quit does, so
		// that the next start offers only what this run leaves unsaved.
		for (const auto &path : _offeredCrashRecords) {
			Graphics::removeCrashRecord(path);
		}
		Graphics::forgetKeptCrashRecords();
		return;
	}
}

bool Application::eventFilter(QObject *object, QEvent *e) {
	if (e->type() == QEvent::FileOpen) {
		handleOpenFileRequest(
			static_cast<QFileOpenEvent*>(e)->file(),
			"QEvent::FileOpen");
		return true;
	}
	return QObject::eventFilter(object, e);
}

void Application::handleOpenFileRequest(
		const QString &path,
		const char *source) {
	LOG(("Open file request from %2 (%3): %1").arg(
		path,
		QString::fromLatin1(source),
		QString::number(_ready ? 1 : 0)));
	if (!IsTemplateDocumentPath(path)) {
		return;
	}
	if (_ready && _window) {
		openTemplate(path);
		return;
	}
	gSendPaths.push_back(path);
}

void Application::openTemplate(const QString &path) {
	if (const auto widget = mainWidget()) {
		widget->loadTemplateFromFile(path, -1, QString());
	}
}

void Application::checkSendPaths() {
	if (gSendPaths.isEmpty()) {
		return;
	}
	const auto paths = std::exchange(gSendPaths, QStringList());
	for (const auto &path : paths) {
		handleOpenFileRequest(path, "single-instance SEND");
	}
}

bool Application::isUnitsOfLengthMM() const {
	return IsUnitsOfLengthMM(settings());
}

bool IsTemplateDocumentPath(const QString &path) {
	return path.endsWith(".tavrio", Qt::CaseInsensitive)
		|| path.endsWith(".json", Qt::CaseInsensitive);
}

QString labelSizeToInch(QString size) {
	return LabelSizeToInch(size, App().isUnitsOfLengthMM());
}

} // namespace Core
