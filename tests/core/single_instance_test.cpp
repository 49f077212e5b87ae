#include "core/hash_md5.h"
#include "application/sandbox.h"

#include "Database/dao.h"
#include "Database/database.h"
#include "Database/sql_layer.h"
#include "Storage/storage.h"
#include "base/json.h"
#include "helper_run.h"
#include "support/fake_http_server.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QLockFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr auto kWait = 20000;

// What "CMD:show" answers once the main window exists and was shown.
constexpr auto kShown = 1;

bool WaitFor(const std::function<bool()> &condition, int timeout = kWait) {
	auto timer = QElapsedTimer();
	timer.start();
	while (!condition()) {
		if (timer.elapsed() > timeout) {
			return false;
		}
		QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
		QThread::msleep(10);
	}
	return true;
}

// A process that ended before the wait began counts as finished: under
// load the event loop may have seen its end already.
[[nodiscard]] bool Exited(QProcess *process, int timeout = kWait) {
	return (process->state() == QProcess::NotRunning)
		|| process->waitForFinished(timeout);
}

class SingleInstance : public ::testing::Test {
protected:
	void SetUp() override {
		ASSERT_TRUE(_root.isValid());
		_runtime = _root.filePath("runtime");
		ASSERT_TRUE(QDir().mkpath(_runtime));
		ASSERT_TRUE(QDir().mkpath(_root.filePath("tmp")));
		chmod(QFile::encodeName(_runtime).constData(), 0700);
	}

	void TearDown() override {
		for (const auto &process : _processes) {
			if (process->state() != QProcess::NotRunning) {
				process->kill();
				process->waitForFinished(kWait);
			}
		}
	}

	[[nodiscard]] QString folder(const QString &name) const {
		return _root.filePath(name);
	}

	[[nodiscard]] QProcessEnvironment environment() const {
		auto result = QProcessEnvironment::systemEnvironment();
		result.insert("QT_QPA_PLATFORM", "offscreen");
		result.insert("HOME", _root.path());
		result.insert("XDG_RUNTIME_DIR", _runtime);
		result.insert("XDG_DATA_HOME", _root.filePath("data"));
		result.insert("TMPDIR", _root.filePath("tmp"));
		result.remove("XDG_ACTIVATION_TOKEN");
		// The program's label-stock task sends its start requests here.
		result.insert("TAVRIO_CONNECT_BASE_URL", _server.url("/api"));
		return result;
	}

	// Where the program with this path listens.
	[[nodiscard]] QString serverName() const {
		return serverName(_runtime);
	}
	[[nodiscard]] QString serverName(
			const QString &folder,
			const QString &program = TAVRIO_APP_PATH) const {
		const auto path = QFileInfo(program).canonicalFilePath()
			.normalized(QString::NormalizationForm_D).toUtf8();
		auto md5 = HashMd5(path.constData(), uint32_t(path.size()));
		char hash[33] = { 0 };
		hashMd5Hex(md5.result(), hash);
		return folder
			+ '/'
			+ QString::fromLatin1(hash)
			+ "-{87A94AB0-E370-4cde-893D-ACC110C5967D}";
	}

	QProcess *start(
			const QString &workdir,
			QStringList arguments = {},
			QProcessEnvironment environment = QProcessEnvironment(),
			const QString &program = TAVRIO_APP_PATH) {
		_processes.push_back(std::make_unique<QProcess>());
		const auto result = _processes.back().get();
		result->setProcessEnvironment(environment.isEmpty()
			? this->environment()
			: environment);
		result->setProcessChannelMode(QProcess::ForwardedErrorChannel);
		result->start(
			program,
			QStringList{ "-workdir", folder(workdir) } + arguments);
		EXPECT_TRUE(result->waitForStarted(kWait));
		return result;
	}

	// Starts a first instance and waits until it answers.
	QProcess *startFirst(
			const QString &workdir,
			QProcessEnvironment environment = QProcessEnvironment(),
			const QString &server = QString(),
			QStringList arguments = {},
			const QString &program = TAVRIO_APP_PATH) {
		const auto result = start(workdir, arguments, environment, program);
		const auto answered = WaitFor([&] {
			auto socket = QLocalSocket();
			socket.connectToServer(server.isEmpty() ? serverName() : server);
			return socket.waitForConnected(100);
		});
		EXPECT_TRUE(answered);
		return result;
	}

	// The editor helper's environment for `script`. Nothing answers at
	// the server address: the stock lookups fail at once.
	[[nodiscard]] QProcessEnvironment helperEnvironment(
			const QString &script) const {
		auto result = environment();
		result.insert("TAVRIO_CONNECT_BASE_URL", "http://127.0.0.1:9");
		result.insert("TAVRIO_TEST_SCRIPT", script);
		return result;
	}

	[[nodiscard]] QString log(const QString &workdir) const {
		return Tests::ReadText(folder(workdir) + "/log_start0.txt");
	}

	// Every main log of a working folder, one run after another.
	[[nodiscard]] QString logs(const QString &workdir) const {
		auto result = QString();
		for (auto i = 0; i != 10; ++i) {
			result += Tests::ReadText(
				folder(workdir) + QString("/log_start%1.txt").arg(i));
		}
		return result;
	}

	bool waitForLog(const QString &workdir, const QString &part) {
		return WaitFor([&] { return log(workdir).contains(part); });
	}

	// Short: a socket path holds at most 107 bytes.
	Tests::FakeHttpServer _server;
	QTemporaryDir _root = QTemporaryDir("/tmp/tl-XXXXXX");
	QString _runtime;
	std::vector<std::unique_ptr<QProcess>> _processes;

};

// A raw client of the first instance's server, as a second start would be.
class Client final {
public:
	explicit Client(const QString &name) {
		_socket.connectToServer(name);
		EXPECT_TRUE(_socket.waitForConnected(kWait));
	}

