#include "Net/event_tracking.h"

#include "Data/data_login.h"
#include "Database/dao.h"
#include "Database/database.h"
#include "Database/sql_layer.h"
#include "Net/rest_client.h"
#include "crl/crl_on_main.h"
#include "Util/machine_util.h"
#include "core/core_settings.h"
#include "core/platform_machine_identity.h"
#include "support/fake_http_server.h"
#include "support/scoped_waits.h"
#include "support/test_application.h"

#include <QtCore/QTimer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <gtest/gtest.h>

#include <optional>
#include <set>

namespace {

using namespace Tests;
using Data::EventTrackingData;
using Network::EventTracking;

const auto kToday = QDate(2026, 3, 10);
constexpr auto kEventPath = "/data/v1/event";
constexpr auto kUserPath = "/data/v1/user";

// The value and count of each event.
using Events = std::vector<std::pair<std::string, int>>;

[[nodiscard]] EventTracking &Reporter() {
	return EventTracking::instance();
}

[[nodiscard]] Database::Sql::Connection &Db() {
	return Database::Database::instance().handle();
}

void SetDay(QDate day) {
	Data::EventTracking::SetClockForTests([=] { return day; });
}

[[nodiscard]] std::vector<Database::Dao::EventTrackingRecord> Rows() {
	return Db().getAllObjects<Database::Dao::EventTrackingRecord>(
		"eventTrackingRecord",
		Database::Sql::Expr(),
		{ { "id" } });
}

// Value and count of each stored row, in the order of the ids.
[[nodiscard]] Events Stored() {
	auto result = Events();
	for (const auto &row : Rows()) {
		result.emplace_back(row.cValue, int(row.cNumber));
	}
	return result;
}

// Rows of one day come in no particular order.
[[nodiscard]] Events Sorted(Events events) {
	std::sort(begin(events), end(events));
	return events;
}

// What a batch carried, as the server deciphered it.
[[nodiscard]] Events Sent(
		const FakeRequest &request) {
	auto result = Events();
	const auto batch = request.json();
	for (const auto &event : batch.array_items()) {
		result.emplace_back(
			event["value"].string_value(),
			event["number"].int_value());
	}
	return result;
}

class UsageReportingTest : public ::testing::Test {
protected:
	void SetUp() override {
		server.useAsBaseUrl("/api");
		SetDay(kToday);
		_language = Core::Settings::LanguageName;
		Core::Settings::LanguageName = "English";
		ASSERT_TRUE(Db().deleteObjects("eventTrackingRecord"));
		Reporter().resetForTests();
	}
	void TearDown() override {
		// What the runs sent is answered here, not in the next test.
		Reporter().finishRuns();
		EXPECT_TRUE(SpinUntil([] {
			crl::details::drain_main_queue();
			return Settled();
		}));
		Data::EventTracking::SetClockForTests(nullptr);
		Core::Settings::LanguageName = _language;
	}

	void add(const QString &value, QDate day = kToday) {
		SetDay(day);
		Reporter().addEvent(
			Network::EventTrackingKey::EVENT_INDUSTRY_TEMPLATE_SEARCH,
			value,
			QString(),
			QString());
		SetDay(kToday);
	}

	// Answers the batches with `response`, recording what each carried.
	void answerBatches(FakeResponse response) {
		server.route(kEventPath, [=](const FakeRequest &request) {
			_batches.push_back(Sent(request));
			return response;
		});
	}
	// Every answer has reached its callback once the client holds no
	// reply any more.
	[[nodiscard]] static bool Settled() {
		return Net::RestClient::manager()->findChildren<QNetworkReply*>(
			).isEmpty();
	}
	[[nodiscard]] bool waitForBatches(int count) {
		return SpinUntil([&] { return int(_batches.size()) >= count; });
	}

	TestApplication application;
	FakeHttpServer server;
	std::vector<Events> _batches;
	QString _language;

};

} // namespace

