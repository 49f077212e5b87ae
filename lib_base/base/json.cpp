#include "base/json.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <string_view>
#include <variant>

namespace json11 {
namespace {

// Deeper texts are refused rather than risk the stack while copying,
// dumping or destroying them.
constexpr auto kMaxDepth = std::size_t(200);

} // namespace

class JsonValue final {
public:
	using Storage = std::variant<
		std::monostate,
		double,
		std::int64_t,
		bool,
		std::string,
		Json::array,
		Json::object>;

	template <typename T, typename ...Args>
	explicit JsonValue(std::in_place_type_t<T> tag, Args &&...args)
	: data(tag, std::forward<Args>(args)...) {
	}

	[[nodiscard]] Json::Type type() const {
		switch (data.index()) {
		case 0: return Json::NUL;
		case 1:
		case 2: return Json::NUMBER;
		case 3: return Json::BOOL;
		case 4: return Json::STRING;
		case 5: return Json::ARRAY;
		case 6: return Json::OBJECT;
		}
		return Json::NUL;
	}

	Storage data;

};

namespace {

template <typename T, typename ...Args>
std::shared_ptr<const JsonValue> Make(Args &&...args) {
	return std::make_shared<const JsonValue>(
		std::in_place_type<T>,
		std::forward<Args>(args)...);
}

struct Statics {
	const std::shared_ptr<const JsonValue> null = Make<std::monostate>();
	const std::shared_ptr<const JsonValue> t = Make<bool>(true);
	const std::shared_ptr<const JsonValue> f = Make<bool>(false);
	const std::string emptyString = {};
	const Json::array emptyArray = {};
	const Json::object emptyObject = {};
};

const Statics &GetStatics() {
	static const auto result = Statics();
	return result;
}

const Json &NullJson() {
	static const auto result = Json();
	return result;
}

void DumpNumber(double value, std::string &out) {
	if (!std::isfinite(value)) {
		out += "null";
		return;
	}
	// A C-locale stream with its default precision: the shortest %g form
	// with at most six significant digits, whatever the process locale.
	thread_local auto stream = [] {
		auto result = std::ostringstream();
		result.imbue(std::locale::classic());
		return result;
	}();
	stream.str(std::string());
	stream.clear();
	stream << value;
	out += stream.str();
}

// What stands for an ill-formed UTF-8 sequence: U+FFFD.
constexpr auto kReplacement = std::string_view("\xEF\xBF\xBD");

// The length of the well-formed UTF-8 sequence at `from`, or 0 when the
// bytes there are ill-formed; `bad` then gets the number of bytes that one
// U+FFFD replaces: the longest start of a well-formed sequence, at least 1.
std::size_t Utf8Sequence(
		const unsigned char *from,
		std::size_t left,
		std::size_t &bad) {
	const auto lead = from[0];
	if (lead < 0x80) {
		return 1;
	}
	auto need = std::size_t();
	auto low = static_cast<unsigned char>(0x80);
	auto high = static_cast<unsigned char>(0xBF);
	if (lead >= 0xC2 && lead <= 0xDF) {
		need = 1;
	} else if (lead >= 0xE0 && lead <= 0xEF) {
		need = 2;
		if (lead == 0xE0) {
			low = 0xA0; // overlong below
		} else if (lead == 0xED) {
			high = 0x9F; // surrogates above
		}
	} else if (lead >= 0xF0 && lead <= 0xF4) {
		need = 3;
		if (lead == 0xF0) {
			low = 0x90; // overlong below
		} else if (lead == 0xF4) {
			high = 0x8F; // beyond U+10FFFF above
		}
	} else {
		bad = 1;
		return 0;
	}
	for (auto i = std::size_t(1); i <= need; ++i) {
		if (i >= left || from[i] < low || from[i] > high) {
			bad = i;
			return 0;
		}
		low = 0x80;
		high = 0xBF;
	}
	return need + 1;
}

[[nodiscard]] bool IsWellFormedUtf8(std::string_view text) {
	const auto bytes = reinterpret_cast<const unsigned char*>(text.data());
	for (std::size_t i = 0, size = text.size(), bad = 0; i != size;) {
		const auto length = Utf8Sequence(bytes + i, size - i, bad);
		if (!length) {
			return false;
		}
		i += length;
	}
	return true;
}

// Each ill-formed sequence replaced by U+FFFD.
[[nodiscard]] std::string RepairedUtf8(std::string_view text) {
	const auto bytes = reinterpret_cast<const unsigned char*>(text.data());
	auto result = std::string();
	result.reserve(text.size() + kReplacement.size());
	for (std::size_t i = 0, size = text.size(), bad = 0; i != size;) {
		if (const auto length = Utf8Sequence(bytes + i, size - i, bad)) {
			result.append(text.data() + i, length);
			i += length;
		} else {
			result.append(kReplacement);
			i += bad;
		}
	}
	return result;
}

void DumpString(const std::string &value, std::string &out) {
	static constexpr char kHex[] = "0123456789abcdef";
	const auto bytes = reinterpret_cast<const unsigned char*>(value.data());
	out += '"';
	for (std::size_t i = 0, size = value.size(), bad = 0; i != size;) {
		const auto ch = value[i];
		const auto byte = bytes[i];
		if (byte >= 0x80) {
			// A stray byte written as it stands would make the whole text
			// unreadable: ill-formed sequences go out as U+FFFD.
			const auto length = Utf8Sequence(bytes + i, size - i, bad);
			if (!length) {
				out += kReplacement;
				i += bad;
			} else if (length == 3
				&& byte == 0xE2
				&& bytes[i + 1] == 0x80
				&& (bytes[i + 2] == 0xA8 || bytes[i + 2] == 0xA9)) {
				// U+2028 and U+2029 end a line in some readers.
				out += (bytes[i + 2] == 0xA8) ? "\\u2028" : "\\u2029";
				i += length;
			} else {
				out.append(value.data() + i, length);
				i += length;
			}
			continue;
		}
		++i;
		switch (ch) {
		case '\\': out += "\\\\"; continue;
		case '"': out += "\\\""; continue;
		case '\b': out += "\\b"; continue;
		case '\f': out += "\\f"; continue;
		case '\n': out += "\\n"; continue;
		case '\r': out += "\\r"; continue;
		case '\t': out += "\\t"; continue;
		}
		if (byte <= 0x1F) {
			out += "\\u00";
			out += kHex[byte >> 4];
			out += kHex[byte & 0x0F];
		} else {
			out += ch;
		}
	}
	out += '"';
}

// Builds our values straight from the parser's events.
class Builder final : public nlohmann::json_sax<nlohmann::json> {
public:
	bool null() override {
		return add(Json());
	}
	bool boolean(bool value) override {
		return add(Json(value));
	}
	bool number_integer(number_integer_t value) override {
		return add(Json(static_cast<std::int64_t>(value)));
	}
	bool number_unsigned(number_unsigned_t value) override {
		return add(Json(value));
	}
	bool number_float(number_float_t value, const string_t &) override {
		return add(Json(static_cast<double>(value)));
	}
	bool string(string_t &value) override {
		return add(Json(std::move(value)));
	}
	bool binary(binary_t &) override {
		_error = "binary values are not supported";
		return false;
	}
	bool start_object(std::size_t) override {
		return push(true);
	}
	bool key(string_t &value) override {
		_stack.back().key = std::move(value);
		return true;
	}
	bool end_object() override {
		return pop();
	}
	bool start_array(std::size_t) override {
		return push(false);
	}
	bool end_array() override {
		return pop();
	}
	bool parse_error(
			std::size_t /*position*/,
			const std::string &/*lastToken*/,
			const nlohmann::detail::exception &error) override {
		_error = error.what();
		// Drop the library's "[json.exception.parse_error.101] " prefix.
		if (!_error.empty() && _error.front() == '[') {
			if (const auto end = _error.find("] "); end != std::string::npos) {
				_error.erase(0, end + 2);
			}
		}
		return false;
	}

