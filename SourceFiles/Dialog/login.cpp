/*
 * Builds and runs the sign-in dialog, with a QR panel on the left and an account and code panel on
 * the right. The constructor makes the widgets, prepare() lays them out and connects them once,
 * and fitPanels() divides the room again on each resize. A typed login runs through loginClicked()
 * under its own busy flag, while a code request comes back as an event to codeResult(). Closing
 * here needs both program-wide quit flags: closeClicked() gives up when one is held, the other
 * paths wait in whenQuitFlagsFree(). The scan is stopped before the dialog closes.
 */
#include "Dialog/login.h"

#include "Data/data_login.h"
#include "Database/global.h"
#include "Dialog/agreement_view.h"
#include "Dialog/confirm.h"
#include "Dialog/delegate.h"
#include "Dialog/fit_gaps.h"
#include "Dialog/login_help_icon_view.h"
#include "Dialog/login_line_edit.h"
#include "Dialog/login_net_error_view.h"
#include "Dialog/login_user_agreement.h"
#include "Dialog/login_password_view.h"
#include "Dialog/login_user_view.h"
#include "Dialog/login_verification_code_view.h"
#include "Net/event_tracking.h"
#include "Net/scan_to_login.h"
#include "Storage/file_download.h"
#include "base/debug_log.h"
#include "core/core_settings.h"
#include "crl/crl_wait.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "ui/image/image_prepare.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/popup_host.h"
#include "ui/widgets/toast.h"
#include "ui/widgets/widget_paint.h"
#include "styles/palette.h"
#include "styles/style_Dialog.h"
#include "styles/style_widgets.h"

#include <QtCore/QUrl>
#include <QtGui/QMovie>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <utility>

