#pragma once

#include "base/assertion.h"
#include "base/basic_types.h"
#include "rpl/lifetime.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <gsl/pointers>

#include <memory>

class QSplashScreen;
class MainWidget;

namespace Storage {
class Storage;
class Databases;
} // namespace Storage

namespace Lang {
class Instance;
class CloudManager;
class Translator;
} // namespace Lang

namespace Ui {
class PopupHost;
} // namespace Ui

namespace Ui::Animations {
class Manager;
} // namespace Ui::Animations

namespace Window {
class Controller;
} // namespace Window

namespace Data {
class Session;
} // namespace Data

namespace Core {

class Launcher;
class Settings;

// The one application object: built by the sandbox after the single-instance
// check, started once by run(), destroyed when the application quits.
class Application final : public QObject {
public:
	explicit Application(gsl::not_null<Launcher*> launcher);
	Application(const Application &other) = delete;
	Application &operator=(const Application &other) = delete;
	~Application();

	// The start sequence; the sandbox calls it once, before the event loop.
	void run();

	bool eventFilter(QObject *object, QEvent *e) override;

	// Opens a template document now, or keeps it in gSendPaths until run()
	// is ready for it; documents of other types are only logged.
	void handleOpenFileRequest(const QString &path, const char *source);
	void checkSendPaths();

	// Opens a template document in a tab of the editor, when there is one.
	void openTemplate(const QString &path);

	[[nodiscard]] bool isUnitsOfLengthMM() const;

	[[nodiscard]] Launcher &launcher() const {
		return *_launcher;
	}
	[[nodiscard]] Settings &settings() const;
	[[nodiscard]] Storage::Databases &databases() const {
		return *_databases;
	}
	[[nodiscard]] Lang::Instance &langpack() const {
		return *_langpack;
	}
	[[nodiscard]] Lang::CloudManager &langCloudManager() const {
		return *_langCloudManager;
	}
	[[nodiscard]] Data::Session &session() const {
		return *_session;
	}
	// Present from run() on.
	[[nodiscard]] Storage::Storage &storage() const {
		Assert(_storage != nullptr);

		return *_storage;
	}
	// Null until run() has created the window.
	[[nodiscard]] Window::Controller *windowController() const {
		return _window.get();
	}
	// The editor inside the main window, when there is one.
	[[nodiscard]] MainWidget *mainWidget() const;
	[[nodiscard]] bool ready() const {
		return _ready;
	}

	// The steps of run(), reported to a test observer as each one ends.
	enum class StartStep {
		Fonts,
		Scale,
		Translator,
		Styles,
		EventFilter,
		Storage,
		RestartSettings,
		Language,
		Window,
		PrinterSession,
		LabelListTask,
		Ready,
		SplashFinished,
		CrashOffer,
	};
	static void SetStartObserverForTests(Fn<void(StartStep)> observer);

	static Application *Instance;

private:
	class Private;

	void startStep(StartStep step);
	void applyRestartSettings();
	void chooseLanguage();
	void createWindow();
	void openDatabaseAfterFirstPaint();
	void warnIfDatabaseUnusable();
	void warnIfDatabaseUnusableNow();
	void offerCrashRecovery();
	// What an end without the quit sequence leaves of the restore offer.
	void settleCrashOffer();

	QSplashScreen *_splash = nullptr;
	bool _ready = false;
	const gsl::not_null<Launcher*> _launcher;
	std::unique_ptr<Private> _private;
	std::unique_ptr<Storage::Databases> _databases;
	std::unique_ptr<Lang::Instance> _langpack;
	std::unique_ptr<Lang::CloudManager> _langCloudManager;
	std::unique_ptr<Lang::Translator> _translator;
	std::unique_ptr<Ui::Animations::Manager> _animationsManager;
	std::shared_ptr<Window::Controller> _window;
	std::unique_ptr<Ui::PopupHost> _popupHost;
	std::unique_ptr<Data::Session> _session;
	std::unique_ptr<Storage::Storage> _storage;
	// The restore offer of this start, while it waits for an answer or
	// once it was closed without one, and the copies it offers.
	enum class CrashOffer {
		None,
		Open,
		Dismissed,
	};
	CrashOffer _crashOffer = CrashOffer::None;
	QStringList _offeredCrashRecords;
	rpl::lifetime _lifetime;

};

[[nodiscard]] inline Application &App() {
	// Not Expects: a GSL header included after ours would redefine it.
	AssertCustom(
		Application::Instance != nullptr,
		"\"Application::Instance != nullptr\"");

	return *Application::Instance;
}

// A template document by its name: ".tavrio" or ".json" in any case.
[[nodiscard]] bool IsTemplateDocumentPath(const QString &path);

// A label size such as "50*30mm" in inches when lengths are shown in
// inches; unchanged otherwise.
[[nodiscard]] QString labelSizeToInch(QString size);

} // namespace Core