	void send(const QByteArray &bytes) {
		_socket.write(bytes);
		_socket.flush();
		_socket.waitForBytesWritten(kWait);
	}

	// Waits for the next "RES:..;" and returns it.
	[[nodiscard]] QString reply() {
		static const auto expression = QRegularExpression("RES:\\d+_\\d+;");
		auto result = QString();
		WaitFor([&] {
			_received += QString::fromLatin1(_socket.readAll());
			const auto match = expression.match(_received);
			if (!match.hasMatch()) {
				return _socket.state() != QLocalSocket::ConnectedState;
			}
			result = match.captured();
			_received = _received.mid(match.capturedEnd());
			return true;
		});
		return result;
	}

	[[nodiscard]] bool waitForDisconnected() {
		return WaitFor([&] {
			_socket.readAll();
			return _socket.state() == QLocalSocket::UnconnectedState;
		});
	}

private:
	QLocalSocket _socket;
	QString _received;

};

QString Response(QProcess *process, int result) {
	return QString("RES:%1_%2;").arg(process->processId()).arg(result);
}

// Asks a first instance to quit over its socket; true once it exited 0.
[[nodiscard]] bool QuitOverSocket(QProcess *process, const QString &server) {
	auto client = Client(server);
	client.send("CMD:quit;");
	EXPECT_EQ(client.reply(), Response(process, 0));
	return Exited(process)
		&& process->exitStatus() == QProcess::NormalExit
		&& process->exitCode() == 0;
}

} // namespace

TEST(SingleInstanceEscaping, SevenBitFormRoundTrips) {
	const struct {
		QString text;
		QString escaped;
	} cases[] = {
		{ QString::fromUtf8("caf\u00e9"), "caf%00e9" },
		{ "100%", "100%0025" },
		{ "a;b:c", "a;b:c" },
		{ QString::fromUtf8("\u4e2d\n"), "%4e2d%000a" },
		{ QString(QChar(0x7f)), QString(QChar(0x7f)) },
	};
	for (const auto &entry : cases) {
		EXPECT_EQ(Core::EscapeTo7bit(entry.text), entry.escaped);
		EXPECT_EQ(Core::EscapeFrom7bit(entry.escaped), entry.text);
	}
	// Not four hexadecimal digits, or too few characters: copied as is.
	EXPECT_EQ(Core::EscapeFrom7bit("%zzzz.tavrio"), "%zzzz.tavrio");
	EXPECT_EQ(Core::EscapeFrom7bit("end%00e"), "end%00e");
	EXPECT_EQ(Core::EscapeFrom7bit("%00e9x"), QString::fromUtf8("\u00e9x"));
}

TEST_F(SingleInstance, FirstInstanceAnswersCommandsOverItsSocket) {
	const auto first = startFirst("first");
	auto client = Client(serverName());

	const auto path = QString::fromUtf8("/labels/caf\u00e9 100%.tavrio");
	client.send("SEND:" + Core::EscapeTo7bit(path).toLatin1() + ";"
		+ "SEND:%zzzz.tavrio;"
		+ "BOGUS:1;"
		+ "OPEN:tavrio%003a//open/1;");
	EXPECT_EQ(client.reply(), Response(first, 0));
	EXPECT_TRUE(waitForLog(
		"first",
		"Open file request from single-instance SEND (1): " + path));
	EXPECT_TRUE(waitForLog(
		"first",
		"Open file request from single-instance SEND (1): %zzzz.tavrio"));
	EXPECT_TRUE(waitForLog(
		"first",
		"Sandbox Error: unknown command BOGUS:1 passed in local socket"));
	EXPECT_TRUE(waitForLog(
		"first",
		"Sandbox Info: start address received tavrio://open/1"));

	// Sent paths are opened once the application is ready, so the main
	// window exists by now. A command split across two writes is parsed
	// once its ";" arrives.
	client.send("CMD:sh");
	QThread::msleep(100);
	client.send("ow;");
	EXPECT_EQ(client.reply(), Response(first, kShown));

	// A zero byte ends the text: the command before it is answered, the
	// one after it never runs, and the client is dropped.
	auto zero = Client(serverName());
	zero.send(QByteArray("CMD:show;\0CMD:quit;", 19));
	EXPECT_EQ(zero.reply(), Response(first, kShown));
	EXPECT_TRUE(zero.waitForDisconnected());

	// A client that never ends its command is dropped at 64 KiB.
	auto endless = Client(serverName());
	endless.send(QByteArray(70 * 1024, 'a'));
	EXPECT_TRUE(endless.waitForDisconnected());

	auto many = std::vector<std::unique_ptr<Client>>();
	for (auto i = 0; i != 16; ++i) {
		many.push_back(std::make_unique<Client>(serverName()));
	}
	for (const auto &each : many) {
		each->send("CMD:show;");
	}
	for (const auto &each : many) {
		EXPECT_EQ(each->reply(), Response(first, kShown));
	}
	EXPECT_EQ(first->state(), QProcess::Running);

	client.send("CMD:quit;");
	EXPECT_EQ(client.reply(), Response(first, 0));
	ASSERT_TRUE(Exited(first));
	EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
	EXPECT_EQ(first->exitCode(), 0);
	EXPECT_TRUE(log("first").contains("LocalCrashReports: finished cleanly."));
	EXPECT_FALSE(QFileInfo::exists(serverName()));
}