TEST(UsageEventTable, EveryCodeHasItsOneName) {
	namespace Key = Network::EventTrackingKey;
	namespace Name = Network::EventTrackingKeyName;
	const auto &map = Name::keyToNameMap;
	ASSERT_EQ(map.size(), 35u);
	auto names = std::set<QString>();
	for (const auto &[key, name] : map) {
		EXPECT_FALSE(key.isEmpty());
		EXPECT_FALSE(name.isEmpty()) << key.toStdString();
		names.insert(name);
	}
	EXPECT_EQ(names.size(), 35u);

	const std::pair<const QString*, const QString*> spotChecks[] = {
		{ &Key::EVENT_CREATE_LABEL, &Name::EVENT_CREATE_LABEL },
		{ &Key::EVENT_TEXT_SET_FONTSIZE, &Name::EVENT_TEXT_SET_FONTSIZE },
		{ &Key::EVENT_BARCODE_SET_FONTSIZE, &Name::EVENT_BARCODE_SET_FONTSIZE },
		{ &Key::EVENT_USER_SURVEY_CONFIRM, &Name::EVENT_USER_SURVEY_CONFIRM },
	};
	for (const auto &[key, name] : spotChecks) {
		EXPECT_EQ(map.at(*key), *name) << key->toStdString();
	}
	EXPECT_EQ(Key::EVENT_TEXT_SET_FONTSIZE, "text_set_fontSize");
	EXPECT_EQ(Key::EVENT_BARCODE_SET_FONTSIZE, "barcode_set_fontsize");
	EXPECT_EQ(Key::EVENT_TEXT_SET_FONTSTYLE, "text_set_fontstyle");
	EXPECT_EQ(Name::EVENT_TEXT_SET_FONTSIZE, QString::fromUtf8("文本_字号设置"));
	EXPECT_EQ(
		Name::EVENT_TEMPLATE_SAVE,
		QString::fromUtf8("模板保存/另存为"));
}

TEST_F(UsageReportingTest, BatchGoesOutSortedEscapedAndEnciphered) {
	server.route(kEventPath, FakeResponse::Code(200));
	auto first = EventTrackingData();
	first.eventType = "industry_template_search";
	first.eventTypeName = "not sent";
	first.language = "English";
	first.system = "Linux";
	first.value = QString("say \"hi\" \\ now\n\t") + QChar(1) + QChar(0x2028);
	first.element = "e";
	first.number = 3;
	first.time = "2026-03-09";
	auto second = EventTrackingData();
	second.eventType = "create_label";
	second.model = "M1";
	second.type = QString::fromUtf8("扫码");
	second.number = 1;
	second.time = "2026-03-10";

	auto results = std::vector<std::pair<bool, std::vector<int32>>>();
	Reporter().requestEventTrackingData({ first, second }, { 7, 9 }, [&](
			bool accepted,
			std::vector<int32> ids) {
		results.emplace_back(accepted, ids);
	});
	ASSERT_TRUE(SpinUntil([&] { return !results.empty(); }));
	EXPECT_EQ(results[0], std::make_pair(true, std::vector<int32>{ 7, 9 }));

	const auto request = server.last(kEventPath);
	ASSERT_NE(request, nullptr);
	EXPECT_EQ(request->path, "/api/data/v1/event");
	EXPECT_EQ(request->method, "POST");
	EXPECT_EQ(request->header("Content-Type"), "application/json");
	EXPECT_FALSE(request->hasHeader("Authorization"));
	ASSERT_TRUE(request->deciphered.has_value());
	EXPECT_NE(request->body, *request->deciphered);
	EXPECT_EQ(*request->deciphered, QByteArray(
		"[{\"element\": \"e\", \"eventType\": \"industry_template_search\", "
		"\"language\": \"English\", \"model\": \"\", \"number\": 3, "
		"\"system\": \"Linux\", \"time\": \"2026-03-09\", \"type\": \"\", "
		"\"value\": \"say \\\"hi\\\" \\\\ now\\n\\t\\u0001\\u2028\"}, "
		"{\"element\": \"\", \"eventType\": \"create_label\", "
		"\"language\": \"\", \"model\": \"M1\", \"number\": 1, "
		"\"system\": \"\", \"time\": \"2026-03-10\", "
		"\"type\": \"\xE6\x89\xAB\xE7\xA0\x81\", \"value\": \"\"}]"));

	// An empty batch sends nothing and calls nobody back.
	Reporter().requestEventTrackingData({}, {}, [&](bool, std::vector<int32>) {
		results.emplace_back(false, std::vector<int32>());
	});
	SpinFor(300);
	EXPECT_EQ(server.hits(kEventPath), 1);
	EXPECT_EQ(results.size(), 1u);
}

