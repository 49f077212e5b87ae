#include "Dialog/label_list.h"

#include "Dialog/delegate.h"
#include "Database/global.h"
#include "lang/lang_keys.h"

#include <QtWidgets/QPushButton>

namespace Dialog {
namespace {

constexpr auto kContinuousLabelType = 1;
constexpr auto kContinuousLabelWidth = 40.f; // mm

} // namespace

void createLabelOnStock(Core::Label label) {
	if (label.labelType == kContinuousLabelType) {
		label.width = kContinuousLabelWidth;
	}
	if (label.labelId.isEmpty()) {
		label.labelId = "0";
	}
	Global::cacheLabel(label);
	Global::insertOrReplaceLabel(label);
	label.templateName = QString();
	Global::notifyCreateLabelChanged(label);
}

LabelList::LabelList(QWidget *parent)
: Content(parent)
, _default(new QPushButton(Global::defaultLabel().labelName, this))
, _cancel(new QPushButton(tr::lng_cancel(tr::now), this)) {
	connect(_default, &QPushButton::clicked, this, [=] {
		choose(Global::defaultLabel());
	});
	connect(_cancel, &QPushButton::clicked, this, [=] {
		closeDialog();
	});
}

void LabelList::choose(Core::Label label) {
	closeDialog();
	createLabelOnStock(std::move(label));
}

void LabelList::resizeEvent(QResizeEvent */*e*/) {
	_default->setGeometry(20, 20, width() - 40, 32);
	_cancel->setGeometry(width() - 100, height() - 52, 80, 32);
}

void LabelList::prepare() {
	frame().setSize(QSize(360, 140));
}

} // namespace Dialog
