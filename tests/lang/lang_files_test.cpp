/*
 * Holds each translated language file against the English one and reports every difference that
 * would break a text on screen. FileProblems does the main work: it goes through the raw bytes,
 * the lines, the parsed entries and finally the loaded pack, and returns its findings as texts, so
 * an empty list means the file passes. The LangFile tests run once per entry of kLanguages and
 * also compare the packed copy and look for missing glyphs. The last test damages copies of one
 * file and expects FileProblems to name the damaged key.
 */
#include "lang/lang_file_parser.h"
#include "lang/lang_instance.h"
#include "lang/lang_keys.h"
#include "lang/lang_tag.h"
#include "ui/style/style_core_font.h"

#include "lang_test_helpers.h"
#include "support/test_integration.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTextCodec>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>

#include <map>
#include <set>

namespace {

// Picks the character ranges that ScriptProblems demands or forbids.
enum class Script {
	Latin,
	Chinese,
	Japanese,
	Korean,
};

// The code forms the file name, selects rows of the allow list and becomes part of the test name,
// so it must be unique and made of letters, digits or underscores.
struct Language {
	const char *code = nullptr;
	const char *name = nullptr; // key 0, the file's own language name
	Script script = Script::Latin;
};

// BrokenCopiesNameTheKey takes the first entry, and its edits are written for that file, so
// another language must not move to the front.
const Language kLanguages[] = {
	{ "zh", "中文简体", Script::Chinese },
	{ "it", "Italiano", Script::Latin },
	{ "fr", "Français", Script::Latin },
	{ "de", "Deutsch", Script::Latin },
	{ "es", "Español", Script::Latin },
	{ "ja", "日本語", Script::Japanese },
	{ "pt", "Português", Script::Latin },
	{ "ko", "한국어", Script::Korean },
};

// Keys 179-187: the language menu names each language in its own language.
constexpr ushort kLanguageMenuFirst = 179;
// Both ends belong to the range, which makes nine keys.
constexpr ushort kLanguageMenuLast = 187;

// It has no width, so one that is lost or added cannot be seen in the text; EdgesOf counts them
// instead.
constexpr auto kZeroWidthSpace = QChar(0x200B);

// The translated files are looked up next to the English file, whose path comes from a build
// definition.
[[nodiscard]] QString LangsFolder() {
	return QFileInfo(QString::fromUtf8(TAVRIO_LANG_STRINGS)).absolutePath();
}

// An unreadable file and an empty one both give an empty array, so a caller that must tell them
// apart checks for the file first.
[[nodiscard]] QByteArray ReadAll(const QString &path) {
	auto file = QFile(path);
	return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

[[nodiscard]] QString SourcePath(const Language &language) {
	return LangsFolder() + "/lang_" + language.code + ".strings";
}

[[nodiscard]] QString ResourcePath(const Language &language) {
	return QString(":/langs/lang_") + language.code + ".strings";
}

[[nodiscard]] bool IsHan(uint c) {
	return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF);
}

// The first range spans hiragana and katakana with their marks, such as the long vowel sign
// U+30FC; the second holds the small katakana extensions.
[[nodiscard]] bool IsKana(uint c) {
	return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF);
}

[[nodiscard]] bool IsHangul(uint c) {
	return (c >= 0xAC00 && c <= 0xD7AF)
		|| (c >= 0x1100 && c <= 0x11FF)
		|| (c >= 0x3130 && c <= 0x318F);
}

// Adds CJK punctuation and the full-width forms to the three scripts, so a full-width comma,
// U+FF0C, in a Latin-script file is found too.
[[nodiscard]] bool IsCjk(uint c) {
	return IsHan(c) || IsKana(c) || IsHangul(c)
		|| (c >= 0x3000 && c <= 0x303F)
		|| (c >= 0xFF00 && c <= 0xFFEF);
}

[[nodiscard]] bool Any(const QString &value, bool (*test)(uint)) {
	// toUcs4() joins surrogate pairs, so the test sees whole code points. An empty value gives
	// false.
	for (const auto c : value.toUcs4()) {
		if (test(c)) {
			return true;
		}
	}
	return false;
}