TEST_F(UsageReportingTest, OnlyTheNumberTwoHundredAcceptsABatch) {
	Data::Login::getInstance()->setToken("session-token");
	struct Case {
		const char *what = nullptr;
		FakeResponse response;
		bool accepted = false;
	};
	const Case cases[] = {
		{ "code 200 without data", FakeResponse::Code(200), true },
		{ "code 200 with data", FakeResponse::Reply(json11::Json(), 200), true },
		{ "code 200 before a zero byte",
			FakeResponse::Ok(QByteArray("{\"code\": 200}\0{", 15)), true },
		{ "code as text", FakeResponse::Ok("{\"code\": \"200\"}"), false },
		{ "expired session", FakeResponse::Code(20101), false },
		{ "another code", FakeResponse::Code(500), false },
		{ "no code", FakeResponse::Ok("{\"msg\": \"ok\"}"), false },
		{ "not JSON", FakeResponse::Ok("<html>busy</html>"), false },
		{ "an array", FakeResponse::Ok("[{\"code\": 200}]"), false },
		{ "network failure", FakeResponse::Drop(), false },
	};
	auto event = EventTrackingData();
	event.value = "v";
	for (const auto &[what, response, accepted] : cases) {
		server.route(kEventPath, response);
		auto result = std::optional<std::pair<bool, std::vector<int32>>>();
		Reporter().requestEventTrackingData({ event }, { 42 }, [&](
				bool ok,
				std::vector<int32> ids) {
			result = std::make_pair(ok, ids);
		});
		ASSERT_TRUE(SpinUntil([&] { return result.has_value(); })) << what;
		EXPECT_EQ(result->first, accepted) << what;
		EXPECT_EQ(
			result->second,
			accepted ? std::vector<int32>{ 42 } : std::vector<int32>())
			<< what;
	}
	// The session is none of these replies' business.
	SpinFor(300);
	EXPECT_EQ(Data::Login::getInstance()->token(), "session-token");
}

TEST_F(UsageReportingTest, FirstRunSendsEarlierDaysLaterRunsAHundredUpToToday) {
	answerBatches(FakeResponse::Code(200));
	add("two days ago", kToday.addDays(-2));
	add("yesterday", kToday.addDays(-1));
	add("yesterday", kToday.addDays(-1));
	for (auto i = 0; i != 105; ++i) {
		add(QString("today %1").arg(i));
	}

	// Nothing of today goes out on the first run.
	Reporter().eventTrackingRun(true);
	ASSERT_TRUE(waitForBatches(1));
	EXPECT_EQ(_batches[0], (Events{
		{ "two days ago", 1 },
		{ "yesterday", 2 },
	}));
	ASSERT_TRUE(SpinUntil([&] { return Rows().size() == 105u; }));

	add("late from last week", kToday.addDays(-7));
	Reporter().eventTrackingRun(false);
	ASSERT_TRUE(waitForBatches(2));
	ASSERT_EQ(_batches[1].size(), 100u);
	EXPECT_EQ(_batches[1][0].first, "late from last week");
	ASSERT_TRUE(SpinUntil([&] { return Rows().size() == 6u; }));

	Reporter().eventTrackingRun(false);
	ASSERT_TRUE(waitForBatches(3));
	EXPECT_EQ(_batches[2].size(), 6u);
	ASSERT_TRUE(SpinUntil([&] { return Rows().empty(); }));

	// An empty store, or one with only today's events on a first run,
	// sends nothing.
	Reporter().eventTrackingRun(false);
	add("today again");
	Reporter().eventTrackingRun(true);
	SpinFor(300);
	EXPECT_EQ(server.hits(kEventPath), 3);
}

TEST_F(UsageReportingTest, AcceptedBatchTakesOutOnlyWhatItCarried) {
	const auto yesterday = kToday.addDays(-1);
	add("a", yesterday);
	add("a", yesterday);
	add("b", yesterday);

	// Refused and failed batches keep every row for the next run.
	for (const auto &response : { FakeResponse::Code(20101),
			FakeResponse::Drop() }) {
		_batches.clear();
		answerBatches(response);
		Reporter().eventTrackingRun(true);
		ASSERT_TRUE(waitForBatches(1));
		SpinFor(200);
		EXPECT_EQ(Stored(), Sorted(_batches[0]));
	}

	// The user goes on while the batch is on its way.
	_batches.clear();
	server.route(kEventPath, [&](const FakeRequest &request) {
		_batches.push_back(Sent(request));
		add("a", yesterday);
		add("c", yesterday);
		return FakeResponse::Code(200);
	});
	Reporter().eventTrackingRun(true);
	ASSERT_TRUE(waitForBatches(1));
	EXPECT_EQ(Sorted(_batches[0]), (Events{ { "a", 2 }, { "b", 1 } }));
	ASSERT_TRUE(SpinUntil([&] { return Rows().size() == 2u; }));
	EXPECT_EQ(Stored(), (Events{
		{ "a", 1 },
		{ "c", 1 },
	}));
}

