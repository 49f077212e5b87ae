#include "Data/data_base_url.h"

#include "Database/global.h"
#include "core/core_settings.h"
#include "server_settings.h"

#include <QtCore/QtGlobal>

namespace Data {
namespace {

using Environment = Core::Settings::ApiEnvironment;

constexpr auto kBaseUrlVariable = "TAVRIO_CONNECT_BASE_URL";
constexpr auto kEnvironmentVariable = "TAVRIO_CONNECT_ENV";

struct EnvironmentWord {
	const char *word = nullptr;
	Environment environment = Environment::Auto;
};

constexpr EnvironmentWord kEnvironmentWords[] = {
	{ "auto", Environment::Auto },
	{ "prod", Environment::Production },
	{ "production", Environment::Production },
	{ "release", Environment::Production },
	{ "test", Environment::Testing },
	{ "testing", Environment::Testing },
	{ "qa", Environment::Testing },
	{ "pre", Environment::PreRelease },
	{ "pre-release", Environment::PreRelease },
	{ "pre_release", Environment::PreRelease },
	{ "uat", Environment::PreRelease },
	{ "dev", Environment::Development },
	{ "development", Environment::Development },
	{ "debug", Environment::Development },
};

// Production and pre-release are public servers and speak TLS only; the
// testing and development servers sit in the maker's own network.
const auto kProductionUrl = QString("https://%1/eo-api/api").arg(
	TAVRIO_PRODUCTION_HOST);
const auto kPreReleaseUrl = QString("https://%1/eo-api/api").arg(
	TAVRIO_PRERELEASE_HOST);
const auto kTestingUrl = QString("http://%1:8090/api").arg(
	TAVRIO_TESTING_HOST);
const auto kDevelopmentUrl = QString("http://%1:8090/api").arg(
	TAVRIO_DEVELOPMENT_HOST);

[[nodiscard]] Environment resolveConfiguredEnvironment() {
	const auto name = qEnvironmentVariable(kEnvironmentVariable)
		.trimmed()
		.toLower();
	if (!name.isEmpty()) {
		for (const auto &[word, environment] : kEnvironmentWords) {
			if (name == QLatin1String(word)) {
				return environment;
			}
		}
	}
	const auto saved = Global::applicationSettings().apiEnvironment.current();
	return (saved == Environment::Auto) ? Environment::Production : saved;
}

} // namespace

int resolvedEnvironment() {
	return int(resolveConfiguredEnvironment());
}

QString baseUrl() {
	auto overridden = qEnvironmentVariable(kBaseUrlVariable).trimmed();
	while (overridden.endsWith('/')) {
		overridden.chop(1);
	}
	if (!overridden.isEmpty()) {
		return overridden;
	}
	switch (resolveConfiguredEnvironment()) {
	case Environment::Testing: return kTestingUrl;
	case Environment::PreRelease: return kPreReleaseUrl;
	case Environment::Development: return kDevelopmentUrl;
	case Environment::Auto:
	case Environment::Production: break;
	}
	return kProductionUrl;
}

} // namespace Data
