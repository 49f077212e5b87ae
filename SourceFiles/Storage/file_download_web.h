#pragma once

#include "Storage/file_download.h"
#include "base/flat_map.h"
#include "base/timer.h"
#include "crl/crl_time.h"
#include "rpl/producer.h"

#include <QtCore/QPointer>
#include <QtCore/QThread>

#include <deque>
#include <memory>
#include <variant>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;
class webFileLoader;

namespace Storage {
namespace details {

// Reads the worker-side queues; defined by the tests only.
struct web_load_manager_inspector;

} // namespace details

// The cache key of a downloaded file: SHA-256 of the address, tagged.
[[nodiscard]] Cache::Key UrlCacheKey(const QString &url);

} // namespace Storage

// Every plain HTTP download of the application, on one worker thread: at
// most 8 requests in flight, recently asked-for files first, bodies of at
// most 10 MiB held in memory. Results come back on the main thread to the
// one loader that asked.
class WebLoadManager final : public base::has_weak_ptr {
public:
	static constexpr auto kMaxWebRequests = 8;
	static constexpr auto kMaxWebRedirects = 5;
	static constexpr auto kQueueRolloverTimeout = crl::time(200);

	// A stalled transfer gives its slot back after this long without data.
	static constexpr auto kTransferTimeout = crl::time(30000);

	struct Progress {
		int64 received = 0;
		int64 total = 0;
	};
	struct Error {
	};
	using Update = std::variant<Progress, QByteArray, Error>;

	explicit WebLoadManager(crl::time transferTimeout = kTransferTimeout);
	WebLoadManager(const WebLoadManager &other) = delete;
	WebLoadManager &operator=(const WebLoadManager &other) = delete;
	~WebLoadManager();

	// The manager shared by every loader that holds it, made when none is.
	[[nodiscard]] static std::shared_ptr<WebLoadManager> Shared();

	void enqueue(gsl::not_null<webFileLoader*> loader);
	void remove(gsl::not_null<webFileLoader*> loader);

	[[nodiscard]] rpl::producer<Update> updates(
		gsl::not_null<webFileLoader*> loader) const;

private:
	friend struct Storage::details::web_load_manager_inspector;

	struct Enqueued {
		int id = 0;
		QString url;
	};
	struct Sent {
		QString url;
		gsl::not_null<QNetworkReply*> reply;
		QByteArray data;
		int64 received = 0;
		int64 total = 0;
		int redirectBudget = 0;
	};
	struct UpdateForLoader {
		gsl::not_null<webFileLoader*> loader;
		Update update;
	};

	// Main thread.
	void sendUpdate(int id, Update &&update);

	// Worker thread.
	void enqueueOnWorker(int id, const QString &url);
	void removeOnWorker(int id);
	void rollover();
	void checkSendNext();
	[[nodiscard]] gsl::not_null<QNetworkReply*> send(
		int id,
		const QString &url);
	void onProgress(
		int id,
		gsl::not_null<QNetworkReply*> reply,
		int64 received,
		int64 total);
	void onReadyRead(int id, gsl::not_null<QNetworkReply*> reply);
	void onRedirect(int id, gsl::not_null<QNetworkReply*> reply);
	void onError(
		int id,
		gsl::not_null<QNetworkReply*> reply,
		int errorCode);
	void onFinished(int id, gsl::not_null<QNetworkReply*> reply);
	void failed(int id, gsl::not_null<QNetworkReply*> reply);
	void failedReply(QNetworkReply *reply);
	void removeSent(int id);
	void deleteDeferred(gsl::not_null<QNetworkReply*> reply);
	void queueProgressUpdate(int id, int64 received, int64 total);
	void queueFinishedUpdate(int id, QByteArray &&data);
	void queueFailedUpdate(int id);
	void handleNetworkErrors();
	void clear();

	QThread _workerThread;
	std::unique_ptr<QNetworkAccessManager> _networkAccess;
	base::Timer _rolloverTimer;
	const crl::time _transferTimeout = 0;

	rpl::event_stream<UpdateForLoader> _loaderUpdates;
	int _lastLoaderId = 0;
	base::flat_map<gsl::not_null<webFileLoader*>, int> _loaderIds;

	std::deque<Enqueued> _currentQueue;
	std::deque<Enqueued> _olderQueue;
	base::flat_map<int, Sent> _inFlight;
	std::vector<QPointer<QNetworkReply>> _dyingReplies;

};

using WebUpdate = WebLoadManager::Update;

// Loads the file at a URL: from the cache when it is there, otherwise
// through the shared download manager, storing the body in the cache.
class webFileLoader final : public FileLoader {
public:
	webFileLoader(
		const QString &url,
		const QString &to,
		LoadFromCloudSetting fromCloud,
		std::uint8_t cacheTag);
	~webFileLoader();

	[[nodiscard]] const QString &url() const {
		return _sourceUrl;
	}
	[[nodiscard]] int64 currentOffset() const override;

protected:
	[[nodiscard]] Storage::Cache::Key cacheKey() const override;
	[[nodiscard]] std::optional<Storage::Cache::Key> fileLocationKey(
		) const override;
	void cancelHook() override;
	void startLoading() override;

private:
	void cancelRequest();
	void handle(const WebUpdate &update);
	void loaded(const QByteArray &body);

	const QString _sourceUrl;
	int64 _receivedSize = 0;
	std::shared_ptr<WebLoadManager> _loadManager;
	rpl::lifetime _updatesLifetime;

};
