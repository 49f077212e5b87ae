/*
 * Checks the label registry in Global: how a Core::Label is written to the "label" table and read
 * back, which built-in label replaces a missing or unsuitable one, and where its preview picture
 * is looked for. Most tests write through Global and then look both at the raw row and at what
 * Global reads back, so either direction of the mapping can fail on its own. Later tests cover the
 * event streams, the label check counter and the quit state. Settings, language pack and database
 * are process-wide, so the fixture installs its own before a test and takes them out afterwards.
 */
#include "Database/dao.h"
#include "Database/global.h"
#include "Database/sql_layer.h"
#include "core/core_settings.h"
#include "lang/lang_instance.h"
#include "rpl/rpl.h"
#include "support/shared_database.h"
#include "support/test_integration.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <optional>
#include <thread>
#include <vector>

namespace {

using Database::Dao::Label;
using Database::Sql::Col;

// Global and Lang hold plain pointers to _settings and _pack, which die with the fixture. TearDown
// has to reset both pointers before that.
class LabelRegistryTest : public ::testing::Test {
protected:
	void SetUp() override {
		ASSERT_TRUE(_dir.isValid());
		Lang::SetInstance(&_pack);
		// The trailing slash matters: paths are built as folder() + name with nothing in between.
		_settings.labelFolder = _dir.path() + "/Label/";
		// Ends up in the languageType column of stored rows, as "6" for German.
		_settings.language = Core::Settings::Language::German;
		QDir().mkpath(_settings.labelFolder.current());
		Global::SetSettingsForTests(&_settings);
		ASSERT_TRUE(db().deleteObjects("label"));
	}
	void TearDown() override {
		db().deleteObjects("label");
		Global::SetSettingsForTests(nullptr);
		Lang::SetInstance(nullptr);
	}

	[[nodiscard]] static Database::Sql::Connection &db() {
		return Tests::SharedDatabase();
	}
	// Reads the row directly, without the conversions made by Global, so a test sees the stored
	// text. Gives nullopt when no row has this id.
	[[nodiscard]] static std::optional<Label> row(const QString &id) {
		return db().getFirstObject<Label>(
			"label",
			Col("labelId") == id.toStdString());
	}
	// Writes size bytes of filler; a size of 0 gives a file that exists but is empty. The QFile
	// closes when it goes out of scope, so the size is on disk before the path is used.
	[[nodiscard]] QString file(const QString &name, int size) const {
		const auto path = _dir.path() + "/" + name;
		auto f = QFile(path);
		EXPECT_TRUE(f.open(QIODevice::WriteOnly));
		f.write(QByteArray(size, 'p'));
		return path;
	}
	[[nodiscard]] QString folder() const {
		return _settings.labelFolder.current();
	}
	// Goes around Global::insertOrReplaceLabel to store texts that its number formatting would not
	// produce.
	static void insertRaw(Label raw) {
		ASSERT_TRUE(db().insertOrReplaceObject("label", raw));
	}
	// A small label with no storedSize, sceneType or preview. A test sets just the fields it is
	// about.
	[[nodiscard]] static Core::Label stock(
			const QString &id,
			const QString &name = "Stock") {
		auto result = Core::Label();
		result.labelId = id;
		result.labelName = name;
		result.width = 30.f;
		result.height = 15.f;
		result.labelSize = "30*15mm";
		return result;
	}

