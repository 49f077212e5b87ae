#pragma once

#include "rpl/event_stream.h"
#include "rpl/producer.h"

#include <memory>

class QSocketNotifier;

namespace Core {

// TERM and HUP, as a log-out or a shut-down of the system sends them, as
// events on the main thread, where the program can end as it does when
// it quits: the handler only writes the signal's number into a pipe.
// A main thread that does not read it within a few seconds, or a second
// TERM, ends the process at once; unsaved labels stay in their crash
// copies for the next start.
class QuitSignals final {
public:
	// Once, before the application object: from then on both signals are
	// caught for the rest of the process, and one caught before an
	// instance reads them waits in the pipe. A signal the process was
	// started with ignored (as nohup does) stays ignored.
	static void Install();

	// On the main thread, once the application object exists. Without
	// Install it reports nothing.
	QuitSignals();
	~QuitSignals();

	// The number of each signal caught.
	[[nodiscard]] rpl::producer<int> caught() const;

private:
	void read();

	std::unique_ptr<QSocketNotifier> _notifier;
	rpl::event_stream<int> _caught;

};

} // namespace Core
