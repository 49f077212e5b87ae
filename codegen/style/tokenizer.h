#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace codegen::style {

struct Token {
	enum class Type {
		End,
		Name,
		Number,
		String,
		Color,
		Symbol,
	};
	Type type = Type::End;
	QString text;
	int line = 0;
};

// Splits a style or palette file into tokens; "//" starts a comment.
class Tokenizer {
public:
	Tokenizer(const QString &path, const QString &text);

	[[nodiscard]] bool failed() const {
		return !_error.isEmpty();
	}
	[[nodiscard]] const QString &error() const {
		return _error;
	}

	[[nodiscard]] const Token &peek(int ahead = 0) const;
	Token next();

	[[nodiscard]] bool isSymbol(const QString &symbol, int ahead = 0) const;
	[[nodiscard]] bool isName(const QString &name, int ahead = 0) const;

	// Records the first error with the file and line it came from.
	void fail(const QString &message);
	void fail(const Token &at, const QString &message);

	bool expectSymbol(const QString &symbol);
	[[nodiscard]] QString expectName();
	[[nodiscard]] int expectNumber();
	[[nodiscard]] QString expectString();

private:
	void split(const QString &text);

	QString _path;
	std::vector<Token> _tokens;
	std::size_t _position = 0;
	QString _error;
	Token _end;

};

} // namespace codegen::style
