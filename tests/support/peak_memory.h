#pragma once

namespace Tests {

// The peak resident size of this process in kB, after `reset` starts it
// again from the current size; -1 where the system does not tell.
[[nodiscard]] long long PeakResidentKb(bool reset);

} // namespace Tests
