/*
 * Calls the list, type, search and detail requests of Data::Label against a fake HTTP server and
 * checks both directions: the query that goes out and the records built from the reply. A test
 * first sets a route, then makes the request, then looks at the last request the server saw or at
 * what the callback received. The fixture points the application at that server, sets the
 * language, and wraps the list and search calls so that exactly one callback per call is checked
 * along the way. The fields of a row come from one shared default that tests override by key, so
 * an expectation can depend on a default the test does not show.
 */
#include "Data/data_label.h"

#include "core/core_settings.h"
#include "support/fake_http_server.h"
#include "support/test_application.h"

#include <QtCore/QUrl>

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace Tests;
using Data::Label;
using json11::Json;
using Items = std::vector<std::pair<QString, QString>>;

// An override replaces the default under the same key or adds a new one. It cannot remove a key: {
// "labelId", nullptr } leaves the key in the row with a JSON null.
[[nodiscard]] Json LabelRow(Json::object fields) {
	auto result = Json::object{
		{ "labelId", "L-1" },
		{ "labelName", "Stock" },
		{ "labelType", 2 },
		{ "machineType", 5 },
		{ "width", "40" },
		{ "height", "30" },
		{ "editTop", 1.5 },
		{ "editBottom", 2 },
		{ "editLeft", 0.5 },
		{ "editRight", 3 },
		{ "direction", 1 },
		{ "previewUrl", "https://h/p.png" },
		{ "printBackground", 1 },
		{ "sceneType", "1,10" },
		{ "elementSelectColor", "#FF0000" },
	};
	for (auto &[key, value] : fields) {
		result[key] = value;
	}
	return result;
}

// The total is independent of the rows given, so a test can pair 57 with four rows, or with none,
// and see which of the two a result came from.
[[nodiscard]] FakeResponse ListReply(Json::array rows, int total = 1) {
	return FakeResponse::Reply(Json::object{
		{ "total", total },
		{ "rows", std::move(rows) },
	});
}

// The value a server that decodes the query as a form reads.
[[nodiscard]] QString FormValue(const FakeRequest &request, const QString &key) {
	// Plus signs turn into spaces before the percent decoding. The other way round an encoded
	// plus, %2B, would first become "+" and then be lost as a space. A missing key and an empty
	// value both give an empty string.
	for (const auto &pair : request.query.split('&')) {
		if (pair.startsWith(key + '=')) {
			auto value = pair.mid(key.size() + 1).toUtf8();
			value.replace('+', ' ');
			return QUrl::fromPercentEncoding(value);
		}
	}
	return QString();
}

// What one list callback delivered. With calls at 0 the remaining fields are just defaults and say
// nothing about the reply.
struct Listed {
	int calls = 0;
	bool ok = false;
	std::vector<Core::Label> labels;
	int pageNumber = 0;
	int pageSize = 0;
	int total = 0;
};

class LabelTest : public ::testing::Test {
protected:
	void SetUp() override {
		server.useAsBaseUrl("/api");
		// The expected queries depend on this language: it reaches the server as languageType 6.
		application.settings().language = Core::Settings::Language::German;
	}

	[[nodiscard]] Listed list(
			int machineType,
			int paperType,
			int typeId,
			int sceneType,
			int pageNumber = 2,
			int pageSize = 30) {
		auto result = Listed();
		Label::reqLabelList(
			machineType,
			paperType,
			typeId,
			pageNumber,
			pageSize,
			sceneType,
			int(application.settings().language()),
			[&](bool ok, auto labels, int number, int size, int total) {
				// The braces build a new value from the old count before the assignment, so a
				// second callback would leave calls at 2 instead of resetting it to 1.
				result = {
					result.calls + 1,
					ok,
					std::move(labels),
					number,
					size,
					total,
				};
			});
		// The callback writes to a local of this method by reference, so it has to have run before
		// the return; the check also catches a request that answers twice.
		EXPECT_EQ(result.calls, 1);
		return result;
	}

