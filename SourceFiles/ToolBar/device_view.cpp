#include "ToolBar/device_view.h"

#include "Dialog/confirm.h"
#include "ui/style/style_core_scale.h"

#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <algorithm>

namespace ToolBar {

bool DeviceView::_isOpen = false;

int DevicePx(int value) {
	return style::ConvertScale(value);
}

QFont DeviceFont(int pixelSize, int weight) {
	auto result = QApplication::font();
	result.setFamily("PingFang SC");
	result.setPixelSize(DevicePx(pixelSize));
	result.setWeight(weight);
	return result;
}

void SetElidedText(QLabel *label, const QString &text) {
	// The style sheet may set the font: measure with the one it paints.
	label->ensurePolished();
	const auto shown = label->fontMetrics().elidedText(
		text,
		Qt::ElideRight,
		label->contentsRect().width());
	label->setText(shown);
	label->setToolTip((shown == text) ? QString() : text);
}

QIcon DeviceIcon(const QString &base) {
	return QIcon(QPixmap::fromImage(createImage(base)));
}

QPixmap FitPicture(
		const QImage &image,
		int width,
		int height,
		double ratio) {
	if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
		return QPixmap();
	}
	const auto factor = std::min(
		width / double(image.width()),
		height / double(image.height()));
	auto size = QSize(
		int(image.width() * factor),
		int(image.height() * factor));
	if (ratio > 2.5) {
		size *= 3;
	} else if (ratio > 1.5) {
		size *= 2;
	}
	auto scaled = image.scaled(
		size,
		Qt::KeepAspectRatio,
		Qt::SmoothTransformation);
	scaled.setDevicePixelRatio(style::DevicePixelRatio());
	return QPixmap::fromImage(std::move(scaled));
}

} // namespace ToolBar
