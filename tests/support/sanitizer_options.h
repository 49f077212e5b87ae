#pragma once

// The undefined-behaviour and thread sanitizers' options, defined once in
// every test executable (through its main) and in every program a test
// starts (tavrio_test_sanitizer_options): a started program inherits no
// options from the test's main, and the thread sanitizer needs the
// suppressions of Qt's hand-offs there too. An option set in the
// environment still wins.
extern "C" {
const char *__ubsan_default_options() {
	return "print_stacktrace=1:halt_on_error=1";
}
const char *__tsan_default_options() {
	return "handle_segv=0:suppressions=" TAVRIO_SOURCE_DIR "/tests/crl/tsan.supp";
}
} // extern "C"
