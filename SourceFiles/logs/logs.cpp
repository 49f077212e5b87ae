#include "logs/logs.h"

#include "base/assertion.h"
#include "base/text_formatting.h"
#include "core/settings.h"
#include "core/version.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>

#include <atomic>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Logs {
namespace {

enum LogDataType {
	LogDataMain = 0,
	LogDataDebug = 1,

	LogDataCount
};

constexpr auto kStartLogsCount = 10;

using HeldLines = std::vector<std::pair<LogDataType, QString>>;

QString LogsFilePath(LogDataType /*type*/, const QString &postfix) {
	return gWorkingDir + "log" + postfix + ".txt";
}

class LogsDataFields {
public:
	bool reopen(LogDataType type, int dayIndex, const QString &postfix);
	void write(LogDataType type, const QString &line);

private:
	QFile _files[LogDataCount];

};

bool LogsDataFields::reopen(
		LogDataType type,
		int /*dayIndex*/,
		const QString &postfix) {
	Expects(type == LogDataMain && !postfix.isEmpty());

	auto &file = _files[type];
	if (file.isOpen()) {
		return true;
	} else if (gWorkingDir.isEmpty()) {
		// Without a working folder the log would land in whatever folder
		// the program was started from.
		return false;
	}
	auto chosen = -1;
	auto oldest = -1;
	auto oldestTime = QDateTime();
	for (auto i = 0; i != kStartLogsCount; ++i) {
		const auto path = LogsFilePath(type, "_" + postfix + QString::number(i));
		const auto info = QFileInfo(path);
		if (!info.exists()) {
			chosen = i;
			break;
		}
		const auto modified = info.lastModified();
		if (oldest < 0 || modified < oldestTime) {
			oldest = i;
			oldestTime = modified;
		}
	}
	if (chosen < 0) {
		chosen = oldest;
	}
	file.setFileName(
		LogsFilePath(type, "_" + postfix + QString::number(chosen)));
	return file.open(QIODevice::WriteOnly | QIODevice::Text);
}

void LogsDataFields::write(LogDataType type, const QString &line) {
	auto &file = _files[type];
	if (file.isOpen()) {
		file.write(line.toUtf8());
		file.flush();
	}
}

// Everything below is guarded by one mutex that is never freed: threads
// that still log while (or after) the logs stop must find it alive, and
// then find no file and drop their lines.
QMutex &LogsMutex() {
	static const auto result = new QMutex();
	return *result;
}

std::atomic<LogsDataFields*> LogsData = nullptr;

HeldLines *LogsInMemory = nullptr;
HeldLines * const DeletedLogsInMemory = reinterpret_cast<HeldLines*>(
	std::uintptr_t(1));

std::atomic<int> ThreadCounter = 0;
std::atomic<int> DebugIndex = 0;

void LogsWrite(LogDataType type, const QString &line) {
	QMutexLocker lock(&LogsMutex());
	if (type != LogDataMain) {
		// No debug file is kept: a debug line held here would stay for
		// the life of a process that never starts its logs.
		return;
	} else if (const auto data = LogsData.load()) {
		data->write(type, line);
	} else if (LogsInMemory != DeletedLogsInMemory) {
		if (!LogsInMemory) {
			LogsInMemory = new HeldLines();
		}
		LogsInMemory->emplace_back(type, line);
	}
}

int CurrentThreadId() {
	thread_local auto result = ThreadCounter.fetch_add(1);
	return result;
}

} // namespace

QString FormatMainLine(const QDateTime &when, const QString &text) {
	const auto date = when.date();
	const auto time = when.time();
	return QString("[%1.%2.%3 %4:%5:%6] %7\n").arg(
		QString::number(date.year()),
		base::TwoDigits(date.month()),
		base::TwoDigits(date.day()),
		base::TwoDigits(time.hour()),
		base::TwoDigits(time.minute()),
		base::TwoDigits(time.second()),
		text);
}