	[[nodiscard]] std::pair<bool, std::vector<Core::Label>> search(
			const QString &text,
			int sceneType = 0) {
		auto calls = 0;
		auto result = std::pair<bool, std::vector<Core::Label>>();
		const auto language = int(application.settings().language());
		Label::reqLabelSearch(text, sceneType, language, [&](
				bool ok,
				auto labels) {
			++calls;
			result = { ok, std::move(labels) };
		});
		EXPECT_EQ(calls, 1);
		return result;
	}

	TestApplication application;
	FakeHttpServer server;
};

} // namespace

TEST_F(LabelTest, FiltersAreSentOnlyWhenTheyFilter) {
	server.route("/label/listLabel", ListReply({}));
	server.route("/label/listLabelType", FakeResponse::Reply(Json::array{}));
	server.route("/label/listSearch", FakeResponse::Reply(Json::array{}));
	server.route("/label/getPreciseLabel", FakeResponse::Reply(LabelRow({})));

	(void)list(-1, 0, -1, 0);
	// For machineType and typeId the value -1 means no filter, for sceneType 0 does; these three
	// are left out. A paperType of 0 is a real filter and is sent.
	auto request = server.last("/label/listLabel");
	EXPECT_EQ(request->queryItems(), (Items{
		{ "adminFlag", "0" },
		{ "languageType", "6" },
		{ "pageNum", "2" },
		{ "pageSize", "30" },
		{ "paperType", "0" },
	}));
	EXPECT_EQ(
		request->header("Content-Type"),
		"application/x-www-form-urlencoded");
	EXPECT_FALSE(request->hasHeader("Authorization"));

	(void)list(5, 1, 7, 2, 1, 10);
	EXPECT_EQ(server.last("/label/listLabel")->queryItems(), (Items{
		{ "adminFlag", "0" },
		{ "languageType", "6" },
		{ "machineType", "5" },
		{ "pageNum", "1" },
		{ "pageSize", "10" },
		{ "paperType", "1" },
		{ "sceneType", "2" },
		{ "typeId", "7" },
	}));

	// In the type request a machineType of 0 is sent, and only the negative one is left out. With
	// the last argument true the callback has run by the time the call returns, so calls can be
	// checked at once.
	for (const auto model : { -1, 0 }) {
		auto calls = 0;
		Label::reqLabelType(model, 3, [&](bool, auto) { ++calls; }, true);
		EXPECT_EQ(calls, 1);
		const auto expected = (model < 0)
			? Items{ { "adminFlag", "0" }, { "languageType", "3" } }
			: Items{
				{ "adminFlag", "0" },
				{ "languageType", "3" },
				{ "machineType", "0" },
			};
		EXPECT_EQ(server.last("/label/listLabelType")->queryItems(), expected);
	}

	// Search sends its text as it is; a form-decoding server reads it so.
	const auto text = QString("  a+b 50%");
	(void)search(text);
	request = server.last("/label/listSearch");
	// Reading the value as a form shows that the plus and the percent sign were encoded: a bare
	// plus would come back as a space. The two leading spaces survive too, as the search does not
	// trim.
	EXPECT_EQ(FormValue(*request, "labelName"), text);
	EXPECT_EQ(request->queryItem("status"), "1");
	EXPECT_EQ(request->queryItem("languageType"), "6");
	EXPECT_FALSE(request->query.contains("sceneType"));
	(void)search("x", 10);
	EXPECT_EQ(server.last("/label/listSearch")->queryItem("sceneType"), "10");

	struct Detail {
		std::optional<int> model;
		QString sentModel; // empty: not sent
	};
	// The detail request treats 0 like no model at all, unlike the type request, while other
	// negative numbers such as -2 are sent as they are.
	const Detail details[] = {
		{ std::nullopt, QString() },
		{ 0, QString() },
		{ 5, "5" },
		{ -2, "-2" },
	};
	for (const auto &[model, sentModel] : details) {
		auto calls = 0;
		Label::reqLabelDetail(model, "  Name +1 ", [&](bool, auto) {
			++calls;
		}, true);
		EXPECT_EQ(calls, 1);
		request = server.last("/label/getPreciseLabel");
		// The detail request trims the name at both ends and keeps the inner space and the plus.
		EXPECT_EQ(FormValue(*request, "labelName"), "Name +1");
		EXPECT_EQ(request->queryItem("machineType"), sentModel);
		// An absent key and an empty value both compare equal to the empty text above, so the
		// presence of the key is checked separately.
		EXPECT_EQ(request->query.contains("machineType"), !sentModel.isEmpty());
	}
}