// Keys whose value may stay as in English, per language code ("*" for
// all), read from the fixture: "<code> <key>  <reason>".
using AllowList = std::map<QString, std::set<QString>>;

// Blank lines and lines starting with '#' are skipped. If the file cannot be read, the list is
// empty and no key is excused.
[[nodiscard]] AllowList ReadAllowList() {
	const auto path = QString::fromUtf8(TAVRIO_LANG_ALLOW_LIST);
	auto result = AllowList();
	const auto lines = QString::fromUtf8(ReadAll(path)).split('\n');
	for (const auto &line : lines) {
		const auto trimmed = line.trimmed();
		if (trimmed.isEmpty() || trimmed.startsWith('#')) {
			continue;
		}
		const auto parts = trimmed.split(' ', Qt::SkipEmptyParts);
		// A row counts only with a reason after its key: "de lng_x  same word" splits into four
		// parts and is kept, while "de lng_x" has two and is ignored.
		if (parts.size() >= 3) {
			result[parts[0]].insert(parts[1]);
		}
	}
	return result;
}

[[nodiscard]] bool Allowed(
		const AllowList &list,
		const Language &language,
		const QString &key) {
	for (const auto &code : { QString("*"), QString(language.code) }) {
		const auto i = list.find(code);
		if (i != end(list) && i->second.count(key)) {
			return true;
		}
	}
	return false;
}

[[nodiscard]] QStringList Matches(const QString &value, const char *pattern) {
	auto result = QStringList();
	auto i = QRegularExpression(pattern).globalMatch(value);
	while (i.hasNext()) {
		result.push_back(i.next().captured(0));
	}
	return result;
}

// Sorting lets a translation change the order, so "%2 of %1" equals "%1 of %2", but a placeholder
// used twice must still appear twice.
[[nodiscard]] QStringList Placeholders(const QString &value) {
	auto result = Matches(value, "%[0-9]");
	result.sort();
	return result;
}

// The order is kept and whole tags are compared, so a changed color inside a tag is a difference.
[[nodiscard]] QStringList Markup(const QString &value) {
	return Matches(value, "<[^>]*>");
}

// A set, so a translation may move its tags freely but may not lose or add one.
[[nodiscard]] std::set<QString> TagMarkers(const QString &value) {
	auto result = std::set<QString>();
	const auto mark = QChar(Lang::kTagMark);
	for (auto i = value.indexOf(mark); i >= 0; i = value.indexOf(mark, i)) {
		result.insert(value.mid(i, Lang::kTagMarkerSize));
		// Steps over the whole marker, so the search goes on with the text behind it.
		i += Lang::kTagMarkerSize;
	}
	return result;
}

// What a value carries at its two ends, plus the number of zero-width spaces anywhere in it.
struct Edges {
	int zwspStart = 0;
	int zwspEnd = 0;
	int zwspTotal = 0;
	QString blanksStart;
	QString blanksEnd;

	friend bool operator==(const Edges &a, const Edges &b) {
		return a.zwspStart == b.zwspStart
			&& a.zwspEnd == b.zwspEnd
			&& a.zwspTotal == b.zwspTotal
			&& a.blanksStart == b.blanksStart
			&& a.blanksEnd == b.blanksEnd;
	}
};

[[nodiscard]] Edges EdgesOf(const QString &value) {
	auto result = Edges();
	while (result.zwspStart < value.size()
		&& value[result.zwspStart] == kZeroWidthSpace) {
		++result.zwspStart;
	}
	// The limit leaves out what the first loop has counted: a value of three zero-width spaces
	// gives 3 at the start and 0 at the end, not 3 twice.
	while (result.zwspEnd < value.size() - result.zwspStart
		&& value[value.size() - 1 - result.zwspEnd] == kZeroWidthSpace) {
		++result.zwspEnd;
	}
	result.zwspTotal = value.count(kZeroWidthSpace);
	// Blanks are counted with the zero-width spaces removed, so a blank behind one still counts as
	// an edge blank.
	auto bare = value;
	bare.remove(kZeroWidthSpace);
	auto start = 0;
	while (start < bare.size() && bare[start] == ' ') {
		++start;
	}
	auto end = bare.size();
	// Stopping at start keeps a value made only of blanks from being counted at both ends: "  "
	// gives two at the start and none at the end.
	while (end > start && bare[end - 1] == ' ') {
		--end;
	}
	result.blanksStart = bare.left(start);
	result.blanksEnd = bare.mid(end);
	return result;
}

