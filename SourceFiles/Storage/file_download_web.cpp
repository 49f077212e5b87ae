#include "Storage/file_download_web.h"

#include "base/assertion.h"
#include "base/debug_log.h"
#include "base/invoke_queued.h"
#include "crl/crl_on_main.h"
#include "crl/crl_wait.h"
#include "rpl/filter.h"
#include "rpl/map.h"
#include "rpl/with_next.h"
#include "storage/cache/storage_cache_database.h"
#include "storage/storage_encryption.h"

#include <QtCore/QUrl>
#include <QtNetwork/QAuthenticator>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <algorithm>
#include <cstring>

namespace Storage {

Cache::Key UrlCacheKey(const QString &url) {
	const auto utf8 = url.toUtf8();
	const auto digest = Sha256({ gsl::make_span(
		reinterpret_cast<const uchar*>(utf8.constData()),
		std::size_t(utf8.size())) });
	auto part1 = uint32();
	auto part2 = uint64();
	auto part3 = std::uint16_t();
	std::memcpy(&part1, digest.data(), sizeof(part1));
	std::memcpy(&part2, digest.data() + 4, sizeof(part2));
	std::memcpy(&part3, digest.data() + 12, sizeof(part3));
	return Cache::Key{
		uint64(part1) | (uint64(part3) << 32) | (uint64(3) << 40),
		part2,
	};
}

} // namespace Storage

namespace {

std::weak_ptr<WebLoadManager> GlobalLoadManager;

} // namespace

WebLoadManager::WebLoadManager(crl::time transferTimeout)
: _networkAccess(std::make_unique<QNetworkAccessManager>())
, _rolloverTimer([=] { rollover(); })
, _transferTimeout(transferTimeout) {
	_rolloverTimer.moveToThread(&_workerThread);
	handleNetworkErrors();
	_networkAccess->moveToThread(&_workerThread);

	// Runs on the worker as it ends, before the destructor's wait returns.
	QObject::connect(&_workerThread, &QThread::finished, [=] {
		clear();
	});
	_workerThread.start();
}

WebLoadManager::~WebLoadManager() {
	_workerThread.quit();
	_workerThread.wait();
}

std::shared_ptr<WebLoadManager> WebLoadManager::Shared() {
	if (auto result = GlobalLoadManager.lock()) {
		return result;
	}
	auto result = std::make_shared<WebLoadManager>();
	GlobalLoadManager = result;
	return result;
}

void WebLoadManager::handleNetworkErrors() {
	// No credentials are ever supplied and TLS errors never ignored.
	QObject::connect(
		_networkAccess.get(),
		&QNetworkAccessManager::authenticationRequired,
		[=](QNetworkReply *reply, QAuthenticator*) { failedReply(reply); });
	QObject::connect(
		_networkAccess.get(),
		&QNetworkAccessManager::sslErrors,
		[=](QNetworkReply *reply, const QList<QSslError>&) {
			failedReply(reply);
		});
}

void WebLoadManager::enqueue(gsl::not_null<webFileLoader*> loader) {
	const auto id = [&] {
		if (const auto i = _loaderIds.find(loader); i != end(_loaderIds)) {
			return i->second;
		}
		_loaderIds.emplace(loader, ++_lastLoaderId);
		return _lastLoaderId;
	}();
	if (!_networkAccess) {
		return;
	}
	base::QueueInvoke(_networkAccess.get(), [=, url = loader->url()] {
		enqueueOnWorker(id, url);
	});
}

void WebLoadManager::remove(gsl::not_null<webFileLoader*> loader) {
	const auto i = _loaderIds.find(loader);
	if (i == end(_loaderIds)) {
		return;
	}
	const auto id = i->second;
	_loaderIds.erase(i);
	if (!_networkAccess) {
		return;
	}
	base::QueueInvoke(_networkAccess.get(), [=] {
		removeOnWorker(id);
	});
}

rpl::producer<WebLoadManager::Update> WebLoadManager::updates(
		gsl::not_null<webFileLoader*> loader) const {
	return _loaderUpdates.events(
	) | rpl::filter([=](const UpdateForLoader &update) {
		return (update.loader == loader);
	}) | rpl::map([=](const UpdateForLoader &update) {
		return update.update;
	});
}

void WebLoadManager::sendUpdate(int id, Update &&update) {
	for (const auto &[loader, loaderId] : _loaderIds) {
		if (loaderId == id) {
			// The handler may destroy this manager: nothing after the fire.
			_loaderUpdates.fire(UpdateForLoader{ loader, std::move(update) });
			return;
		}
	}
}

