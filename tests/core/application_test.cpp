// The application object runs once per process (its styles start once), so
// every scenario here runs in a fresh process of its own and reports what
// it found wrong on stderr.
#include "Database/database.h"
#include "Dialog/label_list_task.h"
#include "Dialog/tip_box.h"
#include "Storage/crash_record.h"
#include "Storage/storage.h"
#include "Storage/storage_file_utilities.h"
#include "base/event_filter.h"
#include "base/platform/base_platform_info.h"
#include "application/application.h"
#include "core/core_settings.h"
#include "core/crash_reports.h"
#include "application/launcher.h"
#include "core/settings.h"
#include "lang/lang_instance.h"
#include "lang_auto.h"
#include "rpl/lifetime.h"
#include "rpl/with_next.h"
#include "support/fake_http_server.h"
#include "support/press_button.h"
#include "support/test_integration.h"
#include "Printer/usb_printer.h"
#include "ui/style/style_core.h"
#include "ui/style/style_core_scale.h"
#include "window/window_controller.h"
#include "support/test_artifacts.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtGui/QFileOpenEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QSplashScreen>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

using Step = Core::Application::StartStep;

// Collects failures inside a scenario. It runs in a child process, where a gtest expectation would
// not be counted by the parent, so the list is printed and turned into an exit code by
// RunScenario().
class Problems final {
public:
	void check(bool ok, const char *what, int line) {
		if (!ok) {
			_list.push_back(QString("line %1: %2").arg(line).arg(what));
		}
	}
	void add(const QString &text) {
		_list.push_back(text);
	}
	[[nodiscard]] const QStringList &list() const {
		return _list;
	}

private:
	QStringList _list;

};

// Needs a variable named problems in scope. A failed check is noted and the scenario goes on, so
// code that depends on a pointer has to test it again itself.
#define CHECK(condition) problems.check((condition), #condition, __LINE__)

// The scenario's locals, the application among them, are destroyed before the result is decided,
// so a crash during teardown fails the scenario too. Exit code 0 means that no check failed.
[[noreturn]] void RunScenario(Fn<void(Problems&)> scenario) {
	auto problems = Problems();
	scenario(problems);
	for (const auto &problem : problems.list()) {
		std::fprintf(stderr, "%s\n", problem.toUtf8().constData());
	}
	std::fflush(stderr);
	// Done by hand, since _Exit() runs no destructors and no exit handlers that could remove the
	// folder.
	QDir(Tests::TempRoot()).removeRecursively();
	std::_Exit(problems.list().isEmpty() ? 0 : 1);
}

// Variadic because commas in a lambda's captures or body would otherwise split it into several
// macro arguments. The empty pattern accepts whatever is on stderr: the exit code alone decides.
#define EXPECT_SCENARIO(...) \
	EXPECT_EXIT( \
		RunScenario(__VA_ARGS__), \
		::testing::ExitedWithCode(0), \
		"")

// The process state a start finds: an empty working folder, screen scale
// 100, the given system language and a launcher.
class Start final {
public:
	// Sets the process-wide globals, so it must be made before the application that reads them.
	// Scenarios declare it first, which also makes it outlive the application.
	explicit Start(const QString &systemLocale = "en-US") {
		gWorkingDir = Tests::TempRoot() + "/work/";
		QDir().mkpath(gWorkingDir);
		gScreenScale = 100;
		// Zero leaves the scale to the screen's: with nothing configured a start ends at 100.
		gConfigScale = 0;
		gSendPaths.clear();
		Platform::SetSystemLocaleForTests(QLocale(systemLocale));
		_launcher = std::make_unique<Core::Launcher>(1, _argv);
		// Comes after the launcher is made, so the test log is the integration in place when the
		// application starts. The checks on logged lines read it through Tests::Log().
		base::Integration::Set(&Tests::Log());
		// The label-stock task sends its start requests here.
		_server.useAsBaseUrl("/api");
	}

