#pragma once

#include "crl/crl_time.h"
#include "rpl/event_stream.h"
#include "rpl/producer.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QSslError>

class QNetworkAccessManager;
class QTimer;

namespace Net {

// Follows the server's scan-status event stream of one login code and
// turns its messages into status numbers; reopens the stream after
// network errors until it is closed. Main thread.
class ScanToLogin final : public QObject {
	Q_OBJECT

public:
	// The code was scanned, the phone cancelled, the login completed (info()
	// holds the session token), the stream ended, a network error.
	static constexpr auto kScanned = 1;
	static constexpr auto kCancelled = 2;
	static constexpr auto kCompleted = 3;
	static constexpr auto kEnded = 4;
	static constexpr auto kError = 6;

	static constexpr auto kReconnectDelay = crl::time(1000);
	static constexpr auto kTransferTimeout = crl::time(300000);

	// Opens the stream at once.
	explicit ScanToLogin(const QUrl &url);
	~ScanToLogin();

	[[nodiscard]] rpl::producer<int> events() const;
	[[nodiscard]] QString info() const;

	// Ends the stream for good; `clearCaches` also forgets the manager's
	// credentials and open connections.
	void close(bool clearCaches);

	void establishConnection();

public Q_SLOTS:
	void onDataReceived();
	void onConnectionFinished();
	void onConnectionError(QNetworkReply::NetworkError code);
	void onSslErrors(const QList<QSslError> &errors);
	void handleDisconnection();
	void reconnect();
	void sendHeartbeat();
	void processServerData(const QByteArray &data);

private:
	void dropReply();
	void processLine(const QByteArray &line);

	QPointer<QNetworkAccessManager> _manager;
	QPointer<QNetworkReply> _reply;
	QTimer *_reconnectTimer = nullptr;
	QUrl _url;
	QByteArray _pending;
	bool _closed = false;
	rpl::event_stream<int> _events;
	QString _info;

};

} // namespace Net
