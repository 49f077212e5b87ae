#include "Util/json_util.h"

#include "Storage/storage.h"
#include "base/debug_log.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>

#include <climits>
#include <cmath>

namespace Util {

JsonUtil &JsonUtil::instance() {
	static auto result = JsonUtil();
	return result;
}

int JsonUtil::jsonToInt(const json11::Json &value) const {
	if (value.is_number()) {
		return value.int_value();
	}
	return QString::fromStdString(value.string_value()).toInt(nullptr, 10);
}

int JsonUtil::wholeNumber(const json11::Json &value) {
	if (!value.is_number()) {
		return 0;
	}
	const auto number = value.number_value();
	return (std::isfinite(number)
		&& number == std::trunc(number)
		&& number >= double(INT_MIN)
		&& number <= double(INT_MAX))
		? int(number)
		: 0;
}

QJsonObject JsonUtil::qstringToQJsonObject(const QString &text) const {
	return QJsonDocument::fromJson(text.toUtf8()).object();
}

bool JsonUtil::saveJsonToFile(
		const QJsonArray &array,
		const QString &path) const {
	const auto bytes = QJsonDocument(array).toJson(QJsonDocument::Indented);
	const auto text = QString::fromUtf8(bytes.constData());
	if (!Storage::Storage::writeTemplate(path, text)) {
		LOG(("Couldn't open file for writing: %1").arg(path));
		return false;
	}
	return true;
}

QJsonArray JsonUtil::loadJsonArrayFromFile(const QString &path) const {
	auto file = QFile(path);
	if (!file.open(QIODevice::ReadOnly)) {
		LOG(("Couldn't open file for reading: %1").arg(path));
		return QJsonArray();
	}
	file.close();
	const auto text = Storage::Storage::Impl::readEncryptedFile(path);
	return QJsonDocument::fromJson(text.toUtf8()).array();
}

void JsonUtil::setValue(
		QJsonObject &object,
		const QString &key,
		const QVariant &value) const {
	object.insert(key, QJsonValue::fromVariant(value));
}

} // namespace Util
