#pragma once

#include <cstdio>
#include <cstdlib>

// A failed check inside the child process of a death test: gtest's own
// checks do not reach the parent from there, an exit code does.
#define CHILD_CHECK(condition) \
	((condition) \
		? void(0) \
		: (std::fprintf(stderr, "failed: %s\n", #condition), std::exit(1)))
