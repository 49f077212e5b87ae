#include "Graphics/widgets/Scene/scene.h"

#include "Graphics/document/label_pictures.h"
#include "Graphics/document/label_renderer.h"
#include "Graphics/items/item_base.h"
#include "Graphics/items/item_multi_select_border.h"
#include "Graphics/items/item_rfid.h"
#include "Graphics/widgets/Template/template.h"
#include "base/debug_log.h"
#include "core/dots_per_millimetre.h"
#include "styles/style_Graphics.h"
#include "ui/image/image_prepare.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QTransform>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace Graphics {
namespace {

// Halves away from zero, as the label's millimetres are rounded to dots.
[[nodiscard]] int Round(double value) {
	return int(std::lround(value));
}

// No side may be empty, and the whole must be an image we may allocate;
// a refused size is logged.
[[nodiscard]] bool Allocatable(QSize size) {
	if (size.width() > 0
		&& size.height() > 0
		&& qint64(size.width()) * size.height() < Images::kReadMaxPixels) {
		return true;
	}
	LOG(("Render Error: label image of %1x%2 refused."
		).arg(size.width()
		).arg(size.height()));
	return false;
}

// The print page of `drawn`, `size` dots, its records at `scale`.
[[nodiscard]] QImage PageOf(
		const LabelDocument &drawn,
		QSize size,
		double scale,
		std::shared_ptr<const LabelPictures> pictures) {
	auto options = LabelRenderer::PageOptions();
	options.dpi = int(std::lround(scale * Core::kDotsPerInch));
	options.size = size;
	options.recordScale = scale;
	options.pictures = std::move(pictures);
	return LabelRenderer::page(drawn, 0, options);
}

} // namespace

QRectF Scene::sceneBackgroundRect() const {
	const auto k = double(std::lround(
		float(Core::kWholeDotsPerMillimetre) * _scale));
	const auto s = sceneRect();
	const auto &label = _labelTemplate->label();
	if (_labelTemplate->pageDirection() == Direction::Normal) {
		return QRectF(
			s.x() - label.editLeft * k,
			s.y() - label.editTop * k,
			label.editLeft * k + s.width() + label.editRight * k,
			label.editTop * k + s.height() + label.editBottom * k);
	}
	return QRectF(
		s.x() - label.editBottom * k,
		s.y() - label.editLeft * k,
		label.editBottom * k + s.width() + label.editTop * k,
		label.editLeft * k + s.height() + label.editRight * k);
}

QRect Scene::previewTargetRect() const {
	const auto f = Core::kWholeDotsPerMillimetre * double(_scale);
	const auto &label = _labelTemplate->label();
	const auto width = (double(label.width) - label.editLeft - label.editRight)
		* f;
	const auto height = (double(label.height) - label.editTop - label.editBottom)
		* f;
	if (_labelTemplate->pageDirection() == Direction::Turned) {
		return QRect(
			Round(label.editBottom * f),
			Round(label.editLeft * f),
			Round(height),
			Round(width));
	}
	return QRect(
		Round(label.editLeft * f),
		Round(label.editTop * f),
		Round(width),
		Round(height));
}

QImage Scene::toImage(
		double scale,
		bool preview,
		QImage image,
		QSize size) {
	Q_UNUSED(scale);
	// The renderer's preview reads the records at the canvas' own scale:
	// a print scene's are at the printer's, and a preview scene lays its
	// own background, so their previews stay the scene's drawing.
	const auto editing = !_printScene && !_previewScene;
	if (editing || !preview) {
		auto shown = std::shared_ptr<const LabelPictures>();
		const auto drawn = document(_excelRowIndex, &shown);
		if (LabelRenderer::drawsAll(drawn)) {
			return rendered(drawn, shown, preview, std::move(image), size);
		}
	}
	return sceneImage(preview, std::move(image), size);
}

