#pragma once

#include "base/basic_types.h"
#include "rpl/event_stream.h"
#include "rpl/lifetime.h"
#include "rpl/producer.h"

#include <QtCore/QAbstractNativeEventFilter>
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QApplication>
#include <QtNetwork/QLocalSocket>

#include <gsl/pointers>

#include <memory>
#include <vector>

class QLocalServer;
class QLockFile;

namespace Core {

class Launcher;
class Application;
class QuitSignals;

// The Qt application object. It keeps the event-nesting bookkeeping that
// main-thread tasks run inside, feeds update requests to the main-queue
// processor, and makes sure one instance runs per installation: a second
// start hands its paths and a command to the first over a local socket.
class Sandbox final
	: public QApplication
	, private QAbstractNativeEventFilter {
public:
	Sandbox(gsl::not_null<Launcher*> launcher, int &argc, char **argv);
	~Sandbox();

	[[nodiscard]] static Sandbox &Instance();

	// The single-instance start; returns the exit code.
	int start();

	void closeApplication();

	// Runs the method as if entered from the event loop.
	void enterFromEventLoop(FnMut<void()> &&method);

	[[nodiscard]] rpl::producer<> widgetUpdateRequests() const;

	// Crash-copy block: true once a quit was asked for or runs.
	[[nodiscard]] static bool QuitStarted();
	// Quits the loop once it runs, or makes start() return at once; a
	// second request does nothing.
	static void QuitRequest();

	// A restart hands the single-instance server to the new process;
	// when the new one did not start, this one listens again.
	void closeSingleInstance();
	void listenSingleInstance();

	bool event(QEvent *e) override;
	bool notify(QObject *receiver, QEvent *e) override;

private:
	bool nativeEventFilter(
		const QByteArray &eventType,
		void *message,
		long *result) override;

	void registerEnterFromEventLoop();
	void decrementEventNestingLevel();

	void setupScreenScale();
	void launchApplication();

	// Second instance.
	void socketConnected();
	void socketWritten(qint64 bytes);
	void socketReading();
	void socketDisconnected();
	void socketError(QLocalSocket::LocalSocketError error);

	// First instance.
	void newInstanceConnected();
	void readClients();
	void removeClients();

	const Qt::HANDLE _mainThreadId = nullptr;
	int _eventNestingLevel = 0;
	int _loopNestingLevel = 0;
	std::vector<int> _previousLoopNestingLevels;

	const gsl::not_null<Launcher*> _launcher;
	std::unique_ptr<Application> _application;

	QString _localServerName;
	QString _localSocketReadData;
	std::vector<std::pair<QLocalSocket*, QByteArray>> _localClients;
	// Handed over by other starts, opened once the read handler returned.
	QStringList _receivedPaths;
	std::unique_ptr<QLockFile> _lockFile;
	bool _secondInstance = false;
	bool _started = false;

	std::unique_ptr<QLocalServer> _localServer;
	std::unique_ptr<QLocalSocket> _localSocket;

	rpl::event_stream<> _widgetUpdateRequests;

	// TERM and HUP quit as the single-instance "quit" command does.
	std::unique_ptr<QuitSignals> _quitSignals;
	rpl::lifetime _lifetime;

};

// Single-instance wire text: 0x20..0x7F except "%" as is, every other
// UTF-16 unit as "%" and four lower-case hexadecimal digits.
[[nodiscard]] QString EscapeTo7bit(const QString &text);
[[nodiscard]] QString EscapeFrom7bit(const QString &text);

} // namespace Core
