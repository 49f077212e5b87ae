#include "Database/database.h"

#include "Database/dao.h"
#include "Database/sql_layer.h"
#include "core/settings.h"

#include <QtCore/QDebug>

#include <atomic>
#include <mutex>

namespace Database {
namespace {

constexpr auto kKeySettingName = "TAVRIO_LOCAL_DATABASE_KEY";
constexpr auto kDefaultKey = "qultrabe";

std::atomic<int> OpenedTimes = 0;

} // namespace

class Database::Impl {
public:
	void init(const QString &path, const QByteArray &key);

	[[nodiscard]] Sql::Connection &handle() const {
		return *_handle;
	}

private:
	std::unique_ptr<Sql::Connection> _handle;

};

Database *Database::_instance = nullptr;

void Database::Impl::init(const QString &path, const QByteArray &key) {
	InstallErrorTrace();
	_handle = Open(path, key);
}

Database::Database() : _impl(std::make_shared<Impl>()) {
}

Database &Database::instance() {
	static std::once_flag once;
	std::call_once(once, [] {
		const auto result = new Database();
		result->_impl->init(PathFor(gWorkingDir), KeySetting());
		++OpenedTimes;
		_instance = result;
	});
	return *_instance;
}

Sql::Connection &Database::handle() const {
	return _impl->handle();
}

QString Database::PathFor(const QString &workingDir) {
	return workingDir.endsWith('/')
		? (workingDir + "Tavrio/db/editor.db")
		: (workingDir + "/Tavrio/db/editor.db");
}

QByteArray Database::KeySetting() {
	const auto value = qgetenv(kKeySettingName);
	return value.isEmpty() ? QByteArray(kDefaultKey) : value;
}

void Database::InstallErrorTrace() {
	Sql::SetGlobalErrorTrace([](const Sql::Error &error) {
		if (error.level == Sql::ErrorLevel::Fatal) {
			qCritical("WCDB fatal error: %s", qUtf8Printable(error.description));
		} else {
			qDebug("%s", qUtf8Printable(error.description));
		}
	});
}

std::unique_ptr<Sql::Connection> Database::Open(
		const QString &path,
		const QByteArray &key) {
	auto result = std::make_unique<Sql::Connection>(path, key);

	// Failures are traced into the log; later operations then fail too.
	result->createTable<Dao::Label>("label");
	result->createTable<Dao::Template>("template");
	result->createTable<Dao::MachineType>("machine_type");
	result->createTable<Dao::RemoteFont>("remote_font");
	result->createTable<Dao::ExcelRecord>("excelRecord");
	result->createTable<Dao::TemplateRecord>("templateRecord");
	result->createTable<Dao::RecentlyUsed>("recentlyUsed");
	result->createTable<Dao::EventTrackingRecord>("eventTrackingRecord");
	CreateIndexes(*result);
	return result;
}

bool Database::CreateIndexes(Sql::Connection &connection) {
	return connection.execute(
		"CREATE INDEX IF NOT EXISTS "
			+ Sql::Quoted(kEventTrackingIndex)
			+ " ON \"eventTrackingRecord\"(\"cTime\", \"cEventType\", \"cValue\")",
		{});
}

int Database::OpenCount() {
	return OpenedTimes;
}

} // namespace Database
