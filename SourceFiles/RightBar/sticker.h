#pragma once

#include <QtCore/QString>

#include <memory>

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

	int id = 0;
	QString typeId;
	QString name;
	QString imageUrl;
	bool isAspectRatio = true;
	bool isFill = true;
	int thickness = kMinThickness;
	std::shared_ptr<Data::Document> document;

};

} // namespace RightBar::Sticker
