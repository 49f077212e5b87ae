#include "Graphics/widgets/label_picture.h"

#include "Graphics/document/label_document.h"
#include "Graphics/document/label_pictures.h"
#include "Graphics/document/label_renderer.h"
#include "Graphics/widgets/Scene/scene.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmap>

#include <optional>

namespace Graphics {
namespace {

// The stock's picture stretched over `size`, white outside the printable
// area of the document's label.
[[nodiscard]] QImage StockInPrintableArea(
		const QPixmap &stock,
		const LabelDocument &document,
		QSize size) {
	const auto &label = document.label;
	const auto turned = (document.pageDirect != 0);
	const auto width = double(turned ? label.height : label.width);
	const auto height = double(turned ? label.width : label.height);
	auto result = QImage(size, QImage::Format_ARGB32_Premultiplied);
	result.fill(Qt::white);
	if (width <= 0. || height <= 0.) {
		return result;
	}
	const auto x = size.width() / width;
	const auto y = size.height() / height;
	const auto left = turned ? label.editBottom : label.editLeft;
	const auto right = turned ? label.editTop : label.editRight;
	const auto top = turned ? label.editLeft : label.editTop;
	const auto bottom = turned ? label.editRight : label.editBottom;
	const auto area = QRectF(
		left * x,
		top * y,
		(width - left - right) * x,
		(height - top - bottom) * y).toAlignedRect();
	auto p = QPainter(&result);
	p.setClipRect(area);
	p.drawImage(
		result.rect(),
		stock.toImage().scaled(
			size,
			Qt::IgnoreAspectRatio,
			Qt::FastTransformation));
	p.end();
	return result;
}

} // namespace

QImage LabelPicture(
		Scene &scene,
		const LabelDocument &document,
		QSize size,
		StockUnder stockUnder,
		std::shared_ptr<const LabelPictures> *pictures) {
	if (size.isEmpty()) {
		return QImage();
	}
	if (!LabelRenderer::drawsAll(document)) {
		const auto whole = scene.sceneImage(true, QImage(), QSize());
		return (whole.isNull() || whole.size() == size)
			? whole
			: whole.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
	}
	// What the canvas shows is decoded already.
	auto seeded = (pictures && *pictures) ? *pictures : scene.shownPictures();
	const auto result = LabelPicture(
		document,
		scene.background().get(),
		size,
		stockUnder,
		&seeded);
	if (pictures) {
		*pictures = std::move(seeded);
	}
	return result;
}

QImage LabelPicture(
		const LabelDocument &document,
		const QPixmap *stock,
		QSize size,
		StockUnder stockUnder,
		std::shared_ptr<const LabelPictures> *pictures) {
	if (size.isEmpty()) {
		return QImage();
	}
	auto read = LabelPictures::Read(
		document,
		pictures ? pictures->get() : nullptr);
	const auto picture = LabelRenderer::preview(
		document,
		0,
		size,
		std::nullopt,
		read);
	if (pictures) {
		*pictures = std::move(read);
	}
	if (!stock || stock->isNull() || picture.isNull()) {
		return picture;
	}
	return LabelRenderer::OverStock(
		picture,
		(stockUnder == StockUnder::WholeLabel)
			? stock->toImage()
			: StockInPrintableArea(*stock, document, picture.size()));
}

} // namespace Graphics
