#pragma once

namespace Tests {

[[nodiscard]] const void *UsbPrinterFromOtherUnit();
[[nodiscard]] const void *LabelListTaskFromOtherUnit();
[[nodiscard]] const void *LoginFromOtherUnit();

} // namespace Tests
