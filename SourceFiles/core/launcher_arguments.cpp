#include "core/launcher_arguments.h"

#include "base/debug_log.h"
#include "base/flat_map.h"
#include "core/settings.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <optional>
#include <vector>

namespace Core {
namespace {

constexpr auto kMaxArgumentLength = 8192;

// Longer configuration lines are skipped unread.
constexpr auto kMaxConfigLineLength = 64 * 1024;

enum class KeyFormat {
	NoValues,
	OneValue,
	AllLeftValues,
};

using OptionValues = base::flat_map<QByteArray, QStringList>;

struct ParsedArguments {
	OptionValues options;
	QStringList plainPaths;
	std::vector<int> keyValueIndices;
};

const base::flat_map<QByteArray, KeyFormat> &KeyFormats() {
	static const auto result = base::flat_map<QByteArray, KeyFormat>{
		{ "-debug", KeyFormat::NoValues },
		{ "-key", KeyFormat::OneValue },
		{ "-autostart", KeyFormat::NoValues },
		{ "-fixprevious", KeyFormat::NoValues },
		{ "-cleanup", KeyFormat::NoValues },
		{ "-noupdate", KeyFormat::NoValues },
		{ "-tosettings", KeyFormat::NoValues },
		{ "-startintray", KeyFormat::NoValues },
		{ "-quit", KeyFormat::NoValues },
		{ "-sendpath", KeyFormat::AllLeftValues },
		{ "-workdir", KeyFormat::OneValue },
		{ "--", KeyFormat::OneValue },
		{ "-scale", KeyFormat::OneValue },
	};
	return result;
}

bool IsDocumentPath(const QString &argument) {
	if (argument.startsWith('-')) {
		return false;
	}
	const auto info = QFileInfo(argument);
	return info.exists()
		&& !info.suffix().compare("tavrio", Qt::CaseInsensitive);
}

// The current folder changes to the working folder before the paths are
// opened, so a relative path naming a file is made absolute at once.
QString AbsoluteIfExists(const QString &path) {
	const auto info = QFileInfo(path);
	return (info.isRelative() && info.exists())
		? info.absoluteFilePath()
		: path;
}

ParsedArguments ParseArguments(const QStringList &arguments) {
	const auto &formats = KeyFormats();
	auto result = ParsedArguments();
	auto waiting = KeyFormat::NoValues;
	auto current = QByteArray();
	for (auto i = 0, count = int(arguments.size()); i != count; ++i) {
		const auto &argument = arguments[i];
		switch (waiting) {
		case KeyFormat::NoValues: {
			const auto key = argument.toLatin1();
			const auto format = formats.find(key);
			if (format != formats.end()) {
				result.options[key] = QStringList();
				current = key;
				waiting = format->second;
			} else if (i > 0 && IsDocumentPath(argument)) {
				result.plainPaths.push_back(
					AbsoluteIfExists(argument.left(kMaxArgumentLength)));
			}
		} break;
		case KeyFormat::OneValue:
			result.options[current] = QStringList(
				argument.left(kMaxArgumentLength));
			if (current == "-key") {
				result.keyValueIndices.push_back(i);
			}
			waiting = KeyFormat::NoValues;
			break;
		case KeyFormat::AllLeftValues:
			result.options[current].push_back((current == "-sendpath")
				? AbsoluteIfExists(argument.left(kMaxArgumentLength))
				: argument.left(kMaxArgumentLength));
			break;
		}
	}
	return result;
}

} // namespace

QString DecodeArgument(const char *argument) {
	if (!argument) {
		return QString();
	}
	const auto bytes = QByteArray(argument);
	const auto result = QString::fromUtf8(bytes);
	return (result.toUtf8() == bytes)
		? result
		: QString::fromLocal8Bit(bytes);
}

void ProcessArguments(const QStringList &arguments) {
	const auto parsed = ParseArguments(arguments);
	const auto &options = parsed.options;
	const auto values = [&](const char *key) {
		const auto i = options.find(QByteArray(key));
		return (i != options.end()) ? std::optional(i->second) : std::nullopt;
	};

	gQuit = values("-quit").has_value();
	if (const auto workdir = values("-workdir")) {
		cForceWorkingDir(workdir->join(QString()));
	}
	if (const auto url = values("--")) {
		gStartUrl = url->join(QString());
	}
	if (const auto scale = values("-scale"); scale && !scale->isEmpty()) {
		const auto value = scale->front().toInt();
		gConfigScale = (value >= 50 && value <= 300) ? value : 0;
	}
	gSendPaths = values("-sendpath").value_or(QStringList())
		+ parsed.plainPaths;
	if (!gSendPaths.isEmpty()) {
		LOG(("Detected startup file paths: %1").arg(gSendPaths.join(", ")));
	}
}

QStringList ArgumentsForLog(const QStringList &arguments) {
	auto result = arguments;
	for (const auto index : ParseArguments(arguments).keyValueIndices) {
		result[index] = "***";
	}
	return result;
}

void cForceWorkingDir(const QString &folder) {
	gWorkingDir = folder;
	if (gWorkingDir.isEmpty()) {
		return;
	}
	gWorkingDir = QDir(folder).absolutePath() + '/';

	// Only a folder made here is closed to others: an existing one, maybe
	// shared on purpose, keeps its permissions.
	if (!QFileInfo::exists(gWorkingDir) && QDir().mkpath(gWorkingDir)) {
		QFile::setPermissions(
			gWorkingDir,
			QFileDevice::ReadUser
				| QFileDevice::WriteUser
				| QFileDevice::ExeUser);
	}
}

bool ReadShowApiEnvironmentMenu(const QString &path) {
	auto result = false;
	auto file = QFile(path);
	if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
		return result;
	}
	// readLine(n) gives at most n - 1 bytes: one more than the limit
	// tells a longer line from one that just fits.
	const auto chunk = qint64(kMaxConfigLineLength) + 2;
	while (!file.atEnd()) {
		auto bytes = file.readLine(chunk);
		if (bytes.size() > kMaxConfigLineLength && !bytes.endsWith('\n')) {
			// Skip the rest of an over-long line.
			while (!file.atEnd() && !file.readLine(chunk).endsWith('\n')) {
			}
			continue;
		}
		const auto line = QString::fromUtf8(bytes).trimmed();
		if (line.isEmpty() || line.startsWith('#') || line.startsWith(';')) {
			continue;
		}
		const auto separator = line.indexOf('=');
		if (separator <= 0) {
			continue;
		}
		const auto key = line.left(separator).trimmed().toLower();
		const auto value = line.mid(separator + 1).trimmed().toLower();
		if (key == "show_api_environment_menu") {
			if (value == "on") {
				result = true;
			} else if (value == "off") {
				result = false;
			}
		}
	}
	return result;
}

} // namespace Core
