#pragma once

#include "Storage/storage.h"

#include <QtCore/QDir>
#include <QtCore/QString>
#include <QtGui/QImage>

namespace Bench {

// A 4000 x 3000 photograph-like picture: bands of colour that give the
// conversions real work on every pixel.
[[nodiscard]] inline QImage LargePhoto() {
	auto photo = QImage(4000, 3000, QImage::Format_ARGB32);
	for (auto y = 0; y != photo.height(); ++y) {
		const auto line = reinterpret_cast<QRgb*>(photo.scanLine(y));
		for (auto x = 0; x != photo.width(); ++x) {
			const auto v = (x / 16 + y / 12) % 256;
			line[x] = qRgb(v, (v * 7) % 256, 255 - v);
		}
	}
	return photo;
}

// LargePhoto saved where the program keeps its own pictures (documents
// show no picture from elsewhere); its path.
[[nodiscard]] inline QString SaveLargePhoto() {
	const auto folder = Storage::Storage::Impl::basePath() + "File/User";
	QDir().mkpath(folder);
	const auto path = folder + "/photo.png";
	LargePhoto().save(path, "PNG");
	return path;
}

} // namespace Bench
