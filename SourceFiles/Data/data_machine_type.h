#pragma once

#include "base/basic_types.h"

#include <QtCore/QString>

#include <map>
#include <memory>
#include <vector>

namespace Data {

// The printer models the server publishes, kept in memory, in the local
// table "machine_type" for starts without a connection, and with their
// pictures in the printer folder. Refreshed on the main thread; the
// readers may run on any thread.
class MachineType final {
public:
	struct Item {
		int typeId = 0;
		QString typeName;
		QString serialNumberPrefix; // how printers of the model announce
		int consumableMatchStatus = 0;
		QString imageUrl;
	};
	using Callback = Fn<void(bool ok, std::vector<Item> items)>;

	// The task's id of model-picture downloads.
	static constexpr auto kImageDownloadId = -999;

	MachineType();
	MachineType(const MachineType &other) = delete;
	MachineType &operator=(const MachineType &other) = delete;
	~MachineType();

	// Fetches the models, publishes them and stores them; when the server
	// can't be used the stored models are published instead. The callback
	// hears once: (true, models) when they came from the server (after
	// they were stored), else (false, empty).
	void reqMachineTypeList(Callback callback);

	// Replaces the catalogue; of two models with one id the first stays.
	void setMachineTypes(const std::vector<Item> &items);

	// Id to name and id to serial-number prefix, ascending ids; copies.
	[[nodiscard]] std::map<int, QString> machineTypes() const;
	[[nodiscard]] std::map<int, QString> serialNumberPrefixs() const;

	// Queues the model picture on the label-list task unless the printer
	// folder has it; an empty address starts the task's download worker.
	static void reqMachineTypeImage(const QString &url);

private:
	struct Impl;

	std::shared_ptr<Impl> _data;

};

} // namespace Data
