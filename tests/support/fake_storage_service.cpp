/*
 * Imitates an object store on top of a FakeHttpServer: one route hands out temporary credentials,
 * and a route per bucket takes signed PUT and DELETE requests. A client first obtains a grant,
 * whose token and secret are kept in a shared table, then signs with them. For a bucket request
 * the signature is recomputed from that table, injected failures get their turn, and only then
 * does the object map change. Each bucket request is also logged with its outcome, which tests can
 * read back.
 */
#include "support/fake_storage_service.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <algorithm>

namespace Tests {
namespace {

constexpr auto kAlgorithm = "OSS4-HMAC-SHA256";

[[nodiscard]] QByteArray Hmac(const QByteArray &key, const QByteArray &text) {
	auto result = QByteArray(EVP_MAX_MD_SIZE, Qt::Uninitialized);
	auto size = 0u;
	HMAC(
		EVP_sha256(),
		key.constData(),
		key.size(),
		reinterpret_cast<const unsigned char*>(text.constData()),
		size_t(text.size()),
		reinterpret_cast<unsigned char*>(result.data()),
		&size);
	// HMAC reports the real length, 32 bytes for SHA-256. The spare room has to go, because the
	// result serves as the key of the next HMAC.
	result.resize(int(size));
	return result;
}

[[nodiscard]] QByteArray Sha256Hex(const QByteArray &text) {
	auto result = QByteArray(SHA256_DIGEST_LENGTH, Qt::Uninitialized);
	SHA256(
		reinterpret_cast<const unsigned char*>(text.constData()),
		size_t(text.size()),
		reinterpret_cast<unsigned char*>(result.data()));
	return result.toHex();
}

// The service's own canonical form of a path: unreserved bytes and "/"
// as they are, every other byte as upper-case "%XX".
[[nodiscard]] QByteArray UriEncode(const QByteArray &bytes) {
	static constexpr char kHex[] = "0123456789ABCDEF";
	auto result = QByteArray();
	for (const auto ch : bytes) {
		// A plain char may be signed, and a byte such as 0xE9 would then give a negative index
		// into kHex. As uchar it becomes "%E9".
		const auto byte = uchar(ch);
		const auto plain = (byte >= 'A' && byte <= 'Z')
			|| (byte >= 'a' && byte <= 'z')
			|| (byte >= '0' && byte <= '9')
			|| byte == '-' || byte == '_' || byte == '.' || byte == '~'
			|| byte == '/';
		if (plain) {
			result += char(byte);
		} else {
			result += '%';
			result += kHex[byte >> 4];
			result += kHex[byte & 0x0F];
		}
	}
	return result;
}

// "Credential=...,AdditionalHeaders=...,Signature=..." after the algorithm.
[[nodiscard]] std::map<QByteArray, QByteArray> AuthorizationFields(
		const QByteArray &value) {
	auto result = std::map<QByteArray, QByteArray>();
	for (const auto &part : value.mid(qstrlen(kAlgorithm)).split(',')) {
		const auto equal = part.indexOf('=');
		// Only the first "=" separates name from value, and a part without a name is skipped.
		// Trimming also removes the space left after the algorithm.
		if (equal > 0) {
			result[part.left(equal).trimmed()] = part.mid(equal + 1).trimmed();
		}
	}
	return result;
}

} // namespace

// The handlers capture this object's pointer, so it must outlive the requests that reach them.
FakeStorageService::FakeStorageService(FakeHttpServer &server)
: _server(server) {
	_server.route(kGetSts, [=](const FakeRequest &) {
		return FakeResponse::Reply(grant());
	});
	useBucket(kBucket);
}

// Every call issues a new numbered pair and leaves earlier grants usable. The secret is stored
// under its token, since requests carry the token but never the secret.
json11::Json::object FakeStorageService::grant() {
	++_issued;
	const auto secret = kSecretMark + QByteArray::number(_issued);
	const auto token = kTokenMark + QByteArray::number(_issued);
	_grants[token] = Grant{ secret };
	return json11::Json::object{
		{ "accessKeyId", kKeyId },
		{ "accessKeySecret", secret.toStdString() },
		{ "securityToken", token.toStdString() },
		{ "bucketName", _bucket.toStdString() },
		{ "endpoint", _server.url(QString()).toStdString() },
		{ "region", kRegion },
		{ "domainName", kDomain },
	};
}

void FakeStorageService::useBucket(const QString &name) {
	_bucket = name;
	_server.routePrefix('/' + name + '/', [=](const FakeRequest &request) {
		return serve(request);
	});
}

// Expired grants stay in the table, so their requests get SecurityTokenExpired instead of
// InvalidSecurityToken.
void FakeStorageService::expireGrants() {
	for (auto &[token, grant] : _grants) {
		grant.expired = true;
	}
}

// Replaces any failures still pending; a count of 0 cancels them. With a positive count the
// handler must be callable.
void FakeStorageService::failNext(int count, FakeHandler handler) {
	_failNext = count;
	_failNextHandler = std::move(handler);
}

// Counts over all requests that passed the check, not from this call on: with a period of 3 set
// after four of them, the second one from here fails. A period of 0 turns it off.
void FakeStorageService::failEvery(int period, FakeResponse response) {
	_failPeriod = period;
	_failPeriodResponse = std::move(response);
}

void FakeStorageService::throttle(qint64 bytesPerSecond) {
	_bytesPerSecond = bytesPerSecond;
}

FakeResponse FakeStorageService::Error(
		int status,
		const QByteArray &code,
		const QByteArray &message) {
	auto result = FakeResponse::Ok(
		"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
		"<Error>\n"
		"  <Code>" + code + "</Code>\n"
		"  <Message>" + message + "</Message>\n"
		"  <RequestId>5F1E0A2B3C4D5E6F</RequestId>\n"
		"</Error>\n");
	result.status = status;
	result.headers.emplace_back("Content-Type", "application/xml");
	return result;
}

// The pointer leads into the store, so don't keep it across a DELETE of the same key.
const FakeStorageService::Object *FakeStorageService::object(
		const QString &key,
		const QString &bucket) const {
	const auto i = _objects.find({ bucket, key });
	return (i != end(_objects)) ? &i->second : nullptr;
}

void FakeStorageService::putObject(
		const QString &key,
		const QByteArray &body,
		const QString &bucket) {
	_objects[{ bucket, key }] = Object{ body, "application/octet-stream" };
}

int FakeStorageService::accepted() const {
	return int(std::count_if(begin(_calls), end(_calls), [](const Call &c) {
		return c.verdict.isEmpty();
	}));
}

// Returns the first error found, or nullopt when the signature matches. The token and the
// anonymous flag are filled in before any return, so refused calls are logged with them too.
std::optional<FakeResponse> FakeStorageService::check(
		const FakeRequest &request,
		const QString &bucket,
		const QByteArray &key,
		Call &call) const {
	const auto authorization = request.header("Authorization");
	call.token = request.header("x-oss-security-token");
	call.anonymous = authorization.isEmpty();
	if (call.anonymous) {
		return Error(403, "AccessDenied", "Anonymous access is forbidden.");
	} else if (!authorization.startsWith(QByteArray(kAlgorithm) + ' ')) {
		return Error(400, "InvalidArgument", "Unknown authorization.");
	}
	const auto grant = _grants.find(call.token);
	if (grant == end(_grants)) {
		return Error(403, "InvalidSecurityToken", "The token is not valid.");
	} else if (grant->second.expired) {
		return Error(
			403,
			"SecurityTokenExpired",
			"The security token you provided has expired.");
	}
	// Not const, because operator[] adds an empty value for an absent field. A missing signature
	// thus ends as a mismatch.
	auto fields = AuthorizationFields(authorization);
	const auto credential = fields["Credential"].split('/');
	const auto stamp = request.header("x-oss-date");
	const auto date = stamp.left(8);
	if (credential.size() != 5
		|| credential[0] != kKeyId
		|| credential[1] != date
		|| credential[2] != kRegion
		|| credential[3] != "oss"
		|| credential[4] != "aliyun_v4_request") {
		return Error(403, "InvalidAccessKeyId", "The credential is wrong.");
	}
	const auto payload = request.header("x-oss-content-sha256");
	if (payload.isEmpty()) {
		return Error(400, "InvalidArgument", "No payload hash.");
	}

	auto additional = fields["AdditionalHeaders"].split(';');
	// The map sorts by lower-case name, so the order in which the client sent its headers doesn't
	// affect the signature. If a name repeats, the last value counts.
	auto headers = std::map<QByteArray, QByteArray>();
	for (const auto &[name, value] : request.headers) {
		const auto lower = name.toLower();
		if (lower.startsWith("x-oss-")
			|| lower == "content-type"
			|| lower == "content-md5"
			|| additional.contains(lower)) {
			headers[lower] = value.trimmed();
		}
	}
	auto canonicalHeaders = QByteArray();
	for (const auto &[name, value] : headers) {
		canonicalHeaders += name + ':' + value + '\n';
	}
	// The key arrives decoded and is encoded again here, so "%7E" and "~" in the address sign
	// alike. The empty line is the place of the query, which is signed as empty.
	const auto canonical = request.method + '\n'
		+ UriEncode('/' + bucket.toUtf8() + '/' + key) + '\n'
		+ '\n'
		+ canonicalHeaders + '\n'
		+ fields["AdditionalHeaders"] + '\n'
		+ payload;
	const auto scope = date + '/' + kRegion + "/oss/aliyun_v4_request";
	const auto text = QByteArray(kAlgorithm) + '\n'
		+ stamp + '\n'
		+ scope + '\n'
		+ Sha256Hex(canonical);
	// Each raw digest keys the next step, binding the signature to the secret, day, region and
	// service. The order must match the client's.
	auto signingKey = Hmac("aliyun_v4" + grant->second.secret, date);
	signingKey = Hmac(signingKey, kRegion);
	signingKey = Hmac(signingKey, "oss");
	signingKey = Hmac(signingKey, "aliyun_v4_request");
	// toHex() gives lower-case digits, so an upper-case signature doesn't match.
	if (Hmac(signingKey, text).toHex() != fields["Signature"]) {
		return Error(
			403,
			"SignatureDoesNotMatch",
			"The request signature we calculated does not match.");
	}
	return std::nullopt;
}

FakeResponse FakeStorageService::serve(const FakeRequest &request) {
	// Path-style: /bucket/key, the key still encoded as it was sent.
	const auto raw = request.path.toUtf8();
	// Searching from 1 skips the leading slash. For "/box/a/b.txt" it finds index 4, giving bucket
	// "box" and key "a/b.txt".
	const auto slash = raw.indexOf('/', 1);
	auto call = Call();
	call.method = request.method;
	call.bucket = QString::fromUtf8(raw.mid(1, slash - 1));
	const auto key = QByteArray::fromPercentEncoding(raw.mid(slash + 1));
	call.key = QString::fromUtf8(key);

	auto response = check(request, call.bucket, key, call);
	if (!response) {
		// Refused requests don't advance this count, while those taken by failNext do. An injected
		// answer skips the store, leaving objects as they were.
		++_passed;
		if (_failNext > 0) {
			--_failNext;
			response = _failNextHandler(request);
		} else if (_failPeriod > 0 && (_passed % _failPeriod) == 0) {
			response = _failPeriodResponse;
		}
	}
	if (!response) {
		const auto id = std::make_pair(call.bucket, call.key);
		if (request.method == "PUT") {
			_objects[id] = Object{
				request.body,
				request.header("Content-Type"),
			};
			response = FakeResponse::Ok(QByteArray());
			response->headers.emplace_back("ETag", "\"5B3C1A\"");
			// The object is already stored; only the answer waits. Multiplying first keeps
			// fractions of a second: 1500 bytes at 1000 per second give 1500 ms.
			if (_bytesPerSecond > 0) {
				response->delayMs = int(
					request.body.size() * 1000 / _bytesPerSecond);
			}
		} else if (request.method == "DELETE") {
			_objects.erase(id);
			response = FakeResponse::Ok(QByteArray());
			response->status = 204;
		} else {
			response = Error(405, "MethodNotAllowed", "Not served here.");
		}
	}
	call.status = response->status;
	// Below 300 the verdict stays empty, which is what accepted() counts. Otherwise it is the text
	// after the six characters of "<Code>", or the status number when an injected body has no such
	// element.
	if (response->status >= 300) {
		const auto from = response->body.indexOf("<Code>");
		const auto till = response->body.indexOf("</Code>");
		call.verdict = (from >= 0 && till > from)
			? response->body.mid(from + 6, till - from - 6)
			: QByteArray::number(response->status);
	}
	_calls.push_back(call);
	return *response;
}

} // namespace Tests
