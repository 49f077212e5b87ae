/*
 * Builds the JSON document of the view's label and, when a key buffer is given, a comma-separated
 * line of its names, size, texts and workbook. One document object taken from the scene feeds
 * both, so they describe the same data row. For a cloud save, the callback handed to the scene
 * uploads pictures before the JSON is written. A null result means that no document was built.
 */
#include "Graphics/widgets/view.h"

#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Database/global.h"
#include "Graphics/document/cloud_pictures.h"
#include "Graphics/items/item_base.h"
#include "Graphics/items/item_document.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "core/core_settings.h"

#include <QtCore/QFileInfo>

#include <cstring>

namespace Graphics {
namespace {

constexpr auto kKeysCapacity = 4095;

// At most `capacity` bytes of `text`, never ending inside a character.
[[nodiscard]] QByteArray CutUtf8(const QByteArray &text, int capacity) {
	if (text.size() <= capacity) {
		return text;
	}
	// The text is longer than the capacity here, so this index is valid. With capacity 4 and
	// "abcé", byte 4 is a continuation byte, the loop stops at lead byte 3, and "abc" is returned.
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
		if (!cloud || UploadCloudPicture(record) != PictureUpload::Failed) {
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
		// At most 4095 bytes are copied and no terminating zero is added: the caller's buffer must
		// be that large, and already zeroed if it is read as a C string.
		const auto bytes = CutUtf8(keysText.toUtf8(), kKeysCapacity);
		std::memcpy(keys, bytes.constData(), bytes.size());
	}
	return root;
}

} // namespace Graphics
