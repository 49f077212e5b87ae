#pragma once

#include "rpl/event_stream.h"

#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QPixmap>

#include <memory>

class QSvgRenderer;

namespace Data {
class Document;
} // namespace Data

namespace RightBar::Sticker {

// One sticker of the server's sticker catalogue, shared by its users. Its
// picture is a media file in the sticker folder, fetched when it is first
// shown. Until the sticker catalogue is built this is the record only.
class Sticker final {
public:
	static constexpr auto kMinThickness = 1;
	static constexpr auto kMaxThickness = 10;

	Sticker(
		int id,
		const QString &typeId,
		const QString &name,
		const QString &imageUrl,
		bool isAspectRatio,
		bool isFill,
		int thickness);
	Sticker(const Sticker &other) = delete;
	Sticker &operator=(const Sticker &other) = delete;
	~Sticker();

	// The sticker folder, relative to the working folder.
	[[nodiscard]] static QString Folder();

	// Keeps `size` as the list thumbnail size and draws the thumbnail
	// from the picture at the screen's pixel ratio; nothing more while
	// the picture is not available.
	void loadListShowImage(QSize size);

	int id = 0;
	QString typeId;
	QString name;
	QString imageUrl;
	bool isAspectRatio = true;
	bool isFill = true;
	int thickness = kMinThickness;
	std::shared_ptr<Data::Document> document;

	// The list thumbnail and the size it was asked at (0 x 0 until then).
	QSize listShowSize = QSize(0, 0);
	QPixmap listShowImage;

	// The restyled drawing a picture item renders, for the rounded size
	// of its content; dropped when the fill or the thickness change.
	std::shared_ptr<QSvgRenderer> svgRenderer;
	QSize svgRendererSize;

	// Fires when the picture's look changed; the sticker list listens.
	rpl::event_stream<> changes;

};

} // namespace RightBar::Sticker
