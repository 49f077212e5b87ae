#include "Util/json_util.h"

#include "support/test_integration.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <thread>

namespace {

using Util::JsonUtil;

TEST(JsonUtilTest, IntegersFromNumbersAndNumericTexts) {
	struct Case {
		json11::Json value;
		int expected;
	};
	const Case cases[] = {
		{ 12, 12 },
		{ 12.7, 12 },
		{ -3, -3 },
		{ "12", 12 },
		{ "-7", -7 },
		{ "12.5", 0 },
		{ "12a", 0 },
		{ "", 0 },
		{ true, 0 },
		{ nullptr, 0 },
		{ json11::Json::array{ 1 }, 0 },
	};
	const auto &json = JsonUtil::instance();
	for (const auto &test : cases) {
		EXPECT_EQ(json.jsonToInt(test.value), test.expected)
			<< test.value.dump();
	}
}

TEST(JsonUtilTest, ObjectsFromText) {
	const auto &json = JsonUtil::instance();
	const auto object = json.qstringToQJsonObject(R"({"a": 1, "b": "x"})");
	EXPECT_EQ(object.value("a").toInt(), 1);
	EXPECT_EQ(object.value("b").toString(), "x");
	EXPECT_TRUE(json.qstringToQJsonObject("[1, 2]").isEmpty());
	EXPECT_TRUE(json.qstringToQJsonObject("{broken").isEmpty());

	auto target = QJsonObject{ { "a", 1 } };
	json.setValue(target, "a", QVariant(QStringList{ "x", "y" }));
	json.setValue(target, "b", QVariant(2.5));
	EXPECT_EQ(target.value("a").toArray().size(), 2);
	EXPECT_EQ(target.value("b").toDouble(), 2.5);
}

TEST(JsonUtilTest, OutsideTextsKeepTheLastOfARepeatedKey) {
	// Qt's own reader loses the replaced value of a repeated key, which
	// the sanitizer build reports as a leak.
	struct Case {
		QByteArray text;
		bool read = false;
		QJsonDocument expected;
	};
	const Case cases[] = {
		{ R"({"":[0],"":0})", true, QJsonDocument(QJsonObject{ { "", 0 } }) },
		{ R"({"a":{"b":[1,{"c":"x"}]},"a":"y","z":null})", true,
			QJsonDocument(QJsonObject{ { "a", "y" }, { "z", QJsonValue() } }) },
		{ R"([{"k":[1],"k":[2,3]},true])", true, QJsonDocument(QJsonArray{
			QJsonObject{ { "k", QJsonArray{ 2, 3 } } },
			true,
		}) },
		{ "\"text\"", false, QJsonDocument() },
		{ "{broken", false, QJsonDocument() },
		{ "", false, QJsonDocument() },
	};
	for (const auto &[text, read, expected] : cases) {
		const auto document = JsonUtil::ReadDocument(text);
		ASSERT_EQ(document.has_value(), read) << text.constData();
		if (read) {
			EXPECT_EQ(*document, expected) << text.constData();
		}
	}
	EXPECT_EQ(
		JsonUtil::instance().qstringToQJsonObject(R"({"a":[1],"a":2})"),
		QJsonObject({ { "a", 2 } }));

	// Without repeats, what Qt's reader gives, written back the same:
	// numbers keep every digit a double holds.
	const auto plain = QByteArray(R"({"x":0.1234567890123,"n":9007199254740993,)"
		R"("m":-9223372036854775808,"d":1e300,"f":2.5,"s":"\u00e9\ud83d\ude00",)"
		R"("a":[[],{},null,false]})");
	const auto document = JsonUtil::ReadDocument(plain);
	ASSERT_TRUE(document.has_value());
	EXPECT_EQ(document->toJson(), QJsonDocument::fromJson(plain).toJson());
	const auto object = document->object();
	EXPECT_EQ(object.value("x").toDouble(), 0.1234567890123);
	EXPECT_EQ(
		object.value("m").toVariant().toLongLong(),
		std::numeric_limits<qint64>::min());
	EXPECT_EQ(object.value("s").toString(), QString::fromUtf8("é😀"));
}

TEST(JsonUtilTest, ArraysRoundTripThroughTheLocalFileForm) {
	auto dir = QTemporaryDir();
	ASSERT_TRUE(dir.isValid());
	const auto path = dir.filePath("list.json");
	const auto array = QJsonArray{
		QJsonObject{ { "name", QString::fromUtf8("标签 ✓") }, { "size", 40 } },
		2,
		"three",
	};
	const auto &json = JsonUtil::instance();
	ASSERT_TRUE(json.saveJsonToFile(array, path));
	auto file = QFile(path);
	ASSERT_TRUE(file.open(QIODevice::ReadOnly));
	const auto stored = file.readAll();
	file.close();
	// Stored as Base64 of the indented text.
	EXPECT_TRUE(QByteArray::fromBase64(stored).contains("\n    {\n"));
	EXPECT_EQ(json.loadJsonArrayFromFile(path), array);

	// Base64 written by anyone else reads the same.
	ASSERT_TRUE(file.open(QIODevice::WriteOnly));
	file.write(QByteArray(R"([{"a": 1}, 2])").toBase64());
	file.close();
	EXPECT_EQ(json.loadJsonArrayFromFile(path).size(), 2);
}

TEST(JsonUtilTest, UnreadableOrUnwritableFilesGiveEmptyResults) {
	auto dir = QTemporaryDir();
	ASSERT_TRUE(dir.isValid());
	const auto &json = JsonUtil::instance();
	Tests::Log().clear();
	const auto missing = dir.filePath("missing.json");
	EXPECT_TRUE(json.loadJsonArrayFromFile(missing).isEmpty());
	EXPECT_TRUE(Tests::Log().mainContains(
		"Couldn't open file for reading: " + missing));

	const auto nowhere = dir.filePath("no/such/folder/list.json");
	EXPECT_FALSE(json.saveJsonToFile(QJsonArray{ 1 }, nowhere));
	EXPECT_TRUE(Tests::Log().mainContains(
		"Couldn't open file for writing: " + nowhere));

	const auto object = dir.filePath("object.json");
	ASSERT_TRUE(json.saveJsonToFile(QJsonArray{ 1 }, object));
	auto file = QFile(object);
	ASSERT_TRUE(file.open(QIODevice::WriteOnly));
	file.write(R"({"not": "an array"})");
	file.close();
	EXPECT_TRUE(json.loadJsonArrayFromFile(object).isEmpty());
}

TEST(JsonUtilTest, OneInstanceForEveryThread) {
	auto seen = std::vector<const JsonUtil*>(8);
	auto threads = std::vector<std::thread>();
	for (auto i = 0; i != 8; ++i) {
		threads.emplace_back([&seen, i] {
			seen[i] = &JsonUtil::instance();
		});
	}
	for (auto &thread : threads) {
		thread.join();
	}
	for (const auto instance : seen) {
		EXPECT_EQ(instance, &JsonUtil::instance());
	}
}

} // namespace
