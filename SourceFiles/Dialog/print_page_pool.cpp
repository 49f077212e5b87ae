#include "Dialog/print_page_pool.h"

#include <algorithm>

namespace Dialog {
namespace {

// More threads than this gain nothing: the printer takes a page in
// milliseconds, and a page renders in about one.
constexpr auto kMostThreads = 4;

} // namespace

PrintPagePool::PrintPagePool(
	int first,
	int last,
	Render render,
	int threads,
	int ahead)
: _last(last)
, _ahead(std::max(ahead, 1))
, _render(std::move(render))
, _next(first)
, _wanted(first) {
	const auto count = std::clamp(
		threads,
		1,
		std::max(std::min(_ahead, last - first + 1), 1));
	// Plain threads: the font cache of each warns once that it cannot
	// start its trimming timer without an event loop, but it also trims
	// itself as it takes new font engines, so it stays bounded.
	_threads.reserve(count);
	for (auto i = 0; i != count; ++i) {
		_threads.emplace_back([=] { work(); });
	}
}

PrintPagePool::~PrintPagePool() {
	cancel();
	for (auto &thread : _threads) {
		thread.join();
	}
}

int PrintPagePool::DefaultThreads() {
	const auto cores = int(std::thread::hardware_concurrency());
	return std::clamp(cores - 1, 1, kMostThreads);
}

void PrintPagePool::work() {
	auto lock = std::unique_lock(_mutex);
	while (true) {
		_taken.wait(lock, [&] {
			return _cancelled
				|| (_next > _last)
				|| (_next < _wanted + _ahead);
		});
		if (_cancelled || _next > _last) {
			return;
		}
		const auto page = _next++;
		lock.unlock();
		auto made = _render(page);
		lock.lock();
		if (_cancelled) {
			return;
		}
		_ready.emplace(page, std::move(made));
		_rendered.notify_all();
	}
}

std::optional<PrintedPage> PrintPagePool::take(int page) {
	auto lock = std::unique_lock(_mutex);
	if (_cancelled || page != _wanted || page > _last) {
		return std::nullopt;
	}
	_rendered.wait(lock, [&] {
		return _cancelled || _ready.count(page);
	});
	if (_cancelled) {
		return std::nullopt;
	}
	const auto i = _ready.find(page);
	auto result = std::move(i->second);
	_ready.erase(i);
	++_wanted;
	_taken.notify_all();
	return result;
}

void PrintPagePool::cancel() {
	{
		const auto lock = std::lock_guard(_mutex);
		_cancelled = true;
		_ready.clear();
	}
	_taken.notify_all();
	_rendered.notify_all();
}

} // namespace Dialog
