// The QR panel of the login dialog: the one-time code, its picture and
// the scan-status stream that signs the program in.
#include "Dialog/login.h"

#include "Data/data_endpoints.h"
#include "Data/data_login.h"
#include "Data/data_util.h"
#include "Dialog/login_net_error_view.h"
#include "Net/event_tracking.h"
#include "Net/rest_client.h"
#include "Net/scan_to_login.h"
#include "base/debug_log.h"
#include "crl/crl_wait.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "ui/widgets/widget_paint.h"

#include <QtCore/QMetaEnum>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>

#include <algorithm>
#include <exception>
#include <utility>

namespace Dialog {
namespace {

using Ui::px;

constexpr auto kBusyRetryMs = 2000;
constexpr auto kOfflineRetryMs = 1500;
constexpr auto kReplyRetryMs = 1000;
constexpr auto kLightLimit = 200;
constexpr auto kQrEccLevel = 2;
constexpr auto kScannedOpacity = 0.1;
constexpr auto kScannedWeight = 57;
constexpr auto kScannedPixels = 14;

[[nodiscard]] Net::Headers JsonHeaders() {
	return { { "Content-Type", "application/json" } };
}

} // namespace

QImage Login::QrSymbol(const QString &text, int width) {
	auto matrix = ZXing::BitMatrix();
	try {
		matrix = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
			.setEncoding(ZXing::CharacterSet::UTF8)
			.setMargin(0)
			.setEccLevel(kQrEccLevel)
			.encode(text.toStdString(), 0, 0);
	} catch (const std::exception &) {
		return QImage();
	}
	if (matrix.width() <= 0 || matrix.height() <= 0 || width <= 0) {
		return QImage();
	}
	auto grey = QImage(
		matrix.width(),
		matrix.height(),
		QImage::Format_Grayscale8);
	for (auto y = 0; y != matrix.height(); ++y) {
		const auto line = grey.scanLine(y);
		for (auto x = 0; x != matrix.width(); ++x) {
			line[x] = matrix.get(x, y) ? 0 : 255;
		}
	}
	const auto height = std::max(
		int(qint64(width) * matrix.height() / matrix.width()),
		1);
	auto result = grey.scaled(
		width,
		height,
		Qt::IgnoreAspectRatio,
		Qt::FastTransformation
	).convertToFormat(QImage::Format_RGBA8888);
	for (auto y = 0; y != result.height(); ++y) {
		const auto line = result.scanLine(y);
		for (auto x = 0; x != result.width(); ++x) {
			const auto pixel = line + x * 4;
			if (pixel[0] > kLightLimit
				&& pixel[1] > kLightLimit
				&& pixel[2] > kLightLimit) {
				pixel[0] = pixel[1] = pixel[2] = pixel[3] = 0;
			}
		}
	}
	return result;
}

void Login::qrTimerFired() {
	if (!_busyLock.tryLock()) {
		_qrTimer.start(int(crl::wait(kBusyRetryMs)));
		return;
	}
	_busyLock.unlock();
	getQrText();
}

void Login::getQrText() {
	_qrFrame->hide();
	_netErrorView->playWaiting();

	const auto weak = QPointer<Login>(this);
	const auto available = Net::RestClient::isNetworkAvailable();
	if (!weak) {
		return;
	} else if (!available) {
		_netErrorView->playMovie(true, true);
		_qrTimer.start(int(crl::wait(kOfflineRetryMs)));
		return;
	}
	auto &flag = loginQuitMutex_qr();
	if (!flag.tryLock()) {
		return;
	}
	auto body = QByteArray();
	auto replied = false;
	const auto sent = Net::RestClient::post(
		Data::DataUtil::url(Data::Endpoints::kQrcodeCreate),
		QByteArray(),
		true,
		JsonHeaders(),
		[&](QByteArray reply) {
			replied = true;
			body = std::move(reply);
		},
		[&](QNetworkReply::NetworkError error) {
			LOG(("Login Error: the QR code request failed, error %1."
				).arg(int(error)));
		});
	flag.unlock();
	if (!weak) {
		return;
	} else if (!sent || !replied) {
		if (!std::exchange(_netErrorShown, true)) {
			_netErrorView->playMovie(true, true);
			_qrFrame->hide();
		}
		_qrTimer.start(int(crl::wait(kOfflineRetryMs)));
		return;
	}
	qrReply(body);
}

void Login::qrReply(const QByteArray &body) {
	auto textual = false;
	if (!Data::DataUtil::parseJson(body, [&](const json11::Json &data) {
			textual = data.is_string();
		})) {
		LOG(("Login Error: the QR code reply was refused or unreadable."));
		_qrTimer.start(int(crl::wait(kReplyRetryMs)));
		return;
	} else if (!textual) {
		LOG(("Login Error: the QR code reply holds no enciphered text."));
		return;
	}
	auto code = QString();
	const auto parsed = Data::DataUtil::parseEncryptedJson(
		body,
		[&](const json11::Json &data) {
			code = QString::fromStdString(data["qrcode"].string_value());
		});
	// The code is a credential: its stream delivers the login token.
	DEBUG_LOG(("Login Respone: "));
	if (!parsed) {
		LOG(("Login Error: the QR code reply did not decipher."));
		_qrTimer.start(int(crl::wait(kReplyRetryMs)));
		return;
	}
	_netErrorShown = false;
	if (!_busyLock.tryLock()) {
		return;
	}
	_busyLock.unlock();
	if (_closing) {
		return;
	}
	_netErrorView->playMovie(false, true);
	_qrFrame->show();
	setQrText(code);
}

void Login::setQrText(const QString &code) {
	if (auto symbol = QrSymbol(code, _qrImageLabel.width())
		; !symbol.isNull()) {
		_qrImage = std::move(symbol);
	} else {
		LOG(("Login Error: the QR code of %1 characters could not be "
			"encoded.").arg(code.size()));
	}

	auto scanned = QImage(_qrImage.size(), QImage::Format_ARGB32);
	scanned.fill(Qt::transparent);
	if (!scanned.isNull()) {
		auto p = QPainter(&scanned);
		p.setOpacity(kScannedOpacity);
		p.drawImage(0, 0, _qrImage);
		p.setOpacity(1.);
		p.setRenderHint(QPainter::Antialiasing);
		auto font = _font;
		font.setWeight(kScannedWeight);
		font.setPixelSize(px(kScannedPixels));
		p.setFont(font);
		p.setPen(QColor(0xD4, 0x30, 0x30));
		const auto dx = scanned.width() / 20;
		const auto dy = scanned.height() / 20;
		p.drawText(
			scanned.rect().marginsRemoved(QMargins(dx, dy, dx, dy)),
			Qt::AlignCenter | Qt::TextWordWrap,
			tr::lng_scan_code_login_info(tr::now));
	}
	_qrScannedImage = std::move(scanned);
	showQrPicture(_qrImage);

	_qrCode = QString::fromLatin1(QUrl::toPercentEncoding(code));

	// Only the newest code is followed: the stream of a replaced one would
	// fetch codes and reconnect for ever.
	_scanLifetime.destroy();
	if (const auto previous = std::exchange(_scanStream, nullptr)) {
		previous->close(false);
		previous->deleteLater();
	}
	const auto address = QUrl(
		QString("%1?code=%2").arg(
			Data::DataUtil::url(Data::Endpoints::kQrcodeConnect),
			_qrCode),
		QUrl::TolerantMode);
	const auto stream = new Net::ScanToLogin(address);
	_scanStream = stream;
	stream->events(
	) | rpl::with_next([=](int value) {
		scanStatus(stream, value);
	}, _scanLifetime);
}

void Login::showQrPicture(const QImage &image) {
	if (image.isNull()) {
		_qrImageLabel.clear();
		return;
	}
	_qrImageLabel.setPixmap(QPixmap::fromImage(image.scaled(
		_qrImageLabel.size(),
		Qt::KeepAspectRatio,
		Qt::SmoothTransformation)));
}

void Login::scanStatus(Net::ScanToLogin *stream, int value) {
	if (stream != _scanStream) {
		return;
	}
	switch (value) {
	case Net::ScanToLogin::kScanned:
		showQrPicture(_qrScannedImage);
		_qrTimer.stop();
		break;
	case Net::ScanToLogin::kCompleted: {
		const auto token = stream->info();
		if (token.isEmpty()) {
			// An empty token would confirm the saved one: another account.
			LOG(("Login Error: the scan login brought no token."));
			askAgainAfter(stream);
			break;
		}
		if (!_busyLock.tryLock()) {
			break;
		}
		if (const auto task = Data::Login::installedListTask()) {
			task->clearCacheData();
		}
		const auto session = Data::Login::getInstance();
		const auto weak = QPointer<Login>(this);
		session->fireLoginEvent(Data::Login::kLoginStarted);
		if (!weak) {
			break;
		}
		Network::EventTracking::instance().addEvent(
			Network::EventTrackingKey::EVENT_USER_LOGIN_STYLE,
			QString::fromUtf8("扫码"),
			QString(),
			QString());
		_scanCompleted = true;
		session->getUserInfo(true, token);
	} break;
	case Net::ScanToLogin::kCancelled:
	case Net::ScanToLogin::kEnded:
		askAgainAfter(stream);
		break;
	default:
		break;
	}
}

void Login::askAgainAfter(Net::ScanToLogin *stream) {
	// The new code's requests wait in nested loops, where the dialog may
	// replace or delete this stream: let its handler return first.
	QTimer::singleShot(0, this, [=] {
		if (stream == _scanStream && !_closing) {
			getQrText();
		}
	});
}

void Login::quitScan() {
	const auto session = Data::Login::getInstance();
	Net::RestClient::get(
		Data::DataUtil::url(Data::Endpoints::kQrcodeDisconnect),
		false,
		{
			{ "Content-Type", "application/json" },
			{ "Authorization", session->token() },
		},
		{ { "code", QUrl::fromPercentEncoding(_qrCode.toLatin1()) } },
		[](QByteArray body) {
			DEBUG_LOG(("Login::quitScan: %1").arg(QString::fromUtf8(body)));
		},
		[](QNetworkReply::NetworkError error) {
			LOG(("Login::quitScan(Error): %1").arg(QString::fromLatin1(
				QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(
					error))));
		});
}

} // namespace Dialog
