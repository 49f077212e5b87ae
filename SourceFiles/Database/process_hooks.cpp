/*
 * Keeps one process-wide set of hooks and hands out copies in which the empty members are filled
 * with defaults. The stored set stays as it was installed, so installing a default-constructed
 * ProcessHooks brings the defaults back.
 */
#include "Database/process_hooks.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>

namespace Global {
namespace {

ProcessHooks Installed;

} // namespace

void SetProcessHooks(ProcessHooks hooks) {
	Installed = std::move(hooks);
}

ProcessHooks processHooks() {
	auto result = Installed;
	if (!result.quit) {
		result.quit = [] { QCoreApplication::quit(); };
	}
	if (!result.exit) {
		result.exit = [](int code) { QCoreApplication::exit(code); };
	}
	if (!result.closeSingleInstance) {
		result.closeSingleInstance = [] {};
	}
	if (!result.listenSingleInstance) {
		result.listenSingleInstance = [] {};
	}
	if (!result.arguments) {
		result.arguments = [] { return QCoreApplication::arguments(); };
	}
	if (!result.startDetached) {
		result.startDetached = StartDetachedProcess;
	}
	return result;
}

bool StartDetachedProcess(
		const QString &program,
		const QStringList &arguments,
		const QString &workingFolder,
		QString *error) {
	auto process = QProcess();
	process.setProgram(program);
	process.setArguments(arguments);
	process.setWorkingDirectory(workingFolder);
	if (process.startDetached()) {
		return true;
	}
	// The reason is read from the same QProcess that failed, while it still exists; a null `error`
	// drops it.
	if (error) {
		*error = process.errorString();
	}
	return false;
}

} // namespace Global
