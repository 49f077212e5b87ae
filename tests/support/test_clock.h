#pragma once

#include "crl/crl_time.h"

#include <QtCore/QDateTime>

namespace Tests {

// While alive, crl::now() (and with it crl::wall_now()) stands still
// until the test moves it. One at a time per process.
class TestClock final {
public:
	TestClock() {
		Now() = crl::now();
		crl::details::set_test_clock(&Read);
	}
	TestClock(const TestClock &other) = delete;
	TestClock &operator=(const TestClock &other) = delete;
	~TestClock() {
		crl::details::set_test_clock(nullptr);
	}

	void advance(crl::time ms) {
		Now() += ms;
	}
	// Puts the wall clock at a local date and time, half a second in so
	// that the clocks' own drift stays inside that second.
	void setWall(const QDateTime &when) {
		Now() += when.toMSecsSinceEpoch() + 500 - crl::wall_now();
	}

private:
	[[nodiscard]] static crl::time &Now() {
		static auto value = crl::time(0);
		return value;
	}
	[[nodiscard]] static crl::time Read() {
		return Now();
	}

};

} // namespace Tests
