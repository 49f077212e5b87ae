#pragma once

#include "rpl/event_stream.h"
#include "rpl/lifetime.h"
#include "rpl/producer.h"

#include <QtCore/QByteArray>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <memory>

class webFileLoader;

namespace Data {

// The file name of an address's copy in one of our folders: the one the
// file-name checker gives, unless it refuses the address or the name is
// one of the sticker folder's own files ("recent", "Sticker.json"); those
// become the SHA-256 hex of the address with the name's extension.
[[nodiscard]] QString LocalFileName(const QString &address);

// One remote picture (raster or SVG) with its local copy: fetched once
// through the web file loader when no copy exists, written to its folder
// under the address's file name (LocalFileName), decoded at the size and SVG style last
// asked for. Held through shared pointers; main thread only.
class Document final {
public:
	// A relative folder lies inside the working folder. With `fetchNow`
	// the copy is made at once, else on the first image() call.
	Document(const QString &url, const QString &folder, bool fetchNow);
	Document(const Document &other) = delete;
	Document &operator=(const Document &other) = delete;
	~Document();

	// The picture at that size and style, or a null picture while none is
	// available; loaded() tells when to ask again.
	[[nodiscard]] QImage image(
		QSize size,
		bool fill,
		int lineWidth,
		bool keepStyle);

	// Brings the local copy and the decoded picture into being.
	void save(const QString &url, const QString &folder);

	// Decodes a picture from a file path, or from Base64 text when
	// `sourceIsFile` is false; SVG drawings are rendered at `size`.
	[[nodiscard]] static QImage loadFromFile(
		const QString &source,
		QSize size,
		bool sourceIsFile,
		bool fill,
		int lineWidth,
		bool keepStyle);

	// Fires when a fetch ended, with a picture or without one.
	[[nodiscard]] rpl::producer<> loaded() const {
		return _loaded.events();
	}

	[[nodiscard]] const QString &url() const {
		return _url;
	}
	// Empty while the address names no file that may be stored.
	[[nodiscard]] const QString &localPath() const {
		return _localPath;
	}

private:
	[[nodiscard]] static QImage DecodeBytes(
		const QByteArray &bytes,
		QSize size,
		bool fill,
		int lineWidth,
		bool keepStyle);
	[[nodiscard]] QImage decodeFile() const;
	[[nodiscard]] bool hasLocalCopy() const;
	void finishLoad();
	void dropLoader();

	QString _url;
	QString _folder;
	QString _localPath;
	bool _fetchStarted = false;
	QSize _size = QSize(-1, -1);
	std::unique_ptr<webFileLoader> _loader;
	rpl::lifetime _loaderLifetime;
	QImage _image;
	bool _svgFill = true;
	int _svgLineWidth = 1;
	bool _svgKeepStyle = false;
	rpl::event_stream<> _loaded;

};

} // namespace Data
