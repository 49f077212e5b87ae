/*
 * Narrows the tabs' current host to an editor window, with null for no host or another type.
 */
#include "Dialog/editor_window.h"

namespace Dialog {

EditorWindow *EditorWindow::Current() {
	return dynamic_cast<EditorWindow*>(Workspace::EditorHost::Current());
}

QWidget *EditorWindow::CurrentWidget() {
	const auto window = Current();
	return window ? window->hostWidget() : nullptr;
}

} // namespace Dialog
