#include "tokenizer.h"

namespace codegen::style {
namespace {

[[nodiscard]] QString Describe(const Token &token) {
	return (token.type == Token::Type::End)
		? QString("the end of the file")
		: ("'" + token.text + "'");
}

} // namespace

Tokenizer::Tokenizer(const QString &path, const QString &text) : _path(path) {
	split(text);
}

void Tokenizer::split(const QString &text) {
	auto line = 1;
	const auto size = text.size();
	auto i = 0;
	const auto push = [&](Token::Type type, const QString &value) {
		_tokens.push_back({ type, value, line });
	};
	while (i < size) {
		const auto ch = text[i];
		if (ch == '\n') {
			++line;
			++i;
		} else if (ch.isSpace()) {
			++i;
		} else if (ch == '/' && i + 1 < size && text[i + 1] == '/') {
			while (i < size && text[i] != '\n') {
				++i;
			}
		} else if (ch.isLetter() || ch == '_') {
			auto j = i + 1;
			while (j < size && (text[j].isLetterOrNumber() || text[j] == '_')) {
				++j;
			}
			push(Token::Type::Name, text.mid(i, j - i));
			i = j;
		} else if (ch.isDigit()
			|| (ch == '-' && i + 1 < size && text[i + 1].isDigit())) {
			auto j = i + 1;
			while (j < size && text[j].isDigit()) {
				++j;
			}
			push(Token::Type::Number, text.mid(i, j - i));
			i = j;
		} else if (ch == '"') {
			auto j = i + 1;
			while (j < size && text[j] != '"' && text[j] != '\n') {
				++j;
			}
			if (j >= size || text[j] != '"') {
				_end.line = line;
				fail(_end, "unterminated string");
				return;
			}
			push(Token::Type::String, text.mid(i + 1, j - i - 1));
			i = j + 1;
		} else if (ch == '#') {
			auto j = i + 1;
			while (j < size && QString("0123456789abcdefABCDEF").contains(text[j])) {
				++j;
			}
			push(Token::Type::Color, text.mid(i + 1, j - i - 1).toLower());
			i = j;
		} else if (QString("{}()[]:;,=.").contains(ch)) {
			push(Token::Type::Symbol, QString(ch));
			++i;
		} else {
			_end.line = line;
			fail(_end, QString("unexpected character '%1'").arg(ch));
			return;
		}
	}
	_end.line = line;
}

const Token &Tokenizer::peek(int ahead) const {
	const auto index = _position + ahead;
	return (index < _tokens.size()) ? _tokens[index] : _end;
}

Token Tokenizer::next() {
	const auto result = peek();
	if (_position < _tokens.size()) {
		++_position;
	}
	return result;
}

bool Tokenizer::isSymbol(const QString &symbol, int ahead) const {
	const auto &token = peek(ahead);
	return token.type == Token::Type::Symbol && token.text == symbol;
}

bool Tokenizer::isName(const QString &name, int ahead) const {
	const auto &token = peek(ahead);
	return token.type == Token::Type::Name && token.text == name;
}

void Tokenizer::fail(const QString &message) {
	fail(peek(), message);
}

void Tokenizer::fail(const Token &at, const QString &message) {
	if (_error.isEmpty()) {
		_error = QString("%1:%2: %3").arg(_path).arg(at.line).arg(message);
	}
	_position = _tokens.size();
}

bool Tokenizer::expectSymbol(const QString &symbol) {
	if (!isSymbol(symbol)) {
		fail(QString("expected '%1', got %2").arg(symbol, Describe(peek())));
		return false;
	}
	next();
	return true;
}

QString Tokenizer::expectName() {
	if (peek().type != Token::Type::Name) {
		fail("expected a name, got " + Describe(peek()));
		return QString();
	}
	return next().text;
}

int Tokenizer::expectNumber() {
	if (peek().type != Token::Type::Number) {
		fail("expected a number, got " + Describe(peek()));
		return 0;
	}
	return next().text.toInt();
}

QString Tokenizer::expectString() {
	if (peek().type != Token::Type::String) {
		fail("expected a quoted text, got " + Describe(peek()));
		return QString();
	}
	return next().text;
}

} // namespace codegen::style
