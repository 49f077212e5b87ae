/*
 * Runs the program as one instance per user and program path, and owns the event loop around the
 * Application object. start() looks for a server under a name made from the path: if one answers,
 * this run sends its commands there and quits on the reply; if the connection fails, it listens
 * under that name itself and launches the application. Commands of later starts then arrive in
 * readClients(). QuitRequest() moves one process-wide state on from Running, and
 * closeApplication() tears things down. notify() counts nested events, and enterFromEventLoop()
 * adds its calls to the same count.
 */
#include "application/sandbox.h"

#include "Database/process_hooks.h"
#include "Storage/crash_record.h"
#include "base/algorithm.h"
#include "base/assertion.h"
#include "base/debug_log.h"
#include "base/invoke_queued.h"
#include "application/application.h"
#include "core/crash_reports.h"
#include "core/hash_md5.h"
#include "application/launcher.h"
#include "core/quit_signals.h"
#include "core/settings.h"
#include "window/window_controller.h"
#include "crl/crl_on_main.h"
#include "rpl/with_next.h"
#include "ui/main_queue_processor.h"
#include "ui/style/style_core_scale.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLockFile>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtGui/QScreen>
#include <QtGui/QSessionManager>
#include <QtNetwork/QLocalServer>
#include <QtWidgets/QWidget>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gsl/util>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <utility>

