#include "MainWindow/main_widget.h"

#include "Data/data_base_url.h"
#include "Data/data_login.h"
#include "Database/global.h"
#include "Database/process_hooks.h"
#include "Dialog/label_list_task.h"
#include "Dialog/layer_stack_widget.h"
#include "Dialog/prompts.h"
#include "Dialog/tip_box.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Storage/crash_record.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "Storage/storage.h"
#include "TabBar/tab_bar.h"
#include "base/debug_log.h"
#include "core/core_settings.h"
#include "crl/crl_guards.h"
#include "crl/crl_wait.h"
#include "rpl/with_next.h"
#include "lang/lang_keys.h"
#include "ui/widgets/menu_widget.h"
#include "ui/widgets/toast.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QTimer>

#include <algorithm>

// Letting labels go: the language, unit and server switches that restart
// the program, the closing loop that asks about unsaved labels before a
// quit or a restart, the quit itself, the log-out's closing of cloud
// labels and the closing of tabs.

namespace {

using Language = Core::Settings::Language;
using UnitOfLength = Core::Settings::UnitOfLength;
using ApiEnvironment = Core::Settings::ApiEnvironment;

constexpr auto kRestartDelay = crl::time(250);
// The token an exit prompt's save reports: it matches no tab, so the tab
// widget closes nothing on it.
constexpr auto kExitSaveToken = 9999;
constexpr auto kQuitMode = 1;
constexpr auto kRestartMode = 2;

[[nodiscard]] QString EnvironmentName(ApiEnvironment environment) {
	switch (environment) {
	case ApiEnvironment::Production: return "Production";
	case ApiEnvironment::Testing: return "Testing";
	case ApiEnvironment::PreRelease: return "PreRelease";
	case ApiEnvironment::Development: return "Development";
	case ApiEnvironment::Auto: break;
	}
	return "Auto";
}

// The preview downloads of the label-stock task own the server's
// address while they run.
[[nodiscard]] bool LabelTaskBusy() {
	return Dialog::LabelListTask::getInstance()->downloadsBusy();
}

void WriteSettings() {
	Storage::instance().impl().writeSettings();
}

// Closes the box first, as every button of it does.
void ShowConfirmation(
		QWidget *parent,
		const QString &text,
		Fn<void()> ok) {
	auto option = Dialog::TipBox::Option();
	option.kind = 0;
	option.title = tr::lng_default_title(tr::now);
	option.text = text;
	option.okText = tr::lng_ok(tr::now);
	option.cancelText = tr::lng_cancel(tr::now);
	Dialog::showTipBox(
		std::make_unique<Dialog::TipBox>(
			option,
			parent,
			std::move(ok),
			[] {},
			nullptr),
		Dialog::LayerOption::Push);
}

[[nodiscard]] bool IsCloudTemplate(const Graphics::Template &stock) {
	return (stock.storageKind() == Graphics::StorageKind::Cloud);
}

// The first tab whose view passes the test, -1 for none.
template <typename Test>
[[nodiscard]] int FindTab(const Graphics::TabWidget *tabs, Test &&test) {
	for (auto i = 0, count = tabs ? tabs->count() : 0; i != count; ++i) {
		if (const auto view = tabs->viewAt(i); view && test(view)) {
			return i;
		}
	}
	return -1;
}

[[nodiscard]] int TabOfView(
		const Graphics::TabWidget *tabs,
		const Graphics::View *view) {
	return FindTab(tabs, [&](const Graphics::View *other) {
		return other == view;
	});
}

std::function<void()> &QuitForTests() {
	static auto result = std::function<void()>();
	return result;
}

} // namespace

void MainWidget::SetQuitForTests(std::function<void()> quit) {
	QuitForTests() = std::move(quit);
}

