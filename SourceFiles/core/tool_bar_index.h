#pragma once

namespace ToolBar {

// The editing commands shared by the tool bar, the alignment popup, the
// main widget's menu commands and the scene's command table. The values
// are stable: menus and the line element's rotate button send them as
// numbers.
enum Index : int {
	Create = 0,
	Open = 1,
	Save = 2,
	Revocation = 3,
	Restore = 4,
	Align = 5,
	Rotate = 6,
	Mirror = 7,
	Lock = 8,
	UnLock = 9,
	SelectAll = 10,
	MoveLeft = 11,
	MoveHorCenter = 12,
	MoveRight = 13,
	MoveTop = 14,
	MoveVerCenter = 15,
	MoveBottom = 16,
	HorizontalEquidistant = 17,
	VerticalEquidistant = 18,
	ViewData = 19,
	Anticlockwise = 20,
	Top = 21,
	Lower = 22,
	Raise = 23,
	Bottom = 24,
	Remove = 25,
	Copy = 26,
	Cut = 27,
	Paste = 28,
};

} // namespace ToolBar
