#pragma once

#include "base/json.h"

#include <string>

namespace Tests {

using Json = json11::Json;

// A cell object with all of its keys, in "DejaVu Sans" 22 px.
[[nodiscard]] inline Json::object Cell(
		int row,
		int column,
		const std::string &text,
		Json::object changes = {}) {
	auto result = Json::object{
		{ "rowNum", row },
		{ "colNum", column },
		{ "width", 80 },
		{ "height", 40 },
		{ "isBold", false },
		{ "isItalic", false },
		{ "isUnderLine", false },
		{ "isDeleteLine", false },
		{ "horizontalAlign", 1 },
		{ "verticalAlign", 1 },
		{ "text", text },
		{ "stringList", Json::array{ text } },
		{ "fontId", 0 },
		{ "fontName", "DejaVu Sans" },
		{ "fontSize", 22 },
		{ "fontUrl", "" },
		{ "isSelected", false },
		{ "letterSpaces", 0 },
		{ "lineSpacing", 1. },
		{ "formItemMerge", Json::array() },
	};
	for (auto &[key, value] : changes) {
		result[key] = value;
	}
	return result;
}

// A grid of rows x columns with text "r,c" in every cell.
[[nodiscard]] inline Json::array Cells(int rows, int columns) {
	auto result = Json::array();
	for (auto row = 0; row != rows; ++row) {
		for (auto column = 0; column != columns; ++column) {
			result.push_back(Cell(
				row,
				column,
				std::to_string(row) + ',' + std::to_string(column)));
		}
	}
	return result;
}

// A table's side: `count` cells of `unit` each, past the int range for the
// hostile counts without overflowing on the way.
[[nodiscard]] inline Json Length(int unit, int count) {
	const auto value = static_cast<long long>(unit) * count;
	return (value == static_cast<int>(value))
		? Json(static_cast<int>(value))
		: Json(static_cast<double>(value));
}

[[nodiscard]] inline Json::object TableObject(
		int rows,
		int columns,
		Json cells,
		Json::object changes = {}) {
	auto result = Json::object{
		{ "type", 15 },
		{ "x", 10 },
		{ "y", 20 },
		{ "width", Length(80, columns) },
		{ "height", Length(40, rows) },
		{ "rotationAngle", 0 },
		{ "locked", false },
		{ "zIndex", 2 },
		{ "scale", 1 },
		{ "light", 0 },
		{ "contrast", 0 },
		{ "isMirrorSelected", false },
		{ "mirrorId", "" },
		{ "isFlip", 0 },
		{ "rowNumbers", rows },
		{ "columnNumbers", columns },
		{ "multipleChoice", false },
		{ "formAttribution", cells },
	};
	for (auto &[key, value] : changes) {
		result[key] = value;
	}
	return result;
}

} // namespace Tests
