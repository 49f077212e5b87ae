#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <memory>

namespace Util {

// JSON helpers shared by the catalogues and the editor; no state.
class JsonUtil final {
public:
	[[nodiscard]] static std::shared_ptr<JsonUtil> instance();

	// Writes the array as indented JSON in the local text form (Base64);
	// false, with the previous file left as it was, when it can't be
	// written.
	static bool saveJsonToFile(const QJsonArray &array, const QString &path);

	// The array of a local text file in any of its forms; empty when the
	// file is missing or holds no JSON array.
	[[nodiscard]] static QJsonArray loadJsonArrayFromFile(
		const QString &path);

	// Adds the key or replaces its value.
	static void setValue(
		QJsonObject &object,
		const QString &key,
		const QVariant &value);

};

} // namespace Util
