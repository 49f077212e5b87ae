#pragma once

#include <cstdio>
#include <cstdlib>

namespace Tests {

// Ends a death test's child. Static destructors must not run there: the
// program's background threads may still be inside Qt and would meet it
// torn down under them.
[[noreturn]] inline void EndChild(int code) {
	std::fflush(nullptr);
	std::_Exit(code);
}

} // namespace Tests

// A failed check inside the child process of a death test: gtest's own
// checks do not reach the parent from there, an exit code does.
#define CHILD_CHECK(condition) \
	((condition) \
		? void(0) \
		: (std::fprintf(stderr, "failed: %s\n", #condition), \
			::Tests::EndChild(1)))
