#include "core/quit_signals.h"

#include "base/debug_log.h"

#include <QtCore/QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace Core {
namespace {

constexpr int kQuitSignals[] = { SIGTERM, SIGHUP };

// A main thread that has not read a quit signal this long after it came
// is taken as hung.
constexpr auto kAnswerSeconds = 5u;

// Read end, write end; never closed: a signal may come at any moment
// until the process has ended.
int QuitSignalPipe[2] = { -1, -1 };

// Quit signals not read yet by the main thread, and TERMs caught.
std::atomic<int> Unanswered = 0;
std::atomic<int> Terms = 0;

// The main thread does not answer: the process ends at once, as the
// signal's default would have ended it. Unsaved labels are left in their
// crash copies and the run's marker stays, so the next start offers them.
void EndUnanswered(int signum) {
	const char text[] = "Quit signal not answered, ending the process.\n";
	[[maybe_unused]] const auto written = ::write(2, text, sizeof(text) - 1);
	::signal(signum, SIG_DFL);
	sigset_t own;
	sigemptyset(&own);
	sigaddset(&own, signum);
	::sigprocmask(SIG_UNBLOCK, &own, nullptr);
	::raise(signum);
	::_exit(128 + signum);
}

void EndAfterAlarm(int) {
	if (Unanswered.load() > 0) {
		EndUnanswered(SIGTERM);
	}
}

void WriteQuitSignal(int signum) {
	const auto saved = errno;
	if (signum == SIGTERM && Terms.fetch_add(1) > 0) {
		// A second TERM: the first did not end the program.
		EndUnanswered(signum);
	}
	Unanswered.fetch_add(1);
	::alarm(kAnswerSeconds);
	const auto byte = static_cast<unsigned char>(signum);

	// A full pipe has quits enough waiting.
	[[maybe_unused]] const auto written = ::write(
		QuitSignalPipe[1],
		&byte,
		1);
	errno = saved;
}

} // namespace

void QuitSignals::Install() {
	if (QuitSignalPipe[0] >= 0) {
		return;
	} else if (pipe2(QuitSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
		LOG(("Quit Signals Error: no pipe, error %1.").arg(errno));
		QuitSignalPipe[0] = QuitSignalPipe[1] = -1;
		return;
	}
	struct sigaction alarmAction;
	std::memset(&alarmAction, 0, sizeof(alarmAction));
	alarmAction.sa_handler = EndAfterAlarm;
	sigemptyset(&alarmAction.sa_mask);
	alarmAction.sa_flags = SA_RESTART;
	sigaction(SIGALRM, &alarmAction, nullptr);
	for (const auto signum : kQuitSignals) {
		struct sigaction previous;
		std::memset(&previous, 0, sizeof(previous));
		if (sigaction(signum, nullptr, &previous) == 0
			&& !(previous.sa_flags & SA_SIGINFO)
			&& previous.sa_handler == SIG_IGN) {
			continue;
		}
		struct sigaction action;
		std::memset(&action, 0, sizeof(action));
		action.sa_handler = WriteQuitSignal;
		sigemptyset(&action.sa_mask);
		action.sa_flags = SA_RESTART;
		sigaction(signum, &action, nullptr);
	}
}

QuitSignals::QuitSignals() {
	if (QuitSignalPipe[0] < 0) {
		return;
	}
	_notifier = std::make_unique<QSocketNotifier>(
		QuitSignalPipe[0],
		QSocketNotifier::Read);
	QObject::connect(
		_notifier.get(),
		&QSocketNotifier::activated,
		[=] { read(); });
}

QuitSignals::~QuitSignals() = default;

rpl::producer<int> QuitSignals::caught() const {
	return _caught.events();
}

void QuitSignals::read() {
	auto caught = std::vector<int>();
	unsigned char bytes[64];
	while (true) {
		const auto count = ::read(QuitSignalPipe[0], bytes, sizeof(bytes));
		if (count < 0 && errno == EINTR) {
			continue;
		} else if (count <= 0) {
			break;
		}
		caught.insert(caught.end(), bytes, bytes + count);
	}
	if (!caught.empty()) {
		// Answered: the quit goes its usual way, unhurried.
		::alarm(0);
		Unanswered.fetch_sub(int(caught.size()));
	}
	for (const auto signum : caught) {
		_caught.fire_copy(signum);
	}
}

} // namespace Core
