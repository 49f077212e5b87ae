#include "Net/rest_client.h"

#include "Net/download_cancel.h"

#include "Data/data_base_url.h"
#include "base/tracked_thread.h"
#include "crl/crl_on_main.h"
#include "crl/crl_wait.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkRequest>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace Net {
namespace {

// What a download reply buffers before the transfer waits for its reader.
constexpr auto kDownloadReadBuffer = qint64(256 * 1024);

enum class Operation {
	Get,
	Post,
	Put,
};

std::atomic<bool> NoReplyForTests = false;

// The main thread's manager belongs to the application object; a worker
// thread's is deleted when the thread ends.
struct ThreadManager {
	QPointer<QNetworkAccessManager> manager;
	bool owned = false;

	~ThreadManager() {
		if (owned) {
			delete manager.data();
		}
	}
};

thread_local ThreadManager Manager;

// Runs on the main thread, where the application object is destroyed.
void DeleteMainManager() {
	delete Manager.manager.data();
}

// Runs the callable on the main thread, or drops it when there is no
// application object or it is closing down.
void dispatchToMainThread(Fn<void()> callable) {
	if (!QCoreApplication::instance() || QCoreApplication::closingDown()) {
		return;
	}
	crl::post_main([callable = std::move(callable)] {
		if (!QCoreApplication::closingDown()) {
			callable();
		}
	});
}

[[nodiscard]] bool HandOff(bool sync) {
	const auto app = QCoreApplication::instance();
	return !sync && app && (QThread::currentThread() != app->thread());
}

[[nodiscard]] QNetworkRequest MakeRequest(
		const QString &url,
		crl::time timeout,
		const Headers &headers,
		const Query *query) {
	auto parsed = QUrl(url, QUrl::TolerantMode);
	if (query) {
		// QUrlQuery sends "+" as it is and takes "%XX" as already encoded,
		// while servers decode queries as forms: both are escaped, so the
		// server reads the very text of each key and value.
		const auto escaped = [](QString text) {
			return text.replace('%', "%25").replace('+', "%2B");
		};
		auto items = QUrlQuery();
		for (auto i = query->cbegin(); i != query->cend(); ++i) {
			items.addQueryItem(escaped(i.key()), escaped(i.value()));
		}
		parsed.setQuery(items);
	}
	auto result = QNetworkRequest(parsed);
	result.setAttribute(
		QNetworkRequest::RedirectPolicyAttribute,
		QNetworkRequest::ManualRedirectPolicy);
	result.setRawHeader("Connection", "close");
	if (timeout > 0) {
		result.setTransferTimeout(int(crl::wait(timeout)));
	}
	for (auto i = headers.cbegin(); i != headers.cend(); ++i) {
		// A null value would remove the header; an empty one is sent,
		// such as the token of nobody signed in.
		const auto value = i.value().toUtf8();
		result.setRawHeader(
			i.key().toUtf8(),
			value.isNull() ? QByteArray("") : value);
	}
	return result;
}

[[nodiscard]] QNetworkReply *Issue(
		Operation operation,
		const QNetworkRequest &request,
		const QByteArray &body = QByteArray()) {
	if (NoReplyForTests) {
		return nullptr;
	}
	const auto manager = RestClient::manager();
	switch (operation) {
	case Operation::Get: return manager->get(request);
	case Operation::Post: return manager->post(request, body);
	case Operation::Put: return manager->put(request, body);
	}
	return nullptr;
}

void WaitFinished(
		QNetworkReply *reply,
		QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents) {
	if (reply->isFinished()) {
		return;
	}
	auto loop = QEventLoop();
	QObject::connect(
		reply,
		&QNetworkReply::finished,
		&loop,
		&QEventLoop::quit);
	loop.exec(flags);
}

// A Content-Length that the body does not match; absent or 0 passes.
[[nodiscard]] bool LengthMismatch(
		QNetworkReply *reply,
		const QByteArray &body) {
	if (!reply->hasRawHeader("Content-Length")) {
		return false;
	}
	const auto announced = reply->rawHeader("Content-Length").toLongLong();
	return (announced > 0) && (announced != body.size());
}

[[nodiscard]] bool RedirectOrStatus300(QNetworkReply *reply) {
	const auto status = reply->attribute(
		QNetworkRequest::HttpStatusCodeAttribute);
	return (status.isValid() && status.toInt() == 300)
		|| reply->attribute(
			QNetworkRequest::RedirectionTargetAttribute).isValid();
}

[[nodiscard]] crl::time Timeout(Operation operation) {
	switch (operation) {
	case Operation::Get: return RestClient::kGetTimeout;
	case Operation::Post: return RestClient::kPostTimeout;
	case Operation::Put: return RestClient::kPutTimeout;
	}
	return 0;
}

bool Request(
		Operation operation,
		const QString &url,
		const QByteArray &body,
		bool sync,
		const Headers &headers,
		const Query *query,
		SuccessCallback success,
		FailureCallback failure,
		int64 maxBody = 0) {
	if (HandOff(sync)) {
		auto copied = query ? std::make_optional(*query) : std::nullopt;
		dispatchToMainThread([=] {
			Request(
				operation,
				url,
				body,
				false,
				headers,
				copied ? &*copied : nullptr,
				success,
				failure,
				maxBody);
		});
		return true;
	}
	const auto request = MakeRequest(url, Timeout(operation), headers, query);
	const auto reply = Issue(operation, request, body);
	if (!reply) {
		return false;
	}
	if (maxBody > 0) {
		// Aborted as soon as the body is known to be too large, so a huge
		// answer is never held in memory; the caller hears a failure.
		QObject::connect(
			reply,
			&QNetworkReply::downloadProgress,
			reply,
			[=](qint64 received, qint64 total) {
				if (received > maxBody || total > maxBody) {
					reply->abort();
				}
			},
			Qt::DirectConnection);
	}
	const auto tooLarge = [=](const QByteArray &answer) {
		return (maxBody > 0) && (answer.size() > maxBody);
	};
	const auto lengthTest = (operation == Operation::Get);
	if (sync) {
		WaitFinished(reply, (operation == Operation::Get)
			? QEventLoop::AllEvents
			: QEventLoop::ExcludeUserInputEvents);
		const auto answer = reply->readAll();
		const auto failed = (reply->error() != QNetworkReply::NoError)
			|| RedirectOrStatus300(reply)
			|| (lengthTest && LengthMismatch(reply, answer))
			|| tooLarge(answer);
		const auto error = reply->error();
		reply->close();
		delete reply;
		if (failed) {
			if (failure) {
				failure(error);
			}
		} else if (success) {
			success(answer);
		}
		return true;
	}
	QObject::connect(reply, &QNetworkReply::finished, reply, [=] {
		const auto error = reply->error();
		const auto answer = (error == QNetworkReply::NoError)
			? reply->readAll()
			: QByteArray();
		// A body that disagrees with its length is reported, so an
		// asynchronous caller never waits for an answer that never comes.
		const auto cut = (error == QNetworkReply::NoError)
			&& ((lengthTest && LengthMismatch(reply, answer))
				|| tooLarge(answer));
		reply->close();
		reply->deleteLater();
		if (error != QNetworkReply::NoError || cut) {
			if (failure) {
				failure(error);
			}
		} else if (success) {
			success(answer);
		}
	}, Qt::DirectConnection);
	return true;
}

void InBackground(
		Fn<bool(SuccessCallback, FailureCallback)> request,
		SuccessCallback success,
		FailureCallback failure) {
	base::RunTrackedThread([=] {
		const auto onSuccess = [=](QByteArray body) {
			if (success) {
				dispatchToMainThread([=] { success(body); });
			}
		};
		const auto onFailure = [=](QNetworkReply::NetworkError error) {
			if (failure) {
				dispatchToMainThread([=] { failure(error); });
			}
		};
		if (!request(onSuccess, onFailure)) {
			onFailure(RestClient::kNoReply);
		}
	});
}

} // namespace

