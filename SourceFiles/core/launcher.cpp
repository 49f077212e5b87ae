#include "core/launcher.h"

#include "RightBar/image_combo_box_item_data.h"
#include "base/assertion.h"
#include "base/debug_log.h"
#include "base/flat_map.h"
#include "base/options.h"
#include "core/crash_reports.h"
#include "core/sandbox.h"
#include "core/settings.h"
#include "logs/logs.h"
#include "platform/platform_specific.h"
#include "ui/main_queue_processor.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QGuiApplication>

#include <cstdio>
#include <memory>
#include <vector>

namespace Core {

const char kOptionFreeType[] = "freetype";
const char kOptionFractionalScalingEnabled[] = "fractional-scaling-enabled";

namespace {

constexpr auto kRuntimeFeatureConfigFileName = "tavrio_connect_runtime.conf";
constexpr auto kMaxArgumentLength = 8192;

// Longer configuration lines are skipped unread.
constexpr auto kMaxConfigLineLength = 64 * 1024;

constexpr auto kAllPlatforms = base::options::details::ScopeFlag::Windows
	| base::options::details::ScopeFlag::Mac
	| base::options::details::ScopeFlag::Linux;

base::options::toggle OptionFreeType({
	kOptionFreeType,
	"FreeType font engine",
	"Use the font engine from Linux instead of the system one.",
	false,
	kAllPlatforms,
	true,
});

base::options::toggle OptionFractionalScalingEnabled({
	kOptionFractionalScalingEnabled,
	"Enable precise High DPI scaling",
	"Follow system interface scale settings exactly.",
	false,
	kAllPlatforms,
	true,
});

// The argument vector handed to Qt: copies, with a terminating entry that
// the count leaves out.
class FilteredCommandLineArguments {
public:
	FilteredCommandLineArguments(int argc, char **argv);

	[[nodiscard]] int &count();
	[[nodiscard]] char **values();

private:
	void pushArgument(const char *text);

	std::vector<QByteArray> _owned;
	std::vector<char*> _arguments;
	int _count = 0;

};

FilteredCommandLineArguments::FilteredCommandLineArguments(
		int argc,
		char **argv) {
	// Qt is never shown the user's arguments, only the program path.
	pushArgument((argc > 0 && argv[0]) ? argv[0] : "");

	for (auto &argument : _owned) {
		_arguments.push_back(argument.data());
	}
	_count = int(_arguments.size());
	_arguments.push_back(nullptr);
}

void FilteredCommandLineArguments::pushArgument(const char *text) {
	_owned.emplace_back(text);
}

int &FilteredCommandLineArguments::count() {
	return _count;
}

char **FilteredCommandLineArguments::values() {
	return _arguments.data();
}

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

void LogArguments(const QStringList &arguments) {
	LOG(("Arguments-------Start"));
	for (const auto &argument : arguments) {
		base::LogWriteMain(argument);
	}
	LOG(("Arguments-------End"));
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

void ReadRuntimeConfig() {
	gShowApiEnvironmentMenu = false;
	auto folder = gWorkingDir;
	if (folder.isEmpty()) {
		folder = psAppDataPath();
	}
	if (folder.isEmpty()) {
		return;
	}
	gShowApiEnvironmentMenu = ReadShowApiEnvironmentMenu(
		folder + kRuntimeFeatureConfigFileName);
}

Launcher::Launcher(int argc, char *argv[])
: _argc(argc)
, _argv(argv) {
	base::Integration::Set(&_baseIntegration);
}

int Launcher::exec() {
	Expects(_argc >= 0);

	if (auto list = readArgumentsHook(_argc, _argv)) {
		_arguments = std::move(*list);
	} else {
		for (auto i = 0; i != _argc; ++i) {
			_arguments.push_back(DecodeArgument(_argv[i]));
		}
		LogArguments(ArgumentsForLog(_arguments));
	}

	auto bundle = psBundlePath();
	if (!bundle.isEmpty()) {
		const auto info = QFileInfo(bundle);
		if (info.isSymLink()) {
			bundle = info.symLinkTarget();
		}
		const auto target = QFileInfo(bundle);
		if (target.exists()) {
			gExeDir = target.absolutePath();
			if (!gExeDir.endsWith('/')) {
				gExeDir += '/';
			}
			gExeName = target.fileName();
		}
	}
	LOG(("Executable path before check: %1").arg(bundle));
	if (gExeName.isEmpty()) {
		LOG(("WARNING: Could not compute executable path, "
			"some features will be disabled."));
	}

	processArguments();
	initQtMessageLogging();
	QCoreApplication::setApplicationName("Tavrio Label Design");
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
	QGuiApplication::setFallbackSessionManagementEnabled(false);
QT_WARNING_POP
	initHook();

	const auto initialWorkingDir = QDir(gWorkingDir).absolutePath() + '/';
	cForceWorkingDir(gWorkingDir.isEmpty() ? psAppDataPath() : gWorkingDir);
	const auto usable = !gWorkingDir.isEmpty()
		&& QDir::setCurrent(gWorkingDir)
		&& QDir().mkpath(gWorkingDir + "Tavrio")
		&& QFileInfo(gWorkingDir + "Tavrio").isWritable();
	if (!usable) {
		// Nothing can be logged yet, and the logs may never open.
		std::fprintf(
			stderr,
			"The working folder '%s' cannot be used: settings and crash "
			"reports will not be kept.\n",
			gWorkingDir.toLocal8Bit().constData());
	}

	Logs::startLogging(initialWorkingDir, ArgumentsForLog(_arguments));
	LocalCrashReports::Start();

	ReadRuntimeConfig();
	initHighDpi();
	qRegisterMetaType<ImageComboBoxItemData>("ImageComboBoxItemData");

	auto arguments = std::make_unique<FilteredCommandLineArguments>(
		_argc,
		_argv);
	auto sandbox = std::make_unique<Sandbox>(
		this,
		arguments->count(),
		arguments->values());
	auto processor = std::make_unique<Ui::MainQueueProcessor>();
	const auto result = sandbox->start();

	processor = nullptr;
	sandbox = nullptr;
	arguments = nullptr;

	LocalCrashReports::Finish();
	Logs::stopLogging();
	return result;
}

Launcher::~Launcher() = default;

BaseIntegration &Launcher::baseIntegration() {
	return _baseIntegration;
}

const QStringList &Launcher::arguments() const {
	return _arguments;
}

std::optional<QStringList> Launcher::readArgumentsHook(
		int argc,
		char *argv[]) const {
	return std::nullopt;
}

void Launcher::initHook() {
}

void Launcher::initHighDpi() {
	qputenv("QT_DPI_ADJUSTMENT_POLICY", "AdjustDpi");
	QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
	QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
	QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
		OptionFractionalScalingEnabled.value()
			? Qt::HighDpiScaleFactorRoundingPolicy::PassThrough
			: Qt::HighDpiScaleFactorRoundingPolicy::RoundPreferFloor);
}

void Launcher::processArguments() {
	ProcessArguments(_arguments);
}

void Launcher::initQtMessageLogging() {
	static QtMessageHandler OriginalMessageHandler = nullptr;
	OriginalMessageHandler = qInstallMessageHandler([](
			QtMsgType type,
			const QMessageLogContext &context,
			const QString &message) {
		if (OriginalMessageHandler) {
			const auto time = QDateTime::currentDateTime().toString(
				"yyyy-MM-dd hh:mm:ss.zzz");
			OriginalMessageHandler(
				type,
				context,
				QString("%1 ").arg(time) + message);
		}
	});
}

} // namespace Core
