#include "Storage/oss_client.h"

#include "Net/rest_client.h"
#include "crl/crl_wait.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMessageAuthenticationCode>
#include <QtCore/QMimeDatabase>
#include <QtCore/QUrl>
#include <QtCore/QXmlStreamReader>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

#include <atomic>
#include <map>

namespace Storage::Oss {
namespace {

constexpr auto kAlgorithm = "OSS4-HMAC-SHA256";
constexpr auto kScopeEnd = "aliyun_v4_request";
constexpr auto kService = "oss";
constexpr auto kKeyPrefix = "aliyun_v4";
constexpr auto kUnsignedPayload = "UNSIGNED-PAYLOAD";
constexpr auto kTokenHeader = "x-oss-security-token";
constexpr auto kDefaultContentType = "application/octet-stream";

// Error messages come from the peer; they are kept to one short line.
constexpr auto kMaxMessageLength = 300;

std::atomic<int> Started = 0;

[[nodiscard]] QByteArray Hmac(const QByteArray &key, const QByteArray &text) {
	return QMessageAuthenticationCode::hash(
		text,
		key,
		QCryptographicHash::Sha256);
}

// RFC 3986 encoding of the object's path: every byte but the unreserved
// characters and "/" becomes "%XX". The service decodes the path it
// receives and encodes it this way before it checks the signature.
[[nodiscard]] QByteArray EncodePath(const QString &path) {
	return path.toUtf8().toPercentEncoding("/");
}

// The address without the object: scheme, host and port. Invalid when the
// endpoint does not make an http or https address.
[[nodiscard]] QUrl EndpointUrl(const QString &endpoint, const QString &scheme) {
	auto text = endpoint.trimmed();
	if (!text.contains(QLatin1String("://"))) {
		text = scheme + QLatin1String("://") + text;
	}
	const auto result = QUrl(text, QUrl::StrictMode);
	const auto web = (result.scheme() == QLatin1String("http"))
		|| (result.scheme() == QLatin1String("https"));
	return (result.isValid() && web && !result.host().isEmpty())
		? result
		: QUrl();
}

[[nodiscard]] QString ContentType(const QString &key) {
	const auto type = QMimeDatabase().mimeTypeForFile(
		key,
		QMimeDatabase::MatchExtension);
	return type.isDefault() ? QString(kDefaultContentType) : type.name();
}

[[nodiscard]] QString OneLine(QString text, const Credentials &credentials) {
	for (const auto &secret : {
			credentials.accessKeySecret(),
			credentials.securityToken() }) {
		if (!secret.isEmpty()) {
			text.replace(secret, QLatin1String("***"));
		}
	}
	text = text.simplified();
	if (text.size() > kMaxMessageLength) {
		text = text.left(kMaxMessageLength) + QString::fromUtf8("…");
	}
	return text;
}

// The code and message of the service's XML error body, when it has one.
[[nodiscard]] std::pair<QString, QString> ParseError(const QByteArray &body) {
	auto reader = QXmlStreamReader(body);
	auto code = QString();
	auto message = QString();
	auto depth = 0;
	auto inError = false;
	while (!reader.atEnd()) {
		switch (reader.readNext()) {
		case QXmlStreamReader::StartElement:
			++depth;
			if (depth == 1) {
				inError = (reader.name() == QLatin1String("Error"));
			} else if (inError && depth == 2) {
				if (reader.name() == QLatin1String("Code")) {
					code = reader.readElementText(
						QXmlStreamReader::SkipChildElements);
					--depth;
				} else if (reader.name() == QLatin1String("Message")) {
					message = reader.readElementText(
						QXmlStreamReader::SkipChildElements);
					--depth;
				}
			}
			break;
		case QXmlStreamReader::EndElement:
			--depth;
			break;
		default:
			break;
		}
	}
	return { code, message };
}

// Adds the signature of the request to its headers. `headers` holds every
// header that is signed, with lower-case names; each is also set.
void Sign(
		QNetworkRequest &request,
		const QByteArray &method,
		const QByteArray &canonicalUri,
		std::map<QByteArray, QByteArray> headers,
		const Credentials &credentials,
		const QString &region) {
	const auto now = QDateTime::currentDateTimeUtc();
	const auto date = now.toString("yyyyMMdd").toLatin1();
	const auto stamp = now.toString("yyyyMMdd'T'HHmmss'Z'").toLatin1();
	headers.emplace("x-oss-date", stamp);
	headers.emplace("x-oss-content-sha256", kUnsignedPayload);
	if (!credentials.securityToken().isEmpty()) {
		headers.emplace(kTokenHeader, credentials.securityToken().toUtf8());
	}
	auto canonicalHeaders = QByteArray();
	for (const auto &[name, value] : headers) {
		request.setRawHeader(name, value);
		canonicalHeaders += name + ':' + value.trimmed() + '\n';
	}
	if (credentials.accessKeyId().isEmpty()) {
		// Without credentials the request goes out anonymous.
		return;
	}
	const auto canonical = method + '\n'
		+ canonicalUri + '\n'
		+ '\n' // query
		+ canonicalHeaders + '\n'
		+ '\n' // additional headers
		+ kUnsignedPayload;
	const auto scope = date + '/'
		+ region.toUtf8() + '/'
		+ kService + '/'
		+ kScopeEnd;
	const auto text = QByteArray(kAlgorithm) + '\n'
		+ stamp + '\n'
		+ scope + '\n'
		+ QCryptographicHash::hash(
			canonical,
			QCryptographicHash::Sha256).toHex();
	auto key = Hmac(
		kKeyPrefix + credentials.accessKeySecret().toUtf8(),
		date);
	key = Hmac(key, region.toUtf8());
	key = Hmac(key, kService);
	key = Hmac(key, kScopeEnd);
	const auto signature = Hmac(key, text).toHex();
	request.setRawHeader(
		"Authorization",
		QByteArray(kAlgorithm)
			+ " Credential=" + credentials.accessKeyId().toUtf8()
			+ '/' + scope
			+ ",Signature=" + signature);
}

} // namespace

QString UploadObjectKey(
		const QString &folder,
		const QString &localPath,
		int userId,
		const QDateTime &now,
		int random) {
	const auto name = QFileInfo(localPath).fileName();
	const auto dot = name.lastIndexOf('.');
	const auto suffix = (dot >= 0) ? name.mid(dot + 1) : QString();
	return QString("%1/%2/%3_%4_%5.%6").arg(
		folder,
		now.toString("yyyyMMdd"),
		QString::number(userId),
		now.toString("HHmmsszzz"),
		QString("%1").arg(random, 4, 10, QChar('0')),
		suffix);
}

void InitializeSdk() {
	++Started;
}

void ShutdownSdk() {
	auto now = Started.load();
	while (now > 0 && !Started.compare_exchange_weak(now, now - 1)) {
	}
}

Credentials::Credentials(
	QString accessKeyId,
	QString accessKeySecret,
	QString securityToken)
: _accessKeyId(std::move(accessKeyId))
, _accessKeySecret(std::move(accessKeySecret))
, _securityToken(std::move(securityToken)) {
}

void Credentials::setAccessKeyId(const QString &value) {
	_accessKeyId = value;
}

void Credentials::setAccessKeySecret(const QString &value) {
	_accessKeySecret = value;
}

void Credentials::setSecurityToken(const QString &value) {
	_securityToken = value;
}

Outcome Outcome::Success() {
	auto result = Outcome();
	result._success = true;
	return result;
}

Outcome Outcome::Failure(QString code, QString message) {
	auto result = Outcome();
	result._code = std::move(code);
	result._message = std::move(message);
	return result;
}

PutObjectRequest::PutObjectRequest(
	QString bucket,
	QString key,
	std::shared_ptr<QIODevice> content)
: _bucket(std::move(bucket))
, _key(std::move(key))
, _content(std::move(content)) {
}

void PutObjectRequest::setTransferProgress(
		TransferProgress handler,
		void *userData) {
	_progress = std::move(handler);
	_userData = userData;
}

DeleteObjectRequest::DeleteObjectRequest(QString bucket, QString key)
: _bucket(std::move(bucket))
, _key(std::move(key)) {
}

OssClient::OssClient(
	QString endpoint,
	Credentials credentials,
	ClientConfiguration configuration)
: _endpoint(std::move(endpoint))
, _credentials(std::move(credentials))
, _configuration(std::move(configuration)) {
}

void OssClient::SetRegion(const QString &region) {
	_region = region;
}

Outcome OssClient::PutObject(const PutObjectRequest &request) const {
	const auto &content = request.content();
	if (!content || !content->isReadable()) {
		return Outcome::Failure(
			"FileError",
			content ? content->errorString() : "No content.");
	}
	return send(
		"PUT",
		request.bucket(),
		request.key(),
		content.get(),
		request.transferProgress(),
		request.userData());
}

Outcome OssClient::PutObject(
		const QString &bucket,
		const QString &key,
		const QString &filePath) const {
	auto file = QFile(filePath);
	if (!file.open(QIODevice::ReadOnly)) {
		return Outcome::Failure("FileError", file.errorString());
	}
	return send("PUT", bucket, key, &file, nullptr, nullptr);
}

Outcome OssClient::DeleteObject(const DeleteObjectRequest &request) const {
	return send(
		"DELETE",
		request.bucket(),
		request.key(),
		nullptr,
		nullptr,
		nullptr);
}

Outcome OssClient::send(
		const QByteArray &method,
		const QString &bucket,
		const QString &key,
		QIODevice *content,
		const TransferProgress &progress,
		void *userData) const {
	if (Started.load() <= 0) {
		return Outcome::Failure("ClientError", "The client is stopped.");
	} else if (bucket.isEmpty() || key.isEmpty()) {
		return Outcome::Failure(
			"InvalidArgument",
			"The bucket or the object key is empty.");
	}
	auto url = EndpointUrl(_endpoint, _configuration.scheme);
	if (url.isEmpty()) {
		return Outcome::Failure(
			"InvalidEndpoint",
			OneLine("The endpoint \"" + _endpoint + "\" is not usable.", {}));
	}
	const auto object = EncodePath(key);
	const auto pathStyle = !QHostAddress(url.host()).isNull();
	if (!pathStyle) {
		url.setHost(bucket + '.' + url.host());
	}
	url.setPath(
		QString::fromLatin1((pathStyle ? '/' + EncodePath(bucket) : QByteArray())
			+ '/'
			+ object),
		QUrl::StrictMode);

	auto request = QNetworkRequest(url);
	request.setAttribute(
		QNetworkRequest::RedirectPolicyAttribute,
		QNetworkRequest::ManualRedirectPolicy);
	request.setTransferTimeout(
		int(crl::wait(_configuration.requestTimeout)));
	auto signedHeaders = std::map<QByteArray, QByteArray>();
	const auto size = (content && !content->isSequential())
		? (content->size() - content->pos())
		: int64(-1);
	if (content) {
		signedHeaders.emplace("content-type", ContentType(key).toUtf8());
		if (size >= 0) {
			request.setHeader(QNetworkRequest::ContentLengthHeader, size);
		}
	}
	Sign(
		request,
		method,
		'/' + EncodePath(bucket) + '/' + object,
		std::move(signedHeaders),
		_credentials,
		_region);

	const auto manager = Net::RestClient::manager();
	const auto reply = content
		? manager->put(request, content)
		: manager->sendCustomRequest(request, method);
	if (!reply) {
		return Outcome::Failure("NetworkError", "No request was made.");
	}
	auto sent = int64(0);
	auto sentAll = false;
	const auto finalReport = [&](int64 total) {
		if (!sentAll) {
			sentAll = true;
			if (progress) {
				progress(0, total, total, userData);
			}
		}
	};
	auto loop = QEventLoop();
	QObject::connect(
		reply,
		&QNetworkReply::uploadProgress,
		&loop,
		[&](qint64 done, qint64 total) {
			if (done > sent) {
				const auto increment = done - sent;
				sent = done;
				if (progress) {
					progress(size_t(increment), done, total, userData);
				}
			}
			if (total >= 0 && done == total) {
				finalReport(total);
			}
		});
	QObject::connect(
		reply,
		&QNetworkReply::finished,
		&loop,
		&QEventLoop::quit);
	if (!reply->isFinished()) {
		loop.exec(QEventLoop::ExcludeUserInputEvents);
	}
	const auto status = reply->attribute(
		QNetworkRequest::HttpStatusCodeAttribute);
	// An aborted reply (time-out) is closed and has nothing to read.
	const auto body = reply->isOpen() ? reply->readAll() : QByteArray();
	const auto error = reply->error();
	const auto errorText = reply->errorString();
	delete reply;

	if (!status.isValid()) {
		return Outcome::Failure(
			"NetworkError",
			OneLine(errorText, _credentials));
	}
	const auto code = status.toInt();
	if (code >= 200 && code < 300 && error == QNetworkReply::NoError) {
		// Stored means sent whole, also when Qt reported no progress.
		if (content) {
			finalReport((size >= 0) ? size : sent);
		}
		return Outcome::Success();
	}
	const auto [serviceCode, message] = ParseError(body);
	return Outcome::Failure(
		serviceCode.isEmpty()
			? QString("HttpError%1").arg(code)
			: OneLine(serviceCode, _credentials),
		message.isEmpty()
			? QString("HTTP status %1").arg(code)
			: OneLine(message, _credentials));
}

} // namespace Storage::Oss