// What one translated value must keep from its English default.
[[nodiscard]] QStringList ValueProblems(
		ushort key,
		const QString &english,
		const QString &value) {
	auto result = QStringList();
	const auto add = [&](const QString &what) {
		result.push_back(what);
	};
	if (Placeholders(value) != Placeholders(english)) {
		add("placeholders " + Placeholders(value).join(',')
			+ " instead of " + Placeholders(english).join(','));
	}
	if (TagMarkers(value) != TagMarkers(english)) {
		add("tags differ from English");
	}
	if (Markup(value) != Markup(english)) {
		add("markup " + Markup(value).join("") + " instead of "
			+ Markup(english).join(""));
	}
	if (!(EdgesOf(value) == EdgesOf(english))) {
		add("zero-width spaces or edge blanks differ from English");
	}
	if (value.count('\n') != english.count('\n')) {
		add("line breaks differ from English");
	}
	if (value.isEmpty() != english.isEmpty()) {
		add(english.isEmpty() ? "not empty as in English" : "empty");
	}
	// These names are the same in every file, so they must equal the English default. Key 0 is the
	// opposite: it names the file's own language and must differ.
	const auto menuName = (key >= kLanguageMenuFirst)
		&& (key <= kLanguageMenuLast);
	if (menuName && value != english) {
		add("language menu name differs from English");
	} else if (key == 0 && value == english) {
		add("language name left in English");
	}
	return result;
}

[[nodiscard]] QStringList ScriptProblems(
		const Language &language,
		const QString &value) {
	auto result = QStringList();
	switch (language.script) {
	case Script::Latin:
		if (Any(value, IsCjk)) {
			result.push_back("CJK characters in a Latin-script file");
		}
		break;
	case Script::Chinese:
		// Chinese needs at least one Han character and no kana or Hangul, which tells it from
		// Japanese and Korean text that also uses Han.
		if (!Any(value, IsHan) || Any(value, IsKana) || Any(value, IsHangul)) {
			result.push_back("not Chinese script");
		}
		break;
	case Script::Japanese:
		// One Japanese value may be written in Han alone, so the share of kana is judged over the
		// whole file at the end of FileProblems.
		if (!Any(value, IsKana) && !Any(value, IsHan)) {
			result.push_back("neither kana nor Han");
		}
		break;
	case Script::Korean:
		if (!Any(value, IsHangul)) {
			result.push_back("no Hangul");
		}
		break;
	}
	return result;
}

// Escapes of the file format: only \", \\ and \n (a raw line feed
// breaks the line-for-line check first).
[[nodiscard]] QString EscapeProblem(const QByteArray &raw) {
	if (raw.contains('\r')) {
		return "raw carriage return";
	}
	for (auto i = 0; i < raw.size(); ++i) {
		if (raw[i] == '\\') {
			// A backslash with nothing after it is a problem as well.
			if (i + 1 == raw.size() || !QByteArray("\"\\n").contains(raw[i + 1])) {
				return "unknown escape";
			}
			// Skips the escaped character, so a backslash pair followed by t is read as an escaped
			// backslash and a plain t, not as the unknown escape \t.
			++i;
		}
	}
	return QString();
}

