#pragma once

#include <functional>

namespace Dialog {
class Progress;
} // namespace Dialog

namespace Tests {

// Shows every solution of every printer error and failure code in the
// shown `dialog`, in each language the program offers, and checks that
// the hint holds it whole with the buttons below it, that the dialog
// keeps its own size for a text of up to two lines and grows for a longer
// one, centred in the window, and that it comes back to its size when the
// hint goes. `settle` lets the dialog's queued work run.
void CheckEveryHintWhole(
	Dialog::Progress *dialog,
	const std::function<void()> &settle);

} // namespace Tests
