#include "base/platform/base_platform_file_utilities.h"

#include "base/assertion.h"
#include "base/debug_log.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusError>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtGui/QDesktopServices>

#include <cstdio>

namespace base::Platform {
namespace {

// A file manager that is started for the call answers within this.
constexpr auto kFileManagerTimeout = 5000; // ms

void OpenFolder(const QString &folder) {
	QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

} // namespace

QString BundledResourcesPath() {
	// The resources sit next to the executable.
	auto result = QCoreApplication::instance()
		? QCoreApplication::applicationDirPath()
		: QFileInfo(QFile::symLinkTarget("/proc/self/exe")).absolutePath();
	if (result.isEmpty()) {
		Unexpected("Could not get bundled path!");
	}
	return result;
}

bool RenameWithOverwrite(const QString &from, const QString &to) {
	// Names stay as given: Linux file systems do not normalise them, so a
	// normalised name would be another file.
	return std::rename(
		QFile::encodeName(from).constData(),
		QFile::encodeName(to).constData()) == 0;
}

void ShowInFolder(const QString &path) {
	const auto info = QFileInfo(path);
	if (!info.exists()) {
		LOG(("Platform Error: nothing to show, \"%1\" is gone.").arg(path));
		return;
	}
	const auto folder = info.absolutePath();
	// Only the file manager's own bus call selects the file; where no
	// file manager answers it, the folder is opened.
	auto bus = QDBusConnection::sessionBus();
	if (!bus.isConnected()) {
		OpenFolder(folder);
		return;
	}
	auto message = QDBusMessage::createMethodCall(
		"org.freedesktop.FileManager1",
		"/org/freedesktop/FileManager1",
		"org.freedesktop.FileManager1",
		"ShowItems");
	message << QStringList{
		QUrl::fromLocalFile(info.absoluteFilePath()).toString(),
	} << QString();
	const auto watcher = new QDBusPendingCallWatcher(
		bus.asyncCall(message, kFileManagerTimeout));
	QObject::connect(
		watcher,
		&QDBusPendingCallWatcher::finished,
		[=](QDBusPendingCallWatcher *call) {
			if (call->isError()) {
				LOG(("Platform Error: no file manager selects \"%1\": %2."
					).arg(path, call->error().message()));
				OpenFolder(folder);
			}
			call->deleteLater();
		});
}

} // namespace base::Platform
