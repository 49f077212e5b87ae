#pragma once

#include "rpl/event_stream.h"
#include "rpl/lifetime.h"

#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QPixmap>

#include <memory>

class QSvgRenderer;

namespace Data {
class Document;
} // namespace Data

namespace RightBar::Sticker {

// One sticker of the server's sticker catalogue, shared by its users (the
// picker, picture items, the recent pictures). Its picture is a media
// file in the sticker folder, fetched when it is first shown.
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

	// Keeps `size` as the list size and draws the list picture fitted
	// into `size` less a margin, at the screen's pixel ratio; the old
	// picture stays while the file is not available (its download starts).
	void loadListShowImage(QSize size);

	rpl::lifetime lifetime;
	int id = 0;
	QString typeId;
	QString name;
	QString imageUrl;
	QPixmap listImage;
	QSize listImageSize = QSize(0, 0);
	bool isAspectRatio = true;
	bool isFill = true;
	int thickness = kMinThickness;
	std::shared_ptr<Data::Document> document;

	// The restyled drawing a picture item renders, for the rounded size
	// of its content; dropped when the fill or the thickness change.
	std::shared_ptr<QSvgRenderer> svgRenderer;
	QSize svgRendererSize = QSize(-1, -1);

	// Fires when a download of the picture ended (with a picture or
	// without), after the list picture was redrawn, and when a picture
	// item changed the fill or the thickness.
	rpl::event_stream<> imageLoaded;

};

} // namespace RightBar::Sticker
