#include "Util/json_util.h"

#include "Storage/storage.h"
#include "base/base_file_utilities.h"
#include "base/debug_log.h"

#include <QtCore/QFile>

#include <climits>
#include <cmath>

namespace Util {
namespace {

[[nodiscard]] QJsonValue ToQt(const json11::Json &value) {
	switch (value.type()) {
	case json11::Json::NUL: return QJsonValue(QJsonValue::Null);
	case json11::Json::BOOL: return QJsonValue(value.bool_value());
	case json11::Json::STRING:
		return QJsonValue(QString::fromStdString(value.string_value()));
	case json11::Json::NUMBER: {
		// Whole numbers stay integers, as Qt's reader keeps them.
		const auto number = value.number_value();
		const auto whole = value.int64_value();
		return (double(whole) == number)
			? QJsonValue(qint64(whole))
			: QJsonValue(number);
	}
	case json11::Json::ARRAY: {
		auto result = QJsonArray();
		for (const auto &item : value.array_items()) {
			result.append(ToQt(item));
		}
		return result;
	}
	case json11::Json::OBJECT: {
		auto result = QJsonObject();
		for (const auto &[key, item] : value.object_items()) {
			result.insert(QString::fromStdString(key), ToQt(item));
		}
		return result;
	}
	}
	return QJsonValue();
}

} // namespace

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

std::optional<QJsonDocument> JsonUtil::ReadDocument(const QByteArray &utf8) {
	auto error = std::string();
	const auto parsed = json11::Json::parse(utf8.toStdString(), error);
	if (!error.empty()) {
		return std::nullopt;
	} else if (parsed.is_object()) {
		return QJsonDocument(ToQt(parsed).toObject());
	} else if (parsed.is_array()) {
		return QJsonDocument(ToQt(parsed).toArray());
	}
	// As Qt's reader, a document is an object or an array.
	return std::nullopt;
}

QJsonObject JsonUtil::qstringToQJsonObject(const QString &text) const {
	const auto document = ReadDocument(text.toUtf8());
	return document ? document->object() : QJsonObject();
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
	auto error = base::FileReadError::None;
	const auto text = Storage::Storage::Impl::readEncryptedFile(path, &error);
	if (error != base::FileReadError::None) {
		LOG(("Couldn't open file for reading: %1").arg(path));
		return QJsonArray();
	}
	const auto document = ReadDocument(text.toUtf8());
	return document ? document->array() : QJsonArray();
}

void JsonUtil::setValue(
		QJsonObject &object,
		const QString &key,
		const QVariant &value) const {
	object.insert(key, QJsonValue::fromVariant(value));
}

} // namespace Util