// Every fault of one language file, each naming its key where there is one.
[[nodiscard]] QStringList FileProblems(
		const Language &language,
		const QByteArray &bytes,
		const AllowList &allow) {
	auto result = QStringList();
	const auto add = [&](const QString &key, const QString &what) {
		result.push_back(key.isEmpty() ? what : (key + ": " + what));
	};

	if (bytes.startsWith("\xEF\xBB\xBF")) {
		add(QString(), "byte-order mark");
	}
	// The decoder replaces bad bytes instead of failing, so the count in its state is what shows
	// them.
	auto state = QTextCodec::ConverterState();
	QTextCodec::codecForName("UTF-8")->toUnicode(
		bytes.constData(),
		bytes.size(),
		&state);
	if (state.invalidChars) {
		add(QString(), "not UTF-8");
	}
	if (bytes.size() >= Lang::FileParser::kMaxFileSize / 4) {
		add(QString(), "file too large");
	}

	// Line for line with English: the same key on every line.
	const auto english = ReadAll(QString::fromUtf8(TAVRIO_LANG_STRINGS));
	const auto englishLines = english.split('\n');
	const auto lines = bytes.split('\n');
	if (lines.size() != englishLines.size()) {
		add(QString(), QString("%1 lines instead of %2").arg(
			lines.size()).arg(englishLines.size()));
	}
	if (!lines.isEmpty() && !lines[0].startsWith("// ")) {
		add(QString(), "no comment line naming the language");
	}
	// Takes the text between the first two quotes: in "lng_ok" = "OK"; the second quote is at 7,
	// so six characters from 1 are the key. Lines that do not start with a quote give an empty key
	// and match each other.
	const auto keyOf = [](const QByteArray &line) {
		return line.startsWith('"') ? line.mid(1, line.indexOf('"', 1) - 1) : QByteArray();
	};
	// The first line names the language and has its own check above. The shorter file sets the
	// end, as a different line count is already reported.
	for (auto i = 1; i < std::min(lines.size(), englishLines.size()); ++i) {
		const auto key = QString::fromUtf8(keyOf(englishLines[i]));
		if (keyOf(lines[i]) != keyOf(englishLines[i])) {
			add(key, QString("line %1 holds '%2'").arg(i + 1).arg(
				QString::fromUtf8(keyOf(lines[i]))));
			// One inserted or lost line shifts all that follow, so only the first mismatch is
			// reported.
			break;
		}
		const auto separator = QByteArray("\" = \"");
		const auto start = lines[i].indexOf(separator);
		if (start > 0 && lines[i].endsWith("\";")) {
			const auto from = start + separator.size();
			// Cuts the raw value out between the separator and the closing quote and semicolon.
			// For "lng_ok" = "OK"; start is 7, from is 12 and the size is 16, which leaves 2
			// characters.
			const auto problem = EscapeProblem(
				lines[i].mid(from, lines[i].size() - 2 - from));
			if (!problem.isEmpty()) {
				add(key, problem);
			}
		}
	}

	// Every key exactly once, in index order, with known escapes only.
	auto names = std::vector<QString>();
	const auto parseErrors = Lang::FileParser::ParseEntries(
		Lang::FileParser::StripComments(bytes),
		[&](QLatin1String key, const QByteArray &) {
			names.push_back(QString(key));
		});
	for (const auto &error : parseErrors) {
		add(QString(), "parse error: " + error);
	}
	auto seen = std::set<QString>();
	for (const auto &name : names) {
		if (!seen.insert(name).second) {
			add(name, "appears twice");
		}
	}
	for (ushort i = 0; i != Lang::kKeysCount; ++i) {
		const auto expected = QString(Lang::details::KeyName(i));
		if (!seen.count(expected)) {
			add(expected, "missing");
		}
	}
	// Positions mean something only if no key is missing or doubled, so the order is checked just
	// when nothing was found so far.
	if (result.isEmpty()) {
		for (auto i = 0; i != int(names.size()); ++i) {
			if (Lang::GetKeyIndex(QLatin1String(names[i].toLatin1())) != i) {
				add(names[i], "out of index order");
				break;
			}
		}
	}

	// The loaded pack, value against English default, key by key.
	Tests::Log().clear();
	// Warnings about unknown keys go to the debug lines, which are recorded only while skipping is
	// off, so it is switched before the load.
	Tests::Log().setSkipDebug(false);
	auto registered = Tests::RegisteredPack();
	if (!registered.load(bytes)) {
		add(QString(), "the pack refused the file");
	}
	Tests::Log().setSkipDebug(true);
	for (const auto &line : Tests::Log().mainLines() + Tests::Log().debugLines()) {
		if (line.contains("Lang Error")
			|| line.contains("Lang load errors")
			|| line.contains("Lang Warning: Unknown key")) {
			add(QString(), line);
		}
	}
	auto &pack = registered.pack();
	if (pack.id() != "#custom") {
		add(QString(), "pack id " + pack.id());
	}
	auto kanaValues = 0;
	auto scriptValues = 0;
	for (ushort i = 0; i != Lang::kKeysCount; ++i) {
		const auto key = QString(Lang::details::KeyName(i));
		// From here to the end of the loop, english is the built-in default of one key, not the
		// bytes of the English file.
		const auto english = Lang::GetOriginalValue(i);
		const auto value = pack.getValue(i);
		// Runs for every key, including menu names and allowed ones; the allow list excuses only
		// the two checks after it.
		for (const auto &problem : ValueProblems(i, english, value)) {
			add(key, problem);
		}
		const auto menuName = (i >= kLanguageMenuFirst)
			&& (i <= kLanguageMenuLast);
		if (menuName || english.isEmpty() || Allowed(allow, language, key)) {
			continue;
		}
		if (value == english) {
			add(key, "same as English");
		}
		for (const auto &problem : ScriptProblems(language, value)) {
			add(key, problem);
		}
		++scriptValues;
		if (Any(value, IsKana)) {
			++kanaValues;
		}
	}
	// At least half of the checked values must contain kana: with 300 values, 149 are too few (298
	// is less than 300) and 150 are enough.
	if (language.script == Script::Japanese && kanaValues * 2 < scriptValues) {
		add(QString(), QString("kana in only %1 of %2 values").arg(
			kanaValues).arg(scriptValues));
	}
	if (pack.getValue(0) != QString::fromUtf8(language.name)) {
		add("lng_language_name", "is " + pack.getValue(0));
	}
	return result;
}

