#include "Dialog/label_library.h"

#include "Dialog/delegate.h"
#include "Database/global.h"
#include "Dialog/label_list.h"
#include "lang/lang_keys.h"

#include <QtWidgets/QPushButton>

namespace Dialog {
namespace {

constexpr auto kContinuousLabelType = 1;
constexpr auto kContinuousLabelWidth = 40.f; // mm

} // namespace

LabelLibrary::LabelLibrary(const Option &option, QWidget *parent)
: Content(parent)
, _option(option)
, _close(new QPushButton(tr::lng_cancel(tr::now), this))
, _back(new QPushButton(QString::fromUtf8("\u2190"), this)) {
	_close->setVisible(_option.closeShown);
	_back->setVisible(_option.backShown);
	connect(_close, &QPushButton::clicked, this, [=] {
		closeDialog();
	});
	connect(_back, &QPushButton::clicked, this, [=] {
		// Opened after this body is gone: the chooser closes every layer.
		const auto parent = window();
		closeDialog();
		QMetaObject::invokeMethod(parent, [=] {
			Dialog::show(object_ptr<LabelList>(parent), LayerOption::ReplaceAll);
		}, Qt::QueuedConnection);
	});
}

void LabelLibrary::choose(Core::Label label) {
	if (label.labelType == kContinuousLabelType) {
		label.width = kContinuousLabelWidth;
	}
	Global::cacheLabel(label);
	Global::insertOrReplaceLabel(label);
	// Closing destroys this body at once: what comes after reads a copy.
	const auto switchMode = _option.switchMode;
	closeDialog();
	if (switchMode) {
		Global::notifySwitchLabelChanged(label, false);
	} else {
		label.templateName = QString();
		Global::notifyCreateLabelChanged(label);
	}
}

void LabelLibrary::resizeEvent(QResizeEvent */*e*/) {
	_back->setGeometry(20, 20, 32, 32);
	_close->setGeometry(width() - 100, height() - 52, 80, 32);
}

void LabelLibrary::prepare() {
	frame().setSize(QSize(480, 320));
}

} // namespace Dialog
