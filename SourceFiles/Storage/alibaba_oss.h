#pragma once

#include "Storage/oss_client.h"
#include "base/basic_types.h"
#include "crl/crl_time.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>
#include <string>

namespace Storage {

// The one uploader of files to the object storage. It holds no long-lived
// keys: short-lived credentials, with the bucket, endpoint, region and
// public address prefix to use, come from the application's server when
// the object is made and again after every failed upload.
//
// Uploads and the credential request block the calling thread, so the
// first getInstance() and every upload belong on a worker thread. Several
// threads may upload at once: each put uses the client current when it
// starts, and a reset never pulls it from under a running put.
class alibabaOss final : public QObject {
public:
	// The public address (prefix followed by key) and the object key.
	using Done = Fn<void(QString url, QString key)>;
	using Progress = Oss::TransferProgress;

	static constexpr auto kKeyPrefix = "business/app/";
	static constexpr auto kDoneDelay = crl::time(300);

	// Starts the client layer and waits for the first credentials.
	alibabaOss();
	alibabaOss(const alibabaOss &other) = delete;
	alibabaOss &operator=(const alibabaOss &other) = delete;
	~alibabaOss();

	// Made on the first call, from any thread; that call waits for the
	// credential request.
	[[nodiscard]] static std::shared_ptr<alibabaOss> getInstance();

	// Makes `instance` the one getInstance() gives, unless getInstance()
	// or an earlier install came first; returns whether it did.
	static bool InstallForTests(std::shared_ptr<alibabaOss> instance);

	// Stores the file under "business/app/" followed by the key, unless
	// the key already contains that anywhere. A failed put is retried
	// once with fresh credentials; true when either stored the content.
	// Progress gets the put's reports with increments other than 0, on
	// this thread; after a success done gets (public address, object key)
	// once, on the main thread, kDoneDelay later. Both may be empty.
	// Key and path are UTF-8.
	bool uploadFile(
		const std::string &key,
		const std::string &path,
		Done done = nullptr,
		Progress progress = nullptr);

	// Deletes the object under the key as it is; the outcome is ignored.
	// An empty key deletes nothing.
	void deleteFile(const std::string &key);

	// Asks the server for fresh credentials and replaces the client with
	// one made from them, or from empty ones when the request or its
	// reply fails. The bucket, endpoint, region and prefix keep the last
	// values received.
	void resetClient();

	// The prefix of the public address of every object, as last received.
	[[nodiscard]] QString domainName() const;

private:
	struct State;

	const std::shared_ptr<State> _state;

};

} // namespace Storage