TEST_F(SingleInstance, SecondStartHandsOverAndExits) {
	const auto first = startFirst("first");

	auto environment = this->environment();
	environment.insert("XDG_ACTIVATION_TOKEN", "token-1");
	const auto second = start(
		"second",
		{ "-sendpath", "/labels/a;b.tavrio" },
		environment);
	ASSERT_TRUE(Exited(second));
	EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
	EXPECT_EQ(second->exitCode(), 0);

	const auto secondLog = log("second");
	EXPECT_TRUE(secondLog.contains(
		"Socket connected, this is not the first application instance"));
	EXPECT_TRUE(secondLog.contains("Show command written, waiting response..."));
	EXPECT_TRUE(secondLog.contains("LocalCrashReports: finished cleanly."));

	// The semicolon splits the path into a path and an unknown command.
	EXPECT_TRUE(waitForLog(
		"first",
		"Open file request from single-instance SEND (1): /labels/a\n"));
	EXPECT_TRUE(waitForLog(
		"first",
		"Sandbox Error: unknown command b.tavrio passed in local socket"));

	// A start address is answered too, so the second start does not hang.
	const auto opening = start("third", { "--", "tavrio://open/2" });
	ASSERT_TRUE(Exited(opening));
	EXPECT_EQ(opening->exitCode(), 0);
	EXPECT_TRUE(waitForLog(
		"first",
		"Sandbox Info: start address received tavrio://open/2"));

	const auto quitting = start("fourth", { "-quit" });
	ASSERT_TRUE(Exited(quitting));
	EXPECT_EQ(quitting->exitCode(), 0);
	ASSERT_TRUE(Exited(first));
	EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
	EXPECT_EQ(first->exitCode(), 0);
}

TEST_F(SingleInstance, LogsArgumentsMasksTheKeyAndHidesThemFromQt) {
	const auto document = folder("Label.tavrio");
	{
		auto file = QFile(document);
		ASSERT_TRUE(file.open(QIODevice::WriteOnly));
	}
	// Qt would fail on "-platform nowhere" if it saw the arguments.
	const auto process = start("work", {
		"-key",
		"secret-value",
		"-platform",
		"nowhere",
		document,
		"-quit",
	});
	ASSERT_TRUE(Exited(process));
	EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
	EXPECT_EQ(process->exitCode(), 0);

	const auto text = log("work");
	EXPECT_FALSE(text.contains("secret-value"));
	const auto start = text.indexOf("] Arguments-------Start\n");
	const auto key = text.indexOf("] ***\n");
	const auto end = text.indexOf("] Arguments-------End\n");
	const auto detected = text.indexOf(
		"] Detected startup file paths: " + document + "\n");
	EXPECT_GE(start, 0);
	EXPECT_GT(key, start);
	EXPECT_GT(end, key);
	EXPECT_GT(detected, end);
	EXPECT_TRUE(text.contains("Command line: "));
	EXPECT_TRUE(text.contains("LocalCrashReports: finished cleanly."));

	EXPECT_TRUE(QFileInfo(folder("work/Tavrio")).isDir());
	struct stat info;
	ASSERT_EQ(stat(QFile::encodeName(folder("work")).constData(), &info), 0);
	EXPECT_EQ(info.st_mode & 0777, 0700);
}

TEST_F(SingleInstance, StaleSocketFileIsReplaced) {
	{
		auto stale = QFile(serverName());
		ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
	}
	const auto first = startFirst("first");
	EXPECT_TRUE(QuitOverSocket(first, serverName()));
	EXPECT_FALSE(log("first").contains("Failed to start listening"));
}

TEST_F(SingleInstance, HeldInstanceLockIsReported) {
	// The lock sits beside the socket, in the private runtime folder.
	auto lock = QLockFile(serverName() + ".lock");
	ASSERT_TRUE(lock.tryLock(0));

	const auto first = startFirst("first");
	EXPECT_TRUE(waitForLog("first", "App Info: Detected another instance"));
	EXPECT_TRUE(QuitOverSocket(first, serverName()));
}

TEST_F(SingleInstance, FailureToListenIsLoggedAndQuits) {
	// A folder that cannot be removed blocks the name.
	ASSERT_TRUE(QDir().mkpath(serverName() + "/inside"));
	const auto process = start("first");
	ASSERT_TRUE(Exited(process));
	EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
	EXPECT_EQ(process->exitCode(), 0);
	EXPECT_TRUE(log("first").contains(
		"Failed to start listening to " + serverName() + " server: "));
}

TEST_F(SingleInstance, RuntimeFolderOpenToOthersIsNotUsed) {
	chmod(QFile::encodeName(_runtime).constData(), 0755);
	const auto process = start("first", { "-quit" });
	ASSERT_TRUE(Exited(process));
	EXPECT_EQ(process->exitCode(), 0);
	EXPECT_TRUE(log("first").contains(
		"Connecting local socket to " + folder("tmp") + "/"));
}

TEST_F(SingleInstance, SecondStartSpeaksTheProtocol) {
	// The test plays the first instance and reads what a second start sends.
	auto server = QLocalServer();
	ASSERT_TRUE(server.listen(serverName()));

	const struct {
		QStringList arguments;
		QByteArray token;
		QByteArray commands;
		bool reply = false;
	} cases[] = {
		{
			{ "-sendpath", QString::fromUtf8("/labels/caf\u00e9"), "b%" },
			"token-1",
			"SEND:/labels/caf%00e9;SEND:b%0025;"
				"XDG_ACTIVATION_TOKEN:token-1;CMD:show;",
			true,
		},
		{ { "-quit" }, QByteArray(), "CMD:quit;", true },
		// No answer: the second start ends when the connection does.
		{ { "--", "tavrio://x" }, QByteArray(), "OPEN:tavrio://x;", false },
	};
	auto index = 0;
	for (const auto &entry : cases) {
		const auto tag = QString("second%1").arg(++index);
		auto environment = this->environment();
		if (!entry.token.isEmpty()) {
			environment.insert("XDG_ACTIVATION_TOKEN", entry.token);
		}
		const auto second = start(tag, entry.arguments, environment);
		ASSERT_TRUE(WaitFor([&] {
			return server.hasPendingConnections();
		})) << tag.toStdString();
		const auto socket = server.nextPendingConnection();
		auto received = QByteArray();
		WaitFor([&] {
			received += socket->readAll();
			return received.endsWith(';') && received.size() >= entry.commands.size();
		});
		EXPECT_EQ(received, entry.commands);
		if (entry.reply) {
			socket->write("RES:1234_1;");
			socket->flush();
		} else {
			socket->disconnectFromServer();
		}
		EXPECT_TRUE(Exited(second)) << tag.toStdString();
		EXPECT_EQ(second->exitCode(), 0);
		EXPECT_TRUE(log(tag).contains("LocalCrashReports: finished cleanly."));
		delete socket;
	}
}

