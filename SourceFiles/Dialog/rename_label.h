#pragma once

#include "Dialog/content.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace Dialog {

// Renames the label of the current tab and saves it. Stand-in until the
// template dialogs are built: a name field with OK and Cancel.
class RenameLabel final : public Content {
public:
	// (template id, tab index, row, current name, parent); the id and the
	// row belong to the home page's template list.
	RenameLabel(
		QWidget *parent,
		int templateId,
		int tabIndex,
		int row,
		const QString &name);

	[[nodiscard]] QLineEdit *field() const {
		return _field.data();
	}
	// Refuses an empty name with a notice; false then.
	bool confirm();

protected:
	void prepare() override;
	void resizeEvent(QResizeEvent *e) override;

private:
	int _tabIndex = -1;
	QPointer<QLineEdit> _field;
	QPointer<QPushButton> _ok;
	QPointer<QPushButton> _cancel;

};

} // namespace Dialog