	// The launcher stays owned here; the application gets a plain pointer and may not outlive this
	// object.
	[[nodiscard]] gsl::not_null<Core::Launcher*> launcher() const {
		return _launcher.get();
	}

	// The settings file as a previous run would have left it.
	void writeSettings(Fn<void(Core::Settings&)> fill) const {
		auto settings = Core::Settings();
		fill(settings);
		{
			// The storage ends with this inner block and only then are the pending writes awaited,
			// so a write queued as late as its destruction is covered too. On return the file can
			// be read or compared at once.
			auto storage = Storage::Storage(settings);
			storage.impl().writeSettings();
		}
		Storage::details::FinishAsyncWrites();
	}

	[[nodiscard]] static QString settingsPath() {
		return gWorkingDir + "Tavrio/setting";
	}

	[[nodiscard]] static QByteArray settingsBytes() {
		// Waits for pending writes first; without it two snapshots could differ merely by timing.
		// A file that isn't there reads as empty.
		Storage::details::FinishAsyncWrites();
		auto file = QFile(settingsPath());
		return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
	}

private:
	Tests::FakeHttpServer _server;
	char _program[8] = "tavrio";
	// Shaped like the arguments of main(): a writable program name and a closing null. Both arrays
	// are declared before the launcher and so are destroyed after it.
	char *_argv[2] = { _program, nullptr };
	std::unique_ptr<Core::Launcher> _launcher;

};

void SendFileOpen(const QString &path) {
	auto event = QFileOpenEvent(path);
	// Delivered before the call returns, so the caller can check the effect on the next line
	// without running the event loop.
	QCoreApplication::sendEvent(QCoreApplication::instance(), &event);
}

// What the editor logs for a template it is asked to open.
QString EditorOpened(const QString &path) {
	// The file does not exist: the editor tried it and says why it failed.
	return "Editor Error: could not open the template " + path + ": no such file";
}

// Finds hidden splash screens as well; callers that care ask isVisible() themselves.
QSplashScreen *FindSplash() {
	for (const auto widget : QApplication::topLevelWidgets()) {
		if (const auto splash = qobject_cast<QSplashScreen*>(widget)) {
			return splash;
		}
	}
	return nullptr;
}

} // namespace

TEST(ApplicationTest, SecondApplicationAndMissingApplicationAreFatal) {
	EXPECT_EXIT(
		(void)Core::App(),
		::testing::KilledBySignal(SIGSEGV),
		"Application::Instance != nullptr");
	// The second object must die on the assertion while the first is still alive. All of it
	// happens in a child process, so no application is ever made in the parent.
	EXPECT_EXIT(
		{
			auto start = Start();
			auto first = Core::Application(start.launcher());
			auto second = Core::Application(start.launcher());
		},
		::testing::KilledBySignal(SIGSEGV),
		"Instance == nullptr");
}

TEST(ApplicationTest, ConstructorMakesFoldersAndSession) {
	EXPECT_SCENARIO([](Problems &problems) {
		auto start = Start();
		// An empty file is enough: its presence alone switches the custom label names on. It is
		// closed again at the end of this statement.
		QFile(gWorkingDir + "_customInputLabeName.txt").open(
			QIODevice::WriteOnly);

		auto app = Core::Application(start.launcher());
		CHECK(&Core::App() == &app);

		const auto &settings = app.settings();
		const auto base = gWorkingDir + "Tavrio/File/";
		// The only one of these folders kept without a trailing slash, so a file name can't simply
		// be appended to it.
		CHECK(settings.templateFolder.current() == base + "Template");
		CHECK(settings.excelFolder.current() == base + "Excel/");
		CHECK(settings.contactsFolder.current() == base + "Contacts/");
		CHECK(settings.labelFolder.current() == base + "Label/");
		CHECK(settings.updateFolder.current() == base + "Update/");
		CHECK(settings.fontFolder.current() == base + "Font/");
		CHECK(settings.userFolder.current() == base + "User/");
		CHECK(settings.printerFolder.current() == base + "Printer/");
		CHECK(settings.shareFolder.current() == base + "Share/");
		for (const auto name : {
				"Template", "Excel", "Contacts", "Label", "Update",
				"Font", "User", "Printer", "Share" }) {
			CHECK(QDir(base + name).exists());
		}
		CHECK(settings.defaultFont.family() == "PingFang SC");
		CHECK(settings.customLabelNames.current());

		// The English texts are in place before any language file loads.
		CHECK(Lang::GetInstance().getValue(Lang::Keys::lng_default_title)
			== QString::fromUtf8("\u200B\u200BNotice\u200B"));

		// Nothing of run() has happened yet.
		CHECK(!app.ready());
		CHECK(app.windowController() == nullptr);
		CHECK(!QFile::exists(Start::settingsPath()));
	});
}

