#pragma once

#include "base/json.h"

#include <QtCore/QFile>
#include <QtCore/QSizeF>
#include <QtCore/QString>

#include <iterator>

// The element documents of tests/graphics_items/fixtures: a target that
// includes this defines TAVRIO_ITEM_FIXTURES as that folder. Reading the
// sticker fixture fetches nothing once Tests::PlaceFixtureSticker() ran.
namespace Bench {

[[nodiscard]] inline json11::Json::object Fixture(const char *name) {
	auto file = QFile(QString(TAVRIO_ITEM_FIXTURES) + '/' + name);
	if (!file.open(QIODevice::ReadOnly)) {
		return {};
	}
	auto error = std::string();
	return json11::Json::parse(
		file.readAll().toStdString(),
		error).object_items();
}

inline constexpr const char *kElementCycle[] = {
	"text_free.json",
	"barcode.json",
	"qrcode_excel.json",
	"serial_number.json",
	"time.json",
	"address.json",
	"line.json",
	"shape.json",
	"picture_embedded.json",
	"sticker.json",
	"text_excel_fixed.json",
	"barcode_serial.json",
};

// 200 elements of every kind: one RFID element, one 10 x 10 table and
// the other kinds in turn, spread over the label; or 200 of one kind.
[[nodiscard]] inline json11::Json::array MixedLayers(
		const char *only = nullptr) {
	auto layers = only
		? json11::Json::array()
		: json11::Json::array{
			Fixture("rfid.json"),
			Fixture("table_merged.json"),
		};
	for (auto i = 0; layers.size() != 200; ++i) {
		auto object = Fixture(
			only ? only : kElementCycle[i % std::size(kElementCycle)]);
		object["x"] = 10 + (i * 37) % 300;
		object["y"] = 10 + (i * 23) % 180;
		layers.push_back(object);
	}
	return layers;
}

// The template file's text of `layers` on the stored stock `labelId` of
// `mm`, as the editor of `editorType` writes it.
[[nodiscard]] inline QString DocumentText(
		int editorType,
		const std::string &labelId,
		const std::string &labelName,
		QSizeF mm,
		json11::Json::array layers) {
	return QString::fromStdString(json11::Json(json11::Json::object{
		{ "editorType", editorType },
		{ "direct", 0 },
		{ "size", json11::Json::object{
			{ "labelId", labelId },
			{ "labelName", labelName },
			{ "isCustom", false },
			{ "direction", 0 },
			{ "width", mm.width() },
			{ "height", mm.height() },
		} },
		{ "version", 1000 },
		{ "layers", std::move(layers) },
		{ "width", mm.width() },
		{ "height", mm.height() },
		{ "pageDirect", 0 },
	}).dump());
}

} // namespace Bench