[[nodiscard]] bool Names(const QStringList &problems, const QString &key) {
	for (const auto &problem : problems) {
		// The colon belongs to the prefix, so lng_ok does not match a problem of a longer key that
		// starts the same way.
		if (problem.startsWith(key + ": ")) {
			return true;
		}
	}
	return false;
}

// GoogleTest finds this through the type's namespace and prints the code in its messages instead
// of the raw bytes.
void PrintTo(const Language &language, std::ostream *os) {
	*os << language.code;
}

class LangFile : public ::testing::TestWithParam<Language> {
protected:
	void SetUp() override {
		// A fatal failure here keeps the test body from running, so a missing file is reported by
		// its path and not as a long list of problems.
		ASSERT_TRUE(QFile::exists(SourcePath(GetParam())))
			<< SourcePath(GetParam()).toStdString();
	}
	// Runs also when a test ends early, so the debug setting does not leak into the next one.
	void TearDown() override {
		Tests::Log().setSkipDebug(true);
	}
};

} // namespace

TEST_P(LangFile, KeepsEveryKeyOfEnglish) {
	const auto &language = GetParam();
	const auto source = ReadAll(SourcePath(language));
	const auto problems = FileProblems(language, source, ReadAllowList());
	EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();

	// The program reads the copy packed into Editor.rcc.
	EXPECT_TRUE(ReadAll(ResourcePath(language)) == source)
		<< "Editor.rcc holds another copy of " << language.code;
}

