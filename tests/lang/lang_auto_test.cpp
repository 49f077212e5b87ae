/*
 * Checks a table of language keys by name, index, default text and tags, then checks that a
 * generator script rejects damaged input. The key index ties the table tests together: names are
 * looked up to get it, and default texts and allowed tags are read by it, with kKeysCount standing
 * for no key. Many indices, texts and counts are written out by hand, so renumbering the keys
 * means updating them here. The generator test edits copies of the checked-in strings file in
 * memory, runs the script on them as child processes and compares exit codes and error text. No
 * test depends on state left by another.
 */
#include "lang/lang_keys.h"

#include "lang_test_helpers.h"

#include <gtest/gtest.h>

#include <QtCore/QProcess>

#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

// Looks a name up from a heap block of exactly its size, so a read past
// the given length shows under the address sanitizer.
ushort LookUp(const QByteArray &name) {
	const auto size = std::size_t(name.size());
	// The copy has no terminating zero, so the lookup can rely only on the size it is given. The
	// empty name is the one case where the block is larger than the name.
	const auto block = std::make_unique<char[]>(std::max(size, std::size_t(1)));
	std::memcpy(block.get(), name.constData(), size);
	return Lang::GetKeyIndex(QLatin1String(block.get(), int(size)));
}

QString Marker(ushort tag) {
	return Lang::TagMarker(tag);
}

} // namespace

TEST(LangTable, KnownNamesGiveTheirIndices) {
	// The misses sit close to real names: one letter short, one character long, wrong case, or '_'
	// in place of '#'. The table name is "lng_second#zero", while the C++ identifier for it is
	// lng_second_zero.
	const std::pair<const char*, ushort> cases[] = {
		{ "lng_all", 376 },
		{ "lng_ok", 294 },
		{ "lng_month12", 12 },
		{ "lng_month12_small", 36 },
		{ "lng_month1", 1 },
		{ "lng_month1_small", 25 },
		{ "lng_language_name", 0 },
		{ "lng_text_auto_font_size", 777 },
		{ "lng_second#zero", 54 },
		{ "lng_excel_property_data_file_disconnect_confirm_content", 151 },
		{ "lng_month13", Lang::kKeysCount },
		{ "lng_month1_smal", Lang::kKeysCount },
		{ "lng_all_", Lang::kKeysCount },
		{ "LNG_all", Lang::kKeysCount },
		{ "lng_a", Lang::kKeysCount },
		{ "lng_", Lang::kKeysCount },
		{ "", Lang::kKeysCount },
		{ "lng_second", Lang::kKeysCount },
		{ "lng_second_zero", Lang::kKeysCount },
		{ "cloud_all", Lang::kKeysCount },
	};
	for (const auto &[name, index] : cases) {
		EXPECT_EQ(LookUp(name), index) << name;
	}
}

TEST(LangTable, EveryGeneratedNameRoundTrips) {
	auto names = std::set<QByteArray>();
	for (ushort i = 0; i != Lang::kKeysCount; ++i) {
		const auto name = Lang::details::KeyName(i);
		const auto bytes = QByteArray(name.data(), name.size());
		EXPECT_TRUE(bytes.startsWith("lng_")) << i;
		// The bounds are the lengths of the two names spelled out below: "lng_ok" has 6 characters
		// and the name at 151 has 55.
		EXPECT_GE(bytes.size(), 6) << i;
		EXPECT_LE(bytes.size(), 55) << i;
		EXPECT_EQ(LookUp(bytes), i) << bytes.constData();
		names.insert(bytes);
	}
	EXPECT_EQ(names.size(), std::size_t(Lang::kKeysCount));
	EXPECT_EQ(Lang::details::KeyName(294), QLatin1String("lng_ok"));
	EXPECT_EQ(
		Lang::details::KeyName(151),
		QLatin1String("lng_excel_property_data_file_disconnect_confirm_content"));
}

