#pragma once

#include <QtCore/QChar>
#include <QtCore/QString>

namespace base {

// A month, day, hour, minute or second as two digits: "07", "42".
[[nodiscard]] inline QString TwoDigits(int value) {
	return QString("%1").arg(value, 2, 10, QChar('0'));
}

} // namespace base
