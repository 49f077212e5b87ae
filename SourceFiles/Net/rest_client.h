#pragma once

#include "base/basic_types.h"
#include "crl/crl_time.h"

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtNetwork/QNetworkReply>

class QNetworkAccessManager;
class QUrl;

namespace Net {

// Sent as raw headers in key order, after "Connection: close".
using Headers = QMap<QString, QString>;

// URL query items in key order, plain text ("+" and "%" arrive as they
// are at a server that decodes the query as a form); replaces any query
// written in the URL.
using Query = QMap<QString, QString>;

// The query items written in `url`, decoded, so that a get of the address
// without its query sends them as they were.
[[nodiscard]] Query QueryOf(const QUrl &url);

using SuccessCallback = Fn<void(QByteArray body)>;
using FailureCallback = Fn<void(QNetworkReply::NetworkError error)>;
using DoneCallback = Fn<void()>;
using ChunkCallback = Fn<void(QByteArray chunk)>;
using ProgressCallback = Fn<void(qint64 received, qint64 total)>;
using SizeCallback = Fn<void(qint64 size)>;

// The application's one HTTP client. Synchronous forms wait in a nested
// event loop of the calling thread; asynchronous get, post and put always
// run, and call back, on the main thread; the background forms run the
// synchronous form on a detached thread and call back on the main thread.
// Every callback may be empty. No retries, cookies or redirects.
//
// The bool result is false only when no reply object was made; then no
// callback is called (the background forms report kNoReply instead).
class RestClient final {
public:
	// Transfer time-outs: a request fails after this long without data.
	static constexpr auto kGetTimeout = crl::time(15000);
	static constexpr auto kPostTimeout = crl::time(8000);
	static constexpr auto kPutTimeout = crl::time(8000);
	static constexpr auto kDownloadTimeout = crl::time(10000);
	static constexpr auto kProbeTimeout = crl::time(5000);
	static constexpr auto kNoReply = QNetworkReply::UnknownNetworkError;

	// The calling thread's own manager, made on first use and destroyed
	// with the thread (the main thread's with the application object).
	[[nodiscard]] static QNetworkAccessManager *manager();

	// For the program's end, on the main thread. Whether a request that
	// sends data (a save may be one) is still running on its manager.
	[[nodiscard]] static bool mainUploadsRunning();
	// Aborts what still runs on the main thread's manager, so that no
	// request outlives the application object: each fails with
	// OperationCanceledError now, while the program is whole.
	static void abortMainRequests();

	// A failed synchronous get, post or put reports the network error, or
	// 0 when the answer was a redirect, status 300, or (get) shorter or
	// longer than its Content-Length. Asynchronous forms hand a redirect
	// to success with its body. A get with a positive `maxBody` fails as
	// soon as its body is known to be longer than that.
	static bool get(
		const QString &url,
		bool sync,
		const Headers &headers,
		const Query &query,
		SuccessCallback success,
		FailureCallback failure,
		int64 maxBody = 0);
	static bool post(
		const QString &url,
		const QByteArray &body,
		bool sync,
		const Headers &headers,
		SuccessCallback success,
		FailureCallback failure);
	static bool put(
		const QString &url,
		const QByteArray &body,
		bool sync,
		const Headers &headers,
		SuccessCallback success,
		FailureCallback failure);

	// A plain GET without API headers that passes the body on in pieces.
	// It runs on the calling thread, whose event loop must run for the
	// asynchronous form; done or failure is reported exactly once.
	static bool download(
		const QString &url,
		bool sync,
		DoneCallback done,
		ChunkCallback chunk,
		ProgressCallback progress,
		FailureCallback failure,
		SizeCallback size);

	static void getInBackground(
		const QString &url,
		const Headers &headers,
		const Query &query,
		SuccessCallback success,
		FailureCallback failure);
	static void postInBackground(
		const QString &url,
		const QByteArray &body,
		const Headers &headers,
		SuccessCallback success,
		FailureCallback failure);

	// Whether the server's base address answers without an error within
	// kProbeTimeout; waits in a nested event loop.
	[[nodiscard]] static bool isNetworkAvailable();

	// While set, no manager makes a reply, so the "no reply" road runs.
	static void SetNoReplyForTests(bool noReply);

};

} // namespace Net