Query QueryOf(const QUrl &url) {
	auto result = Query();
	for (const auto &[key, value] : QUrlQuery(url).queryItems(
			QUrl::FullyDecoded)) {
		result.insert(key, value);
	}
	return result;
}

QNetworkAccessManager *RestClient::manager() {
	if (!Manager.manager) {
		const auto app = QCoreApplication::instance();
		const auto onMain = app && (QThread::currentThread() == app->thread());
		Manager.manager = new QNetworkAccessManager(onMain ? app : nullptr);
		Manager.owned = !onMain;
		if (onMain) {
			// As a mere child it would go in ~QObject of the application,
			// after ~QCoreApplication, while its HTTP thread still delivers
			// events through the application being torn down: it goes
			// while the application is whole.
			qAddPostRoutine(DeleteMainManager);
		}
	}
	return Manager.manager;
}

bool RestClient::mainUploadsRunning() {
	if (!Manager.manager) {
		return false;
	}
	for (const auto reply
			: Manager.manager->findChildren<QNetworkReply*>()) {
		const auto operation = reply->operation();
		if (!reply->isFinished()
			&& (operation == QNetworkAccessManager::PostOperation
				|| operation == QNetworkAccessManager::PutOperation)) {
			return true;
		}
	}
	return false;
}

void RestClient::abortMainRequests() {
	if (!Manager.manager) {
		return;
	}
	// A failure handler may send again (a retry): those go too, a few
	// rounds at most.
	for (auto round = 0; round != 4; ++round) {
		auto running = std::vector<QPointer<QNetworkReply>>();
		for (const auto reply
				: Manager.manager->findChildren<QNetworkReply*>()) {
			if (!reply->isFinished()) {
				running.emplace_back(reply);
			}
		}
		if (running.empty()) {
			return;
		}
		// The replies are left to their owners and their handlers'
		// deferred deletes: some are held by pointer elsewhere.
		for (const auto &reply : running) {
			if (reply && !reply->isFinished()) {
				reply->abort();
			}
		}
	}
}

