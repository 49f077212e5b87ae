/*
 * Checks the path of a request and its reply: key names, the JSON envelope with its code and data,
 * the AES layer on bodies, and the headers that are sent. The cipher tests set the key through an
 * environment variable, and the guard object must outlive the calls because the key is looked up
 * at run time. The endpoint tests start an application and then a fake server, send through the
 * REST client and inspect what the server recorded. The expiry test depends on login state,
 * settings and the saved file, so it resets all three before each run.
 */
#include "Data/data_util.h"

#include "Data/data_endpoints.h"
#include "Data/data_login.h"
#include "Net/qaes_encryption.h"
#include "Net/rest_client.h"
#include "Storage/storage.h"
#include "core/core_settings.h"
#include "rpl/lifetime.h"
#include "rpl/with_next.h"
#include "support/fake_http_server.h"
#include "support/scoped_env.h"
#include "support/test_application.h"
#include "support/test_integration.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace {

using namespace Tests;
using Data::DataUtil;

constexpr auto kVectorKey = "0123456789abcdef";

// The setting lasts as long as the returned guard, so callers keep it in a named variable even
// when they never read it. An empty optional stands for an unset variable.
[[nodiscard]] ScopedEnv BodyKey(std::optional<QByteArray> key) {
	return ScopedEnv("TAVRIO_CONNECT_BODY_KEY", std::move(key));
}

// Enciphers whole blocks as they are, so a test can choose the bytes that
// deciphering finds at the end.
[[nodiscard]] QByteArray RawBlocks(const QByteArray &plain) {
	// ZERO padding adds nothing to input that already fills whole 16-byte blocks. With the usual
	// padding mode an extra block would follow, and the chosen last byte would no longer be the
	// last one.
	return QAESEncryption(
		QAESEncryption::AES_128,
		QAESEncryption::ECB,
		QAESEncryption::ZERO).encode(plain, kVectorKey);
}

[[nodiscard]] json11::Json Parsed(const char *text) {
	auto error = std::string();
	return json11::Json::parse(text, error);
}

} // namespace

// The expected list repeats typeId and typeName near its end: those are the font keys, which are
// separate members with the same text. Removing the apparent duplicates would break both the count
// and the order.
TEST(KeyCollect, SuccessCodeAndTheNinetyNineKeysInOrder) {
	const char *expected[] = {
		"code", "msg", "data", "typeId", "typeIcon", "languageType",
		"typeName", "typeNameTC", "typeNameEN", "typeNameFR", "typeNameIT",
		"typeNameDE", "typeNameES", "typeNameJA", "stickerList",
		"stickerOpenDTOList", "stickerId", "typeIds", "stickerName",
		"imageUrl", "total", "rows", "pageNum", "pageSize", "adminFlag",
		"labelId", "labelName", "labelSn", "orderNum", "machineType",
		"width", "height", "labelSize", "editTop", "editBottom", "editLeft",
		"editRight", "editorType", "sceneType", "elementSelectColor",
		"previewUrl", "status", "creatorName", "createTime", "labelType",
		"paperType", "labelTypeIdList", "direction", "printBackground",
		"size", "direct", "templateId", "templateName", "labelList",
		"excelFileFlag", "json", "excelFile", "fileId", "fileName",
		"fileOriginalName", "fileUrl", "cloud", "mileage", "printContent",
		"printSource", "systemType", "terminalType", "serialNumberPrefix",
		"consumableMatchStatus", "printCount", "printStatus", "machineSn",
		"printPreviewUrl", "userInfo", "userId", "nickname", "avatar",
		"region", "token", "phone", "email", "typeId", "typeName", "fontId",
		"fontName", "coverUrl", "resourceUrl", "pcCoverUrl", "idList",
		"replaceFlag", "eventType", "language", "system", "model", "value",
		"element", "type", "number", "time",
	};
	constexpr auto names = Data::KC.names();
	static_assert(names.size() == 99);
	// The lengths must agree before the loop, since it indexes both arrays with one counter.
	ASSERT_EQ(std::size(expected), names.size());
	for (auto i = 0; i != int(names.size()); ++i) {
		EXPECT_STREQ(names[i], expected[i]) << i;
	}
	EXPECT_EQ(Data::KC.success, 200);
	EXPECT_STREQ(Data::KC.fontTypeId, "typeId");
	EXPECT_STREQ(Data::KC.fontTypeName, "typeName");
	EXPECT_STREQ(Data::KC.pcCoverUrl, "pcCoverUrl");
}

