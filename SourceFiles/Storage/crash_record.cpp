#include "Storage/crash_record.h"

#include "base/debug_log.h"
#include "base/timer.h"
#include "Database/global.h"
#include "core/settings.h"
#include "crl/crl_queue.h"
#include "crl/crl_wait.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QSaveFile>

#include <future>

namespace Graphics {
namespace {

constexpr auto kKeepSeconds = 86400;
constexpr auto kMaxNameLength = 100;
constexpr auto kWatchInterval = crl::time(10000);

[[nodiscard]] crl::queue &Queue() {
	// Never destroyed: writes queued during shut-down still have a thread.
	static const auto result = new crl::queue();
	return *result;
}

constexpr auto kOriginKey = "crashOrigin";

[[nodiscard]] QString Folder() {
	return gWorkingDir + "tdata";
}

[[nodiscard]] QString KeptPath() {
	return gWorkingDir + "tdata/kept";
}

// Paths come from a file any program of the user may have written: only
// a template document's absolute path may become the target of a save.
[[nodiscard]] QString TemplatePath(const json11::Json &value) {
	const auto path = QString::fromStdString(value.string_value());
	const auto lower = path.toLower();
	return (QDir::isAbsolutePath(path)
		&& (lower.endsWith(".tavrio") || lower.endsWith(".json")))
		? QDir::cleanPath(path)
		: QString();
}

// Lives as a child of the application object, so it dies with it.
class Watcher final : public QObject {
public:
	Watcher(QObject *parent, std::function<void()> refresh)
	: QObject(parent)
	, _refresh(std::move(refresh))
	, _timer([=] { cycle(); }) {
		_timer.callOnce(crl::wait(kWatchInterval));
	}

private:
	void cycle() {
		if (!Global::quitStarted() && _refresh) {
			_refresh();
		}
		_timer.callOnce(crl::wait(kWatchInterval));
	}

	std::function<void()> _refresh;
	base::Timer _timer;

};

QPointer<Watcher> GlobalWatcher;

} // namespace

QStringList crashRecordFiles() {
	const auto folder = QDir(Folder());
	if (!folder.exists()) {
		return {};
	}
	const auto entries = folder.entryInfoList(
		{ "crash_*.tavrio" },
		QDir::Files,
		QDir::Time);
	const auto now = QDateTime::currentDateTimeUtc();
	const auto limit = now.addSecs(-kKeepSeconds);
	const auto within = [&](const QDateTime &time) {
		return time.isValid() && (time >= limit) && (time <= now);
	};
	auto result = QStringList();
	for (const auto &entry : entries) {
		if (within(entry.birthTime()) || within(entry.lastModified())) {
			result.push_back(entry.absoluteFilePath());
		}
	}
	return result;
}

void clearCrashRecordFiles() {
	const auto paths = crashRecordFiles();
	for (const auto &path : paths) {
		removeCrashRecord(path);
	}
	removeCrashRecord(KeptPath());
	finishCrashRecordWrites();
}

json11::Json withCrashRecordOrigin(
		const json11::Json &document,
		const CrashRecordOrigin &origin) {
	auto result = document.object_items();
	result[kOriginKey] = json11::Json::object{
		{ "templateName", origin.templateName.toStdString() },
		{ "linkedFilePath", origin.linkedFilePath.toStdString() },
		{ "localDocumentPath", origin.localDocumentPath.toStdString() },
	};
	return result;
}

CrashRecordOrigin crashRecordOrigin(const json11::Json &document) {
	const auto &origin = document[kOriginKey];
	auto result = CrashRecordOrigin();
	result.templateName = QString::fromStdString(
		origin["templateName"].string_value());
	result.linkedFilePath = TemplatePath(origin["linkedFilePath"]);
	result.localDocumentPath = TemplatePath(origin["localDocumentPath"]);
	return result;
}

json11::Json withoutCrashRecordOrigin(const json11::Json &document) {
	if (!document.is_object()
		|| !document.object_items().count(kOriginKey)) {
		return document;
	}
	auto result = document.object_items();
	result.erase(kOriginKey);
	return result;
}

void markCrashRecordsKept() {
	writeCrashRecord(KeptPath(), QByteArray());
}

bool crashRecordsKept() {
	return QFile::exists(KeptPath());
}

void forgetKeptCrashRecords() {
	removeCrashRecord(KeptPath());
}

QString crashRecordFilePath(const QString &name) {
	return gWorkingDir + "tdata/" + name;
}

QString crashRecordFileName(
		int editorKind,
		const QString &templateName,
		const QString &uuid) {
	auto name = templateName.left(kMaxNameLength);
	for (auto &ch : name) {
		const auto code = ch.unicode();
		if (code < 0x20
			|| code == 0x7F
			|| ch == '/'
			|| ch == '\\'
			|| ch == ':'
			|| ch == '_'
			|| ch.category() == QChar::Other_Control) {
			ch = '-';
		}
	}
	return QString("crash_%1_%2_%3.tavrio").arg(editorKind).arg(name, uuid);
}

bool writeCrashRecordNow(const QString &path, const QByteArray &bytes) {
	QDir().mkpath(QFileInfo(path).absolutePath());
	auto file = QSaveFile(path);
	if (!file.open(QIODevice::WriteOnly)) {
		LOG(("Crash Record Error: could not open '%1' for writing.").arg(path));
		return false;
	}
	if (file.write(bytes) != bytes.size() || !file.commit()) {
		LOG(("Crash Record Error: could not write '%1'.").arg(path));
		return false;
	}
	return true;
}

void writeCrashRecord(const QString &path, const QByteArray &bytes) {
	Queue().async([=] {
		(void)writeCrashRecordNow(path, bytes);
	});
}

void removeCrashRecord(const QString &path) {
	Queue().async([=] {
		QFile::remove(path);
	});
}

void finishCrashRecordWrites() {
	auto done = std::promise<void>();
	auto result = done.get_future();
	Queue().async([&] {
		done.set_value();
	});
	result.wait();
}

void ensureCrashRecordWatcher(std::function<void()> refresh) {
	const auto application = QCoreApplication::instance();
	if (GlobalWatcher || !application) {
		return;
	}
	GlobalWatcher = new Watcher(application, std::move(refresh));
}

} // namespace Graphics