TEST(ApplicationTest, CustomLabelNamesNeedTheirFile) {
	EXPECT_SCENARIO([](Problems &problems) {
		auto start = Start();
		auto app = Core::Application(start.launcher());
		CHECK(!app.settings().customLabelNames.current());
	});
}

// Follows one start from inside. The observer is called at each step and checks both what must be
// done by then and what must not have happened yet; the steps seen are then compared with the full
// expected list, which also catches a repeated or skipped one.
TEST(ApplicationTest, RunStartsEachPartInOrder) {
	EXPECT_SCENARIO([](Problems &problems) {
		auto start = Start();
		// Stores the defaults, so that the comparison with these bytes after the run shows whether
		// the start rewrote the file.
		start.writeSettings([](Core::Settings &) {});
		const auto before = Start::settingsBytes();
		// The upper-case extension is on purpose: it must be recognized as a template all the
		// same.
		const auto report = gWorkingDir + "Report.JSON";
		auto app = Core::Application(start.launcher());
		// The splash is there from the constructor on, before run() is called.
		CHECK(FindSplash() != nullptr);

		auto seen = std::vector<Step>();
		// Without a Bluetooth adapter the scan ends as it starts.
		auto scanEnded = false;
		auto lifetime = rpl::lifetime();
		Core::Application::SetStartObserverForTests([&](Step step) {
			seen.push_back(step);
			switch (step) {
			case Step::Fonts:
				CHECK(QFile::exists(":/gui/fonts/OpenSans-Regular.ttf"));
				CHECK(style::internal::FontsCount() == 0);
				break;
			case Step::Scale:
				CHECK(style::Scale() == 100);
				// Without a translator the source text comes back with its ampersand. The next
				// step expects it without one, which proves that the translator was installed
				// between the two.
				CHECK(QCoreApplication::translate("QLineEdit", "&Undo")
					== "&Undo");
				break;
			case Step::Translator:
				CHECK(QCoreApplication::translate("QLineEdit", "&Undo")
					== "Undo");
				CHECK(style::internal::FontsCount() == 0);
				break;
			case Step::Styles:
				CHECK(style::internal::FontsCount() > 0);
				// File-open events still pass unfiltered.
				SendFileOpen(report);
				CHECK(gSendPaths.isEmpty());
				break;
			case Step::EventFilter:
				// Not ready yet: a template waits, anything else is logged.
				SendFileOpen(report);
				CHECK(gSendPaths == QStringList{ report });
				// The queue keeps just the template, and the other file leaves a line in the log.
				// The number in brackets is 0 here and 1 in the checks made once the application
				// is ready.
				SendFileOpen(gWorkingDir + "notes.txt");
				CHECK(gSendPaths == QStringList{ report });
				CHECK(Tests::Log().mainContains(
					"Open file request from QEvent::FileOpen (0): "
					+ gWorkingDir + "notes.txt"));
				break;
			case Step::Storage:
				CHECK(&Storage::instance() == &app.storage());
				break;
			case Step::RestartSettings:
				break;
			case Step::Language:
				CHECK(Core::Settings::LanguageName == QString::fromUtf8("英语"));
				CHECK(app.windowController() == nullptr);
				break;
			case Step::Window:
				CHECK(app.windowController() != nullptr
					&& app.windowController()->widget()->isVisible());
				CHECK(app.mainWidget() != nullptr);
				// The application started the session's USB side with the window;
				// its Bluetooth scan is the next step.
				CHECK(Ui::Platform::usbprinter != nullptr
					&& !Ui::Platform::usbprinter->scanning());
				// The check above does not stop the scenario, so the pointer is tested again
				// before use.
				if (Ui::Platform::usbprinter) {
					// Subscribed one step ahead of the scan: it may begin and end before the
					// observer hears of the next step, and an end that nobody recorded would look
					// like a scan that never began.
					Ui::Platform::usbprinter->printerEvents(
					) | rpl::with_next([&](std::tuple<int, QString, int> event) {
						scanEnded = scanEnded || (std::get<0>(event) == 2);
					}, lifetime);
				}
				break;
			case Step::PrinterSession:
				// Either state proves the scan was started: still running, or already over as
				// recorded by the subscription.
				CHECK(Ui::Platform::usbprinter != nullptr
					&& (Ui::Platform::usbprinter->scanning() || scanEnded));
				// The main widget listens to the task from its start.
				CHECK(Dialog::labelListTask != nullptr);
				break;
			case Step::LabelListTask:
				CHECK(Dialog::labelListTask != nullptr);
				CHECK(!app.ready());
				// The template still waits although the window is up; it is taken from the queue
				// only when the application becomes ready.
				CHECK(gSendPaths == QStringList{ report });
				break;
			case Step::Ready:
				CHECK(app.ready());
				CHECK(gSendPaths.isEmpty());
				// The queued path is handled as if another instance had sent it, hence the
				// different source in this line.
				CHECK(Tests::Log().mainContains(
					"Open file request from single-instance SEND (1): "
					+ report));
				CHECK(Tests::Log().mainContains(EditorOpened(report)));
				// The splash stays until the following step, so the waiting template is opened
				// behind it.
				CHECK(FindSplash() && FindSplash()->isVisible());
				break;
			case Step::SplashFinished:
				CHECK(!FindSplash() || !FindSplash()->isVisible());
				break;
			case Step::CrashOffer:
				break;
			}
		});
		app.run();
		// The observer refers to locals of this scenario, so it is removed before they go out of
		// scope.
		Core::Application::SetStartObserverForTests(nullptr);

		const auto expected = std::vector<Step>{
			Step::Fonts,
			Step::Scale,
			Step::Translator,
			Step::Styles,
			Step::EventFilter,
			Step::Storage,
			Step::RestartSettings,
			Step::Language,
			Step::Window,
			Step::PrinterSession,
			Step::LabelListTask,
			Step::Ready,
			Step::SplashFinished,
			Step::CrashOffer,
		};
		CHECK(seen == expected);

		// English was stored already, so nothing was written.
		CHECK(app.settings().language.current()
			== Core::Settings::Language::English);
		CHECK(Start::settingsBytes() == before);

		// Ready: a template opens at once.
		const auto label = gWorkingDir + "Label.tavrio";
		SendFileOpen(label);
		CHECK(gSendPaths.isEmpty());
		CHECK(Tests::Log().mainContains(
			"Open file request from QEvent::FileOpen (1): " + label));
		CHECK(Tests::Log().mainContains(EditorOpened(label)));
	});
}

