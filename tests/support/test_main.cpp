// Shared main of every test executable: an offscreen QApplication, HOME and
// the XDG folders inside a temporary folder, and a recording integration.
#include "test_integration.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QKeyEvent>
#include <QtTest/qtestspontaneevent.h>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace Tests {
namespace {

RecordingIntegration *Instance = nullptr;
QString Root;

// QTest's key clicks with a modifier on a widget leave the application's
// modifier state as that modifier (Qt 5 keeps it from the spontaneous
// events they send), and every later input event a test synthesises from
// that state would carry it: each test starts with no key held.
class ReleaseHeldKeys final : public ::testing::EmptyTestEventListener {
	void OnTestStart(const ::testing::TestInfo &) override {
		if (QGuiApplication::keyboardModifiers() == Qt::NoModifier) {
			return;
		}
		auto receiver = QWidget();
		auto release = QKeyEvent(QEvent::KeyRelease, 0, Qt::NoModifier);
		QSpontaneKeyEvent::setSpontaneous(&release);
		QCoreApplication::instance()->notify(&receiver, &release);
	}
};

} // namespace

RecordingIntegration &Log() {
	return *Instance;
}

QString TempRoot() {
	return Root;
}

} // namespace Tests

#ifdef __SANITIZE_ADDRESS__
// Test discovery runs the suites outside CTest's environment; these are the
// options that environment gives every test run.
extern "C" const char *__asan_default_options() {
	return "detect_leaks=0:handle_segv=0";
}
#endif

int main(int argc, char *argv[]) {
	::testing::InitGoogleTest(&argc, argv);
	::testing::FLAGS_gtest_death_test_style = "threadsafe";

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
	qputenv("HOME", root.path().toUtf8());
	qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
	qputenv("XDG_DATA_HOME", data.toUtf8());
	qputenv("XDG_CONFIG_HOME", (root.path() + "/config").toUtf8());
	qputenv("XDG_CACHE_HOME", (root.path() + "/cache").toUtf8());

	auto integration = std::make_unique<Tests::RecordingIntegration>();
	Tests::Instance = integration.get();

	QApplication app(argc, argv);
	QCoreApplication::setApplicationName("Tavrio Label Design Tests");

	::testing::UnitTest::GetInstance()->listeners().Append(
		new Tests::ReleaseHeldKeys());
	return RUN_ALL_TESTS();
}
