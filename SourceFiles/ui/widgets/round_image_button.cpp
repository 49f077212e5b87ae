/*
 * Reads a picture, with two fall-backs behind it, and paints it centred in a circle under the
 * button's text. The constructor and setImage share one path, so both store a new image and ask
 * for a repaint. Entering and leaving fire the hover stream after the base class has handled the
 * event.
 */
#include "ui/widgets/round_image_button.h"

#include "ui/image/image_prepare.h"

#include <QtCore/QFileInfo>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace {

// An avatar is shown a few dozen pixels wide: a larger file is read at
// this bound, never at its own size.
constexpr auto kReadBound = 512;

[[nodiscard]] QImage ReadPicture(const QString &path) {
	if (path.isEmpty() || QFileInfo(path).isDir()) {
		return QImage();
	}
	auto args = Images::ReadArgs();
	args.filePath = path;
	args.boundingSize = QSize(kReadBound, kReadBound);
	return Images::Read(std::move(args)).image;
}

} // namespace

RoundImageButton::RoundImageButton(
	const QString &path,
	QSize size,
	QWidget *parent)
: QPushButton(parent) {
	// The size is set before the picture, since the grey picture in setImage is made with size().
	setFixedSize(size);
	setImage(path);
}

RoundImageButton::~RoundImageButton() = default;

void RoundImageButton::setImage(const QString &path) {
	auto image = ReadPicture(path);
	if (image.isNull()) {
		image = ReadPicture(kFallback);
	}
	if (image.isNull()) {
		image = QImage(size(), QImage::Format_RGB888);
		image.fill(Qt::gray);
	}
	_image = std::move(image);
	update();
}

void RoundImageButton::enterEvent(QEvent *e) {
	QPushButton::enterEvent(e);
	_hovers.fire(true);
}

void RoundImageButton::leaveEvent(QEvent *e) {
	QPushButton::leaveEvent(e);
	_hovers.fire(false);
}

void RoundImageButton::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setRenderHint(QPainter::SmoothPixmapTransform);
	auto circle = QPainterPath();
	circle.addEllipse(QRectF(rect()));
	p.setClipPath(circle);
	if (!_image.isNull()) {
		// Scaling works in device pixels, placing in logical ones. A 512x256 picture on a 40x40
		// button at ratio 2 becomes 160x80, which is 80x40 logical, and is drawn from x = -20, y =
		// 0; the circle clips the sides.
		const auto ratio = devicePixelRatioF();
		const auto scaled = _image.scaled(
			size() * ratio,
			Qt::KeepAspectRatioByExpanding,
			Qt::SmoothTransformation);
		const auto logical = QSizeF(scaled.size()) / ratio;
		const auto target = QRectF(
			(width() - logical.width()) / 2.,
			(height() - logical.height()) / 2.,
			logical.width(),
			logical.height());
		p.drawImage(target, scaled);
	}
	p.setPen(QPen(Qt::transparent));
	p.setBrush(Qt::NoBrush);
	p.drawEllipse(QRectF(rect()));
	if (!text().isEmpty()) {
		p.setPen(palette().color(QPalette::ButtonText));
		p.drawText(rect(), Qt::AlignCenter, text());
	}
}
