#pragma once

#include <QtCore/QString>

#include <optional>

class QDoubleSpinBox;

namespace Ui {
class CustomComboBox;
} // namespace Ui

namespace RightBar {

// The size a font-size box's text asks for: a whole number within the
// first and last entries of the box's list. Anything else (an empty text
// while the user clears the box, letters, a number out of range) asks for
// nothing, so no page reports or records a size from it.
[[nodiscard]] std::optional<int> FontSizeFromText(
	const QString &text,
	const Ui::CustomComboBox *box);

// What a spacing box holds after a change of its text: the number the
// box itself read in its own locale ("1,5" is 1.5 in German), and the text
// as shown, which the usage event keeps.
struct SpacingValue {
	double value = 0.;
	QString text;
};
[[nodiscard]] SpacingValue SpacingFromBox(const QDoubleSpinBox *box);

} // namespace RightBar
