#pragma once

#include "Dialog/content.h"
#include "core/core_label.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace Dialog {

// The custom-size dialog. Stand-in until the dialog framework is built:
// name, width and height fields with Confirm and Cancel.
class CreateLabel final : public Content {
public:
	// Confirm stores the custom stock and opens a new label on it; the
	// flag belongs to the dialog's other uses.
	CreateLabel(const Core::Label &label, QWidget *parent, bool flag);

	[[nodiscard]] QLineEdit *nameField() const {
		return _name.data();
	}
	[[nodiscard]] QLineEdit *widthField() const {
		return _width.data();
	}
	[[nodiscard]] QLineEdit *heightField() const {
		return _height.data();
	}
	// False when a size is not a positive number.
	bool confirm();

protected:
	void prepare() override;
	void resizeEvent(QResizeEvent *e) override;

private:
	Core::Label _label;
	QPointer<QLineEdit> _name;
	QPointer<QLineEdit> _width;
	QPointer<QLineEdit> _height;
	QPointer<QPushButton> _ok;
	QPointer<QPushButton> _cancel;

};

} // namespace Dialog
