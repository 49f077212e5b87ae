#pragma once

#include "base/json.h"

#include <QtCore/QFile>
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

} // namespace Bench
