#include "Graphics/document/cloud_pictures.h"

#include "Data/data_login.h"
#include "Graphics/document/label_document.h"
#include "Graphics/items/item_document.h"
#include "Graphics/items/item_document_kinds.h"
#include "Storage/alibaba_oss.h"
#include "Storage/oss_client.h"
#include "base/debug_log.h"
#include "core/graphics_type.h"
#include "ui/image/image_prepare.h"

#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>

namespace Graphics {
namespace {

constexpr auto kPictureType = int(Core::GraphicsType::Picture);

// The object key of an uploaded picture, under "image".
[[nodiscard]] QString PictureObjectKey(const QString &path) {
	return Storage::Oss::UploadObjectKey(
		QStringLiteral("image"),
		path,
		Data::Login::getInstance()->userInfo().userId,
		QDateTime::currentDateTime(),
		int((quint64(QRandomGenerator::global()->generate()) * 10000) >> 32));
}

// Documents come from the server, so "data" may name any local file:
// only a regular file of this program's own that decodes as a picture
// leaves this computer.
[[nodiscard]] bool IsUploadablePicture(const QString &path) {
	const auto info = QFileInfo(path);
	if (path.isEmpty()
		|| !info.isFile()
		|| info.isSymLink()
		|| !Item::ImageDoc::IsOwnPicture(path)) {
		return false;
	}
	auto args = Images::ReadArgs();
	args.filePath = path;
	return !Images::Read(std::move(args)).image.isNull();
}

} // namespace

PictureUpload UploadCloudPicture(json11::Json::object &record) {
	const auto &type = Item::ElementValue(record, "type");
	if (!type.is_number() || type.int_value() != kPictureType) {
		return PictureUpload::Skipped;
	}
	const auto &data = Item::ElementValue(record, "data");
	if (!data.is_string()) {
		return PictureUpload::Skipped;
	}
	const auto path = QString::fromStdString(data.string_value());
	if (path.startsWith("http")) {
		return PictureUpload::Skipped;
	} else if (!IsUploadablePicture(path)) {
		LOG(("Document: picture \"%1\" is no picture file, not uploaded."
			).arg(path));
		return PictureUpload::Skipped;
	}
	const auto oss = Storage::alibabaOss::getInstance();
	const auto key = PictureObjectKey(path);
	if (!oss->uploadFile(key.toStdString(), path.toUtf8().toStdString())) {
		LOG(("Document: upload of picture \"%1\" failed.").arg(path));
		return PictureUpload::Failed;
	}
	const auto prefix = QString(Storage::alibabaOss::kKeyPrefix);
	const auto full = key.contains(prefix) ? key : (prefix + key);
	record["data"] = (oss->domainName() + full).toStdString();
	return PictureUpload::Uploaded;
}

std::optional<QString> UploadCloudPictures(LabelDocument &document) {
	for (auto &entry : document.layers) {
		if (!entry.is_object()) {
			continue;
		}
		auto record = entry.object_items();
		const auto result = UploadCloudPicture(record);
		if (result == PictureUpload::Failed) {
			return QString::fromStdString(
				Item::ElementValue(record, "data").string_value());
		} else if (result == PictureUpload::Uploaded) {
			entry = json11::Json(std::move(record));
		}
	}
	return std::nullopt;
}

} // namespace Graphics
