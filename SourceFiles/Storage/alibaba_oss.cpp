#include "Storage/alibaba_oss.h"

#include "Data/data_endpoints.h"
#include "Data/data_util.h"
#include "Net/rest_client.h"
#include "base/debug_log.h"
#include "crl/crl_on_main.h"
#include "crl/crl_wait.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QThread>
#include <QtCore/QTimer>

#include <mutex>
#include <optional>

namespace Storage {
namespace {

constexpr auto kRoleSessionName = "pc";

std::shared_ptr<alibabaOss> Instance;
std::once_flag InstanceFlag;

// What one credential reply carries; a field the reply lacks, or holds as
// something other than a string, is absent.
struct Grant {
	Oss::Credentials credentials;
	std::optional<QString> bucketName;
	std::optional<QString> endpoint;
	std::optional<QString> region;
	std::optional<QString> domainName;
};

[[nodiscard]] std::optional<QString> Field(
		const json11::Json &data,
		const char *name) {
	const auto &value = data[name];
	return value.is_string()
		? std::make_optional(QString::fromStdString(value.string_value()))
		: std::nullopt;
}

[[nodiscard]] Grant ParseGrant(const json11::Json &data) {
	auto result = Grant();
	if (!data.is_object()) {
		return result;
	}
	if (const auto value = Field(data, "accessKeyId")) {
		result.credentials.setAccessKeyId(*value);
	}
	if (const auto value = Field(data, "accessKeySecret")) {
		result.credentials.setAccessKeySecret(*value);
	}
	if (const auto value = Field(data, "securityToken")) {
		result.credentials.setSecurityToken(*value);
	}
	result.bucketName = Field(data, "bucketName");
	result.endpoint = Field(data, "endpoint");
	result.region = Field(data, "region");
	result.domainName = Field(data, "domainName");
	return result;
}

// The credential request (getAliSts). Neither the reply nor the grant is
// ever logged: they hold the secret and the token.
[[nodiscard]] Grant getAliSts() {
	auto result = Grant();
	Net::RestClient::get(
		Data::DataUtil::url(Data::Endpoints::kGetSts),
		true,
		Data::DataUtil::headers(Data::DataUtil::Label::Form),
		{ { "roleSessionName", kRoleSessionName } },
		[&](QByteArray body) {
			Data::DataUtil::parseJson(body, [&](const json11::Json &data) {
				result = ParseGrant(data);
			});
		},
		[&](QNetworkReply::NetworkError) {
			result.credentials = Oss::Credentials();
		});
	return result;
}

[[nodiscard]] QString ObjectKey(const std::string &key) {
	const auto text = QString::fromStdString(key);
	return text.contains(alibabaOss::kKeyPrefix)
		? text
		: (alibabaOss::kKeyPrefix + text);
}

} // namespace

struct alibabaOss::State {
	struct Snapshot {
		std::shared_ptr<const Oss::OssClient> client;
		QString bucketName;
	};

	[[nodiscard]] Snapshot snapshot() const {
		const auto lock = std::lock_guard(mutex);
		return { client, bucketName };
	}
	[[nodiscard]] QString prefix() const {
		const auto lock = std::lock_guard(mutex);
		return domainName;
	}

	mutable std::mutex mutex;
	std::shared_ptr<const Oss::OssClient> client;
	Oss::ClientConfiguration configuration;
	QString bucketName;
	QString endpoint;
	QString domainName;
	QString region;
};

alibabaOss::alibabaOss()
: _state(std::make_shared<State>()) {
	// Made on a worker thread that may end soon; the object stays usable
	// from the main thread's event loop.
	if (const auto app = QCoreApplication::instance()) {
		moveToThread(app->thread());
	}
	Oss::InitializeSdk();
	resetClient();
}

alibabaOss::~alibabaOss() {
	Oss::ShutdownSdk();
}

std::shared_ptr<alibabaOss> alibabaOss::getInstance() {
	std::call_once(InstanceFlag, [] {
		Instance = std::make_shared<alibabaOss>();
	});
	return Instance;
}

bool alibabaOss::InstallForTests(std::shared_ptr<alibabaOss> instance) {
	auto installed = false;
	std::call_once(InstanceFlag, [&] {
		Instance = std::move(instance);
		installed = true;
	});
	return installed;
}

void alibabaOss::resetClient() {
	const auto grant = getAliSts();

	const auto lock = std::lock_guard(_state->mutex);
	auto &state = *_state;
	for (const auto &[field, value] : {
			std::pair{ &state.bucketName, &grant.bucketName },
			std::pair{ &state.endpoint, &grant.endpoint },
			std::pair{ &state.region, &grant.region },
			std::pair{ &state.domainName, &grant.domainName } }) {
		if (*value) {
			*field = **value;
		}
	}
	auto client = std::make_shared<Oss::OssClient>(
		state.endpoint,
		grant.credentials,
		state.configuration);
	client->SetRegion(state.region);
	state.client = std::move(client);
}

bool alibabaOss::uploadFile(
		const std::string &key,
		const std::string &path,
		Done done,
		Progress progress) {
	const auto objectKey = ObjectKey(key);
	const auto filePath = QString::fromStdString(path);

	auto first = _state->snapshot();
	auto file = std::make_shared<QFile>(filePath);
	file->open(QIODevice::ReadOnly);
	auto request = Oss::PutObjectRequest(first.bucketName, objectKey, file);
	request.setTransferProgress([=](
			size_t increment,
			int64 transferred,
			int64 total,
			void *userData) {
		if (increment != 0 && progress) {
			progress(increment, transferred, total, userData);
		}
	});
	auto outcome = first.client->PutObject(request);
	if (!outcome.isSuccess()) {
		file = nullptr;
		resetClient();
		const auto second = _state->snapshot();
		outcome = second.client->PutObject(
			second.bucketName,
			objectKey,
			filePath);
		if (!outcome.isSuccess()) {
			DEBUG_LOG((QString("alibabaOss::uploadFile-2  ")
				+ QString("OSS Error: %1 %2 %3 %4").arg(
					objectKey,
					filePath,
					outcome.errorMessage(),
					outcome.errorCode())));
			return false;
		}
	}
	if (done) {
		// The uploading thread may have no event loop to wait in.
		crl::post_main([state = _state, objectKey, done] {
			const auto app = QCoreApplication::instance();
			if (!app) {
				return;
			}
			QTimer::singleShot(crl::wait(kDoneDelay), app, [=] {
				done(state->prefix() + objectKey, objectKey);
			});
		});
	}
	return true;
}

void alibabaOss::deleteFile(const std::string &key) {
	if (key.empty()) {
		// The request would address the bucket itself.
		return;
	}
	const auto current = _state->snapshot();
	(void)current.client->DeleteObject(Oss::DeleteObjectRequest(
		current.bucketName,
		QString::fromStdString(key)));
}

QString alibabaOss::domainName() const {
	return _state->prefix();
}

} // namespace Storage
