#pragma once

#include <QtCore/QString>
#include <QtGui/QImage>

// The file of a picture in the variant for the interface scale times the
// device pixel ratio: "<base>.png" up to 100, "<base>-2x.png" up to 200,
// "<base>-3x.png" above.
[[nodiscard]] QString imageName(const QString &base);

// A picture in the variant for the interface scale; null when missing.
[[nodiscard]] QImage createImage(const QString &base);
