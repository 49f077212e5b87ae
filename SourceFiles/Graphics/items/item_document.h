#pragma once

// Stand-in until the item document object lands here: only the item kinds,
// which the sheet selection already stores per column.
namespace Core {

// The number an item's ID() returns and its element object stores under
// "type"; the element palette and the Excel column kinds use it as well.
enum class GraphicsType : int {
	Image = 0,
	Sticker = 2,
	Time = 3,
	Text = 4,
	QrCode = 5,
	BarCode = 9,
	Line = 10,
	Shape = 11,
	Address = 12,
	SerialNumber = 13,
	Rfid = 14,
	Table = 15,
	Excel = 50,
};

} // namespace Core
