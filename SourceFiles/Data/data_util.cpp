#include "Data/data_util.h"

#include "Data/data_base_url.h"
#include "Data/data_login.h"
#include "Net/qaes_encryption.h"
#include "Storage/file_download.h"
#include "base/debug_log.h"
#include "server_settings.h"

#include <QtCore/QFile>
#include <QtCore/QUrl>

#include <mutex>

namespace Data {
namespace {

constexpr auto kBodyKeyVariable = "TAVRIO_CONNECT_BODY_KEY";
constexpr auto kJsonLabel = "application/json";
constexpr auto kFormLabel = "application/x-www-form-urlencoded";

std::shared_ptr<DataUtil> Instance;
std::once_flag InstanceFlag;

[[nodiscard]] bool IsBodyKey(const QString &text) {
	if (text.size() != QAESEncryption::kKeyLength) {
		return false;
	}
	for (const auto ch : text) {
		if (ch.unicode() < 0x20 || ch.unicode() > 0x7E) {
			return false;
		}
	}
	return true;
}

using Send = Fn<bool(Net::SuccessCallback, Net::FailureCallback)>;

// Every road of one request ends in exactly one of the handlers; no
// reply at all ends in `onUnanswered` when there is one.
void SendForData(
		const Send &send,
		DataHandler onData,
		Fn<void()> onFailure,
		Fn<void()> onUnanswered = nullptr) {
	const auto fail = [=] {
		if (onFailure) {
			onFailure();
		}
	};
	const auto unanswered = [=] {
		if (onUnanswered) {
			onUnanswered();
		} else {
			fail();
		}
	};
	const auto success = DataUtil::dataReply(std::move(onData), fail);
	if (!send(success, [=](QNetworkReply::NetworkError) { unanswered(); })) {
		unanswered();
	}
}

} // namespace

const QString kAes128Key = QString::fromLatin1(TAVRIO_BODY_KEY);

QByteArray decryptAES128(const QByteArray &data, const QByteArray &key) {
	auto result = QAESEncryption(
		QAESEncryption::AES_128,
		QAESEncryption::ECB,
		QAESEncryption::PKCS7).decode(data, key);
	if (!result.isEmpty()) {
		const auto n = int(static_cast<signed char>(result.back()));
		if (n >= 1 && n <= result.size()) {
			result.chop(n);
		}
	}
	return result;
}

std::shared_ptr<DataUtil> DataUtil::instance() {
	std::call_once(InstanceFlag, [] {
		Instance = std::make_shared<DataUtil>();
	});
	return Instance;
}

bool DataUtil::parseJson(const QByteArray &body, DataCallback onData) {
	auto handed = false;
	parse(body, [&](const json11::Json &data) {
		handed = true;
		if (onData) {
			onData(data);
		}
	});
	return handed;
}

bool DataUtil::parseEncryptedJson(
		const QByteArray &body,
		DataCallback onData) {
	auto deciphered = std::optional<json11::Json>();
	const auto checked = parseJson(body, [&](const json11::Json &data) {
		deciphered = decryptData(data);
	});
	if (!checked || !deciphered) {
		return false;
	}
	if (onData) {
		onData(*deciphered);
	}
	return true;
}

QString DataUtil::url(const QString &path) {
	return QString("%1%2").arg(baseUrl(), path);
}

Net::Headers DataUtil::headers(Label label, bool token) {
	auto result = Net::Headers();
	switch (label) {
	case Label::Json: result.insert("Content-Type", kJsonLabel); break;
	case Label::Form: result.insert("Content-Type", kFormLabel); break;
	case Label::None: break;
	}
	if (token) {
		result.insert("Authorization", Login::getInstance()->token());
	}
	return result;
}

QByteArray DataUtil::bodyKey() {
	const auto overridden = qEnvironmentVariable(kBodyKeyVariable);
	const auto text = overridden.isEmpty() ? kAes128Key : overridden;
	return IsBodyKey(text) ? text.toLocal8Bit() : QByteArray();
}

std::optional<QByteArray> DataUtil::encryptBody(const QByteArray &json) {
	const auto key = bodyKey();
	if (key.isEmpty()) {
		return std::nullopt;
	}
	return QAESEncryption(
		QAESEncryption::AES_128,
		QAESEncryption::ECB,
		QAESEncryption::PKCS7).encode(json, key).toBase64();
}

std::optional<json11::Json> DataUtil::decryptData(const json11::Json &data) {
	const auto key = bodyKey();
	if (!data.is_string() || key.isEmpty()) {
		return std::nullopt;
	}
	const auto bytes = QByteArray::fromBase64(
		QByteArray::fromStdString(data.string_value()));
	auto plain = decryptAES128(bytes, key);
	const auto zero = plain.indexOf('\0');
	if (zero >= 0) {
		plain.truncate(zero);
	}
	auto error = std::string();
	auto result = json11::Json::parse(plain.toStdString(), error);
	if (!error.empty()) {
		return std::nullopt;
	}
	return result;
}

Net::SuccessCallback DataUtil::dataReply(
		DataHandler onData,
		Fn<void()> onFailure) {
	return [=](QByteArray body) {
		auto handled = false;
		parseJson(body, [&](const json11::Json &data) {
			handled = onData && onData(data);
		});
		if (!handled && onFailure) {
			onFailure();
		}
	};
}

void DataUtil::getData(
		const QString &url,
		bool sync,
		const Net::Headers &headers,
		const Net::Query &query,
		DataHandler onData,
		Fn<void()> onFailure,
		Fn<void()> onUnanswered) {
	SendForData([&](auto success, auto failure) {
		return Net::RestClient::get(url, sync, headers, query, success, failure);
	}, std::move(onData), std::move(onFailure), std::move(onUnanswered));
}

void DataUtil::postData(
		const QString &url,
		const QByteArray &body,
		bool sync,
		const Net::Headers &headers,
		DataHandler onData,
		Fn<void()> onFailure) {
	SendForData([&](auto success, auto failure) {
		return Net::RestClient::post(url, body, sync, headers, success, failure);
	}, std::move(onData), std::move(onFailure));
}

bool DataUtil::downloadToFile(const QString &url, const QString &path) {
	auto body = QByteArray();
	auto ok = false;
	const auto sent = Net::RestClient::download(
		url,
		true,
		[&] { ok = true; },
		[&](QByteArray chunk) { body.append(chunk); },
		nullptr,
		nullptr,
		nullptr);
	if (!sent || !ok) {
		return false;
	}
	auto file = QFile(path);
	if (!file.open(QIODevice::WriteOnly)) {
		return false;
	}
	const auto written = (file.write(body) == body.size());
	file.close();
	return written;
}

std::optional<QByteArray> DataUtil::fetchFile(const QString &url) {
	auto result = std::optional<QByteArray>();
	Net::RestClient::get(
		url,
		true,
		{},
		Net::QueryOf(QUrl(url)),
		[&](QByteArray body) { result = std::move(body); },
		nullptr,
		Storage::kMaxFileInMemory);
	return result;
}

bool DataUtil::postEncrypted(
		const QString &url,
		const QByteArray &json,
		bool sync,
		Net::Headers headers,
		Net::SuccessCallback success,
		Net::FailureCallback failure) {
	const auto body = encryptBody(json);
	if (!body) {
		LOG(("Network Error: no body key, the request to %1 is not sent."
			).arg(url));
		if (failure) {
			failure(Net::RestClient::kNoReply);
		}
		return false;
	}
	headers.insert("Content-Type", kJsonLabel);
	return Net::RestClient::post(
		url,
		*body,
		sync,
		headers,
		std::move(success),
		std::move(failure));
}

} // namespace Data
