/*
 * Finds, fetches and paints the picture of the label stock behind the elements, along with the
 * guide lines. updateBackground() shows the local picture, then prefers the cached copy of the
 * preview address, and starts a download when that copy is missing or does not decode. The reply
 * is written to the cache path, decoded and kept in _background, from which drawBackground()
 * paints. The template must be set before fetchBackground(), getLabelRect() and
 * isNeededAdaptiveContinousLabel() run, since they use it without a check.
 */
#include "Graphics/widgets/Scene/scene.h"

#include "Database/global.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "Net/rest_client.h"
#include "Storage/file_download.h"
#include "base/debug_log.h"
#include "base/invoke_queued.h"
#include "core/dots_per_millimetre.h"
#include "styles/palette.h"
#include "styles/style_Graphics.h"
#include "ui/image/image_prepare.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QSaveFile>
#include <QtCore/QUrl>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QTransform>

#include <memory>

namespace Graphics {
namespace {

// Shorter replies are error pages or placeholders, never a picture.
constexpr auto kMinPreviewBytes = 64;
constexpr auto kBeyondEdgeColour = QRgb(0xD43030);

// The stock picture as the label shows it: turned a quarter when the page
// is turned. Read through the one picture reader, which refuses pictures
// too large to decode.
[[nodiscard]] QPixmap LoadPreview(
		const QString &path,
		Direction direction) {
	auto args = Images::ReadArgs();
	args.filePath = path;
	auto image = Images::Read(std::move(args)).image;
	if (image.isNull()) {
		return QPixmap();
	} else if (direction == Direction::Turned) {
		// The quarter turn swaps the sides: a picture of 600 by 400 pixels comes out as 400 by
		// 600.
		image = image.transformed(
			QTransform().rotate(90.),
			Qt::SmoothTransformation);
	}
	return QPixmap::fromImage(std::move(image));
}

// The picture of the stock the open labels last took: switching every tab
// to one stock decodes its picture once, not once a tab. Held weakly, so
// it goes with the last scene showing it.
[[nodiscard]] std::shared_ptr<QPixmap> SharedPreview(
		const QString &path,
		Direction direction) {
	struct Shown {
		QString path;
		QDateTime modified;
		qint64 size = -1;
		Direction direction = Direction();
		std::weak_ptr<QPixmap> picture;
	};
	// One entry serves all scenes. Path, modification time, size and direction must all match, so
	// a file rewritten under the same path is decoded again.
	static auto last = Shown();
	const auto info = QFileInfo(path);
	const auto modified = info.lastModified();
	const auto size = info.size();
	if (last.path == path
		&& last.modified == modified
		&& last.size == size
		&& last.direction == direction) {
		// lock() gives null once the last holder has let go of the picture, and the code falls
		// through to decode it again.
		if (auto result = last.picture.lock()) {
			return result;
		}
	}
	auto picture = LoadPreview(path, direction);
	// A failed decode is not remembered: the entry keeps its former picture, and the next call
	// tries this path again.
	if (picture.isNull()) {
		return nullptr;
	}
	auto result = std::make_shared<QPixmap>(std::move(picture));
	last = Shown{ path, modified, size, direction, result };
	return result;
}

[[nodiscard]] bool IsNonEmptyFile(const QString &path) {
	const auto info = QFileInfo(path);
	return info.isFile() && info.size() > 0;
}

[[nodiscard]] QPen GuidePen(double width) {
	auto result = QPen(st::canvasGuideFg->brush, width, Qt::DashLine);
	// The default square cap would lengthen each dash by half the pen width at both ends and
	// narrow the gaps between them.
	result.setCapStyle(Qt::FlatCap);
	result.setJoinStyle(Qt::BevelJoin);
	return result;
}

} // namespace

// On false _background is left as it was, and updateBackground() goes by the result when it
// chooses the next source.
bool Scene::showBackgroundFile(const QString &path) {
	if (!_labelTemplate || path.isEmpty()) {
		return false;
	}
	auto picture = SharedPreview(
		path,
		_labelTemplate->pageDirection());
	if (!picture) {
		return false;
	}
	_background = std::move(picture);
	update();
	return true;
}

void Scene::updateBackground() {
	if (!_labelTemplate) {
		return;
	} else if (_background) {
		// Dropped before the search, so a label with no usable preview does not go on showing the
		// picture of the label before it.
		_background = nullptr;
		update();
	}
	const auto label = _labelTemplate->label();
	const auto local = Global::resolveLabelPreviewPath(label);
	const auto shown = showBackgroundFile(local);
	if (label.previewUrl.isEmpty()) {
		return;
	}
	const auto canonical = Global::labelPreviewCanonicalPath(
		label.previewUrl);
	if (canonical.isEmpty()) {
		// Here the local picture and the cached copy are one file, so the attempt above has
		// already shown whether it decodes.
		return;
	} else if (canonical == local) {
		if (shown) {
			return;
		}
		// The cached copy does not decode: fetch it again.
		QFile::remove(canonical);
	} else if (IsNonEmptyFile(canonical)) {
		// The cached copy takes the place of a local picture shown above, and its path is recorded
		// as the local one if the label has an id to record it under.
		if (showBackgroundFile(canonical)) {
			if (!label.labelId.isEmpty()) {
				Global::updatePreviewLocalPath(
					label.labelId,
					canonical.toUtf8());
			}
			return;
		}
		// With the undecodable copy gone, a failed fetch does not leave it behind to be tried
		// again next time.
		QFile::remove(canonical);
	}
	fetchBackground(label.previewUrl, canonical);
}

void Scene::fetchBackground(const QString &url, const QString &path) {
	// Only web addresses: the client also reads file: and qrc:.
	const auto address = QUrl(url, QUrl::StrictMode);
	if (!Storage::IsWebAddress(address)) {
		LOG(("Label Error: preview address is not a web address."));
		return;
	}
	const auto labelId = _labelTemplate->label().labelId;
	const auto direction = _labelTemplate->pageDirection();
	// The reply may come after the scene is destroyed. QPointer turns null then, so the handlers
	// hold it instead of a plain this and ask alive() before they touch the scene.
	const auto weak = QPointer<Scene>(this);
	const auto alive = [=] {
		return weak && weak->_labelTemplate && !weak->_reloading;
	};
	const auto arrived = [=](QByteArray body) {
		// Both limits are inclusive: a body of 63 bytes is dropped, one of 64 goes on to be
		// written.
		if (!alive()
			|| body.size() < kMinPreviewBytes
			|| body.size() > Storage::kMaxFileInMemory) {
			return;
		}
		// Written aside and renamed, so a broken write never leaves a
		// half picture for the next label to take.
		auto file = QSaveFile(path);
		if (!file.open(QIODevice::WriteOnly)
			|| file.write(body) != body.size()
			|| !file.commit()) {
			DEBUG_LOG(("Failed to write file: %1").arg(path));
			return;
		}
		auto picture = LoadPreview(path, direction);
		if (picture.isNull() || !alive()) {
			return;
		}
		weak->_background = std::make_shared<QPixmap>(std::move(picture));
		if (!labelId.isEmpty()) {
			Global::updatePreviewLocalPath(labelId, path.toUtf8());
		}
		// The repaint is queued, so alive() is asked once more when it runs: the scene may have
		// begun to reload in the meantime.
		base::QueueInvoke(weak.data(), [=] {
			if (alive()) {
				weak->update();
			}
		});
	};
	const auto failed = [](QNetworkReply::NetworkError error) {
		DEBUG_LOG(("Label preview fetch failed, error %1.").arg(error));
	};
	// The query is cut off the address and passed on its own through QueryOf(). toEncoded() yields
	// plain ASCII, so fromLatin1() loses nothing. The size limit given here is the one the reply
	// handler checks again.
	Net::RestClient::get(
		QString::fromLatin1(address.adjusted(QUrl::RemoveQuery).toEncoded()),
		false,
		Net::Headers(),
		Net::QueryOf(address),
		arrived,
		failed,
		Storage::kMaxFileInMemory);
}

// Gives the width in scene units. A width of 2 at zoom 50 becomes 2 / 0.5 = 4, which the view
// shrinks back to 2 on screen. From 100 up the width is returned unchanged, so lines grow with the
// label. A zoom of 0 or less is kept out of the division, and a missing view counts as 100.
double Scene::guideLineWidth() const {
	const auto width = double(st::itemBorder.width);
	const auto zoom = _view ? _view->zoom() : 100;
	// Lines keep their width on screen when the label is zoomed out.
	return (zoom >= 1 && zoom <= 99) ? (width / (zoom / 100.)) : width;
}

void Scene::drawBackground(QPainter *painter, const QRectF &rect) {
	QGraphicsScene::drawBackground(painter, rect);
	painter->save();
	const auto target = _printScene ? sceneRect() : sceneBackgroundRect();
	// A preview scene gets neither picture nor fill unless _forceBackground is set. A print scene
	// gets the flat fill at most, not the picture, and covers sceneRect() instead of the wider
	// background rectangle's own call. The guides come after this so that they lie on top of it.
	const auto fill = !_previewScene || _forceBackground;
	if (_background && fill && !_printScene) {
		painter->drawPixmap(target, *_background, QRectF(_background->rect()));
	} else if (fill) {
		painter->fillRect(target, st::scene.bg->brush);
	}
	const auto width = guideLineWidth();
	const auto area = sceneRect();
	if (_beyondEdgeShown) {
		painter->setBrush(Qt::NoBrush);
		painter->setPen(QPen(
			QColor(kBeyondEdgeColour),
			int(width),
			Qt::DashLine));
		painter->drawRect(area);
	}
	if (_verticalCentreGuide || _horizontalCentreGuide) {
		painter->setPen(QPen(st::canvasGuideFg->color, 1, Qt::DashLine));
		// The centre is that of sceneRect(), not of the rectangle filled above, so the guides mark
		// the middle of the area the elements are placed in.
		const auto centre = area.center();
		if (_verticalCentreGuide) {
			painter->drawLine(
				QPointF(centre.x(), area.top()),
				QPointF(centre.x(), area.bottom()));
		}
		if (_horizontalCentreGuide) {
			painter->drawLine(
				QPointF(area.left(), centre.y()),
				QPointF(area.right(), centre.y()));
		}
	}
	if (!_backgroundLines.isEmpty()) {
		painter->setPen(GuidePen(width));
		painter->drawLines(_backgroundLines.toVector());
	}
	painter->restore();
}

// Qt paints the foreground after the items, so these lines lie over the elements, while
// _backgroundLines lie beneath them.
void Scene::drawForeground(QPainter *painter, const QRectF &rect) {
	QGraphicsScene::drawForeground(painter, rect);
	const auto width = guideLineWidth();
	painter->save();
	if (!_foregroundLines.isEmpty()) {
		painter->setPen(GuidePen(width));
		painter->drawLines(_foregroundLines.toVector());
	}
	painter->restore();
}

// Widens the scene rectangle by the edit margins, turned from millimetres into dots. If k were 8,
// margins of 2 on the left and 3 on the right would move the left side out by 16 and add 40 to the
// width.
QRectF Scene::getLabelRect() const {
	const auto area = sceneRect();
	const auto &label = _labelTemplate->label();
	const auto k = Core::kWholeDotsPerMillimetre;
	return QRectF(
		area.x() - k * label.editLeft,
		area.y() - k * label.editTop,
		area.width() + k * (label.editLeft + label.editRight),
		area.height() + k * (label.editTop + label.editBottom));
}

// On a turned page the answer is false whatever the adaptive flag says.
bool Scene::isNeededAdaptiveContinousLabel() const {
	return (_labelTemplate->pageDirection() == Direction::Normal)
		&& _adaptiveContinuousLabel;
}

} // namespace Graphics