void WebLoadManager::enqueueOnWorker(int id, const QString &url) {
	// A loader enqueues once per start; a second reply for the same id
	// would have nowhere to go.
	if (_inFlight.contains(id)) {
		return;
	}
	const auto hasId = [=](const Enqueued &entry) {
		return (entry.id == id);
	};
	if (std::any_of(begin(_currentQueue), end(_currentQueue), hasId)) {
		return;
	}
	_olderQueue.erase(
		std::remove_if(begin(_olderQueue), end(_olderQueue), hasId),
		end(_olderQueue));
	_currentQueue.push_back({ id, url });
	if (!_rolloverTimer.isActive()) {
		_rolloverTimer.start(
			kQueueRolloverTimeout,
			Qt::PreciseTimer,
			base::Timer::Repeat::SingleShot);
	}
	checkSendNext();
}

void WebLoadManager::removeOnWorker(int id) {
	const auto hasId = [=](const Enqueued &entry) {
		return (entry.id == id);
	};
	for (auto queue : { &_currentQueue, &_olderQueue }) {
		queue->erase(
			std::remove_if(queue->begin(), queue->end(), hasId),
			queue->end());
	}
	removeSent(id);
}

void WebLoadManager::rollover() {
	if (!_olderQueue.empty()) {
		_currentQueue.insert(
			end(_currentQueue),
			std::make_move_iterator(begin(_olderQueue)),
			std::make_move_iterator(end(_olderQueue)));
		_olderQueue.clear();
	}
	std::swap(_currentQueue, _olderQueue);
}

void WebLoadManager::checkSendNext() {
	while (int(_inFlight.size()) < kMaxWebRequests) {
		auto &queue = _currentQueue.empty() ? _olderQueue : _currentQueue;
		if (queue.empty()) {
			return;
		}
		const auto entry = std::move(queue.front());
		queue.pop_front();
		if (!Storage::IsWebAddress(QUrl(entry.url, QUrl::TolerantMode))) {
			LOG(("Network Error: "
				"Refused a non-web address in WebLoadManager: %1"
				).arg(entry.url));
			queueFailedUpdate(entry.id);
			continue;
		}
		const auto reply = send(entry.id, entry.url);
		_inFlight.emplace(entry.id, Sent{
			entry.url,
			reply,
			QByteArray(),
			0,
			0,
			kMaxWebRedirects,
		});
		return;
	}
}

gsl::not_null<QNetworkReply*> WebLoadManager::send(
		int id,
		const QString &url) {
	auto request = QNetworkRequest(QUrl(url, QUrl::TolerantMode));
	request.setRawHeader("Connection", "close");
	request.setTransferTimeout(int(crl::wait(_transferTimeout)));
	const auto reply = gsl::not_null<QNetworkReply*>(
		_networkAccess->get(request));
	const auto raw = reply.get();
	QObject::connect(
		raw,
		&QNetworkReply::downloadProgress,
		raw,
		[=](qint64 received, qint64 total) {
			onProgress(id, reply, received, total);
		},
		Qt::DirectConnection);
	QObject::connect(
		raw,
		&QNetworkReply::readyRead,
		raw,
		[=] { onReadyRead(id, reply); },
		Qt::DirectConnection);
	QObject::connect(
		raw,
		&QNetworkReply::errorOccurred,
		raw,
		[=](QNetworkReply::NetworkError error) {
			onError(id, reply, int(error));
		},
		Qt::DirectConnection);
	QObject::connect(
		raw,
		&QNetworkReply::finished,
		raw,
		[=] { onFinished(id, reply); },
		Qt::DirectConnection);
	return reply;
}

void WebLoadManager::onProgress(
		int id,
		gsl::not_null<QNetworkReply*> reply,
		int64 received,
		int64 total) {
	if (const auto i = _inFlight.find(id)
		; i == end(_inFlight) || i->second.reply != reply) {
		return;
	}
	const auto status = reply->attribute(
		QNetworkRequest::HttpStatusCodeAttribute);
	if (status.isValid()) {
		const auto code = status.toInt();
		if (code == 301 || code == 302) {
			onRedirect(id, reply);
			return;
		} else if (code != 200 && code != 206 && code != 416) {
			LOG(("Network Error: "
				"Bad HTTP status received in WebLoadManager::onProgress() %1"
				).arg(code));
			failed(id, reply);
			return;
		}
	}
	auto &sent = _inFlight.find(id)->second;
	sent.received = received;
	sent.total = std::max(total, int64(0));
	sent.data.append(reply->readAll());
	if (total == 0
		|| total > Storage::kMaxFileInMemory
		|| sent.data.size() > Storage::kMaxFileInMemory) {
		LOG(("Network Error: "
			"Bad size received for HTTP download progress "
			"in WebLoadManager::onProgress(): %1 / %2 (bytes %3)"
			).arg(received
			).arg(total
			).arg(sent.data.size()));
		failed(id, reply);
	} else if (total < 0 || received < total) {
		queueProgressUpdate(id, sent.received, sent.total);
	} else {
		auto data = std::move(sent.data);
		removeSent(id);
		queueFinishedUpdate(id, std::move(data));
	}
}

