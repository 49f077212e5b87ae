/*
 * Uploads a local file to object storage under a key made of the current date and the file's name,
 * and returns the storage domain joined with that key.
 */
#include "Util/file_util.h"

#include "Storage/alibaba_oss.h"
#include "base/debug_log.h"

#include <QtCore/QFileInfo>

namespace Util {

QString FileUtil::templateObjectKey(
		const QDate &date,
		const QString &fileName) {
	return QString("business/app/template/%1/%2").arg(
		date.toString("yyyyMMdd"),
		fileName);
}

QString FileUtil::saveToOss(const QString &path) {
	const auto info = QFileInfo(path);
	if (path.isEmpty() || !info.isFile()) {
		LOG(("FileUtil: no file to upload at %1.").arg(path));
		return QString();
	}
	const auto oss = Storage::alibabaOss::getInstance();
	if (!oss) {
		return QString();
	}
	// Files of the same name uploaded on one day share a key.
	const auto key = templateObjectKey(QDate::currentDate(), info.fileName());
	const auto address = oss->domainName() + key;
	return oss->uploadFile(key.toUtf8().toStdString(), path.toUtf8().toStdString())
		? address
		: QString();
}

} // namespace Util
