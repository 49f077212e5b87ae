#pragma once

#include <cstddef>

// GSL's contract macros are read first and once, so that ours below stay
// in force whatever a file includes later (lib_base/gsl_contracts does the
// same for files that read GSL first).
#include <gsl/assert>

// Broken invariants log the failed condition through the integration and
// end the process, so the crash report carries the failing site.
namespace base::assertion {

// Part of the path after the last '/' or '\' within `size` bytes
// (the buffer length including its terminating zero).
const char *extract_basename(const char *path, std::size_t size);

void log(const char *message, const char *file, int line);
[[noreturn]] void fail(const char *message, const char *file, int line);

} // namespace base::assertion

#if defined(__GNUC__) || defined(__clang__)
#define BASE_ASSERTION_UNLIKELY(x) __builtin_expect(!!(x), 0)
#else
#define BASE_ASSERTION_UNLIKELY(x) (x)
#endif

#define BASE_ASSERTION_FILE \
	(::base::assertion::extract_basename(__FILE__, sizeof(__FILE__)))

#define AssertCustom(condition, message) \
	(BASE_ASSERTION_UNLIKELY(!(condition)) \
		? ::base::assertion::fail(message, BASE_ASSERTION_FILE, __LINE__) \
		: void(0))

#define Assert(condition) AssertCustom(condition, "\"" #condition "\"")

// GSL defines its own Expects / Ensures; ours report through the log.
#ifdef Expects
#undef Expects
#endif
#define Expects(condition) \
	AssertCustom(condition, "\"" #condition "\"")

#ifdef Ensures
#undef Ensures
#endif
#define Ensures(condition) \
	AssertCustom(condition, "\"" #condition "\"")

#ifdef Unexpected
#undef Unexpected
#endif
#define Unexpected(message) \
	::base::assertion::fail("Unexpected: " message, BASE_ASSERTION_FILE, __LINE__)
