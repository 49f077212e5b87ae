#pragma once

namespace Tests {

// The peak resident size of this process in kB, after `reset` starts it
// again from the current size; -1 where the system does not tell.
[[nodiscard]] long long PeakResidentKb(bool reset);

// What the allocator may add to the peak of a measurement that uses
// `usedKb`: under the address sanitizer freed memory is kept out of use
// (up to 256 MB) and each 8 bytes used take one of shadow.
[[nodiscard]] long long AllocatorSlackKb(long long usedKb);

} // namespace Tests