TEST_P(LangFile, EveryCharacterHasAGlyph) {
	const auto &language = GetParam();
	style::internal::StartFonts();
	auto registered = Tests::RegisteredPack();
	ASSERT_TRUE(registered.pack().loadFromCustomFile(ResourcePath(language)));
	const auto fonts = {
		QFont("Open Sans"),
		QFont("PingFang SC"),
		QGuiApplication::font(),
	};
	auto metrics = std::vector<QFontMetrics>();
	for (const auto &font : fonts) {
		metrics.emplace_back(font);
	}
	auto missing = QStringList();
	for (ushort i = 0; i != Lang::kKeysCount; ++i) {
		const auto value = registered.pack().getValue(i);
		for (const auto c : value.toUcs4()) {
			// Tag markers are replaced before drawing; the rest draws nothing.
			if (c < 0x20 || c == 0x200B) {
				continue;
			}
			// It is enough that one of the three fonts has the character. A miss is listed with
			// its key and code point, as in "lng_ok: U+2713".
			const auto covered = std::any_of(
				begin(metrics),
				end(metrics),
				[&](const QFontMetrics &m) { return m.inFontUcs4(c); });
			if (!covered) {
				missing.push_back(QString(Lang::details::KeyName(i)) + ": U+"
					+ QString::number(c, 16).toUpper());
			}
		}
	}
	EXPECT_TRUE(missing.isEmpty()) << missing.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
	Translations,
	LangFile,
	::testing::ValuesIn(kLanguages),
	[](const ::testing::TestParamInfo<Language> &info) {
		return std::string(info.param.code);
	});

// Broken copies of a translated file: each fault names its key.
TEST(LangFileChecks, BrokenCopiesNameTheKey) {
	const auto &language = kLanguages[0];
	auto source = QString::fromUtf8(ReadAll(SourcePath(language)));
	ASSERT_FALSE(source.isEmpty());
	const auto allow = ReadAllowList();
	// The intact file must pass first, otherwise a problem found later could come from the file
	// and not from the edit.
	ASSERT_TRUE(FileProblems(language, source.toUtf8(), allow).isEmpty());

	const auto lineOf = [&](const QString &key) {
		// The line feed in the search text ties the key to the start of a line, and adding 1 steps
		// past it. The key must therefore exist below the first line.
		const auto start = source.indexOf("\n\"" + key + "\"") + 1;
		const auto end = source.indexOf('\n', start);
		return std::make_pair(start, end);
	};
	const auto edit = [&](const QString &key, auto change) {
		// Each edit works on a fresh copy, so the faults do not add up.
		auto copy = source;
		const auto [start, end] = lineOf(key);
		auto line = copy.mid(start, end - start);
		change(line);
		return copy.replace(start, end - start, line).toUtf8();
	};
	struct Case {
		const char *key = nullptr;
		std::function<void(QString&)> change;
	};
	// Each edit trips a particular check. If its search text is gone from the file, the line stays
	// as it was and the case fails, because no problem names the key.
	const Case cases[] = {
		{ "lng_update_latest_version", [](QString &line) {
			line.replace("{newVersion}", "");
		} },
		{ "lng_switch_UnitOfLength", [](QString &line) {
			line.replace("%1", "%1 %2");
		} },
		{ "lng_saved_success", [](QString &line) {
			line.remove(kZeroWidthSpace);
		} },
		{ "lng_scan_code_login_help", [](QString &line) {
			line.replace("color:#1FABA5", "color:#000000");
		} },
		{ "lng_homepae_login_message39", [](QString &line) {
			line.replace("\"\";", "\"x\";");
		} },
		{ "lng_title_settings_action_lang_de", [](QString &line) {
			line.replace("Deutsch", "德语");
		} },
		{ "lng_toolbar_save", [](QString &line) {
			line = "\"lng_toolbar_save\" = \"Save\";";
		} },
		{ "lng_print_preview", [](QString &line) {
			// Empties the line but leaves its line feed, so the line count still fits and the key
			// comparison reports the English key of that line.
			line.clear();
		} },
		{ "lng_print_title", [](QString &line) {
			// Puts a backslash and a t before the closing quote, which EscapeProblem refuses.
			line.replace("\";", "\\t\";");
		} },
	};
	for (const auto &entry : cases) {
		SCOPED_TRACE(entry.key);
		const auto problems = FileProblems(
			language,
			edit(entry.key, entry.change),
			allow);
		EXPECT_TRUE(Names(problems, entry.key))
			<< problems.join('\n').toStdString();
	}
}