// Two judgements are compared for each body. parseJson accepts an integer code of 200 together
// with a data member, while parse hands back the code itself, or -1 when there is no usable one. A
// body with code 200 but no data therefore gives false and 200, whereas a null data member counts
// as present and is delivered.
TEST(ReplyCheck, JudgesTheEnvelope) {
	struct Case {
		const char *body = nullptr;
		bool ok = false;
		const char *data = nullptr; // what onData receives, as JSON
		int code = -1; // what Data::parse returns
	};
	const Case cases[] = {
		{ "", false },
		{ "not json", false },
		{ "[{\"code\": 200, \"data\": 1}]", false },
		{ "{\"code\": 200, \"data\": null}", true, "null", 200 },
		{ "{\"code\": 200, \"msg\": \"ok\"}", false, nullptr, 200 },
		{ "{\"code\": \"200\", \"data\": 1}", false },
		{ "{\"code\": 200.0, \"data\": [1]}", true, "[1]", 200 },
		{ "{\"code\": 500, \"msg\": \"no\", \"data\": {\"a\": 1}}", false, nullptr, 500 },
		{ "{\"msg\": \"no code\", \"data\": 1}", false },
		{ "{\"code\": 200, \"data\": {\"b\": [true]}}", true, "{\"b\": [true]}", 200 },
		{ "{\"code\": 200, \"data\": \"text\"", false },
	};
	for (const auto &[body, ok, data, code] : cases) {
		auto received = std::vector<json11::Json>();
		const auto onData = [&](const json11::Json &value) {
			received.push_back(value);
		};
		// Both functions get the same callback, so an accepted body leaves two equal values in the
		// list and a refused one leaves none.
		EXPECT_EQ(DataUtil::parseJson(body, onData), ok) << body;
		EXPECT_EQ(Data::parse(body, onData), code) << body;
		if (ok) {
			ASSERT_EQ(received.size(), 2u) << body;
			EXPECT_EQ(received[0], Parsed(data)) << body;
			EXPECT_EQ(received[1], Parsed(data)) << body;
		} else {
			EXPECT_TRUE(received.empty()) << body;
		}
		// Leaving out the callback must not change the verdict.
		EXPECT_EQ(DataUtil::parseJson(body), ok) << body;
	}
}

// The expiry code makes the parse fail at once, but the session is ended later from the event
// loop. The test runs this once from the main thread and once from a short-lived worker.
TEST(ReplyCheck, ExpiredSessionEndsAboutOneHundredMillisecondsLater) {
	auto application = TestApplication();
	const auto login = Data::Login::getInstance();
	auto events = std::vector<int>();
	auto lifetime = rpl::lifetime();
	login->loginEvents() | rpl::with_next([&](int event) {
		events.push_back(event);
	}, lifetime);

	const auto expired = QByteArray("{\"code\": 20101, \"msg\": \"expired\"}");
	const auto check = [&](bool onWorker) {
		events.clear();
		// The token is put in the login object, the settings and the saved file, because ending
		// the session has to clear all three. Reading the file back first proves that the later
		// empty value is a change.
		login->setToken("session-token");
		application.settings().token = QString("session-token");
		application.storage().impl().writeSettings();
		ASSERT_EQ(application.readSavedSettings()->token.current(),
			"session-token");

		auto called = false;
		const auto onData = [&](const json11::Json&) { called = true; };
		// Starts at the opposite of the expected value, so a worker that never stored its result
		// would fail the check.
		auto result = true;
		if (onWorker) {
			// That thread ends at once: its own timer would never fire.
			std::thread([&] {
				result = DataUtil::parseJson(expired, onData);
			}).join();
		} else {
			result = DataUtil::parseJson(expired, onData);
		}
		EXPECT_FALSE(result);
		EXPECT_FALSE(called);
		// No events have been processed since the parse, so the token must still be there. A
		// caller can finish its own work before the session goes away.
		EXPECT_EQ(login->token(), "session-token");

		ASSERT_TRUE(SpinUntil([&] { return !events.empty(); })) << onWorker;
		EXPECT_EQ(events, std::vector<int>{ 7 });
		EXPECT_TRUE(login->token().isEmpty());
		EXPECT_TRUE(application.settings().token.current().isEmpty());
		EXPECT_TRUE(application.readSavedSettings()->token.current().isEmpty());
		// Waits well beyond the first event, so that a second logout event from the same reply
		// would be noticed.
		SpinFor(300);
		EXPECT_EQ(events, std::vector<int>{ 7 }) << onWorker;
	};
	check(false);
	check(true);
}

