#include "Dialog/login_verification_code_view.h"

#include "Data/data_endpoints.h"
#include "Data/data_util.h"
#include "Dialog/login_line_edit.h"
#include "Dialog/login_user_view.h"
#include "Net/rest_client.h"
#include "base/debug_log.h"
#include "crl/crl_wait.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "ui/image/image_prepare.h"
#include "ui/widgets/widget_paint.h"

#include <QtCore/QPointer>
#include <QtCore/QUuid>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>

#include <algorithm>

namespace Dialog {
namespace {

using Ui::px;

constexpr auto kRowWidth = 400;
constexpr auto kRowHeight = 50;
constexpr auto kEditHeight = 24;
constexpr auto kCodeWidth = 110;
constexpr auto kCodeHeight = 48;
constexpr auto kSpacing = 15;
constexpr auto kEditReserve = 54;
constexpr auto kRadius = 4.;
// The border the server draws around its pictures, cut away.
constexpr auto kPictureInset = 2;

} // namespace

Login::VerificationCodeView::VerificationCodeView(
	QWidget *parent,
	const QFont &font,
	Login */*dialog*/)
: QWidget(parent)
, _codeView(this, this)
, _edit(this)
, _layout(new QHBoxLayout(this))
, _font(font) {
	setObjectName("LoginVerificationCodeView");
	setAttribute(Qt::WA_StyledBackground);
	setFixedSize(px(kRowWidth), px(kRowHeight));
	_font.setWeight(50);
	_font.setPixelSize(px(16));
	_palette.setColor(QPalette::WindowText, QColor(0x1F, 0x21, 0x24));

	_layout->setContentsMargins(15, 0, 1, 0);
	_layout->setSpacing(px(kSpacing));

	_edit->setFont(_font);
	_edit->setFrame(false);
	_edit->setTextMargins(0, 0, 0, 0);
	_edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
	_edit->setFocusPolicy(Qt::ClickFocus);
	_edit->setFixedSize(
		std::max(width() - _codeView->width() - px(kEditReserve), 1),
		px(kEditHeight));
	_edit->setPlaceholderText(tr::lng_homepae_login_message40(tr::now));
	ApplyLoginEditColor(_edit.data());

	_layout->addWidget(_edit.data(), 0, Qt::AlignLeft | Qt::AlignVCenter);
	_layout->addStretch();
	_layout->addWidget(
		_codeView.data(),
		0,
		Qt::AlignRight | Qt::AlignVCenter);
	setFocused(false);
	setVisible(Login::Chinese());

	connect(_edit.data(), &QLineEdit::textChanged, this, [=] {
		ApplyLoginEditColor(_edit.data());
	});
	_edit->focusEvents(
	) | rpl::with_next([=](int value) {
		setFocused(value == CustomLineEdit::kFocusIn);
	}, _subscriptions);
}

QString Login::VerificationCodeView::text() const {
	return _edit->text();
}

QString Login::VerificationCodeView::uuid() const {
	return _codeView->uuid();
}

void Login::VerificationCodeView::setFocused(bool focused) {
	setStyleSheet(LoginRowFrameStyle(
		objectName(),
		focused ? LoginFocusColor() : QColor(0xEB, 0xEB, 0xEB)));
}

Login::VerificationCodeView::CodeView::CodeView(
	QWidget *parent,
	VerificationCodeView */*row*/)
: QWidget(parent) {
	setFixedSize(px(kCodeWidth), px(kCodeHeight));
	setCursor(Qt::PointingHandCursor);
	setVisible(Login::Chinese());
	_retry.setSingleShot(true);
	connect(&_retry, &QTimer::timeout, this, [=] { updateCode(); });
	_retry.start(int(crl::wait(kFirstFetchMs)));
}

Login::VerificationCodeView::CodeView::~CodeView() {
	_retry.stop();
}

QImage Login::VerificationCodeView::CodeView::ReadPicture(
		const QByteArray &body) {
	auto args = Images::ReadArgs();
	args.bytes = body;
	auto read = Images::Read(std::move(args));
	if (read.image.isNull()) {
		return QImage();
	}
	// The decoder fills a cut-off JPEG with grey and calls it a picture.
	if (read.format == "jpeg" || read.format == "jpg") {
		auto end = body.size();
		while (end > 0 && (body[end - 1] == '\0'
			|| QChar(body[end - 1]).isSpace())) {
			--end;
		}
		if (end < 2
			|| uchar(body[end - 2]) != 0xFF
			|| uchar(body[end - 1]) != 0xD9) {
			return QImage();
		}
	}
	return std::move(read.image);
}

void Login::VerificationCodeView::CodeView::retryLater() {
	_retry.start(int(crl::wait(kRetryMs)));
}

void Login::VerificationCodeView::CodeView::updateCode() {
	const auto uuid = QUuid::createUuid().toRfc4122().toHex();
	if (!Login::Chinese()) {
		return;
	}
	auto &flag = loginQuitMutex_code();
	if (!flag.tryLock()) {
		return;
	}
	const auto weak = QPointer<CodeView>(this);
	auto picture = QImage();
	auto failed = false;
	Net::RestClient::get(
		Data::DataUtil::url(Data::Endpoints::kCaptcha),
		true,
		{ { "Content-Type", "application/json" } },
		{ { "uuid", QString::fromLatin1(uuid) } },
		[&](QByteArray body) {
			picture = ReadPicture(body);
			if (picture.isNull()) {
				failed = true;
				LOG(("Login Error: the captcha reply is no usable picture "
					"(%1 bytes).").arg(body.size()));
			}
		},
		[&](QNetworkReply::NetworkError error) {
			failed = true;
			LOG(("Login Error: the captcha request failed, error %1."
				).arg(int(error)));
		},
		kMaxBodyBytes);
	flag.unlock();
	if (!weak) {
		return;
	}
	if (failed || picture.isNull()) {
		retryLater();
		return;
	}
	_image = std::move(picture);
	_uuid = QString::fromLatin1(uuid);
	update();
}

void Login::VerificationCodeView::CodeView::mousePressEvent(QMouseEvent *e) {
	if (e->button() == Qt::LeftButton) {
		updateCode();
	}
}

void Login::VerificationCodeView::CodeView::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	const auto w = qreal(width());
	const auto h = qreal(height());
	const auto r = kRadius;
	auto path = QPainterPath();
	path.moveTo(0, 0);
	path.lineTo(w - r, 0);
	path.arcTo(QRectF(w - 2 * r, 0, 2 * r, 2 * r), 90, -90);
	path.lineTo(w, h - r);
	path.arcTo(QRectF(w - 2 * r, h - 2 * r, 2 * r, 2 * r), 0, -90);
	path.lineTo(0, h);
	path.closeSubpath();
	if (_image.isNull()) {
		p.fillPath(path, Qt::white);
		return;
	}
	p.setClipPath(path);
	const auto source = QRect(
		kPictureInset,
		kPictureInset,
		_image.width() - 2 * kPictureInset,
		_image.height() - 2 * kPictureInset);
	p.drawImage(rect(), _image, source);
}

} // namespace Dialog
