#pragma once

namespace RightBar {

// Runs `change` with the widget's signals blocked, so that a control set
// from the model does not report the value back as the user's edit.
template <typename Widget, typename Change>
void SetBlocked(Widget *widget, Change &&change) {
	const auto blocked = widget->blockSignals(true);
	change();
	widget->blockSignals(blocked);
}

} // namespace RightBar
