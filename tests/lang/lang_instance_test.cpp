/*
 * Tests how a language pack loads a file, stores its values and tells subscribers about changes. A
 * load that can read the file resets the pack to the defaults, applies the entries up to the first
 * syntax error and sets the id "#custom"; an unreadable file leaves the pack as it was. The tr::
 * calls read from the registered pack, so the fixture holds one for the length of each test. Log
 * lines are checked in several tests, so the log is cleared before each one.
 */
#include "lang/lang_instance.h"
#include "lang/lang_keys.h"

#include "lang_test_helpers.h"
#include "support/test_integration.h"

#include <gtest/gtest.h>

#include <QtCore/QResource>

namespace {

using Lang::Keys::lng_about_version;
using Lang::Keys::lng_cancel;
using Lang::Keys::lng_ok;

// GoogleTest builds a new fixture for each test, so every test starts with a fresh pack.
class LangPack : public ::testing::Test {
protected:
	void SetUp() override {
		Tests::Log().clear();
	}
	void TearDown() override {
		Tests::Log().setSkipDebug(true);
	}

	[[nodiscard]] Lang::Instance &pack() {
		return _registered.pack();
	}
	[[nodiscard]] QString value(ushort key) {
		return pack().getValue(key);
	}
	// Compares only the keys that are not listed; a listed key may hold any value, so its own text
	// needs a separate check.
	[[nodiscard]] bool allDefaultExcept(std::initializer_list<ushort> keys) {
		for (ushort i = 0; i != Lang::kKeysCount; ++i) {
			if (std::find(keys.begin(), keys.end(), i) == keys.end()
				&& value(i) != Lang::GetOriginalValue(i)) {
				return false;
			}
		}
		return true;
	}
	bool load(const QByteArray &content) {
		return _registered.load(content);
	}

private:
	Tests::RegisteredPack _registered;

};

} // namespace

TEST_F(LangPack, StartsWithTheDefaultsWithoutCopying) {
	EXPECT_TRUE(pack().id().isEmpty());
	EXPECT_TRUE(allDefaultExcept({}));
	// Equal text would not prove this: the same data pointer shows that the value shares the
	// buffer of the default.
	EXPECT_EQ(
		value(lng_ok).constData(),
		Lang::GetOriginalValue(lng_ok).constData());
}

TEST_F(LangPack, FileChangesOnlyItsKeysAndSetsTheCustomId) {
	auto ids = QStringList();
	// Declared after ids, so it is destroyed first and the subscription ends before the list it
	// writes to.
	auto lifetime = rpl::lifetime();
	pack().idChanges().start(
		[&](QString id) { ids.push_back(id); },
		[](auto &&) {},
		[] {},
		lifetime);

	ASSERT_TRUE(load("\"lng_cancel\" = \"Abbrechen\";\n"));
	EXPECT_EQ(value(lng_cancel), "Abbrechen");
	EXPECT_EQ(tr::lng_cancel(tr::now), "Abbrechen");
	EXPECT_TRUE(allDefaultExcept({ lng_cancel }));
	EXPECT_EQ(pack().id(), "#custom");
	EXPECT_TRUE(pack().name().isEmpty());
	EXPECT_TRUE(pack().absolutePath().endsWith("/f.strings"));
	// One load sends one id, although it also resets the values. The second load sends "#custom"
	// again, so an unchanged id is announced as well.
	EXPECT_EQ(ids, QStringList("#custom"));
	EXPECT_TRUE(Tests::Log().mainLines().isEmpty());

	// Each load starts again from the defaults.
	ASSERT_TRUE(load("\"lng_ok\" = \"Gut\";"));
	EXPECT_EQ(value(lng_cancel), Lang::GetOriginalValue(lng_cancel));
	EXPECT_EQ(value(lng_ok), "Gut");
	EXPECT_EQ(ids.size(), 2);

	pack().reset({ "xx", "Name", "Native" });
	EXPECT_EQ(pack().id(), "xx");
	EXPECT_EQ(pack().nativeName(), "Native");
	EXPECT_TRUE(pack().absolutePath().isEmpty());
	EXPECT_TRUE(allDefaultExcept({}));
	EXPECT_EQ(ids.back(), "xx");
}

TEST_F(LangPack, UnreadableFileChangesNothing) {
	ASSERT_TRUE(load("\"lng_ok\" = \"Gut\";"));
	const auto path = pack().absolutePath();
	// Three ways to be unreadable: no such file, a mark without content, and fewer than three
	// bytes.
	EXPECT_FALSE(pack().loadFromCustomFile(Tests::TempRoot() + "/none.strings"));
	EXPECT_FALSE(load("\xEF\xBB\xBF"));
	EXPECT_FALSE(load("12"));
	EXPECT_EQ(value(lng_ok), "Gut");
	EXPECT_EQ(pack().id(), "#custom");
	EXPECT_EQ(pack().absolutePath(), path);
}

