#include "Net/scan_to_login.h"

#include "base/debug_log.h"
#include "base/json.h"
#include "crl/crl_wait.h"

#include <QtCore/QTimer>

#include <utility>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkRequest>

namespace Net {
namespace {

constexpr auto kDataField = "data:";

// A line that never ends is no status message; it must not grow without
// bound.
constexpr auto kMaxPendingBytes = 1024 * 1024;

void RegisterMetaTypes() {
	static const auto registered = [] {
		qRegisterMetaType<QNetworkReply::NetworkError>();
		qRegisterMetaType<QSslError>();
		qRegisterMetaType<QList<QSslError>>();
		return true;
	}();
	(void)registered;
}

} // namespace

ScanToLogin::ScanToLogin(const QUrl &url)
: _manager(new QNetworkAccessManager(this))
, _reconnectTimer(new QTimer(this))
, _url(url) {
	RegisterMetaTypes();
	_reconnectTimer->setSingleShot(true);
	connect(_reconnectTimer, &QTimer::timeout, this, &ScanToLogin::reconnect);
	establishConnection();
}

ScanToLogin::~ScanToLogin() {
	if (_reply) {
		disconnect(_reply, nullptr, this, nullptr);
	}
}

rpl::producer<int> ScanToLogin::events() const {
	return _events.events();
}

QString ScanToLogin::info() const {
	return _info;
}

void ScanToLogin::close(bool clearCaches) {
	_reconnectTimer->stop();
	_closed = true;
	dropReply();
	if (_manager) {
		if (clearCaches) {
			_manager->clearAccessCache();
			_manager->clearConnectionCache();
		}
		_manager->deleteLater();
	}
}

void ScanToLogin::establishConnection() {
	if (!_manager) {
		return;
	}
	auto request = QNetworkRequest(_url);
	request.setRawHeader("Connection", "Keep-Alive");
	request.setRawHeader("Content-Type", "text/event-stream");
	request.setRawHeader("Cache-Control", "no-cache");
	request.setTransferTimeout(int(crl::wait(kTransferTimeout)));
	_pending.clear();
	_reply = _manager->get(request);
	connect(
		_reply,
		&QNetworkReply::readyRead,
		this,
		&ScanToLogin::onDataReceived);
	connect(
		_reply,
		&QNetworkReply::finished,
		this,
		&ScanToLogin::onConnectionFinished);
	connect(
		_reply,
		&QNetworkReply::errorOccurred,
		this,
		&ScanToLogin::onConnectionError);
	connect(
		_reply,
		&QNetworkReply::sslErrors,
		this,
		&ScanToLogin::onSslErrors);
}

void ScanToLogin::onDataReceived() {
	if (const auto reply = qobject_cast<QNetworkReply*>(sender())) {
		processServerData(reply->readAll());
	}
}

void ScanToLogin::onConnectionFinished() {
	const auto reply = qobject_cast<QNetworkReply*>(sender());
	if (!reply) {
		return;
	}
	if (reply == _reply && !_pending.isEmpty()) {
		// The last line of a stream may end without a line break.
		processLine(std::exchange(_pending, QByteArray()));
	}
	if (!_closed) {
		_events.fire(kEnded);
	}
}

void ScanToLogin::onConnectionError(QNetworkReply::NetworkError code) {
	_events.fire(kError);
	if (code == QNetworkReply::OperationCanceledError) {
		return;
	}
	handleDisconnection();
}

void ScanToLogin::onSslErrors(const QList<QSslError> &errors) {
	_events.fire(kError);
	for (const auto &error : errors) {
		DEBUG_LOG(("SSL Error: %1").arg(error.errorString()));
	}
}

void ScanToLogin::handleDisconnection() {
	dropReply();
	_reconnectTimer->start(int(crl::wait(kReconnectDelay)));
}

void ScanToLogin::reconnect() {
	if (!_closed) {
		establishConnection();
	}
}

void ScanToLogin::sendHeartbeat() {
	if (_closed || !_manager) {
		return;
	}
	auto request = QNetworkRequest(_url);
	request.setRawHeader("X-Heartbeat", "ping");
	const auto reply = _manager->get(request);
	connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

void ScanToLogin::processServerData(const QByteArray &data) {
	DEBUG_LOG(("Server data: %1 bytes").arg(data.size()));
	_pending.append(data);
	auto start = 0;
	for (auto end = _pending.indexOf('\n'); end >= 0;) {
		processLine(_pending.mid(start, end - start));
		start = end + 1;
		end = _pending.indexOf('\n', start);
	}
	_pending.remove(0, start);
	if (_pending.size() > kMaxPendingBytes) {
		_pending.clear();
	}
}

void ScanToLogin::dropReply() {
	const auto reply = _reply.data();
	_reply = nullptr;
	if (reply) {
		// The dropped request's cancellation and end are no news.
		disconnect(reply, nullptr, this, nullptr);
		if (reply->error() == QNetworkReply::NoError) {
			// One that failed already has nothing left to abort.
			reply->abort();
		}
		reply->deleteLater();
	}
}

void ScanToLogin::processLine(const QByteArray &line) {
	// A status message is the JSON object of a "data:" line; a server that
	// sends the bare object is understood as well.
	auto payload = line.trimmed();
	if (payload.startsWith(kDataField)) {
		payload = payload.mid(int(qstrlen(kDataField))).trimmed();
	} else if (!payload.startsWith('{')) {
		return;
	}
	auto error = std::string();
	const auto message = json11::Json::parse(payload.toStdString(), error);
	if (!error.empty() || !message.is_object()) {
		return;
	}
	const auto status = message["status"].string_value();
	if (status == "SCAN") {
		_events.fire(kScanned);
	} else if (status == "CANCEL") {
		_events.fire(kCancelled);
	} else if (status == "COMPLETE") {
		_closed = true;
		_info = QString::fromStdString(message["info"].string_value());
		DEBUG_LOG(("Scan to login: complete, info of %1 characters"
			).arg(_info.size()));
		_events.fire(kCompleted);
	}
}

} // namespace Net
