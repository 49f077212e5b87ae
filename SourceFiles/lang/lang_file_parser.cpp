#include "lang/lang_file_parser.h"

#include "base/debug_log.h"
#include "base/parse_helper.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTextStream>

namespace Lang {
namespace {

[[nodiscard]] bool IsKeyNameChar(char ch) {
	return (ch >= 'a' && ch <= 'z')
		|| (ch >= 'A' && ch <= 'Z')
		|| (ch >= '0' && ch <= '9')
		|| (ch == '_')
		|| (ch == '#');
}

// Little- or big-endian UTF-16, told by a byte-order mark or by a zero
// byte beside the first ASCII character.
[[nodiscard]] bool LooksLikeUtf16(uchar b0, uchar b1) {
	return (b0 == 0xFE && (b1 == 0x00 || b1 == 0xFF))
		|| (b0 == 0xFF && (b1 == 0x00 || b1 == 0xFE))
		|| (b0 != 0x00 && b0 != 0xFE && b0 != 0xFF && b1 == 0x00);
}

class EntryReader final {
public:
	EntryReader(
		const QByteArray &content,
		const FileParser::EntryCallback &callback);

	[[nodiscard]] QStringList errors() const;

private:
	void parse();
	bool readEntry();
	bool error(const QString &text);
	bool endOfFile();