TEST_F(LabelTest, RowsBecomeLabelStockRecords) {
	// The rows vary one thing after another: a numeric id, labelType 1, a width sent as a number
	// with a null id, and a width that is no number with an empty id.
	server.route("/label/listLabel", ListReply({
		LabelRow({ { "labelId", 1234 } }),
		LabelRow({ { "labelType", 1 } }),
		LabelRow({ { "width", 40 }, { "labelId", nullptr } }),
		LabelRow({ { "width", "abc" }, { "height", "12.5" }, { "labelId", "" } }),
	}, 57));
	const auto result = list(-1, -1, -1, 0);
	ASSERT_TRUE(result.ok);
	EXPECT_EQ(result.total, 57);
	// The reply holds no page fields; number and size are the ones the request was made with.
	EXPECT_EQ(result.pageNumber, 2);
	EXPECT_EQ(result.pageSize, 30);
	ASSERT_EQ(result.labels.size(), 4u);

	const auto &first = result.labels[0];
	EXPECT_FALSE(first.isCustom);
	EXPECT_EQ(first.labelId, "1234");
	EXPECT_EQ(first.labelName, "Stock");
	EXPECT_EQ(first.labelType, 2);
	EXPECT_EQ(first.machineType, 5);
	EXPECT_FLOAT_EQ(first.width, 40.f);
	EXPECT_FLOAT_EQ(first.height, 30.f);
	EXPECT_EQ(first.labelSize, "40*30mm");
	EXPECT_EQ(first.storedSize, "40*30mm");
	EXPECT_DOUBLE_EQ(first.editTop, 1.5);
	EXPECT_DOUBLE_EQ(first.editBottom, 2.);
	EXPECT_DOUBLE_EQ(first.editLeft, 0.5);
	EXPECT_DOUBLE_EQ(first.editRight, 3.);
	EXPECT_EQ(first.direction, 1);
	EXPECT_EQ(first.previewUrl, "https://h/p.png");
	EXPECT_EQ(first.printBackground, 1);
	EXPECT_EQ(first.sceneType, "1,10");
	EXPECT_EQ(first.elementSelectColor, "#FF0000");
	// The row has no such keys, so these fields keep their defaults.
	EXPECT_EQ(first.typeId, 0);
	EXPECT_EQ(first.templateName, QString());
	EXPECT_EQ(first.previewLocalPath, QString());

	EXPECT_EQ(result.labels[1].labelId, "L-1");
	// For labelType 1 the size text puts the height first in millimetres and then the width in
	// metres: width 40 and height 30 give "30mm*40m".
	EXPECT_EQ(result.labels[1].labelSize, "30mm*40m");
	EXPECT_EQ(result.labels[1].storedSize, "30mm*40m");
	// A null id and an empty one both become "0". The width is read only from a text, so the
	// number 40 counts as missing and leaves its side of the size empty.
	EXPECT_EQ(result.labels[2].labelId, "0");
	EXPECT_FLOAT_EQ(result.labels[2].width, 0.f);
	EXPECT_EQ(result.labels[2].labelSize, "*30mm");
	EXPECT_EQ(result.labels[3].labelId, "0");
	EXPECT_FLOAT_EQ(result.labels[3].width, 0.f);
	EXPECT_FLOAT_EQ(result.labels[3].height, 12.5f);
	// The size text takes the width as it was sent, even where the number read from it is 0.
	EXPECT_EQ(result.labels[3].labelSize, "abc*12.5mm");

	// Search rows carry no selection colour.
	server.route("/label/listSearch", FakeResponse::Reply(Json::array{
		LabelRow({ { "labelId", 77 } }),
	}));
	const auto [ok, found] = search("Stock");
	ASSERT_TRUE(ok);
	ASSERT_EQ(found.size(), 1u);
	EXPECT_EQ(found[0].labelId, "77");
	EXPECT_EQ(found[0].labelSize, "40*30mm");
	EXPECT_EQ(found[0].elementSelectColor, QString());
}

