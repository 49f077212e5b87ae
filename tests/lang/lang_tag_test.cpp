#include "lang/lang_tag.h"

#include <gtest/gtest.h>

namespace {

constexpr ushort kMonth = 0;
constexpr ushort kDay = 1;
constexpr ushort kYear = 2;

QString M(ushort tag) {
	return Lang::TagMarker(tag);
}

} // namespace

TEST(LangTag, MarkerIsFourUnits) {
	EXPECT_EQ(
		M(9),
		QString() + QChar(0x10) + QChar(0x20) + QChar(0x29) + QChar(0x10));
}

TEST(LangTag, ReplacesTheFirstMarkerOfTheTag) {
	struct Case {
		QString value;
		ushort tag;
		QString replacement;
		QString expected;
	};
	const auto lone = QString(QChar(0x10));
	const Case cases[] = {
		// Only the marker: the replacement alone.
		{ M(kMonth), kMonth, "May", "May" },
		// A marker at the very end keeps the text before it.
		{ "Version:" + M(9), 9, "1.9", "Version:1.9" },
		{ M(kYear) + " year", kYear, "2024", "2024 year" },
		// Of two month markers only the first is replaced.
		{ M(kMonth) + "-" + M(kMonth), kMonth, "May", "May-" + M(kMonth) },
		// A day marker in front is skipped whole.
		{ M(kDay) + M(kMonth), kMonth, "May", M(kDay) + "May" },
		// A lone U+0010 is text, and so is a broken marker.
		{ lone + M(kMonth), kMonth, "May", lone + "May" },
		{ lone + "x" + lone + M(kMonth), kMonth, "May", lone + "x" + lone + "May" },
		{ M(kMonth).left(3), kMonth, "May", M(kMonth).left(3) },
		// Marker-shaped units name the tag by their third unit only.
		{ lone + " " + lone + M(kMonth), kMonth, "May", lone + " " + lone + M(kMonth) },
		// No marker of the tag: unchanged.
		{ "plain", kMonth, "May", "plain" },
		{ M(kDay), kMonth, "May", M(kDay) },
		{ QString(), kMonth, "May", QString() },
		{ M(kMonth), kMonth, QString(), QString() },
	};
	for (const auto &[value, tag, replacement, expected] : cases) {
		EXPECT_EQ(
			Lang::ReplaceFirstTag(QString(value), tag, replacement),
			expected);
	}
}

TEST(LangTag, FindsPositionsAndReplacesAtThem) {
	const auto value = "a" + M(kDay) + "b" + M(kMonth) + "c";
	EXPECT_EQ(Lang::FindTagReplacementPosition(value, kDay), 1);
	EXPECT_EQ(Lang::FindTagReplacementPosition(value, kMonth), 6);
	EXPECT_EQ(Lang::FindTagReplacementPosition(value, kYear), -1);
	EXPECT_EQ(
		Lang::ReplaceTag<QString>::Replace(QString(value), "X", 6),
		"a" + M(kDay) + "bXc");
	EXPECT_EQ(
		Lang::ReplaceTag<QString>::Replace(QString(value), QString(), 1),
		"ab" + M(kMonth) + "c");
}