// Starts that hand over share the working folder with the running
// instance: only the first one may mark the run, so a crash of the first
// is still noticed after any number of second starts.
TEST_F(SingleInstance, SecondStartLeavesTheFirstInstancesRunMarker) {
	const auto marker = folder("shared/tdata/working");
	const auto first = startFirst("shared");
	// The marker is made empty, then written: the written one is read.
	ASSERT_TRUE(WaitFor([&] { return !Tests::ReadText(marker).isEmpty(); }));
	const auto written = Tests::ReadText(marker);

	const auto second = start("shared", { "-sendpath", "/labels/a.tavrio" });
	ASSERT_TRUE(Exited(second));
	EXPECT_EQ(second->exitCode(), 0);
	EXPECT_TRUE(QFile::exists(marker));
	EXPECT_EQ(Tests::ReadText(marker), written);

	first->kill();
	ASSERT_TRUE(Exited(first));
	EXPECT_FALSE(logs("shared").contains("did not end cleanly"));

	const auto next = startFirst("shared");
	EXPECT_TRUE(WaitFor([&] {
		return logs("shared").contains(
			"LocalCrashReports: the previous launch did not end cleanly.");
	}));
	EXPECT_TRUE(QuitOverSocket(next, serverName()));
	EXPECT_FALSE(QFile::exists(marker));
}

// A socket path longer than the system takes cannot be listened on: the
// short folder of this user in the temporary folder serves instead.
TEST_F(SingleInstance, TooLongRuntimeFolderFallsBackToTheShortFolder) {
	const auto runtime = _runtime + '/' + QString(100, 'r');
	ASSERT_TRUE(QDir().mkpath(runtime));
	chmod(QFile::encodeName(runtime).constData(), 0700);
	auto environment = this->environment();
	environment.insert("XDG_RUNTIME_DIR", runtime);

	const auto shortFolder = folder("tmp") + QString("/tavrio-%1").arg(geteuid());
	const auto name = serverName(shortFolder);
	const auto first = startFirst("first", environment, name);
	struct stat info;
	ASSERT_EQ(stat(QFile::encodeName(shortFolder).constData(), &info), 0);
	EXPECT_EQ(info.st_mode & 0777, 0700);

	EXPECT_TRUE(QuitOverSocket(first, name));
	EXPECT_FALSE(log("first").contains("Failed to start listening"));
}

// Another user's entry at the short folder's name must not stop starts.
TEST_F(SingleInstance, ShortFolderOpenToOthersIsNotUsed) {
	chmod(QFile::encodeName(_runtime).constData(), 0755);
	const auto shortFolder = folder("tmp") + QString("/tavrio-%1").arg(geteuid());
	ASSERT_TRUE(QDir().mkpath(shortFolder + "/inside"));
	chmod(QFile::encodeName(shortFolder).constData(), 0777);

	const auto process = start("first", { "-quit" });
	ASSERT_TRUE(Exited(process));
	EXPECT_EQ(process->exitCode(), 0);
	const auto text = log("first");
	EXPECT_TRUE(text.contains("no private folder for the single-instance socket"));
	EXPECT_FALSE(text.contains("Failed to start listening"));
	EXPECT_TRUE(QFileInfo(shortFolder + "/inside").isDir());
}

// A failure before the logs open, such as missing packed resources, is
// told on stderr after the lines held so far, not as a bare crash.
TEST_F(SingleInstance, FailureBeforeTheLogsOpenGoesToStderr) {
	const auto program = folder("alone/TavrioLabelDesign");
	ASSERT_TRUE(QDir().mkpath(folder("alone")));
	ASSERT_TRUE(QFile::copy(TAVRIO_APP_PATH, program));

	auto process = QProcess();
	process.setProcessEnvironment(environment());
	process.start(program, { "-workdir", folder("work") });
	ASSERT_TRUE(process.waitForStarted(kWait));
	ASSERT_TRUE(Exited(&process));
	EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
	const auto error = QString::fromUtf8(process.readAllStandardError());
	const auto held = error.indexOf("] Arguments-------Start\n");
	const auto failed = error.indexOf(
		"] Assertion Failed! Unexpected: Packed resources not found. ");
	EXPECT_GE(held, 0) << error.toStdString();
	EXPECT_GT(failed, held) << error.toStdString();
}

// A working folder that cannot be made is told on stderr, and nothing is
// made in the folder the program was started from instead.
TEST_F(SingleInstance, UnusableWorkingFolderIsToldAndNothingLandsElsewhere) {
	{
		auto file = QFile(folder("file"));
		ASSERT_TRUE(file.open(QIODevice::WriteOnly));
	}
	const auto caller = folder("caller");
	ASSERT_TRUE(QDir().mkpath(caller));

	auto process = QProcess();
	process.setProcessEnvironment(environment());
	process.setWorkingDirectory(caller);
	process.start(TAVRIO_APP_PATH, { "-workdir", folder("file/work"), "-quit" });
	ASSERT_TRUE(process.waitForStarted(kWait));
	ASSERT_TRUE(Exited(&process));
	EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
	EXPECT_EQ(process.exitCode(), 0);
	EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).contains(
		"cannot be used: settings and crash reports will not be kept."));
	EXPECT_TRUE(QDir(caller).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
		.isEmpty());
}