QImage Scene::rendered(
		const LabelDocument &drawn,
		const std::shared_ptr<const LabelPictures> &shown,
		bool preview,
		QImage image,
		QSize size) {
	const auto background = sceneBackgroundRect();
	const auto wanted = !image.isNull()
		? image.size()
		: preview
		? QSize(qRound(background.width()), qRound(background.height()))
		: size;
	if (!Allocatable(wanted)) {
		return QImage();
	}
	// Pictures already read are kept (a print scene's from page to page,
	// the canvas's as its items show them); a new one is read here.
	const auto pictures = LabelPictures::Read(
		drawn,
		(_printScene ? _pagePictures : shown).get());
	if (_printScene) {
		_pagePictures = pictures;
	}
	auto picture = QImage();
	if (preview) {
		picture = LabelRenderer::preview(
			drawn,
			0,
			wanted,
			std::nullopt,
			pictures);
	} else {
		picture = PageOf(drawn, wanted, _scale, pictures);
	}
	if (picture.isNull()) {
		return QImage();
	} else if (image.isNull()) {
		image = QImage(wanted, QImage::Format_ARGB32);
		image.fill(Qt::white);
	}
	// Under the elements' area lies what the scene's background paints:
	// the stock's picture on the canvas, white on a print page, and
	// nothing on a preview scene unless it shows the stock.
	const auto target = preview
		? QRectF(previewTargetRect())
		: QRectF(image.rect());
	auto p = QPainter(&image);
	if (!_previewScene || _forceBackground) {
		if (_background && !_printScene) {
			// The whole label's picture, placed as the area's render
			// places the scene: the part under the area shows.
			const auto area = sceneRect();
			const auto k = std::min(
				target.width() / area.width(),
				target.height() / area.height());
			const auto place = QTransform()
				.translate(target.center().x(), target.center().y())
				.scale(k, k)
				.translate(-area.center().x(), -area.center().y());
			p.save();
			p.setClipRect(target);
			p.drawPixmap(
				place.mapRect(background),
				*_background,
				QRectF(_background->rect()));
			p.restore();
		} else {
			p.fillRect(target, st::scene.bg->brush);
		}
	}
	// Black ink on white: the white lets what lies under it show.
	p.setCompositionMode(QPainter::CompositionMode_Multiply);
	p.drawImage(QPoint(), picture);
	p.end();
	return image;
}

QImage Scene::sceneImage(bool preview, QImage image, QSize size) {
	const auto background = sceneBackgroundRect();
	if (image.isNull()) {
		const auto wanted = preview
			? QSize(qRound(background.width()), qRound(background.height()))
			: size;
		if (!Allocatable(wanted)) {
			return QImage();
		}
		image = QImage(wanted, QImage::Format_ARGB32);
		image.fill(Qt::white);
	}
	const auto border = (_selectionBorder && _selectionBorder->isVisible())
		? _selectionBorder
		: nullptr;
	if (border) {
		border->hide();
	}
	const auto target = preview
		? QRectF(previewTargetRect())
		: QRectF(image.rect());
	// Selecting brings an element forward: the stacking is put back as
	// it was, so that a render never reorders the label.
	const auto selected = selectedItemList(false);
	auto stacking = std::vector<std::pair<QGraphicsItem*, double>>();
	stacking.reserve(selected.size());
	for (const auto item : selected) {
		stacking.emplace_back(item, item->zValue());
		item->setSelected(false);
	}
	const auto referenceZ = _referenceZ;
	const auto rfid = preview ? nullptr : getRfidItem();
	if (rfid) {
		removeItem(rfid);
	}
	{
		auto p = QPainter(&image);
		p.setRenderHint(QPainter::Antialiasing, false);
		p.setRenderHint(QPainter::TextAntialiasing, false);
		p.setPen(Qt::black);
		render(&p, target, sceneRect(), Qt::KeepAspectRatio);
	}
	if (rfid) {
		addItem(rfid);
	}
	for (const auto &[item, z] : stacking) {
		item->setSelected(true);
		item->setZValue(z);
	}
	_referenceZ = referenceZ;
	if (border) {
		border->show();
	}
	return image;
}

bool Scene::renderPage(QImage &canvas, QSize size) {
	// The label renderer draws the page from the elements' records; the
	// kinds it does not draw yet are still rendered by this scene.
	if (_printScene) {
		const auto page = document(_excelRowIndex);
		if (LabelRenderer::drawsAll(page)) {
			// Pictures already read are kept; a new one is read here.
			_pagePictures = LabelPictures::Read(page, _pagePictures.get());
			canvas = PageOf(page, size, _scale, _pagePictures);
			return !canvas.isNull();
		}
	}
	if (canvas.size() != size
		|| canvas.format() != QImage::Format_ARGB32
		|| !canvas.isDetached()) {
		canvas = QImage();
		if (!Allocatable(size)) {
			return false;
		}
		canvas = QImage(size, QImage::Format_ARGB32);
		if (canvas.isNull()) {
			return false;
		}
	}
	canvas.fill(Qt::white);
	// Moved in and back: a second reference would make the painter copy it.
	canvas = sceneImage(false, std::move(canvas), size);
	return !canvas.isNull();
}

QImage Scene::toImage(bool withRfid) {
	const auto area = sceneRect().size();
	return toImage(
		1.,
		withRfid,
		QImage(),
		QSize(qRound(area.width()), qRound(area.height())));
}

} // namespace Graphics
