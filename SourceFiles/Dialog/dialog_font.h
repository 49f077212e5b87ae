#pragma once

#include <QtGui/QColor>
#include <QtGui/QFont>

class QLabel;
class QPalette;

namespace Dialog {

// The settings' default font (the house font before the settings load)
// at `pixelSize` scaled to the screen, with `weight`.
[[nodiscard]] QFont DefaultFont(int pixelSize, int weight);

// The settings' default font (an unset font before the settings load) in
// the house family, at `pixelSize` as it stands, with `weight`.
[[nodiscard]] QFont HouseDefaultFont(int pixelSize, int weight);

// Gives `label` that font and its text `color`.
void StyleLabel(QLabel &label, int pixelSize, int weight, QColor color);

// Makes `color` the text and the window text of every group of `palette`.
void SetTextColor(QPalette &palette, const QColor &color);

} // namespace Dialog
