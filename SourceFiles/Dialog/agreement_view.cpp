#include "Dialog/agreement_view.h"

#include "lang/lang_keys.h"
#include "ui/style/style_core_scale.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace Dialog {

AgreementView::AgreementView(int kind, QFont font, QWidget *parent)
: QDialog(parent)
, _kind(kind)
, _title(new QLabel(this))
, _close(new QPushButton(tr::lng_ok(tr::now), this)) {
	setModal(true);
	setWindowTitle(
		(kind == kPrivacyPolicy) ? tr::lng_AgreementView_title2(tr::now)
								 : tr::lng_AgreementView_title(tr::now));
	setStyleSheet("QDialog{background: #ffffff;}");
	font.setPixelSize(style::ConvertScale(18));
	font.setBold(true);
	_title->setFont(font);
	_title->setText(windowTitle());
	_title->setAlignment(Qt::AlignCenter);
	_title->setStyleSheet("color: #1F2124;");
	font.setPixelSize(style::ConvertScale(14));
	font.setBold(false);
	_close->setFont(font);
	_close->setCursor(Qt::PointingHandCursor);
	connect(_close, &QPushButton::clicked, this, &QDialog::reject);

	const auto layout = new QVBoxLayout(this);
	const auto margin = style::ConvertScale(24);
	layout->setContentsMargins(margin, margin, margin, margin);
	layout->addWidget(_title);
	layout->addStretch(1);
	layout->addWidget(_close, 0, Qt::AlignHCenter);
	setMinimumSize(style::ConvertScale(480), style::ConvertScale(320));
}

} // namespace Dialog
