#include "Graphics/widgets/label_picture.h"

#include "Graphics/document/label_document.h"
#include "Graphics/document/label_pictures.h"
#include "Graphics/document/label_renderer.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"

#include <QtGui/QPixmap>

#include <optional>

namespace Graphics {

QImage LabelPicture(
		Scene &scene,
		const LabelDocument &document,
		QSize size) {
	if (size.isEmpty()) {
		return QImage();
	}
	const auto turned = scene.labelTemplate()
		&& (scene.labelTemplate()->direction() == Direction::Turned);
	if (scene.isAdaptiveLength()
		|| turned
		|| !LabelRenderer::drawsAll(document)) {
		const auto whole = scene.toImage(1., true, QImage(), QSize());
		return (whole.isNull() || whole.size() == size)
			? whole
			: whole.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
	}
	const auto picture = LabelRenderer::preview(
		document,
		0,
		size,
		std::nullopt,
		LabelPictures::Read(document));
	const auto &stock = scene.background();
	return (stock && !stock->isNull())
		? LabelRenderer::OverStock(picture, stock->toImage())
		: picture;
}

} // namespace Graphics
