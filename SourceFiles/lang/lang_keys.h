#pragma once

#include "lang/lang_tag.h"

#include <QtCore/QDate>
#include <QtCore/QString>

#include <utility>

namespace tr {

struct now_t {
};
inline constexpr now_t now{};

template <typename ...Tags>
struct phrase;

} // namespace tr

namespace Lang::details {

// The current text of a key in the application's language pack.
[[nodiscard]] QString Current(ushort key);

// Fills the tags of a text in the order of the phrase's tag types; each
// value must be preceded by its tag object (lt_month, lt_day, ...).
template <typename ...Tags>
struct Producer;

template <>
struct Producer<> {
	static QString Combine(QString &&value) {
		return std::move(value);
	}
};

template <typename Tag, typename ...Tags>
struct Producer<Tag, Tags...> {
	template <typename ...Values>
	static QString Combine(
			QString &&value,
			Tag,
			const QString &replacement,
			Values &&...values) {
		return Producer<Tags...>::Combine(
			ReplaceFirstTag(std::move(value), Tag::kIndex, replacement),
			std::forward<Values>(values)...);
	}
};

} // namespace Lang::details

namespace tr {

template <typename ...Tags>
struct phrase {
	ushort base = 0;

	template <typename ...Values>
	[[nodiscard]] QString operator()(now_t, Values &&...values) const {
		static_assert(
			sizeof...(Values) == 2 * sizeof...(Tags),
			"Each tag of the phrase takes a tag object and a text.");
		return Lang::details::Producer<Tags...>::Combine(
			Lang::details::Current(base),
			std::forward<Values>(values)...);
	}
};

} // namespace tr

// Localised date words, read from the current language pack.
[[nodiscard]] QString langMonthFull(const QDate &date);
[[nodiscard]] QString langDayOfWeek(int index);
[[nodiscard]] QString cwmdy(const QDate &date);
[[nodiscard]] QString cwdmy(const QDate &date);
[[nodiscard]] QString cmdy(const QDate &date);
[[nodiscard]] QString cdmy(const QDate &date);
[[nodiscard]] QString yyyyMMddd(const QDate &date);
[[nodiscard]] QString yyyyMMdd(const QDate &date);

#include "lang_auto.h"
