#pragma once

#include <QtCore/QString>

#include <memory>

namespace Core {
class Application;
class Launcher;
class Settings;
} // namespace Core

namespace Storage {
class Storage;
} // namespace Storage

namespace Tests {

// A real application object over a fresh working folder, constructed but
// not started, with the local files service that run() would create; code
// that reads Core::App().settings() or writes the settings file runs as in
// the program. Its usage-policy consent is answered (0), so that no consent
// prompt covers what a test shows. One at a time per process.
class TestApplication final {
public:
	TestApplication();
	TestApplication(const TestApplication &other) = delete;
	TestApplication &operator=(const TestApplication &other) = delete;
	~TestApplication();

	[[nodiscard]] Core::Application &app() const;
	[[nodiscard]] Core::Settings &settings() const;
	[[nodiscard]] Storage::Storage &storage() const;

	// The settings file as a fresh start reads it, once queued writes
	// have reached the disk.
	[[nodiscard]] std::unique_ptr<Core::Settings> readSavedSettings() const;
	[[nodiscard]] QString settingsPath() const;

	// Starts the application as the program does, main window and all,
	// so that dialogs and message boxes have their layer stack; a scale
	// given is taken as the "-scale" option.
	void run(int configScale = 0);

private:
	QString _previousWorkingDir;
	char _program[8] = "tavrio";
	char *_argv[2] = { _program, nullptr };
	std::unique_ptr<Core::Launcher> _launcher;
	std::unique_ptr<Core::Application> _app;
	std::unique_ptr<Storage::Storage> _storage;

};

} // namespace Tests
