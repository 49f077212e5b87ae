#include "Data/data_machine_type.h"

#include "Data/data_endpoints.h"
#include "Data/data_util.h"
#include "Database/dao.h"
#include "Database/database.h"
#include "base/tracked_thread.h"
#include "Data/data_login.h"
#include "base/base_file_utilities.h"
#include "Database/global.h"
#include "core/core_settings.h"
#include "crl/crl_on_main.h"
#include "crl/crl_queue.h"

#include <QtCore/QFile>

#include <mutex>
#include <optional>
#include <unordered_map>

namespace Data {
namespace {

constexpr auto kTable = "machine_type";

using Database::Sql::FromUtf8;
using Database::Sql::ToUtf8;

[[nodiscard]] MachineType::Item FromRow(const Database::Dao::MachineType &row) {
	return {
		row.typeId,
		FromUtf8(row.typeName),
		FromUtf8(row.serialNumberPrefix),
		row.consumableMatchStatus,
		FromUtf8(row.imageUrl),
	};
}

[[nodiscard]] Database::Dao::MachineType ToRow(const MachineType::Item &item) {
	auto result = Database::Dao::MachineType();
	result.typeId = item.typeId;
	result.typeName = ToUtf8(item.typeName);
	result.serialNumberPrefix = ToUtf8(item.serialNumberPrefix);
	result.consumableMatchStatus = item.consumableMatchStatus;
	result.imageUrl = ToUtf8(item.imageUrl);
	return result;
}

[[nodiscard]] MachineType::Item ParseItem(const json11::Json &item) {
	const auto text = [&](const char *key) {
		return QString::fromStdString(item[key].string_value());
	};
	return {
		item[KC.typeId].int_value(),
		text(KC.typeName),
		text(KC.serialNumberPrefix),
		item[KC.consumableMatchStatus].int_value(),
		text(KC.imageUrl),
	};
}

[[nodiscard]] Database::Sql::Connection &Handle() {
	return Database::Database::instance().handle();
}

} // namespace

// Readers on worker threads copy the map's pointer under the mutex; the
// main thread swaps in a new map, never changing one that is published.
// The table is used from a queue of its own, in order and off the main
// thread, where the database may still have to be opened.
struct MachineType::Impl {
	using Map = std::unordered_map<int, Item>;

	[[nodiscard]] std::shared_ptr<const Map> current() const {
		const auto lock = std::lock_guard(mutex);
		return map;
	}
	void publish(const std::vector<Item> &items) {
		auto next = std::make_shared<Map>();
		for (const auto &item : items) {
			next->emplace(item.typeId, item);
		}
		const auto lock = std::lock_guard(mutex);
		map = std::move(next);
	}
	[[nodiscard]] std::map<int, QString> collect(
			QString Item::*field) const {
		// Held for the whole walk: a swap may drop the last other owner.
		const auto snapshot = current();
		auto result = std::map<int, QString>();
		for (const auto &[id, item] : *snapshot) {
			result.emplace(id, item.*field);
		}
		return result;
	}

	mutable std::mutex mutex;
	std::shared_ptr<const Map> map = std::make_shared<const Map>();
	crl::queue database;
};

MachineType::MachineType() : _data(std::make_shared<Impl>()) {
}

MachineType::~MachineType() = default;

void MachineType::reqMachineTypeList(Callback callback) {
	const auto weak = std::weak_ptr<Impl>(_data);
	const auto done = [=](bool ok, std::vector<Item> items) {
		if (callback && weak.lock()) {
			callback(ok, std::move(items));
		}
	};
	const auto fallBack = [=] {
		const auto strong = weak.lock();
		if (!strong) {
			return;
		}
		// The application's end waits for the database work.
		const auto tracked = std::make_shared<base::TrackedWork>();
		strong->database.async([=] {
			(void)tracked;
			auto items = std::vector<Item>();
			for (const auto &row : Handle().getAllObjects<
					Database::Dao::MachineType>(kTable)) {
				items.push_back(FromRow(row));
			}
			crl::post_main([=] {
				if (const auto alive = weak.lock()) {
					alive->publish(items);
				}
				done(false, {});
			});
		});
	};
	const auto received = [=](QByteArray body) {
		auto items = std::optional<std::vector<Item>>();
		const auto checked = DataUtil::parseJson(body, [&](
				const json11::Json &data) {
			if (!data.is_array()) {
				return;
			}
			items.emplace();
			for (const auto &item : data.array_items()) {
				items->push_back(ParseItem(item));
			}
		});
		const auto strong = weak.lock();
		if (!checked) {
			fallBack();
			return;
		} else if (!items || !strong) {
			done(false, {});
			return;
		}
		for (const auto &item : *items) {
			reqMachineTypeImage(item.imageUrl);
		}
		reqMachineTypeImage(QString());
		strong->publish(*items);
		const auto tracked = std::make_shared<base::TrackedWork>();
		strong->database.async([=] {
			(void)tracked;
			auto &handle = Handle();
			for (const auto &item : *items) {
				// A row that can't be written is skipped.
				auto row = ToRow(item);
				handle.insertOrReplaceObject(kTable, row);
			}
			crl::post_main([=] { done(true, *items); });
		});
	};
	const auto sent = Net::RestClient::get(
		DataUtil::url(Endpoints::kListMachineType),
		false,
		DataUtil::headers(DataUtil::Label::Form),
		{},
		received,
		[=](QNetworkReply::NetworkError) { fallBack(); });
	if (!sent) {
		fallBack();
	}
}

void MachineType::setMachineTypes(const std::vector<Item> &items) {
	_data->publish(items);
}

std::map<int, QString> MachineType::machineTypes() const {
	return _data->collect(&Item::typeName);
}

std::map<int, QString> MachineType::serialNumberPrefixs() const {
	return _data->collect(&Item::serialNumberPrefix);
}

void MachineType::reqMachineTypeImage(const QString &url) {
	const auto task = Login::processListTask();
	if (!task) {
		return;
	} else if (url.isEmpty()) {
		task->startPreviews();
		return;
	}
	const auto name = base::FileNameFromUrl(url);
	if (name.isEmpty()) {
		return;
	}
	const auto path = Global::applicationSettings().printerFolder.current() + name;
	if (!QFile::exists(path)) {
		task->addPreview(
			Login::ListTask::kMachineTypeImage,
			kImageDownloadId,
			url);
	}
}

} // namespace Data
