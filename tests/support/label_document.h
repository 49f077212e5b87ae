#pragma once

#include "Database/global.h"
#include "base/json.h"
#include "core/core_label.h"

#include <QtCore/QByteArray>
#include <QtCore/QSize>

#include <string>

namespace Tests {

// A template document with no elements on a custom stock of `sizeMm`
// named `labelName`, as the editor of `editorType` writes it; `labelId`
// names a stored stock the document refers to. A test adds its layers and
// bindings to the object.
[[nodiscard]] inline json11::Json::object CustomDocumentObject(
		const std::string &labelName = "stock",
		const std::string &labelId = std::string(),
		QSize sizeMm = QSize(40, 30),
		int editorType = 3) {
	return json11::Json::object{
		{ "direct", 0 },
		{ "editorType", editorType },
		{ "height", sizeMm.height() },
		{ "width", sizeMm.width() },
		{ "layers", json11::Json::array{} },
		{ "pageDirect", 0 },
		{ "version", 1000 },
		{ "size", json11::Json::object{
			{ "direction", 0 },
			{ "height", sizeMm.height() },
			{ "width", sizeMm.width() },
			{ "isCustom", true },
			{ "labelId", labelId },
			{ "labelName", labelName },
		} },
	};
}

// The file bytes of CustomDocumentObject().
[[nodiscard]] inline QByteArray CustomDocument(
		const std::string &labelName = "stock",
		const std::string &labelId = std::string(),
		QSize sizeMm = QSize(40, 30),
		int editorType = 3) {
	return QByteArray::fromStdString(json11::Json(CustomDocumentObject(
		labelName,
		labelId,
		sizeMm,
		editorType)).dump());
}

// Stores the 40 x 30 mm gap-paper stock "stock" under `labelId` in the
// label list, as a fetched stock list stores it.
inline void StoreGapStock(const char *labelId) {
	auto label = Core::Label();
	label.labelId = labelId;
	label.labelName = "stock";
	label.width = 40.f;
	label.height = 30.f;
	label.labelType = 2;
	Global::insertOrReplaceLabel(label);
}

} // namespace Tests