bool RestClient::get(
		const QString &url,
		bool sync,
		const Headers &headers,
		const Query &query,
		SuccessCallback success,
		FailureCallback failure,
		int64 maxBody) {
	return Request(
		Operation::Get,
		url,
		QByteArray(),
		sync,
		headers,
		&query,
		std::move(success),
		std::move(failure),
		maxBody);
}

bool RestClient::post(
		const QString &url,
		const QByteArray &body,
		bool sync,
		const Headers &headers,
		SuccessCallback success,
		FailureCallback failure) {
	return Request(
		Operation::Post,
		url,
		body,
		sync,
		headers,
		nullptr,
		std::move(success),
		std::move(failure));
}

bool RestClient::put(
		const QString &url,
		const QByteArray &body,
		bool sync,
		const Headers &headers,
		SuccessCallback success,
		FailureCallback failure) {
	return Request(
		Operation::Put,
		url,
		body,
		sync,
		headers,
		nullptr,
		std::move(success),
		std::move(failure));
}

bool RestClient::download(
		const QString &url,
		bool sync,
		DoneCallback done,
		ChunkCallback chunk,
		ProgressCallback progress,
		FailureCallback failure,
		SizeCallback size) {
	return DownloadCancellable(
		url,
		sync,
		std::move(done),
		std::move(chunk),
		std::move(progress),
		std::move(failure),
		std::move(size),
		nullptr);
}

