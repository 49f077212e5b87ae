#include "core/document_size.h"

namespace Core {

json11::Json::object DocumentSizeObject(
		const Label &label,
		std::string labelId,
		int language) {
	return json11::Json::object{
		{ "direction", label.direction },
		{ "editBottom", label.editBottom },
		{ "editLeft", label.editLeft },
		{ "editRight", label.editRight },
		{ "editTop", label.editTop },
		{ "height", label.height },
		{ "isCustom", label.isCustom },
		{ "labelId", std::move(labelId) },
		{ "labelName", label.labelName.toStdString() },
		{ "lang", language },
		{ "width", label.width },
	};
}

} // namespace Core
