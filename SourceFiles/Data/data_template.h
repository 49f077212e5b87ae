#pragma once

#include <QtCore/QString>

#include <vector>

namespace json11 {
class Json;
} // namespace json11

namespace Data::Template {

// The detail of a template saved in the user's cloud space, as the
// "data" of "/savedTemplate/getTemplateById" gives it.
struct Detail {
	struct ExcelFile {
		int fileId = -1; // -1: no workbook is bound
		QString fileName;
		QString fileOriginalName;
		QString fileUrl;
		QString localPath;
	};

	// A label stock the template is designed for.
	struct Label {
		QString labelId; // the number in decimal
		int typeId = 0;
		int labelType = 0;
		int machineType = 0;
		int direction = 0;
		double editTop = 0.;
		double editBottom = 0.;
		double editLeft = 0.;
		double editRight = 0.;
		QString labelName;
		QString width;
		QString height;
		QString labelSize;
		QString previewUrl;
		QString sceneType;
		QString elementSelectColor;
	};

	int templateId = 0;
	int labelType = 0;
	QString templateName;
	QString imageUrl;
	QString json; // the document as JSON text or as Base64 of it
	ExcelFile excelFile;
	std::vector<Label> labels;

	// Missing members, and members of another kind, keep the defaults.
	[[nodiscard]] static Detail fromJson(const json11::Json &data);
};

} // namespace Data::Template
