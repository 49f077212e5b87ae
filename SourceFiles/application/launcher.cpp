#include "application/launcher.h"

#include "Database/database.h"
#include "Database/process_hooks.h"
#include "RightBar/image_combo_box_item_data.h"
#include "base/assertion.h"
#include "base/debug_log.h"
#include "base/options.h"
#include "core/crash_reports.h"
#include "core/quit_signals.h"
#include "application/sandbox.h"
#include "core/settings.h"
#include "logs/logs.h"
#include "platform/platform_specific.h"
#include "ui/main_queue_processor.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QGuiApplication>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace Core {

const char kOptionFreeType[] = "freetype";
const char kOptionFractionalScalingEnabled[] = "fractional-scaling-enabled";

namespace {

constexpr auto kRuntimeFeatureConfigFileName = "tavrio_connect_runtime.conf";
constexpr auto kRestartedRunWait = std::chrono::seconds(10);
constexpr auto kRestartedRunPoll = std::chrono::milliseconds(10);

// Neither gone nor a zombie; false where /proc cannot tell.
[[nodiscard]] bool ProcessRunning(qint64 pid) {
	auto stat = QFile("/proc/" + QString::number(pid) + "/stat");
	if (!stat.open(QIODevice::ReadOnly)) {
		return false;
	}
	const auto line = stat.readAll();
	const auto close = line.lastIndexOf(')');
	return (close >= 0)
		&& (close + 2 < line.size())
		&& (line[close + 2] != 'Z');
}

// The run a restart replaces is still writing and closing its files when
// this one starts; taking their lock from it would end it by signals in
// the middle of its last writes, so it is given the time to finish.
void WaitForRestartedRun() {
	const auto value = qgetenv(Global::kRestartOfVariable);
	qunsetenv(Global::kRestartOfVariable);
	auto ok = false;
	const auto pid = value.toLongLong(&ok);
	if (!ok || pid <= 0 || pid == QCoreApplication::applicationPid()) {
		return;
	}
	const auto until = std::chrono::steady_clock::now() + kRestartedRunWait;
	while (ProcessRunning(pid) && std::chrono::steady_clock::now() < until) {
		std::this_thread::sleep_for(kRestartedRunPoll);
	}
}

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

void LogArguments(const QStringList &arguments) {
	LOG(("Arguments-------Start"));
	for (const auto &argument : arguments) {
		base::LogWriteMain(argument);
	}
	LOG(("Arguments-------End"));
}

} // namespace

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

	WaitForRestartedRun();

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
	QuitSignals::Install();

	// The application opens the local database once the window is painted.
	_databaseFolderUsable = usable;

	ReadRuntimeConfig();
	initHighDpi();
	// Nothing is drawn with OpenGL: windows get plain raster surfaces, so
	// the platform never loads its GL integration and the GL driver with
	// it, a third of the start-up time.
	QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, true);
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
	if (_database.joinable()) {
		_database.join();
	}

	processor = nullptr;
	sandbox = nullptr;
	arguments = nullptr;

	LocalCrashReports::Finish();
	Logs::stopLogging();
	return result;
}

Launcher::~Launcher() {
	if (_database.joinable()) {
		_database.join();
	}
}

BaseIntegration &Launcher::baseIntegration() {
	return _baseIntegration;
}

const QStringList &Launcher::arguments() const {
	return _arguments;
}

void Launcher::openDatabaseBeside() {
	// The first open (the file's key derivation above all) takes tens of
	// milliseconds from whichever main-thread reader comes first: beside
	// the event loop, that reader finds it open or waits only for the rest.
	if (_databaseFolderUsable && !_database.joinable()) {
		_database = std::thread([] { (void)Database::Database::instance(); });
	}
}

std::optional<QStringList> Launcher::readArgumentsHook(
		int /*argc*/,
		char */*argv*/[]) const {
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
