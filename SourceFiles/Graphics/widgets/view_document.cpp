#include "Graphics/widgets/view.h"
#include "core/document_size.h"

#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Data/data_login.h"
#include "Database/global.h"
#include "Graphics/items/item_bar_code.h"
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
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRandomGenerator>

#include <algorithm>
#include <cstring>

namespace Graphics {
namespace {

constexpr auto kDocumentVersion = 1000;
constexpr auto kKeysCapacity = 4095;
constexpr auto kPictureType = int(Core::GraphicsType::Picture);
constexpr auto kBarCodeType = int(Core::GraphicsType::BarCode);

// The document numbers symbologies: code128 is 0, code39 1, code93 2, the
// rest keep their own values.
[[nodiscard]] int DocumentBarCodeNumber(Item::BarCodeType type) {
	switch (type) {
	case Item::BarCodeType::Code128: return 0;
	case Item::BarCodeType::Code39: return 1;
	case Item::BarCodeType::Code93: return 2;
	default: return int(type);
	}
}

[[nodiscard]] json11::Json IntArray(const std::set<int> &values) {
	auto result = json11::Json::array();
	result.reserve(values.size());
	for (const auto value : values) {
		result.push_back(value);
	}
	return result;
}

[[nodiscard]] json11::Json IntArray(const std::vector<int> &values) {
	return json11::Json::array(values.begin(), values.end());
}

[[nodiscard]] std::string ColumnTypesText(
		const QList<Data::DataExcelSelected::ColumnTypes> &sheets) {
	auto result = QJsonArray();
	for (const auto &columns : sheets) {
		auto sheet = QJsonArray();
		for (const auto &kinds : columns) {
			auto column = QJsonObject();
			for (auto i = kinds.begin(); i != kinds.end(); ++i) {
				column.insert(
					QString::number(int(i.key())),
					QString::number(i.value()));
			}
			sheet.push_back(column);
		}
		if (sheet.isEmpty()) {
			sheet.push_back(QJsonObject{ { "#", "#" } });
		}
		result.push_back(sheet);
	}
	return QJsonDocument(result).toJson(QJsonDocument::Indented).toStdString();
}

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

void RewriteBarCode(json11::Json::object &object) {
	const auto &codes = Item::ElementValue(object, "codes");
	if (codes.is_string()) {
		object["codes"] = DocumentBarCodeNumber(
			Item::barCodeTypeFromStr(codes.string_value()));
	}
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

// The layer entries the reader could not show go back to their places.
void InsertKeptEntries(
		json11::Json::array &layers,
		const std::vector<std::pair<int, json11::Json>> &kept) {
	for (const auto &[index, entry] : kept) {
		const auto at = std::clamp(index, 0, int(layers.size()));
		layers.insert(layers.begin() + at, entry);
	}
}

[[nodiscard]] bool IsWorkbookKey(const std::string &key) {
	return key.rfind("excel", 0) == 0;
}

// Keys of the stored root and its "size" that this version does not write
// stay as they were read. The binding of a workbook that is not on this
// computer stays until one is bound here.
[[nodiscard]] json11::Json::object WithStoredKeys(
		json11::Json::object written,
		const json11::Json &stored,
		bool bound) {
	if (!stored.is_object()) {
		return written;
	}
	for (const auto &[key, value] : stored.object_items()) {
		if (bound && IsWorkbookKey(key)) {
			continue;
		}
		written.emplace(key, value);
	}
	const auto &storedSize = stored["size"];
	auto &size = written["size"];
	if (storedSize.is_object() && size.is_object()) {
		auto fields = size.object_items();
		for (const auto &[key, value] : storedSize.object_items()) {
			fields.emplace(key, value);
		}
		// An empty stock id reads as "0".
		const auto &id = storedSize["labelId"];
		if (id.is_string()
			&& id.string_value().empty()
			&& fields["labelId"].string_value() == "0") {
			fields["labelId"] = id;
		}
		size = std::move(fields);
	}
	return written;
}

} // namespace

void View::showDocumentRow(int row) {
	_scene->previewExcelText(row);
	_scene->update(QRectF());
	if (_scene->_adaptiveContinuousLabel) {
		auto label = _scene->_currentLabel;
		label.width = float(_scene->getAdaptiveLabelWidth(1.f, false));
		_scene->setCurrentLabel(label);
	}
}

json11::Json View::contentsJson(
		char *keys,
		QString excelPath,
		bool cloud,
		int row,
		QString *failure) {
	const auto shownRow = _scene->_excelRowIndex;
	if (row != shownRow) {
		showDocumentRow(row);
	}
	const auto restoreRow = [&] {
		if (_scene->_excelRowIndex != shownRow) {
			showDocumentRow(shownRow);
		}
	};

	const auto &labelTemplate = _scene->_labelTemplate;
	const auto &label = labelTemplate->_impl->_label;
	const auto language = int(Global::settings().language());

	auto keysText = QString();
	if (keys) {
		keysText = (label.templateName.isEmpty()
			? labelTemplate->_impl->_name
			: label.templateName) + ',';
		keysText += label.labelName + ',';
		keysText += QString("%1mm*%2mm,").arg(
			double(label.height)
		).arg(double(label.width));
	}
	const auto labelId = (cloud && label.isCustom)
		? std::string("0")
		: label.labelId.toStdString();

	auto layers = json11::Json::array();
	for (const auto item : _scene->itemList(false)) {
		const auto element = dynamic_cast<Item::Base*>(item);
		if (!element) {
			continue;
		}
		auto object = element->writtenObject();
		const auto &type = Item::ElementValue(object, "type");
		const auto kind = type.is_number() ? type.int_value() : -1;
		if (cloud && kind == kPictureType) {
			if (UploadPicture(object) == UploadResult::Failed) {
				if (failure) {
					*failure = QString::fromStdString(
						Item::ElementValue(object, "data").string_value());
				}
				restoreRow();
				return json11::Json();
			}
		} else if (kind == kBarCodeType) {
			RewriteBarCode(object);
		}
		layers.push_back(std::move(object));
		if (keys) {
			keysText += element->text() + ',';
		}
	}

	InsertKeptEntries(layers, _scene->_keptEntries);

	auto size = Core::DocumentSizeObject(label, labelId, language);
	size.emplace("previewUrl", label.previewUrl.toStdString());
	const auto continuous = (label.labelType == 1);
	auto root = json11::Json::object{
		{ "editorType", label.labelType },
		{ "direct", (labelTemplate->_impl->_direction == Direction::Turned)
			? 1
			: 0 },
		{ "size", size },
		{ "lang", language },
		{ "version", kDocumentVersion },
		{ "layers", std::move(layers) },
		{ "width", label.width },
		{ "height", label.height },
		{ "isLockLabel", (continuous && !_scene->_adaptiveContinuousLabel)
			? 1
			: 0 },
		{ "pageDirect", labelTemplate->_pageDirect },
	};

	const auto &document = _scene->_excelDocument;
	const auto &selected = _scene->_excelSelected;
	if (document && selected && !_scene->_excelItems.isEmpty()) {
		const auto path = excelPath.isEmpty() ? document->path : excelPath;
		root["excelPath"] = path.toStdString();
		root["excelFirstRowAsHeader"] = selected->firstRowAsHeader;
		root["excelVerticalArrangement"]
			= (selected->verticalArrangement != 0);
		root["excelSelectedSheet"] = selected->selectedSheet;
		root["excelSelectedRows"] = IntArray(selected->selectedRows);
		root["excelSelectedColumns"] = IntArray(selected->selectedColumns);
		root["excelVisibledColumns"] = IntArray(selected->visibleColumns);
		root["excelSelectedSheetColTypes"] = ColumnTypesText(
			selected->sheetColTypes);
		root["excelSelectedRowIndex"] = _scene->_excelRowIndex + 1;
		if (keys) {
			keysText += selected->realName.isEmpty()
				? QFileInfo(path).fileName()
				: selected->realName;
		}
	}

	root = WithStoredKeys(
		std::move(root),
		_scene->_storedDocument,
		(document != nullptr));

	if (keys) {
		const auto bytes = CutUtf8(keysText.toUtf8(), kKeysCapacity);
		std::memcpy(keys, bytes.constData(), bytes.size());
	}
	restoreRow();
	return root;
}

} // namespace Graphics
