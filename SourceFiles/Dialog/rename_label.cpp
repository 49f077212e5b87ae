#include "Dialog/rename_label.h"

#include "Dialog/delegate.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_widget.h"
#include "core/application.h"
#include "lang/lang_keys.h"
#include "ui/widgets/toast.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace Dialog {

RenameLabel::RenameLabel(
	QWidget *parent,
	int /*templateId*/,
	int tabIndex,
	int /*row*/,
	const QString &name)
: Content(parent)
, _tabIndex(tabIndex)
, _field(new QLineEdit(name, this))
, _ok(new QPushButton(tr::lng_ok(tr::now), this))
, _cancel(new QPushButton(tr::lng_cancel(tr::now), this)) {
	connect(_ok, &QPushButton::clicked, this, [=] {
		if (confirm()) {
			hideDialog();
		}
	});
	connect(_cancel, &QPushButton::clicked, this, [] {
		hideDialog();
	});
}

bool RenameLabel::confirm() {
	const auto name = _field->text().trimmed();
	if (name.isEmpty()) {
		Ui::Toast::showToast(
			this,
			tr::lng_label_empty_error(tr::now),
			Ui::Toast::Warning);
		return false;
	}
	const auto main = Core::Application::Instance
		? Core::App().mainWidget()
		: nullptr;
	const auto tabs = main ? main->tabWidget() : nullptr;
	const auto view = tabs ? tabs->currentView() : nullptr;
	if (!view) {
		return true;
	}
	const auto labelTemplate = view->labelScene()->_labelTemplate;
	auto label = labelTemplate->_impl->_label;
	label.templateName = name;
	labelTemplate->_impl->bindLabel(label, true);
	view->save(false, -1, false);
	return true;
}

void RenameLabel::resizeEvent(QResizeEvent */*e*/) {
	_field->setGeometry(20, 20, width() - 40, 32);
	_cancel->setGeometry(width() - 200, height() - 52, 80, 32);
	_ok->setGeometry(width() - 100, height() - 52, 80, 32);
}

void RenameLabel::prepare() {
	frame().setSize(QSize(360, 140));
}

} // namespace Dialog
