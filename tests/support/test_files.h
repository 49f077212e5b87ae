#pragma once

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSize>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <gtest/gtest.h>

namespace Tests {

// The bytes of the file at `path`, empty when it cannot be read.
[[nodiscard]] inline QByteArray ReadFile(const QString &path) {
	auto file = QFile(path);
	return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Puts `bytes` in the file at `path`, its folder made first; the test
// fails when the file cannot be opened.
inline void WriteFile(const QString &path, const QByteArray &bytes) {
	QDir().mkpath(QFileInfo(path).absolutePath());
	auto file = QFile(path);
	ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
	file.write(bytes);
}

// The PNG file of `image`.
[[nodiscard]] inline QByteArray Png(const QImage &image) {
	auto result = QByteArray();
	auto buffer = QBuffer(&result);
	buffer.open(QIODevice::WriteOnly);
	image.save(&buffer, "PNG");
	return result;
}

// The PNG file of a picture of `size` in one `color`.
[[nodiscard]] inline QByteArray Png(QSize size, QColor color = Qt::black) {
	auto image = QImage(size, QImage::Format_ARGB32);
	image.fill(color);
	return Png(image);
}

} // namespace Tests