bool DownloadCancellable(
		const QString &url,
		bool sync,
		DoneCallback done,
		ChunkCallback chunk,
		ProgressCallback progress,
		FailureCallback failure,
		SizeCallback size,
		const QObject *cancel) {
	const auto request = MakeRequest(
		url,
		RestClient::kDownloadTimeout,
		{},
		nullptr);
	const auto reply = Issue(Operation::Get, request);
	if (!reply) {
		return false;
	}
	// A turn of the event loop takes at most this much of the body, however
	// far the transfer ran ahead of it.
	reply->setReadBufferSize(kDownloadReadBuffer);
	if (cancel) {
		QObject::connect(
			cancel,
			&QObject::destroyed,
			reply,
			&QNetworkReply::abort);
	}
	auto loop = std::unique_ptr<QEventLoop>(sync ? new QEventLoop() : nullptr);
	const auto context = sync
		? static_cast<QObject*>(loop.get())
		: static_cast<QObject*>(reply);
	const auto readChunk = [=] {
		const auto piece = reply->readAll();
		if (chunk && !piece.isEmpty()) {
			chunk(piece);
		}
	};
	QObject::connect(reply, &QNetworkReply::readyRead, context, readChunk);
	QObject::connect(
		reply,
		&QNetworkReply::downloadProgress,
		context,
		[=](qint64 received, qint64 total) {
			if (progress) {
				progress(received, total);
			}
		});
	QObject::connect(reply, &QNetworkReply::metaDataChanged, context, [=] {
		if (size && reply->hasRawHeader("Content-Length")) {
			size(reply->rawHeader("Content-Length").toLongLong());
		}
	});
	if (sync) {
		QObject::connect(
			reply,
			&QNetworkReply::finished,
			loop.get(),
			&QEventLoop::quit);
		if (!reply->isFinished()) {
			loop->exec();
		}
		readChunk();
		const auto error = reply->error();
		const auto ok = (error == QNetworkReply::NoError)
			&& !RedirectOrStatus300(reply);
		delete reply;
		if (ok) {
			if (done) {
				done();
			}
		} else if (failure) {
			failure(error);
		}
		return true;
	}
	// An error is followed by finished; the caller hears of it once.
	const auto reported = std::make_shared<bool>(false);
	const auto finish = [=](QNetworkReply::NetworkError error) {
		if (!*reported) {
			*reported = true;
			if (error == QNetworkReply::NoError) {
				readChunk();
				if (done) {
					done();
				}
			} else if (failure) {
				failure(error);
			}
		}
		reply->close();
		reply->deleteLater();
	};
	QObject::connect(
		reply,
		&QNetworkReply::errorOccurred,
		reply,
		finish,
		Qt::DirectConnection);
	QObject::connect(reply, &QNetworkReply::finished, reply, [=] {
		finish(reply->error());
	}, Qt::DirectConnection);
	return true;
}

void RestClient::getInBackground(
		const QString &url,
		const Headers &headers,
		const Query &query,
		SuccessCallback success,
		FailureCallback failure) {
	InBackground([=](SuccessCallback success, FailureCallback failure) {
		return get(url, true, headers, query, success, failure);
	}, std::move(success), std::move(failure));
}

void RestClient::postInBackground(
		const QString &url,
		const QByteArray &body,
		const Headers &headers,
		SuccessCallback success,
		FailureCallback failure) {
	InBackground([=](SuccessCallback success, FailureCallback failure) {
		return post(url, body, true, headers, success, failure);
	}, std::move(success), std::move(failure));
}

bool RestClient::isNetworkAvailable() {
	const auto request = MakeRequest(Data::baseUrl(), 0, {}, nullptr);
	const auto reply = Issue(Operation::Get, request);
	if (!reply) {
		return false;
	}
	auto timedOut = false;
	auto loop = QEventLoop();
	auto timer = QTimer();
	timer.setSingleShot(true);
	QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
		timedOut = true;
		reply->abort();
		loop.quit();
	});
	QObject::connect(
		reply,
		&QNetworkReply::finished,
		&loop,
		&QEventLoop::quit);
	timer.start(int(crl::wait(kProbeTimeout)));
	if (!reply->isFinished()) {
		loop.exec();
	}
	const auto result = !timedOut && (reply->error() == QNetworkReply::NoError);
	delete reply;
	return result;
}

void RestClient::SetNoReplyForTests(bool noReply) {
	NoReplyForTests = noReply;
}

} // namespace Net
