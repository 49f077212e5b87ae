// Shared main of every test executable: an offscreen QApplication, HOME, the
// XDG folders and the working folder inside a temporary folder, the
// program's resources, and a recording integration.
#include "address_sanitizer.h"
#include "test_integration.h"

#include "base/base_file_utilities.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtTest/qtestmouse.h>
#include <QtTest/qtestspontaneevent.h>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>

#include <execinfo.h>
#include <unistd.h>

namespace Tests {
namespace {

RecordingIntegration *Instance = nullptr;
QString Root;

// QTest's key clicks with a modifier on a widget leave the application's
// modifier state as that modifier (Qt 5 keeps it from the spontaneous
// events they send), and every later input event a test synthesises from
// that state would carry it: each test starts with no key held. A press
// on a widget with no release after it leaves its button held the same
// way: every later pointer move is then a drag, which sends no enter or
// leave to the widgets it crosses. Each test starts with no button held.
class ReleaseHeldKeys final : public ::testing::EmptyTestEventListener {
	void OnTestStart(const ::testing::TestInfo &) override {
		QTestPrivate::qtestMouseButtons = Qt::NoButton;
		const auto buttons = QGuiApplication::mouseButtons();
		if (QGuiApplication::keyboardModifiers() == Qt::NoModifier
			&& buttons == Qt::NoButton) {
			return;
		}
		auto receiver = QWidget();
		auto release = QKeyEvent(QEvent::KeyRelease, 0, Qt::NoModifier);
		QSpontaneKeyEvent::setSpontaneous(&release);
		QCoreApplication::instance()->notify(&receiver, &release);
		for (auto bit = 1U; bit <= uint(Qt::MaxMouseButton); bit <<= 1) {
			const auto button = Qt::MouseButton(bit);
			if (!(buttons & button)) {
				continue;
			}
			auto up = QMouseEvent(
				QEvent::MouseButtonRelease,
				QPointF(),
				QPointF(),
				button,
				Qt::NoButton,
				Qt::NoModifier);
			QSpontaneKeyEvent::setSpontaneous(&up);
			QCoreApplication::instance()->notify(&receiver, &up);
		}
	}
};

// A crash rare enough to show only under load names its frames in the
// test's output (the suites export their symbols for it).
void PrintCrashFrames(int signal) {
	const char header[] = "\n*** fatal signal, frames of the thread:\n";
	[[maybe_unused]] const auto written = write(
		STDERR_FILENO,
		header,
		sizeof(header) - 1);
	void *frames[64];
	const auto count = backtrace(frames, 64);
	backtrace_symbols_fd(frames, count, STDERR_FILENO);
	raise(signal);
}

void CatchCrashes() {
	// The first call loads what the unwinder needs, outside any handler.
	void *frame = nullptr;
	backtrace(&frame, 1);
	struct sigaction action = {};
	action.sa_handler = PrintCrashFrames;
	action.sa_flags = SA_RESETHAND | SA_NODEFER;
	sigemptyset(&action.sa_mask);
	for (const auto signal : { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT }) {
		sigaction(signal, &action, nullptr);
	}
}

} // namespace

RecordingIntegration &Log() {
	return *Instance;
}

QString TempRoot() {
	return Root;
}

} // namespace Tests


#ifdef TAVRIO_TEST_ASAN
// Test discovery runs the suites outside CTest's environment; these are the
// options that environment gives every test run.
extern "C" const char *__asan_default_options() {
	return "detect_leaks=0:handle_segv=0";
}
#endif

// The other sanitizers' options.
#include "sanitizer_options.h"

int main(int argc, char *argv[]) {
	// Read before InitGoogleTest takes gtest's own flags out.
	auto deathTestChild = false;
	for (auto i = 1; i < argc; ++i) {
		if (QByteArray(argv[i]).startsWith(
				"--gtest_internal_run_death_test")) {
			deathTestChild = true;
		}
	}
	::testing::InitGoogleTest(&argc, argv);
	::testing::FLAGS_gtest_death_test_style = "threadsafe";
	Tests::CatchCrashes();

	if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
		qputenv("QT_QPA_PLATFORM", "offscreen");
	}
	QTemporaryDir root;
	if (!root.isValid()) {
		return 1;
	}
	Tests::Root = root.path();
	const auto runtime = root.path() + "/runtime";
	const auto data = root.path() + "/data";
	QDir().mkpath(runtime);
	QDir().mkpath(data);
	QFile::setPermissions(
		runtime,
		QFileDevice::ReadOwner
			| QFileDevice::WriteOwner
			| QFileDevice::ExeOwner);
	// Temporary folders of the tests and of death-test children (which
	// end without running destructors) go under this root, so nothing
	// is left in the system's temporary folder when the process ends.
	const auto temporary = root.path() + "/tmp";
	QDir().mkpath(temporary);
	qputenv("TMPDIR", temporary.toUtf8());
	qputenv("HOME", root.path().toUtf8());
	qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
	qputenv("XDG_DATA_HOME", data.toUtf8());
	qputenv("XDG_CONFIG_HOME", (root.path() + "/config").toUtf8());
	qputenv("XDG_CACHE_HOME", (root.path() + "/cache").toUtf8());
	// No desktop's session bus: its file manager would open windows. A
	// test that needs a bus starts its own.
	qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + runtime + "/no-bus").toUtf8());

	// The program's relative paths (its working folder, by default) land
	// in a folder of this process, never in the build folder that every
	// test process shares; not in the shared database's folder either.
	const auto current = root.path() + "/current";
	if (!QDir().mkpath(current) || !QDir::setCurrent(current)) {
		return 1;
	}

	auto integration = std::make_unique<Tests::RecordingIntegration>();
	base::Integration::Set(integration.get());
	Tests::Instance = integration.get();
	// A death test's child logs where the parent's pattern can read it.
	integration->setEchoToStderr(deathTestChild);

	QApplication app(argc, argv);
	QCoreApplication::setApplicationName("Tavrio Label Design Tests");
	// What the program draws with, as the launcher registers it; a missing
	// file ends the run.
	base::RegisterBundledResources("Editor.rcc");

	::testing::UnitTest::GetInstance()->listeners().Append(
		new Tests::ReleaseHeldKeys());
	return RUN_ALL_TESTS();
}
