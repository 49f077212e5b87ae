/*
 * Keeps one process-wide callback and calls it on every look-up, so no host pointer is cached
 * here.
 */
#include "Workspace/editor_host.h"

#include "Graphics/widgets/tab_widget.h"

namespace Workspace {
namespace {

Fn<EditorHost*()> CurrentSource;

} // namespace

void EditorHost::SetCurrentSource(Fn<EditorHost*()> source) {
	CurrentSource = std::move(source);
}

EditorHost *EditorHost::Current() {
	return CurrentSource ? CurrentSource() : nullptr;
}

Graphics::View *EditorHost::CurrentView() {
	const auto host = Current();
	// Null at either step passes through, so callers check only the result.
	const auto tabs = host ? host->tabWidget() : nullptr;
	return tabs ? tabs->currentView() : nullptr;
}

} // namespace Workspace
