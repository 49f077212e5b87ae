/*
 * Turns a stream of XML bytes into tokens by scanning one buffer in place. next() calls scan(),
 * which looks at the first bytes at _position and hands them to the routine for that kind of
 * markup. A routine that meets the end of the buffer too early returns Incomplete and leaves
 * _position where it was, so fill() can fetch more bytes and the same token is scanned again from
 * its start. Open elements live in _stack and their namespace prefixes in _prefixes, both tied to
 * _depth. Names, values and texts are views into the buffer, which fill() moves and may
 * reallocate.
 */
#include "Data/excel_xml_scanner.h"

#include <algorithm>
#include <cstring>

namespace Data {
namespace {

// Doubles in fill() when a single token does not fit: 1, 2, 4, 8, then 16 MB, which is
// kMaxTokenSize.
constexpr auto kFirstBufferSize = std::size_t(1024 * 1024);
// Also bounds the comparison of every pair of attributes in scanStartTag(): 64 attributes make at
// most 2016 pairs.
constexpr auto kMaxAttributes = 64;

[[nodiscard]] bool IsSpace(char ch) {
	return (ch == ' ') || (ch == '\n') || (ch == '\t') || (ch == '\r');
}

// The colon is left out on purpose: NameEnd() handles it, since it may appear once at most.
[[nodiscard]] bool IsNameStart(char ch) {
	return (ch >= 'a' && ch <= 'z')
		|| (ch >= 'A' && ch <= 'Z')
		|| (ch == '_');
}

[[nodiscard]] bool IsNameChar(char ch) {
	return IsNameStart(ch)
		|| (ch >= '0' && ch <= '9')
		|| (ch == '-')
		|| (ch == '.');
}

// Characters that XML allows and that every reader passes on as they
// are; the rest (C0 and C1 controls, DEL, surrogates, U+FFFE and U+FFFF)
// send the part to the full reader.
[[nodiscard]] bool IsPlainCharacter(uint32 code) {
	// 0x0D is missing too, so a reference such as "&#13;" is refused by ReferenceLength(). A raw
	// carriage return never gets here, as the scanning loops handle ASCII bytes themselves.
	return (code == 0x09)
		|| (code == 0x0A)
		|| (code >= 0x20 && code < 0x7F)
		|| (code >= 0xA0 && code < 0xD800)
		|| (code >= 0xE000 && code < 0xFFFE)
		|| (code >= 0x10000 && code <= 0x10FFFF);
}

// The length of the UTF-8 sequence at `from`, 0 when it is no plain
// character.
[[nodiscard]] int Utf8Length(const char *from, const char *till) {
	// Reads the lead byte without a check, so `from` must be before `till`.
	const auto at = reinterpret_cast<const uchar*>(from);
	const auto left = till - from;
	const auto lead = at[0];
	auto length = 0;
	auto code = uint32();
	// 0xC0 and 0xC1 could only start overlong forms, and leads above 0xF4 only codes past
	// U+10FFFF, so neither is accepted.
	if (lead >= 0xC2 && lead <= 0xDF) {
		length = 2;
		code = lead & 0x1F;
	} else if (lead >= 0xE0 && lead <= 0xEF) {
		length = 3;
		code = lead & 0x0F;
	} else if (lead >= 0xF0 && lead <= 0xF4) {
		length = 4;
		code = lead & 0x07;
	} else {
		return 0;
	}
	if (left < length) {
		return 0;
	}
	for (auto i = 1; i != length; ++i) {
		if ((at[i] & 0xC0) != 0x80) {
			return 0;
		}
		code = (code << 6) | (at[i] & 0x3F);
	}
	// Refuses a character written in more bytes than it needs: E0 80 AF decodes to 0x2F, which is
	// below 0x800, so it is not taken as a '/'.
	const auto shortest = (length == 2)
		? (code >= 0x80)
		: (length == 3)
		? (code >= 0x800)
		: (code >= 0x10000);
	return (shortest && IsPlainCharacter(code)) ? length : 0;
}

// Expects a code that IsPlainCharacter() has passed, and does not check it again. U+20AC takes the
// third branch and becomes E2 82 AC.
void AppendUtf8(std::string &to, uint32 code) {
	if (code < 0x80) {
		to.push_back(char(code));
	} else if (code < 0x800) {
		to.push_back(char(0xC0 | (code >> 6)));
		to.push_back(char(0x80 | (code & 0x3F)));
	} else if (code < 0x10000) {
		to.push_back(char(0xE0 | (code >> 12)));
		to.push_back(char(0x80 | ((code >> 6) & 0x3F)));
		to.push_back(char(0x80 | (code & 0x3F)));
	} else {
		to.push_back(char(0xF0 | (code >> 18)));
		to.push_back(char(0x80 | ((code >> 12) & 0x3F)));
		to.push_back(char(0x80 | ((code >> 6) & 0x3F)));
		to.push_back(char(0x80 | (code & 0x3F)));
	}
}

// The length of the reference at `from` (its '&'), 0 when it is not one
// of the five predefined entities or a character reference to a plain
// character; the character goes to `to` when given.
[[nodiscard]] int ReferenceLength(
		const char *from,
		const char *till,
		std::string *to) {
	// Twelve bytes are enough for the longest form accepted below, "&#x" with seven digits and a
	// semicolon, which is 11. The limit also keeps a stray '&' in a long text from costing a
	// search through all of it.
	const auto semicolon = static_cast<const char*>(
		std::memchr(from, ';', std::min<std::ptrdiff_t>(till - from, 12)));
	if (!semicolon) {
		return 0;
	}
	const auto name = std::string_view(from + 1, semicolon - from - 1);
	const auto length = int(semicolon - from + 1);
	const auto put = [&](uint32 code) {
		if (to) {
			AppendUtf8(*to, code);
		}
		return length;
	};
	if (name == "lt") {
		return put('<');
	} else if (name == "gt") {
		return put('>');
	} else if (name == "amp") {
		return put('&');
	} else if (name == "quot") {
		return put('"');
	} else if (name == "apos") {
		return put('\'');
	} else if (name.size() < 2 || name[0] != '#') {
		return 0;
	}
	const auto hex = (name[1] == 'x');
	const auto digits = name.substr(hex ? 2 : 1);
	// Seven digits hold any code point, and even seven hexadecimal ones make only 28 bits, so
	// `code` cannot overflow below.
	if (digits.empty() || digits.size() > 7) {
		return 0;
	}
	auto code = uint32();
	for (const auto ch : digits) {
		auto digit = 0;
		if (ch >= '0' && ch <= '9') {
			digit = ch - '0';
		} else if (hex && ch >= 'a' && ch <= 'f') {
			digit = ch - 'a' + 10;
		} else if (hex && ch >= 'A' && ch <= 'F') {
			digit = ch - 'A' + 10;
		} else {
			return 0;
		}
		code = code * (hex ? 16 : 10) + digit;
	}
	return IsPlainCharacter(code) ? put(code) : 0;
}

// The end of the name at `from`: letters, digits and ._- with at most one
// colon inside; `from` itself when there is no name, `till` when the
// buffer ends in it. ASCII only: other names go to the full reader.
[[nodiscard]] const char *NameEnd(
		const char *from,
		const char *till,
		const char **colon) {
	*colon = nullptr;
	if (from == till || !IsNameStart(*from)) {
		return from;
	}
	auto at = from + 1;
	for (; at != till; ++at) {
		if (IsNameChar(*at)) {
			continue;
		} else if (*at != ':' || *colon) {
			break;
		} else if (at + 1 != till && !IsNameStart(at[1])) {
			// A colon must be followed by the start of a local name. When the colon is the last
			// byte of the buffer this can't be told yet, so the loop runs on to `till` and the
			// caller asks for more bytes.
			return from;
		}
		*colon = at;
	}
	return at;
}

} // namespace

ExcelXmlScanner::ExcelXmlScanner(Source source)
: _source(std::move(source))
, _buffer(kFirstBufferSize) {
}

ExcelXmlScanner::Token ExcelXmlScanner::next() {
	// Both states are final: _position may stand in the middle of markup that was refused, so
	// scanning can't go on from there.
	if (_token == Token::Unsure || _token == Token::Failed) {
		return _token;
	} else if (_pendingEnd) {
		// The end of an empty element such as "<c/>" has no bytes of its own. _local and _prefixed
		// still hold what the start tag set, so the EndElement reports the same name.
		_pendingEnd = false;
		while (!_prefixes.empty() && _prefixes.back().depth == _depth) {
			_prefixes.pop_back();
		}
		_rootClosed = (--_depth == 0);
		return _token = Token::EndElement;
	}
	while (true) {
		// Skip simply scans again. When fill() fails it has already set _token to Unsure or
		// Failed, so that is what goes out.
		const auto result = scan();
		if (result == Scan::Token) {
			return _token;
		} else if (result == Scan::Incomplete && !fill()) {
			return _token;
		}
	}
}

std::string_view ExcelXmlScanner::attribute(
		std::string_view name,
		bool *found,
		bool *hasReference) const {
	// `name` is compared with its prefix, so "r:id" does not find "id".
	for (const auto &attribute : _attributes) {
		if (attribute.name == name) {
			if (found) {
				*found = true;
			}
			if (hasReference) {
				*hasReference = attribute.reference;
			}
			return attribute.value;
		}
	}
	if (found) {
		*found = false;
	}
	if (hasReference) {
		*hasReference = false;
	}
	return {};
}

bool ExcelXmlScanner::appendText(std::string &to) const {
	if (_textPlain) {
		to.append(_text.data(), _text.size());
		return true;
	}
	const auto till = _text.data() + _text.size();
	for (auto at = _text.data(); at != till;) {
		if (*at == '\r') {
			// What came before the carriage return is already in `to`, so on false the caller has
			// to drop or cut back what was appended.
			return false;
		} else if (*at == '&') {
			// scanText() has checked every reference in this text, so the length is never 0 here
			// and the loop moves on.
			at += ReferenceLength(at, till, &to);
		} else {
			to.push_back(*at++);
		}
	}
	return true;
}

// Returns Scan::Token, not a separate failure value, so that next() stops its loop and hands out
// the Unsure set here.
ExcelXmlScanner::Scan ExcelXmlScanner::unsure(const char *why) {
	_reason = QString::fromLatin1(why);
	_token = Token::Unsure;
	return Scan::Token;
}

bool ExcelXmlScanner::fill() {
	// Drops the bytes already consumed and moves the unfinished token to the front. All pointers
	// and views into the buffer are stale after this, which is why the scan routines take theirs
	// anew on each call.
	if (_position > 0) {
		std::memmove(
			_buffer.data(),
			_buffer.data() + _position,
			_size - _position);
		_size -= _position;
		_position = 0;
	}
	// Reached only when the unread bytes fill the whole buffer from its start, that is, when one
	// unfinished token takes all of it.
	if (_size == _buffer.size()) {
		if (_buffer.size() >= std::size_t(kMaxTokenSize)) {
			(void)unsure("a token is longer than the scanner reads");
			return false;
		}
		_buffer.resize(std::min(_buffer.size() * 2, std::size_t(kMaxTokenSize)));
	}
	// There is always room for at least one byte here, so a return of 0 can only mean the end of
	// the source. The source must not report more bytes than it was offered.
	const auto read = _source(
		_buffer.data() + _size,
		int(_buffer.size() - _size));
	if (read < 0) {
		_token = Token::Failed;
		_sourceError = read;
		_reason = QString("the source failed: %1").arg(read);
		return false;
	} else if (!read) {
		// Still returns true: the token has to be scanned once more, now knowing that no more
		// bytes follow.
		_sourceEnded = true;
	}
	_size += std::size_t(read);
	return true;
}

ExcelXmlScanner::Scan ExcelXmlScanner::scan() {
	const auto from = _buffer.data() + _position;
	const auto till = _buffer.data() + _size;
	if (!_started) {
		// Nine bytes cover a three-byte UTF-8 byte order mark and the six bytes of "<?xml" with a
		// space, so both can be told in one go. A shorter document is looked at once the source
		// has ended.
		if (till - from < 9 && !_sourceEnded) {
			return Scan::Incomplete;
		}
		const auto bytes = reinterpret_cast<const uchar*>(from);
		auto start = from;
		if (till - from >= 3
			&& bytes[0] == 0xEF
			&& bytes[1] == 0xBB
			&& bytes[2] == 0xBF) {
			start += 3;
		}
		_position = std::size_t(start - _buffer.data());
		// The space matters: "<?xml-stylesheet" is a processing instruction, and goes on to be
		// refused as one below.
		if (till - start >= 6
			&& !std::memcmp(start, "<?xml", 5)
			&& IsSpace(start[5])) {
			return scanDeclaration(start);
		}
		_started = true;
		return Scan::Skip;
	} else if (from == till) {
		return _sourceEnded ? finish() : Scan::Incomplete;
	} else if (*from != '<') {
		return scanText(from);
	} else if (till - from < 2) {
		return _sourceEnded ? unsure("the document ends in markup") : Scan::Incomplete;
	} else if (from[1] == '/') {
		return scanEndTag(from);
	} else if (from[1] == '!' || from[1] == '?') {
		return unsure("a comment, CDATA, DTD or processing instruction");
	}
	return scanStartTag(from);
}

ExcelXmlScanner::Scan ExcelXmlScanner::scanDeclaration(const char *from) {
	const auto till = _buffer.data() + _size;
	auto end = static_cast<const char*>(nullptr);
	// A "?>" inside a quoted value would end the search early, but then the value has no closing
	// quote before `end` and the declaration is refused.
	for (auto at = from; at + 1 < till; ++at) {
		if (at[0] == '?' && at[1] == '>') {
			end = at;
			break;
		}
	}
	if (!end) {
		return _sourceEnded ? unsure("the declaration has no end") : Scan::Incomplete;
	}
	// version, then optionally encoding and standalone, in this order.
	auto at = from + 5;
	// Reads white space, the name, '=' and a quoted value. On failure `at` may have moved already,
	// so callers that treat the pair as optional restore it.
	const auto pair = [&](std::string_view name, std::string_view &value) {
		auto spaced = false;
		while (at != end && IsSpace(*at)) {
			++at;
			spaced = true;
		}
		if (!spaced
			|| std::size_t(end - at) < name.size()
			|| std::string_view(at, name.size()) != name) {
			return false;
		}
		at += name.size();
		while (at != end && IsSpace(*at)) {
			++at;
		}
		if (at == end || *at++ != '=') {
			return false;
		}
		while (at != end && IsSpace(*at)) {
			++at;
		}
		if (at == end || (*at != '"' && *at != '\'')) {
			return false;
		}
		const auto quote = *at++;
		const auto start = at;
		while (at != end && *at != quote) {
			++at;
		}
		if (at == end) {
			return false;
		}
		value = std::string_view(start, at - start);
		++at;
		return true;
	};
	auto value = std::string_view();
	if (!pair("version", value) || value != "1.0") {
		return unsure("an unusual XML declaration");
	}
	const auto rest = at;
	if (pair("encoding", value)) {
		// Encoding names are compared without case, so "UTF-8" and "utf-8" both pass.
		auto lower = std::string(value);
		for (auto &ch : lower) {
			ch = char((ch >= 'A' && ch <= 'Z') ? (ch - 'A' + 'a') : ch);
		}
		if (lower != "utf-8") {
			return unsure("an encoding other than UTF-8");
		}
	} else {
		at = rest;
	}
	const auto beforeStandalone = at;
	if (pair("standalone", value)) {
		if (value != "yes" && value != "no") {
			return unsure("an unusual XML declaration");
		}
	} else {
		at = beforeStandalone;
	}
	while (at != end && IsSpace(*at)) {
		++at;
	}
	// Catches pairs out of order too: with standalone before encoding, the encoding is left over
	// here.
	if (at != end) {
		return unsure("an unusual XML declaration");
	}
	_position = std::size_t(end + 2 - _buffer.data());
	_started = true;
	return Scan::Skip;
}

ExcelXmlScanner::Scan ExcelXmlScanner::scanText(const char *from) {
	const auto till = _buffer.data() + _size;
	const auto less = static_cast<const char*>(
		std::memchr(from, '<', till - from));
	// The text is handed out in one piece, so the scan waits for the '<' that ends it, or for the
	// end of the source.
	if (!less && !_sourceEnded) {
		return Scan::Incomplete;
	}
	const auto end = less ? less : till;
	// `plain` says that the raw bytes are the text itself; `space` that there is nothing but white
	// space, which is all that may stand outside the root.
	auto plain = true;
	auto space = true;
	for (auto at = from; at != end;) {
		const auto ch = uchar(*at);
		if (ch >= 0x20 && ch < 0x7F) {
			if (ch == '&') {
				// The search stops at `end`, so a reference can't reach into the markup after the
				// text. For "a&amp;b" the length is 5, `plain` becomes false, and appendText()
				// later gives "a&b".
				const auto length = ReferenceLength(at, end, nullptr);
				if (!length) {
					return unsure("an unknown reference");
				}
				plain = space = false;
				at += length;
				continue;
			} else if (ch == ']'
				&& end - at >= 3
				&& at[1] == ']'
				&& at[2] == '>') {
				return unsure("']]>' in text");
			} else if (ch != ' ') {
				space = false;
			}
			++at;
		} else if (ch == '\n' || ch == '\t') {
			++at;
		} else if (ch == '\r') {
			// Still counts as white space, so CRLF line ends around the root are skipped like
			// others.
			plain = false;
			++at;
		} else if (ch < 0x80) {
			return unsure("a control character");
		} else if (const auto length = Utf8Length(at, end)) {
			space = false;
			at += length;
		} else {
			return unsure("bytes that are no plain UTF-8 character");
		}
	}
	_position = std::size_t(end - _buffer.data());
	if (!_depth) {
		return space ? Scan::Skip : unsure("text outside the root");
	}
	_text = std::string_view(from, end - from);
	_textPlain = plain;
	_token = Token::Text;
	return Scan::Token;
}

ExcelXmlScanner::Scan ExcelXmlScanner::scanEndTag(const char *from) {
	const auto till = _buffer.data() + _size;
	// Once the source has ended, Incomplete would make next() loop forever, as fill() keeps
	// succeeding with no bytes.
	const auto incomplete = [&] {
		return _sourceEnded ? unsure("the document ends in a tag") : Scan::Incomplete;
	};
	auto colon = static_cast<const char*>(nullptr);
	const auto name = from + 2;
	const auto nameEnd = NameEnd(name, till, &colon);
	// The name may go on in bytes not read yet, so it can't be compared with the stack before a
	// byte after it is seen.
	if (nameEnd == till) {
		return incomplete();
	} else if (nameEnd == name) {
		return unsure("an end tag without a name");
	}
	auto at = nameEnd;
	while (at != till && IsSpace(*at)) {
		++at;
	}
	if (at == till) {
		return incomplete();
	} else if (*at != '>') {
		return unsure("an end tag that is not closed");
	}
	const auto qualified = std::string_view(name, nameEnd - name);
	// Names are compared as written, prefix included. _stack keeps its strings after an element
	// closes, so only the first _depth entries are open elements.
	if (!_depth || _stack[_depth - 1] != qualified) {
		return unsure("an end tag that closes no open element");
	}
	// Prefixes declared by this element go out of scope with it. This has to come before _depth is
	// lowered, since they were stored with the depth of the element itself.
	while (!_prefixes.empty() && _prefixes.back().depth == _depth) {
		_prefixes.pop_back();
	}
	_rootClosed = (--_depth == 0);
	_prefixed = (colon != nullptr);
	_local = colon
		? std::string_view(colon + 1, nameEnd - colon - 1)
		: qualified;
	_position = std::size_t(at + 1 - _buffer.data());
	_token = Token::EndElement;
	return Scan::Token;
}

ExcelXmlScanner::Scan ExcelXmlScanner::scanStartTag(const char *from) {
	const auto till = _buffer.data() + _size;
	const auto incomplete = [&] {
		return _sourceEnded ? unsure("the document ends in a tag") : Scan::Incomplete;
	};
	auto colon = static_cast<const char*>(nullptr);
	const auto name = from + 1;
	const auto nameEnd = NameEnd(name, till, &colon);
	if (nameEnd == till) {
		return incomplete();
	} else if (nameEnd == name) {
		return unsure("a tag without a name");
	}
	// A tag that ran out of buffer is scanned again from its '<', so attributes from the earlier
	// try must go. Until the closing '>' is found nothing else in the object changes.
	_attributes.clear();
	auto at = nameEnd;
	auto empty = false;
	while (true) {
		auto spaced = false;
		while (at != till && IsSpace(*at)) {
			++at;
			spaced = true;
		}
		if (at == till) {
			return incomplete();
		} else if (*at == '>') {
			++at;
			break;
		} else if (*at == '/') {
			if (at + 1 == till) {
				return incomplete();
			} else if (at[1] != '>') {
				return unsure("a '/' inside a tag");
			}
			at += 2;
			empty = true;
			break;
		} else if (!spaced) {
			return unsure("attributes run together");
		}
		auto attributeColon = static_cast<const char*>(nullptr);
		const auto attributeName = at;
		at = NameEnd(at, till, &attributeColon);
		if (at == till) {
			return incomplete();
		} else if (at == attributeName) {
			return unsure("an attribute without a name");
		}
		const auto attributeEnd = at;
		while (at != till && IsSpace(*at)) {
			++at;
		}
		if (at == till) {
			return incomplete();
		} else if (*at != '=') {
			return unsure("an attribute without a value");
		}
		++at;
		while (at != till && IsSpace(*at)) {
			++at;
		}
		if (at == till) {
			return incomplete();
		} else if (*at != '"' && *at != '\'') {
			return unsure("an attribute value without quotes");
		}
		const auto quote = *at++;
		// Searching for the matching quote first lets a value hold '>', '/' or the other kind of
		// quote without ending the tag.
		const auto close = static_cast<const char*>(
			std::memchr(at, quote, till - at));
		if (!close) {
			return incomplete();
		}
		auto reference = false;
		for (auto ch = at; ch != close;) {
			const auto byte = uchar(*ch);
			if (byte >= 0x20 && byte < 0x7F) {
				if (byte == '<') {
					return unsure("a '<' in an attribute value");
				} else if (byte == '&') {
					const auto length = ReferenceLength(ch, close, nullptr);
					if (!length) {
						return unsure("an unknown reference");
					}
					reference = true;
					ch += length;
					continue;
				}
				++ch;
			} else if (byte == '\n' || byte == '\t' || byte == '\r') {
				++ch;
			} else if (byte < 0x80) {
				return unsure("a control character");
			} else if (const auto length = Utf8Length(ch, close)) {
				ch += length;
			} else {
				return unsure("bytes that are no plain UTF-8 character");
			}
		}
		if (_attributes.size() == std::size_t(kMaxAttributes)) {
			return unsure("too many attributes");
		}
		_attributes.push_back({
			std::string_view(attributeName, attributeEnd - attributeName),
			std::string_view(at, close - at),
			reference,
		});
		at = close + 1;
	}

	// Complete: from here on the tag is taken.
	if (_rootClosed) {
		// _rootClosed is never reset, because no element can open after the root has closed.
		return unsure("a second root element");
	} else if (_depth >= kMaxDepth) {
		return unsure("elements nest too deep");
	}
	const auto depth = _depth + 1;
	constexpr auto kDeclare = std::string_view("xmlns:");
	const auto count = _attributes.size();
	for (auto i = std::size_t(); i != count; ++i) {
		const auto &attribute = _attributes[i];
		const auto declares = (attribute.name.substr(0, kDeclare.size()) == kDeclare);
		if (declares) {
			const auto prefix = attribute.name.substr(kDeclare.size());
			if (prefix == "xml"
				|| prefix == "xmlns"
				|| attribute.value.empty()) {
				return unsure("an unusual namespace declaration");
			}
			// Stored before any prefix is checked, as a declaration also holds for its own element
			// and for attributes written ahead of it.
			_prefixes.push_back({ std::string(prefix), depth });
		}
		const auto local = [](std::string_view name) {
			const auto colon = name.find(':');
			return (colon == std::string_view::npos)
				? name
				: name.substr(colon + 1);
		};
		for (auto j = i + 1; j != count; ++j) {
			const auto &other = _attributes[j];
			if (other.name == attribute.name) {
				return unsure("an attribute given twice");
			} else if (!declares
				&& other.name.substr(0, kDeclare.size()) != kDeclare
				&& local(other.name) == local(attribute.name)) {
				// With "r:id" and "id" in one tag, both are "id" locally. Only prefix names are
				// kept here, not the namespaces they stand for, so the scanner can't tell whether
				// the two are the same attribute.
				return unsure("two attributes of one local name");
			}
		}
	}
	// A separate pass over the attributes, since a prefix may be declared further right in the tag
	// than it is used.
	for (const auto &attribute : _attributes) {
		const auto colon = attribute.name.find(':');
		if (colon != std::string_view::npos
			&& attribute.name.substr(0, colon) != "xmlns"
			&& !declared(attribute.name.substr(0, colon))) {
			return unsure("an undeclared prefix");
		}
	}
	if (colon && !declared(std::string_view(name, colon - name))) {
		return unsure("an undeclared prefix");
	}
	const auto qualified = std::string_view(name, nameEnd - name);
	if (_stack.size() < std::size_t(depth)) {
		_stack.resize(depth);
	}
	// The new element takes the slot at the old _depth, and assign() reuses the memory of an
	// earlier element at this level. A copy is needed because the buffer moves before the end tag
	// arrives.
	_stack[_depth].assign(qualified.data(), qualified.size());
	_depth = depth;
	_prefixed = (colon != nullptr);
	_local = colon
		? std::string_view(colon + 1, nameEnd - colon - 1)
		: qualified;
	// The next call to next() gives the EndElement without scanning, and until then depth() counts
	// this element.
	_pendingEnd = empty;
	_position = std::size_t(at - _buffer.data());
	_token = Token::StartElement;
	return Scan::Token;
}

ExcelXmlScanner::Scan ExcelXmlScanner::finish() {
	// Also true of a document with no element at all, so an empty source ends as Unsure, not as
	// End.
	if (!_rootClosed) {
		return unsure("the document ends before its root element closes");
	}
	_token = Token::End;
	return Scan::Token;
}

bool ExcelXmlScanner::declared(std::string_view prefix) const {
	// Bound by the XML namespace rules without a declaration, as in xml:space.
	if (prefix == "xml") {
		return true;
	}
	for (auto i = _prefixes.rbegin(); i != _prefixes.rend(); ++i) {
		if (i->name == prefix) {
			return true;
		}
	}
	return false;
}

} // namespace Data