	QTemporaryDir _dir;
	Lang::Instance _pack;
	Core::Settings _settings;

};

TEST_F(LabelRegistryTest, StoredRowMapsEveryFieldBothWays) {
	auto label = Core::Label();
	label.isCustom = true;
	label.labelId = "17";
	label.typeId = 4;
	label.labelName = "Name";
	label.machineType = 12;
	// This and the other fractions here are exact in binary, so the values can be compared with
	// EXPECT_EQ after the trip through text.
	label.width = 12.5f;
	label.height = 50.f;
	// Differs from storedSize on purpose, to show which of the two reaches the single labelSize
	// column.
	label.labelSize = "shown";
	label.storedSize = "12.5*50mm";
	label.editTop = 1.5;
	label.editBottom = 2.5;
	label.editLeft = 3.5;
	label.editRight = 4.5;
	label.previewUrl = "https://h/p.png";
	label.previewLocalPath = "/x/p.png";
	label.printBackground = 1;
	label.labelType = 2;
	label.direction = 3;
	label.templateName = "Template";
	// This flag and sourceRecordId below are set only to show that they are lost: neither has a
	// place in the row, so both read back as 0.
	label.isLockLabel = 1;
	label.sourceRecordId = 99;
	label.sceneType = "1,10";
	label.elementSelectColor = "#ff0000";
	Global::insertOrReplaceLabel(label);

	const auto stored = row("17");
	ASSERT_TRUE(stored.has_value());
	EXPECT_EQ(stored->width, "12.5");
	EXPECT_EQ(stored->height, "50");
	EXPECT_EQ(stored->labelSize, "12.5*50mm"); // storedSize wins
	EXPECT_EQ(stored->machineType, "12");
	EXPECT_EQ(stored->languageType, "6"); // German

	const auto read = Global::getLabelById("17", false);
	EXPECT_TRUE(read.isCustom);
	EXPECT_EQ(read.labelId, "17");
	EXPECT_EQ(read.typeId, 4);
	EXPECT_EQ(read.labelName, "Name");
	EXPECT_EQ(read.machineType, 12);
	EXPECT_EQ(read.width, 12.5f);
	EXPECT_EQ(read.height, 50.f);
	// Both size fields are filled from the one stored column, so the "shown" text is gone after a
	// round trip.
	EXPECT_EQ(read.labelSize, "12.5*50mm");
	EXPECT_EQ(read.storedSize, "12.5*50mm");
	EXPECT_EQ(read.editTop, 1.5);
	EXPECT_EQ(read.editBottom, 2.5);
	EXPECT_EQ(read.editLeft, 3.5);
	EXPECT_EQ(read.editRight, 4.5);
	EXPECT_EQ(read.previewUrl, "https://h/p.png");
	EXPECT_EQ(read.previewLocalPath, "/x/p.png");
	EXPECT_EQ(read.printBackground, 1);
	EXPECT_EQ(read.labelType, 2);
	EXPECT_EQ(read.direction, 3);
	EXPECT_EQ(read.templateName, "Template");
	EXPECT_EQ(read.isLockLabel, 0); // not stored
	EXPECT_EQ(read.sourceRecordId, 0); // not stored
	EXPECT_EQ(read.sceneType, "1,10");
	EXPECT_EQ(read.elementSelectColor, "#ff0000");
}

// Numbers are kept as text with at most six significant digits: 123.4567 becomes "123.457", and
// 1234567 becomes "1.23457e+06", which reads back as 1234570. Precision beyond that is lost. For
// labelType 1 the stored width stays "12", but reading gives 40.
TEST_F(LabelRegistryTest, SizesAreStoredInShortFormAndContinuousRollsRead40) {
	struct Case {
		float width = 0.f;
		int labelType = 0;
		const char *stored = nullptr;
		float read = 0.f;
	};
	const Case cases[] = {
		{ 50.f, 2, "50", 50.f },
		{ 12.5f, 2, "12.5", 12.5f },
		{ 0.1f, 2, "0.1", 0.1f },
		{ 123.4567f, 2, "123.457", 123.457f },
		{ 1234567.f, 2, "1.23457e+06", 1234570.f },
		{ 12.f, 1, "12", 40.f },
	};
	for (const auto &c : cases) {
		// The same id in each round, so a case replaces the row of the one before it.
		auto label = stock("5");
		label.width = c.width;
		label.height = 25.f;
		label.labelType = c.labelType;
		Global::insertOrReplaceLabel(label);
		ASSERT_TRUE(row("5").has_value());
		EXPECT_EQ(row("5")->width, c.stored) << c.width;
		const auto read = Global::getLabelById("5", false);
		// The expected values are decimal fractions that a float cannot hold exactly, so a few
		// units in the last place are allowed.
		EXPECT_FLOAT_EQ(read.width, c.read) << c.width;
		EXPECT_EQ(read.height, 25.f);
	}

	// Without a storedSize the shown size text is stored.
	auto plain = stock("6");
	Global::insertOrReplaceLabel(plain);
	EXPECT_EQ(row("6")->labelSize, "30*15mm");
}

// Covers text that is no number, empty text, values that are not finite, one too large for the
// type and a number with a unit behind it. "12mm" must give 0, not 12, so the whole text has to be
// a number.
TEST_F(LabelRegistryTest, BrokenNumbersInARowReadAsZero) {
	const char *texts[] = { "abc", "", "nan", "inf", "1e999", "12mm" };
	for (const auto text : texts) {
		auto raw = Label();
		raw.labelId = "9";
		raw.width = text;
		raw.height = text;
		raw.machineType = text;
		insertRaw(raw);
		const auto read = Global::getLabelById("9", false);
		EXPECT_EQ(read.width, 0.f) << text;
		EXPECT_EQ(read.height, 0.f) << text;
		EXPECT_EQ(read.machineType, 0) << text;
	}
}

// The flag decides which built-in label stands in for the missing row: "0" for general use, "304"
// for cables.
TEST_F(LabelRegistryTest, MissingRowGivesTheBuiltInStocks) {
	// The number becomes part of the template name: 1 gives "Label1" here, 7 gives "Edit Cable
	// Label7" further down.
	_settings.nextLabelNumber = 1;
	const auto general = Global::getLabelById("nothing", false);
	EXPECT_EQ(general.labelId, "0");
	EXPECT_TRUE(general.isCustom);
	EXPECT_EQ(general.width, 50.f);
	EXPECT_EQ(general.height, 20.f);
	EXPECT_EQ(general.labelSize, "50*20mm");
	EXPECT_EQ(general.storedSize, "50*20mm");
	EXPECT_EQ(general.labelType, 2);
	EXPECT_EQ(general.direction, 0);
	EXPECT_EQ(general.templateName, "Label1");
	EXPECT_EQ(general.labelName, _settings.defaultLabelName.current());
	EXPECT_TRUE(general.previewUrl.isEmpty());
	EXPECT_TRUE(general.sceneType.isEmpty());

	_settings.nextLabelNumber = 7;
	const auto cable = Global::getLabelById("nothing", true);
	EXPECT_EQ(cable.labelId, "304");
	EXPECT_FALSE(cable.isCustom);
	EXPECT_EQ(cable.width, 38.f);
	EXPECT_EQ(cable.height, 25.f);
	EXPECT_EQ(cable.labelSize, "38*25mm");
	EXPECT_EQ(cable.labelType, 2);
	EXPECT_EQ(cable.direction, 1);
	EXPECT_EQ(cable.sceneType, "10");
	EXPECT_EQ(cable.templateName, "Edit Cable Label7");
	EXPECT_EQ(cable.labelName, _settings.defaultCableLabelName.current());
	EXPECT_EQ(
		cable.previewUrl,
		_settings.defaultCableLabelPreviewUrl.current());
	EXPECT_EQ(
		cable.previewLocalPath,
		_settings.defaultCableLabelPicture.current());
}

// Unlike getLabelById this lookup has no fallback. Even the built-in id "0" gives nothing as long
// as no such row is stored.
TEST_F(LabelRegistryTest, FindByIdGivesOnlyStoredStocks) {
	EXPECT_FALSE(Global::findLabelById("nothing").has_value());
	EXPECT_FALSE(Global::findLabelById("0").has_value());
	Global::insertOrReplaceLabel(stock("77", "Found"));
	const auto found = Global::findLabelById("77");
	ASSERT_TRUE(found.has_value());
	EXPECT_EQ(found->labelName, "Found");
	EXPECT_EQ(found->width, 30.f);
	EXPECT_EQ(found->labelSize, "30*15mm");
}

TEST_F(LabelRegistryTest, CableFlagTakesOnlyStocksThatServeCables) {
	struct Case {
		const char *sceneType = nullptr;
		bool cable = false;
		bool stored = false;
	};
	// With the flag set, a stored label without item 10 is passed over for the built-in "304".
	// Without the flag the stored label is taken whatever its sceneType says.
	const Case cases[] = {
		{ "1,2", true, false },
		{ "", true, false },
		{ " 10 ,3", true, true },
		{ "1,2", false, true },
	};
	for (const auto &c : cases) {
		auto label = stock("42");
		label.sceneType = c.sceneType;
		Global::insertOrReplaceLabel(label);
		const auto read = Global::getLabelById("42", c.cable);
		EXPECT_EQ(read.labelId, c.stored ? "42" : "304") << c.sceneType;
		// Spaces around an item are ignored in the check but kept in the text: " 10 ,3" comes back
		// unchanged.
		EXPECT_EQ(read.sceneType, c.stored ? c.sceneType : "10");
	}
}

TEST_F(LabelRegistryTest, StoredCableStockWithoutPreviewTakesTheDefaultOne) {
	const auto cableDefault = Global::defaultCableLabel();

	// Has the id of the default cable label but a different name, so here the id alone brings in
	// the default preview.
	auto own = stock("304", "Own name");
	own.sceneType = "10";
	Global::insertOrReplaceLabel(own);
	auto read = Global::getLabelById("304", true);
	EXPECT_EQ(read.labelName, "Own name");
	EXPECT_EQ(read.previewUrl, cableDefault.previewUrl);
	EXPECT_EQ(read.previewLocalPath, cableDefault.previewLocalPath);

	// Same name under another identifier counts too.
	auto named = stock("77", cableDefault.labelName);
	named.sceneType = "10";
	Global::insertOrReplaceLabel(named);
	EXPECT_EQ(
		Global::getLabelById("77", true).previewUrl,
		cableDefault.previewUrl);

	// A stock with a preview of its own keeps it; others get nothing.
	own.previewUrl = "https://h/own.png";
	Global::insertOrReplaceLabel(own);
	EXPECT_EQ(Global::getLabelById("304", true).previewUrl, own.previewUrl);
	// Serves cables too, but neither its id nor its name is that of the default label, so its
	// preview stays empty.
	auto other = stock("78");
	other.sceneType = "10";
	Global::insertOrReplaceLabel(other);
	EXPECT_TRUE(Global::getLabelById("78", true).previewUrl.isEmpty());
	// Without the cable flag the empty stored path is handed back as it is.
	EXPECT_TRUE(Global::getLabelById("304", false).previewLocalPath.isEmpty());
}

TEST_F(LabelRegistryTest, CableSupportNeedsTheWholeItem10) {
	// Items are split at commas, trimmed and compared as text. "1,100" and "110" merely contain
	// the digits, and "010" equals 10 only as a number, so all three fail. Empty items as in
	// ",,10," do no harm.
	const std::pair<QString, bool> cases[] = {
		{ "", false },
		{ "1,100", false },
		{ "110", false },
		{ "3, 10", true },
		{ ",,10,", true },
		{ "10", true },
		{ " 10 ", true },
		{ "1,2", false },
		{ "010", false },
	};
	for (const auto &[list, expected] : cases) {
		EXPECT_EQ(Global::labelSupportsCable(list), expected) << list.toStdString();
	}
}

TEST_F(LabelRegistryTest, LookupByNameTakesTheEarliestRowAndBindsTheName) {
	Global::insertOrReplaceLabel(stock("1", "Same"));
	Global::insertOrReplaceLabel(stock("2", "Same"));
	EXPECT_EQ(Global::getLabelByName("Same").labelId, "1");

	// Replacing a row gives it a later place.
	Global::insertOrReplaceLabel(stock("1", "Same"));
	EXPECT_EQ(Global::getLabelByName("Same").labelId, "2");

	// The last two names would match other rows or drop the table if they were pasted into the
	// SQL. As bound values they are simply names that no row has.
	for (const auto &name : {
			QString("Nope"),
			QString("x' OR '1'='1"),
			QString("Same\"; DROP TABLE label; --") }) {
		const auto none = Global::getLabelByName(name);
		EXPECT_TRUE(none.labelId.isEmpty());
		EXPECT_FALSE(none.labelId.isNull());
		EXPECT_TRUE(none.labelName.isEmpty());
		EXPECT_FALSE(none.labelName.isNull());
		// A miss gives a label whose id and name are empty but not null, while the size text stays
		// null. Callers can recognize the miss by the empty labelId.
		EXPECT_TRUE(none.labelSize.isNull());
		EXPECT_FALSE(none.isCustom);
		EXPECT_EQ(none.width, 0.f);
	}
	// The table and its rows are still there after the lookups above.
	EXPECT_EQ(Global::getLabelByName("Same").labelId, "2");
}

TEST_F(LabelRegistryTest, AwkwardTextsSurviveTheRoundTrip) {
	const QString texts[] = {
		QString("it's \"quoted\""),
		QString::fromUtf8("emoji \xF0\x9F\x8F\xB7\xEF\xB8\x8F \xE4\xB8\xAD"),
		QString("nul") + QChar(0) + "inside",
		QString(200000, 'w'),
	};
	for (const auto &text : texts) {
		// The text serves as id and name as well, so it passes through the key lookups too and not
		// only through plain columns.
		auto label = stock(text, text);
		label.templateName = text;
		label.sceneType = text;
		label.previewLocalPath = text;
		Global::insertOrReplaceLabel(label);
		const auto read = Global::getLabelById(text, false);
		EXPECT_EQ(read.labelId, text);
		EXPECT_EQ(read.labelName, text);
		EXPECT_EQ(read.templateName, text);
		EXPECT_EQ(read.previewLocalPath, text);
		EXPECT_EQ(Global::getLabelByName(text).labelId, text);
	}
}

TEST_F(LabelRegistryTest, EmptyIncomingPreviewPathKeepsTheStoredOne) {
	auto label = stock("3");
	label.previewLocalPath = "/stored.png";
	Global::insertOrReplaceLabel(label);

	// An empty path means "not known", not "remove it": the other fields are updated and the
	// stored path stays.
	label.previewLocalPath = QString();
	label.labelName = "Renamed";
	Global::insertOrReplaceLabel(label);
	EXPECT_EQ(row("3")->previewLocalPath, "/stored.png");
	EXPECT_EQ(row("3")->labelName, "Renamed");

	label.previewLocalPath = "/new.png";
	Global::insertOrReplaceLabel(label);
	EXPECT_EQ(row("3")->previewLocalPath, "/new.png");

	Global::updatePreviewLocalPath("3", "/updated.png");
	EXPECT_EQ(row("3")->previewLocalPath, "/updated.png");
	// Updates existing rows only. An unknown id must not create a row.
	Global::updatePreviewLocalPath("absent", "/x.png");
	EXPECT_FALSE(row("absent").has_value());
}

// The name is the last part of the URL path, without query and fragment and with percent codes
// decoded, so "b%20c.png?x=1" gives "b c.png". The check comes after decoding: "%2E%2E" turns into
// ".." and "..%2F..%2Fescape.png" into a name with slashes. Such names, and those with a backslash
// or NUL, give an empty path instead of being cut down to a usable part.
TEST_F(LabelRegistryTest, CanonicalPreviewPathIsAPlainNameInTheLabelFolder) {
	const std::pair<QString, QString> cases[] = {
		{ "https://h/a/b%20c.png?x=1", "b c.png" },
		{ "https://h/a/b.png#part", "b.png" },
		{ "https://h/a/%E4%B8%AD.png", QString::fromUtf8("\xE4\xB8\xAD.png") },
		{ "https://h/a/", "" },
		{ "https://h", "" },
		{ "", "" },
		{ "https://h/a/..", "" },
		{ "https://h/a/%2E%2E", "" },
		{ "https://h/a/%2e", "" },
		{ "https://h/a/..%2F..%2Fescape.png", "" },
		{ "https://h/a/x%5C..%5Cescape.png", "" },
		{ "https://h/a/x%00.png", "" },
	};
	for (const auto &[url, name] : cases) {
		EXPECT_EQ(
			Global::labelPreviewCanonicalPath(url),
			name.isEmpty() ? QString() : (folder() + name))
			<< url.toStdString();
	}
}

TEST_F(LabelRegistryTest, CacheLabelPrefersAnExistingNonEmptyPicture) {
	const auto url = QString("https://h/pic/canonical.png");
	const auto canonical = folder() + "canonical.png";
	const auto own = file("own.png", 10);
	const auto empty = file("empty.png", 0);

	// The order of choice: the canonical file if it has content, then the label's own file if it
	// has content, then the canonical path even though nothing usable is there. Without a
	// canonical path, as with an empty URL, the own path is stored as it is.
	struct Case {
		int canonicalSize = -1; // -1: no file
		QString ownPath;
		QString url;
		QString expected;
	};
	const Case cases[] = {
		{ 10, own, url, canonical },
		{ -1, own, url, own },
		{ 0, own, url, own },
		{ -1, empty, url, canonical },
		{ -1, "", url, canonical },
		{ -1, own, "https://h/pic/", own },
		{ -1, empty, "", empty },
	};
	for (const auto &c : cases) {
		// Each case sets up the canonical file anew, so one left by the case before must not
		// count.
		QFile::remove(canonical);
		if (c.canonicalSize >= 0) {
			// Lives only in this block, so the bytes are flushed and the file is closed before
			// cacheLabel looks at its size.
			auto f = QFile(canonical);
			ASSERT_TRUE(f.open(QIODevice::WriteOnly));
			f.write(QByteArray(c.canonicalSize, 'c'));
		}
		// Saving a label with an empty preview path keeps the stored one, so an old row could
		// influence the next case.
		db().deleteObjects("label");
		auto label = stock("8");
		label.previewUrl = c.url;
		label.previewLocalPath = c.ownPath;
		Global::cacheLabel(label);
		ASSERT_TRUE(row("8").has_value());
		EXPECT_EQ(
			QString::fromStdString(row("8")->previewLocalPath),
			c.expected) << c.canonicalSize << " " << c.ownPath.toStdString();
	}
}

// Same preference as in cacheLabel, but only a file with content is returned: when neither path
// has one the result is empty and not a path to be filled later.
TEST_F(LabelRegistryTest, ResolvedPreviewIsTheFirstNonEmptyFile) {
	const auto canonical = folder() + "r.png";
	const auto own = file("own.png", 5);
	auto label = stock("1");
	label.previewUrl = "https://h/r.png";
	label.previewLocalPath = own;
	EXPECT_EQ(Global::resolveLabelPreviewPath(label), own);

	// Opening for writing creates the file with 0 bytes. The canonical path now exists but must
	// still lose to the label's own picture.
	auto f = QFile(canonical);
	ASSERT_TRUE(f.open(QIODevice::WriteOnly));
	f.close();
	EXPECT_EQ(Global::resolveLabelPreviewPath(label), own); // 0 bytes

	ASSERT_TRUE(f.open(QIODevice::WriteOnly));
	f.write("png");
	// Closing flushes the three bytes; until then the file could still look empty to the size
	// check.
	f.close();
	EXPECT_EQ(Global::resolveLabelPreviewPath(label), canonical);

	// Without a URL there is no canonical path, so only the label's own path is left to judge.
	label.previewUrl = QString();
	label.previewLocalPath = file("zero.png", 0);
	EXPECT_TRUE(Global::resolveLabelPreviewPath(label).isEmpty());
	label.previewLocalPath = _dir.path(); // a folder is no file
	EXPECT_TRUE(Global::resolveLabelPreviewPath(label).isEmpty());
}

TEST_F(LabelRegistryTest, StreamsReachCurrentConsumersInOrder) {
	// Declared outside the block because the handlers write to it by reference and it is read
	// after they are gone.
	auto log = std::vector<QString>();
	{
		// Owns the subscriptions made in this block. They end with the closing brace, so the two
		// notifications sent after it must leave no trace in the log.
		auto lifetime = rpl::lifetime();
		Global::switchLabelChanged(
		) | rpl::with_next([&](const Core::Label &label, bool flag) {
			log.push_back("switch " + label.labelId + (flag ? " 1" : " 0"));
		}, lifetime);
		Global::createLabelChanged(
		) | rpl::with_next([&](const Core::Label &label) {
			log.push_back("create " + label.labelId);
		}, lifetime);
		Global::saveTemplateDialogClosed(
		) | rpl::with_next([&](int request) {
			log.push_back("save " + QString::number(request));
		}, lifetime);
		Global::updateFirmwareProgress(
		) | rpl::with_next([&](int a, int b, int c) {
			log.push_back(QString("firmware %1 %2 %3").arg(a).arg(b).arg(c));
		}, lifetime);
		Global::generalNotificationEvents(
		) | rpl::with_next([&](int code, int a, int b, QString text) {
			log.push_back(
				QString("general %1 %2 %3 %4").arg(code).arg(a).arg(b).arg(text));
		}, lifetime);
		// A second consumer of the same stream. For one event the log must show "switch 5 1"
		// before "second 5", the order in which they subscribed.
		Global::switchLabelChanged(
		) | rpl::with_next([&](const Core::Label &label, bool) {
			log.push_back("second " + label.labelId);
		}, lifetime);

		Global::notifySwitchLabelChanged(stock("5"), true);
		Global::notifyCreateLabelChanged(stock("6"));
		Global::notifySaveTemplateDialogClosed(9999);
		Global::notifyUpdateFirmwareProgress(-1, 12, 3);
		Global::setGeneralNotificationEvents(2, 4, 5, "name");
	}
	Global::notifySwitchLabelChanged(stock("7"), false);
	Global::setGeneralNotificationEvents(5, -1, 0, QString());

	EXPECT_EQ(log, (std::vector<QString>{
		"switch 5 1",
		"second 5",
		"create 6",
		"save 9999",
		"firmware -1 12 3",
		"general 2 4 5 name",
	}));
}

TEST_F(LabelRegistryTest, LabelCheckCounterNeverGoesBelowZero) {
	EXPECT_FALSE(Global::labelCheckBlocked());
	// The counter stands at zero and has to stay there. If it fell to -1, the two blocks and one
	// unblock that follow would end at 0 instead of 1, and the check would wrongly count as free.
	Global::unblockLabelCheck();
	EXPECT_FALSE(Global::labelCheckBlocked());
	Global::blockLabelCheck();
	Global::blockLabelCheck();
	Global::unblockLabelCheck();
	// Blocks are counted: two were taken and one given back, so the check is still blocked.
	EXPECT_TRUE(Global::labelCheckBlocked());
	Global::unblockLabelCheck();
	EXPECT_FALSE(Global::labelCheckBlocked());
	Global::blockLabelCheck();
	Global::unblockLabelCheck();
	EXPECT_FALSE(Global::labelCheckBlocked());

	// The flag is not set back here, so this first check holds only if nothing in the same process
	// has set it before.
	EXPECT_FALSE(Global::isQuitingApp());
	Global::setQuitingApp();
	EXPECT_TRUE(Global::isQuitingApp());
}

// Uses no fixture, so no settings are installed. The statement runs in a child process of its own,
// so its crash does not end the test run. Both the signal and the assertion text on stderr have to
// match.
TEST(LabelRegistryDeathTest, BuiltInStocksNeedTheApplication) {
	EXPECT_EXIT(
		{
			(void)Global::defaultLabel();
		},
		::testing::KilledBySignal(SIGSEGV),
		"ApplicationSettings != nullptr");
}

// Request threads ask whether the quit began while the application puts
// its check in and takes it out on the main thread: the check they read
// is whole, and one taken out between their test and their call is never
// called (the thread sanitizer sees the unguarded form race).
TEST(QuitStartedCheck, ThreadsAskWhileTheCheckComesAndGoes) {
	auto stop = std::atomic<bool>(false);
	auto asked = std::atomic<int>(0);
	auto asker = std::thread([&] {
		while (!stop) {
			(void)Global::quitStarted();
			++asked;
		}
	});
	// Waits until the other thread is really asking; otherwise the loop below could finish before
	// it has started.
	while (asked < 10) {
		std::this_thread::yield();
	}
	for (auto i = 0; i != 20000; ++i) {
		// The plus turns the lambda into a function pointer, so that both branches of the
		// conditional have one type. The last round has i = 19999, which is odd, so the loop ends
		// with the check taken out.
		Global::SetQuitStartedCheck((i % 2) ? nullptr : +[] { return true; });
	}
	stop = true;
	asker.join();
	// With no check installed the answer is false.
	EXPECT_FALSE(Global::quitStarted());
	Global::SetQuitStartedCheck([] { return true; });
	EXPECT_TRUE(Global::quitStarted());
	// The check is process-wide and would otherwise go on reporting a quit to whatever runs next.
	Global::SetQuitStartedCheck(nullptr);
}

} // namespace