namespace Dialog {
namespace {

using Ui::px;

constexpr auto kQrPanelWidth = 325;
constexpr auto kCodePanelWidth = 480;
constexpr auto kPanelHeight = 500;
// These three belong together: a frame of 225 less a margin of 15 on both sides leaves the 195 of
// the image.
constexpr auto kQrFrameSize = 225;
constexpr auto kQrFrameMargin = 15;
constexpr auto kQrImageSize = 195;
constexpr auto kWarningSize = 16;
constexpr auto kErrorWidth = 400;
constexpr auto kErrorHeight = 17;
constexpr auto kHintMaxWidth = 260;
constexpr auto kHintMinWidth = 240;
constexpr auto kHintMaxHeight = 34;
constexpr auto kCloseSkip = 15;
// The QR column's top and left, in plain pixels as they always were.
constexpr auto kQrInset = 35;
constexpr auto kLogoGap = 44;
constexpr auto kScanGap = 25;
constexpr auto kTitleTop = 65;
constexpr auto kTitleGap = 25;
constexpr auto kAgreementGap = 14;
// What a window smaller than the dialog leaves of each gap and side.
constexpr auto kSideMin = 12;
constexpr auto kLogoGapMin = 12;
constexpr auto kGapMin = 8;
constexpr auto kFirstQrMs = 10;
constexpr auto kLoginAgainMs = 300;
constexpr auto kWrongCode = 40203;
constexpr auto kExpiredCode = 40205;

const auto kTransparentLabel = QStringLiteral(
	"QLabel{background: transparent; border: none;}");

[[nodiscard]] QString ColoredLabel(const char *color) {
	return QString("QLabel{background: transparent; border: none; "
		"color: %1;}").arg(color);
}

// Only the size follows the interface scale; the weight is passed on as it is.
[[nodiscard]] QFont SizedFont(QFont font, int pixels, int weight = 50) {
	font.setPixelSize(px(pixels));
	font.setWeight(weight);
	return font;
}

// The separator of the two panels, at the scale's own rounding.
[[nodiscard]] int Scaled(int value) {
	return std::max(px(value), 1);
}

// The column owns the item. The pointer is returned because fitPanels() changes the gap's height
// later, which addSpacing() would give no handle for.
[[nodiscard]] QSpacerItem *AddGap(QBoxLayout *column, int height) {
	const auto result = new QSpacerItem(
		1,
		height,
		QSizePolicy::Fixed,
		QSizePolicy::Fixed);
	column->addSpacerItem(result);
	return result;
}

// The height `column` asks for at `width`, its margins in it.
[[nodiscard]] int ColumnHeight(QLayout *column, int width) {
	// A wrapped label makes the column's height depend on its width, so the plain size hint serves
	// only when no item does that.
	return column->hasHeightForWidth()
		? column->totalHeightForWidth(width)
		: column->totalSizeHint().height();
}

} // namespace

// Never waits: a second caller gets false at once and has to leave or to subscribe to the release.
bool Login::BusyFlag::tryLock() {
	if (_held) {
		return false;
	}
	_held = true;
	return true;
}

void Login::BusyFlag::unlock() {
	// The flag is cleared before the event fires, so a listener already finds it free. Unlocking a
	// flag that is not held fires nothing.
	if (std::exchange(_held, false)) {
		_releases.fire({});
	}
}

// One flag for the whole program, made on first use. It outlives each dialog, so a reference to it
// still holds after the dialog that took it is gone.
Login::BusyFlag &loginQuitMutex_code() {
	static auto result = Login::BusyFlag();
	return result;
}

Login::BusyFlag &loginQuitMutex_qr() {
	static auto result = Login::BusyFlag();
	return result;
}

bool Login::Chinese() {
	// Without settings the answer is false, which starts the dialog with the email login and
	// without the captcha row.
	return Global::hasSettings()
		&& (int(Global::settings().language())
			== int(Core::Settings::Language::Chinese));
}

Login::Login(QWidget *parent)
: Content(parent)
, _labelStyle(kTransparentLabel)
, _logo(this)
, _title(this)
, _accountError(this)
, _codeError(this)
, _captchaError(this)
, _accountWarning(this)
, _codeWarning(this)
, _captchaWarning(this)
, _scanTitle(this)
, _scanHint(this)
, _qrImageLabel(this)
, _loginType(Chinese()
	? int(Data::Login::LoginType::Phone)
	: int(Data::Login::LoginType::Email))
, _font(QFont("PingFang SC")) {
	// The views take _loginType and _font, so they are made in the body, once the initializer list
	// has set both.
	_userView = object_ptr<UserView>(this, _loginType, _font, this);
	_passwordView = object_ptr<PasswordView>(this, _loginType, _font, this);
	_netErrorView = object_ptr<NetErrorView>(this);
	_verificationCodeView = object_ptr<VerificationCodeView>(
		this,
		_font,
		this);
	_passwordView->setVerificationCodeView(_verificationCodeView.data());
	_agreement = object_ptr<QLabel>(this);
	_agreementBox = object_ptr<Ui::CheckBox>(
		QString(),
		this,
		st::defaultCheckBox);
	_loginButton = object_ptr<QPushButton>(
		tr::lng_homepae_login_login(tr::now),
		this);
	_close = object_ptr<Ui::IconButtonOld>(
		this,
		st::defaultAboutApp.closeButton);
	_close->resize(
		st::defaultAboutApp.closeButton.width,
		st::defaultAboutApp.closeButton.height);
	_loginMovie = new QMovie(":/Homepage/waiting.gif", QByteArray(), this);
	_qrTimer.setSingleShot(true);

	_qrPanel = new QWidget(this);
	_codePanel = new QWidget(this);
	_qrFrame = new QWidget(_qrPanel);
	_helpIcon = object_ptr<HelpIcoView>(_qrPanel.data());

	for (const auto label : {
			_logo.data(),
			_scanTitle.data(),
			_scanHint.data() }) {
		label->setStyleSheet(_labelStyle);
	}
	_qrImageLabel.setStyleSheet(_labelStyle);
	_qrImageLabel.setFixedSize(px(kQrImageSize), px(kQrImageSize));
	_qrImageLabel.setAlignment(Qt::AlignCenter);

	for (const auto &[icon, label] : {
			std::pair{ _accountWarning.data(), _accountError.data() },
			std::pair{ _codeWarning.data(), _codeError.data() },
			std::pair{ _captchaWarning.data(), _captchaError.data() } }) {
		// The size has to come first: the picture is prepared for the icon's width and height, and
		// makeErrorRow() later subtracts that width from the row.
		icon->setFixedSize(px(kWarningSize), px(kWarningSize));
		icon->setStyleSheet(_labelStyle);
		icon->setPixmap(QPixmap::fromImage(Images::Prepare(
			createImage(":/Homepage/waring"),
			icon->width(),
			icon->height())));
		label->setStyleSheet(ColoredLabel("#D43030"));
		icon->hide();
		label->hide();
	}
	_agreementBox->setChecked(false);
	_loginButton->setEnabled(false);
	// The panels were created after the close button and would cover it, as later siblings are
	// stacked on top.
	_close->raise();
	setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
}

Login::~Login() {
	// A stream left open would reconnect for ever after the dialog.
	_scanLifetime.destroy();
	// The subscriptions end before the stream closes, so closing it calls nothing tied to them.
	// deleteLater() leaves the deletion to the event loop, in case one of the stream's own calls
	// is still running.
	if (const auto stream = std::exchange(_scanStream, nullptr)) {
		stream->close(true);
		stream->deleteLater();
	}
}

void Login::prepare() {
	// A second run would connect each signal twice and try to lay out the panels again.
	if (std::exchange(_prepared, true)) {
		return;
	}
	frame().setSize(st::loginDialog.size);
	setupQrPanel();
	setupCodePanel();

	// The panels get fixed sizes from fitPanels(), and the stretch at the end takes what a wider
	// window leaves over.
	_mainRow = new QHBoxLayout(this);
	_mainRow->setContentsMargins(0, 0, 0, 0);
	_mainRow->setSpacing(0);
	_mainRow->addWidget(_qrPanel, 0, Qt::AlignHCenter);
	_mainRow->addWidget(_codePanel, 0, Qt::AlignTop);
	_mainRow->addStretch();

	_passwordView->setUserView(_userView.data());
	// A change of the box turns the button on only with all three present: the tick, a code and an
	// account.
	_agreementBox->checkedChanges(
	) | rpl::with_next([=](bool checked) {
		_loginButton->setEnabled(checked
			&& !_passwordView->text().isEmpty()
			&& !_userView->text().isEmpty());
	}, _subscriptions);
	connect(_agreement.data(), &QLabel::linkActivated, this, [=](
			const QString &link) {
		openAgreementLink(link);
	});
	_userView->validityChanges(
	) | rpl::with_next([=](int value) {
		_accountError->setVisible(value != 0);
		_accountWarning->setVisible(value != 0);
	}, _subscriptions);
	_passwordView->sendCodeRequests(
	) | rpl::with_next([=](int value) {
		if (value == 1) {
			sendCode();
		}
	}, _subscriptions);
	// A push button cannot play a movie, so each new frame is set as its icon while a login runs.
	connect(_loginMovie, &QMovie::frameChanged, this, [=] {
		_loginButton->setIcon(QIcon(_loginMovie->currentPixmap()));
	});
	// The login data is a shared instance that other code uses too, so these subscriptions are
	// held by the dialog and end with it.
	Data::Login::getInstance()->codeEvents(
	) | rpl::with_next([=](int value) {
		codeResult(value);
	}, _subscriptions);
	Data::Login::getInstance()->loginEvents(
	) | rpl::with_next([=](int value) {
		loginEvent(value);
	}, _subscriptions);
	connect(_loginButton.data(), &QPushButton::clicked, this, [=] {
		loginClicked();
	});
	connect(&_qrTimer, &QTimer::timeout, this, [=] {
		qrTimerFired();
	});
	_close->setClickHandler([=] {
		closeClicked();
	});

	_close->show();
	_close->raise();
	_netErrorView->raise();
	// The timer is single shot, so a further round needs a new start. The first one comes from the
	// event loop, after the layout is in place.
	_qrTimer.start(int(crl::wait(kFirstQrMs)));
}

void Login::setupQrPanel() {
	// The style sheet selects by this name, so the background and border stop at the panel; a rule
	// without a selector would reach its children as well.
	_qrPanel->setObjectName("LoginQrPanel");
	_qrPanel->setAttribute(Qt::WA_StyledBackground);
	_qrPanel->setFixedSize(px(kQrPanelWidth), px(kPanelHeight));
	_qrPanel->setStyleSheet("QWidget#LoginQrPanel{background: transparent; "
		"border: none; border-radius: 4px;}");

	_logo->setFixedSize(px(120), px(32));
	_logo->setPixmap(QPixmap::fromImage(Images::Prepare(
		createImage(":/Homepage/logo"),
		_logo->width(),
		_logo->height())));

	_scanTitle->setFont(SizedFont(_font, 16, 57));
	_scanTitle->setStyleSheet(ColoredLabel("#1F2124"));
	_scanTitle->setText(tr::lng_scan_code_login(tr::now));
	_scanTitle->setAlignment(Qt::AlignCenter);

	_qrFrame->setObjectName("LoginQrFrame");
	_qrFrame->setAttribute(Qt::WA_StyledBackground);
	_qrFrame->setFixedSize(px(kQrFrameSize), px(kQrFrameSize));
	_qrFrame->setStyleSheet("QWidget#LoginQrFrame{background: #FFFFFF; "
		"border: 1px solid #EBEBEB; border-radius: 4px;}");
	_qrFrameRow = new QHBoxLayout(_qrFrame);
	const auto margin = px(kQrFrameMargin);
	_qrFrameRow->setContentsMargins(margin, margin, margin, margin);
	_qrFrameRow->addWidget(&_qrImageLabel, 0, Qt::AlignCenter);

	_scanHint->setFont(SizedFont(_font, 12));
	_scanHint->setTextFormat(Qt::RichText);
	_scanHint->setAlignment(Qt::AlignCenter);
	_scanHint->setOpenExternalLinks(false);
	_scanHint->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
	_scanHint->setText(tr::lng_scan_code_login_help(tr::now));
	// The text and font must be set by now, since the fit measures the label's size hint.
	FitScanHint(_scanHint.data(), px(kHintMaxWidth));
	connect(_scanHint.data(), &QLabel::linkActivated, this, [](
			const QString &link) {
		Storage::OpenWebAddress(QUrl(link));
	});

	// The column moves the logo, the titles and the network error view from the dialog into the
	// panel. The right margin stays 0 here, and fitPanels() sets it when the panel narrows.
	_qrColumn = new QVBoxLayout(_qrPanel);
	_qrColumn->setContentsMargins(kQrInset, kQrInset, 0, 0);
	_qrColumn->setSpacing(0);
	_qrColumn->addWidget(_logo.data(), 0, Qt::AlignLeft);
	_logoGap = AddGap(_qrColumn, px(kLogoGap));
	_qrColumn->addWidget(_scanTitle.data(), 0, Qt::AlignHCenter);
	_scanTitleGap = AddGap(_qrColumn, px(kScanGap));
	_qrColumn->addWidget(_qrFrame, 0, Qt::AlignHCenter);
	_qrColumn->addWidget(_netErrorView.data(), 0, Qt::AlignHCenter);
	_hintGap = AddGap(_qrColumn, px(kScanGap));
	_helpRow = new QHBoxLayout();
	_helpRow->setSpacing(px(6));
	_helpRow->addStretch();
	_helpRow->addWidget(_scanHint.data());
	_helpRow->addWidget(_helpIcon.data());
	_helpRow->addStretch();
	_qrColumn->addLayout(_helpRow);
	_qrColumn->addStretch();
}

void Login::FitScanHint(QLabel *label, int maxWidth) {
	// The bounds of the last fit are undone first; otherwise a hint that was once wrapped would
	// stay narrow after the window grew. With px() at one to one, a limit of 260 caps a long hint
	// at a height of 34, while a limit of 200 lowers the minimum width from 240 to 200 and lets
	// the height grow.
	label->setWordWrap(false);
	label->setMinimumWidth(0);
	label->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
	const auto natural = label->sizeHint().width();
	if (natural > maxWidth) {
		label->setWordWrap(true);
		label->setMinimumWidth(std::min(px(kHintMinWidth), maxWidth));
		// A hint narrowed below its usual bound takes the lines it needs.
		label->setMaximumSize(maxWidth, (maxWidth >= px(kHintMaxWidth))
			? px(kHintMaxHeight)
			: std::max(px(kHintMaxHeight), label->heightForWidth(maxWidth)));
	}
}

QHBoxLayout *Login::makeErrorRow(QLabel *icon, QLabel *label) {
	label->setFont(SizedFont(_font, 12));
	// The icon's size is part of the sum: at plain scale 400 less 16 leaves 384 for the text.
	// While both widgets are hidden the row asks for no height, which is why fitPanels() adds it
	// back.
	label->setFixedSize(px(kErrorWidth) - icon->width(), px(kErrorHeight));
	label->setWordWrap(true);
	label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
	const auto row = new QHBoxLayout();
	row->setContentsMargins(0, 0, 0, 0);
	row->setSpacing(0);
	row->addSpacing(px(17));
	row->addWidget(icon);
	row->addWidget(label);
	row->addStretch();
	return row;
}

void Login::setupCodePanel() {
	_codePanel->setObjectName("LoginCodePanel");
	_codePanel->setAttribute(Qt::WA_StyledBackground);
	_codePanel->setFixedSize(px(kCodePanelWidth), px(kPanelHeight));
	_codePanel->setStyleSheet("QWidget#LoginCodePanel{background: "
		"transparent; border: none; border-radius: 4px;}");

	_palette.setColor(QPalette::WindowText, QColor(0x1F, 0x21, 0x24));
	_title->setPalette(_palette);
	_title->setFont(SizedFont(_font, 16, 57));
	_title->setStyleSheet(ColoredLabel("#1F2124"));
	_title->setFixedHeight(px(22));
	_title->setAlignment(Qt::AlignCenter);
	_title->setText((_loginType == int(Data::Login::LoginType::Email))
		? tr::lng_homepae_login_email(tr::now)
		: tr::lng_homepae_login_phone(tr::now));

	_accountError->setText((_loginType == int(Data::Login::LoginType::Email))
		? tr::lng_homepae_login_message2(tr::now)
		: tr::lng_homepae_login_message1(tr::now));
	_codeError->setText(tr::lng_homepae_login_message3(tr::now));
	_captchaError->setText(tr::lng_homepae_login_message39(tr::now));

	_agreementBox->setFixedSize(px(16), px(16));
	_agreement->setFont(SizedFont(_font, 14));
	_agreement->setStyleSheet(ColoredLabel("#53565A"));
	_agreement->setTextFormat(Qt::RichText);
	_agreement->setWordWrap(true);
	_agreement->setOpenExternalLinks(false);
	_agreement->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
	_agreement->setText(tr::lng_homepae_login_notice(tr::now));

	_loginButton->setFont(SizedFont(_font, 16));
	_loginButton->setFixedSize(px(400), px(44));
	_loginButton->setCursor(Qt::PointingHandCursor);
	_loginButton->setStyleSheet(QString(
		"QPushButton{background: %1; color: #FFFFFF; border: none; "
		"border-radius: 4px;}"
		"QPushButton:hover{background: %2;}"
		"QPushButton:pressed{background: #1FABA5;}"
		"QPushButton:disabled{background: %3; color: #FFFFFF;}").arg(
			st::themeColor->color.name(),
			st::color157->color.name(),
			st::color159->color.name()));

	_codeColumn = new QVBoxLayout(_codePanel);
	_codeColumn->setContentsMargins(st::loginDialog.margins);
	_codeColumn->setSpacing(0);
	_titleTopGap = AddGap(_codeColumn, px(kTitleTop));
	_codeColumn->addWidget(_title.data(), 0, Qt::AlignHCenter);
	_titleGap = AddGap(_codeColumn, px(kTitleGap));
	_codeColumn->addWidget(_userView.data());
	_codeColumn->addSpacing(px(4));
	_accountErrorRow = makeErrorRow(
		_accountWarning.data(),
		_accountError.data());
	_codeColumn->addLayout(_accountErrorRow);
	_codeColumn->addSpacing(px(4));
	// Only the Chinese interface asks for the captcha. Otherwise its view is hidden and its error
	// row is left out of the column, so codeResult() must not report there.
	if (Chinese()) {
		_captchaErrorRow = makeErrorRow(
			_captchaWarning.data(),
			_captchaError.data());
		_codeColumn->addWidget(_verificationCodeView.data());
		_codeColumn->addSpacing(px(4));
		_codeColumn->addLayout(_captchaErrorRow);
		_codeColumn->addSpacing(px(4));
	} else {
		_verificationCodeView->hide();
	}
	_codeColumn->addWidget(_passwordView.data());
	_codeColumn->addSpacing(px(4));
	_codeErrorRow = makeErrorRow(_codeWarning.data(), _codeError.data());
	_codeColumn->addLayout(_codeErrorRow);
	_codeColumn->addStretch();
	_agreementRow = new QHBoxLayout();
	_agreementRow->setSpacing(8);
	_agreementRow->addWidget(_agreementBox.data(), 0, Qt::AlignTop);
	_agreementRow->addWidget(_agreement.data(), 1);
	_codeColumn->addLayout(_agreementRow);
	_agreementGap = AddGap(_codeColumn, px(kAgreementGap));
	_codeColumn->addWidget(_loginButton.data(), 0, Qt::AlignBottom);
}

void Login::fitPanels() {
	// A resize can arrive before prepare() has built the columns, and then there is nothing to
	// fit.
	if (!_codeColumn || !_qrColumn) {
		return;
	}
	const auto set = [](QSpacerItem *gap, int height) {
		gap->changeSize(1, height, QSizePolicy::Fixed, QSizePolicy::Fixed);
	};
	// A window narrower than the dialog takes the code panel's sides
	// first, then the QR panel's room beside its frame: the rows, the QR
	// code and the button keep their size.
	const auto margins = st::loginDialog.margins;
	const auto qrFull = px(kQrPanelWidth);
	const auto codeFull = px(kCodePanelWidth);
	// The shortfall is shared by the GiveUp() calls below, so their order decides what shrinks
	// first. At plain scale the panels need 325 + 480 = 805, and a window 700 wide starts with 105
	// to find.
	auto wide = std::max(qrFull + codeFull - width(), 0);
	const auto codeRight = GiveUp(wide, margins.right(), px(kSideMin));
	const auto codeLeft = GiveUp(wide, margins.left(), px(kSideMin));
	const auto codeInner = GiveUp(
		wide,
		codeFull - margins.left() - margins.right(),
		_loginButton->width());
	const auto codeWidth = codeLeft + codeInner + codeRight;
	const auto frameWidth = _qrFrame->width();
	const auto qrWidth = GiveUp(
		wide,
		qrFull,
		std::min(qrFull, frameWidth + 2 * px(kSideMin)));
	// The QR column's content stays centred as its panel narrows.
	const auto qrLeft = std::min(kQrInset, (qrWidth - frameWidth) / 2);
	const auto qrRight = std::min(qrLeft, qrFull - qrWidth);
	const auto hintWidth = qrWidth - qrLeft - qrRight
		- _helpIcon->width() - _helpRow->spacing();
	// This comes before the heights are measured, because a hint that wraps to more lines makes
	// the column taller. The lower bound of 1 covers a panel with no room left beside the help
	// icon.
	FitScanHint(
		_scanHint.data(),
		std::min(px(kHintMaxWidth), std::max(hintWidth, 1)));

	// A lower window takes the empty gaps, the largest first.
	const auto panelHeight = std::min(height(), px(kPanelHeight));
	set(_logoGap, px(kLogoGap));
	set(_scanTitleGap, px(kScanGap));
	set(_hintGap, px(kScanGap));
	// The room kept under the hint, which the stretch leaves at full size.
	const auto under = px(kSideMin);
	_qrColumn->setContentsMargins(qrLeft, kQrInset, qrRight, under);
	// Changing a spacer's size does not reach the sizes the layout has cached; without this the
	// next measurement would return the old height.
	_qrColumn->invalidate();
	// The gaps were put back to full size above, so each fit starts from the same layout and a
	// window that grows again gets its gaps back.
	auto high = std::max(
		ColumnHeight(_qrColumn, qrWidth) - panelHeight,
		0);
	set(_logoGap, GiveUp(high, px(kLogoGap), px(kLogoGapMin)));
	set(_hintGap, GiveUp(high, px(kScanGap), px(kGapMin)));
	set(_scanTitleGap, GiveUp(high, px(kScanGap), px(kGapMin)));
	// The inset is in plain pixels while its floor follows the scale, so std::min keeps the floor
	// from rising above the inset at a large scale.
	_qrColumn->setContentsMargins(
		qrLeft,
		GiveUp(high, kQrInset, std::min(kQrInset, px(kSideMin))),
		qrRight,
		under);
	_qrColumn->invalidate();

	set(_titleTopGap, px(kTitleTop));
	set(_titleGap, px(kTitleGap));
	set(_agreementGap, px(kAgreementGap));
	_codeColumn->setContentsMargins(
		codeLeft,
		margins.top(),
		codeRight,
		margins.bottom());
	_codeColumn->invalidate();
	// An error row shows without a new fit: its room is kept.
	auto errors = 0;
	for (const auto label : {
			_accountError.data(),
			_codeError.data(),
			_captchaError.data() }) {
		// At plain scale a hidden row adds 17: with no error showing that makes 34 for the account
		// and code rows, or 51 with the captcha row. A visible row is already in the column's
		// height. The captcha test has to match the one in setupCodePanel().
		if (label->isHidden() && (label != _captchaError.data() || Chinese())) {
			errors += label->height();
		}
	}
	// What the column needs beyond the panel is taken in this order: the gap over the title, the
	// top margin, the gap under the title, the bottom margin and last the gap over the button.
	high = std::max(
		ColumnHeight(_codeColumn, codeWidth) + errors - panelHeight,
		0);
	set(_titleTopGap, GiveUp(high, px(kTitleTop), px(kGapMin)));
	const auto top = GiveUp(high, margins.top(), px(kSideMin));
	set(_titleGap, GiveUp(high, px(kTitleGap), px(kGapMin)));
	const auto bottom = GiveUp(high, margins.bottom(), px(kSideMin));
	set(_agreementGap, GiveUp(high, px(kAgreementGap), px(kGapMin)));
	_codeColumn->setContentsMargins(codeLeft, top, codeRight, bottom);
	_codeColumn->invalidate();

	// The sizes are set last, when the margins and gaps already match them.
	_qrPanel->setFixedSize(qrWidth, panelHeight);
	_codePanel->setFixedSize(codeWidth, panelHeight);
}

void Login::openAgreementLink(const QString &link) {
	const auto parent = Ui::HostMainWindow()
		? Ui::HostMainWindow()
		: window();
	const auto result = AgreementView::Run(
		UserAgreement::AgreementTypeFor(link),
		_font,
		parent);
	// A result of 1 means accepted and ticks the box, which runs the check of the login button
	// again. Any other result leaves the box as it was.
	if (result == 1 && _agreementBox) {
		_agreementBox->setChecked(true);
	}
}

void Login::sendCode() {
	// The captcha's id and text go along for both login types, also when its view is hidden. The
	// answer arrives later through codeResult().
	Data::Login::getInstance()->getVerificationCode(
		Data::Login::LoginType(_loginType),
		_userView->text(),
		_verificationCodeView->uuid(),
		_verificationCodeView->text());
}

void Login::codeResult(int value) {
	if (value == Data::Login::kCodeSent) {
		Ui::Toast::showToast(
			this,
			tr::lng_homepae_login_message4(tr::now),
			Ui::Toast::Success);
		// The countdown starts only once the code was sent. A failure is shown in the code row or,
		// with the captcha in use, in the captcha row, together with a new captcha.
		_passwordView->startCountdown();
	} else if (!Chinese()) {
		viewCodeHelp(2, false, QString());
	} else {
		viewCodeHelp(3, false, tr::lng_homepae_login_message39(tr::now));
		_verificationCodeView->codeView()->updateCode();
	}
}

void Login::loginClicked() {
	// A click while a login is still running is dropped. From here each early return must unlock,
	// except where the dialog itself is gone, since the flag is its member.
	if (!_busyLock.tryLock()) {
		return;
	}
	const auto phone = (_loginType == int(Data::Login::LoginType::Phone));
	if (_passwordView->text().isEmpty()) {
		_busyLock.unlock();
		Ui::Toast::showToast(
			this,
			tr::lng_homepae_login_info3(tr::now),
			Ui::Toast::Warning);
		return;
	} else if (_userView->text().isEmpty()) {
		_busyLock.unlock();
		Ui::Toast::showToast(
			this,
			phone
				? tr::lng_homepae_login_message100(tr::now)
				: tr::lng_homepae_login_message0(tr::now),
			Ui::Toast::Warning);
		return;
	}
	// The agreement window, the login events and the login call can all outlast the dialog, so
	// this pointer is tested after each before a member is touched.
	const auto weak = QPointer<Login>(this);
	if (!_agreementBox->isChecked()) {
		const auto parent = Ui::HostMainWindow()
			? Ui::HostMainWindow()
			: window();
		const auto accepted = (UserAgreement::Run(_font, parent) == 1);
		if (!weak) {
			return;
		}
		// Unlocked before the new attempt is queued, because loginClicked() takes the flag again
		// and would otherwise drop the call.
		_busyLock.unlock();
		if (accepted) {
			_agreementBox->setChecked(true);
			QTimer::singleShot(int(crl::wait(kLoginAgainMs)), this, [=] {
				loginClicked();
			});
		}
		return;
	}
	const auto session = Data::Login::getInstance();
	if (const auto task = Data::Login::installedListTask()) {
		task->clearCacheData();
	}
	// Listeners run inside this call, this dialog's loginEvent() among them, which acts only on
	// the accepted and refreshed values.
	session->fireLoginEvent(Data::Login::kLoginStarted);
	if (!weak) {
		return;
	}
	_loginButton->setEnabled(false);
	_loginButton->setText(tr::lng_homepae_login_loging(tr::now));
	_loginMovie->start();

	const auto result = session->userLogin(
		Data::Login::LoginType(_loginType),
		_userView->text(),
		_passwordView->text());
	if (!weak) {
		return;
	}
	// The button and flag are restored before the result is looked at, so after a wrong or expired
	// code the user can try again.
	_loginButton->setEnabled(true);
	_loginButton->setText(tr::lng_homepae_login_login(tr::now));
	_loginMovie->stop();
	_loginButton->setIcon(QIcon());
	_busyLock.unlock();

	// Only these two results keep the dialog open. Both show the error row, with a text of their
	// own, and 40203 also gives the password view a red border.
	if (result == kExpiredCode || result == kWrongCode) {
		_codeError->setText((result == kExpiredCode)
			? tr::lng_homepae_login_message7(tr::now)
			: tr::lng_homepae_login_message3(tr::now));
		_codeError->show();
		_codeWarning->show();
		if (result == kWrongCode) {
			_passwordView->setStyleSheet("QWidget { background: #FFFFFF; "
				"border: 1px solid #D43030; border-radius: 4px;}");
		}
		return;
	}
	_codeError->hide();
	_codeWarning->hide();
	Network::EventTracking::instance().addEvent(
		Network::EventTrackingKey::EVENT_USER_LOGIN_STYLE,
		phone ? QString::fromUtf8("手机号") : QString::fromUtf8("邮箱"),
		QString(),
		QString());
	// The flags may be held at this moment, so the closing can run later. The session is captured
	// by itself, which lets the last event go out after closeDialog() without reading the dialog.
	whenQuitFlagsFree([=] {
		stopScan(false);
		closeDialog();
		session->fireLoginEvent(Data::Login::kLoginDialogClosed);
	});
}

void Login::closeClicked() {
	auto &code = loginQuitMutex_code();
	auto &qr = loginQuitMutex_qr();
	// Both flags are taken or neither: when the second is held the first is given back, or later
	// attempts to close would fail on it. Unlike whenQuitFlagsFree(), this does not wait but tells
	// the user with a toast.
	if (!code.tryLock()) {
		failClosing();
		return;
	} else if (!qr.tryLock()) {
		code.unlock();
		failClosing();
		return;
	}
	_closing = true;
	_close->setEnabled(false);
	stopScan(true);
	const auto session = Data::Login::getInstance();
	session->fireLoginEvent(Data::Login::kLoginDialogClosed);
	// Unlocking wakes a closing that waits for a flag; its retry is queued on the dialog, so it is
	// dropped if the dialog is gone by then.
	code.unlock();
	qr.unlock();
	closeDialog();
}

void Login::failClosing() {
	Ui::Toast::showToast(
		this,
		tr::lng_homepae_login_fail(tr::now),
		Ui::Toast::Warning);
}

void Login::loginEvent(int value) {
	if (value != Data::Login::kLoginAccepted
		&& value != Data::Login::kRecordRefreshed) {
		return;
	}
	// The login may come from a scan or from the button. Only a completed scan closes the dialog
	// here, since loginClicked() closes it for the other. _scanCompleted is read when the steps
	// run, which may be later than the event.
	whenQuitFlagsFree([=] {
		stopScan(true);
		if (_scanCompleted) {
			closeDialog();
		}
	});
}

void Login::whenQuitFlagsFree(Fn<void()> steps) {
	_closing = true;
	auto &code = loginQuitMutex_code();
	auto &qr = loginQuitMutex_qr();
	// Both flags stay held while the steps run, so a click on the close button in between is
	// refused. The references are to statics, so unlocking works even after the steps have closed
	// the dialog.
	if (code.tryLock()) {
		if (qr.tryLock()) {
			steps();
			code.unlock();
			qr.unlock();
			return;
		}
		code.unlock();
	}
	// The holder waits further down this very thread: retry once it has
	// returned, from the event loop rather than inside its unlock.
	const auto held = code.isHeld() ? &code : &qr;
	// The subscription lives on after the first release, so without this mark each later release
	// would queue the same steps once more.
	const auto once = std::make_shared<bool>(false);
	held->releases(
	) | rpl::with_next([=] {
		if (!std::exchange(*once, true)) {
			QTimer::singleShot(0, this, [=] {
				whenQuitFlagsFree(steps);
			});
		}
	}, _deferredClosing);
}

void Login::stopScan(bool clearCaches) {
	// The timer stops first, so it cannot start another round while the stream closes. The
	// exchange leaves a null pointer, so a second call or the destructor finds no stream to close
	// again.
	_qrTimer.stop();
	_scanLifetime.destroy();
	if (const auto stream = std::exchange(_scanStream, nullptr)) {
		stream->close(clearCaches);
		stream->deleteLater();
	}
	quitScan();
}

void Login::viewCodeHelp(int kind, bool /*flag*/, const QString &text) {
	// Kind 2 writes to the code row and any other kind to the captcha row. An empty text picks
	// that row's default message.
	const auto code = (kind == 2);
	const auto label = code ? _codeError.data() : _captchaError.data();
	const auto icon = code ? _codeWarning.data() : _captchaWarning.data();
	label->setText(!text.isEmpty()
		? text
		: code
		? tr::lng_homepae_login_message6(tr::now)
		: tr::lng_homepae_login_message41(tr::now));
	label->show();
	icon->show();
}

void Login::updateLoginButton() {
	// The agreement box is not asked here, so the button can be on without the tick;
	// loginClicked() then shows the agreement first.
	_loginButton->setEnabled(!_userView->text().isEmpty()
		&& !_passwordView->text().isEmpty());
}

void Login::paintEvent(QPaintEvent *e) {
	Content::paintEvent(e);
	auto p = QPainter(this);
	p.setPen(QPen(QColor(0xEB, 0xEB, 0xEB), 1, Qt::SolidLine));
	// Between the panels, at the height of the code panel's rows.
	const auto x = Scaled(324) - (px(kQrPanelWidth) - _qrPanel->width());
	const auto y = [&](int value) {
		// The heights shrink with the panel: at 400 of 500 the line runs from 152 * 400 / 500 =
		// 121 to 367, rounded down.
		return Scaled(value) * _qrPanel->height() / px(kPanelHeight);
	};
	p.drawLine(QPoint(x, y(152)), QPoint(x, y(459)));
}

void Login::resizeEvent(QResizeEvent *e) {
	Content::resizeEvent(e);
	fitPanels();
	// The close button is in no layout, so it has to be placed by hand after each resize.
	_close->move(
		width() - _close->width() - px(kCloseSkip),
		px(kCloseSkip));
}

void Login::showEvent(QShowEvent *e) {
	Content::showEvent(e);
}

void Login::focusInEvent(QFocusEvent *e) {
	Content::focusInEvent(e);
	update();
}

void Login::focusOutEvent(QFocusEvent *e) {
	Content::focusOutEvent(e);
	update();
}

// This and the accessors below only lend their widgets: the dialog keeps them, and the pointers
// must not be used after it is gone.
Ui::CheckBox *Login::agreementBox() const {
	return _agreementBox.data();
}

QPushButton *Login::loginButton() const {
	return _loginButton.data();
}

Ui::IconButtonOld *Login::closeButton() const {
	return _close.data();
}

Login::UserView *Login::userView() const {
	return _userView.data();
}

Login::PasswordView *Login::passwordView() const {
	return _passwordView.data();
}

Login::VerificationCodeView *Login::verificationCodeView() const {
	return _verificationCodeView.data();
}

Login::NetErrorView *Login::netErrorView() const {
	return _netErrorView.data();
}

Login::HelpIcoView *Login::helpIcon() const {
	return _helpIcon.data();
}

} // namespace Dialog