TEST_F(LabelTest, ListAndSearchRepliesTheyCannotUse) {
	auto body = [](const char *text) { return FakeResponse::Ok(text); };
	// The first two replies carry a usable row, so nothing but their code can refuse them. The
	// others have a code that is a text, data that is missing or of the wrong type, rows that are
	// no array, broken JSON, an empty body, or no reply at all.
	const FakeResponse refused[] = {
		FakeResponse::Reply(Json::object{ { "total", 3 }, { "rows", Json::array{ LabelRow({}) } } }, 500),
		FakeResponse::Reply(Json::object{ { "total", 3 }, { "rows", Json::array{ LabelRow({}) } } }, 20101),
		body("{\"code\": \"200\", \"data\": {\"total\": 1, \"rows\": []}}"),
		body("{\"code\": 200}"),
		body("{\"code\": 200, \"data\": [1]}"),
		body("{\"code\": 200, \"data\": {\"total\": 1, \"rows\": {}}}"),
		body("{\"code\": 200, \"data\""),
		body(""),
		FakeResponse::Drop(),
	};
	for (const auto &reply : refused) {
		server.route("/label/listLabel", reply);
		const auto result = list(3, -1, -1, 0, 4, 25);
		EXPECT_FALSE(result.ok) << reply.body.toStdString();
		EXPECT_TRUE(result.labels.empty());
		// A failed request still hands back its own page number and size, while the total is 0
		// even where the refused reply named one.
		EXPECT_EQ(result.pageNumber, 4);
		EXPECT_EQ(result.pageSize, 25);
		EXPECT_EQ(result.total, 0);
	}
	server.route("/label/listLabel", ListReply({}, 57));
	// No rows under a good code is a success, and the total of the reply is kept.
	const auto empty = list(3, -1, -1, 0, 4, 25);
	EXPECT_TRUE(empty.ok);
	EXPECT_TRUE(empty.labels.empty());
	EXPECT_EQ(empty.total, 57);

	// Search looks at its rows only, whatever the code.
	server.route("/label/listSearch", FakeResponse::Reply(Json::array{
		LabelRow({}),
	}, 500));
	EXPECT_EQ(search("a").second.size(), 1u);
	// Search expects the array directly as data, without the object with rows that the list reply
	// has, so an object there is as unusable as garbage.
	const FakeResponse unusable[] = {
		FakeResponse::Reply(Json::object{}),
		body("{\"code\": 200}"),
		body("garbage"),
		FakeResponse::Drop(),
	};
	for (const auto &reply : unusable) {
		server.route("/label/listSearch", reply);
		const auto [ok, labels] = search("a");
		EXPECT_FALSE(ok) << reply.body.toStdString();
		EXPECT_TRUE(labels.empty());
	}
}