namespace {

// A document of one shape element whose stock this computer does not know,
// so that opening it asks the server.
[[nodiscard]] QByteArray ShapeDocument(const QString &stock) {
	return QString(
		"{\"direct\": 0, \"editorType\": 3, \"height\": 30, \"layers\": "
		"[{\"borderRadius\": 0, \"height\": 90, \"isMirrorSelected\": false, "
		"\"locked\": false, \"mirrorId\": \"\", \"pattern\": 4, "
		"\"rotationAngle\": 0, \"scale\": 1, \"shape\": \"7\", "
		"\"thickness\": 3, \"type\": 11, \"width\": 120, \"x\": 30, "
		"\"y\": 20, \"zIndex\": 4}], \"pageDirect\": 0, \"size\": "
		"{\"direction\": 0, \"height\": 30, \"isCustom\": true, "
		"\"labelId\": \"\", \"labelName\": \"%1\", \"width\": 40}, "
		"\"version\": 1000, \"width\": 40}").arg(stock).toUtf8();
}

void WriteBytes(const QString &path, const QByteArray &bytes) {
	auto file = QFile(path);
	ASSERT_TRUE(file.open(QIODevice::WriteOnly));
	file.write(bytes);
}

// Gives the file to nobody.
[[nodiscard]] int Own(const QString &path) {
	return chown(QFile::encodeName(path).constData(), 65534, 65534);
}

[[nodiscard]] QByteArray ReadBytes(const QString &path) {
	auto file = QFile(path);
	return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

[[nodiscard]] json11::Json ReadDocument(const QString &path) {
	auto error = std::string();
	return json11::Json::parse(
		Storage::Storage::Impl::readEncryptedFile(path).toStdString(),
		error);
}

// The lines a helper printed so far, read as they come.
class Lines final {
public:
	explicit Lines(QProcess *process) : _process(process) {
	}

	// A whole start of the program under a loaded machine may take long.
	[[nodiscard]] bool waitFor(const QString &start) {
		return WaitFor([&] {
			_text += QString::fromUtf8(_process->readAllStandardOutput());
			return !line(start).isEmpty();
		}, 3 * kWait);
	}
	[[nodiscard]] QString line(const QString &start) const {
		for (const auto &line : _text.split('\n')) {
			if (line.startsWith(start)) {
				return line;
			}
		}
		return QString();
	}
	[[nodiscard]] QString text() const {
		return _text;
	}

private:
	QProcess *_process = nullptr;
	QString _text;

};

} // namespace

// What a file manager's double-click does, twenty times in a row: each
// second start hands its path over and ends, while the first instance may
// still be opening the paths before it, with the label-stock lookups of
// the earlier ones answered or still running. The first instance lives,
// opens each path up to the tab limit and refuses the rest.
TEST_F(SingleInstance, TwentyHandedOverOpensInARow) {
	constexpr auto kOpens = 20;
	constexpr auto kTabs = 10;
	const struct {
		const char *tag;
		bool silent;
	} cases[] = { { "answered", false }, { "looking", true } };
	for (const auto &entry : cases) {
		SCOPED_TRACE(entry.tag);
		const auto tag = QString::fromLatin1(entry.tag);
		auto server = Tests::FakeHttpServerThread([&](auto &server) {
			server.route("/label/getPreciseLabel", entry.silent
				? Tests::FakeResponse::Silence()
				: Tests::FakeResponse::Code(500));
		});
		auto environment = this->environment();
		environment.insert("TAVRIO_CONNECT_BASE_URL", server.url(QString()));
		const auto first = startFirst(tag, environment);
		auto paths = QStringList();
		for (auto i = 0; i != kOpens; ++i) {
			paths.push_back(folder(QString("%1-%2.tavrio").arg(tag).arg(i)));
			WriteBytes(paths.back(), ShapeDocument("stock"));
		}
		auto seconds = std::vector<QProcess*>();
		// Each in a folder of its own, so that their logs leave the first
		// instance's alone.
		for (auto i = 0; i != kOpens; ++i) {
			seconds.push_back(start(
				tag + "-second" + QString::number(i),
				{ paths[i] },
				environment));
		}
		for (const auto second : seconds) {
			EXPECT_TRUE(Exited(second));
			EXPECT_EQ(second->exitCode(), 0);
		}
		const auto handled = [&](const QString &path) {
			const auto text = log(tag);
			return text.contains("opened the template " + path + " in tab ")
				|| text.contains(path + " not opened, 10 tabs are open.");
		};
		EXPECT_TRUE(WaitFor([&] {
			return std::all_of(paths.begin(), paths.end(), handled);
		}));
		EXPECT_EQ(first->state(), QProcess::Running);
		EXPECT_EQ(log(tag).count("Editor Info: opened the template "), kTabs);
		EXPECT_TRUE(QuitOverSocket(first, serverName()));
		EXPECT_TRUE(log(tag).contains("LocalCrashReports: finished cleanly."));
	}
}

// A label changed and left unsaved by a quit (over the socket, or by TERM
// or HUP as a log-out or a shut-down sends them), or by a crash, comes
// back at the next start: the offer appears, restores the change under
// the label's own name and file, and Save writes that file. The saved
// label open beside it leaves no copy and is not offered.
TEST_F(SingleInstance, UnsavedLabelsComeBackAfterAQuitOrACrash) {
	enum class Ending {
		Command,
		Signal,
		Killed,
	};
	const struct {
		const char *tag;
		Ending ending;
		int signal;
	} cases[] = {
		{ "quit", Ending::Command, 0 },
		{ "term", Ending::Signal, SIGTERM },
		{ "hup", Ending::Signal, SIGHUP },
		{ "crash", Ending::Killed, 0 },
	};
	const auto helper = QString(TAVRIO_BIN_DIR) + "/editor_test_helper";
	const auto server = serverName(_runtime, helper);
	const auto helperStart = [&](
			const QString &workdir,
			const QString &script,
			QStringList arguments) {
		return start(workdir, arguments, helperEnvironment(script), helper);
	};
	const auto copies = [&](const QString &workdir) {
		return QDir(folder(workdir + "/tdata")).entryList(
			{ "crash_*.tavrio" },
			QDir::Files);
	};
	for (const auto &[name, ending, signal] : cases) {
		const auto tag = QString::fromLatin1(name);
		SCOPED_TRACE(tag.toStdString());
		const auto untouched = folder(tag + "/untouched_b.tavrio");
		const auto document = folder(tag + "/anchor_a.tavrio");
		ASSERT_TRUE(QDir().mkpath(folder(tag)));
		WriteBytes(untouched, ShapeDocument("stock"));
		WriteBytes(document, ShapeDocument("stock"));

		// The label opened last is the current one, and the one turned.
		const auto first = startFirst(
			tag,
			helperEnvironment("turn"),
			server,
			{ untouched, document },
			helper);
		auto lines = Lines(first);
		ASSERT_TRUE(lines.waitFor("turned")) << lines.text().toStdString();
		EXPECT_EQ(
			lines.line("turned"),
			"turned title=anchor_a pageDirect=1 saved=0");
		if (ending == Ending::Killed) {
			// The watcher writes the copy of the unsaved label.
			ASSERT_TRUE(WaitFor([&] {
				return !copies(tag).isEmpty();
			}, 3 * kWait));
			first->kill();
			ASSERT_TRUE(Exited(first));
		} else {
			if (ending == Ending::Command) {
				const auto quit = helperStart(tag, "none", { "-quit" });
				ASSERT_TRUE(Exited(quit));
			} else {
				ASSERT_EQ(::kill(pid_t(first->processId()), signal), 0);
			}
			ASSERT_TRUE(Exited(first));
			EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
			EXPECT_EQ(first->exitCode(), 0);
			EXPECT_TRUE(log(tag).contains("LocalCrashReports: finished cleanly."));
			EXPECT_FALSE(QFile::exists(folder(tag + "/tdata/working")));
			EXPECT_TRUE(QFile::exists(folder(tag + "/tdata/kept")));
		}
		ASSERT_EQ(copies(tag).size(), 1);
		EXPECT_TRUE(copies(tag)[0].startsWith("crash_1_anchor-a_"));
		EXPECT_EQ(ReadDocument(document)["pageDirect"].int_value(), 0);

		const auto next = helperStart(tag, "restore", {});
		auto restored = Lines(next);
		ASSERT_TRUE(restored.waitFor("saved=")) << restored.text().toStdString();
		EXPECT_TRUE(restored.text().contains("offered\n"));
		EXPECT_EQ(restored.text().count("restored title="), 1);
		EXPECT_EQ(
			restored.line("restored"),
			"restored title=anchor_a file=" + document + " pageDirect=1 saved=0");
		EXPECT_EQ(restored.line("save button"), "save button=enabled");
		EXPECT_EQ(restored.line("saved="), "saved=1");
		ASSERT_TRUE(Exited(next));
		EXPECT_EQ(next->exitCode(), 0);

		// Saved where it came from (and kept as one local template), and
		// nothing left to offer again.
		const auto saved = ReadDocument(document);
		EXPECT_EQ(saved["pageDirect"].int_value(), 1);
		EXPECT_EQ(saved["layers"].array_items().size(), 1U);
		EXPECT_TRUE(saved["crashOrigin"].is_null());
		const auto local = QDir(folder(tag + "/Tavrio/File/User")).entryList(
			{ "*.tavrio" },
			QDir::Files);
		ASSERT_EQ(local.size(), 1);
		EXPECT_TRUE(ReadDocument(folder(tag + "/Tavrio/File/User")
			+ "/" + local[0])["crashOrigin"].is_null());
		EXPECT_TRUE(copies(tag).isEmpty());
		EXPECT_FALSE(QFile::exists(folder(tag + "/tdata/kept")));
		EXPECT_EQ(ReadDocument(untouched)["pageDirect"].int_value(), 0);
	}
}

// The restore offer after a crash, closed with its close button at one
// start that then ends by TERM with no label open, is not made again:
// the copies go as a quit takes them. Left open instead, it comes back
// at the next start, although that end was clean.
TEST_F(SingleInstance, AClosedRestoreOfferIsNotMadeAgain) {
	const struct {
		const char *tag;
		bool dismissed;
	} cases[] = {
		{ "dismiss", true },
		{ "leave", false },
	};
	const auto helper = QString(TAVRIO_BIN_DIR) + "/editor_test_helper";
	const auto server = serverName(_runtime, helper);
	for (const auto &[name, dismissed] : cases) {
		const auto tag = QString::fromLatin1(name);
		SCOPED_TRACE(tag.toStdString());
		const auto copies = [&] {
			return QDir(folder(tag + "/tdata")).entryList(
				{ "crash_*.tavrio" },
				QDir::Files);
		};
		const auto document = folder(tag + "/anchor_a.tavrio");
		ASSERT_TRUE(QDir().mkpath(folder(tag)));
		WriteBytes(document, ShapeDocument("stock"));

		const auto crashed = startFirst(
			tag,
			helperEnvironment("turn"),
			server,
			{ document },
			helper);
		auto turned = Lines(crashed);
		ASSERT_TRUE(turned.waitFor("turned")) << turned.text().toStdString();
		ASSERT_TRUE(WaitFor([&] { return !copies().isEmpty(); }, 3 * kWait));
		crashed->kill();
		ASSERT_TRUE(Exited(crashed));

		const auto offered = startFirst(tag, helperEnvironment(tag), server, {}, helper);
		auto lines = Lines(offered);
		ASSERT_TRUE(lines.waitFor(dismissed ? "dismissed" : "offered"))
			<< lines.text().toStdString();
		ASSERT_EQ(::kill(pid_t(offered->processId()), SIGTERM), 0);
		ASSERT_TRUE(Exited(offered));
		EXPECT_EQ(offered->exitCode(), 0);
		EXPECT_FALSE(QFile::exists(folder(tag + "/tdata/working")));
		if (dismissed) {
			// Nothing left that the next start could offer.
			EXPECT_TRUE(copies().isEmpty());
			EXPECT_FALSE(QFile::exists(folder(tag + "/tdata/kept")));
		} else {
			EXPECT_EQ(copies().size(), 1);
			const auto next = startFirst(tag, helperEnvironment("restore"), server, {}, helper);
			auto restored = Lines(next);
			ASSERT_TRUE(restored.waitFor("saved=")) << restored.text().toStdString();
			EXPECT_EQ(restored.text().count("restored title="), 1);
			ASSERT_TRUE(Exited(next));
		}
		// The turned page reached the file only through a restore.
		EXPECT_EQ(
			ReadDocument(document)["pageDirect"].int_value(),
			dismissed ? 0 : 1);
	}
}

// A save takes the crash copy of its label with it: a crash after it
// offers nothing, not the content from before the save to be saved over
// the newer file.
TEST_F(SingleInstance, ASaveTakesItsLabelsCrashCopy) {
	const auto helper = QString(TAVRIO_BIN_DIR) + "/editor_test_helper";
	const auto environment = helperEnvironment("keep");
	const auto document = folder("kept/anchor_a.tavrio");
	ASSERT_TRUE(QDir().mkpath(folder("kept")));
	WriteBytes(document, ShapeDocument("stock"));

	const auto first = startFirst(
		"kept",
		environment,
		serverName(_runtime, helper),
		{ document },
		helper);
	auto lines = Lines(first);
	ASSERT_TRUE(lines.waitFor("saved=")) << lines.text().toStdString();
	EXPECT_TRUE(lines.text().contains("copied\n"));
	EXPECT_EQ(lines.line("saved=").toStdString(), "saved=1 copies=0");
	first->kill();
	ASSERT_TRUE(Exited(first));

	// The run ended uncleanly: a copy left here would be offered.
	EXPECT_TRUE(QFile::exists(folder("kept/tdata/working")));
	EXPECT_TRUE(QDir(folder("kept/tdata")).entryList(
		{ "crash_*.tavrio" },
		QDir::Files).isEmpty());
	EXPECT_EQ(ReadDocument(document)["pageDirect"].int_value(), 1);
}

// The program keys its local database once its window has painted: the
// key derivation is as much work as the start, and nothing the first
// screen shows waits for it. It then opens without a reader asking.
TEST_F(SingleInstance, TheDatabaseOpensAfterTheFirstPaint) {
	const auto helper = QString(TAVRIO_BIN_DIR) + "/editor_test_helper";
	ASSERT_TRUE(QDir().mkpath(folder("paint")));
	const auto first = startFirst(
		"paint",
		helperEnvironment("paint"),
		serverName(_runtime, helper),
		{},
		helper);
	auto lines = Lines(first);
	ASSERT_TRUE(lines.waitFor("opened")) << lines.text().toStdString();
	EXPECT_EQ(lines.line("painted"), "painted opened=0");
	ASSERT_TRUE(Exited(first));
	EXPECT_TRUE(QFile::exists(Database::Database::PathFor(folder("paint"))));
}

// A local database that cannot be used, whatever the reason, is told to
// the user once as the program starts; a label opened from a file and
// saved to this computer then fails as the toast says, and neither the
// label's file nor the database file changes. A sound database takes the
// same save whole.
TEST_F(SingleInstance, AnUnusableDatabaseIsToldOnceAndASaveChangesNoFile) {
	const auto helper = QString(TAVRIO_BIN_DIR) + "/editor_test_helper";
	const auto key = Database::Database::KeySetting();
	const auto database = [&](const QString &tag) {
		return Database::Database::PathFor(folder(tag));
	};
	const auto databaseFolder = [&](const QString &tag) {
		return QFileInfo(database(tag)).absolutePath();
	};
	// A real file of the program's own, with a saved row in it.
	const auto make = [&](const QString &tag, const QByteArray &withKey) {
		auto db = Database::Database::Open(database(tag), withKey);
		auto record = Database::Dao::TemplateRecord();
		record.isAutoIncrement = true;
		record.templateName = "kept";
		ASSERT_TRUE(db->insertObject("templateRecord", record));
	};
	const auto corrupt = [&](const QString &tag) {
		make(tag, key);
		auto file = QFile(database(tag));
		ASSERT_TRUE(file.open(QIODevice::ReadWrite));
		ASSERT_TRUE(file.seek(100));
		file.write(QByteArray(2000, '\x5a'));
	};
	// As the superuser writes anywhere, the program runs as nobody there.
	const auto superuser = (geteuid() == 0);
	// The file itself, or its folder, read-only.
	const auto readOnly = [&](const QString &tag, const QString &path) {
		make(tag, key);
		if (superuser) {
			for (auto it = QDirIterator(
					folder(tag),
					QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
					QDirIterator::Subdirectories); it.hasNext();) {
				ASSERT_EQ(Own(it.next()), 0);
			}
			ASSERT_EQ(Own(folder(tag)), 0);
		}
		const auto mode = QFileInfo(path).isDir() ? 0555 : 0444;
		ASSERT_EQ(chmod(QFile::encodeName(path).constData(), mode), 0);
	};
	const struct {
		const char *tag;
		std::function<void(const QString&)> prepare;
		bool usable = false;
		bool asNobody = false;
	} cases[] = {
		{ "corrupt", corrupt },
		{ "otherkey", [&](const QString &tag) { make(tag, "another1"); } },
		{ "rodir", [&](const QString &tag) {
			readOnly(tag, databaseFolder(tag));
		}, false, superuser },
		{ "rofile", [&](const QString &tag) {
			readOnly(tag, database(tag));
		}, false, superuser },
		{ "sound", [&](const QString &tag) { make(tag, key); }, true },
	};
	if (superuser) {
		// Nobody passes through the root to its own folders.
		ASSERT_EQ(chmod(QFile::encodeName(_root.path()).constData(), 0755), 0);
	}
	for (const auto &entry : cases) {
		const auto tag = QString(entry.tag);
		SCOPED_TRACE(tag.toStdString());
		ASSERT_TRUE(QDir().mkpath(folder(tag + "/home")));
		const auto document = folder(tag + "/home/anchor_a.tavrio");
		WriteBytes(document, ShapeDocument("stock"));
		entry.prepare(tag);
		if (HasFatalFailure()) {
			return;
		}
		const auto documentBefore = ReadBytes(document);
		const auto databaseBefore = ReadBytes(database(tag));

		auto environment = this->environment();
		environment.insert("TAVRIO_CONNECT_BASE_URL", "http://127.0.0.1:9");
		environment.insert("TAVRIO_TEST_SCRIPT", "save");
		auto program = helper;
		auto arguments = QStringList{ "-workdir", folder(tag), document };
		if (entry.asNobody) {
			// Short: a socket path holds at most 107 bytes.
			const auto runtime = folder(tag + "/run");
			ASSERT_TRUE(QDir().mkpath(runtime));
			ASSERT_TRUE(QDir().mkpath(folder(tag + "/home/tmp")));
			for (const auto &path : {
					folder(tag + "/home"),
					runtime,
					folder(tag + "/home/tmp"),
					document }) {
				ASSERT_EQ(Own(path), 0);
			}
			chmod(QFile::encodeName(runtime).constData(), 0700);
			environment.insert("HOME", folder(tag + "/home"));
			environment.insert("XDG_RUNTIME_DIR", runtime);
			environment.insert("XDG_DATA_HOME", folder(tag + "/home/data"));
			environment.insert("TMPDIR", folder(tag + "/home/tmp"));
			arguments = QStringList{
				"--reuid=65534",
				"--regid=65534",
				"--clear-groups",
				helper,
			} + arguments;
			program = "setpriv";
		}
		_processes.push_back(std::make_unique<QProcess>());
		const auto process = _processes.back().get();
		process->setProcessEnvironment(environment);
		process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
		process->start(program, arguments);
		ASSERT_TRUE(process->waitForStarted(kWait));

		auto lines = Lines(process);
		ASSERT_TRUE(lines.waitFor("saved=")) << lines.text().toStdString();
		ASSERT_TRUE(Exited(process));
		// Removable again by whoever runs the test.
		chmod(QFile::encodeName(databaseFolder(tag)).constData(), 0755);
		if (entry.usable) {
			EXPECT_EQ(lines.line("messages="), "messages=0");
			EXPECT_EQ(lines.line("toast "), QString::fromUtf8("toast \u200BSaved successfully"));
			EXPECT_EQ(lines.line("saved="), "saved=1");
			EXPECT_EQ(ReadDocument(document)["pageDirect"].int_value(), 1);
			EXPECT_EQ(QDir(folder(tag + "/Tavrio/File/User")).entryList(
				{ "*.tavrio" },
				QDir::Files).size(), 1);
			continue;
		}
		EXPECT_EQ(lines.line("messages="), "messages=1");
		EXPECT_EQ(
			lines.line("message "),
			"message The local database could not be opened. Local "
			"templates and the recently used list are unavailable, and "
			"saving to this computer will fail.");
		EXPECT_EQ(lines.line("toast "), "toast Save Failed");
		EXPECT_EQ(lines.line("saved="), "saved=0");
		EXPECT_EQ(ReadBytes(document), documentBefore);
		EXPECT_EQ(ReadBytes(database(tag)), databaseBefore);
		EXPECT_TRUE(QDir(folder(tag + "/Tavrio/File/User")).entryList(
			{ "*.tavrio", "*.png" },
			QDir::Files).isEmpty());
	}
}

// A restart (a language or unit switch) starts the program again with the
// whole command line it was given: the working folder and the options
// stay, although Qt is shown only the program's path, and nothing is
// added to them.
TEST_F(SingleInstance, RestartKeepsTheWorkingFolderAndTheOptions) {
	const auto helper = QString(TAVRIO_BIN_DIR) + "/editor_test_helper";
	auto environment = this->environment();
	environment.insert("TAVRIO_TEST_SCRIPT", "restart");
	const auto first = start("again", { "-scale", "150" }, environment, helper);
	auto lines = Lines(first);
	ASSERT_TRUE(lines.waitFor("restarting")) << lines.text().toStdString();
	ASSERT_TRUE(Exited(first));
	EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
	EXPECT_EQ(first->exitCode(), 0);

	const auto written = folder("again") + "/restarted.txt";
	ASSERT_TRUE(WaitFor([&] {
		return Tests::ReadText(written).count('\n') == 3;
	}, 3 * kWait));
	// The options once each: the program's path is the start's own, not
	// one more argument.
	EXPECT_EQ(
		Tests::ReadText(written).toStdString(),
		(QDir(folder("again")).absolutePath() + "/\n150\n-workdir "
			+ folder("again") + " -scale 150\n").toStdString());
	// The start after the restart ends by itself.
	EXPECT_TRUE(WaitFor([&] {
		auto socket = QLocalSocket();
		socket.connectToServer(serverName(_runtime, helper));
		return !socket.waitForConnected(100);
	}));
}
