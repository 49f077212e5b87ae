/*
 * Checks the texts that the date functions build from the current language pack, first with the
 * English defaults, then with invalid dates, then with loaded translations. Each test registers a
 * pack before the first call, because the functions take only a date and find their patterns and
 * names in that pack. A further load replaces the earlier one, so every expectation depends on the
 * load just above it.
 */
#include "lang/lang_keys.h"

#include "lang_test_helpers.h"

#include <gtest/gtest.h>

namespace {

using Shape = QString(*)(const QDate&);

struct Row {
	const char *name;
	Shape shape;
	QString expected;
};

} // namespace

TEST(LangDateWords, EnglishShapesOfADate) {
	Tests::RegisteredPack registered;
	const auto friday = QDate(2024, 1, 5);
	const Row rows[] = {
		{ "cwmdy", cwmdy, "Friday,January 05,2024" },
		{ "cwdmy", cwdmy, "Friday,05 January,2024" },
		{ "cmdy", cmdy, "January 05,2024" },
		{ "cdmy", cdmy, "05 January,2024" },
		{ "yyyyMMddd", yyyyMMddd, "2024,01,05,Friday" },
		{ "yyyyMMdd", yyyyMMdd, "2024,01,05" },
		{ "langMonthFull", langMonthFull, "January" },
	};
	for (const auto &[name, shape, expected] : rows) {
		EXPECT_EQ(shape(friday), expected) << name;
	}
	// Day and month are padded to two digits but the year is not: 999 stays "999", while day 9
	// becomes "09".
	EXPECT_EQ(yyyyMMdd(QDate(999, 12, 31)), "999,12,31");
	EXPECT_EQ(cmdy(QDate(999, 2, 9)), "February 09,999");
	EXPECT_EQ(langMonthFull(QDate(2024, 12, 1)), "December");
}

TEST(LangDateWords, InvalidDatesAndDayNumbers) {
	Tests::RegisteredPack registered;
	const auto invalid = QDate();
	// A default QDate reports 0 for year, month and day, so the numbers print as "0" and "00" and
	// the names become error words.
	EXPECT_EQ(cwmdy(invalid), "DAY_ERR,MONTH_ERR 00,0");
	EXPECT_EQ(cdmy(invalid), "00 MONTH_ERR,0");
	EXPECT_EQ(yyyyMMddd(invalid), "0,00,00,DAY_ERR");
	EXPECT_EQ(langMonthFull(invalid), "MONTH_ERR");
	EXPECT_EQ(langDayOfWeek(0), "DAY_ERR");
	EXPECT_EQ(langDayOfWeek(8), "DAY_ERR");
	EXPECT_EQ(langDayOfWeek(-1), "DAY_ERR");
	EXPECT_EQ(langDayOfWeek(1), "Monday");
	EXPECT_EQ(langDayOfWeek(7), "Sunday");
}

TEST(LangDateWords, TranslatedPatternsAndNames) {
	Tests::RegisteredPack registered;
	const auto friday = QDate(2024, 1, 5);

	ASSERT_TRUE(registered.load(
		"\"lng_time_date_format_zhcn_ymdw\" = \"{week} {day}.{month}.{year}\";\n"
		"\"lng_time_date_format_zhcn_ymd\" = \"{day}/{month}/{year}\";\n"
		"\"lng_weekday5\" = \"Freitag\";\n"
		"\"lng_month1\" = \"Januar\";\n"));
	EXPECT_EQ(yyyyMMddd(friday), "Freitag 05.01.2024");
	EXPECT_EQ(yyyyMMdd(friday), "05/01/2024");
	// This shape uses the new names but keeps its comma layout, as neither loaded pattern belongs
	// to it.
	EXPECT_EQ(cwdmy(friday), "Freitag,05 Januar,2024");

	ASSERT_TRUE(registered.load(
		"\"lng_time_date_format_zhcn_ymdw\" = \"{year}-{month}-{day}\";\n"
		"\"lng_time_date_format_zhcn_ymd\" = \"today\";\n"));
	EXPECT_EQ(yyyyMMddd(friday), "2024-01-05");
	EXPECT_EQ(yyyyMMdd(friday), "today");

	// Placeholders inside names are text, never filled a second time.
	ASSERT_TRUE(registered.load(
		"\"lng_weekday5\" = \"%2\";\n"
		"\"lng_month1\" = \"%1%3%4\";\n"));
	EXPECT_EQ(cwmdy(friday), "%2,%1%3%4 05,2024");
	EXPECT_EQ(cwdmy(friday), "%2,05 %1%3%4,2024");
	EXPECT_EQ(cmdy(friday), "%1%3%4 05,2024");
	EXPECT_EQ(cdmy(friday), "05 %1%3%4,2024");
	// The last load named no pattern, so the default comma layout is back.
	EXPECT_EQ(yyyyMMddd(friday), "2024,01,05,%2");
}
