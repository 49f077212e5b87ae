#include "Dialog/template_save_as.h"

#include "Dialog/delegate.h"
#include "lang/lang_keys.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace Dialog {

TemplateSaveAs::TemplateSaveAs(
	QWidget *parent,
	int mode,
	const QString &name)
: Content(parent)
, _mode(mode)
, _title(new QLabel(
	(mode == 1)
		? tr::lng_title_file_action_saveas_local(tr::now)
		: tr::lng_title_file_action_saveas_cloud(tr::now),
	this))
, _field(new QLineEdit(name, this))
, _cancel(new QPushButton(tr::lng_cancel(tr::now), this)) {
	connect(_cancel, &QPushButton::clicked, this, [] { hideDialog(); });
}

void TemplateSaveAs::resizeEvent(QResizeEvent */*e*/) {
	_title->setGeometry(20, 16, width() - 40, 28);
	_field->setGeometry(20, 56, width() - 40, 32);
	_cancel->setGeometry(width() - 100, height() - 52, 80, 32);
}

void TemplateSaveAs::prepare() {
	frame().setSize(QSize(400, 160));
}

} // namespace Dialog