namespace Core {
namespace {

constexpr auto kInstanceId = "{87A94AB0-E370-4cde-893D-ACC110C5967D}";

// A client that sends this much without ";" is dropped.
constexpr auto kMaxClientBuffer = 64 * 1024;

// On Linux platforms Qt's logical base DPI is 96.
constexpr auto kBaseDpi = 96.;

// The state only moves forward: QuitRequest() leaves Running, closeApplication() enters Closing
// from either earlier state, and nothing sets it back.
enum class LaunchState {
	Running,
	QuitRequested,
	Closing,
};

// Read by the request threads through the quitting check.
std::atomic<LaunchState> GlobalLaunchState = LaunchState::Running;
// Remembers a quit that came before start() was ready to enter the event loop; start() reads it
// just before exec().
bool QuitOnStartRequested = false;

// Whether the process at the other end of a local socket runs as this
// user: another user must neither send commands nor receive our paths.
bool PeerIsThisUser(qintptr descriptor) {
	if (descriptor < 0) {
		return false;
	}
	auto credentials = ucred();
	auto size = socklen_t(sizeof(credentials));
	// The kernel fills in these ids, so nothing the peer writes to the socket can change the
	// answer.
	const auto result = getsockopt(
		int(descriptor),
		SOL_SOCKET,
		SO_PEERCRED,
		&credentials,
		&size);
	// The size counts too: a short answer could leave uid at the zero it was initialised with,
	// which is root's id.
	return (result == 0)
		&& (size == sizeof(credentials))
		&& (credentials.uid == geteuid());
}

// Longest socket path the system takes: sun_path less its final zero.
constexpr auto kMaxSocketPath = int(sizeof(sockaddr_un::sun_path)) - 1;

// A folder that only this user can enter: ours, not a link, no access
// for group or others.
bool IsPrivateFolder(const QByteArray &path) {
	struct stat info;
	// lstat() describes a link itself, so a link to a folder fails the S_ISDIR test. Mode 0700 &
	// 077 gives 0 and passes; 0750 & 077 gives 050 and does not.
	return (lstat(path.constData(), &info) == 0)
		&& S_ISDIR(info.st_mode)
		&& info.st_uid == geteuid()
		&& (info.st_mode & 077) == 0;
}

// "tavrio-<uid>" in the temporary folder, created for this user alone.
// Someone else's entry of that name makes it unusable, never shared.
QString ShortPrivateFolder() {
	const auto path = QDir(QDir::tempPath()).absolutePath()
		+ QString("/tavrio-%1").arg(geteuid());
	const auto encoded = QFile::encodeName(path);
	// An existing entry is no failure here, as an earlier run may have made the folder; the check
	// below decides whether it can be used.
	if (mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST) {
		return QString();
	}
	return IsPrivateFolder(encoded) ? path : QString();
}

// The folder of the socket and the lock file: $XDG_RUNTIME_DIR when it
// is ours and closed to others and the socket path fits there, else a
// short folder of this user's own in the temporary folder. Empty when
// neither can be had.
QString SingleInstanceFolder(const QString &name) {
	// Measured in encoded bytes, as sun_path holds bytes and not characters. The name has 32 + 1 +
	// 38 = 71 of them, so "/run/user/1000" gives 14 + 1 + 71 = 86.
	const auto fits = [&](const QString &folder) {
		return QFile::encodeName(folder + '/' + name).size() <= kMaxSocketPath;
	};
	const auto runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
	if (!runtime.isEmpty()) {
		const auto folder = QDir(runtime).absolutePath();
		if (IsPrivateFolder(QFile::encodeName(folder)) && fits(folder)) {
			return folder;
		}
	}
	const auto folder = ShortPrivateFolder();
	return (!folder.isEmpty() && fits(folder)) ? folder : QString();
}

// The value of one hex digit in either case, or -1 for other characters: 'c' gives 99 - 97 + 10 =
// 12.
int HexDigit(QChar ch) {
	const auto code = ch.unicode();
	if (code >= '0' && code <= '9') {
		return code - '0';
	} else if (code >= 'a' && code <= 'f') {
		return code - 'a' + 10;
	} else if (code >= 'A' && code <= 'F') {
		return code - 'A' + 10;
	}
	return -1;
}

// The bytes of a text that ends at its first zero byte, if it has one;
// nothing after that byte is read.
QByteArray UpToFirstZero(const QByteArray &bytes) {
	return bytes.left(int(qstrnlen(bytes.constData(), uint(bytes.size()))));
}

// The main window, once the application has built one.
QWidget *MainWindowOf(const Application &application) {
	const auto controller = application.windowController();
	return controller ? controller->widget().get() : nullptr;
}

} // namespace

// Also true while closing. It is a single atomic read, so other threads may ask.
bool Sandbox::QuitStarted() {
	return (GlobalLaunchState != LaunchState::Running);
}

// Only the first request has an effect; once the state has left Running, later calls return at
// once.
void Sandbox::QuitRequest() {
	if (GlobalLaunchState != LaunchState::Running) {
		return;
	}
	GlobalLaunchState = LaunchState::QuitRequested;
	const auto instance = static_cast<Sandbox*>(QCoreApplication::instance());
	// QCoreApplication::quit() does nothing while no loop runs, so an earlier request is kept in
	// the flag instead.
	if (instance && instance->_started) {
		QCoreApplication::quit();
	} else {
		QuitOnStartRequested = true;
	}
}

// QApplication keeps using argc and argv, so both must outlive this object; Launcher::exec()
// destroys the sandbox before the arguments for that reason.
Sandbox::Sandbox(
	gsl::not_null<Launcher*> launcher,
	int &argc,
	char **argv)
: QApplication(argc, argv)
, _mainThreadId(QThread::currentThreadId())
, _launcher(launcher)
, _localServer(std::make_unique<QLocalServer>())
, _localSocket(std::make_unique<QLocalSocket>()) {
	// Queued invocations are run by notify() from now on.
	base::InvokeQueuedEvent::SetRunBeforeDelivery(false);
	QGuiApplication::setQuitOnLastWindowClosed(true);

	// Works on a copy of the current hooks, so those not assigned here stay as they are. The
	// lambdas hold this object, and the destructor must clear them.
	auto hooks = Global::ProcessHooks();
	hooks.quit = [] { QuitRequest(); };
	hooks.closeSingleInstance = [=] { closeSingleInstance(); };
	hooks.listenSingleInstance = [=] { listenSingleInstance(); };
	hooks.arguments = [=] { return _launcher->arguments(); };
	Global::SetProcessHooks(std::move(hooks));
	Ui::MainQueueProcessor::SetUpdateRequests([=] {
		return widgetUpdateRequests();
	});

	// A log-out asks nothing: unsaved labels wait in their crash copies.
	_quitSignals = std::make_unique<QuitSignals>();
	_quitSignals->caught() | rpl::with_next([](int signum) {
		LOG(("Sandbox Info: signal %1 quits the program.").arg(signum));
		QuitRequest();
	}, _lifetime);
}

// Keeps the server name and the lock file, so that listenSingleInstance() can take up the same
// name again.
void Sandbox::closeSingleInstance() {
	_localServer->close();
	_localSocket->close();
}

// Does nothing when there was no private folder, which leaves the name empty, or when the server
// already listens. A failure is only logged here, while in socketError() it ends the run.
void Sandbox::listenSingleInstance() {
	if (_localServerName.isEmpty() || _localServer->isListening()) {
		return;
	}
	if (!_localServer->listen(_localServerName)) {
		LOG(("Failed to start listening to %1 server: %2").arg(
			_localServerName,
			_localServer->errorString()));
	}
}

Sandbox &Sandbox::Instance() {
	Expects(QCoreApplication::instance() != nullptr);

	return *static_cast<Sandbox*>(QCoreApplication::instance());
}

int Sandbox::start() {
	// Form D gives composed and decomposed spellings of a path the same bytes, and so the same
	// instance name.
	const auto path = QString(gExeDir + gExeName).normalized(
		QString::NormalizationForm_D).toUtf8();
	// Copies of the program at different paths get different names and can run side by side. The
	// digest also keeps the name's length fixed, which the socket path limit needs.
	auto md5 = HashMd5(path.constData(), uint32_t(path.size()));
	// 32 hex digits and the final zero, which the initialiser already puts there.
	char hash[33] = { 0 };
	hashMd5Hex(md5.result(), hash);

	const auto name = QString::fromLatin1(hash) + '-' + kInstanceId;
	const auto folder = SingleInstanceFolder(name);
	if (folder.isEmpty()) {
		// Nowhere private to meet: this start runs on its own rather than
		// let another user's files decide whether it may start.
		LOG(("Sandbox Error: no private folder for the single-instance "
			"socket, starting without it."));
	} else {
		_localServerName = folder + '/' + name;
		_localServer->setSocketOptions(QLocalServer::UserAccessOption);
		_lockFile = std::make_unique<QLockFile>(folder + '/' + name + ".lock");
		// Zero means that age alone never makes the lock stale; QLockFile can still take over a
		// lock whose process is gone.
		_lockFile->setStaleLockTime(0);
		// Does not wait. A lock held elsewhere only sets the flag; whether this run goes on is
		// decided by the socket connection below.
		if (!_lockFile->tryLock(0)) {
			gManyInstance = true;
		}
	}

	connect(
		_localSocket.get(),
		&QLocalSocket::connected,
		[=] { socketConnected(); });
	connect(
		_localSocket.get(),
		&QLocalSocket::disconnected,
		[=] { socketDisconnected(); });
	connect(
		_localSocket.get(),
		&QLocalSocket::errorOccurred,
		[=](QLocalSocket::LocalSocketError error) { socketError(error); });
	connect(
		_localSocket.get(),
		&QLocalSocket::bytesWritten,
		[=](qint64 bytes) { socketWritten(bytes); });
	connect(
		_localSocket.get(),
		&QLocalSocket::readyRead,
		[=] { socketReading(); });
	connect(
		_localServer.get(),
		&QLocalServer::newConnection,
		[=] { newInstanceConnected(); });

	// A quit() called before exec() has no effect. This call runs once the loop turns and repeats
	// the quit if the state has left Running by then.
	crl::post_main(this, [=] {
		if (GlobalLaunchState != LaunchState::Running) {
			QCoreApplication::quit();
		}
	});

	connect(this, &QCoreApplication::aboutToQuit, [=] {
		closeApplication();
	});
	connect(
		this,
		&QGuiApplication::saveStateRequest,
		[](QSessionManager &manager) {
			// Tells the session manager not to start the program again by itself with the next
			// session.
			manager.setRestartHint(QSessionManager::RestartNever);
		});

	LOG(("Connecting local socket to %1...").arg(_localServerName));
	// The signals must be connected by now: a local connection can succeed or fail inside this
	// call, and then socketConnected() or even launchApplication() runs before it returns.
	_localSocket->connectToServer(_localServerName, QIODevice::ReadWrite);
	LOG(("Connecting local socket to %1...").arg(_localServerName));

	// The loop is not entered, so aboutToQuit will not come and the closing is done directly.
	if (QuitOnStartRequested) {
		closeApplication();
		return 0;
	}
	// From here on QuitRequest() calls quit() itself instead of setting the flag.
	_started = true;
	return exec();
}

void Sandbox::launchApplication() {
	if (_application) {
		return;
	}
	// Comes first so that the pixel ratio and the screen scale are set before the application is
	// built and run.
	setupScreenScale();

	auto styleSheet = QFile(":/qss/editor.css");
	if (styleSheet.open(QIODevice::ReadOnly)) {
		const auto bytes = styleSheet.readAll();
		// Turns each byte into one character, so text outside Latin-1 in the sheet would not come
		// through. If the sheet cannot be opened, the start goes on without it.
		setStyleSheet(QString::fromLatin1(UpToFirstZero(bytes)));
		styleSheet.close();
	}

	// Stored before run(), so handlers that fire meanwhile find the object, though its window may
	// still be null, and a repeated launch returns early.
	_application = std::make_unique<Application>(_launcher);
	installNativeEventFilter(this);
	_application->run();
}

void Sandbox::setupScreenScale() {
	const auto ratio = devicePixelRatio();
	LOG(("Global devicePixelRatio: %1").arg(ratio));
	const auto variables = {
		"QT_DEVICE_PIXEL_RATIO",
		"QT_AUTO_SCREEN_SCALE_FACTOR",
		"QT_ENABLE_HIGHDPI_SCALING",
		"QT_SCALE_FACTOR",
		"QT_SCREEN_SCALE_FACTORS",
		"QT_SCALE_FACTOR_ROUNDING_POLICY",
		"QT_DPI_ADJUSTMENT_POLICY",
		"QT_USE_PHYSICAL_DPI",
		"QT_FONT_DPI",
	};
	// Read for the log alone; nothing below depends on these values.
	for (const auto name : variables) {
		const auto value = qEnvironmentVariable(name);
		if (!value.isEmpty()) {
			LOG(("%1: %2").arg(name, value));
		}
	}

	// Rounds up only from a fraction of 0.75, then keeps the result within 1 to 3: 1.5 gives 1,
	// 1.75 gives 2, 3.8 gives 4 and is cut to 3.
	const auto floor = std::floor(ratio);
	const auto rounded = ((ratio - floor) < 0.75)
		? int(floor)
		: int(std::ceil(ratio));
	const auto devicePixelRatio = std::clamp(rounded, 1, 3);
	style::SetDevicePixelRatio(devicePixelRatio);

	const auto screen = primaryScreen();
	const auto dpi = screen ? screen->logicalDotsPerInch() : kBaseDpi;
	// The scale in steps of 5 percent: 120 dpi gives 120 / 96 * 20 = 25, times 5 = 125. It is only
	// logged.
	const auto computed = int(base::SafeRound(dpi / kBaseDpi * 20.)) * 5;
	LOG(("Primary screen DPI: %1, Base: %2.").arg(dpi).arg(kBaseDpi));
	LOG(("Computed screen scale: %1").arg(computed));

	// The interface scale of the screen stays 100; "-scale" changes it.
	gScreenScale = 100;
	LOG(("DevicePixelRatio: %1").arg(devicePixelRatio));
	LOG(("ScreenScale: %1").arg(gScreenScale));

	qDebug() << QString("DPI: %1, Base: %2").arg(dpi).arg(kBaseDpi);
	qDebug() << QString("Computed screen scale: %1").arg(computed);
	qDebug() << QString("DevicePixelRatio: %1").arg(devicePixelRatio);
	qDebug() << QString("ScreenScale: %1").arg(gScreenScale);
}

void Sandbox::socketConnected() {
	LOG(("Socket connected, this is not the first application instance, "
		"sending show command..."));
	if (!PeerIsThisUser(_localSocket->socketDescriptor())) {
		// Someone else's server holds the name: tell it nothing and try
		// to start as the first instance.
		LOG(("Sandbox Error: the local server belongs to another user."));
		// _secondInstance is still false here, so neither the disconnection nor socketError()
		// makes this run quit, and the latter goes on to start the application.
		_localSocket->abort();
		return socketError(QLocalSocket::SocketAccessError);
	}
	// Set before the write, so that a failing write or a lost connection ends this run instead of
	// starting a second application.
	_secondInstance = true;

	auto commands = QString();
	for (const auto &path : std::as_const(gSendPaths)) {
		commands += "SEND:" + EscapeTo7bit(path) + ';';
	}
	const auto token = qgetenv("XDG_ACTIVATION_TOKEN");
	if (!token.isEmpty()) {
		// Goes ahead of the show command: the receiver works through commands in order, so the
		// token is in its environment when it activates the window.
		commands += "XDG_ACTIVATION_TOKEN:"
			+ EscapeTo7bit(QString::fromUtf8(token))
			+ ';';
	}
	// One of these three always ends the message. They are the commands that get a "RES:" answer,
	// which this run waits for; "SEND:" and the token get none. A start address takes precedence
	// over a quit.
	if (!gStartUrl.isEmpty()) {
		commands += "OPEN:" + EscapeTo7bit(gStartUrl) + ';';
	} else if (gQuit) {
		commands += "CMD:quit;";
	} else {
		commands += "CMD:show;";
	}

	DEBUG_LOG(("Sandbox Info: writing commands %1").arg(commands));
	// Escaping has left only ASCII characters, so Latin-1 loses nothing.
	_localSocket->write(commands.toLatin1());
}

void Sandbox::socketWritten(qint64 /*bytes*/) {
	if (_localSocket->state() != QLocalSocket::ConnectedState) {
		LOG(("Socket is not connected %1").arg(_localSocket->state()));
		return;
	}
	if (_localSocket->bytesToWrite()) {
		return;
	}
	LOG(("Show command written, waiting response..."));
}

void Sandbox::socketReading() {
	if (_localSocket->state() != QLocalSocket::ConnectedState) {
		LOG(("Socket is not connected %1").arg(_localSocket->state()));
		return;
	}
	const auto bytes = _localSocket->readAll();
	// Collected over several reads, because the answer may arrive in pieces.
	_localSocketReadData += QString::fromUtf8(UpToFirstZero(bytes));
	static const auto expression = QRegularExpression("RES:(\\d+)_(\\d+);");
	// Any complete answer ends this run, also one with result 0, which says that no window was
	// raised.
	if (expression.match(_localSocketReadData).hasMatch()) {
		QuitRequest();
	}
}

void Sandbox::socketDisconnected() {
	// If the other side goes away without an answer, this run still quits and does not take its
	// place.
	if (_secondInstance) {
		DEBUG_LOG(("Sandbox Error: socket disconnected before command "
			"response received, quitting..."));
		QuitRequest();
	}
}

void Sandbox::socketError(QLocalSocket::LocalSocketError error) {
	// Errors that come up while quitting must not lead to the launch below.
	if (GlobalLaunchState != LaunchState::Running) {
		return;
	}
	if (_secondInstance) {
		LOG(("Could not write show command, error %1, quitting...").arg(
			int(error)));
		return QuitRequest();
	}

	if (error == QLocalSocket::ServerNotFoundError) {
		LOG(("This is the only instance of Tavrio_Connect_Editor, "
			"starting server and app..."));
	} else {
		LOG(("Socket connect error %1, starting server and app...").arg(
			int(error)));
	}
	_localSocket->close();

	if (!_localServerName.isEmpty()) {
		// Nobody answered at the name, so a file there is left from a crash.
		if (QFileInfo(_localServerName).exists()) {
			QFile(_localServerName).remove();
		}
		// The name is empty when no private folder was found; then this block is skipped and the
		// application starts without a server.
		if (!_localServer->listen(_localServerName)) {
			LOG(("Failed to start listening to %1 server: %2").arg(
				_localServerName,
				_localServer->errorString()));
			return QuitRequest();
		}
	}
	// No other instance answered, so there is nothing to quit, and this run must not open a
	// window.
	if (gQuit) {
		return QuitRequest();
	}
	if (gManyInstance) {
		LOG(("App Info: Detected another instance"));
	}
	// Only the first instance owns the run marker of the working folder.
	LocalCrashReports::MarkRunning();
	launchApplication();
}

void Sandbox::newInstanceConnected() {
	DEBUG_LOG(("Sandbox Info: new local socket connected"));
	// One signal can stand for several waiting connections, so the queue is emptied each time.
	while (const auto client = _localServer->nextPendingConnection()) {
		if (!PeerIsThisUser(client->socketDescriptor())) {
			LOG(("Sandbox Error: local socket of another user rejected."));
			client->abort();
			client->deleteLater();
			continue;
		}
		// Each client has its own buffer, as a command may be split over reads. The server stays
		// the owner of the socket.
		_localClients.emplace_back(client, QByteArray());
		connect(client, &QLocalSocket::readyRead, this, [=] {
			readClients();
		});

		// Queued: a failed write may report the disconnection while the
		// clients are being read.
		connect(client, &QLocalSocket::disconnected, this, [=] {
			removeClients();
		}, Qt::QueuedConnection);
	}
}

void Sandbox::readClients() {
	auto received = QStringList();
	auto dropped = std::vector<QLocalSocket*>();
	for (auto &[socket, buffer] : _localClients) {
		buffer.append(socket->readAll());
		if (buffer.isEmpty()) {
			continue;
		}

		const auto text = UpToFirstZero(buffer);
		// The text is shorter than the buffer only if there was a zero byte. Complete commands
		// before it are still carried out; the client is dropped afterwards.
		const auto ended = (text.size() < buffer.size());
		const auto commands = QString::fromLatin1(text);
		auto from = 0;
		for (auto to = commands.indexOf(';', from)
			; to >= 0
			; to = commands.indexOf(';', from)) {
			const auto command = commands.mid(from, to - from);
			from = to + 1;
			if (command.startsWith("CMD:")) {
				const auto word = command.mid(4);
				auto result = 0;
				if (word == "show") {
					// Null while the application or its window is still being built; the answer
					// then carries result 0.
					const auto window = _application
						? MainWindowOf(*_application)
						: nullptr;
					if (window) {
						// Clears only the minimized flag, so a maximized window comes back
						// maximized.
						window->setWindowState(
							window->windowState() & ~Qt::WindowMinimized);
						window->setVisible(true);
						window->raise();
						window->activateWindow();
						result = 1;
					}
				} else if (word == "quit") {
					// This only tells the loop to end, so the answer below is still written.
					QuitRequest();
				}
				const auto response = QString("RES:%1_%2;").arg(
					QCoreApplication::applicationPid()).arg(result);
				socket->write(response.toLatin1());

				// A quit closes the sockets before the loop could send.
				socket->flush();
			} else if (command.startsWith("SEND:")) {
				// Tested against the global list, while new paths go to a local one: several
				// "SEND:" commands read together are all accepted.
				if (gSendPaths.isEmpty()) {
					received.push_back(EscapeFrom7bit(command.mid(5)));
				}
			} else if (command.startsWith("XDG_ACTIVATION_TOKEN:")) {
				// 21 is the length of "XDG_ACTIVATION_TOKEN:".
				qputenv(
					"XDG_ACTIVATION_TOKEN",
					EscapeFrom7bit(command.mid(21)).toUtf8());
			} else if (command.startsWith("OPEN:")) {
				// Answered, so that the second instance does not wait.
				gStartUrl = EscapeFrom7bit(command.mid(5));
				LOG(("Sandbox Info: start address received %1").arg(
					gStartUrl));
				const auto response = QString("RES:%1_%2;").arg(
					QCoreApplication::applicationPid()).arg(0);
				socket->write(response.toLatin1());
				socket->flush();
			} else {
				LOG(("Sandbox Error: unknown command %1 passed in local socket"
					).arg(command));
			}
		}
		if (from > 0) {
			// Keeps the unfinished rest for the next read: of "CMD:show;SEN" the first 9
			// characters are done and "SEN" stays.
			buffer = buffer.mid(from);
		}
		if (ended) {
			LOG(("Sandbox Error: zero byte in local socket, client dropped"));
			// Only noted here, since erasing from the list inside the loop over it would
			// invalidate the iteration.
			dropped.push_back(socket);
		} else if (buffer.size() > kMaxClientBuffer) {
			// Finished commands are already cut off, so the limit of 65536 bytes applies to the
			// unfinished rest alone, not to a long run of short commands.
			LOG(("Sandbox Error: unterminated command of %1 bytes in local "
				"socket, client dropped").arg(buffer.size()));
			dropped.push_back(socket);
		}
	}
	for (const auto socket : dropped) {
		const auto i = std::find_if(
			_localClients.begin(),
			_localClients.end(),
			[&](const auto &client) { return client.first == socket; });
		if (i != _localClients.end()) {
			_localClients.erase(i);
		}
		// Disconnected first, so that abort() does not queue a removeClients() call. deleteLater()
		// is needed because this socket's read signal may still be on the stack.
		socket->disconnect(this);
		socket->abort();
		socket->deleteLater();
	}
	// Opened once this handler has returned: an open may wait for events,
	// during which a client that went away is removed and deleted while
	// its read signal is still being delivered. Kept apart meanwhile, so
	// that the paths of the next client are not taken for this start's own.
	_receivedPaths.append(received);
	crl::post_main(this, [=] {
		// Several reads may post before the first of these calls runs; that one takes the whole
		// list and the others find it empty.
		if (!_receivedPaths.isEmpty()) {
			gSendPaths.append(std::exchange(_receivedPaths, {}));
		}
		if (_application) {
			_application->checkSendPaths();
		}
	});
}

// Goes by the state of the sockets, not by the sender, so one call may remove several clients and
// the calls queued for the others find nothing to do.
void Sandbox::removeClients() {
	DEBUG_LOG(("Sandbox Info: remove clients slot called, clients %1"
		).arg(_localClients.size()));
	for (auto i = _localClients.begin(); i != _localClients.end();) {
		if (i->first->state() != QLocalSocket::ConnectedState) {
			DEBUG_LOG(("Sandbox Info: removing client"));
			i->first->disconnect(this);
			i->first->deleteLater();
			i = _localClients.erase(i);
		} else {
			++i;
		}
	}
}

// Reached from aboutToQuit or directly from start(); the state check makes a second call harmless.
void Sandbox::closeApplication() {
	if (GlobalLaunchState == LaunchState::Closing) {
		return;
	}
	// Set before anything is torn down, so that socketError() ignores errors caused by closing the
	// sockets.
	GlobalLaunchState = LaunchState::Closing;

	_application = nullptr;
	// No crash copy may appear after the views deleted theirs.
	Graphics::finishCrashRecordWrites();

	_localServer->close();
	// The list is emptied before the sockets close, so a removeClients() call queued by the
	// closing finds no entries.
	for (const auto &[socket, buffer] : std::exchange(_localClients, {})) {
		socket->close();
	}
	_localSocket->close();
}

bool Sandbox::event(QEvent *e) {
	const auto type = e->type();
	if (GlobalLaunchState == LaunchState::Running) {
		// Both events go through QuitRequest(), so that QuitStarted() is true before the loop
		// ends. The quit event stops here because the request has already done its work; once the
		// state has changed, events pass to Qt unaltered.
		if (type == QEvent::Close) {
			QuitRequest();
		} else if (type == QEvent::Quit) {
			QuitRequest();
			e->ignore();
			return false;
		}
	}
	return QApplication::event(e);
}

bool Sandbox::notify(QObject *receiver, QEvent *e) {
	const auto invoke = (e->type() == base::InvokeQueuedEvent::kType);
	// The nesting counters belong to the main thread and have no lock, so other threads pass by
	// them; queued invocations are still run here.
	if (QThread::currentThreadId() != _mainThreadId) {
		if (invoke) {
			static_cast<base::InvokeQueuedEvent*>(e)->invoke();
			return true;
		}
		return QApplication::notify(receiver, e);
	}

	++_eventNestingLevel;
	// Lowers the level on every way out, including the early returns below.
	const auto guard = gsl::finally([&] { decrementEventNestingLevel(); });
	if (e->type() == QEvent::UpdateRequest) {
		// A subscriber may delete the receiver while handling the notice; delivering the event
		// after that would use a dead object.
		const auto weak = QPointer<QObject>(receiver);
		_widgetUpdateRequests.fire({});
		if (!weak) {
			return true;
		}
	}
	if (invoke) {
		static_cast<base::InvokeQueuedEvent*>(e)->invoke();
		return true;
	}
	return QApplication::notify(receiver, e);
}

bool Sandbox::nativeEventFilter(
		const QByteArray &/*eventType*/,
		void */*message*/,
		long */*result*/) {
	// A native event is delivered by the loop now running, so the current depth is that loop's
	// level. Returning false lets Qt handle the event as usual.
	registerEnterFromEventLoop();
	return false;
}

void Sandbox::registerEnterFromEventLoop() {
	Expects(_eventNestingLevel >= _loopNestingLevel);

	// Records a loop running inside an event handler. With one event open and the loop level at 0,
	// 0 is pushed and the level becomes 1. At an equal level the loop is already known and nothing
	// is pushed.
	if (_eventNestingLevel > _loopNestingLevel) {
		_previousLoopNestingLevels.push_back(_loopNestingLevel);
		_loopNestingLevel = _eventNestingLevel;
	}
}

void Sandbox::enterFromEventLoop(FnMut<void()> &&method) {
	// Must come before the increment: afterwards the method's own level would be taken for the
	// loop's.
	registerEnterFromEventLoop();
	++_eventNestingLevel;
	const auto guard = gsl::finally([&] { decrementEventNestingLevel(); });
	method();
}

void Sandbox::decrementEventNestingLevel() {
	Expects(_eventNestingLevel >= _loopNestingLevel);

	// The event that contained a nested loop is ending, so the outer loop's level returns: with
	// both levels at 1 and 0 on the stack, the loop level goes to 0 and then the event level does
	// too.
	if (_eventNestingLevel == _loopNestingLevel) {
		_loopNestingLevel = _previousLoopNestingLevels.back();
		_previousLoopNestingLevels.pop_back();
	}
	if (_eventNestingLevel == _loopNestingLevel) {
		Assert(!_previousLoopNestingLevels.empty());
		_loopNestingLevel = _previousLoopNestingLevels.back();
		_previousLoopNestingLevels.pop_back();
	}
	--_eventNestingLevel;

	Ensures(_eventNestingLevel >= _loopNestingLevel);
}

// Fires on the main thread just before each update request is delivered to its receiver.
rpl::producer<> Sandbox::widgetUpdateRequests() const {
	return _widgetUpdateRequests.events();
}

Sandbox::~Sandbox() {
	// Ends the signal subscription before the object it listens to is destroyed.
	_lifetime.destroy();
	_quitSignals = nullptr;
	// The hooks and the update source call into this object, so they are cleared while its members
	// still exist.
	Global::SetProcessHooks({});
	Ui::MainQueueProcessor::SetUpdateRequests(nullptr);
	_widgetUpdateRequests.fire_done();
	_lockFile = nullptr;
	// The list holds plain pointers to sockets owned by the server, so it is emptied before the
	// server goes.
	_localClients.clear();
	_application = nullptr;
	_localSocket = nullptr;
	_localServer = nullptr;
}

// Keeps ASCII and writes other characters, control codes and '%' itself as '%' with four hex
// digits: U+00E9 becomes "%00e9" and "%" becomes "%0025". A character beyond 16 bits becomes two
// such groups, one for each surrogate.
QString EscapeTo7bit(const QString &text) {
	auto result = QString();
	result.reserve(text.size() * 2);
	for (const auto ch : text) {
		const auto code = ch.unicode();
		if (code >= 0x20 && code < 0x80 && ch != '%') {
			result.append(ch);
		} else {
			result.append('%').append(
				QString("%1").arg(code, 4, 16, QChar('0')));
		}
	}
	return result;
}

QString EscapeFrom7bit(const QString &text) {
	auto result = QString();
	result.reserve(text.size());
	for (auto i = 0, size = int(text.size()); i != size; ++i) {
		// The fourth digit must still lie inside the text: in "%0041" it is at index 4 of size 5.
		// A '%' without four hex digits after it, as in "100%", is kept as it stands.
		if (text.at(i) == '%' && i + 4 < size) {
			auto code = ushort(0);
			auto digits = 0;
			for (; digits != 4; ++digits) {
				const auto digit = HexDigit(text.at(i + 1 + digits));
				if (digit < 0) {
					break;
				}
				code = ushort(code * 16 + digit);
			}
			if (digits == 4) {
				result.append(QChar(code));
				// Skips the four digits; the loop's own step passes the '%'.
				i += 4;
				continue;
			}
		}
		result.append(text.at(i));
	}
	return result;
}

} // namespace Core
