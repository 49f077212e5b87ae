#include "lang/lang_instance.h"

#include "base/assertion.h"
#include "base/debug_log.h"
#include "lang/lang_file_parser.h"
#include "lang/lang_keys.h"

#include <cstring>
#include <utility>

namespace Lang {
namespace {

Instance *CurrentInstance = nullptr;

const auto kCustomLanguageId = QString("#custom");

[[nodiscard]] bool IsTagNameChar(char ch) {
	return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'z');
}

// Turns the bytes of one value into its text, with the tags the key
// accepts stored as markers.
class ValueParser final {
public:
	ValueParser(
		const QByteArray &key,
		ushort keyIndex,
		const QByteArray &value);

	[[nodiscard]] bool parse();
	[[nodiscard]] QString takeResult();

private:
	void appendToResult();
	bool logError(const QString &text);
	bool readTag();

	const QByteArray &_key;
	const ushort _keyIndex = kKeysCount;

	QLatin1String _currentTag;
	ushort _currentTagIndex = kTagsCount;
	bool _failed = false;

	const char *_begin = nullptr;
	const char *_ch = nullptr;
	const char *_end = nullptr;

	QString _result;
	uint32 _tagsUsed = 0;

};

ValueParser::ValueParser(
	const QByteArray &key,
	ushort keyIndex,
	const QByteArray &value)
: _key(key)
, _keyIndex(keyIndex)
, _currentTag("")
, _begin(value.constData())
, _ch(_begin)
, _end(_begin + value.size()) {
}

// Text between the last tag and the current position.
void ValueParser::appendToResult() {
	Assert(!_failed);

	if (_ch > _begin) {
		_result.append(QString::fromUtf8(_begin, _ch - _begin));
	}
}

bool ValueParser::logError(const QString &text) {
	_failed = true;
	const auto where = _currentTag.size()
		? QString::fromLatin1(_key) + ':' + QString(_currentTag)
		: QString::fromLatin1(_key);
	LOG(("Lang Error: %1 (key '%2')").arg(text, where));
	return false;
}

bool ValueParser::readTag() {
	const auto tagStart = _ch;
	while (_ch != _end && IsTagNameChar(*_ch)) {
		++_ch;
	}
	_currentTag = QLatin1String(tagStart, int(_ch - tagStart));
	if (_ch == _end) {
		return logError("Expected '}' after tag name");
	} else if (_currentTag.isEmpty()) {
		return logError("Expected tag name");
	} else if (*_ch != '}') {
		return logError("Expected '}' after tag name");
	}
	_currentTagIndex = GetTagIndex(_currentTag);
	if (_currentTagIndex == kTagsCount) {
		return logError("Unknown tag");
	} else if (!IsTagReplaced(_keyIndex, _currentTagIndex)) {
		return logError("Unexpected tag");
	} else if (_tagsUsed & (1U << _currentTagIndex)) {
		return logError("Repeated tag");
	}
	_tagsUsed |= (1U << _currentTagIndex);
	_result.append(TagMarker(_currentTagIndex));
	_currentTag = QLatin1String("");
	return true;
}

bool ValueParser::parse() {
	if (!std::memchr(_begin, '{', _end - _begin)) {
		_result = QString::fromUtf8(_begin, _end - _begin);
		return true;
	}
	_result.reserve(_end - _begin);
	for (; _ch != _end; ++_ch) {
		if (*_ch == '{') {
			appendToResult();
			if (++_ch == _end) {
				return logError("Expected tag name");
			} else if (!readTag()) {
				return false;
			}
			_begin = _ch + 1;
		}
	}
	appendToResult();
	return true;
}

QString ValueParser::takeResult() {
	Assert(!_failed);

	return std::move(_result);
}

} // namespace

Instance::Instance() {
	resetValues();
}

void Instance::resetValues() {
	_values.clear();
	_values.reserve(kKeysCount);
	for (ushort i = 0; i != kKeysCount; ++i) {
		_values.push_back(GetOriginalValue(i));
	}
}

void Instance::reset(const Language &language) {
	_id = language.id;
	_name = language.name;
	_nativeName = language.nativeName;

	_customFilePathAbsolute = QString();
	_customFilePathRelative = QString();
	_customFileContent = QByteArray();
	resetValues();

	_idChanges.fire_copy(_id);
}

bool Instance::loadFromCustomFile(const QString &filePath) {
	auto file = FileParser::ReadLangFile(filePath);
	if (file.content.isEmpty()) {
		return false;
	}
	auto custom = Language();
	custom.id = kCustomLanguageId;
	reset(custom);
	_customFilePathAbsolute = std::move(file.absolutePath);
	_customFilePathRelative = std::move(file.relativePath);
	_customFileContent = std::move(file.content);
	loadFromContent(_customFileContent);
	return true;
}

void Instance::loadFromContent(const QByteArray &content) {
	const auto errors = FileParser::ParseEntries(
		FileParser::StripComments(content),
		[&](QLatin1String key, const QByteArray &value) {
			applyValue(key, value);
		});
	if (!errors.isEmpty()) {
		LOG(("Lang load errors: %1").arg(errors.join('\n')));
	}
}

void Instance::applyValue(QLatin1String key, const QByteArray &value) {
	const auto name = QByteArray(
		key.data(),
		int(qstrnlen(key.data(), uint(key.size()))));
	const auto index = GetKeyIndex(QLatin1String(name));
	if (index == kKeysCount) {
		if (!name.startsWith("cloud_")) {
			DEBUG_LOG(("Lang Warning: Unknown key '%1'").arg(
				QString::fromLatin1(name)));
		}
		return;
	}
	auto parser = ValueParser(name, index, value);
	if (parser.parse()) {
		_values[index] = parser.takeResult();
	}
}

QString Instance::id() const {
	return _id;
}

QString Instance::name() const {
	return _name;
}

QString Instance::nativeName() const {
	return _nativeName;
}

QString Instance::absolutePath() const {
	return _customFilePathAbsolute;
}

QString Instance::relativePath() const {
	return _customFilePathRelative;
}

QString Instance::getValue(ushort key) const {
	Expects(key < _values.size());

	return _values[key];
}

rpl::producer<QString> Instance::idChanges() const {
	return _idChanges.events();
}

rpl::producer<> Instance::updated() const {
	return _updated.events();
}

void Instance::fireUpdated() {
	_updated.fire({});
}

Instance *SetInstance(Instance *instance) {
	return std::exchange(CurrentInstance, instance);
}

Instance &GetInstance() {
	AssertCustom(
		CurrentInstance != nullptr,
		"\"Application::Instance != nullptr\"");

	return *CurrentInstance;
}

} // namespace Lang
