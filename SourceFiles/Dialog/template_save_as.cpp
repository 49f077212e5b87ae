#include "Dialog/template_save_as.h"

#include "Data/data_login.h"
#include "Dialog/delegate.h"
#include "Dialog/editor_window.h"
#include "Dialog/login.h"
#include "Dialog/login_notice.h"
#include "Dialog/save_template_impl.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "lang/lang_keys.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/custom_line_edit.h"
#include "ui/widgets/popup_host.h"
#include "ui/widgets/widget_paint.h"
#include "styles/style_Dialog.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

namespace Dialog {
namespace {

using Ui::px;

constexpr auto kSaveLocally = 1;

[[nodiscard]] Graphics::View *CurrentView() {
	const auto main = Dialog::EditorWindow::Current();
	const auto tabs = main ? main->tabWidget() : nullptr;
	return tabs ? tabs->currentView() : nullptr;
}

} // namespace

TemplateSaveAs::TemplateSaveAs(
	QWidget *parent,
	int mode,
	const QString &name)
: Content(parent)
, _mode(mode)
, _nameLabel(this)
, _title(this)
, _field(st::saveTemplate.nameEdit, this)
, _close(this, st::listLabelDialogTitle.closeButton)
, _ok(tr::lng_ok(tr::now), this, st::saveTemplate.confirmButton)
, _cancel(
	tr::lng_cancel(tr::now),
	this,
	st::loginDialog.dialogCancelButton) {
	_font.setFamily("PingFang SC");

	auto font = _font;
	font.setPixelSize(20);
	font.setWeight(57);
	_title->setFont(font);
	_title->setMaximumWidth(px(420));
	_title->setFixedHeight(px(26));
	_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
	_title->setText((mode == kSaveLocally)
		? tr::lng_title_file_action_saveas_local(tr::now)
		: tr::lng_title_file_action_saveas_cloud(tr::now));

	font.setPixelSize(14);
	font.setWeight(50);
	_nameLabel->setFont(font);
	_nameLabel->setTextFormat(Qt::RichText);
	_nameLabel->setText(tr::lng_savetemplate_login_template_name(tr::now));
	_title->show();
	_nameLabel->show();

	_ok->setEnableLoading();
	_close->resize(
		st::listLabelDialogTitle.closeButton.width,
		st::listLabelDialogTitle.closeButton.height);
	_close->raise();

	_field->setPlaceholderText(name);
	_field->setText(name);
}

TemplateSaveAs::~TemplateSaveAs() = default;

QLabel *TemplateSaveAs::title() const {
	return _title.data();
}

QLabel *TemplateSaveAs::nameLabel() const {
	return _nameLabel.data();
}

Ui::CustomLineEdit *TemplateSaveAs::field() const {
	return _field.data();
}

Ui::PushButton *TemplateSaveAs::okButton() const {
	return _ok.data();
}

Ui::PushButton *TemplateSaveAs::cancelButton() const {
	return _cancel.data();
}

Ui::IconButtonOld *TemplateSaveAs::closeButton() const {
	return _close.data();
}

void TemplateSaveAs::prepare() {
	frame().setSize(QSize(px(500), px(236)));
	setVisible(true);
	setStyleSheet(
		"QWidget{ background: #FFFFFF; border: none; border-radius: 8px; }");
	_title->adjustSize();
	_nameLabel->adjustSize();

	_close->setClickHandler([=] { closeDialog(); });
	_cancel->setClickHandler([=] { closeDialog(); });
	_ok->setClickHandler([=] { okClicked(); });

	// Connected after the proposed name was set: an empty proposal opens
	// with OK enabled, and OK then does nothing.
	connect(_field.data(), &QLineEdit::textChanged, this, [=](
			const QString &text) {
		_ok->setDisabled(text.isEmpty());
		_ok->update();
	});
}

void TemplateSaveAs::resizeEvent(QResizeEvent *e) {
	const auto w = width();
	const auto h = height();
	_close->move(w - _close->width() - px(24), px(24));
	_title->move(px(20), px(25));
	_nameLabel->move(px(20), px(77));
	_field->move(px(20), px(107));
	_ok->move(w - px(20) - _ok->width(), h - px(20) - _ok->height());
	_cancel->move(
		w - _ok->width() - _cancel->width() - px(32),
		h - px(20) - _cancel->height());
	Content::resizeEvent(e);
}

void TemplateSaveAs::okClicked() {
	const auto name = _field->text();
	if (name.isEmpty()) {
		return;
	}
	// The notice road closes this chooser: nothing after it reads members.
	const auto local = (_mode == kSaveLocally);
	const auto view = CurrentView();
	const auto current = view
		? view->labelScene()->labelTemplate()
		: nullptr;
	if (!current) {
		closeDialog();
		return;
	}
	// A copy of its own: a save as a new template leaves the tab's alone.
	auto saver = SaveTemplateImpl(name, current->copy());
	if (!local && Data::Login::getInstance()->token().isEmpty()) {
		hideDialog();
		const auto window = Ui::HostMainWindow();
		auto font = QFont();
		font.setFamily("PingFang SC");
		const auto notice = new LoginNotice(font, window);
		notice->setVisible(true);
		if (notice->exec() == QDialog::Accepted) {
			Dialog::show(
				object_ptr<Login>(window),
				LayerOption::ReplaceAll);
		}
		SaveTemplateImpl::RecordSaveEvent(false);
		return;
	}
	// A layer shown by the save (the cloud's loading layer) may replace
	// this chooser's.
	const auto weak = QPointer<TemplateSaveAs>(this);
	if (local) {
		saver.saveTemplateToLocal(true);
	} else {
		saver.saveTemplateToCloud(true, false, nullptr);
	}
	SaveTemplateImpl::RecordSaveEvent(local);
	if (weak) {
		closeDialog();
	}
}

} // namespace Dialog
