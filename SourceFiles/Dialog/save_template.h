#pragma once

#include "Dialog/save_template_impl.h"

#include <QtCore/QString>
#include <QtGui/QFont>

#include <memory>

class QWidget;

namespace Graphics {
class Template;
} // namespace Graphics

namespace Dialog {

// The save dialog. Until it has its fields it asks nothing: it saves
// the template locally and, as a dialog does when it closes, fires
// `token` on the save-ended stream (0 or more only), saved or not.
class SaveTemplate final {
public:
	SaveTemplate(
		QFont font,
		std::shared_ptr<Graphics::Template> labelTemplate,
		bool saveAs,
		QWidget *parent,
		bool fromPrint,
		int token,
		bool flag);

	[[nodiscard]] bool saved() const {
		return _saved;
	}

private:
	bool _saved = false;

};

} // namespace Dialog
