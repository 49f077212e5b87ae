/*
 * Grabs a widget into an image, saves it when a folder is set, and judges from the pixels whether
 * anything was painted and whether each text shows in its colour. CheckWidgetShot drives the other
 * functions. Its checks are non-fatal, so one call can report several failures.
 */
#include "test_artifacts.h"

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace Tests {
namespace {

[[nodiscard]] bool SingleColour(const QImage &image) {
	const auto first = image.pixel(0, 0);
	for (auto y = 0; y != image.height(); ++y) {
		for (auto x = 0; x != image.width(); ++x) {
			if (image.pixel(x, y) != first) {
				return false;
			}
		}
	}
	return true;
}

} // namespace

int PixelsNear(
		const QImage &image,
		const QRect &area,
		const QColor &color) {
	// The limit is on the summed difference of red, green and blue: against black, (20, 20, 20) is
	// at 60 and counts, (21, 20, 20) does not.
	constexpr auto kTolerance = 60;
	auto result = 0;
	// Keeps the reads inside the image; an area wholly outside it counts 0.
	const auto clipped = area.intersected(image.rect());
	for (auto y = clipped.top(); y <= clipped.bottom(); ++y) {
		for (auto x = clipped.left(); x <= clipped.right(); ++x) {
			const auto pixel = QColor(image.pixel(x, y));
			const auto distance = std::abs(pixel.red() - color.red())
				+ std::abs(pixel.green() - color.green())
				+ std::abs(pixel.blue() - color.blue());
			if (distance <= kTolerance) {
				++result;
			}
		}
	}
	return result;
}

QString SaveArtifact(const QImage &image, const QString &name) {
	const auto folder = qEnvironmentVariable("TAVRIO_TEST_ARTIFACTS");
	if (folder.isEmpty() || image.isNull() || !QDir().mkpath(folder)) {
		return QString();
	}
	const auto path = QDir(folder).filePath(name + ".png");
	return image.save(path, "PNG") ? path : QString();
}

QImage CheckWidgetShot(
		QWidget &widget,
		const QString &name,
		QSize expected,
		const std::vector<ShotText> &texts) {
	const auto image = widget.grab().toImage().convertToFormat(
		QImage::Format_ARGB32);
	// Saved before the checks, so that a failing widget still leaves its picture.
	SaveArtifact(image, name);
	EXPECT_EQ(widget.size(), expected) << name.toStdString();
	// SingleColour reads pixel (0, 0), which a null image lacks.
	if (image.isNull()) {
		ADD_FAILURE() << "no picture of " << name.toStdString();
		return image;
	}
	EXPECT_FALSE(SingleColour(image)) << name.toStdString();
	const auto ratio = image.devicePixelRatio();
	for (const auto &text : texts) {
		EXPECT_EQ(text.shown, text.expected) << name.toStdString();
		const auto logical = text.area.isEmpty()
			? widget.rect()
			: text.area;
		// Areas are in logical units and the image in device pixels: at ratio 2, an x of 10
		// becomes 20.
		const auto area = QRect(
			QPoint(int(logical.x() * ratio), int(logical.y() * ratio)),
			QSize(int(logical.width() * ratio), int(logical.height() * ratio)));
		EXPECT_GE(PixelsNear(image, area, text.color), 3)
			<< name.toStdString() << ": " << text.expected.toStdString()
			<< " is not painted";
	}
	return image;
}

} // namespace Tests
