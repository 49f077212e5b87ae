#pragma once

#include <cstddef>
#include <type_traits>

namespace base {

// A set of values of one flag enumeration, stored as the bitwise or of
// their values. An enumeration opts in to `A | B` giving flags by
// declaring, next to it:
//     inline constexpr bool is_flag_type(Enum) { return true; }
template <typename EnumType>
class flags {
public:
	using Enum = EnumType;
	using Type = std::underlying_type_t<Enum>;

	static_assert(std::is_enum_v<Enum>, "flags need an enumeration.");

	constexpr flags() noexcept = default;
	constexpr flags(std::nullptr_t) noexcept {
	}
	constexpr flags(Enum value) noexcept : _value(static_cast<Type>(value)) {
	}
	[[nodiscard]] static constexpr flags from_raw(Type value) noexcept {
		auto result = flags();
		result._value = value;
		return result;
	}

	[[nodiscard]] constexpr Type value() const noexcept {
		return _value;
	}
	[[nodiscard]] constexpr bool empty() const noexcept {
		return (_value == Type(0));
	}
	constexpr explicit operator bool() const noexcept {
		return !empty();
	}

	constexpr flags &operator|=(flags other) noexcept {
		_value |= other._value;
		return *this;
	}
	constexpr flags &operator&=(flags other) noexcept {
		_value &= other._value;
		return *this;
	}
	constexpr flags &operator^=(flags other) noexcept {
		_value ^= other._value;
		return *this;
	}
	[[nodiscard]] constexpr flags operator~() const noexcept {
		return from_raw(static_cast<Type>(~_value));
	}

	[[nodiscard]] friend constexpr flags operator|(flags a, flags b) noexcept {
		return a |= b;
	}
	[[nodiscard]] friend constexpr flags operator&(flags a, flags b) noexcept {
		return a &= b;
	}
	[[nodiscard]] friend constexpr flags operator^(flags a, flags b) noexcept {
		return a ^= b;
	}
	[[nodiscard]] friend constexpr bool operator==(flags a, flags b) noexcept {
		return (a._value == b._value);
	}
	[[nodiscard]] friend constexpr bool operator!=(flags a, flags b) noexcept {
		return (a._value != b._value);
	}
	[[nodiscard]] friend constexpr bool operator<(flags a, flags b) noexcept {
		return (a._value < b._value);
	}

private:
	Type _value = Type(0);

};

namespace details {

template <typename Enum, typename = void>
struct is_flag_type_impl : std::false_type {
};

template <typename Enum>
struct is_flag_type_impl<
	Enum,
	std::enable_if_t<is_flag_type(Enum{})>> : std::true_type {
};

} // namespace details

template <typename Enum>
inline constexpr bool is_flag_type_v = std::is_enum_v<Enum>
	&& details::is_flag_type_impl<Enum>::value;

} // namespace base

template <
	typename Enum,
	typename = std::enable_if_t<base::is_flag_type_v<Enum>>>
[[nodiscard]] constexpr base::flags<Enum> operator|(Enum a, Enum b) noexcept {
	return base::flags<Enum>(a) | b;
}

template <
	typename Enum,
	typename = std::enable_if_t<base::is_flag_type_v<Enum>>>
[[nodiscard]] constexpr base::flags<Enum> operator&(Enum a, Enum b) noexcept {
	return base::flags<Enum>(a) & b;
}

template <
	typename Enum,
	typename = std::enable_if_t<base::is_flag_type_v<Enum>>>
[[nodiscard]] constexpr base::flags<Enum> operator~(Enum a) noexcept {
	return ~base::flags<Enum>(a);
}
