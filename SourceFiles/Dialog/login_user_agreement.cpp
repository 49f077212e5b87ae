#include "Dialog/login_user_agreement.h"

#include "Dialog/agreement_view.h"
#include "lang/lang_keys.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/widget_paint.h"
#include "styles/style_Dialog.h"

#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QVBoxLayout>

namespace Dialog {
namespace {

using Ui::px;

constexpr auto kUserAgreementMark = "1111";

} // namespace

Login::UserAgreement::UserAgreement(const QFont &font, QWidget *parent)
: QDialog(parent)
, _panel(this)
, _title(_panel.data())
, _text(_panel.data())
, _accept(
	tr::lng_homepae_login_continue(tr::now),
	_panel.data(),
	st::loginDialog.agreeButton)
, _cancel(
	tr::lng_cancel(tr::now),
	_panel.data(),
	st::loginDialog.agreementCancelButton)
, _layout(new QVBoxLayout(_panel.data()))
, _separator(_panel.data())
, _font(font) {
	const auto &st = st::loginDialog;
	setFont(_font);
	setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::Dialog);
	setWindowModality(Qt::ApplicationModal);
	setAttribute(Qt::WA_DeleteOnClose);
	setAttribute(Qt::WA_TranslucentBackground);
	setFixedSize(st.agreementSize);
	setFixedSize(width() + kShadowRoom, height() + kShadowRoom);

	_panel->setObjectName("LoginUserAgreementPanel");
	_panel->setAttribute(Qt::WA_StyledBackground);
	_panel->setFixedSize(width() - kShadowRoom, height() - kShadowRoom);
	_panel->setStyleSheet("QWidget#LoginUserAgreementPanel{background: "
		"#FFFFFF; border: 1px solid #E6EBE9; border-radius: 12px;}");
	const auto shadow = new QGraphicsDropShadowEffect(_panel.data());
	shadow->setBlurRadius(16);
	shadow->setOffset(0, 8);
	shadow->setColor(QColor(153, 153, 153, 128));
	_panel->setGraphicsEffect(shadow);

	const auto outer = new QVBoxLayout(this);
	outer->setContentsMargins(0, 0, 0, 0);
	outer->addWidget(_panel.data(), 0, Qt::AlignCenter);

	const auto inner = _panel->width()
		- st.agreementMargins.left()
		- st.agreementMargins.right();

	auto titleFont = _font;
	titleFont.setPixelSize(16);
	titleFont.setWeight(57);
	_title->setFont(titleFont);
	_title->setFixedSize(inner, px(22));
	_title->setAlignment(Qt::AlignCenter);
	_title->setStyleSheet(
		"QLabel{background: transparent; border: none; color: #1F2124;}");
	_title->setText(tr::lng_homepae_login_read(tr::now));

	auto textFont = _font;
	textFont.setPixelSize(16);
	textFont.setWeight(50);
	_text->setFont(textFont);
	_text->setFixedWidth(inner);
	_text->setTextFormat(Qt::RichText);
	_text->setWordWrap(true);
	_text->setAlignment(Qt::AlignCenter);
	_text->setTextInteractionFlags(Qt::TextSelectableByMouse
		| Qt::LinksAccessibleByMouse
		| Qt::LinksAccessibleByKeyboard);
	_text->setOpenExternalLinks(false);
	_text->setStyleSheet(
		"QLabel{background: transparent; border: none; color: #53565A;}");
	_text->setText(tr::lng_homepae_login_User_Agreement(tr::now));
	connect(_text.data(), &QLabel::linkActivated, this, [=](QString link) {
		openLink(link);
	});

	_separator->setFixedSize(inner, Ui::pxAtLeastOne(1));
	_separator->setStyleSheet("QLabel{background: #F7F7F7; border: none;}");

	for (const auto button : { _accept.data(), _cancel.data() }) {
		button->setFixedSize(inner, px(44));
	}
	_accept->setClickHandler([=] { accept(); });
	_cancel->setClickHandler([=] { reject(); });

	_layout->setContentsMargins(st.agreementMargins);
	_layout->setSpacing(0);
	_layout->addWidget(_title.data(), 0, Qt::AlignHCenter);
	_layout->addSpacing(px(20));
	_layout->addWidget(_text.data(), 0, Qt::AlignHCenter);
	_layout->addStretch();
	_layout->addWidget(_separator.data(), 0, Qt::AlignHCenter);
	_layout->addSpacing(px(5));
	_layout->addWidget(_accept.data(), 0, Qt::AlignHCenter);
	_layout->addWidget(_cancel.data(), 0, Qt::AlignHCenter);
}

int Login::UserAgreement::AgreementTypeFor(const QString &link) {
	return link.endsWith(QLatin1String(kUserAgreementMark))
		? AgreementView::kUserAgreement
		: AgreementView::kPrivacyPolicy;
}

int Login::UserAgreement::Run(const QFont &font, QWidget *parent) {
	const auto prompt = new UserAgreement(font, parent);
	if (parent) {
		prompt->move(
			(parent->width() - prompt->width()) / 2,
			(parent->height() - prompt->height()) / 2);
	}
	return prompt->exec();
}

void Login::UserAgreement::openLink(const QString &link) {
	const auto type = AgreementTypeFor(link);
	hide();
	const auto host = parentWidget() ? parentWidget() : window();
	const auto result = AgreementView::Run(type, _font, host);
	if (result == 1) {
		accept();
	} else {
		reject();
	}
}

} // namespace Dialog
