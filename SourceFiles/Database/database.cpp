#include "Database/database.h"

#include "Database/dao.h"
#include "Database/sql_layer.h"
#include "base/debug_log.h"
#include "core/settings.h"
#include "crl/crl_on_main.h"

#include <QtCore/QDebug>

#include <atomic>
#include <mutex>
#include <vector>

namespace Database {
namespace {

constexpr auto kKeySettingName = "TAVRIO_LOCAL_DATABASE_KEY";
constexpr auto kDefaultKey = "qultrabe";

std::atomic<int> OpenedTimes = 0;

// What waits for the first open to end, and whether it has.
std::mutex OpenWaitersMutex;
std::vector<Fn<void()>> OpenWaiters;
bool Opened = false;

} // namespace

class Database::Impl {
public:
	void init(const QString &path, const QByteArray &key);

	[[nodiscard]] Sql::Connection &handle() const {
		return *_handle;
	}
	[[nodiscard]] bool usable() const {
		return _usable;
	}

private:
	std::unique_ptr<Sql::Connection> _handle;
	bool _usable = false;

};

Database *Database::_instance = nullptr;

void Database::Impl::init(const QString &path, const QByteArray &key) {
	InstallErrorTrace();
	_handle = Open(path, key, &_usable);
	if (!_usable) {
		LOG(("Database Error: '%1' cannot be used; nothing is kept in it "
			"in this run.").arg(path));
	}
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
		auto waiting = std::vector<Fn<void()>>();
		{
			const auto lock = std::lock_guard(OpenWaitersMutex);
			Opened = true;
			waiting = std::move(OpenWaiters);
		}
		for (auto &callback : waiting) {
			crl::post_main(std::move(callback));
		}
	});
	return *_instance;
}

void Database::WhenOpen(Fn<void()> callback) {
	{
		const auto lock = std::lock_guard(OpenWaitersMutex);
		if (!Opened) {
			OpenWaiters.push_back(std::move(callback));
			return;
		}
	}
	callback();
}

Sql::Connection &Database::handle() const {
	return _impl->handle();
}

bool Database::usable() const {
	return _impl->usable();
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
		const QByteArray &key,
		bool *usable) {
	auto result = std::make_unique<Sql::Connection>(path, key);
	const auto done = [&](bool value) {
		if (usable) {
			*usable = value;
		}
		return std::move(result);
	};

	// A file that is no database, or has another key, fails every
	// statement alike: one read says so.
	if (!result->isOpen()
		|| !result->query("SELECT count(*) FROM sqlite_master", {}, nullptr)) {
		return done(false);
	}

	// Failures are traced into the log; later operations then fail too.
	// Each table is made in a write transaction, even one that exists:
	// a file that takes no writes fails here.
	auto made = true;
	made &= result->createTable<Dao::Label>("label");
	made &= result->createTable<Dao::Template>("template");
	made &= result->createTable<Dao::MachineType>("machine_type");
	made &= result->createTable<Dao::RemoteFont>("remote_font");
	made &= result->createTable<Dao::ExcelRecord>("excelRecord");
	made &= result->createTable<Dao::TemplateRecord>("templateRecord");
	made &= result->createTable<Dao::RecentlyUsed>("recentlyUsed");
	made &= result->createTable<Dao::EventTrackingRecord>("eventTrackingRecord");
	made &= CreateIndexes(*result);
	return done(made);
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