TEST_F(UsageReportingTest, PrivacyOffStoresNothingYetReportingGoesOn) {
	answerBatches(FakeResponse::Code(200));
	server.route(kUserPath, FakeResponse::Code(200));
	add("before", kToday.addDays(-1));
	application.settings().privacySwitch = 0;
	add("after", kToday.addDays(-1));
	ASSERT_EQ(Stored(), (Events{
		{ "before", 1 },
	}));

	auto parent = QObject();
	Reporter().initEventTracking(&parent);
	ASSERT_TRUE(waitForBatches(1));
	EXPECT_EQ(_batches[0], (Events{
		{ "before", 1 },
	}));
	EXPECT_TRUE(SpinUntil([&] { return server.hits(kUserPath) == 1; }));
	EXPECT_TRUE(SpinUntil([&] { return Rows().empty(); }));
}

TEST_F(UsageReportingTest, RunsEveryFiveMinutesAndResendsTheDeviceUntilAccepted) {
	auto waits = ScopedWaits(1); // production waits, recorded
	auto deviceReplies = 0;
	server.route(kUserPath, [&](const FakeRequest &) {
		return (++deviceReplies == 1)
			? FakeResponse::Code(500)
			: FakeResponse::Ok("{\"code\": 200}");
	});
	// A refused event counts the runs: every run sends it again.
	answerBatches(FakeResponse::Code(500));
	add("counted", kToday.addDays(-1));

	auto parent = QObject();
	Reporter().initEventTracking(&parent);
	const auto timer = parent.findChild<QTimer*>();
	ASSERT_NE(timer, nullptr);
	for (auto run = 1; run != 5; ++run) {
		if (run > 1) {
			// The test, not the clock, says when five minutes have passed.
			EXPECT_EQ(timer->interval(), EventTracking::kRunInterval);
			EXPECT_TRUE(timer->isActive());
			timer->start(0);
		}
		ASSERT_TRUE(waitForBatches(run)) << run;
		Reporter().finishRuns();
		ASSERT_TRUE(SpinUntil([&] {
			return (server.hits(kUserPath) >= std::min(run, 2)) && Settled();
		})) << run;
	}
	// Refused once, accepted the second time, then never sent again.
	EXPECT_EQ(server.hits(kUserPath), 2);
	EXPECT_EQ(waits.count(EventTracking::kRunInterval), 4);
}

TEST_F(UsageReportingTest, StartsOnceOnTheNextLoopPass) {
	auto waits = ScopedWaits(1); // production waits, recorded
	server.route(kUserPath, FakeResponse::Code(500));
	auto parent = QObject();
	Reporter().initEventTracking(&parent);
	Reporter().initEventTracking(&parent);
	EXPECT_EQ(server.hits(kUserPath), 0);
	ASSERT_TRUE(SpinUntil([&] { return server.hits(kUserPath) == 1; }));
	SpinFor(500);
	EXPECT_EQ(server.hits(kUserPath), 1);
	EXPECT_EQ(waits.count(EventTracking::kRunInterval), 1);

	// The device record, collected with the commands' full time limits.
	const auto request = server.last(kUserPath);
	ASSERT_NE(request, nullptr);
	EXPECT_EQ(request->header("Content-Type"), "application/json");
	EXPECT_FALSE(request->hasHeader("Authorization"));
	ASSERT_TRUE(request->deciphered.has_value());
	const auto device = Util::MachineUtil::deviceValue();
	EXPECT_EQ(device.size(), 64);
	EXPECT_EQ(QString::fromUtf8(*request->deciphered), QString(
		"{\"device\": \"%1\", \"language\": \"English\", \"region\": \"\", "
		"\"softVersion\": \"1.9.0\", \"system\": \"Linux\", "
		"\"systemVersion\": \"%2\"}").arg(
			device,
			Platform::MachineIdentity::SystemVersion()));
}
