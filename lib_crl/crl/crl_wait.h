#pragma once

#include "crl/crl_time.h"

namespace crl {

// The one seam for the program's fixed waits: thread sleeps, timer
// intervals and network transfer time-outs. Code always asks for its
// production value; tests install a mapping that shrinks the waits (and
// may record what was asked), so nothing waits for seconds under test.

// The wait to use for a fixed wait of `ms` milliseconds. Without a test
// mapping it is `ms` itself; a positive wait never maps below 1, so a
// shrunk time-out never turns into "no time-out".
[[nodiscard]] time wait(time ms);

// Blocks the calling thread for wait(ms).
void sleep(time ms);

namespace details {

// Null restores the production waits. Safe to call while other threads
// are waiting; the mapping itself must be callable from any thread.
using wait_mapping = time (*)(time ms);
void set_wait_mapping(wait_mapping mapping);

} // namespace details
} // namespace crl
