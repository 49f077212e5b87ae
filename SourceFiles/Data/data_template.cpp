#include "Data/data_template.h"

#include "Data/data_util.h"
#include "base/json.h"

namespace Data::Template {
namespace {

[[nodiscard]] QString Text(const json11::Json &value) {
	return QString::fromStdString(value.string_value());
}

[[nodiscard]] Detail::Label LabelFrom(const json11::Json &data) {
	auto result = Detail::Label();
	result.labelId = QString::number(data[KC.labelId].int64_value());
	result.typeId = data[KC.typeId].int_value();
	result.labelType = data[KC.labelType].int_value();
	result.machineType = data[KC.machineType].int_value();
	result.direction = data[KC.direction].int_value();
	result.editTop = data[KC.editTop].number_value();
	result.editBottom = data[KC.editBottom].number_value();
	result.editLeft = data[KC.editLeft].number_value();
	result.editRight = data[KC.editRight].number_value();
	result.labelName = Text(data[KC.labelName]);
	result.width = Text(data[KC.width]);
	result.height = Text(data[KC.height]);
	result.labelSize = Text(data[KC.labelSize]);
	result.previewUrl = Text(data[KC.previewUrl]);
	result.sceneType = Text(data[KC.sceneType]);
	result.elementSelectColor = Text(data[KC.elementSelectColor]);
	return result;
}

} // namespace

Detail Detail::fromJson(const json11::Json &data) {
	auto result = Detail();
	result.templateId = data[KC.templateId].int_value();
	result.labelType = data[KC.labelType].int_value();
	result.templateName = Text(data[KC.templateName]);
	result.imageUrl = Text(data[KC.imageUrl]);
	result.json = Text(data[KC.json]);
	const auto &excel = data[KC.excelFile];
	if (excel.is_object()) {
		result.excelFile.fileId = excel[KC.fileId].int_value();
		result.excelFile.fileUrl = Text(excel[KC.fileUrl]);
		result.excelFile.fileOriginalName = Text(excel[KC.fileOriginalName]);
	}
	for (const auto &label : data[KC.labelList].array_items()) {
		result.labels.push_back(LabelFrom(label));
	}
	return result;
}

} // namespace Data::Template