// Fixed pairs pin the cipher in both directions. The empty body still gives 24 base64 characters,
// which is one 16-byte block of padding, and a body of exactly 16 bytes grows to two blocks.
TEST(BodyCipher, KnownBodiesWithTheVectorKey) {
	const auto key = BodyKey(kVectorKey);
	struct Case {
		QByteArray body;
		QByteArray base64;
	};
	const Case cases[] = {
		{ "", "N3Ii4GGpJMWRzZwn6hY+1A==" },
		{ "{\"a\": 1}", "wnKCP5t1rZiIFJayHHcPCw==" },
		{ "0123456789abcdef",
			"cnJ+iB7c/QEApxhoeQm1ZTdyIuBhqSTFkc2cJ+oWPtQ=" },
	};
	for (const auto &[body, base64] : cases) {
		EXPECT_EQ(DataUtil::encryptBody(body), base64) << body.constData();
		EXPECT_EQ(
			Data::decryptAES128(QByteArray::fromBase64(base64), kVectorKey),
			body) << body.constData();
	}
	// 17 bytes are padded to 32, and base64 turns 32 bytes into 11 groups of 4 characters, which
	// makes 44.
	EXPECT_EQ(DataUtil::encryptBody(QByteArray(17, 'x'))->size(), 44);
	// There is no random part in the output: equal bodies give equal text under one key. The
	// request test below relies on this when it compares a sent body with a fresh encryption.
	EXPECT_EQ(DataUtil::encryptBody("{\"same\": 1}"),
		DataUtil::encryptBody("{\"same\": 1}"));
}

// The last byte is taken as a signed count of bytes to drop. It is applied when it is positive and
// no longer than the data; otherwise the text stays whole. For a 16-byte text ending in 0x05, 16 -
// 5 leaves 11 bytes, although the other four dropped bytes are not padding.
TEST(BodyCipher, LenientUnpadding) {
	struct Case {
		QByteArray plain; // whole blocks, enciphered as they are
		QByteArray expected;
	};
	const auto text = QByteArray("fifteen bytes..");
	const Case cases[] = {
		{ text + char(0x20), text + char(0x20) }, // 32 > 16: kept
		{ text + char(0x80), text + char(0x80) }, // negative: kept
		{ text + char(0xFF), text + char(0xFF) },
		{ text + char(0x00), text + char(0x00) },
		{ text + char(0x01), text },
		{ text + char(0x05), text.left(11) }, // pad bytes unchecked
		{ QByteArray(16, char(0x10)), QByteArray() },
		{ text + char(0x10) + QByteArray(16, char(0x10)), text + char(0x10) },
		// The largest count that is taken, and one past the length.
		{ QByteArray(127, 'p') + char(0x7F), QByteArray(1, 'p') },
		{ QByteArray(31, 'p') + char(0x21), QByteArray(31, 'p') + char(0x21) },
	};
	for (const auto &[plain, expected] : cases) {
		EXPECT_EQ(Data::decryptAES128(RawBlocks(plain), kVectorKey), expected)
			<< plain.toHex().constData();
	}
	// Empty input and lengths that are not a multiple of 16, such as 15 and 33, give an empty
	// result instead of a partial one.
	EXPECT_TRUE(Data::decryptAES128(QByteArray(), kVectorKey).isEmpty());
	EXPECT_TRUE(Data::decryptAES128(QByteArray(15, 'x'), kVectorKey).isEmpty());
	EXPECT_TRUE(Data::decryptAES128(QByteArray(33, 'x'), kVectorKey).isEmpty());
}

