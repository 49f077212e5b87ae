#pragma once

namespace Core {

// The kind of a canvas element: what its ID() returns and what its element
// object stores under "type"; the element palette and the Excel column kinds
// use the same numbers. 50 is the data-bound base, never stored.
enum GraphicsType : int {
	Picture = 0,
	Sticker = 2,
	DateTime = 3,
	Text = 4,
	QrCode = 5,
	BarCode = 9,
	Line = 10,
	Shape = 11,
	Address = 12,
	SerialNumber = 13,
	Rfid = 14,
	Table = 15,
	ExcelBase = 50,
};

// Whether a stored "type" names a kind that makes an item.
[[nodiscard]] bool IsStoredGraphicsType(int type);

} // namespace Core
