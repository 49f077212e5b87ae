#pragma once

#include "base/basic_types.h"
#include "crl/crl_time.h"

#include <QtCore/QString>

#include <memory>

class QDateTime;
class QIODevice;

// Our client of the object-storage service's REST API on Qt's network
// access manager. Requests are signed with the temporary credentials
// (HMAC-SHA256 over the method, the object, the content type and every
// "x-oss-" header) and carry the security token in its own header. Every
// operation blocks the calling thread in a local event loop until the
// answer is in; a client is immutable once made, so one client may serve
// several threads at once.
namespace Storage::Oss {

// Start and stop of the layer, counted: requests are refused while no
// start is left standing.
void InitializeSdk();
void ShutdownSdk();

// The object key of an uploaded copy of `localPath`:
// "<folder>/<yyyyMMdd>/<user>_<HHmmsszzz>_<random, 4 digits>.<suffix>",
// the date and time from one reading of the clock, the suffix the local
// file's own (a dot in a folder name is none).
[[nodiscard]] QString UploadObjectKey(
	const QString &folder,
	const QString &localPath,
	int userId,
	const QDateTime &now,
	int random);

struct ClientConfiguration {
	// Used when the endpoint names no scheme.
	QString scheme = "https";

	// A request fails after this long without data.
	crl::time requestTimeout = 10000;
};

class Credentials final {
public:
	Credentials() = default;
	Credentials(
		QString accessKeyId,
		QString accessKeySecret,
		QString securityToken);

	void setAccessKeyId(const QString &value);
	void setAccessKeySecret(const QString &value);
	void setSecurityToken(const QString &value);

	[[nodiscard]] const QString &accessKeyId() const {
		return _accessKeyId;
	}
	[[nodiscard]] const QString &accessKeySecret() const {
		return _accessKeySecret;
	}
	[[nodiscard]] const QString &securityToken() const {
		return _securityToken;
	}

private:
	QString _accessKeyId;
	QString _accessKeySecret;
	QString _securityToken;

};

// Called during a put with (increment, transferred, total, user data); the
// last call, once the whole content is sent, has increment 0 and
// transferred equal to total.
using TransferProgress = Fn<void(
	size_t increment,
	int64 transferred,
	int64 total,
	void *userData)>;

class Outcome final {
public:
	[[nodiscard]] static Outcome Success();
	[[nodiscard]] static Outcome Failure(QString code, QString message);

	[[nodiscard]] bool isSuccess() const {
		return _success;
	}

	// The service's error code and message, or one of ours for failures
	// on this side ("FileError", "NetworkError", ...). One line each.
	[[nodiscard]] const QString &errorCode() const {
		return _code;
	}
	[[nodiscard]] const QString &errorMessage() const {
		return _message;
	}

private:
	bool _success = false;
	QString _code;
	QString _message;

};

class PutObjectRequest final {
public:
	// The content is read from its current position to its end; it must
	// be open for reading.
	PutObjectRequest(
		QString bucket,
		QString key,
		std::shared_ptr<QIODevice> content);

	void setTransferProgress(TransferProgress handler, void *userData = nullptr);

	[[nodiscard]] const QString &bucket() const {
		return _bucket;
	}
	[[nodiscard]] const QString &key() const {
		return _key;
	}
	[[nodiscard]] const std::shared_ptr<QIODevice> &content() const {
		return _content;
	}
	[[nodiscard]] const TransferProgress &transferProgress() const {
		return _progress;
	}
	[[nodiscard]] void *userData() const {
		return _userData;
	}

private:
	QString _bucket;
	QString _key;
	std::shared_ptr<QIODevice> _content;
	TransferProgress _progress;
	void *_userData = nullptr;

};

class DeleteObjectRequest final {
public:
	DeleteObjectRequest(QString bucket, QString key);

	[[nodiscard]] const QString &bucket() const {
		return _bucket;
	}
	[[nodiscard]] const QString &key() const {
		return _key;
	}

private:
	QString _bucket;
	QString _key;

};

class OssClient final {
public:
	// The endpoint is a host ("oss-region.example.com") or an address with
	// scheme and port. An IP host is addressed path-style
	// (host/bucket/key), any other host by bucket sub-domain.
	OssClient(
		QString endpoint,
		Credentials credentials,
		ClientConfiguration configuration);

	// The region the requests are signed for.
	void SetRegion(const QString &region);

	[[nodiscard]] Outcome PutObject(const PutObjectRequest &request) const;
	[[nodiscard]] Outcome PutObject(
		const QString &bucket,
		const QString &key,
		const QString &filePath) const;
	[[nodiscard]] Outcome DeleteObject(
		const DeleteObjectRequest &request) const;

private:
	[[nodiscard]] Outcome send(
		const QByteArray &method,
		const QString &bucket,
		const QString &key,
		QIODevice *content,
		const TransferProgress &progress,
		void *userData) const;

	QString _endpoint;
	Credentials _credentials;
	ClientConfiguration _configuration;
	QString _region;

};

} // namespace Storage::Oss