// Runs a start for pairs of stored and system language and checks five results: the loaded texts,
// the language name, the stored choice, the number of text updates and whether the settings file
// changed.
TEST(ApplicationTest, LanguageChoice) {
	using Language = Core::Settings::Language;
	// The titles of the shipped language files, framed as English frames it.
	const auto framed = [](const char *title) {
		// Two zero-width spaces before the title and one after it; a comparison with the bare word
		// would fail though both look the same on screen.
		return QString::fromUtf8("\u200B\u200B%1\u200B").arg(
			QString::fromUtf8(title));
	};
	const auto english = framed("Notice");
	const auto chinese = framed("提示");
	const auto french = framed("Avis");
	const auto german = framed("Hinweis");
	const auto korean = framed("알림");
	// On the fallback path the name stays at this placeholder, even though a language is picked
	// and stored.
	const auto unknown = QString::fromUtf8("未知");
	struct Case {
		// No value means that no settings file is written before the start.
		std::optional<Language> stored;
		const char *system = nullptr;
		QString title;
		QString name;
		Language after = Language::System;
		bool written = false;
	};
	// For example, stored Russian on a "de-DE" system has no row, so the system decides: German
	// texts are loaded, German replaces Russian in the settings and the file changes. Stored
	// French on "en-US" has its row, so French is loaded and the file stays as it was.
	const Case cases[] = {
		// Follow the system, and the system gives a known language.
		{ std::nullopt, "zh-Hans-CN", chinese, "中文简体", Language::System, false },
		{ Language::French, "en-US", french, "法语", Language::French, false },
		{ Language::Korean, "en-US", korean, "韩语", Language::Korean, false },
		// Languages without a row take the system path and store its choice.
		{ Language::Russian, "zh-CN", chinese, unknown, Language::Chinese, true },
		{ Language::Russian, "de-DE", german, unknown, Language::German, true },
		{ std::nullopt, "ru-RU", english, unknown, Language::English, true },
		{ Language::Indonesian, "ko-KR", korean, unknown, Language::Korean, true },
	};
	for (const auto &entry : cases) {
		SCOPED_TRACE(entry.system);
		// Captured by value: the scenario gets its own copies of the row and of the English title.
		EXPECT_SCENARIO([entry, english](Problems &problems) {
			using Language = Core::Settings::Language;
			auto start = Start(entry.system);
			// The cases share one working folder: no case may start from
			// the choice the one before it stored.
			QFile::remove(Start::settingsPath());
			if (entry.stored) {
				start.writeSettings([&](Core::Settings &settings) {
					settings.language = *entry.stored;
				});
			}
			auto app = Core::Application(start.launcher());

			// The storage writes a missing file when it starts, so only
			// what changes after that is the language choice's doing.
			auto before = QByteArray();
			Core::Application::SetStartObserverForTests([&](Step step) {
				if (step == Step::Storage) {
					// The Storage step comes before the Language step, so this snapshot already
					// holds whatever the storage wrote on its own.
					before = Start::settingsBytes();
				}
			});
			auto fired = 0;
			auto lifetime = rpl::lifetime();
			// Subscribed before run(), as an update sent during the start would be missed
			// afterwards. Only the first callback counts; errors and the end are ignored.
			app.langpack().updated().start(
				[&](auto &&) { ++fired; },
				[](auto &&) {},
				[] {},
				lifetime);
			app.run();
			Core::Application::SetStartObserverForTests(nullptr);

			// English has a file of its own, with the built-in texts.
			const auto loaded = (entry.title != english)
				|| (entry.after == Language::English);
			// Exactly one update per loaded file: a second one would make listeners refresh their
			// texts twice.
			CHECK(fired == (loaded ? 1 : 0));
			CHECK(Lang::GetInstance().getValue(Lang::Keys::lng_default_title)
				== entry.title);
			CHECK(Core::Settings::LanguageName == entry.name);
			CHECK(app.settings().language.current() == entry.after);
			CHECK((Start::settingsBytes() != before) == entry.written);
		});
	}
}

