#include "Printer/printer_models.h"

#include "Database/dao.h"
#include "Database/database.h"
#include "Database/global.h"
#include "Database/sql_layer.h"
#include "base/debug_log.h"
#include "base/json.h"
#include "core/core_settings.h"
#include "Printer/usb_printer.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>

#include <cstring>
#include <mutex>

namespace Ui::Platform {
namespace {

constexpr auto kLabelIdLength = 14;
constexpr auto kLabelIdExtLength = 12;
constexpr auto kExtendedIdFirmware = 1070;
constexpr auto kDefaultPrinterImage = ":/ToolBar/default_printer.png";

std::mutex TableMutex;
std::shared_ptr<const ProductTable> Installed;
std::shared_ptr<const ProductTable> Packed;

[[nodiscard]] std::shared_ptr<const ProductTable> ReadPacked() {
	auto file = QFile(ProductTable::kResourcePath);
	if (!file.open(QIODevice::ReadOnly)) {
		LOG(("Printer Error: could not open the product table %1."
			).arg(ProductTable::kResourcePath));
		return std::make_shared<ProductTable>();
	}
	auto error = QString();
	auto parsed = ProductTable::Parse(file.readAll(), &error);
	if (!parsed) {
		LOG(("Printer Error: bad product table %1: %2."
			).arg(ProductTable::kResourcePath, error));
		return std::make_shared<ProductTable>();
	}
	return std::make_shared<ProductTable>(std::move(*parsed));
}

[[nodiscard]] std::optional<uint32> ReadId(const json11::Json &value) {
	const auto number = value.number_value();
	return (value.is_number() && number >= 0. && number <= 0xFFFF)
		? std::make_optional(uint32(number))
		: std::nullopt;
}

[[nodiscard]] QString Utf8Prefix(const QByteArray &text, int characters) {
	return QString::fromUtf8(text).left(characters);
}

[[nodiscard]] std::optional<std::vector<Database::Dao::MachineType>>
MachineTypes() {
	return Database::Database::instance().handle().selectObjects<
		Database::Dao::MachineType>("machine_type");
}

} // namespace

std::optional<ProductTable> ProductTable::Parse(
		const QByteArray &json,
		QString *error) {
	const auto fail = [&](const QString &reason) {
		if (error) {
			*error = reason;
		}
		return std::nullopt;
	};
	auto parseError = std::string();
	const auto document = json11::Json::parse(
		std::string(json.constData(), json.size()),
		parseError);
	if (!document.is_object()) {
		return fail(parseError.empty()
			? QString("not an object")
			: QString::fromStdString(parseError));
	}
	auto result = ProductTable();
	for (const auto &row : document["products"].array_items()) {
		const auto model = row["model"].int_value();
		const auto vendorId = ReadId(row["vendorId"]);
		const auto productId = ReadId(row["productId"]);
		const auto &name = row["name"].string_value();
		if (!row["model"].is_number() || model < 0 || model > 25) {
			return fail(QString("bad model in row %1").arg(result._rows.size()));
		} else if (!vendorId || !productId) {
			return fail(QString("bad ids in row %1").arg(result._rows.size()));
		} else if (name.size() >= sizeof(ProductRow::modelName)) {
			return fail(QString("long name in row %1").arg(result._rows.size()));
		}
		auto parsed = ProductRow{ model, *vendorId, *productId };
		SetRecordText(parsed.modelName, QByteArray::fromStdString(name));
		result._rows.push_back(parsed);
	}
	if (result._rows.empty()) {
		return fail("no rows");
	}
	const auto prefixes = [&](const char *key) {
		auto list = std::vector<QByteArray>();
		for (const auto &prefix : document[key].array_items()) {
			if (!prefix.string_value().empty()) {
				list.push_back(QByteArray::fromStdString(prefix.string_value()));
			}
		}
		return list;
	};
	result._checkLabelPrefixes = prefixes("checkLabel");
	result._noSerialPrefixes = prefixes("noSerial");
	result._bluetoothPrefixes = prefixes("bluetooth");
	result._shortHeartbeatPrefixes = prefixes("shortHeartbeat");
	result._bleOnlyPrefixes = prefixes("bleOnly");
	result._noLabelTypePrefixes = prefixes("noLabelType");
	result._cutterPrefixes = prefixes("cutter");
	result._printModePrefixes = prefixes("printMode");
	result._secondCutterNamePrefixes = prefixes("secondCutterNames");
	result._densityFromZeroPrefixes = prefixes("densityFromZero");
	result._highDensityMarkers = prefixes("highDensity");
	result._settingsHiddenPrefixes = prefixes("settingsHidden");
	result._model21FamilyPrefixes = prefixes("model21Family");
	result._deviceSettingsPrefixes = prefixes("deviceSettings");
	result._fixedWidthPrefixes = prefixes("fixedWidth");
	return result;
}

const ProductRow *ProductTable::findByIds(
		uint32 vendorId,
		uint32 productId) const {
	for (const auto &row : _rows) {
		if (row.vendorId == vendorId && row.productId == productId) {
			return &row;
		}
	}
	return nullptr;
}

QByteArray ProductTable::modelName(int model) const {
	for (const auto &row : _rows) {
		if (row.model == model) {
			return RecordText(row.modelName);
		}
	}
	return QByteArray();
}

PrinterBaseInfo ProductTable::RecordFor(const ProductRow &row) {
	auto result = PrinterBaseInfo();
	result.model = row.model;
	result.vendorId = int32(row.vendorId);
	result.productId = int32(row.productId);
	std::memcpy(result.modelName, row.modelName, sizeof(result.modelName));
	return result;
}

std::shared_ptr<const ProductTable> allow_dev_list() {
	const auto lock = std::lock_guard(TableMutex);
	if (Installed) {
		return Installed;
	} else if (!Packed) {
		Packed = ReadPacked();
	}
	return Packed;
}

void InstallProductTable(std::shared_ptr<const ProductTable> table) {
	const auto lock = std::lock_guard(TableMutex);
	Installed = std::move(table);
}

QString GetLabelType(const DeviceInfo &info) {
	auto result = Utf8Prefix(info.labelId(), kLabelIdLength);
	const auto firmware = info.firmwareMajor() * 1000 + info.firmwareMinor();
	if (firmware >= kExtendedIdFirmware && result.size() == kLabelIdLength) {
		result += Utf8Prefix(info.labelIdExt(), kLabelIdExtLength);
	}
	return result;
}

QString UsbPrinter::getPrinterModel(QString name, int asId) {
	const auto rows = MachineTypes();
	if (!rows || name.isEmpty()) {
		return QString();
	}
	for (const auto &row : *rows) {
		const auto prefix = QString::fromStdString(row.serialNumberPrefix);
		if (name.startsWith(prefix, Qt::CaseSensitive)) {
			return asId
				? QString::number(row.typeId)
				: QString::fromStdString(row.typeName);
		}
	}
	return QString();
}

QString UsbPrinter::getPrinterImage(QString name) {
	auto result = QString(kDefaultPrinterImage);
	const auto rows = MachineTypes();
	if (!rows || name.isEmpty()) {
		return result;
	}
	const auto folder = Global::settings().printerFolder.current();
	auto best = QString();
	for (const auto &row : *rows) {
		const auto prefix = QString::fromStdString(row.serialNumberPrefix);
		const auto url = QString::fromStdString(row.imageUrl);
		if (url.isEmpty()
			|| !name.startsWith(prefix, Qt::CaseSensitive)
			|| prefix.size() <= best.size()) {
			continue;
		}
		const auto path = QString("%1%2").arg(folder, QUrl(url).fileName());
		if (QFileInfo(path).isFile()) {
			result = path;
			best = prefix;
		}
	}
	return result;
}

bool StartsWithAny(
		const QString &name,
		const std::vector<QByteArray> &prefixes) {
	for (const auto &prefix : prefixes) {
		if (name.startsWith(QString::fromUtf8(prefix), Qt::CaseSensitive)) {
			return true;
		}
	}
	return false;
}

bool UsbPrinter::isCheckLabel(QString name) {
	return StartsWithAny(name, allow_dev_list()->checkLabelPrefixes());
}

} // namespace Ui::Platform
