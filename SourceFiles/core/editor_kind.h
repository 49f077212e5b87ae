#pragma once

namespace Workspace {

// Which editor a window shows: 0 home page, 1 general editor, 2 cable-label
// editor. Below the items, which behave differently in the cable editor.
enum class EditorKind : int {
	Home = 0,
	General = 1,
	Cable = 2,
};

} // namespace Workspace
