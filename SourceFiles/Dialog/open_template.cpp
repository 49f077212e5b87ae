#include "Dialog/open_template.h"

#include "Dialog/delegate.h"
#include "MainWindow/main_widget.h"
#include "MainWindow/main_window.h"
#include "ui/widgets/popup_host.h"
#include "lang/lang_keys.h"

#include <QtCore/QStandardPaths>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace Dialog {
namespace {

OpenTemplate::FileChooser ChooserForTests;

[[nodiscard]] QString ChooseFile(
		QWidget *parent,
		const QString &caption,
		const QString &folder,
		const QString &filter) {
	return ChooserForTests
		? ChooserForTests(parent, caption, folder, filter)
		: QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

} // namespace

OpenTemplate::OpenTemplate(const QFont &font, QWidget *parent)
: Content(parent)
, _font(font)
, _title(new QLabel(tr::lng_template_select(tr::now), this))
, _local(new QPushButton(tr::lng_editor_msg1(tr::now), this))
, _cancel(new QPushButton(tr::lng_cancel(tr::now), this)) {
	_title->setFont(_font);
	_local->setFont(_font);
	connect(_local, &QPushButton::clicked, this, [=] { openLocalFile(); });
	connect(_cancel, &QPushButton::clicked, this, [] { hideDialog(); });
}

void OpenTemplate::SetFileChooserForTests(FileChooser chooser) {
	ChooserForTests = std::move(chooser);
}

void OpenTemplate::openLocalFile() {
	const auto path = ChooseFile(
		window(),
		tr::lng_template_select(tr::now),
		QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
		"(*.json *.tavrio)");
	if (path.isEmpty()) {
		return;
	}
	// The dialog goes first: the new tab must not open under it.
	hideDialog();
	const auto window = dynamic_cast<MainWindow*>(Ui::HostMainWindow());
	if (const auto main = window ? window->mainWidget() : nullptr) {
		main->loadTemplateFromFile(path, -1, QString());
	}
}

void OpenTemplate::resizeEvent(QResizeEvent */*e*/) {
	_title->setGeometry(20, 16, width() - 40, 28);
	_local->setGeometry(20, 60, width() - 40, 48);
	_cancel->setGeometry(width() - 100, height() - 52, 80, 32);
}

void OpenTemplate::prepare() {
	frame().setSize(QSize(420, 180));
}

} // namespace Dialog
