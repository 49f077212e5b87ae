#pragma once

#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "core/dots_per_millimetre.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Tests {

// The editing scene's own drawing of its whole label, as the scene drew
// its picture itself: the elements' area rendered by the graphics scene
// into the label's printable area of `base` (white, the size of the whole
// label with its margins, when null), at the editing scale. The reference a picture drawn from
// the label's document is held to. Nothing may be selected.
[[nodiscard]] inline QImage SceneDrawing(
		Graphics::Scene &scene,
		QImage base = QImage()) {
	if (base.isNull()) {
		const auto whole = scene.sceneBackgroundRect();
		base = QImage(
			QSize(qRound(whole.width()), qRound(whole.height())),
			QImage::Format_ARGB32);
		base.fill(Qt::white);
	}
	auto p = QPainter(&base);
	p.setRenderHint(QPainter::Antialiasing, false);
	p.setRenderHint(QPainter::TextAntialiasing, false);
	p.setPen(Qt::black);
	// The printable area in whole dots, as the scene placed it.
	const auto &label = scene.labelTemplate()->label();
	const auto f = Core::kWholeDotsPerMillimetre;
	const auto round = [](double value) { return int(std::lround(value)); };
	const auto width = (double(label.width) - label.editLeft - label.editRight)
		* f;
	const auto height = (double(label.height) - label.editTop - label.editBottom)
		* f;
	const auto target = (scene.labelTemplate()->pageDirection()
			== Graphics::Direction::Turned)
		? QRect(
			round(label.editBottom * f),
			round(label.editLeft * f),
			round(height),
			round(width))
		: QRect(
			round(label.editLeft * f),
			round(label.editTop * f),
			round(width),
			round(height));
	scene.render(
		&p,
		QRectF(target),
		scene.sceneRect(),
		Qt::KeepAspectRatio);
	p.end();
	return base;
}

// A light two-colour stock picture (its left half blue, its right half
// yellow), for telling where a picture lays the stock.
[[nodiscard]] inline QImage TwoHalvesStock() {
	auto result = QImage(50, 30, QImage::Format_ARGB32);
	result.fill(QColor(0xCC, 0xE0, 0xFF));
	for (auto y = 0; y != 30; ++y) {
		for (auto x = 25; x != 50; ++x) {
			result.setPixel(x, y, qRgb(0xFF, 0xF0, 0xB0));
		}
	}
	return result;
}

// How far apart the ink of two pictures of one size lies: the largest
// distance (in pixels, along either axis) from a dark pixel of either to
// the nearest dark pixel of the other; `limit` + 1 when one has ink
// farther than `limit` from any of the other's, or the sizes differ.
[[nodiscard]] inline int InkDistance(
		const QImage &a,
		const QImage &b,
		int limit = 16) {
	if (a.size() != b.size()) {
		return limit + 1;
	}
	const auto ink = [](const QImage &image, int x, int y) {
		return qGray(image.pixel(x, y)) < 128;
	};
	const auto nearest = [&](const QImage &in, int x, int y) {
		for (auto d = 0; d <= limit; ++d) {
			const auto left = std::max(x - d, 0);
			const auto right = std::min(x + d, in.width() - 1);
			const auto top = std::max(y - d, 0);
			const auto bottom = std::min(y + d, in.height() - 1);
			for (auto j = top; j <= bottom; ++j) {
				const auto ring = (j == y - d || j == y + d);
				for (auto i = left; i <= right; ++i) {
					if ((ring || i == x - d || i == x + d) && ink(in, i, j)) {
						return d;
					}
				}
			}
		}
		return limit + 1;
	};
	auto result = 0;
	for (const auto &[from, to] : { std::make_pair(&a, &b), std::make_pair(&b, &a) }) {
		for (auto y = 0; y != from->height(); ++y) {
			for (auto x = 0; x != from->width(); ++x) {
				if (ink(*from, x, y)) {
					result = std::max(result, nearest(*to, x, y));
				}
			}
		}
	}
	return result;
}

// Pixels where both pictures show paper (no ink) in colours more than a
// quarter of the range apart in a channel: the stock under the label.
[[nodiscard]] inline int PaperDifferences(const QImage &a, const QImage &b) {
	if (a.size() != b.size()) {
		return a.width() * a.height();
	}
	auto result = 0;
	for (auto y = 0; y != a.height(); ++y) {
		for (auto x = 0; x != a.width(); ++x) {
			const auto l = a.pixel(x, y);
			const auto r = b.pixel(x, y);
			if (qGray(l) < 128 || qGray(r) < 128) {
				continue;
			}
			result += (std::abs(qRed(l) - qRed(r)) > 64
				|| std::abs(qGreen(l) - qGreen(r)) > 64
				|| std::abs(qBlue(l) - qBlue(r)) > 64) ? 1 : 0;
		}
	}
	return result;
}

} // namespace Tests
