#include "Workspace/editor_host.h"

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

} // namespace Workspace
