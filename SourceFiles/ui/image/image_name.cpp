#include "ui/image/image_name.h"

#include "ui/style/style_core_scale.h"

QString imageName(const QString &base) {
	const auto scale = style::Scale() * style::DevicePixelRatio();
	const auto pattern = (scale <= 100)
		? QStringLiteral("%1.png")
		: (scale <= 200)
		? QStringLiteral("%1-2x.png")
		: QStringLiteral("%1-3x.png");
	return pattern.arg(base);
}

QImage createImage(const QString &base) {
	return QImage(imageName(base));
}
