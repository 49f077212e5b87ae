#pragma once

#include "Dialog/print_page.h"

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace Dialog {

// Renders the pages of a print run ahead of the printer on a few threads
// of its own: each page once, handed over in order, never more than
// `ahead` pages rendered or rendering beyond the last one taken, so that a
// long run holds a few pages, not all of them. `render` is called on the
// pool's threads and must touch nothing the main thread changes.
class PrintPagePool final {
public:
	using Render = std::function<PrintedPage(int page)>;

	PrintPagePool(int first, int last, Render render, int threads, int ahead);
	PrintPagePool(const PrintPagePool &other) = delete;
	PrintPagePool &operator=(const PrintPagePool &other) = delete;
	// Cancels and waits for the pages being rendered.
	~PrintPagePool();

	// The threads a run is given: a few, and never all the cores.
	[[nodiscard]] static int DefaultThreads();
	static constexpr auto kDefaultAhead = 8;

	// Waits for `page`, the next one not taken, and hands it over; nothing
	// for a page out of order or out of the run, or once cancelled.
	[[nodiscard]] std::optional<PrintedPage> take(int page);

	// Renders no further page and gives nothing more; the pages being
	// rendered are finished and dropped.
	void cancel();

	[[nodiscard]] int threads() const {
		return int(_threads.size());
	}

private:
	void work();

	const int _last = 0;
	const int _ahead = 1;
	const Render _render;

	std::mutex _mutex;
	std::condition_variable _rendered;
	std::condition_variable _taken;
	// The next page a thread renders, and the next page handed over.
	int _next = 0;
	int _wanted = 0;
	bool _cancelled = false;
	std::map<int, PrintedPage> _ready;

	std::vector<std::thread> _threads;

};

} // namespace Dialog
