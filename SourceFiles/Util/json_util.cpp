#include "Util/json_util.h"

#include "Storage/storage.h"
#include "base/debug_log.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonValue>

#include <mutex>

namespace Util {

std::shared_ptr<JsonUtil> JsonUtil::instance() {
	static std::once_flag once;
	static std::shared_ptr<JsonUtil> result;
	std::call_once(once, [] {
		result = std::make_shared<JsonUtil>();
	});
	return result;
}

bool JsonUtil::saveJsonToFile(const QJsonArray &array, const QString &path) {
	auto text = QJsonDocument(array).toJson(QJsonDocument::Indented);
	const auto zero = text.indexOf('\0');
	if (zero >= 0) {
		text.truncate(zero);
	}
	if (!Storage::Storage::writeTemplate(path, QString::fromUtf8(text))) {
		LOG(("Couldn't open file for writing: %1").arg(path));
		return false;
	}
	return true;
}

QJsonArray JsonUtil::loadJsonArrayFromFile(const QString &path) {
	if (!QFile(path).open(QIODevice::ReadOnly)) {
		LOG(("Couldn't open file for reading: %1").arg(path));
		return QJsonArray();
	}
	const auto text = Storage::Storage::Impl::readEncryptedFile(path);
	return QJsonDocument::fromJson(text.toUtf8()).array();
}

void JsonUtil::setValue(
		QJsonObject &object,
		const QString &key,
		const QVariant &value) {
	object.insert(key, QJsonValue::fromVariant(value));
}

} // namespace Util
