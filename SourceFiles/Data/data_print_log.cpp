#include "Data/data_print_log.h"

#include "Data/data_endpoints.h"
#include "Data/data_util.h"
#include "base/json.h"
#include "Database/global.h"
#include "core/core_settings.h"

namespace Data {
namespace {

constexpr auto kAllowed = 1;

[[nodiscard]] json11::Json JsonText(const QString &text) {
	return text.toStdString();
}

} // namespace

void PrintLog::upload(const Item &item) {
	if (!Global::hasApplication()
		|| Global::applicationSettings().privacySwitch.current() != kAllowed) {
		return;
	}
	const auto json = json11::Json(json11::Json::object{
		{ KC.machineType, item.machineType },
		{ KC.terminalType, item.terminalType },
		{ KC.systemType, item.systemType },
		{ KC.languageType, item.languageType },
		{ KC.printContent, JsonText(item.printContent) },
		{ KC.printSource, item.printSource },
		{ KC.labelType, item.labelType },
		{ KC.labelName, JsonText(item.labelName) },
		{ KC.mileage, item.mileage },
		{ KC.printCount, item.printCount },
		{ KC.printStatus, item.printStatus },
		{ KC.machineSn, JsonText(item.machineSn) },
		{ KC.printPreviewUrl, JsonText(item.printPreviewUrl) },
		{ "appVersion", JsonText(item.appVersion) },
	}).dump();
	DataUtil::postEncrypted(
		DataUtil::url(Endpoints::kPrintLog),
		QByteArray::fromStdString(json),
		true,
		DataUtil::headers(DataUtil::Label::Json, true),
		nullptr,
		nullptr);
}

} // namespace Data
