#pragma once

namespace base {

// Whether the calling thread is the application's own; false before the
// application object exists and after it is gone.
[[nodiscard]] bool OnMainThread();

} // namespace base