// Settings left as JSON text for the next start are applied once and then cleared, and this has to
// happen before the language is loaded.
TEST(ApplicationTest, RestartSettingsApplyBeforeTheLanguage) {
	struct Case {
		QString text;
		Core::Settings::Language language = Core::Settings::Language::English;
		Core::Settings::UnitOfLength unit
			= Core::Settings::UnitOfLength::Millimetres;
		bool written = false;
	};
	using Language = Core::Settings::Language;
	using Unit = Core::Settings::UnitOfLength;
	// The first row turns 4 into French and 2 into inches. A string in place of the language
	// number ends as System. An array changes neither setting, but the step still rewrites the
	// file. Text that isn't JSON changes nothing at this step, although the stored text reads as
	// empty after the run.
	const Case cases[] = {
		{ R"({"language": 4, "unitOfLength": 2})", Language::French, Unit::Inches, true },
		{ R"({"unitOfLength": 0})", Language::English, Unit::FollowLanguage, true },
		{ R"({"language": "fr"})", Language::System, Unit::Millimetres, true },
		{ "[4, 2]", Language::English, Unit::Millimetres, true },
		{ "{broken", Language::English, Unit::Millimetres, false },
	};
	for (const auto &entry : cases) {
		SCOPED_TRACE(entry.text.toStdString());
		EXPECT_SCENARIO([entry](Problems &problems) {
			auto start = Start("en-US");
			start.writeSettings([&](Core::Settings &settings) {
				settings.language = Language::English;
				settings.restartSettings = entry.text;
			});
			const auto before = Start::settingsBytes();

			auto app = Core::Application(start.launcher());
			auto changedBeforeLanguage = false;
			Core::Application::SetStartObserverForTests([&](Step step) {
				if (step == Step::RestartSettings) {
					// Compared at the step itself, because later steps may write the settings too
					// and would hide which one did it.
					changedBeforeLanguage = (Start::settingsBytes() != before);
				}
			});
			app.run();
			Core::Application::SetStartObserverForTests(nullptr);

			const auto &settings = app.settings();
			CHECK(settings.restartSettings.current().isEmpty());
			CHECK(settings.language.current() == entry.language);
			CHECK(settings.unitOfLength.current() == entry.unit);
			CHECK(changedBeforeLanguage == entry.written);
			// The French title proves the order: had the language been loaded first, the title
			// would still be the English one.
			if (entry.language == Language::French) {
				CHECK(Lang::GetInstance().getValue(Lang::Keys::lng_default_title)
					== QString::fromUtf8("\u200B\u200BAvis\u200B"));
			}
		});
	}
}

