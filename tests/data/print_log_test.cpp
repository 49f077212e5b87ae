/*
 * Uploads a print record from a worker thread and examines what a fake server received. The
 * fixture sets up the application, the server and a route for the record, and its upload helper
 * keeps the main thread handling events until the worker is done. The tests cover the privacy
 * switch, the exact deciphered body and the token header.
 */
#include "Data/data_print_log.h"

#include "Data/data_login.h"
#include "core/core_settings.h"
#include "support/fake_http_server.h"
#include "support/test_application.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace Tests;

constexpr auto kPath = "/printLog";

[[nodiscard]] Data::PrintLog::Item SampleItem() {
	auto result = Data::PrintLog::Item();
	result.machineType = 12;
	result.languageType = 3;
	// The text holds quotes and a letter that takes two bytes in UTF-8, so the body check covers
	// both JSON escaping and encoding.
	result.printContent = QString::fromUtf8("Name#\"Ölfilter\"#4006381333931");
	result.printSource = 6;
	result.labelType = 1;
	result.labelName = "50*30mm";
	result.mileage = 150;
	result.printCount = 3;
	result.machineSn = "TV1234567";
	result.printPreviewUrl = "https://oss.example/business/app/template/p.png";
	return result;
}

class PrintLogTest : public ::testing::Test {
protected:
	void SetUp() override {
		server.useAsBaseUrl("/api");
		server.route(kPath, FakeResponse::Code(200));
	}

	// The print flow uploads from its worker thread and waits there.
	void uploadFromWorker(const Data::PrintLog::Item &item) {
		auto finished = std::atomic<bool>(false);
		auto worker = std::thread([&] {
			Data::PrintLog::upload(item);
			finished = true;
		});
		// Spinning keeps this thread processing events while the worker waits for its reply.
		// Joining first would block the thread instead.
		EXPECT_TRUE(SpinUntil([&] { return finished.load(); }));
		worker.join();
	}

	TestApplication application;
	FakeHttpServer server;

};

} // namespace

TEST_F(PrintLogTest, SendsOnlyWithThePrivacySwitchAtOne) {
	// Values other than 1 must send nothing, including the non-zero 2 and -1 that a plain truth
	// test would accept.
	for (const auto value : { 0, 2, -1 }) {
		application.settings().privacySwitch = value;
		uploadFromWorker(SampleItem());
		EXPECT_EQ(server.hits(kPath), 0) << value;
	}
	application.settings().privacySwitch = 1;
	uploadFromWorker(SampleItem());
	EXPECT_EQ(server.hits(kPath), 1);
}

TEST_F(PrintLogTest, SendsTheFourteenFieldsEnciphered) {
	Data::Login::getInstance()->setToken(QString());
	uploadFromWorker(SampleItem());
	auto request = server.last(kPath);
	ASSERT_NE(request, nullptr);
	EXPECT_EQ(request->path, "/api/printLog");
	EXPECT_EQ(request->header("Content-Type"), "application/json");
	// Nobody is signed in: the header is there, empty.
	EXPECT_TRUE(request->hasHeader("Authorization"));
	EXPECT_EQ(request->header("Authorization"), "");
	ASSERT_TRUE(request->deciphered.has_value());
	// The comparison is byte for byte, so key order and spacing count. Ten fields come from the
	// sample; appVersion, printStatus, systemType and terminalType are not set there.
	EXPECT_EQ(*request->deciphered, QByteArray(
		"{\"appVersion\": \"1.9.0\", \"labelName\": \"50*30mm\", "
		"\"labelType\": 1, \"languageType\": 3, "
		"\"machineSn\": \"TV1234567\", \"machineType\": 12, "
		"\"mileage\": 150, "
		"\"printContent\": \"Name#\\\"\xC3\x96lfilter\\\"#4006381333931\", "
		"\"printCount\": 3, "
		"\"printPreviewUrl\": "
		"\"https://oss.example/business/app/template/p.png\", "
		"\"printSource\": 6, \"printStatus\": 1, \"systemType\": 4, "
		"\"terminalType\": 2}"));

	Data::Login::getInstance()->setToken("session-token");
	server.route(kPath, FakeResponse::Code(500));
	uploadFromWorker(SampleItem());
	request = server.last(kPath);
	ASSERT_NE(request, nullptr);
	EXPECT_EQ(request->header("Authorization"), "session-token");
	// The server answered 500, yet the count rises by just one: a failed upload is not repeated.
	EXPECT_EQ(server.hits(kPath), 2);
}
