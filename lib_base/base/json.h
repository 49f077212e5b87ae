#pragma once

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// The project's JSON value: immutable, cheap to copy, never throws.
// Parsing goes through nlohmann::json; reading a missing member or a value
// of another kind gives the kind's default; objects keep their members in
// ascending byte order of the keys; dump() writes the one text form every
// stored document and request body uses.
namespace json11 {

enum JsonParse {
	STANDARD,
	COMMENTS,
};

class JsonValue;

class Json final {
public:
	enum Type {
		NUL,
		NUMBER,
		BOOL,
		STRING,
		ARRAY,
		OBJECT,
	};

	using array = std::vector<Json>;
	using object = std::map<std::string, Json>;

	Json() noexcept;
	Json(std::nullptr_t) noexcept;
	Json(double value);
	Json(int value);
	Json(std::int64_t value);
	Json(bool value);
	Json(const std::string &value);
	Json(std::string &&value);
	Json(const char *value);
	Json(const array &values);
	Json(array &&values);
	Json(const object &values);
	Json(object &&values);

	// Other integer and floating types, without ambiguity. An unsigned
	// value above the int64 range takes the double form, as when parsed.
	template <
		typename T,
		typename = std::enable_if_t<
			std::is_integral_v<T>
			&& !std::is_same_v<T, bool>
			&& !std::is_same_v<T, int>
			&& !std::is_same_v<T, std::int64_t>>>
	Json(T value) : Json(FromInteger(value)) {
	}
	Json(float value) : Json(static_cast<double>(value)) {
	}

	// Anything with a to_json() member.
	template <
		typename T,
		typename = decltype(&T::to_json)>
	Json(const T &value) : Json(value.to_json()) {
	}

	// Map-like containers with string keys and vector-like containers.
	template <
		typename M,
		typename std::enable_if_t<
			std::is_constructible_v<
				std::string,
				decltype(std::declval<M>().begin()->first)>
			&& std::is_constructible_v<
				Json,
				decltype(std::declval<M>().begin()->second)>
			&& !std::is_same_v<M, object>, int> = 0>
	Json(const M &values) : Json(object(values.begin(), values.end())) {
	}
	template <
		typename V,
		typename std::enable_if_t<
			std::is_constructible_v<
				Json,
				decltype(*std::declval<V>().begin())>
			&& !std::is_same_v<V, array>
			&& !std::is_same_v<V, std::string>, int> = 0>
	Json(const V &values) : Json(array(values.begin(), values.end())) {
	}

	// A pointer would silently become a bool.
	Json(void *) = delete;

	[[nodiscard]] Type type() const;

	[[nodiscard]] bool is_null() const { return type() == NUL; }
	[[nodiscard]] bool is_number() const { return type() == NUMBER; }
	[[nodiscard]] bool is_bool() const { return type() == BOOL; }
	[[nodiscard]] bool is_string() const { return type() == STRING; }
	[[nodiscard]] bool is_array() const { return type() == ARRAY; }
	[[nodiscard]] bool is_object() const { return type() == OBJECT; }

	// 0 for anything that is not a number; a fractional number is
	// truncated toward zero (12.7 gives 12), clamped to the int range.
	[[nodiscard]] double number_value() const;
	[[nodiscard]] int int_value() const;
	[[nodiscard]] std::int64_t int64_value() const;
	[[nodiscard]] bool bool_value() const;
	[[nodiscard]] const std::string &string_value() const;
	[[nodiscard]] const array &array_items() const;
	[[nodiscard]] const object &object_items() const;

	// A null value when out of range, missing or not a container.
	[[nodiscard]] const Json &operator[](std::size_t index) const;
	[[nodiscard]] const Json &operator[](const std::string &key) const;

	// Appends the text form to `out`.
	void dump(std::string &out) const;
	[[nodiscard]] std::string dump() const {
		auto result = std::string();
		dump(result);
		return result;
	}

	// Never throws: on a bad text `err` gets a message and the result is
	// null. `err` is left empty on success.
	[[nodiscard]] static Json parse(
		const std::string &in,
		std::string &err,
		JsonParse strategy = JsonParse::STANDARD);
	[[nodiscard]] static Json parse(
		const char *in,
		std::string &err,
		JsonParse strategy = JsonParse::STANDARD);

	bool operator==(const Json &other) const;
	bool operator<(const Json &other) const;
	bool operator!=(const Json &other) const { return !(*this == other); }
	bool operator<=(const Json &other) const { return !(other < *this); }
	bool operator>(const Json &other) const { return (other < *this); }
	bool operator>=(const Json &other) const { return !(*this < other); }

private:
	explicit Json(std::shared_ptr<const JsonValue> value) noexcept;

	template <typename T>
	[[nodiscard]] static Json FromInteger(T value) {
		if constexpr (std::is_unsigned_v<T>
			&& sizeof(T) >= sizeof(std::int64_t)) {
			constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
			if (value > static_cast<std::uint64_t>(kMax)) {
				return Json(static_cast<double>(value));
			}
		}
		return Json(static_cast<std::int64_t>(value));
	}

	std::shared_ptr<const JsonValue> _ptr;

};

} // namespace json11

namespace base {

using Json = json11::Json;

} // namespace base
