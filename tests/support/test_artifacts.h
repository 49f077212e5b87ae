#pragma once

#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <vector>

class QImage;
class QWidget;

namespace Tests {

// Saves a picture a test drew as "<name>.png" in the folder named by
// TAVRIO_TEST_ARTIFACTS, so a reviewer can look at it; does nothing when
// the variable is not set. Returns the path written, or an empty text.
QString SaveArtifact(const QImage &image, const QString &name);

// How many pixels of the area are near the colour (text drawn in it).
[[nodiscard]] int PixelsNear(
	const QImage &image,
	const QRect &area,
	const QColor &color);

// A text a widget must show: what the widget holds, what it should be,
// the colour it is painted in and where (an empty area is the whole
// widget).
struct ShotText {
	QString shown;
	QString expected;
	QColor color;
	QRect area;
};

// Grabs the widget, saves the picture through SaveArtifact and checks it:
// the widget's size, a picture of more than one colour, and every text
// held as expected and painted (pixels near its colour inside its area).
// Returns the grab.
QImage CheckWidgetShot(
	QWidget &widget,
	const QString &name,
	QSize expected,
	const std::vector<ShotText> &texts = {});

} // namespace Tests