template <int Value>
void MainWidget::setLanguage(const QString &name) {
	const auto language = Language(Value);
	if (Global::settings().language() == language) {
		return;
	}
	const auto text = QString("%1\r\n%2").arg(
		tr::lng_switch_which(tr::now, lt_lng, name),
		tr::lng_language_title(tr::now));
	ShowConfirmation(window(), text, crl::guard(this, [=] {
		Global::settings().setRestartSetting<int>("language", Value);
		restartForSettings();
	}));
}

void MainWidget::setEnglish() {
	setLanguage<int(Language::English)>(
		tr::lng_title_settings_action_lang_en(tr::now));
}

void MainWidget::setZhCn() {
	setLanguage<int(Language::Chinese)>(
		tr::lng_title_settings_action_lang_zh_cn(tr::now));
}

void MainWidget::setItalian() {
	setLanguage<int(Language::Italian)>(
		tr::lng_title_settings_action_lang_it(tr::now));
}

void MainWidget::setFrench() {
	setLanguage<int(Language::French)>(
		tr::lng_title_settings_action_lang_fr(tr::now));
}

void MainWidget::setGerman() {
	setLanguage<int(Language::German)>(
		tr::lng_title_settings_action_lang_de(tr::now));
}

void MainWidget::setSpanish() {
	setLanguage<int(Language::Spanish)>(
		tr::lng_title_settings_action_lang_es(tr::now));
}

void MainWidget::setJapanese() {
	setLanguage<int(Language::Japanese)>(
		tr::lng_title_settings_action_lang_ja(tr::now));
}

void MainWidget::setPortugal() {
	setLanguage<int(Language::Portuguese)>(
		tr::lng_title_settings_action_lang_pt(tr::now));
}

void MainWidget::setKorean() {
	setLanguage<int(Language::Korean)>(
		tr::lng_title_settings_action_lang_ko(tr::now));
}

void MainWidget::unitOfLengthMM() {
	setUnitOfLength(UnitOfLength::Millimetres);
}

void MainWidget::unitOfLengthInch() {
	setUnitOfLength(UnitOfLength::Inches);
}

void MainWidget::setUnitOfLength(Core::Settings::UnitOfLength unit) {
	if (Global::settings().unitOfLength.current() == unit) {
		return;
	}
	const auto name = (unit == UnitOfLength::Millimetres)
		? QString("mm")
		: QString("inch");
	const auto text = tr::lng_switch_UnitOfLength(tr::now).arg(name);
	ShowConfirmation(window(), text, crl::guard(this, [=] {
		Global::settings().setRestartSetting<int>("unitOfLength", int(unit));
		restartForSettings();
	}));
}

void MainWidget::setApiEnvironmentAuto() {
	setApiEnvironment(ApiEnvironment::Auto);
}

void MainWidget::setApiEnvironmentProduction() {
	setApiEnvironment(ApiEnvironment::Production);
}

void MainWidget::setApiEnvironmentTesting() {
	setApiEnvironment(ApiEnvironment::Testing);
}

void MainWidget::setApiEnvironmentPreRelease() {
	setApiEnvironment(ApiEnvironment::PreRelease);
}

void MainWidget::setApiEnvironmentDevelopment() {
	setApiEnvironment(ApiEnvironment::Development);
}

