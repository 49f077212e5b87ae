#pragma once

#include "ui/widgets/rp_widget.h"

#include <QtWidgets/QWidgetAction>

namespace style {
struct Label;
} // namespace style

namespace Ui {
class Label;
} // namespace Ui

namespace Graphics {

// A menu row that shows a text (a heading, the signed-in user's name)
// instead of a clickable entry. The row is as high as the label: fix the
// label's height to fix the row's.
class LabelAction final : public QWidgetAction {
public:
	// `menu` holds the action and is the label's first parent.
	LabelAction(QWidget *menu, const QString &text, const style::Label &st);
	~LabelAction();

	[[nodiscard]] Ui::Label *label() const {
		return _label.data();
	}

private:
	object_ptr<Ui::Label> _label;

};

} // namespace Graphics
