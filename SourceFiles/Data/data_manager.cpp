#include "Data/data_manager.h"

#include "Data/data_endpoints.h"
#include "Data/data_image.h"
#include "Data/data_machine_type.h"
#include "Data/data_util.h"
#include "Database/global.h"
#include "core/core_settings.h"

#include <QtCore/QStringList>

#include <algorithm>
#include <mutex>

namespace Data {
namespace {

std::mutex InstanceMutex;
std::shared_ptr<Manager> Instance;

} // namespace

class Manager::Impl {
};

Manager::Manager(const QString &fontFolder)
: _impl(std::make_shared<Impl>())
, _machineType(std::make_shared<MachineType>())
, _fontRemoteCache(fontFolder + FontRemoteCache::kFileName)
, _image(std::make_shared<Image>(QString())) {
}

Manager::~Manager() = default;

std::shared_ptr<Manager> Manager::instance() {
	const auto lock = std::lock_guard(InstanceMutex);
	if (!Instance) {
		Instance = std::make_shared<Manager>(
			Global::applicationSettings().fontFolder.current());
	}
	return Instance;
}

bool Manager::Available() {
	const auto lock = std::lock_guard(InstanceMutex);
	return Instance || Global::hasApplication();
}

void Manager::SetInstanceForTests(std::shared_ptr<Manager> manager) {
	const auto lock = std::lock_guard(InstanceMutex);
	Instance = std::move(manager);
}

QString Manager::listTemplateUrl() const {
	return DataUtil::url(Endpoints::kTemplateList);
}

QString Manager::savedTemplateUrl(bool add) const {
	return DataUtil::url(add
		? Endpoints::kSavedTemplateAdd
		: Endpoints::kSavedTemplateUpdate);
}

QString Manager::uploadExcelUrl() const {
	return DataUtil::url(Endpoints::kExcelFileAdd);
}

QString Manager::userTemplateByIdUrl() const {
	return DataUtil::url(Endpoints::kSavedTemplateById);
}

QString Manager::printHistoryListUrl() const {
	return DataUtil::url(Endpoints::kListPrintHistory);
}

QString Manager::deleteSavedTemplateUrl() const {
	return DataUtil::url(Endpoints::kSavedTemplateDelete);
}

QString Manager::feedbackV2Url() const {
	return DataUtil::url(Endpoints::kAddFeedback);
}

int Manager::getMachineTypeFromPrinterName(const QString &printerName) const {
	const auto prefixes = _machineType->serialNumberPrefixs();
	auto sorted = QStringList();
	for (const auto &[id, prefix] : prefixes) {
		sorted.push_back(prefix);
	}
	// Descending, with case folded first: a prefix comes before every
	// shorter one it extends, whatever the case of either.
	std::sort(sorted.begin(), sorted.end(), [](
			const QString &a,
			const QString &b) {
		const auto folded = QString::compare(a, b, Qt::CaseInsensitive);
		return folded ? (folded > 0) : (a > b);
	});
	for (const auto &prefix : sorted) {
		if (prefix.isEmpty()
			|| !printerName.startsWith(prefix, Qt::CaseInsensitive)) {
			continue;
		}
		for (const auto &[id, candidate] : prefixes) {
			if (candidate == prefix) {
				return id;
			}
		}
	}
	for (const auto &[id, name] : _machineType->machineTypes()) {
		if (!name.isEmpty() && printerName.contains(name, Qt::CaseInsensitive)) {
			return id;
		}
	}
	return -1;
}

MachineType &Manager::machineType() const {
	return *_machineType;
}

Font &Manager::font() {
	return _font;
}

FontRemoteCache &Manager::fontRemoteCache() {
	return _fontRemoteCache;
}

Image &Manager::image() const {
	return *_image;
}

} // namespace Data