void MainWidget::setApiEnvironment(
		Core::Settings::ApiEnvironment environment) {
	const auto name = EnvironmentName(environment);
	const auto warn = [=](const QString &text) {
		Ui::Toast::showToast(this, text, Ui::Toast::Warning);
	};
	const auto busyText = QString::fromUtf8(
		"当标签资源下载任务仍在执行中，暂不能切换接口环境，请稍后再试。");
	if (Global::settings().apiEnvironment.current() == environment) {
		warn(QString::fromUtf8("API Environment 已是 ") + name);
		return;
	} else if (qEnvironmentVariableIsSet("TAVRIO_CONNECT_BASE_URL")
		|| qEnvironmentVariableIsSet("TAVRIO_CONNECT_ENV")) {
		warn(QString::fromUtf8(
			"当前存在环境变量覆盖，移除后菜单切换才会生效"));
		return;
	} else if (LabelTaskBusy()) {
		warn(busyText);
		return;
	}
	const auto text = QString::fromUtf8(
		"切换接口环境为 %1 后将自动重启，且需要重新登录。当前地址：%2"
	).arg(name, Data::baseUrl());
	const auto switchNow = [=] {
		// The downloads may have started while a box was open.
		if (LabelTaskBusy()) {
			warn(busyText);
			return;
		}
		Data::Login::getInstance()->userLogout();
		auto &settings = Global::settings();
		settings.token = QString();
		settings.apiEnvironment = environment;
		restartForSettings();
	};
	ShowConfirmation(window(), text, crl::guard(this, [=] {
		if (LabelTaskBusy()) {
			warn(busyText);
			return;
		}
		// The cloud labels are asked about while they can still be saved
		// to the account the switch logs out of.
		closeCloudTemplatesThen(switchNow);
	}));
}

void MainWidget::restartForSettings() {
	WriteSettings();
	forgetExitAnswers();
	_closingRequested = true;
	_closingMode = kRestartMode;
	requestRestartApp();
}

void MainWidget::requestRestartApp() {
	if (_exitPrompt) {
		// Asked already; its buttons go on.
		return;
	} else if (_closingMode == kQuitMode) {
		// Also when a stopped quit goes on: the consent dialog would
		// replace the prompts.
		suspendConsentFilter(true);
	}
	const auto unsaved = FindTab(_tabWidget, [&](Graphics::View *view) {
		return view->hasUnsavedEdits() && !givenUpOnExit(view);
	});
	if (unsaved >= 0) {
		promptToSaveBeforeExit(_tabWidget->viewAt(unsaved));
		return;
	}
	_closingRequested = false;
	if (_closingMode == kRestartMode) {
		// The answers wait for the new start: a failed one goes on here.
		reStartApp();
	} else if (_closingMode == kQuitMode) {
		// Marked only once no prompt can stop the quit: a program that
		// goes on must still see its edits and fetch its label stock.
		applyExitAnswers();
		Global::setQuitingApp();
		Dialog::LabelListTask::getInstance()->clearTask();
		_impl->quit();
	}
}

bool MainWidget::givenUpOnExit(const Graphics::View *view) const {
	return std::find(
		_exitGivenUp.begin(),
		_exitGivenUp.end(),
		view) != _exitGivenUp.end();
}

void MainWidget::applyExitAnswers() {
	for (const auto &view : std::exchange(_exitGivenUp, {})) {
		if (view) {
			view->setSaved(true);
		}
	}
}

void MainWidget::forgetExitAnswers() {
	_exitGivenUp.clear();
}

void MainWidget::bringTabToFront(Graphics::View *view) {
	if (const auto index = TabOfView(_tabWidget, view); index >= 0) {
		_tabBar->tabBar()->setCurrentIndex(index);
	}
	_tabBar->homeClicks(false, false);
}

void MainWidget::promptToSaveBeforeExit(Graphics::View *view) {
	// Two labels may share a name: the question shows which one it means.
	bringTabToFront(view);
	const auto guarded = QPointer<Graphics::View>(view);
	const auto answered = std::make_shared<bool>(false);
	auto box = Dialog::MakeSavePrompt(
		view,
		window(),
		crl::guard(this, [=] {
			*answered = true;
			_exitPrompt = nullptr;
			if (guarded) {
				saveBeforeExit(guarded.data());
			}
		}),
		crl::guard(this, [=] {
			*answered = true;
			_exitPrompt = nullptr;
			// The changes are given up once the exit goes through; a quit
			// stopped later leaves the label unsaved, its copy kept.
			if (guarded) {
				_exitGivenUp.push_back(guarded);
			}
			requestRestartApp();
		}));
	_exitPrompt = box.get();
	// Closed unanswered, the prompt leaves the program running until a
	// save goes on with the exit. A button closes the box before it
	// calls its answer: whether one came is known on the next turn.
	QObject::connect(box.get(), &QObject::destroyed, this, [=] {
		QTimer::singleShot(0, this, [=] {
			if (*answered) {
				return;
			}
			forgetExitAnswers();
			if (_closingMode == kQuitMode) {
				suspendConsentFilter(false);
			}
		});
	});
	Dialog::showTipBox(std::move(box), Dialog::LayerOption::Push);
}

