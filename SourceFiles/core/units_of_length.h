#pragma once

#include <QtCore/QString>

namespace Core {

class Settings;

// Whether lengths are shown in millimetres: the unit setting when it is
// set (every value but millimetres means inches), else millimetres in
// every language but English.
[[nodiscard]] bool IsUnitsOfLengthMM(const Settings &settings);

// A length in millimetres as shown (millimetres or inches), and back.
[[nodiscard]] double ShownLength(double millimetres, bool unitsOfLengthMM);
[[nodiscard]] double LengthFromShown(double shown, bool unitsOfLengthMM);

// A label size text such as "50*30mm" in inches ("1.97*1.18in") when
// lengths are shown in inches; any other text comes back unchanged.
[[nodiscard]] QString LabelSizeToInch(
	const QString &size,
	bool unitsOfLengthMM);

} // namespace Core
