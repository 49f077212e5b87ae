#pragma once

#include "support/fake_http_server.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace Tests {

// The object-storage service and the server's credential endpoint
// "/index/config/getSts", both played by one FakeHttpServer: each grant
// names the server itself (an IP address, so objects are addressed
// path-style as /bucket/key) and carries a secret and token of its own.
// The storage recomputes every request's signature, independently of the
// client, from what it received, checks the token header against the
// grants it issued, and answers in the service's XML error form.
class FakeStorageService final {
public:
	static constexpr char kGetSts[] = "/index/config/getSts";
	static constexpr char kBucket[] = "tavrio-bucket";
	static constexpr char kRegion[] = "test-region-1";
	static constexpr char kDomain[] = "https://files.tavrio.test/";
	static constexpr char kKeyId[] = "STS.test-key";

	// Secrets and tokens of grants begin with these, so tests can look
	// for them where they must not be.
	static constexpr char kSecretMark[] = "fake-secret-";
	static constexpr char kTokenMark[] = "fake-token-";

	// Routes the credential endpoint (a fresh grant per request) and the
	// bucket on `server`.
	explicit FakeStorageService(FakeHttpServer &server);

	// The data of a credential reply: a full grant, valid from now on.
	[[nodiscard]] json11::Json::object grant();

	// Grants name this bucket from now on; it is served too.
	void useBucket(const QString &name);

	// Every grant issued so far is refused from now on, as expired.
	void expireGrants();

	// The next `count` requests that pass the checks get the handler's
	// answer.
	void failNext(int count, FakeHandler handler);

	// Every `period`-th request that passes the checks gets `response`.
	void failEvery(int period, FakeResponse response);

	// Stored objects are answered as late as an upload at this many bytes
	// a second would end (0: at once), for a slow link.
	void throttle(qint64 bytesPerSecond);

	// The service's XML error answer.
	[[nodiscard]] static FakeResponse Error(
		int status,
		const QByteArray &code,
		const QByteArray &message);

	struct Object {
		QByteArray body;
		QByteArray contentType;
	};
	[[nodiscard]] const Object *object(
		const QString &key,
		const QString &bucket = kBucket) const;
	void putObject(
		const QString &key,
		const QByteArray &body,
		const QString &bucket = kBucket);
	[[nodiscard]] int objectCount() const {
		return int(_objects.size());
	}

	// One storage request as the service judged it.
	struct Call {
		QByteArray method;
		QString bucket;
		QString key; // decoded
		QByteArray token;
		bool anonymous = false;
		QByteArray verdict; // the error code, empty when accepted
		int status = 0;
	};
	[[nodiscard]] const std::vector<Call> &calls() const {
		return _calls;
	}
	[[nodiscard]] int accepted() const;

private:
	struct Grant {
		QByteArray secret;
		bool expired = false;
	};

	[[nodiscard]] FakeResponse serve(const FakeRequest &request);
	[[nodiscard]] std::optional<FakeResponse> check(
		const FakeRequest &request,
		const QString &bucket,
		const QByteArray &key,
		Call &call) const;

	FakeHttpServer &_server;
	QString _bucket = kBucket;
	std::map<QByteArray, Grant> _grants; // by token
	std::map<std::pair<QString, QString>, Object> _objects;
	std::vector<Call> _calls;
	int _issued = 0;
	int _passed = 0;
	int _failNext = 0;
	FakeHandler _failNextHandler;
	int _failPeriod = 0;
	FakeResponse _failPeriodResponse;
	qint64 _bytesPerSecond = 0;

};

} // namespace Tests