TEST(LangTable, TruncatedExtendedAndRandomNamesGiveNoKey) {
	auto names = std::set<QByteArray>();
	for (ushort i = 0; i != Lang::kKeysCount; ++i) {
		const auto name = Lang::details::KeyName(i);
		names.emplace(name.data(), name.size());
	}
	// A cut name can be a key itself: "lng_month12_small" cut to 10 characters is "lng_month1".
	// For those the lookup is compared with itself on other storage, and the round trip test is
	// what pins the index.
	const auto expected = [&](const QByteArray &name) {
		return names.count(name)
			? Lang::GetKeyIndex(QLatin1String(name))
			: Lang::kKeysCount;
	};
	for (const auto &name : names) {
		for (auto size = 0; size < name.size(); ++size) {
			const auto part = name.left(size);
			EXPECT_EQ(LookUp(part), expected(part)) << part.constData();
		}
		EXPECT_EQ(LookUp(name + '_'), Lang::kKeysCount);
		// The added zero byte counts in the size, so a lookup that stopped at the first zero would
		// wrongly find the key.
		EXPECT_EQ(LookUp(name + '\0'), Lang::kKeysCount);
	}

	// The constant seed repeats the same sequence on each run with a given standard library. The
	// loop below relies on that sequence never producing a real name, as it expects a miss every
	// time.
	auto generator = std::mt19937(775);
	auto byte = std::uniform_int_distribution<int>(0, 255);
	auto length = std::uniform_int_distribution<int>(0, 80);
	for (auto i = 0; i != 20000; ++i) {
		auto name = QByteArray(length(generator), Qt::Uninitialized);
		for (auto &ch : name) {
			ch = char(byte(generator));
		}
		// Odd rounds get the common prefix so that they pass a check on the first four bytes. A
		// shorter name grows: 2 random bytes are both replaced and the result is "lng_".
		if (i % 2) {
			name.replace(0, std::min(4, int(name.size())), "lng_");
		}
		EXPECT_EQ(LookUp(name), Lang::kKeysCount);
	}
}

TEST(LangTable, DefaultsAreViewsIntoOneArray) {
	const auto data = Lang::details::DefaultData();
	const auto offsets = Lang::details::DefaultOffsets();
	EXPECT_EQ(offsets[0], 0);
	// There is one offset more than there are keys, so text i spans offsets[i] to offsets[i + 1]
	// and the last text needs no special case.
	EXPECT_EQ(offsets[Lang::kKeysCount], data.size());
	auto empty = std::vector<ushort>();
	for (ushort i = 0; i != Lang::kKeysCount; ++i) {
		ASSERT_LE(offsets[i], offsets[i + 1]);
		const auto value = Lang::GetOriginalValue(i);
		EXPECT_EQ(value.size(), offsets[i + 1] - offsets[i]);
		if (value.isEmpty()) {
			empty.push_back(i);
		} else {
			// Comparing addresses rather than text proves that the value was not copied. Empty
			// values are left out and only their indices are collected.
			EXPECT_EQ(
				static_cast<const void*>(value.constData()),
				static_cast<const void*>(data.data() + offsets[i])) << i;
		}
	}
	EXPECT_EQ(
		empty,
		(std::vector<ushort>{ 54, 56, 57, 58, 59, 506, 507, 508 }));
}

TEST(LangTableDeathTest, IndexPastTheTableDies) {
	// The statement runs in a child process, which has to die from SIGSEGV and also print text
	// matching the pattern to its standard error.
	EXPECT_EXIT(
		{
			(void)Lang::GetOriginalValue(Lang::kKeysCount);
		},
		::testing::KilledBySignal(SIGSEGV),
		"key < kKeysCount");
}

TEST(LangTable, DefaultsKeepTheirExactText) {
	// The zero width space is invisible in an editor, so it is joined in by name to show where
	// each text carries it.
	const auto zw = QString(QChar(0x200B));
	const std::pair<ushort, QString> cases[] = {
		{ 0, "English" },
		{ 1, "January" },
		{ 36, "December" },
		{ 43, "Sunday" },
		{ 50, "S" },
		{ 69, " Picture" },
		{ 267, "Manual Cut " },
		{ 220, "Version:" + Marker(9) },
		{ 55, Marker(3) + " second" },
		{ 141, Marker(2) + ',' + Marker(0) + ',' + Marker(1) + ',' + Marker(6) },
		{ 130, Marker(4) + '/' + Marker(5) },
		{ 159, "Copy Email" + zw },
		{ 285, zw + "Saved successfully" },
		{ 295, zw + zw + "Notice" + zw },
		{ 307, "Save template?" + zw },
		{ 308, "Label name cannot be empty!" + zw },
		{ 309, "No content edited" + zw },
		{ 310, zw + zw + "Notice" + zw },
		{ 315, zw + "Upload Excel" },
		{ 316, "Clear" + zw },
		{ 350, zw + "Upload Excel File" },
		{ 407, zw + zw + "No other devices found" },
		{ 349, "Template content disconnected from Excel data source.\n"
			"Please rebind or unlink." },
		{ 180, QString::fromUtf8("中文简体") },
		{ 288, QString::fromUtf8("Unsaved content in “%1”. Save changes?") },
		{ 377, "Undo" },
		{ 383, "Select All" },
		{ 533, "Operation Failed" },
		{ 745, "we will delete the data you have already generated. If you "
			"give your consent again later, this data cannot be recovered, "
			"so please consider this action carefully " },
	};
	for (const auto &[index, text] : cases) {
		EXPECT_EQ(Lang::GetOriginalValue(index), text) << index;
	}
	EXPECT_TRUE(Lang::GetOriginalValue(734).contains('\n'));
	EXPECT_TRUE(Lang::GetOriginalValue(746).startsWith(
		" Welcome to Tavrio Label Design!"));

	// The cases above already hold all 16: one each in 159, 285, 307, 308, 309, 315, 316 and 350,
	// three each in 295 and 310, two in 407. The total therefore proves that no other text has
	// one.
	auto zeroWidth = 0;
	for (ushort i = 0; i != Lang::kKeysCount; ++i) {
		zeroWidth += Lang::GetOriginalValue(i).count(QChar(0x200B));
	}
	EXPECT_EQ(zeroWidth, 16);
}