TEST_F(LangPack, SyntaxErrorKeepsTheEntriesBeforeIt) {
	// The load succeeds in spite of the error, since the file itself could be read; the error goes
	// to the log.
	ASSERT_TRUE(load(
		"\"lng_ok\" = \"1\";\n"
		"\"lng_cancel\" = \"2\";\n"
		"\"lng_all\" = 3;\n"
		"\"lng_sure\" = \"4\";\n"));
	EXPECT_EQ(value(lng_ok), "1");
	EXPECT_EQ(value(lng_cancel), "2");
	EXPECT_TRUE(allDefaultExcept({ lng_ok, lng_cancel }));
	EXPECT_EQ(
		Tests::Log().mainLines(),
		QStringList("Lang load errors: Expected string after '=' in key 'lng_all'!"));

	Tests::Log().clear();
	EXPECT_TRUE(load("// only a comment"));
	EXPECT_EQ(
		Tests::Log().mainLines(),
		QStringList("Lang load errors: Got empty lang file content"));

	Tests::Log().clear();
	// A block comment leaves a space behind, so the content is blank but not empty and nothing is
	// logged. The line comment above leaves nothing, which is an error.
	EXPECT_TRUE(load("/* only a block comment */"));
	EXPECT_TRUE(Tests::Log().mainLines().isEmpty());
}

TEST_F(LangPack, UnknownAndCloudKeysAreSkipped) {
	Tests::Log().setSkipDebug(false);
	ASSERT_TRUE(load(
		"\"cloud_lng_x\" = \"a\";\n"
		"\"lng_nope\" = \"b\";\n"
		"\"lng_ok\" = \"first\";\n"
		"\"lng_ok\" = \"second\";\n"));
	// Of two entries for the same key, the later one wins.
	EXPECT_EQ(value(lng_ok), "second");
	EXPECT_TRUE(allDefaultExcept({ lng_ok }));
	const auto debug = Tests::Log().debugLines();
	// The key with the cloud_ prefix is passed over without a warning, which leaves just the one
	// for lng_nope.
	ASSERT_EQ(debug.size(), 1);
	EXPECT_TRUE(debug[0].startsWith("Lang Warning: Unknown key 'lng_nope' ("));
	EXPECT_TRUE(Tests::Log().mainLines().isEmpty());

	Tests::Log().clear();
	Tests::Log().setSkipDebug(true);
	ASSERT_TRUE(load("\"lng_nope\" = \"b\";"));
	EXPECT_TRUE(Tests::Log().debugLines().isEmpty());
}

TEST_F(LangPack, ValuesResolveEscapesAndStoreTagMarkers) {
	ASSERT_TRUE(load(
		"\"lng_ok\" = \"q\\\"b\\\\s\\nn\\tz } // x\";\n"
		"\"lng_about_version\" = \"Ver {version}!\";\n"
		"\"lng_qrcode_count\" = \"{total} / {limit}\";\n"));
	EXPECT_EQ(value(lng_ok), "q\"b\\s\nn\\tz } // x");
	// The tag is stored as a marker and not as "{version}", so the pack does not hold the text as
	// it stands in the file.
	EXPECT_EQ(value(lng_about_version), "Ver " + Lang::TagMarker(9) + "!");
	EXPECT_EQ(
		tr::lng_about_version(tr::now, lt_version, "2.0"),
		"Ver 2.0!");
	// Values are matched by tag and not by position: limit is passed first but appears last in the
	// text.
	EXPECT_EQ(
		tr::lng_qrcode_count(tr::now, lt_limit, "3", lt_total, "10"),
		"10 / 3");
}

