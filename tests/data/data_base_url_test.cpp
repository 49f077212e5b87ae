/*
 * Checks how Data::baseUrl() picks the server address from two environment variables and the saved
 * setting. A non-empty address in TAVRIO_CONNECT_BASE_URL wins, then a known word in
 * TAVRIO_CONNECT_ENV, then the saved environment, where Auto means production. The tests set the
 * variables through ScopedEnv objects and write the setting straight into the test application,
 * which therefore has to exist first.
 */
#include "Data/data_base_url.h"

#include "core/core_settings.h"
#include "server_settings.h"
#include "support/scoped_env.h"
#include "support/test_application.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Environment = Core::Settings::ApiEnvironment;
using Tests::ScopedEnv;

const auto kProduction = QString("https://%1/eo-api/api").arg(
	TAVRIO_PRODUCTION_HOST);
const auto kPreRelease = QString("https://%1/eo-api/api").arg(
	TAVRIO_PRERELEASE_HOST);
const auto kTesting = QString("http://%1:8090/api").arg(TAVRIO_TESTING_HOST);
const auto kDevelopment = QString("http://%1:8090/api").arg(
	TAVRIO_DEVELOPMENT_HOST);

// For the two variables std::nullopt means unset, which is a different input from a variable set
// to an empty string, though both fall through to the next source.
struct Case {
	std::optional<QByteArray> baseUrl;
	std::optional<QByteArray> environment;
	Environment saved = Environment::Auto;
	QString expected;
};

} // namespace

TEST(BaseUrl, OverridesWordsAndTheSavedEnvironment) {
	auto application = Tests::TestApplication();
	// Spaces around an override and slashes at its end are dropped, and the rest is used without
	// checking that it is an address. "///" shrinks to nothing and so counts as no override,
	// leaving the saved Development. The word "auto" is a choice of its own and gives production
	// over a saved Testing, while the unknown "staging" is ignored and Testing stays.
	const Case cases[] = {
		{ "  http://127.0.0.1:9/api//  ", std::nullopt, Environment::Auto,
			"http://127.0.0.1:9/api" },
		{ "not checked/", std::nullopt, Environment::Auto, "not checked" },
		{ "///", std::nullopt, Environment::Development, kDevelopment },
		{ "", std::nullopt, Environment::Testing, kTesting },
		{ std::nullopt, " UAT ", Environment::Auto, kPreRelease },
		{ std::nullopt, "auto", Environment::Testing, kProduction },
		{ std::nullopt, "staging", Environment::Testing, kTesting },
		{ std::nullopt, "", Environment::PreRelease, kPreRelease },
		{ std::nullopt, std::nullopt, Environment::Auto, kProduction },
		{ std::nullopt, std::nullopt, Environment::Production, kProduction },
		{ std::nullopt, std::nullopt, Environment::Testing, kTesting },
		{ std::nullopt, std::nullopt, Environment::PreRelease, kPreRelease },
		{ std::nullopt, std::nullopt, Environment::Development, kDevelopment },
		{ "http://override", "dev", Environment::Testing, "http://override" },
	};
	// The ScopedEnv objects live for one pass of the loop, so no row sees the variables of the row
	// before.
	for (const auto &[baseUrl, environment, saved, expected] : cases) {
		const auto urlVariable = ScopedEnv("TAVRIO_CONNECT_BASE_URL", baseUrl);
		const auto envVariable = ScopedEnv("TAVRIO_CONNECT_ENV", environment);
		application.settings().apiEnvironment = saved;
		EXPECT_EQ(Data::baseUrl(), expected)
			<< baseUrl.value_or("(unset)").toStdString() << " / "
			<< environment.value_or("(unset)").toStdString() << " / "
			<< int(saved);
	}
}

TEST(BaseUrl, EveryWordOfTheTable) {
	auto application = Tests::TestApplication();
	// Development is saved so that an unrecognised word meant for another server would show up as
	// the wrong address.
	application.settings().apiEnvironment = Environment::Development;
	// An override would win over the words, so the variable is kept unset for the whole test.
	const auto unset = ScopedEnv("TAVRIO_CONNECT_BASE_URL", std::nullopt);
	const std::pair<const char*, QString> words[] = {
		{ "auto", kProduction },
		{ "prod", kProduction },
		{ "production", kProduction },
		{ "RELEASE", kProduction },
		{ "test", kTesting },
		{ "testing", kTesting },
		{ "qa", kTesting },
		{ "pre", kPreRelease },
		{ "pre-release", kPreRelease },
		{ "pre_release", kPreRelease },
		{ "uat", kPreRelease },
		{ "\tdev\n", kDevelopment },
		{ "development", kDevelopment },
		{ "debug", kDevelopment },
	};
	for (const auto &[word, expected] : words) {
		const auto variable = ScopedEnv("TAVRIO_CONNECT_ENV", word);
		EXPECT_EQ(Data::baseUrl(), expected) << word;
	}
}

TEST(BaseUrl, ReadsTheEnvironmentAndSettingsOnEveryCall) {
	auto application = Tests::TestApplication();
	const auto unsetUrl = ScopedEnv("TAVRIO_CONNECT_BASE_URL", std::nullopt);
	const auto unsetEnv = ScopedEnv("TAVRIO_CONNECT_ENV", std::nullopt);
	application.settings().apiEnvironment = Environment::Testing;
	EXPECT_EQ(Data::baseUrl(), kTesting);
	application.settings().apiEnvironment = Environment::Development;
	EXPECT_EQ(Data::baseUrl(), kDevelopment);
	{
		const auto variable = ScopedEnv("TAVRIO_CONNECT_ENV", "prod");
		EXPECT_EQ(Data::baseUrl(), kProduction);
	}
	// The word went away with its scope and the saved environment counts again, so the result of
	// the previous call was not cached.
	EXPECT_EQ(Data::baseUrl(), kDevelopment);
}
