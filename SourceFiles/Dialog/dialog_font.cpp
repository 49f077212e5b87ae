/*
 * Builds the dialogs' fonts and recolours their text. Both font functions work on a copy of the
 * settings' default font, so changing its size and weight leaves the settings as they are.
 */
#include "Dialog/dialog_font.h"

#include "Database/global.h"
#include "core/core_settings.h"
#include "ui/widgets/widget_paint.h"

#include <QtWidgets/QLabel>

namespace Dialog {

QFont DefaultFont(int pixelSize, int weight) {
	auto result = Global::hasSettings()
		? Global::settings().defaultFont
		: QFont("PingFang SC");
	// QFont refuses a pixel size of zero or less, so a tiny scaled size is held at one.
	result.setPixelSize(Ui::pxAtLeastOne(pixelSize));
	result.setWeight(weight);
	return result;
}

QFont HouseDefaultFont(int pixelSize, int weight) {
	auto result = Global::hasSettings()
		? Global::settings().defaultFont
		: QFont();
	result.setFamily("PingFang SC");
	result.setPixelSize(pixelSize);
	result.setWeight(weight);
	return result;
}

void StyleLabel(QLabel &label, int pixelSize, int weight, QColor color) {
	label.setFont(DefaultFont(pixelSize, weight));
	auto palette = label.palette();
	palette.setColor(QPalette::All, QPalette::WindowText, color);
	label.setPalette(palette);
}

void SetTextColor(QPalette &palette, const QColor &color) {
	// Disabled is listed too, so the text keeps `color` when its widget is disabled.
	for (const auto group : {
			QPalette::Active,
			QPalette::Inactive,
			QPalette::Disabled }) {
		palette.setColor(group, QPalette::Text, color);
		palette.setColor(group, QPalette::WindowText, color);
	}
}

} // namespace Dialog
