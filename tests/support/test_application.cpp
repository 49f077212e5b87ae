#include "support/test_application.h"

#include "Storage/storage.h"
#include "Storage/storage_file_utilities.h"
#include "application/application.h"
#include "core/core_settings.h"
#include "application/launcher.h"
#include "core/settings.h"
#include "support/test_integration.h"

#include <QtCore/QDir>

namespace Tests {
namespace {

int Counter = 0;

} // namespace

TestApplication::TestApplication()
: _previousWorkingDir(gWorkingDir) {
	gWorkingDir = QString("%1/app-%2/").arg(TempRoot()).arg(++Counter);
	QDir().mkpath(gWorkingDir);
	_launcher = std::make_unique<Core::Launcher>(1, _argv);
	// The launcher installs the program's integration; tests record.
	base::Integration::Set(&Log());
	_app = std::make_unique<Core::Application>(_launcher.get());
	// A fresh folder would have the main widget ask for the usage-policy
	// consent over whatever a test shows; a test of that request sets the
	// value back to -1. Set before the storage writes the first settings
	// file, which run() reads again.
	_app->settings().usagePolicyConsent = 0;
	// With the consent given, the home page's first show would put the
	// first-use guide over the window; a test of the guide sets it to 0.
	_app->settings().homeGuideDone = 1;
	_storage = std::make_unique<Storage::Storage>(_app->settings());
}

TestApplication::~TestApplication() {
	Storage::details::FinishAsyncWrites();
	_storage = nullptr;
	_app = nullptr;
	_launcher = nullptr;
	base::Integration::Set(&Log());
	gWorkingDir = _previousWorkingDir;
}

Core::Application &TestApplication::app() const {
	return *_app;
}

Core::Settings &TestApplication::settings() const {
	return _app->settings();
}

Storage::Storage &TestApplication::storage() const {
	return *_storage;
}

std::unique_ptr<Core::Settings> TestApplication::readSavedSettings() const {
	Storage::details::FinishAsyncWrites();
	auto result = std::make_unique<Core::Settings>();
	Storage::Storage::Impl(*result).readSettings();
	return result;
}

QString TestApplication::settingsPath() const {
	return gWorkingDir + "Tavrio/setting";
}

void TestApplication::run(int configScale) {
	// What the launcher measures on a real screen.
	gScreenScale = 100;
	gConfigScale = configScale;
	_app->run();
}

} // namespace Tests