void MainWidget::saveBeforeExit(Graphics::View *view) {
	bringTabToFront(view);
	// Not marked saved before it is: a save dialog closed without saving
	// must not let the exit discard the label and its crash copy.
	_exitSaveView = view;
	_exitSaveWaiting = true;
	const auto saved = view->save(false, kExitSaveToken, true);
	if (_exitSaveWaiting && !saved && !view->opensSaveDialog(false)) {
		// Nothing was saved and no dialog is left to report.
		exitSaveEnded();
	}
}

void MainWidget::exitSaveEnded() {
	_exitSaveWaiting = false;
	const auto view = std::exchange(_exitSaveView, nullptr);
	if (view && view->hasUnsavedEdits()) {
		_closingRequested = false;
		forgetExitAnswers();
		if (_closingMode == kQuitMode) {
			suspendConsentFilter(false);
		}
		LOG(("Editor Info: the exit stopped, a label was not saved."));
		return;
	}
	requestRestartApp();
}

void MainWidget::saveDialogClosed(int token) {
	if (!_closingRequested
		|| (_exitSaveWaiting && token != kExitSaveToken)) {
		return;
	}
	exitSaveEnded();
}

void MainWidget::reStartApp() {
	// Switches confirmed one after another restart once.
	if (std::exchange(_restartPending, true)) {
		return;
	}
	QTimer::singleShot(
		int(crl::wait(kRestartDelay)),
		Qt::PreciseTimer,
		this,
		[=] { restartNow(); });
}

void MainWidget::restartNow() {
	_restartPending = false;
	const auto hooks = Global::processHooks();
	const auto program = QCoreApplication::applicationFilePath();
	// The whole command line but its first entry, the program's own path,
	// which the new start is given as its own: it keeps the working folder
	// and the options of this one, and a path passed on would be one more
	// argument with every restart.
	auto arguments = hooks.arguments();
	if (!arguments.isEmpty()) {
		arguments.removeFirst();
	}
	const auto folder = QCoreApplication::applicationDirPath();
	hooks.closeSingleInstance();
	auto error = QString();
	qputenv(
		Global::kRestartOfVariable,
		QByteArray::number(QCoreApplication::applicationPid()));
	const auto started = hooks.startDetached(
		program,
		arguments,
		folder,
		&error);
	qunsetenv(Global::kRestartOfVariable);
	if (started) {
		applyExitAnswers();
		hooks.exit(0);
		return;
	}
	forgetExitAnswers();
	qWarning() << "Failed to restart application:" << error;
	LOG(("App Error: failed to restart: %1").arg(error));
	// Without its server a second start would share this one's files.
	hooks.listenSingleInstance();
}

void MainWidget::requestQuitApp() {
	if (QuitForTests()) {
		QuitForTests()();
		return;
	}
	suspendConsentFilter(true);
	if (Global::hasSettings()) {
		const auto &settings = Global::settings();
		const auto login = Data::Login::getInstance();
		const auto signedIn = !login->token().isEmpty();
		const auto userId = (login->userInfo().userId > 0)
			? login->userInfo().userId
			: settings.userId.current();
		Dialog::LabelListTask::getInstance()->writeListCaches(
			int(settings.apiEnvironment.current()),
			signedIn ? userId : 0);
	}
	const auto menu = _tabWidget ? _tabWidget->impl()->newMenu() : nullptr;
	if (menu && menu->isVisible()) {
		menu->hide();
	}
	if (!_exitPrompt && !_exitSaveWaiting) {
		forgetExitAnswers();
	}
	_closingRequested = true;
	_closingMode = kQuitMode;
	requestRestartApp();
}

