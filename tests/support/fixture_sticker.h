#pragma once

#include "core/settings.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

namespace Tests {

// The drawing of the sticker of tests/graphics_items/fixtures, put in the
// sticker folder so that reading the fixture fetches nothing.
inline void PlaceFixtureSticker() {
	const auto stickers = gWorkingDir + "Tavrio/File/Stickers";
	QDir().mkpath(stickers);
	auto file = QFile(stickers + "/star.svg");
	if (file.open(QIODevice::WriteOnly)) {
		file.write("<svg xmlns=\"http://www.w3.org/2000/svg\" "
			"width=\"10\" height=\"10\"><rect width=\"10\" "
			"height=\"10\"/></svg>");
	}
}

} // namespace Tests
