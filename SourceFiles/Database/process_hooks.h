#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

namespace Global {

// The environment variable in which a restart names the process it
// replaces; the new start waits for that process to end.
inline constexpr char kRestartOfVariable[] = "TAVRIO_RESTART_OF";

// How the editor ends or restarts the process. The application object
// installs its own for its lifetime; an empty hook does what a program
// without one needs: a quit leaves the event loop, an exit leaves it with
// the code, a start runs the program detached, and the single-instance
// calls do nothing. Tests install theirs so that nothing really ends.
// Main thread only.
struct ProcessHooks {
	// Sets the launch state once and ends the loop, or the start.
	std::function<void()> quit;
	std::function<void(int)> exit;
	// The single-instance server: closed before a restart, so that the
	// new process becomes the running instance, and opened again when
	// the restart failed.
	std::function<void()> closeSingleInstance;
	std::function<void()> listenSingleInstance;
	// The command line the program was started with, its path first,
	// for a restart to start it again the same way: Qt is shown only the
	// path, so the launcher's list, where one runs.
	std::function<QStringList()> arguments;
	// False with the reason in `error` when the program did not start.
	std::function<bool(
		const QString &program,
		const QStringList &arguments,
		const QString &workingFolder,
		QString *error)> startDetached;
};

void SetProcessHooks(ProcessHooks hooks);
// The installed hooks, every empty one filled with its default.
[[nodiscard]] ProcessHooks processHooks();

// The default start: QProcess::startDetached.
[[nodiscard]] bool StartDetachedProcess(
	const QString &program,
	const QStringList &arguments,
	const QString &workingFolder,
	QString *error);

} // namespace Global