TEST(ApplicationTest, ConfiguredScaleIsLimitedByTheScreen) {
	struct Case {
		int configured = 0;
		int ratio = 1;
		int scale = 0;
	};
	// A configured 400 is cut to 300 at pixel ratio 1 and to 200 at ratio 2, and 30 is raised to
	// 50. With 0 the screen scale of 100 set by Start applies.
	const Case cases[] = {
		{ 400, 1, 300 },
		{ 400, 2, 200 },
		{ 30, 1, 50 },
		{ 0, 2, 100 },
	};
	for (const auto &entry : cases) {
		SCOPED_TRACE(entry.configured);
		EXPECT_SCENARIO([entry](Problems &problems) {
			auto start = Start();
			gConfigScale = entry.configured;
			// Set before run(), which works out the limit from it.
			style::SetDevicePixelRatio(entry.ratio);
			auto app = Core::Application(start.launcher());
			app.run();
			CHECK(style::Scale() == entry.scale);
			// The limited value is stored back, so later readers see the scale in use; an unset 0
			// must stay 0 and keep following the screen.
			CHECK(gConfigScale == (entry.configured ? entry.scale : 0));
		});
	}
}
TEST(ApplicationTest, TeardownStopsStylesThenReleasesMembersInReverse) {
	EXPECT_SCENARIO([](Problems &problems) {
		auto start = Start();
		// Held by pointer so that the teardown can be triggered in the middle of the scenario and
		// examined afterwards.
		auto app = std::make_unique<Core::Application>(start.launcher());
		app->run();
		CHECK(style::internal::FontsCount() > 0);

		// Turns null by itself when the window is destroyed, which lets the settings' callback
		// below ask whether that has happened.
		const auto window = QPointer<QWidget>(
			app->windowController()->widget().get());
		auto windowGoneFirst = false;
		auto settingsEnded = false;
		auto stylesStoppedFirst = false;
		auto lifetime = rpl::lifetime();
		// Called while the window is being destroyed: by then the fonts must be released and the
		// global instance cleared.
		QObject::connect(window.data(), &QObject::destroyed, [&] {
			stylesStoppedFirst = (style::internal::FontsCount() == 0)
				&& (Core::Application::Instance == nullptr);
		});
		// The third callback runs when the stream of changes ends, that is when the settings go
		// away. The window has to be gone by then, as it is built on top of them.
		app->settings().language.changes().start(
			[](auto &&) {},
			[](auto &&) {},
			[&] {
				settingsEnded = true;
				windowGoneFirst = !window;
			},
			lifetime);

		// The whole teardown happens within this assignment, so the flags are final on the next
		// line. The lifetime is still alive here, which keeps the subscription working to the end.
		app = nullptr;
		CHECK(stylesStoppedFirst);
		CHECK(settingsEnded);
		CHECK(windowGoneFirst);
		CHECK(Core::Application::Instance == nullptr);
	});
}

