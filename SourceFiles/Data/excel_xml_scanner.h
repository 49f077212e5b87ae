#pragma once

#include "base/basic_types.h"

#include <QtCore/QString>

#include <string>
#include <string_view>
#include <vector>

namespace Data {

// Pulls the XML of a workbook part straight from its bytes: no token
// object, attribute list or string is made for markup, and a text reaches
// the caller as a view of the buffer. It reads the subset of XML that
// workbook writers use and checks it as strictly as a full XML reader
// would; on anything outside it (a DTD, CDATA, a comment, an unknown
// entity, bytes that are not UTF-8, markup that is not well-formed) it
// stops with Unsure, and the caller reads the part with the full reader,
// which gives the verdict.
class ExcelXmlScanner final {
public:
	// Fills `buffer` with up to `size` bytes: 0 at the end, < 0 an error.
	using Source = Fn<int(char *buffer, int size)>;

	enum class Token {
		StartElement,
		EndElement,
		Text,
		End,
		Unsure,
		Failed,
	};

	// Elements nest no deeper; a token is never longer.
	static constexpr auto kMaxDepth = 256;
	static constexpr auto kMaxTokenSize = 16 * 1024 * 1024;

	explicit ExcelXmlScanner(Source source);

	// The next token. An empty element gives its EndElement as the token
	// after its StartElement. Views handed out before stay valid only
	// until this is called again.
	[[nodiscard]] Token next();

	// Elements open around the current token; a StartElement counts.
	[[nodiscard]] int depth() const {
		return _depth;
	}

	// Of a StartElement or EndElement.
	[[nodiscard]] std::string_view localName() const {
		return _local;
	}
	[[nodiscard]] bool prefixed() const {
		return _prefixed;
	}

	// Of a StartElement: the raw value of the attribute of this qualified
	// name, entities not resolved; `found` tells an absent one from an
	// empty one. `hasReference` is set when the value holds a '&'.
	[[nodiscard]] std::string_view attribute(
		std::string_view name,
		bool *found = nullptr,
		bool *hasReference = nullptr) const;

	// Of a Text token: the raw bytes, and whether they hold a reference
	// or a carriage return (which a reader folds into a line feed).
	[[nodiscard]] std::string_view rawText() const {
		return _text;
	}
	[[nodiscard]] bool textIsPlain() const {
		return _textPlain;
	}
	// Appends the text with its references resolved, as UTF-8; false for
	// a text whose line ends a reader would change.
	[[nodiscard]] bool appendText(std::string &to) const;

	// Of Unsure and Failed: why, for the log.
	[[nodiscard]] QString reason() const {
		return _reason;
	}
	// Of Failed: what the source returned.
	[[nodiscard]] int sourceError() const {
		return _sourceError;
	}

private:
	enum class Scan {
		Token,
		Incomplete,
		Skip,
	};
	struct Attribute {
		std::string_view name;
		std::string_view value;
		bool reference = false;
	};
	struct Prefix {
		std::string name;
		int depth = 0;
	};

	[[nodiscard]] Scan scan();
	[[nodiscard]] Scan scanText(const char *from);
	[[nodiscard]] Scan scanEndTag(const char *from);
	[[nodiscard]] Scan scanStartTag(const char *from);
	[[nodiscard]] Scan scanDeclaration(const char *from);
	[[nodiscard]] Scan finish();
	[[nodiscard]] bool fill();
	[[nodiscard]] bool declared(std::string_view prefix) const;
	[[nodiscard]] Scan unsure(const char *why);

	Source _source;
	std::vector<char> _buffer;
	std::size_t _position = 0;
	std::size_t _size = 0;
	bool _sourceEnded = false;
	bool _started = false;
	bool _rootClosed = false;
	bool _pendingEnd = false;

	int _depth = 0;
	std::vector<std::string> _stack;
	std::vector<Prefix> _prefixes;

	Token _token = Token::End;
	std::string_view _local;
	bool _prefixed = false;
	std::vector<Attribute> _attributes;
	std::string_view _text;
	bool _textPlain = true;
	QString _reason;
	int _sourceError = 0;

};

} // namespace Data
