#include "Graphics/widgets/view.h"

#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Data/data_login.h"
#include "Database/global.h"
#include "Graphics/items/item_base.h"
#include "Graphics/items/item_document_kinds.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Storage/alibaba_oss.h"
#include "base/debug_log.h"
#include "core/core_settings.h"
#include "ui/image/image_prepare.h"

#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>

#include <cstring>

namespace Graphics {
namespace {

constexpr auto kKeysCapacity = 4095;
constexpr auto kPictureType = int(Core::GraphicsType::Picture);

// The object key of an uploaded picture: date and time from one reading
// of the clock, the user, a random number and the file's own suffix.
[[nodiscard]] QString PictureObjectKey(const QString &path) {
	const auto now = QDateTime::currentDateTime();
	const auto user = Data::Login::getInstance()->userInfo().userId;
	const auto random = int(
		(quint64(QRandomGenerator::global()->generate()) * 10000) >> 32);
	// A dot in a folder name is no suffix.
	const auto name = QFileInfo(path).fileName();
	const auto dot = name.lastIndexOf('.');
	const auto suffix = (dot >= 0) ? name.mid(dot + 1) : QString();
	return QString("image/%1/%2_%3_%4.%5").arg(
		now.toString("yyyyMMdd"),
		QString::number(user),
		now.toString("HHmmsszzz"),
		QString("%1").arg(random, 4, 10, QChar('0')),
		suffix);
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

enum class UploadResult {
	Uploaded,
	Skipped,
	Failed,
};

// Replaces the local path in the copy's "data" by the public address of
// the uploaded picture.
[[nodiscard]] UploadResult UploadPicture(json11::Json::object &object) {
	const auto &data = Item::ElementValue(object, "data");
	if (!data.is_string()) {
		return UploadResult::Skipped;
	}
	const auto path = QString::fromStdString(data.string_value());
	if (path.startsWith("http")) {
		return UploadResult::Skipped;
	} else if (!IsUploadablePicture(path)) {
		LOG(("Document: picture \"%1\" is no picture file, not uploaded."
			).arg(path));
		return UploadResult::Skipped;
	}
	const auto oss = Storage::alibabaOss::getInstance();
	const auto key = PictureObjectKey(path);
	if (!oss->uploadFile(key.toStdString(), path.toUtf8().toStdString())) {
		LOG(("Document: upload of picture \"%1\" failed.").arg(path));
		return UploadResult::Failed;
	}
	const auto prefix = QString(Storage::alibabaOss::kKeyPrefix);
	const auto full = key.contains(prefix) ? key : (prefix + key);
	object["data"] = (oss->domainName() + full).toStdString();
	return UploadResult::Uploaded;
}

// At most `capacity` bytes of `text`, never ending inside a character.
[[nodiscard]] QByteArray CutUtf8(const QByteArray &text, int capacity) {
	if (text.size() <= capacity) {
		return text;
	}
	auto size = capacity;
	// Back over continuation bytes to the lead byte of the cut character.
	while (size > 0 && (uchar(text[size]) & 0xC0) == 0x80) {
		--size;
	}
	return text.left(size);
}

} // namespace

json11::Json View::contentsJson(
		char *keys,
		QString excelPath,
		bool cloud,
		int row,
		QString *failure) {
	const auto &labelTemplate = _scene->labelTemplate();
	const auto language = int(Global::settings().language());

	// A picture of a cloud save goes up first; the document names its
	// public address.
	const auto upload = [&](json11::Json::object &record) {
		const auto &type = Item::ElementValue(record, "type");
		const auto kind = type.is_number() ? type.int_value() : -1;
		if (!cloud || kind != kPictureType) {
			return true;
		} else if (UploadPicture(record) != UploadResult::Failed) {
			return true;
		}
		if (failure) {
			*failure = QString::fromStdString(
				Item::ElementValue(record, "data").string_value());
		}
		return false;
	};
	auto texts = QStringList();
	const auto document = _scene->document(
		row,
		keys ? &texts : nullptr,
		upload);
	if (!document) {
		return json11::Json();
	}

	auto options = LabelDocument::WriteOptions();
	options.cloud = cloud;
	options.language = language;
	options.workbookPath = excelPath;
	auto root = document->write(options);

	if (keys) {
		const auto &label = document->label;
		auto keysText = (label.templateName.isEmpty()
			? labelTemplate->name()
			: label.templateName) + ',';
		keysText += label.labelName + ',';
		keysText += QString("%1mm*%2mm,").arg(
			double(label.height)
		).arg(double(label.width));
		for (const auto &text : texts) {
			keysText += text + ',';
		}
		if (document->bound()) {
			const auto path = excelPath.isEmpty()
				? document->workbookPath
				: excelPath;
			keysText += document->selected->realName.isEmpty()
				? QFileInfo(path).fileName()
				: document->selected->realName;
		}
		const auto bytes = CutUtf8(keysText.toUtf8(), kKeysCapacity);
		std::memcpy(keys, bytes.constData(), bytes.size());
	}
	return root;
}

} // namespace Graphics