namespace {

// A crash copy and, when asked, the marker an unclean exit leaves behind;
// then the crash reports start as the launcher would start them.
void PrepareCrashState(bool copy, bool unclean) {
	// Call it once Start has set the working folder and before the application is made. The files
	// have to exist when the crash reports start, because that is when the traces of the previous
	// launch are looked at.
	QDir().mkpath(gWorkingDir + "tdata");
	if (copy) {
		auto file = QFile(gWorkingDir + "tdata/crash_1__Label.tavrio");
		file.open(QIODevice::WriteOnly);
		file.write("{}");
	}
	if (unclean) {
		// Left empty: only the presence of the marker counts.
		auto marker = QFile(gWorkingDir + "tdata/working");
		marker.open(QIODevice::WriteOnly);
	}
	Core::LocalCrashReports::Start();
	Core::LocalCrashReports::MarkRunning();
}

// Sees the topmost layer only, so a tip box covered by another layer gives null, as does an empty
// stack or a layer of another type. The window controller must exist, so call it after run().
Dialog::TipBox *ShownTipBox(Core::Application &app) {
	const auto stack = app.windowController()->widget()->layerStack();
	return stack
		? dynamic_cast<Dialog::TipBox*>(stack->topLayer())
		: nullptr;
}

} // namespace

TEST(ApplicationTest, CrashCopiesAreOfferedAfterAnUncleanExit) {
	EXPECT_SCENARIO([](Problems &problems) {
		auto start = Start();
		PrepareCrashState(true, true);
		CHECK(Core::LocalCrashReports::PreviousLaunchUnclean());
		auto app = Core::Application(start.launcher());
		app.run();
		// The offer is not part of run() itself; it comes up later, while the event loop runs.
		CHECK(ShownTipBox(app) == nullptr);

		CHECK(QTest::qWaitFor([&] { return ShownTipBox(app) != nullptr; }));
		const auto box = ShownTipBox(app);
		// The failed wait is already recorded; going on would use a null pointer.
		if (!box) {
			return;
		}
		const auto &option = box->option();
		CHECK(option.kind == 4);
		CHECK(option.title == QString::fromUtf8("\u200B\u200BNotice\u200B"));
		CHECK(option.text == "Some label editing windows remained open "
			"when the app closed unexpectedly. Restore all windows?");
		CHECK(option.okText == "Restore Windows");
		CHECK(option.cancelText == "Don't Restore");
		CHECK(option.extraText.isEmpty());

		const auto window = app.windowController()->widget();
		Tests::SaveArtifact(window->grab().toImage(), "crash_offer");

		Tests::PressButton(*box, "Don't Restore");
		// Declining deletes the copies before the press returns, while the box itself takes some
		// turns of the event loop to disappear.
		CHECK(Graphics::crashRecordFiles().isEmpty());
		CHECK(QTest::qWaitFor([&] { return ShownTipBox(app) == nullptr; }));
	});
}

