#pragma once

namespace Tests {

[[nodiscard]] const void *UsbPrinterFromOtherUnit();
[[nodiscard]] const void *LabelListTaskFromOtherUnit();

} // namespace Tests
