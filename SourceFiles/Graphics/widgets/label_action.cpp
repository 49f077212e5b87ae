#include "Graphics/widgets/label_action.h"

#include "ui/widgets/label.h"

namespace Graphics {

LabelAction::LabelAction(
	QWidget *menu,
	const QString &text,
	const style::Label &st)
: QWidgetAction(menu)
, _label(menu, text, st) {
	setDefaultWidget(_label.data());
}

// The label's pointer goes before the action: a label the menu took is
// left to the menu and the action, one never shown is deleted here.
LabelAction::~LabelAction() = default;

} // namespace Graphics