	const FileParser::EntryCallback &_callback;
	const char *_from = nullptr;
	const char *_end = nullptr;
	QByteArray _key;
	QStringList _errors;

};

EntryReader::EntryReader(
	const QByteArray &content,
	const FileParser::EntryCallback &callback)
: _callback(callback)
, _from(content.constData())
, _end(content.constData() + content.size()) {
	if (content.isEmpty()) {
		error("Got empty lang file content");
	} else {
		parse();
	}
}

QStringList EntryReader::errors() const {
	return _errors;
}

void EntryReader::parse() {
	while (base::parse::skipWhitespaces(_from, _end)) {
		if (!readEntry()) {
			return;
		}
	}
}

bool EntryReader::error(const QString &text) {
	_errors.push_back(text);
	return false;
}

bool EntryReader::endOfFile() {
	return error(QString("Unexpected end of file in key '%1'!").arg(
		QString::fromLatin1(_key)));
}

bool EntryReader::readEntry() {
	if (*_from != '"') {
		return error("Expected quote before key name!");
	}
	++_from;
	const auto keyStart = _from;
	while (_from != _end && IsKeyNameChar(*_from)) {
		++_from;
	}
	_key = QByteArray(keyStart, _from - keyStart);
	const auto keyName = QString::fromLatin1(_key);
	if (_from == _end || *_from != '"') {
		return error(QString("Expected quote after key name '%1'!").arg(
			keyName));
	}
	++_from;

	if (!base::parse::skipWhitespaces(_from, _end)) {
		return endOfFile();
	} else if (*_from != '=') {
		return error(QString("'=' expected in key '%1'!").arg(keyName));
	}
	++_from;

	if (!base::parse::skipWhitespaces(_from, _end)) {
		return endOfFile();
	} else if (*_from != '"') {
		return error(QString("Expected string after '=' in key '%1'!").arg(
			keyName));
	}
	++_from;

	auto value = QByteArray();
	auto copied = _from;
	while (true) {
		if (_from == _end) {
			return endOfFile();
		} else if (*_from == '"') {
			break;
		} else if (*_from == '\n') {
			return error(QString("Unexpected end of string in key '%1'!").arg(
				keyName));
		} else if (*_from == '\\') {
			if (_from + 1 == _end) {
				return endOfFile();
			}
			const auto next = *(_from + 1);
			if (next == '"' || next == '\\' || next == 'n') {
				value.append(copied, _from - copied);
				value.append((next == 'n') ? '\n' : next);
				_from += 2;
				copied = _from;
				continue;
			}
		}
		++_from;
	}
	value.append(copied, _from - copied);
	++_from;

	if (!base::parse::skipWhitespaces(_from, _end)) {
		return endOfFile();
	} else if (*_from != ';') {
		return error(
			QString("';' expected after \"value\" in key '%1'!").arg(keyName));
	}
	++_from;
	base::parse::skipWhitespaces(_from, _end);

	_callback(QLatin1String(_key.constData(), _key.size()), value);
	return true;
}

} // namespace

FileParser::File FileParser::ReadLangFile(const QString &path) {
	auto result = File();
	result.absolutePath = QFileInfo(path).absoluteFilePath();
	result.relativePath = QDir().relativeFilePath(path);
	const auto &relative = result.relativePath;
	const auto &absolute = result.absolutePath;

	auto file = QFile(QFileInfo::exists(relative) ? relative : absolute);
	if (!file.open(QIODevice::ReadOnly)) {
		LOG(("Lang Error: Could not open file at '%1' ('%2')").arg(
			relative,
			absolute));
		return result;
	}
	if (file.size() > kMaxFileSize) {
		LOG(("Lang Error: File is too big: %1").arg(file.size()));
		return result;
	}
	const auto start = file.read(3);
	if (start.size() < 3) {
		LOG(("Lang Error: Found bad file at '%1' ('%2')").arg(
			relative,
			absolute));
		return result;
	}
	file.seek(0);

	const auto b0 = uchar(start[0]);
	const auto b1 = uchar(start[1]);
	if (LooksLikeUtf16(b0, b1)) {
		result.content = ReadFile(file, relative, absolute);
	} else if (b0 == 0x00) {
		// Big-endian without a mark: give the stream the mark it needs.
		auto data = QByteArray("\xFE\xFF", 2) + file.readAll();
		auto buffer = QBuffer(&data);
		buffer.open(QIODevice::ReadOnly);
		result.content = ReadFile(buffer, relative, absolute);
	} else {
		auto data = file.readAll();
		if (data.startsWith("\xEF\xBB\xBF")) {
			data.remove(0, 3);
		}
		if (data.isEmpty()) {
			LOG(("Lang Error: Empty UTF-8 content in '%1' ('%2')").arg(
				relative,
				absolute));
			return result;
		}
		result.content = std::move(data);
	}
	return result;
}

QByteArray FileParser::ReadFile(
		QIODevice &device,
		const QString &relativePath,
		const QString &absolutePath) {
	auto stream = QTextStream(&device);
	stream.setCodec("UTF-16");
	const auto text = stream.readAll();
	if (stream.status() != QTextStream::Ok) {
		LOG(("Lang Error: Could not read UTF-16 data from '%1' ('%2')").arg(
			relativePath,
			absolutePath));
		return QByteArray();
	} else if (text.isEmpty()) {
		LOG(("Lang Error: Empty UTF-16 content in '%1' ('%2')").arg(
			relativePath,
			absolutePath));
		return QByteArray();
	}
	return text.toUtf8();
}

QByteArray FileParser::StripComments(const QByteArray &content) {
	enum class State {
		Text,
		LineComment,
		BlockComment,
	};
	auto state = State::Text;
	auto insideString = false;
	auto commentMet = false;
	auto result = QByteArray();

	const auto begin = content.constData();
	const auto end = begin + content.size();
	auto copyFrom = begin;
	auto commentTextFrom = begin;
	for (auto ch = begin; ch != end;) {
		const auto next = (ch + 1 != end) ? *(ch + 1) : char(0);
		const auto lineBreak = (*ch == '\n')
			? 1
			: (*ch == '\r' && next == '\n')
			? 2
			: 0;
		switch (state) {
		case State::Text:
			if (*ch == '"') {
				const auto escaped = (ch != begin)
					&& (*(ch - 1) == '\\')
					&& (ch - 1 == begin || *(ch - 2) != '\\');
				if (!escaped) {
					insideString = !insideString;
				}
			} else if (!insideString
				&& *ch == '/'
				&& (next == '/' || next == '*')) {
				if (!commentMet) {
					commentMet = true;
					result.reserve(content.size());
				}
				result.append(copyFrom, ch - copyFrom);
				state = (next == '/') ? State::LineComment : State::BlockComment;
				commentTextFrom = ch;
				ch += 2;
				continue;
			}
			break;
		case State::LineComment:
			if (lineBreak) {
				// The break itself is copied with the text after it.
				result.append(' ');
				copyFrom = ch;
				state = State::Text;
			}
			break;
		case State::BlockComment:
			if (*ch == '*' && next == '/') {
				result.append(' ');
				ch += 2;
				copyFrom = ch;
				state = State::Text;
				continue;
			} else if (lineBreak) {
				// Keeps the line count, so positions in errors still match.
				if (ch != commentTextFrom) {
					result.append(' ');
				}
				result.append(ch, lineBreak);
				ch += lineBreak;
				commentTextFrom = ch;
				continue;
			}
			break;
		}
		++ch;
	}
	if (!commentMet) {
		return content;
	} else if (state == State::Text) {
		result.append(copyFrom, end - copyFrom);
	}
	return result;
}

QStringList FileParser::ParseEntries(
		const QByteArray &content,
		const EntryCallback &callback) {
	return EntryReader(content, callback).errors();
}

} // namespace Lang