TEST(BodyCipher, PayloadsThatDoNotDecipherFail) {
	const auto key = BodyKey(kVectorKey);
	const auto payload = [](const QByteArray &plain) {
		return json11::Json(RawBlocks(plain).toBase64().toStdString());
	};

	// The text ends at the first zero byte.
	auto zeroInside = QByteArray("{\"a\": 1}");
	zeroInside += '\0';
	zeroInside += "garbage";
	const auto cut = DataUtil::decryptData(payload(zeroInside));
	ASSERT_TRUE(cut.has_value());
	EXPECT_EQ(*cut, Parsed("{\"a\": 1}"));

	// Dereferencing is allowed because the key guard above is in force; without a key the optional
	// would be empty.
	const auto good = *DataUtil::encryptBody("{\"token\": \"t\"}");
	EXPECT_EQ(
		DataUtil::decryptData(json11::Json(good.toStdString())),
		Parsed("{\"token\": \"t\"}"));
	// Characters outside the alphabet are skipped.
	EXPECT_EQ(
		DataUtil::decryptData(json11::Json((" " + good + "\n").toStdString())),
		Parsed("{\"token\": \"t\"}"));

	// Each entry fails at a different stage: the block length, the base64 text, the JSON type or
	// the final parse. The first drops one base64 group from 24 characters, leaving 20, which
	// decode to 15 bytes. The sixteen x bytes survive unpadding because 120 is larger than 16, and
	// then fail as JSON.
	const json11::Json bad[] = {
		json11::Json(good.left(good.size() - 4).toStdString()), // 15 bytes
		json11::Json("%%%%"),
		json11::Json(""),
		json11::Json(42),
		json11::Json(json11::Json::object{ { "a", 1 } }),
		json11::Json(),
		payload(QByteArray(16, 'x')), // no JSON inside
	};
	for (const auto &data : bad) {
		EXPECT_FALSE(DataUtil::decryptData(data).has_value()) << data.dump();
	}
}

// A usable key is 16 bytes of printable ASCII. Two cases have the wrong length, 15 and 17 bytes.
// The last two are 16 bytes long but contain a non-ASCII letter and a tab, so counting bytes alone
// would let them through.
TEST(BodyCipher, KeyIsTheRunTimeSettingOrNothing) {
	EXPECT_TRUE(Data::kAes128Key.isEmpty());
	const std::pair<std::optional<QByteArray>, QByteArray> cases[] = {
		{ std::nullopt, QByteArray() }, // the build's key: none here
		{ kVectorKey, kVectorKey },
		{ "0123456789abcde", QByteArray() },
		{ "0123456789abcdefg", QByteArray() },
		{ "0123456789abcd\xc3\xa9", QByteArray() },
		{ "0123456789abcd\te", QByteArray() },
	};
	for (const auto &[value, expected] : cases) {
		const auto key = BodyKey(value);
		EXPECT_EQ(DataUtil::bodyKey(), expected)
			<< value.value_or("(unset)").constData();
	}
	const auto missing = BodyKey(std::nullopt);
	// With no key, both directions report failure through an empty optional, so callers have to
	// test the result before using it.
	EXPECT_FALSE(DataUtil::encryptBody("{}").has_value());
	EXPECT_FALSE(DataUtil::decryptData(
		json11::Json("N3Ii4GGpJMWRzZwn6hY+1A==")).has_value());
}

