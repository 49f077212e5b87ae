#pragma once

#include "Dialog/content.h"

#include <QtCore/QString>
#include <QtGui/QFont>

class QLabel;

namespace Ui {
class CustomLineEdit;
class IconButtonOld;
class PushButton;
} // namespace Ui

namespace Dialog {

// Saves a copy of the current tab's template under a new name, always as
// a new template: locally in mode 1, in the cloud otherwise. The tab keeps
// its own template. Without a login the cloud copy gives way to the
// log-in notice.
class TemplateSaveAs final : public Content {
public:
	TemplateSaveAs(QWidget *parent, int mode, const QString &name);
	~TemplateSaveAs();

	[[nodiscard]] int mode() const {
		return _mode;
	}
	[[nodiscard]] QLabel *title() const;
	[[nodiscard]] QLabel *nameLabel() const;
	[[nodiscard]] Ui::CustomLineEdit *field() const;
	[[nodiscard]] Ui::PushButton *okButton() const;
	[[nodiscard]] Ui::PushButton *cancelButton() const;
	[[nodiscard]] Ui::IconButtonOld *closeButton() const;

protected:
	void resizeEvent(QResizeEvent *e) override;
	void prepare() override;

private:
	void okClicked();

	QFont _font;
	int _mode = 1;
	object_ptr<QLabel> _nameLabel;
	object_ptr<QLabel> _title;
	object_ptr<Ui::CustomLineEdit> _field;
	object_ptr<Ui::IconButtonOld> _close;
	object_ptr<Ui::PushButton> _ok;
	object_ptr<Ui::PushButton> _cancel;

};

} // namespace Dialog
