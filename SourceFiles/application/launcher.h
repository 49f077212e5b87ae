#pragma once

#include "application/base_integration.h"
#include "core/launcher_arguments.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <thread>

namespace Core {

// Ids of the experimental options the launcher defines.
extern const char kOptionFreeType[];
extern const char kOptionFractionalScalingEnabled[];

// The program's start-up driver: decodes and parses the command line,
// fixes the working folder, starts logs and crash reports, builds the Qt
// application object and takes everything down again after the loop.
// Constructing it makes its BaseIntegration the process-wide one.
class Launcher {
public:
	Launcher(int argc, char *argv[]);
	Launcher(const Launcher &other) = delete;
	Launcher &operator=(const Launcher &other) = delete;

	// The whole life of the process; returns the exit code.
	virtual int exec();

	virtual ~Launcher();

	[[nodiscard]] BaseIntegration &baseIntegration();

	// The decoded arguments, as the parser reads them.
	[[nodiscard]] const QStringList &arguments() const;

	// Starts the local database's first open on a thread of its own, once:
	// the application asks after the window's first paint, so the file's
	// key derivation does not compete with the start for the cores. A
	// reader that comes first opens the file itself. Main thread only.
	void openDatabaseBeside();

protected:
	// A list that replaces decoding the argument vector, or none.
	[[nodiscard]] virtual std::optional<QStringList> readArgumentsHook(
		int argc,
		char *argv[]) const;
	virtual void initHook();
	virtual void initHighDpi();

private:
	void processArguments();
	void initQtMessageLogging();

	int _argc = 0;
	char **_argv = nullptr;
	QStringList _arguments;
	BaseIntegration _baseIntegration;
	// Whether the working folder can hold the database file, as the start
	// found it.
	bool _databaseFolderUsable = true;
	std::thread _database;

};

// Reads "show_api_environment_menu" from the runtime configuration file
// in the working folder (else the application-support folder) into
// gShowApiEnvironmentMenu.
void ReadRuntimeConfig();

} // namespace Core
