#pragma once

#include "base/json.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <optional>

namespace Util {

// JSON helpers shared by the items, the scene and the local lists.
class JsonUtil final {
public:
	[[nodiscard]] static JsonUtil &instance();

	// A number, or a text holding a whole decimal number; 0 otherwise.
	[[nodiscard]] int jsonToInt(const json11::Json &value) const;
	// A whole number within int, as Qt's JSON reads an integer: a text, a
	// fraction or a number out of range reads as 0.
	[[nodiscard]] static int wholeNumber(const json11::Json &value);
	// The Qt document of a JSON text from outside, a repeated key keeping
	// its last value; nothing when the text is no JSON object or array.
	// Qt's own reader loses the memory of a value that a repeated key
	// replaces: the text is read by ours and built into Qt's values.
	[[nodiscard]] static std::optional<QJsonDocument> ReadDocument(
		const QByteArray &utf8);
	// Empty unless the text is a JSON object.
	[[nodiscard]] QJsonObject qstringToQJsonObject(const QString &text) const;
	// Writes the array in the local file form; false when it could not be
	// written, the file then stays as it was.
	bool saveJsonToFile(const QJsonArray &array, const QString &path) const;
	// Empty when the file can't be read or holds no JSON array.
	[[nodiscard]] QJsonArray loadJsonArrayFromFile(const QString &path) const;
	void setValue(
		QJsonObject &object,
		const QString &key,
		const QVariant &value) const;

private:
	JsonUtil() = default;

};

} // namespace Util
