#pragma once

#include "base/unique_function.h"

#include <type_traits>
#include <utility>
#include <vector>

namespace rpl {

// An ordered list of clean-up callbacks, run last-added first when the
// lifetime ends. Subscriptions and the state they allocate are parked here.
class lifetime {
public:
	lifetime() = default;
	lifetime(lifetime &&other) noexcept
	: _callbacks(std::exchange(other._callbacks, {})) {
	}
	lifetime &operator=(lifetime &&other) noexcept {
		if (this != &other) {
			std::swap(_callbacks, other._callbacks);
			other.destroy();
		}
		return *this;
	}
	lifetime(const lifetime &other) = delete;
	lifetime &operator=(const lifetime &other) = delete;

	template <
		typename Destroy,
		typename = std::enable_if_t<
			!std::is_same_v<std::decay_t<Destroy>, lifetime>
			&& std::is_invocable_r_v<void, std::decay_t<Destroy>&>>>
	lifetime(Destroy &&destroy) {
		_callbacks.emplace_back(wrap(std::forward<Destroy>(destroy)));
	}

	~lifetime() {
		// Callbacks added while this runs are freed uncalled with the vector.
		destroy();
	}

	[[nodiscard]] bool empty() const {
		return _callbacks.empty();
	}

	template <
		typename Destroy,
		typename = std::enable_if_t<
			!std::is_same_v<std::decay_t<Destroy>, lifetime>
			&& std::is_invocable_r_v<void, std::decay_t<Destroy>&>>>
	void add(Destroy &&destroy) {
		_callbacks.emplace_back(wrap(std::forward<Destroy>(destroy)));
	}

	// Merges the other list behind ours, keeping its order; no nested
	// lifetime remains, so ending this one is one flat pass.
	void add(lifetime &&other) {
		if (other._callbacks.empty() || &other == this) {
			return;
		} else if (_callbacks.empty()) {
			_callbacks = std::exchange(other._callbacks, {});
			return;
		}
		_callbacks.insert(
			_callbacks.end(),
			std::make_move_iterator(other._callbacks.begin()),
			std::make_move_iterator(other._callbacks.end()));
		other._callbacks.clear();
	}

	template <typename Type, typename ...Args>
	Type *make_state(Args &&...args) {
		const auto result = new Type(std::forward<Args>(args)...);
		add([=] {
			static_assert(sizeof(Type) > 0, "Can't delete an incomplete type.");
			delete result;
		});
		return result;
	}

	// The list is taken out first: a callback may add to this lifetime (the
	// new entries wait for the next destroy) or end the lifetime's owner.
	void destroy() {
		if (_callbacks.empty()) {
			return;
		}
		auto callbacks = std::exchange(_callbacks, {});
		for (auto i = callbacks.rbegin(), e = callbacks.rend(); i != e; ++i) {
			(*i)();
		}
	}

private:
	using Callback = base::unique_function<void()>;

	template <typename Destroy>
	static Callback wrap(Destroy &&destroy) {
		if constexpr (std::is_same_v<std::decay_t<Destroy>, Callback>) {
			return std::forward<Destroy>(destroy);
		} else {
			return Callback(std::decay_t<Destroy>(std::forward<Destroy>(destroy)));
		}
	}

	std::vector<Callback> _callbacks;

};

} // namespace rpl
