#pragma once

#include "Graphics/items/item_base.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace Tests {

// A checked-in element object of tests/graphics_items/fixtures.
[[nodiscard]] inline json11::Json::object ElementFixture(const QString &name) {
	auto file = QFile(QString(TAVRIO_ITEM_FIXTURES) + '/' + name);
	EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
	auto error = std::string();
	const auto parsed = json11::Json::parse(
		file.readAll().toStdString(),
		error);
	EXPECT_TRUE(error.empty()) << error;
	return parsed.object_items();
}

[[nodiscard]] inline std::string Dump(const Graphics::Item::Base &item) {
	return json11::Json(item.serialization()).dump();
}

// Every key of the fixture but the measured box is written as stored,
// and nothing else is written.
inline void ExpectWrittenAsStored(
		const json11::Json::object &fixture,
		const json11::Json::object &written,
		const std::string &name) {
	for (const auto &[key, value] : fixture) {
		if (key == "width" || key == "height") {
			continue;
		}
		ASSERT_TRUE(written.count(key)) << name << ' ' << key;
		EXPECT_EQ(written.at(key).dump(), value.dump()) << name << ' ' << key;
	}
	EXPECT_EQ(written.size(), fixture.size()) << name;
}

} // namespace Tests