TEST(LangTable, AllowedTagsFollowTheDefaults) {
	using namespace Lang;
	// Keys 54 and 56 to 59 have empty default texts yet accept tag 3, the same as 55, whose text
	// does contain it.
	const auto expected = std::map<ushort, std::set<ushort>>{
		{ 51, { 0, 1 } },
		{ 52, { 0, 1, 2 } },
		{ 53, { 0, 2 } },
		{ 54, { 3 } }, { 55, { 3 } }, { 56, { 3 } },
		{ 57, { 3 } }, { 58, { 3 } }, { 59, { 3 } },
		{ 130, { 4, 5 } },
		{ 141, { 0, 1, 2, 6 } },
		{ 142, { 0, 1, 2 } },
		{ 208, { 7, 8 } },
		{ 211, { 7 } },
		{ 220, { 9 } },
		{ 222, { 10 } },
		{ 773, { 11 } }, { 774, { 11 } }, { 775, { 11 } },
	};
	// Every key is tried with every tag, so a tag allowed by mistake fails just like a missing
	// one. Keys absent from the map must accept none.
	for (ushort key = 0; key != kKeysCount; ++key) {
		const auto i = expected.find(key);
		for (ushort tag = 0; tag != kTagsCount; ++tag) {
			const auto allowed = (i != end(expected)) && i->second.count(tag);
			EXPECT_EQ(IsTagReplaced(key, tag), allowed)
				<< "key " << key << " tag " << tag;
		}
	}

	// The position in this array is the expected tag index, so the order matters and the array
	// must cover kTagsCount entries.
	const char *names[] = {
		"month", "day", "year", "count", "limit", "total", "week",
		"newVersion", "currentVersion", "version", "lng", "printer",
	};
	for (ushort tag = 0; tag != kTagsCount; ++tag) {
		EXPECT_EQ(GetTagIndex(QLatin1String(names[tag])), tag);
	}
	EXPECT_EQ(GetTagIndex(QLatin1String("Version")), kTagsCount);
	EXPECT_EQ(GetTagIndex(QLatin1String("")), kTagsCount);
	EXPECT_EQ(GetTagIndex(QLatin1String("months")), kTagsCount);
}

TEST(LangTable, TypedHandlesCarryTheirIndexAndTags) {
	// These checks happen at compile time, so a mismatch stops the build instead of failing the
	// test.
	static_assert(tr::lng_all.base == 376);
	static_assert(Lang::Keys::lng_second_one == 55);
	// Tags are listed here by ascending index, 0, 1, 2, 6, while the default text at 141 places
	// them as 2, 0, 1, 6.
	static_assert(std::is_same_v<
		std::decay_t<decltype(tr::lng_time_date_format_zhcn_ymdw)>,
		tr::phrase<lngtag_month, lngtag_day, lngtag_year, lngtag_week>>);
	static_assert(std::is_same_v<
		std::decay_t<decltype(tr::lng_qrcode_count)>,
		tr::phrase<lngtag_limit, lngtag_total>>);
	static_assert(std::is_same_v<
		std::decay_t<decltype(tr::lng_second_zero)>,
		tr::phrase<lngtag_count>>);
	SUCCEED();
}

namespace {

// Runs the generator on each input at once, as the build would.
class GeneratorRuns final {
public:
	// Each file is closed before its process starts, so the script sees the whole input. All
	// processes are started before the first wait, which lets them overlap, and the waits come
	// before the constructor returns so that results can be read right after it.
	explicit GeneratorRuns(const std::vector<QByteArray> &inputs) {
		for (const auto &input : inputs) {
			auto &run = _runs.emplace_back(std::make_unique<Run>());
			auto file = QFile(run->input.filePath("broken.strings"));
			if (file.open(QIODevice::WriteOnly)) {
				file.write(input);
			}
			file.close();
			run->process.start(TAVRIO_PYTHON, {
				TAVRIO_LANG_GENERATOR,
				file.fileName(),
				run->output.path(),
			});
		}
		for (const auto &run : _runs) {
			run->process.waitForFinished(120000);
		}
	}

