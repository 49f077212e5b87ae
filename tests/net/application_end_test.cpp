// What the main thread still has on the network when the application
// object goes: nothing may run on into what comes after it (in the tests,
// the next test), and a save under way is not lost.
#include "Net/rest_client.h"

#include "support/fake_http_server.h"
#include "support/test_application.h"

#include <QtNetwork/QNetworkAccessManager>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using namespace Tests;
using Net::RestClient;
using Error = QNetworkReply::NetworkError;

[[nodiscard]] int Running(const QString &path) {
	auto result = 0;
	for (const auto reply
			: RestClient::manager()->findChildren<QNetworkReply*>()) {
		if (reply->url().path() == path && !reply->isFinished()) {
			++result;
		}
	}
	return result;
}

} // namespace

TEST(ApplicationEnd, AbortsTheMainThreadsFetchesAndWaitsForItsSaves) {
	auto server = FakeHttpServer();
	server.route("/silent", FakeResponse::Silence());
	auto late = FakeResponse::Ok("saved");
	late.delayMs = 1000;
	server.route("/save", late);
	server.route("/put", late);

	auto application = std::optional<TestApplication>(std::in_place);
	auto fetchErrors = std::vector<Error>();
	auto saved = std::vector<QByteArray>();
	auto saveErrors = std::vector<Error>();
	const auto keep = [&](QByteArray body) { saved.push_back(body); };
	const auto lost = [&](Error error) { saveErrors.push_back(error); };
	ASSERT_TRUE(RestClient::get(
		server.url("/silent"),
		false,
		{},
		{},
		[&](QByteArray) { ADD_FAILURE() << "a silent server answered"; },
		[&](Error error) { fetchErrors.push_back(error); }));
	ASSERT_TRUE(RestClient::post(
		server.url("/save"), "{}", false, {}, keep, lost));
	ASSERT_TRUE(RestClient::put(
		server.url("/put"), "{}", false, {}, keep, lost));
	ASSERT_TRUE(SpinUntil([&] {
		return server.hits("/silent") == 1
			&& server.hits("/save") == 1
			&& server.hits("/put") == 1;
	}));

	application.reset();
	EXPECT_EQ(saved, (std::vector<QByteArray>{ "saved", "saved" }));
	EXPECT_TRUE(saveErrors.empty());
	EXPECT_EQ(fetchErrors, std::vector<Error>{ Error::OperationCanceledError });
	EXPECT_EQ(Running("/silent"), 0);

	// Nothing of it is sent again after the end.
	SpinFor(200);
	EXPECT_EQ(server.hits("/silent"), 1);
	EXPECT_EQ(fetchErrors.size(), 1U);
}
