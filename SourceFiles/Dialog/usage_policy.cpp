#include "Dialog/usage_policy.h"

#include "Dialog/delegate.h"

#include "lang/lang_keys.h"
#include "ui/style/style_core_scale.h"

#include <QtGui/QResizeEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace Dialog {
namespace {

[[nodiscard]] int px(int value) {
	return style::ConvertScale(value);
}

} // namespace

UsagePolicy::UsagePolicy(int mode, QWidget *parent)
: Content(parent)
, _mode(mode)
, _text(new QLabel(this))
, _keep(new QPushButton(tr::lng_msg_1_9_0_25(tr::now), this)) {
	_text->setWordWrap(true);
	_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
	_text->setTextFormat(Qt::RichText);
	_text->setText(
		(mode == kWithdraw)
			? tr::lng_msg_1_9_0_15(tr::now) + tr::lng_msg_1_9_0_16(tr::now)
			: tr::lng_msg_1_9_0_17(tr::now));
	_text->setStyleSheet("color: #1F2124;");
	_keep->setCursor(Qt::PointingHandCursor);
	connect(_keep, &QPushButton::clicked, this, [=] {
		closeDialog();
	});
}

void UsagePolicy::prepare() {
	frame().setSize(QSize(px(520), px(420)));
}

void UsagePolicy::resizeEvent(QResizeEvent *e) {
	_text->setGeometry(px(24), px(24), width() - px(48), height() - px(96));
	_keep->setGeometry(
		(width() - px(160)) / 2, height() - px(60), px(160), px(36));
	Content::resizeEvent(e);
}

} // namespace Dialog
