/*
 * Builds the about box with the logo, name, version and links. The constructor creates the
 * widgets; prepare() then styles them, lays them out, connects the clicks and fixes the size.
 * Opening the website also closes the box, while withdrawing consent replaces it with another
 * dialog.
 */
#include "Dialog/about_app.h"

#include "Dialog/agreement_view.h"
#include "Dialog/delegate.h"
#include "Dialog/usage_policy.h"
#include "Storage/file_download.h"
#include "base/assertion.h"
#include "base/debug_log.h"
#include "Database/global.h"
#include "core/core_settings.h"
#include "core/version.h"
#include "lang/lang_keys.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/popup_host.h"
#include "styles/style_Dialog.h"
#include "ui/widgets/widget_paint.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QUrl>
#include <QtGui/QPixmap>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

namespace Dialog {
namespace {

using Ui::px;

} // namespace

// _topRow starts without a parent because a widget can have just one layout of its own, here
// _layout; addLayout() in prepare() adopts the row later.
AboutApp::AboutApp(QWidget *parent)
: Content(parent)
, _layout(this)
, _topRow(static_cast<QWidget *>(nullptr))
, _logo(new QLabel(this))
, _name(new QLabel(this))
, _version(new QLabel(this))
, _close(new Ui::IconButtonOld(this, st::defaultAboutApp.closeButton))
, _website(new Ui::PushButton(
	  tr::lng_msg_1_9_0_22(tr::now), this, st::defaultAboutApp.linkButton))
, _userAgreement(new Ui::PushButton(
	  tr::lng_AgreementView_title(tr::now),
	  this,
	  st::defaultAboutApp.linkButton))
, _privacyPolicy(new Ui::PushButton(
	  tr::lng_AgreementView_title2(tr::now),
	  this,
	  st::defaultAboutApp.linkButton))
, _withdraw(new Ui::PushButton(
	  tr::lng_msg_1_9_0_21(tr::now),
	  this,
	  st::defaultAboutApp.withdrawButton)) {
	// Passed on to the agreement view; the labels here take their fonts from the style.
	_font.setFamily("PingFang SC");
}

AboutApp::~AboutApp() = default;

void AboutApp::prepare() {
	const auto &st = st::defaultAboutApp;

	_close->setFixedSize(st.closeButton.width, st.closeButton.height);
	_close->setClickHandler([=] {
		closeDialog();
	});

	_topRow->setContentsMargins(0, 0, 0, 0);
	_topRow->setSpacing(0);
	_topRow->addStretch(1);
	_topRow->addWidget(_close, 0, Qt::AlignRight | Qt::AlignTop);

	const auto side = px(52);
	// The proportions are kept, so a 200x100 image scaled to a side of 52 becomes 52x26, centred
	// by the layout only as part of the square label.
	_logo->setPixmap(
		QPixmap(":/App/logo.png")
			.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
	_logo->setFixedSize(side, side);

	_name->setFont(st.titleFont->font);
	_name->setWordWrap(true);
	_name->setText(QCoreApplication::applicationName());
	// The width is fixed before adjustSize(), so that the height is computed for the wrapped text.
	// A style width of 300 wraps the name at 240.
	_name->setFixedWidth(int(st.size.width() * 0.8));
	_name->setAlignment(Qt::AlignCenter);
	_name->adjustSize();

	_version->setFont(st.versionFont->font);
	_version->setWordWrap(true);
	_version->setText(
		tr::lng_about_version(tr::now, lt_version, QString(AppVersionStr)));

	_linkRow = new QHBoxLayout();
	_linkRow->setContentsMargins(0, 0, 0, 0);
	_linkRow->setSpacing(px(16));
	_linkRow->addStretch(1);
	_linkRow->addWidget(_userAgreement);
	_linkRow->addWidget(_privacyPolicy);
	_linkRow->addStretch(1);

	_layout->setContentsMargins(st.margins);
	_layout->setSpacing(0);
	_layout->addLayout(_topRow.data());
	_layout->addWidget(_logo, 0, Qt::AlignCenter);
	_layout->addSpacing(px(10));
	_layout->addWidget(_name, 0, Qt::AlignCenter);
	_layout->addSpacing(px(5));
	_layout->addWidget(_version, 0, Qt::AlignCenter);
	_layout->addItem(
		new QSpacerItem(1, px(30), QSizePolicy::Minimum, QSizePolicy::Minimum));
	_layout->addWidget(_website, 0, Qt::AlignHCenter);
	// Takes the spare height, which keeps the agreement links and the withdrawal link at the
	// bottom.
	_layout->addStretch(1);
	_layout->addLayout(_linkRow);
	_layout->addItem(
		new QSpacerItem(1, px(12), QSizePolicy::Minimum, QSizePolicy::Minimum));
	_layout->addWidget(_withdraw, 0, Qt::AlignHCenter | Qt::AlignBottom);

	_website->setClickHandler([=] {
		openWebsite();
	});
	_userAgreement->setClickHandler([=] {
		showAgreement(AgreementView::kUserAgreement);
	});
	_privacyPolicy->setClickHandler([=] {
		showAgreement(AgreementView::kPrivacyPolicy);
	});
	_withdraw->setClickHandler([=] {
		withdraw();
	});

	// The record's width holds the texts of some languages only: a
	// wider withdrawal link widens the box instead of being cut.
	const auto widest = _withdraw->width()
		+ st.margins.left()
		+ st.margins.right();
	// With a style width of 300 and side margins of 20, a link of 280 needs 320 and widens the box
	// to that; a link of 200 needs 240 and leaves 300. The height stays as styled.
	const auto size = QSize(std::max(st.size.width(), widest), st.size.height());
	setFixedSize(size);
	// Set here as well as in resizeEvent(), since Qt can hold back the resize event of a hidden
	// widget until it is shown.
	frame().setSize(size);
}

void AboutApp::paintEvent(QPaintEvent *e) {
	Content::paintEvent(e);
}

void AboutApp::resizeEvent(QResizeEvent *e) {
	frame().setSize(e->size());
	Content::resizeEvent(e);
}

void AboutApp::openWebsite() {
	// Read at the click, so a setting changed after prepare() still counts. The box closes even
	// when the address is refused, which is only logged.
	const auto address = Global::settings().officialWebsite.current();
	if (!Storage::OpenWebAddress(QUrl(address))) {
		LOG(("About Error: the website address is no web address: %1")
				.arg(address));
	}
	closeDialog();
}

void AboutApp::showAgreement(int kind) {
	AgreementView::Run(kind, _font, Ui::HostMainWindow());
}

// Showing the dialog must stay the last step, as no member may be touched once the box is
// destroyed. The new dialog gets the main window as its parent, so it does not go down with the
// box.
void AboutApp::withdraw() {
	// The consent dialog replaces the box and destroys it.
	Dialog::show(
		object_ptr<UsagePolicy>(UsagePolicy::kWithdraw, Ui::HostMainWindow()),
		LayerOption::ReplaceAll);
}

} // namespace Dialog