QString FormatDebugLine(
		const QTime &when,
		int threadId,
		int index,
		const QString &text) {
	const auto prefix = QString("[%1 %2-%3]").arg(
		when.toString("hh:mm:ss.zzz"),
		QString("%1").arg(threadId, 2, 10, QChar('0')),
		QString("%1").arg(index, 7, 10, QChar('0')));
	return QString("%1 %2\n").arg(prefix, text);
}

void startLogging(
		const QString &initialWorkingDir,
		const QStringList &commandLine) {
	Expects(LogsData == nullptr);

	auto data = new LogsDataFields();
	if (!data->reopen(LogDataMain, 0, "start")) {
		delete data;
		data = nullptr;
	}
	{
		QMutexLocker lock(&LogsMutex());
		LogsData = data;
	}

	writeMain(QString("Launched version: %1, debug mode: %2").arg(
		QString::number(AppVersion),
		"[FALSE]"));
	writeMain(QString("Executable dir: %1, name: %2").arg(gExeDir, gExeName));
	writeMain(QString("Initial working dir: %1").arg(initialWorkingDir));
	writeMain(QString("Working dir: %1").arg(gWorkingDir));
	writeMain(QString("Command line: %1").arg(commandLine.join(' ')));

	if (data) {
		auto held = std::unique_ptr<HeldLines>();
		auto givenUp = false;
		{
			QMutexLocker lock(&LogsMutex());
			givenUp = (LogsInMemory == DeletedLogsInMemory);
			if (!givenUp) {
				held.reset(std::exchange(LogsInMemory, DeletedLogsInMemory));
			}
		}
		// Checked outside the lock: the failure itself is logged.
		AssertCustom(!givenUp, "\"LogsInMemory != DeletedLogsInMemory\"");
		if (held) {
			QMutexLocker lock(&LogsMutex());
			if (const auto current = LogsData.load()) {
				for (const auto &[type, line] : *held) {
					if (type == LogDataMain) {
						current->write(type, line);
					}
				}
			}
		}
		writeMain("Logs started");
	} else {
		writeMain(QString("FATAL: Could not open '%1' for writing log!").arg(
			LogsFilePath(LogDataMain, "_startXX")));
	}

	QMutexLocker lock(&LogsMutex());
	if (LogsInMemory != DeletedLogsInMemory) {
		delete std::exchange(LogsInMemory, DeletedLogsInMemory);
	}
}

void stopLogging() {
	QMutexLocker lock(&LogsMutex());
	delete LogsData.exchange(nullptr);
	if (LogsInMemory != DeletedLogsInMemory) {
		delete std::exchange(LogsInMemory, DeletedLogsInMemory);
	}
}

bool started() {
	return (LogsData.load() != nullptr);
}

int heldLineCount() {
	QMutexLocker lock(&LogsMutex());
	return (LogsInMemory && LogsInMemory != DeletedLogsInMemory)
		? int(LogsInMemory->size())
		: 0;
}

void writeFailure(const QString &text) {
	writeMain(text);
	if (started()) {
		return;
	}
	// No file to read it from: the lines so far and the failure go to
	// the terminal, before the process ends.
	auto lines = QByteArray();
	{
		QMutexLocker lock(&LogsMutex());
		if (LogsInMemory && LogsInMemory != DeletedLogsInMemory) {
			for (const auto &[type, line] : *LogsInMemory) {
				if (type == LogDataMain) {
					lines += line.toUtf8();
				}
			}
		}
	}
	if (lines.isEmpty()) {
		lines = FormatMainLine(QDateTime::currentDateTime(), text).toUtf8();
	}
	std::fwrite(lines.constData(), 1, std::size_t(lines.size()), stderr);
	std::fflush(stderr);
}

void writeMain(const QString &text) {
	LogsWrite(
		LogDataMain,
		FormatMainLine(QDateTime::currentDateTime(), text));
	writeDebug(text);
}

void writeDebug(const QString &text) {
	const auto threadId = CurrentThreadId();
	const auto index = ++DebugIndex;
	LogsWrite(
		LogDataDebug,
		FormatDebugLine(QTime::currentTime(), threadId, index, text));
}

} // namespace Logs