TEST_F(LangPack, TagErrorsAreLoggedAndKeepTheOldText) {
	ASSERT_TRUE(load(
		"\"lng_about_version\" = \"V{version}\";\n"
		"\"lng_about_version\" = \"{year}\";\n"
		"\"lng_about_version\" = \"{version}{version}\";\n"
		"\"lng_about_version\" = \"{Version}\";\n"
		"\"lng_about_version\" = \"{ version}\";\n"
		"\"lng_about_version\" = \"{version\";\n"
		"\"lng_about_version\" = \"{ver-sion}\";\n"
		"\"lng_about_version\" = \"x{\";\n"
		"\"lng_ok\" = \"{month}\";\n"
		"\"lng_cancel\" = \"a } b\";\n"));
	// Each faulty entry is refused as a whole, so the first, valid one stays in place. lng_ok has
	// no tags of its own and keeps its default, and a lone closing brace is plain text.
	EXPECT_EQ(value(lng_about_version), "V" + Lang::TagMarker(9));
	EXPECT_EQ(value(lng_ok), Lang::GetOriginalValue(lng_ok));
	EXPECT_EQ(value(lng_cancel), "a } b");
	// The messages follow the order of the entries. A tag name ends at the first character it may
	// not hold, so "{ver-sion}" is reported as 'ver'.
	const auto expected = QStringList{
		"Lang Error: Unexpected tag (key 'lng_about_version:year')",
		"Lang Error: Repeated tag (key 'lng_about_version:version')",
		"Lang Error: Unknown tag (key 'lng_about_version:Version')",
		"Lang Error: Expected tag name (key 'lng_about_version')",
		"Lang Error: Expected '}' after tag name (key 'lng_about_version:version')",
		"Lang Error: Expected '}' after tag name (key 'lng_about_version:ver')",
		"Lang Error: Expected tag name (key 'lng_about_version')",
		"Lang Error: Unexpected tag (key 'lng_ok:month')",
	};
	EXPECT_EQ(Tests::Log().mainLines(), expected);
}

TEST_F(LangPack, PackedEnglishFileGivesTheDefaults) {
	ASSERT_TRUE(pack().loadFromCustomFile(":/langs/lang.strings"));
	EXPECT_EQ(pack().absolutePath(), ":/langs/lang.strings");
	EXPECT_TRUE(allDefaultExcept({}));
	EXPECT_TRUE(Tests::Log().mainLines().isEmpty());
}

TEST_F(LangPack, HostileContentNeverCrashes) {
	// The lengths 17 and 15 are given because the literals hold a zero byte. Inside a value the
	// byte is kept; inside a key it is a syntax error and the entry is dropped.
	ASSERT_TRUE(load(QByteArray("\"lng_ok\" = \"a\0b\";", 17)));
	EXPECT_EQ(value(lng_ok), QString::fromLatin1("a\0b", 3));

	ASSERT_TRUE(load(QByteArray("\"lng\0ok\" = \"x\";", 15)));
	EXPECT_TRUE(allDefaultExcept({}));

	// The bad tag makes the pack refuse the whole value. The same bytes without the braces are
	// stored as some non-empty text.
	ASSERT_TRUE(load("\"lng_ok\" = \"\xC3\x28\xFF{\xFE}\";"));
	EXPECT_EQ(value(lng_ok), Lang::GetOriginalValue(lng_ok));
	ASSERT_TRUE(load("\"lng_ok\" = \"\xC3\x28\xFF\";"));
	EXPECT_FALSE(value(lng_ok).isEmpty());

	// An unclosed comment runs to the end of the file and takes lng_cancel with it.
	ASSERT_TRUE(load("\"lng_ok\" = \"A\"; /* never closed \"lng_cancel\" = \"B\";"));
	EXPECT_EQ(value(lng_ok), "A");
	EXPECT_TRUE(allDefaultExcept({ lng_ok }));

	auto many = QByteArray();
	// Every thousandth entry sets lng_ok, the last time at 99000. The content comes to about
	// 701,000 bytes, below the size limit.
	for (auto i = 0; i != 100000; ++i) {
		many += (i % 1000) ? "\"a\"=\"\";" : "\"lng_ok\"=\"" + QByteArray::number(i) + "\";";
	}
	ASSERT_LT(many.size(), 1024 * 1024);
	ASSERT_TRUE(load(many));
	EXPECT_EQ(value(lng_ok), "99000");
}

TEST_F(LangPack, UpdateStreamReachesSubscribers) {
	auto fired = 0;
	auto lifetime = rpl::lifetime();
	pack().updated().start(
		[&](auto &&) { ++fired; },
		[](auto &&) {},
		[] {},
		lifetime);
	pack().fireUpdated();
	EXPECT_EQ(fired, 1);
	// Destroying the lifetime ends the subscription, so the second call no longer changes the
	// count.
	lifetime.destroy();
	pack().fireUpdated();
	EXPECT_EQ(fired, 1);
}

// Has no fixture, so no pack is registered here. Each statement runs in a child process that must
// die from the signal, and the last argument is a pattern for its error output, which is why the
// parentheses are escaped.
TEST(LangPackDeathTest, ReadingWithoutAPackOrPastTheTableDies) {
	EXPECT_EXIT(
		{
			(void)Lang::details::Current(lng_ok);
		},
		::testing::KilledBySignal(SIGSEGV),
		"Application::Instance != nullptr");
	EXPECT_EXIT(
		{
			Tests::RegisteredPack registered;
			(void)Lang::details::Current(Lang::kKeysCount);
		},
		::testing::KilledBySignal(SIGSEGV),
		"key < _values.size\\(\\)");
}
