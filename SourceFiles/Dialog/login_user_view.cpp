#include "Dialog/login_user_view.h"

#include "Data/data_login.h"
#include "Database/global.h"
#include "Dialog/login_line_edit.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "ui/widgets/widget_paint.h"
#include "styles/palette.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QHBoxLayout>

namespace Dialog {
namespace {

using Ui::px;

constexpr auto kRowWidth = 400;
constexpr auto kRowHeight = 50;
constexpr auto kEditHeight = 22;
constexpr auto kPhoneEditWidth = 340;
constexpr auto kEmailEditWidth = 370;
// Plain pixels, as the row's spacing of the phone kind.
constexpr auto kMargin = 15;
constexpr auto kVerticalMargin = 14;
constexpr auto kSpacing = 15;

const auto kPhonePattern = QStringLiteral("^1[3-9]\\d{9}$");
const auto kEmailPattern = QStringLiteral(
	"^[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\\.[a-zA-Z]{2,}$");

[[nodiscard]] bool IsPhone(int loginType) {
	return (loginType == int(Data::Login::LoginType::Phone));
}

} // namespace

QString LoginRowFrameStyle(const QString &name, QColor border) {
	return QString("QWidget#%1{background: #FFFFFF; border: 1px solid %2; "
		"border-radius: 4px;}").arg(name, border.name());
}

QColor LoginFocusColor() {
	return Ui::ColorOf(st::themeColor, QColor(0x1F, 0xAB, 0xA5));
}

Login::UserView::UserView(
	QWidget *parent,
	int loginType,
	const QFont &font,
	Login *dialog)
: QWidget(parent)
, _prefix(this)
, _edit(this)
, _layout(new QHBoxLayout(this))
, _loginType(loginType)
, _font(font)
, _separator(this)
, _pattern(IsPhone(loginType) ? kPhonePattern : kEmailPattern)
, _dialog(dialog) {
	setObjectName("LoginUserView");
	setAttribute(Qt::WA_StyledBackground);
	setFixedSize(px(kRowWidth), px(kRowHeight));
	_font.setWeight(50);
	_font.setPixelSize(px(16));
	_palette.setColor(QPalette::WindowText, QColor(0x1F, 0x21, 0x24));

	_layout->setContentsMargins(
		kMargin,
		kVerticalMargin,
		kMargin,
		kVerticalMargin);
	_layout->setSpacing(kSpacing);

	_edit->setFont(_font);
	_edit->setFrame(false);
	_edit->setTextMargins(0, 0, 0, 0);
	_edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
	_edit->setFocusPolicy(Qt::ClickFocus);
	_edit->setFixedHeight(px(kEditHeight));
	ApplyLoginEditColor(_edit.data());

	_separator->setFixedSize(1, px(kEditHeight));
	_separator->setStyleSheet("QLabel {background: #EBEBEB; border: none;}");

	if (IsPhone(_loginType)) {
		_prefix->setText("+86");
		_prefix->setFont(_font);
		_prefix->setPalette(_palette);
		_prefix->setStyleSheet(
			"QLabel{background: transparent; border: none; color: #1F2124;}");
		const auto prefixWidth = QFontMetrics(_font).horizontalAdvance("+86");
		_prefix->setFixedSize(prefixWidth, px(kEditHeight));
		_edit->setFixedWidth(px(kPhoneEditWidth) - prefixWidth);
		_edit->setMaxLength(kPhoneMaxLength);
		_edit->setPlaceholderText(tr::lng_homepae_login_info1(tr::now));
		_layout->addWidget(_prefix.data());
		_layout->addWidget(_separator.data(), 0, Qt::AlignVCenter);
		_layout->addWidget(_edit.data());
	} else {
		_prefix->hide();
		_separator->hide();
		_edit->setFixedWidth(px(kEmailEditWidth));
		_edit->setPlaceholderText(tr::lng_homepae_login_info2(tr::now));
		_layout->addWidget(_edit.data());
	}
	_layout->addStretch();
	setFrame(Frame::Neutral);

	connect(_edit.data(), &QLineEdit::textChanged, this, [=] {
		if (_dialog) {
			_dialog->accountErrorLabel()->hide();
			_dialog->accountWarningIcon()->hide();
		}
		ApplyLoginEditColor(_edit.data());
	});
	connect(_edit.data(), &QLineEdit::editingFinished, this, [=] {
		editingFinished();
	});
	_edit->focusEvents(
	) | rpl::with_next([=](int value) {
		focusEvent(value);
	}, _subscriptions);
}

QString Login::UserView::text() const {
	return _edit->text();
}

bool Login::UserView::Matches(int loginType, const QString &text) {
	static const auto phone = QRegularExpression(kPhonePattern);
	static const auto email = QRegularExpression(kEmailPattern);
	return (IsPhone(loginType) ? phone : email).match(text).hasMatch();
}

void Login::UserView::setFrame(Frame frame) {
	const auto color = (frame == Frame::Invalid)
		? QColor(0xD4, 0x30, 0x30)
		: (frame == Frame::Focused)
		? LoginFocusColor()
		: QColor(0xEB, 0xEB, 0xEB);
	setStyleSheet(LoginRowFrameStyle(objectName(), color));
}

void Login::UserView::editingFinished() {
	if (Global::isQuitingApp()) {
		return;
	}
	const auto text = _edit->text();
	if (!text.isEmpty() && !_pattern.match(text).hasMatch()) {
		_invalid = true;
		_validityChanges.fire(1);
		_separator->setStyleSheet(
			"QLabel {background: #EBEBEB; border: none;}");
		setFrame(Frame::Invalid);
	} else {
		_invalid = false;
		_validityChanges.fire(0);
		setFrame(Frame::Neutral);
	}
}

void Login::UserView::focusEvent(int value) {
	if (value == CustomLineEdit::kFocusIn) {
		setFrame(Frame::Focused);
	} else if (!_invalid) {
		setFrame(Frame::Neutral);
		if (_dialog) {
			_dialog->updateLoginButton();
		}
	} else {
		return;
	}
	if (_dialog) {
		_dialog->update();
	}
}

} // namespace Dialog