	[[nodiscard]] Json result() {
		return std::move(_result);
	}
	[[nodiscard]] const std::string &error() const {
		return _error;
	}

private:
	struct Frame {
		bool isObject = false;
		std::string key;
		Json::array array;
		Json::object object;
	};

	bool add(Json &&value) {
		if (_stack.empty()) {
			_result = std::move(value);
		} else if (auto &top = _stack.back(); top.isObject) {
			// A repeated key keeps the last value.
			top.object[std::move(top.key)] = std::move(value);
			top.key.clear();
		} else {
			top.array.push_back(std::move(value));
		}
		return true;
	}
	bool push(bool isObject) {
		if (_stack.size() >= kMaxDepth) {
			_error = "exceeded maximum nesting depth";
			return false;
		}
		_stack.emplace_back();
		_stack.back().isObject = isObject;
		return true;
	}
	bool pop() {
		auto frame = std::move(_stack.back());
		_stack.pop_back();
		return frame.isObject
			? add(Json(std::move(frame.object)))
			: add(Json(std::move(frame.array)));
	}

	std::vector<Frame> _stack;
	Json _result;
	std::string _error;

};

} // namespace

Json::Json() noexcept : _ptr(GetStatics().null) {
}

Json::Json(std::nullptr_t) noexcept : _ptr(GetStatics().null) {
}

Json::Json(double value) : _ptr(Make<double>(value)) {
}

Json::Json(int value)
: _ptr(Make<std::int64_t>(value)) {
}

Json::Json(std::int64_t value) : _ptr(Make<std::int64_t>(value)) {
}

Json::Json(bool value)
: _ptr(value ? GetStatics().t : GetStatics().f) {
}

Json::Json(const std::string &value)
: _ptr(Make<std::string>(value)) {
}

Json::Json(std::string &&value)
: _ptr(Make<std::string>(std::move(value))) {
}

Json::Json(const char *value)
: _ptr(Make<std::string>(value ? value : "")) {
}

Json::Json(const array &values)
: _ptr(Make<array>(values)) {
}

Json::Json(array &&values)
: _ptr(Make<array>(std::move(values))) {
}

Json::Json(const object &values)
: _ptr(Make<object>(values)) {
}

Json::Json(object &&values)
: _ptr(Make<object>(std::move(values))) {
}

Json::Json(std::shared_ptr<const JsonValue> value) noexcept
: _ptr(std::move(value)) {
}

Json::Type Json::type() const {
	return _ptr->type();
}

double Json::number_value() const {
	if (const auto value = std::get_if<double>(&_ptr->data)) {
		return *value;
	} else if (const auto value = std::get_if<std::int64_t>(&_ptr->data)) {
		return static_cast<double>(*value);
	}
	return 0.;
}

std::int64_t Json::int64_value() const {
	if (const auto value = std::get_if<std::int64_t>(&_ptr->data)) {
		return *value;
	} else if (const auto value = std::get_if<double>(&_ptr->data)) {
		using Limits = std::numeric_limits<std::int64_t>;
		if (std::isnan(*value)) {
			return 0;
		} else if (*value >= static_cast<double>(Limits::max())) {
			return Limits::max();
		} else if (*value <= static_cast<double>(Limits::min())) {
			return Limits::min();
		}
		return static_cast<std::int64_t>(*value);
	}
	return 0;
}

int Json::int_value() const {
	using Limits = std::numeric_limits<int>;
	return static_cast<int>(std::clamp(
		int64_value(),
		std::int64_t(Limits::min()),
		std::int64_t(Limits::max())));
}

bool Json::bool_value() const {
	const auto value = std::get_if<bool>(&_ptr->data);
	return value && *value;
}

const std::string &Json::string_value() const {
	const auto value = std::get_if<std::string>(&_ptr->data);
	return value ? *value : GetStatics().emptyString;
}

const Json::array &Json::array_items() const {
	const auto value = std::get_if<array>(&_ptr->data);
	return value ? *value : GetStatics().emptyArray;
}

const Json::object &Json::object_items() const {
	const auto value = std::get_if<object>(&_ptr->data);
	return value ? *value : GetStatics().emptyObject;
}

const Json &Json::operator[](std::size_t index) const {
	const auto &items = array_items();
	return (index < items.size()) ? items[index] : NullJson();
}

const Json &Json::operator[](const std::string &key) const {
	const auto &items = object_items();
	const auto i = items.find(key);
	return (i != items.end()) ? i->second : NullJson();
}

void Json::dump(std::string &out) const {
	const auto &data = _ptr->data;
	switch (data.index()) {
	case 0: out += "null"; return;
	case 1: DumpNumber(std::get<double>(data), out); return;
	case 2: out += std::to_string(std::get<std::int64_t>(data)); return;
	case 3: out += std::get<bool>(data) ? "true" : "false"; return;
	case 4: DumpString(std::get<std::string>(data), out); return;
	case 5: {
		out += '[';
		auto first = true;
		for (const auto &item : std::get<array>(data)) {
			if (!first) {
				out += ", ";
			}
			first = false;
			item.dump(out);
		}
		out += ']';
	} return;
	case 6: {
		out += '{';
		auto first = true;
		for (const auto &[key, item] : std::get<object>(data)) {
			if (!first) {
				out += ", ";
			}
			first = false;
			DumpString(key, out);
			out += ": ";
			item.dump(out);
		}
		out += '}';
	} return;
	}
}

Json Json::parse(
		const std::string &in,
		std::string &err,
		JsonParse strategy) {
	// Texts stored before ill-formed UTF-8 was replaced when writing may
	// hold stray bytes, which the parser refuses along with the whole text.
	if (!IsWellFormedUtf8(in)) {
		return parse(RepairedUtf8(in), err, strategy);
	}
	auto builder = Builder();
	const auto ok = nlohmann::json::sax_parse(
		in,
		&builder,
		nlohmann::json::input_format_t::json,
		true,
		(strategy == JsonParse::COMMENTS));
	if (!ok) {
		err = builder.error().empty()
			? std::string("invalid JSON text")
			: builder.error();
		return Json();
	}
	err.clear();
	return builder.result();
}

Json Json::parse(const char *in, std::string &err, JsonParse strategy) {
	if (!in) {
		err = "null input";
		return Json();
	}
	return parse(std::string(in), err, strategy);
}

bool Json::operator==(const Json &other) const {
	if (_ptr == other._ptr) {
		return true;
	} else if (type() != other.type()) {
		return false;
	} else if (type() == NUMBER) {
		const auto a = std::get_if<std::int64_t>(&_ptr->data);
		const auto b = std::get_if<std::int64_t>(&other._ptr->data);
		return (a && b)
			? (*a == *b)
			: (number_value() == other.number_value());
	}
	return _ptr->data == other._ptr->data;
}

bool Json::operator<(const Json &other) const {
	if (_ptr == other._ptr) {
		return false;
	} else if (type() != other.type()) {
		return type() < other.type();
	} else if (type() == NUMBER) {
		const auto a = std::get_if<std::int64_t>(&_ptr->data);
		const auto b = std::get_if<std::int64_t>(&other._ptr->data);
		return (a && b)
			? (*a < *b)
			: (number_value() < other.number_value());
	}
	return _ptr->data < other._ptr->data;
}

} // namespace json11
