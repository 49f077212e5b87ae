#pragma once

#include <algorithm>

namespace Dialog {

// Takes from `left` what a gap of `full` pixels can give down to `least`,
// and returns what the gap keeps: a window lower than a dialog takes its
// room from the dialog's gaps one by one, in the order the dialog asks.
[[nodiscard]] inline int GiveUp(int &left, int full, int least) {
	const auto taken = std::min(left, std::max(full - least, 0));
	left -= taken;
	return full - taken;
}

} // namespace Dialog