TEST(Endpoints, FormGetCarriesItsLabelAndParametersOnly) {
	auto application = TestApplication();
	auto server = FakeHttpServer();
	server.useAsBaseUrl("/api");
	server.route(
		Data::Endpoints::kListFont,
		FakeResponse::Reply(json11::Json::object{ { "total", 0 } }));

	// Starts at -1, so the expected 0 can only come from the reply handler. It is read straight
	// after the call, which means the handler must have run before get returned.
	auto total = -1;
	const auto ok = Net::RestClient::get(
		DataUtil::url(Data::Endpoints::kListFont),
		true,
		DataUtil::headers(DataUtil::Label::Form),
		{
			{ "adminFlag", "0" },
			{ "pageNum", "1" },
			{ "pageSize", "99" },
			{ "typeId", "3" },
		},
		[&](QByteArray body) {
			DataUtil::parseJson(body, [&](const json11::Json &data) {
				total = data[Data::KC.total].int_value();
			});
		},
		nullptr);
	ASSERT_TRUE(ok);
	EXPECT_EQ(total, 0);
	const auto request = server.last(Data::Endpoints::kListFont);
	ASSERT_NE(request, nullptr);
	EXPECT_EQ(request->method, "GET");
	EXPECT_EQ(request->path, "/api/font/listFont");
	EXPECT_EQ(
		request->header("Content-Type"),
		"application/x-www-form-urlencoded");
	// The headers call did not ask for a token, so the header has to be absent, not merely empty.
	EXPECT_FALSE(request->hasHeader("Authorization"));
	// Despite the form content type, the parameters of a GET travel in the URL query and the body
	// stays empty.
	EXPECT_TRUE(request->body.isEmpty());
	EXPECT_EQ(request->queryItems(), (std::vector<std::pair<QString, QString>>{
		{ "adminFlag", "0" },
		{ "pageNum", "1" },
		{ "pageSize", "99" },
		{ "typeId", "3" },
	}));
}

TEST(Endpoints, TokenRequestsSendTheBareToken) {
	auto application = TestApplication();
	auto server = FakeHttpServer();
	server.useAsBaseUrl();
	server.route(
		Data::Endpoints::kSavedTemplateById,
		FakeResponse::Reply(json11::Json::object{ { "templateId", 5 } }));
	// The space inside the token shows that the value goes into the header unchanged, with no
	// scheme word in front and no escaping.
	Data::Login::getInstance()->setToken("tok en-42");

	auto calls = 0;
	ASSERT_TRUE(Net::RestClient::get(
		DataUtil::url(Data::Endpoints::kSavedTemplateById),
		true,
		DataUtil::headers(DataUtil::Label::Json, true),
		{ { "templateId", "5" } },
		[&](QByteArray) { ++calls; },
		nullptr));
	EXPECT_EQ(calls, 1);
	const auto request = server.last(Data::Endpoints::kSavedTemplateById);
	ASSERT_NE(request, nullptr);
	EXPECT_EQ(request->header("Authorization"), "tok en-42");
	EXPECT_EQ(request->header("Content-Type"), "application/json");

	EXPECT_EQ(
		DataUtil::headers(DataUtil::Label::None),
		Net::Headers());
}

