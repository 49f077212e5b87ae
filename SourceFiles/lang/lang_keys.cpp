#include "lang/lang_keys.h"

#include "lang/lang_instance.h"

#include "base/text_formatting.h"

namespace Lang::details {

QString Current(ushort key) {
	return GetInstance().getValue(key);
}

} // namespace Lang::details

namespace {

[[nodiscard]] QString DayOfWeekOf(const QDate &date) {
	return langDayOfWeek(date.dayOfWeek());
}

// Year, month and day filled one tag after another; a tag the translated
// pattern lacks is left out.
[[nodiscard]] QString FillDateTags(
		ushort key,
		const QDate &date,
		const QString *weekday) {
	auto result = Lang::details::Current(key);
	result = Lang::ReplaceFirstTag(
		std::move(result),
		lngtag_year::kIndex,
		QString::number(date.year()));
	result = Lang::ReplaceFirstTag(
		std::move(result),
		lngtag_month::kIndex,
		base::TwoDigits(date.month()));
	result = Lang::ReplaceFirstTag(
		std::move(result),
		lngtag_day::kIndex,
		base::TwoDigits(date.day()));
	if (weekday) {
		result = Lang::ReplaceFirstTag(
			std::move(result),
			lngtag_week::kIndex,
			*weekday);
	}
	return result;
}

} // namespace

QString langMonthFull(const QDate &date) {
	const auto month = date.month();
	if (month < 1 || month > 12) {
		return "MONTH_ERR";
	}
	return Lang::details::Current(Lang::Keys::lng_month1 + month - 1);
}

QString langDayOfWeek(int index) {
	if (index < 1 || index > 7) {
		return "DAY_ERR";
	}
	return Lang::details::Current(Lang::Keys::lng_weekday1 + index - 1);
}

// The fixed shapes fill all their placeholders in one pass, so a "%2"
// inside a translated name is never taken for a placeholder.
QString cwmdy(const QDate &date) {
	return QString("%1,%2 %3,%4").arg(
		DayOfWeekOf(date),
		langMonthFull(date),
		base::TwoDigits(date.day()),
		QString::number(date.year()));
}

QString cwdmy(const QDate &date) {
	return QString("%1,%3 %2,%4").arg(
		DayOfWeekOf(date),
		langMonthFull(date),
		base::TwoDigits(date.day()),
		QString::number(date.year()));
}

QString cmdy(const QDate &date) {
	return QString("%1 %2,%3").arg(
		langMonthFull(date),
		base::TwoDigits(date.day()),
		QString::number(date.year()));
}

QString cdmy(const QDate &date) {
	return QString("%2 %1,%3").arg(
		langMonthFull(date),
		base::TwoDigits(date.day()),
		QString::number(date.year()));
}

QString yyyyMMddd(const QDate &date) {
	const auto weekday = DayOfWeekOf(date);
	return FillDateTags(
		Lang::Keys::lng_time_date_format_zhcn_ymdw,
		date,
		&weekday);
}

QString yyyyMMdd(const QDate &date) {
	return FillDateTags(
		Lang::Keys::lng_time_date_format_zhcn_ymd,
		date,
		nullptr);
}