// Each row meets one of the two conditions, so the offer must need both: a copy to restore and an
// unclean exit.
TEST(ApplicationTest, NoOfferWithoutCopiesOrAfterACleanExit) {
	const struct {
		bool copy = false;
		bool unclean = false;
	} cases[] = { { true, false }, { false, true } };
	for (const auto &entry : cases) {
		SCOPED_TRACE(entry.copy);
		EXPECT_SCENARIO([entry](Problems &problems) {
			auto start = Start();
			PrepareCrashState(entry.copy, entry.unclean);
			auto app = Core::Application(start.launcher());
			app.run();
			// That nothing appears can only be shown by waiting. A wait shorter than the delay of
			// the offer would pass without proving anything.
			QTest::qWait(1200);
			CHECK(ShownTipBox(app) == nullptr);
			// A copy is not thrown away just because the last exit was clean.
			CHECK(Graphics::crashRecordFiles().size() == (entry.copy ? 1 : 0));
		});
	}
}

// The local database's key derivation is as much work as the start: it
// begins once the window has painted, and nothing before asks for the
// file. A file that turns out unusable is told of when it is open.
TEST(ApplicationTest, TheDatabaseOpensAfterTheFirstPaintAndAFaultIsToldThen) {
	EXPECT_SCENARIO([](Problems &problems) {
		auto start = Start();
		// The consent request (50 ms into the start, pushed over what is
		// up) and the home page's first-use guide (shown once a check on
		// a pool thread ends, replacing every layer) would race the
		// warning: both are answered.
		start.writeSettings([](Core::Settings &settings) {
			settings.usagePolicyConsent = 0;
			settings.homeGuideDone = 1;
		});
		const auto path = Database::Database::PathFor(gWorkingDir);
		// No application has run yet to create the folder of the database, and the file below
		// could not be opened without it.
		QDir().mkpath(QFileInfo(path).absolutePath());
		const auto garbage = QByteArray(4096, 'x');
		{
			auto file = QFile(path);
			CHECK(file.open(QIODevice::WriteOnly)
				&& file.write(garbage) == garbage.size());
		}
		auto app = Core::Application(start.launcher());
		// Negative means that no paint was seen yet. It keeps the count taken at the first paint
		// from being replaced at later ones, and tells "painted with 0 opened" from "not painted".
		auto openedAtPaint = -1;
		Core::Application::SetStartObserverForTests([&](Step step) {
			// The main widget exists only from this step on, so the filter can't be installed
			// earlier.
			if (step != Step::Window || !app.mainWidget()) {
				return;
			}
			base::install_event_filter(app.mainWidget(), [&](
					gsl::not_null<QEvent*> e) {
				if (e->type() == QEvent::Paint && openedAtPaint < 0) {
					openedAtPaint = Database::Database::OpenCount();
				}
				// Watches only: the widget still gets its event and paints as usual.
				return base::EventFilterResult::Continue;
			});
		});
		app.run();
		Core::Application::SetStartObserverForTests(nullptr);

		// The first paint may come after run() has returned, so the event loop is kept going until
		// then.
		CHECK(QTest::qWaitFor([&] { return openedAtPaint >= 0; }));
		CHECK(openedAtPaint == 0);
		// No reader asks: the start opens it on its own.
		CHECK(QTest::qWaitFor([] {
			return Database::Database::OpenCount() == 1;
		}));
		CHECK(QTest::qWaitFor([&] { return ShownTipBox(app) != nullptr; }));
		if (const auto box = ShownTipBox(app)) {
			CHECK(box->option().text == "The local database could not be "
				"opened. Local templates and the recently used list are "
				"unavailable, and saving to this computer will fail.");
		}
		// Left as it was found.
		auto file = QFile(path);
		// The unusable file must not be replaced by a fresh database, which would destroy whatever
		// could still be recovered from it.
		CHECK(file.open(QIODevice::ReadOnly) && file.readAll() == garbage);
	});
}