void MainWidget::suspendConsentFilter(bool suspended) {
	if (suspended && _eventFilterInstalled) {
		QCoreApplication::instance()->removeEventFilter(this);
		_eventFilterInstalled = false;
		_usagePolicyShown = false;
		_consentFilterSuspended = true;
	} else if (!suspended && std::exchange(_consentFilterSuspended, false)) {
		QCoreApplication::instance()->installEventFilter(this);
		_eventFilterInstalled = true;
	}
}

void MainWidget::closeALLCloudTemplate() {
	const auto cloud = [](Graphics::View *view) {
		return IsCloudTemplate(*view->labelScene()->labelTemplate())
			&& !view->hasUnsavedEdits();
	};
	while (true) {
		const auto found = FindTab(_tabWidget, cloud);
		if (found < 0) {
			break;
		}
		_tabWidget->removeTab(found);
	}
	if (_tabWidget) {
		_tabWidget->impl()->checkTabNums();
	}
}

void MainWidget::closeCloudTemplatesThen(std::function<void()> closed) {
	if (_cloudPrompt) {
		// Asked already (a session ended twice); its buttons go on.
		return;
	}
	askAboutCloudTemplates(nullptr, std::move(closed));
}

void MainWidget::closeCloudTemplatesAfterLogin() {
	closeALLCloudTemplate();
	if (_cloudPrompt) {
		return;
	}
	// Another account's template is saved here only through the save
	// dialog, as a new one of this account or on this computer.
	const auto userId = Data::Login::getInstance()->userInfo().userId;
	askAboutCloudTemplates([=](const Graphics::Template &stock) {
		return stock.cloudOwnerId() != userId;
	}, nullptr);
}

void MainWidget::askAboutCloudTemplates(
		std::function<bool(const Graphics::Template&)> asked,
		std::function<void()> closed) {
	const auto unsaved = FindTab(_tabWidget, [&](Graphics::View *view) {
		const auto &stock = *view->labelScene()->labelTemplate();
		return IsCloudTemplate(stock)
			&& view->hasUnsavedEdits()
			&& (!asked || asked(stock));
	});
	if (unsaved < 0) {
		closeALLCloudTemplate();
		if (closed) {
			closed();
		}
		return;
	}
	// A save waits for the server: the log-out must not end the session
	// the save still needs, nor close a label the server refused.
	_cloudPrompt = _impl->promptToSave(
		_tabWidget->viewAt(unsaved),
		crl::guard(this, [=] { askAboutCloudTemplates(asked, closed); }),
		nullptr,
		true);
}

bool MainWidget::isOpened(int id) const {
	return getOpenedIndex(id) >= 0;
}

int MainWidget::getOpenedIndex(int id) const {
	// Below 1 a template has no identifier to be found by.
	if (id < 1) {
		return -1;
	}
	return FindTab(_tabWidget, [&](Graphics::View *view) {
		const auto &stock = *view->labelScene()->labelTemplate();
		return (stock.templateId() == id);
	});
}

MainWidget::Impl::Impl(MainWidget *widget) : _widget(widget) {
	Global::saveTemplateDialogClosed(
	) | rpl::with_next([=](int token) {
		chainSaveEnded(token);
	}, _lifetime);
}

void MainWidget::Impl::quit() {
	const auto finished = [] {
		Graphics::clearCrashRecordFiles();
		Global::processHooks().quit();
	};
	const auto tabs = _widget->tabWidget();
	const auto view = tabs ? tabs->currentView() : nullptr;
	if (!view) {
		finished();
	} else if (!view->hasUnsavedEdits()) {
		tabs->removeTabWithView(view);
		checkNextView(finished, nullptr);
	} else {
		promptToSave(view, [=] {
			checkNextView(finished, nullptr);
		}, nullptr, false);
	}
}

