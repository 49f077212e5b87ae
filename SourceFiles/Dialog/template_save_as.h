#pragma once

#include "Dialog/content.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace Dialog {

// Saves a copy of the current tab's template under a new name: locally in
// mode 1, in the cloud otherwise. Stand-in until the template dialogs are
// built: it shows the title and the proposed name and saves nothing.
class TemplateSaveAs final : public Content {
public:
	TemplateSaveAs(QWidget *parent, int mode, const QString &name);

	[[nodiscard]] int mode() const {
		return _mode;
	}
	[[nodiscard]] QLabel *title() const {
		return _title.data();
	}
	[[nodiscard]] QLineEdit *field() const {
		return _field.data();
	}

protected:
	void prepare() override;
	void resizeEvent(QResizeEvent *e) override;

private:
	int _mode = 1;
	QPointer<QLabel> _title;
	QPointer<QLineEdit> _field;
	QPointer<QPushButton> _cancel;

};

} // namespace Dialog
