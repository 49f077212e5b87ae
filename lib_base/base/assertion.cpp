#include "base/assertion.h"

#include "base/integration.h"

#include <QtCore/QString>

#include <cstdlib>

namespace base::assertion {
namespace {

// Kept volatile so the compiler cannot prove the write undefined and drop it.
int * volatile NullTarget = nullptr;

} // namespace

const char *extract_basename(const char *path, std::size_t size) {
	if (!path) {
		return path;
	}
	const char *result = path;
	for (std::size_t i = 0; i + 1 < size && path[i] != '\0'; ++i) {
		if (path[i] == '/' || path[i] == '\\') {
			result = path + i + 1;
		}
	}
	return result;
}

void log(const char *message, const char *file, int line) {
	const auto use = Integration::Use();
	const auto instance = use.get();
	if (!instance) {
		return;
	}
	const auto text = QString::fromUtf8(message)
		+ ' '
		+ QString::fromUtf8(file)
		+ ':'
		+ QString::number(line);
	instance->logAssertionViolation(text);
}

// The write through null is the point: the undefined-behaviour sanitizer
// must let it raise SIGSEGV as it does in every other build.
#if defined(__GNUC__) || defined(__clang__)
__attribute__((no_sanitize("undefined")))
#endif
void fail(const char *message, const char *file, int line) {
	log(message, file, line);

	// A write through a null pointer raises SIGSEGV, which the crash
	// handler records together with the backtrace of this site.
	*NullTarget = 0;

	std::abort();
}

} // namespace base::assertion