	[[nodiscard]] int exitCode(int index) const {
		return _runs[index]->process.exitCode();
	}
	// Reading drains the process buffer, so a second call for the same index returns an empty
	// string. Keep the result if it is needed more than once.
	[[nodiscard]] QString errors(int index) const {
		return QString::fromUtf8(_runs[index]->process.readAllStandardError());
	}

private:
	// Members are destroyed in reverse order, so the process goes first and the directories it
	// uses are removed after it.
	struct Run {
		QTemporaryDir input;
		QTemporaryDir output;
		QProcess process;
	};
	// QProcess can be neither copied nor moved, so the vector holds pointers and can still grow.
	std::vector<std::unique_ptr<Run>> _runs;

};

// A file that can't be opened gives an empty array, which the caller has to check before editing
// it.
QByteArray CheckedInStrings() {
	auto file = QFile(TAVRIO_LANG_STRINGS);
	return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(LangGenerator, RefusesBrokenInputWithFileLineAndReason) {
	const auto good = CheckedInStrings();
	ASSERT_FALSE(good.isEmpty());
	const auto lineOf = [&](const QByteArray &key) {
		const auto at = good.indexOf("\"" + key + "\"");
		return QString::number(good.left(at).count('\n') + 1);
	};
	// Swaps the entry up to its line break, which stays, so the entry must fit on one line. The
	// value brings its own quotes: "OK" junk becomes "lng_ok" = "OK" junk; in the file.
	const auto replaceValue = [&](const QByteArray &key, const QByteArray &value) {
		auto result = good;
		const auto from = result.indexOf("\"" + key + "\"");
		const auto till = result.indexOf('\n', from);
		result.replace(from, till - from, "\"" + key + "\" = " + value + ";");
		return result;
	};
	// Replaces the key as well, so the number of keys stays the same and the clash of
	// "lng_second_zero" with "lng_second#zero" isn't hidden behind a wrong count.
	const auto replaceLine = [&](const QByteArray &key, const QByteArray &line) {
		auto result = good;
		const auto from = result.indexOf("\"" + key + "\"");
		const auto till = result.indexOf('\n', from);
		result.replace(from, till - from, line);
		return result;
	};
	struct Case {
		QByteArray input;
		QString line;
		QString reason;
	};
	// An empty line means that the number isn't checked. The counts follow the strings file: one
	// added key gives 792, and cutting at lng_check_label_needs_server gives 790 only while that
	// is the last key.
	const Case cases[] = {
		{ replaceValue("lng_ok", "\"{Version}\""), lineOf("lng_ok"), "unknown tag 'Version'" },
		{ replaceValue("lng_ok", "\"{month\""), lineOf("lng_ok"), "bad tag" },
		{ replaceValue("lng_about_version", "\"{version}{version}\""), lineOf("lng_about_version"), "repeated tag" },
		{ replaceValue("lng_ok", "\"OK\" junk"), lineOf("lng_ok"), "';' expected" },
		{ replaceValue("lng_ok", "\"O\nK\""), lineOf("lng_ok"), "unexpected end of string" },
		{ replaceValue("lng_ok", "\"@@WRITE_BY_HAND@@\""), lineOf("lng_ok"), "placeholder" },
		{ good + "\"lng_ok\" = \"OK\";\n", QString(), "key 'lng_ok' repeats" },
		{ good + "\"lng_extra\" = \"Extra\";\n", QString(), "792 keys, expected 791" },
		{ good.left(good.indexOf("\"lng_check_label_needs_server\"")), QString(), "790 keys, expected 791" },
		{ good + "\"LNG_x\" = \"x\";\n", QString(), "bad key name 'LNG_x'" },
		{ good + "\"lng_x-y\" = \"x\";\n", QString(), "expected quote after key name 'lng_x'" },
		{ good + "/* open", QString(), "block comment is never closed" },
		{ good + "\"lng_ok2\" = \"x\"", QString(), "';' expected" },
		{ replaceLine("lng_ok", "\"lng_second_zero\" = \"x\";"), lineOf("lng_ok"), "gives the identifier 'lng_second_zero' twice" },
	};
	auto inputs = std::vector<QByteArray>();
	for (const auto &[input, line, reason] : cases) {
		inputs.push_back(input);
	}
	const auto runs = GeneratorRuns(inputs);
	for (auto i = 0; i != int(inputs.size()); ++i) {
		const auto &[input, line, reason] = cases[i];
		const auto errors = runs.errors(i);
		// An uncaught Python exception also exits with 1, so the checks on the message are what
		// tell a proper refusal from a crash.
		EXPECT_EQ(runs.exitCode(i), 1) << reason.toStdString();
		EXPECT_TRUE(errors.contains("broken.strings:" + line))
			<< errors.toStdString();
		EXPECT_TRUE(errors.contains(reason)) << errors.toStdString();
		EXPECT_TRUE(errors.contains(": error: ")) << errors.toStdString();
	}
}