void MainWidget::Impl::checkNextView(Fn<void()> finished, Fn<void()> givenUp) {
	const auto tabs = _widget->tabWidget();
	while (true) {
		const auto view = tabs ? tabs->currentView() : nullptr;
		if (!view) {
			if (finished) {
				finished();
			}
			return;
		} else if (view->hasUnsavedEdits()) {
			promptToSave(view, [=] {
				checkNextView(finished, givenUp);
			}, givenUp, false);
			return;
		}
		tabs->removeTabWithView(view);
	}
}

QWidget *MainWidget::Impl::promptToSave(
		Graphics::View *view,
		Fn<void()> next,
		Fn<void()> givenUp,
		bool waitForReply) {
	const auto widget = _widget;
	const auto guarded = QPointer<Graphics::View>(view);
	auto box = Dialog::MakeSavePrompt(
		view,
		widget->window(),
		crl::guard(widget, [=] {
			if (!guarded) {
				return;
			}
			widget->bringTabToFront(guarded.data());
			saveAndClose(guarded.data(), next, givenUp, waitForReply);
		}),
		crl::guard(widget, [=] {
			if (guarded) {
				widget->tabWidget()->removeTabWithView(guarded.data());
			}
			next();
		}));
	const auto result = box.get();
	Dialog::showTipBox(std::move(box), Dialog::LayerOption::Push);
	return result;
}

void MainWidget::Impl::closeCurrentTab() {
	const auto tabs = _widget->tabWidget();
	const auto view = tabs ? tabs->currentView() : nullptr;
	if (!view) {
		return;
	}
	const auto widget = _widget;
	const auto closed = [=] {
		if (!widget->tabWidget()->count()) {
			widget->showHomePage(true, true);
		}
	};
	// A cable label asks too: it has no Save of its own, but its edits
	// are as much work.
	if (!view->hasUnsavedEdits()) {
		tabs->removeTabWithView(view);
		closed();
		return;
	}
	const auto guarded = QPointer<Graphics::View>(view);
	auto box = Dialog::MakeSavePrompt(
		view,
		widget->window(),
		crl::guard(widget, [=] {
			if (guarded) {
				saveAndClose(guarded.data(), closed, nullptr, false);
			}
		}),
		crl::guard(widget, [=] {
			if (guarded) {
				widget->tabWidget()->removeTabWithView(guarded.data());
				closed();
			}
		}));
	Dialog::showTipBox(std::move(box), Dialog::LayerOption::Push);
}

void MainWidget::Impl::saveAndClose(
		Graphics::View *view,
		Fn<void()> closed,
		Fn<void()> givenUp,
		bool waitForReply) {
	const auto index = TabOfView(_widget->tabWidget(), view);
	if (index < 0) {
		return;
	}
	// Waits before the save: a save without a dialog reports at once.
	_chainView = view;
	_chainToken = index;
	_chainClosed = std::move(closed);
	// A save dialog reports through the save-ended stream when it closes.
	const auto saved = view->save(false, index, waitForReply);
	if (!saved && !view->opensSaveDialog(false)) {
		_chainView = nullptr;
		_chainToken = -1;
		_chainClosed = nullptr;
		if (givenUp) {
			givenUp();
		}
		return;
	}
	if (_widget->_updateTitleMenuBar) {
		_widget->_updateTitleMenuBar(view);
	}
}

void MainWidget::Impl::chainSaveEnded(int token) {
	if (token < 0 || token != _chainToken) {
		return;
	}
	const auto view = std::exchange(_chainView, nullptr);
	const auto closed = std::exchange(_chainClosed, nullptr);
	_chainToken = -1;
	if (!view || view->hasUnsavedEdits()) {
		// The dialog closed without saving: the label stays open.
		return;
	}
	_widget->tabWidget()->removeTabWithView(view.data());
	if (closed) {
		closed();
	}
}
