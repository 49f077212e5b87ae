#pragma once

#include "ui/widgets/rp_widget.h"

#include <QtCore/QMargins>
#include <QtCore/QSize>
#include <QtCore/QString>

namespace Ui {
class AbstractButton;
class CheckBox;
class ProgressWidget;
} // namespace Ui

namespace Dialog {

class Title;

// The frame of a dialog as its body sees it; the dialog layer implements
// it. A body sets its title first, adds its buttons (the first one added
// is the rightmost) and asks for its size last.
class Delegate {
public:
	virtual void setTitle(object_ptr<Title> title) = 0;
	// The height is that of the body below the title, buttons included.
	virtual void setSize(const QSize &size) = 0;
	virtual void updateTitle(const QString &text) = 0;
	virtual void closeDialog() = 0;
	virtual void addButton(object_ptr<Ui::AbstractButton> button) = 0;
	// The button of the body that the keyboard starts on (the frame's
	// first button when none is given); it takes Tab focus.
	virtual void setDefaultButton(Ui::AbstractButton *button) = 0;
	virtual void showButtonByIndex(int index, bool shown) = 0;
	virtual void showCloseButton(bool shown) = 0;
	virtual void updateButtonsPositions() = 0;
	virtual void setButtonMargins(const QMargins &margins) = 0;
	virtual void addCheckBox(object_ptr<Ui::CheckBox> checkBox) = 0;
	virtual void updateCheckBoxPositions() = 0;
	virtual void setCheckBoxLeftMargin(int margin) = 0;
	virtual void setCheckBoxBottomMargin(int margin) = 0;
	virtual void setCheckBoxButtonCenterOffsetY(int offset) = 0;
	virtual void setProgressWidgetEnabled(bool enabled) = 0;
	[[nodiscard]] virtual Ui::ProgressWidget *progressWidget() const = 0;
	[[nodiscard]] virtual bool hasBottom() const = 0;
	[[nodiscard]] virtual bool hasTitle() const = 0;

protected:
	~Delegate() = default;

};

} // namespace Dialog