void WebLoadManager::onReadyRead(
		int id,
		gsl::not_null<QNetworkReply*> reply) {
	const auto i = _inFlight.find(id);
	if (i == end(_inFlight) || i->second.reply != reply) {
		return;
	}
	const auto status = reply->attribute(
		QNetworkRequest::HttpStatusCodeAttribute);
	if (status.isValid()) {
		const auto code = status.toInt();
		if (code != 200 && code != 206 && code != 416) {
			return;
		}
	}
	// Progress is reported at most every 100 ms; taking the data as it
	// comes keeps the network layer from buffering past the limit.
	auto &sent = i->second;
	sent.data.append(reply->readAll());
	const auto length = reply->header(QNetworkRequest::ContentLengthHeader);
	const auto announced = length.isValid() ? length.toLongLong() : -1;
	if (announced > Storage::kMaxFileInMemory
		|| sent.data.size() > Storage::kMaxFileInMemory) {
		LOG(("Network Error: "
			"Bad size received for HTTP download progress "
			"in WebLoadManager::onProgress(): %1 / %2 (bytes %3)"
			).arg(sent.data.size()
			).arg(announced
			).arg(sent.data.size()));
		failed(id, reply);
	}
}

void WebLoadManager::onRedirect(int id, gsl::not_null<QNetworkReply*> reply) {
	const auto location = QString::fromUtf8(
		reply->rawHeader("Location"));
	if (location.isEmpty()) {
		// Ended when the reply finishes, see onFinished().
		return;
	}
	const auto i = _inFlight.find(id);
	if (i == end(_inFlight) || i->second.reply != reply) {
		return;
	}
	auto &sent = i->second;

	// A relative location is relative to the address that answered.
	const auto target = QUrl(sent.url, QUrl::TolerantMode).resolved(
		QUrl(location, QUrl::TolerantMode));
	const auto url = target.toString();
	if (!sent.redirectBudget) {
		LOG(("Network Error: "
			"Too many HTTP redirects in onFinished() "
			"for web file loader: %1").arg(url));
		failed(id, reply);
		return;
	} else if (!Storage::IsWebAddress(target)) {
		LOG(("Network Error: "
			"Refused a redirect to a non-web address "
			"for web file loader: %1").arg(url));
		failed(id, reply);
		return;
	}
	--sent.redirectBudget;
	deleteDeferred(reply);
	sent.url = url;
	sent.reply = send(id, url);
}

void WebLoadManager::onError(
		int id,
		gsl::not_null<QNetworkReply*> reply,
		int errorCode) {
	const auto i = _inFlight.find(id);
	if (i == end(_inFlight) || i->second.reply != reply) {
		return;
	}
	const auto status = reply->attribute(
		QNetworkRequest::HttpStatusCodeAttribute);
	if (status.toInt() == 416) {
		// The network layer calls it an error; its body is accepted.
		return;
	}
	LOG(("Network Error: Failed to request '%1', error %2 (%3)"
		).arg(i->second.url
		).arg(errorCode
		).arg(reply->errorString()));
	failed(id, reply);
}

void WebLoadManager::onFinished(
		int id,
		gsl::not_null<QNetworkReply*> reply) {
	if (const auto i = _inFlight.find(id)
		; i == end(_inFlight) || i->second.reply != reply) {
		return;
	}
	// The network layer reports no progress for an empty body, so run the
	// checks once more with what the reply holds now.
	const auto received = _inFlight.find(id)->second.data.size()
		+ reply->bytesAvailable();
	const auto length = reply->header(QNetworkRequest::ContentLengthHeader);
	onProgress(
		id,
		reply,
		received,
		length.isValid() ? length.toLongLong() : received);

	// A redirect without a location, or a body shorter than announced.
	const auto i = _inFlight.find(id);
	if (i != end(_inFlight) && i->second.reply == reply) {
		LOG(("Network Error: "
			"Unfinished HTTP download in WebLoadManager::onFinished(): "
			"%1 (status %2, bytes %3)"
			).arg(i->second.url
			).arg(reply->attribute(
				QNetworkRequest::HttpStatusCodeAttribute).toInt()
			).arg(i->second.data.size()));
		failed(id, reply);
	}
}

void WebLoadManager::failed(int id, gsl::not_null<QNetworkReply*> reply) {
	const auto i = _inFlight.find(id);
	if (i == end(_inFlight) || i->second.reply != reply) {
		return;
	}
	removeSent(id);
	queueFailedUpdate(id);
}

void WebLoadManager::failedReply(QNetworkReply *reply) {
	for (const auto &[id, sent] : _inFlight) {
		if (sent.reply == reply) {
			failed(id, sent.reply);
			return;
		}
	}
}

