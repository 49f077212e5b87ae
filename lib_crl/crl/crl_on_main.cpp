#include "crl/crl_on_main.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QObject>

#include <atomic>

namespace crl::details {
namespace {

enum class MainState {
	Waiting,
	Running,
	Finished,
};

// A main-thread object that drains the queue when a wake event reaches it.
class MainWaker final : public QObject {
public:
	static QEvent::Type EventType();

protected:
	bool event(QEvent *e) override;

};

task_list MainList;
std::atomic<MainState> State = MainState::Waiting;
std::atomic<bool> WakePosted = false;
std::atomic<MainWaker*> Waker = nullptr;

// Taken from MainList but not yet run; main thread only, so that a drain
// started from inside a task goes on in posting order.
list_entry *PendingFirst = nullptr;
list_entry *PendingLast = nullptr;

QEvent::Type MainWaker::EventType() {
	static const auto result = QEvent::Type(QEvent::registerEventType());
	return result;
}

bool MainWaker::event(QEvent *e) {
	if (e->type() != EventType()) {
		return QObject::event(e);
	}
	WakePosted = false;
	drain_main_queue();
	return true;
}

void PostWake() {
	if (const auto waker = Waker.load()) {
		QCoreApplication::postEvent(waker, new QEvent(MainWaker::EventType()));
	}
}

void TakePending() {
	const auto first = MainList.take_all();
	if (!first) {
		return;
	}
	auto last = first;
	while (last->next) {
		last = last->next;
	}
	if (PendingLast) {
		PendingLast->next = first;
	} else {
		PendingFirst = first;
	}
	PendingLast = last;
}

void InvokeEntry(void *data) {
	run_entry(static_cast<list_entry*>(data));
}

// Tasks still queued when the application object goes are freed unrun,
// and so is everything posted after.
void MainQueueFinish() {
	State = MainState::Finished;
	TakePending();
	const auto first = std::exchange(PendingFirst, nullptr);
	PendingLast = nullptr;
	free_entries(first);
}

void MainQueueStart() {
	if (!Waker.load()) {
		// Kept for the life of the process: a late poster may still
		// hold the pointer while the application object goes away.
		Waker = new MainWaker();
	}
	qAddPostRoutine(MainQueueFinish);
	State = MainState::Running;

	// Tasks posted before the application existed could not wake it.
	WakePosted = true;
	PostWake();
}

} // namespace

main_wrapper _main_wrapper = &empty_main_wrapper;

void empty_main_wrapper(void (*invoke)(void*), void *data) {
	invoke(data);
}

void push_main(list_entry *entry) {
	if (State.load() == MainState::Finished) {
		free_entry(entry);
		return;
	}
	MainList.push(entry);
	if (State.load() == MainState::Finished) {
		// The application went away meanwhile; whoever takes the list
		// first frees what is left.
		free_entries(MainList.take_all());
	} else if (!WakePosted.exchange(true)) {
		PostWake();
	}
}

void drain_main_queue() {
	if (State.load() == MainState::Finished) {
		return;
	}
	TakePending();
	while (const auto entry = PendingFirst) {
		PendingFirst = entry->next;
		if (!PendingFirst) {
			PendingLast = nullptr;
		}
		entry->next = nullptr;
		_main_wrapper(&InvokeEntry, entry);
	}
}

} // namespace crl::details

// Runs in every application object's constructor, on the main thread.
static void CrlMainQueueStart() {
	crl::details::MainQueueStart();
}
Q_COREAPP_STARTUP_FUNCTION(CrlMainQueueStart)
