#include "Dialog/save_template.h"

#include "Database/global.h"
#include "Graphics/widgets/Template/template.h"

namespace Dialog {

SaveTemplate::SaveTemplate(
		QFont /*font*/,
		std::shared_ptr<Graphics::Template> labelTemplate,
		bool saveAs,
		QWidget */*parent*/,
		bool /*fromPrint*/,
		int token,
		bool /*flag*/) {
	if (!labelTemplate) {
		return;
	}
	const auto &label = labelTemplate->_impl->_label.templateName;
	const auto name = label.isEmpty() ? labelTemplate->_impl->_name : label;
	auto impl = SaveTemplateImpl(name, labelTemplate);
	_saved = impl.saveTemplateToLocal(saveAs);
	// Closed either way: the waiting caller tells by the label's saved
	// state whether it was saved.
	if (token >= 0) {
		Global::notifySaveTemplateDialogClosed(token);
	}
}

} // namespace Dialog