void WebLoadManager::removeSent(int id) {
	const auto i = _inFlight.find(id);
	if (i == end(_inFlight)) {
		return;
	}
	deleteDeferred(i->second.reply);
	_inFlight.erase(i);
	checkSendNext();
}

void WebLoadManager::deleteDeferred(gsl::not_null<QNetworkReply*> reply) {
	reply->deleteLater();
	_dyingReplies.erase(
		std::remove(begin(_dyingReplies), end(_dyingReplies), nullptr),
		end(_dyingReplies));
	_dyingReplies.emplace_back(reply.get());
}

void WebLoadManager::queueProgressUpdate(
		int id,
		int64 received,
		int64 total) {
	crl::post_main(this, [=] {
		sendUpdate(id, Progress{ received, total });
	});
}

void WebLoadManager::queueFinishedUpdate(int id, QByteArray &&data) {
	crl::post_main(this, [=, data = std::move(data)]() mutable {
		sendUpdate(id, std::move(data));
	});
}

void WebLoadManager::queueFailedUpdate(int id) {
	crl::post_main(this, [=] {
		sendUpdate(id, Error());
	});
}

void WebLoadManager::clear() {
	_rolloverTimer.cancel();
	_currentQueue.clear();
	_olderQueue.clear();

	// The aborts below report to handlers that find nothing from here on.
	const auto inFlight = std::exchange(_inFlight, {});
	for (const auto &[id, sent] : inFlight) {
		sent.reply->abort();
		delete sent.reply.get();
	}
	for (const auto &reply : std::exchange(_dyingReplies, {})) {
		if (reply) {
			delete reply.data();
		}
	}
	_networkAccess = nullptr;
}

webFileLoader::webFileLoader(
	const QString &url,
	const QString &to,
	LoadFromCloudSetting fromCloud,
	std::uint8_t cacheTag)
: FileLoader(
	to,
	0,
	0,
	0,
	CacheMode::AlsoCache,
	fromCloud,
	cacheTag)
, _sourceUrl(url) {
}

webFileLoader::~webFileLoader() {
	if (!_finished) {
		cancel(FailureReason::None);
	}
}

int64 webFileLoader::currentOffset() const {
	return _receivedSize;
}

Storage::Cache::Key webFileLoader::cacheKey() const {
	return Storage::UrlCacheKey(_sourceUrl);
}

std::optional<Storage::Cache::Key> webFileLoader::fileLocationKey() const {
	return std::nullopt;
}

void webFileLoader::cancelHook() {
	cancelRequest();
}

void webFileLoader::startLoading() {
	if (_finished) {
		return;
	}
	if (!_loadManager) {
		_loadManager = WebLoadManager::Shared();
		_loadManager->updates(
			this
		) | rpl::with_next([=](const WebUpdate &update) {
			handle(update);
		}, _updatesLifetime);
	}
	_loadManager->enqueue(this);
}

void webFileLoader::cancelRequest() {
	if (!_loadManager) {
		return;
	}
	_updatesLifetime.destroy();
	_loadManager->remove(this);

	// The last loader to let go stops and joins the worker here.
	_loadManager = nullptr;
}

void webFileLoader::handle(const WebUpdate &update) {
	if (const auto progress = std::get_if<WebLoadManager::Progress>(&update)) {
		_loadSize = _fullSize = progress->total;
		_receivedSize = progress->received;
		_events.fire({});
	} else if (const auto body = std::get_if<QByteArray>(&update)) {
		loaded(*body);
	} else {
		cancel(FailureReason::LoadFailed);
	}
}

void webFileLoader::loaded(const QByteArray &body) {
	cancelRequest();
	if (!writeResultPart(0, QByteArray(body))) {
		return;
	} else if (!writeBytesToTargetFile()) {
		return;
	}
	setFinished();
	if (_lookupState == LookupState::Missing
		&& _cacheMode == CacheMode::AlsoCache
		&& _bytes.size() <= Storage::kMaxFileInMemory) {
		const auto key = cacheKey();
		const auto partial = _fullSize && (_fullSize != _bytes.size());
		// The database encrypts the value in place on its own thread: it
		// gets bytes of its own, shared with nothing on this one.
		auto value = partial
			? (QByteArray(kPartialPrefix) + _bytes)
			: QByteArray(_bytes.constData(), _bytes.size());

		// The prefix may push a value over what the database takes.
		if ((key.high || key.low)
			&& !value.isEmpty()
			&& value.size() <= Storage::kMaxFileInMemory) {
			Storage::AppCacheDatabase().put(
				key,
				Storage::Cache::TaggedValue(std::move(value), _storeTag));
		}
	}
	_events.fire_done();
}