TEST_F(LabelTest, TypesAndDetail) {
	server.route("/label/listLabelType", FakeResponse::Reply(Json::array{
		Json::object{
			{ "labelType", 2 },
			{ "typeId", 9 },
			{ "width", "40.5mm" },
			{ "height", "abc" },
			{ "labelSize", "40*30mm" },
		},
		Json::object{ { "width", 50 } },
	}));
	auto types = std::vector<Label::Type>();
	auto calls = 0;
	// With the last argument false the callback comes later, so the test has to spin until it has
	// been called.
	Label::reqLabelType(-1, 3, [&](bool ok, std::vector<Label::Type> list) {
		++calls;
		EXPECT_TRUE(ok);
		types = std::move(list);
	}, false);
	ASSERT_TRUE(SpinUntil([&] { return calls > 0; }));
	ASSERT_EQ(types.size(), 2u);
	EXPECT_EQ(types[0].labelType, 2);
	EXPECT_EQ(types[0].typeId, 9);
	// Sizes here are whole numbers read from the start of a text: "40.5mm" gives 40 and "abc"
	// gives 0. The second row sends 50 as a number, which gives 0.
	EXPECT_EQ(types[0].width, 40);
	EXPECT_EQ(types[0].height, 0);
	EXPECT_EQ(types[0].labelSize, "40*30mm");
	EXPECT_EQ(types[1].width, 0);

	struct Case {
		FakeResponse reply;
		bool ok = false;
		bool detail = false;
		QString labelSize;
	};
	// A labelSize in the row is used as sent; without one the text is built from width and height.
	// Data that is an array is refused, yet still comes with a detail whose size is empty.
	const Case cases[] = {
		{ FakeResponse::Reply(LabelRow({ { "labelId", 5 }, { "machineType", "7" } })), true, true, "40*30mm" },
		{ FakeResponse::Reply(LabelRow({ { "labelType", 1 }, { "labelSize", "50mm*5m" } })), true, true, "50mm*5m" },
		{ FakeResponse::Reply(Json::array{ LabelRow({}) }), false, true, QString() },
		// A refusal is an answer; only no reply at all comes without a
		// detail.
		{ FakeResponse::Reply(LabelRow({}), 500), false, true, QString() },
		{ FakeResponse::Drop(), false, false, QString() },
	};
	for (const auto &[reply, ok, detail, labelSize] : cases) {
		server.route("/label/getPreciseLabel", reply);
		// Collecting the answers shows a missing or repeated callback as a wrong size, which is
		// checked before the first element is read.
		auto results = std::vector<std::pair<bool, std::optional<Label::Detail>>>();
		Label::reqLabelDetail(0, "Stock", [&](bool ok, auto detail) {
			results.emplace_back(ok, std::move(detail));
		}, true);
		ASSERT_EQ(results.size(), 1u) << reply.body.toStdString();
		EXPECT_EQ(results[0].first, ok);
		ASSERT_EQ(results[0].second.has_value(), detail);
		if (detail) {
			EXPECT_EQ(results[0].second->labelSize, labelSize);
		}
	}
	server.route("/label/getPreciseLabel", FakeResponse::Reply(LabelRow({
		{ "labelId", 5 },
		{ "typeId", 3 },
		{ "machineType", "7" },
		{ "languageType", "6" },
		{ "width", "50.5" },
	})));
	auto detail = std::optional<Label::Detail>();
	Label::reqLabelDetail(std::nullopt, "Stock", [&](bool, auto value) {
		detail = std::move(value);
	}, true);
	ASSERT_TRUE(detail.has_value());
	EXPECT_EQ(detail->labelId, "5");
	EXPECT_EQ(detail->typeId, 3);
	// The detail keeps machineType as text, where a list record holds a number, and its sizes keep
	// their fraction.
	EXPECT_EQ(detail->machineType, "7");
	EXPECT_EQ(detail->languageType, "6");
	EXPECT_DOUBLE_EQ(detail->width, 50.5);
	EXPECT_DOUBLE_EQ(detail->height, 30.);
	EXPECT_DOUBLE_EQ(detail->editTop, 1.5);
	EXPECT_EQ(detail->labelSize, "50.5*30mm");
	EXPECT_EQ(detail->elementSelectColor, "#FF0000");
}

TEST_F(LabelTest, WaitingRequestsCallBackOnTheCallingWorker) {
	server.route("/label/listLabel", ListReply({ LabelRow({}) }));
	server.route("/label/listSearch", FakeResponse::Reply(Json::array{}));
	auto calls = std::atomic<int>(0);
	auto sameThread = std::atomic<bool>(true);
	auto worker = std::thread([&] {
		const auto self = std::this_thread::get_id();
		Label::reqLabelList(-1, -1, -1, 1, 10, 0, 6, [&](
				bool ok,
				auto labels,
				int,
				int,
				int) {
			// The flag is combined with its old value, so one wrong callback leaves it false
			// whatever follows.
			sameThread = sameThread && ok && (labels.size() == 1)
				&& (std::this_thread::get_id() == self);
			++calls;
		});
		Label::reqLabelSearch("x", 0, 6, [&](bool ok, auto) {
			sameThread = sameThread && ok
				&& (std::this_thread::get_id() == self);
			++calls;
		});
	});
	// Spinning before the join keeps the main thread's events running while the worker waits for
	// its replies; a join at this place would block them.
	EXPECT_TRUE(SpinUntil([&] { return calls == 2; }, 30000));
	worker.join();
	EXPECT_TRUE(sameThread);
}