TEST(Endpoints, EncipheredRequestsAndReplies) {
	auto application = TestApplication();
	auto server = FakeHttpServer();
	server.useAsBaseUrl();
	// Starts from an empty log, so the lines scanned at the end belong to this exchange.
	Log().clear();

	const auto event = QByteArray("[{\"eventType\":\"create_label\"}]");
	server.route(Data::Endpoints::kDataEvent, FakeResponse::Code(200));
	auto answered = 0;
	EXPECT_TRUE(DataUtil::postEncrypted(
		DataUtil::url(Data::Endpoints::kDataEvent),
		event,
		true,
		{},
		[&](QByteArray) { ++answered; },
		nullptr));
	EXPECT_EQ(answered, 1);
	const auto request = server.last(Data::Endpoints::kDataEvent);
	ASSERT_NE(request, nullptr);
	EXPECT_EQ(request->header("Content-Type"), "application/json");
	// The recorded request is checked twice: once as the text the server deciphered, and once as
	// the raw body against a new encryption of the same event.
	EXPECT_EQ(request->deciphered, event);
	EXPECT_EQ(request->body, DataUtil::encryptBody(event));

	const auto signIn = Parsed(
		"{\"token\": \"t-1\", \"userInfo\": {\"userId\": 7}}");
	server.route(
		Data::Endpoints::kLoginEmail,
		FakeResponse::EncipheredReply(signIn));
	// Stays empty unless the callback runs, so the later comparison covers both that it was called
	// and what it received.
	auto received = std::optional<json11::Json>();
	ASSERT_TRUE(Net::RestClient::post(
		DataUtil::url(Data::Endpoints::kLoginEmail),
		"{\"credentials\":\"1234\",\"username\":\"a@b.c\"}",
		true,
		DataUtil::headers(DataUtil::Label::Json),
		[&](QByteArray body) {
			EXPECT_TRUE(DataUtil::parseEncryptedJson(
				body,
				[&](const json11::Json &data) { received = data; }));
		},
		nullptr));
	EXPECT_EQ(received, signIn);

	// A reply whose "data" is no enciphered text fails the check.
	EXPECT_FALSE(DataUtil::parseEncryptedJson(
		"{\"code\": 200, \"data\": {\"token\": \"t\"}}",
		[&](const json11::Json&) { ADD_FAILURE(); }));

	// The key and the sign-in data never reach the log.
	for (const auto &line : Log().mainLines() + Log().debugLines()) {
		EXPECT_FALSE(line.contains(FakeHttpServer::kBodyKey));
		EXPECT_FALSE(line.contains("t-1"));
	}
}

TEST(Endpoints, WithoutABodyKeyNothingEncipheredIsSent) {
	auto application = TestApplication();
	auto server = FakeHttpServer();
	server.useAsBaseUrl();
	// The value has 9 bytes, so it is refused as a key. The guard is declared after the server and
	// is therefore undone before the server is destroyed.
	const auto missing = BodyKey("short key");
	Log().clear();

	auto failures = std::vector<QNetworkReply::NetworkError>();
	EXPECT_FALSE(DataUtil::postEncrypted(
		DataUtil::url(Data::Endpoints::kDataUser),
		"{\"machineSn\":\"x\"}",
		false,
		{},
		[&](QByteArray) { ADD_FAILURE(); },
		[&](QNetworkReply::NetworkError error) { failures.push_back(error); }));
	// Gives the event loop time to deliver the failure and any request that slipped out.
	// Afterwards there must be one error and no hit on the server.
	SpinFor(50);
	EXPECT_EQ(failures, std::vector{ QNetworkReply::UnknownNetworkError });
	EXPECT_EQ(server.hits(Data::Endpoints::kDataUser), 0);
	const auto lines = Log().mainLines();
	ASSERT_EQ(lines.size(), 1);
	EXPECT_TRUE(lines[0].contains("no body key"));
	EXPECT_FALSE(lines[0].contains("short key"));

	// The reply itself is well formed and properly enciphered, so the missing key is what makes it
	// fail.
	const auto reply = QByteArray("{\"code\": 200, \"data\": \"")
		+ FakeHttpServer::Encipher("{\"token\": \"t\"}")
		+ "\"}";
	EXPECT_FALSE(DataUtil::parseEncryptedJson(reply, nullptr));
}

TEST(DataUtil, OneInstanceWhateverTheThread) {
	// Sized before the threads start: each one writes to its own element, so no lock is needed and
	// the vector never reallocates under them.
	auto utils = std::vector<std::shared_ptr<DataUtil>>(8);
	auto threads = std::vector<std::thread>();
	for (auto i = 0; i != 8; ++i) {
		// The index is captured by value because the loop changes it while the threads are
		// running.
		threads.emplace_back([&, i] { utils[i] = DataUtil::instance(); });
	}
	for (auto &thread : threads) {
		thread.join();
	}
	EXPECT_NE(utils[0], nullptr);
	for (const auto &util : utils) {
		EXPECT_EQ(util, utils[0]);
	}
}
