#pragma once

#include "Printer/printer_records.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <memory>
#include <optional>
#include <vector>

// Which printer is which: the product table that ties USB ids and model
// names to model numbers, the loaded label stock of a status, and the
// lookups of model types and pictures in the local table "machine_type".
namespace Ui::Platform {

struct ProductRow {
	int32 model = 0;
	uint32 vendorId = 0;
	uint32 productId = 0;
	char modelName[8] = {};
};

// The maker's product data, read from one data file of ours. Several rows
// may share ids; every lookup takes the first match.
class ProductTable final {
public:
	static constexpr auto kResourcePath = ":/printer/products.json";

	// Std::nullopt, with the reason in `error`, when the text is no table.
	[[nodiscard]] static std::optional<ProductTable> Parse(
		const QByteArray &json,
		QString *error = nullptr);

	[[nodiscard]] const std::vector<ProductRow> &rows() const {
		return _rows;
	}
	[[nodiscard]] const std::vector<QByteArray> &checkLabelPrefixes() const {
		return _checkLabelPrefixes;
	}
	// Printers whose name starts with one of these report no serial
	// number of their own: the connected record keeps none.
	[[nodiscard]] const std::vector<QByteArray> &noSerialPrefixes() const {
		return _noSerialPrefixes;
	}

	// The Bluetooth name prefixes of the maker's printers, in the order
	// they are tried (an entry may repeat); those of printers that take
	// the 5-byte heartbeat; those that are always reached over Low Energy.
	[[nodiscard]] const std::vector<QByteArray> &bluetoothPrefixes() const {
		return _bluetoothPrefixes;
	}
	[[nodiscard]] const std::vector<QByteArray> &shortHeartbeatPrefixes(
	) const {
		return _shortHeartbeatPrefixes;
	}
	[[nodiscard]] const std::vector<QByteArray> &bleOnlyPrefixes() const {
		return _bleOnlyPrefixes;
	}
	// Printers whose list row offers no settings button; the name that
	// starts the picture lookup of model 21's family.
	[[nodiscard]] const std::vector<QByteArray> &settingsHiddenPrefixes(
	) const {
		return _settingsHiddenPrefixes;
	}
	[[nodiscard]] const std::vector<QByteArray> &model21FamilyPrefixes(
	) const {
		return _model21FamilyPrefixes;
	}
	// Printers whose details offer the device settings (power-off time,
	// sound, calibration, self-test).
	[[nodiscard]] const std::vector<QByteArray> &deviceSettingsPrefixes(
	) const {
		return _deviceSettingsPrefixes;
	}

	// What the print dialog offers by model name: models without a label
	// type choice, those that may carry a cutter, those with a print mode
	// choice, and those that name their cutter modes the second way.
	[[nodiscard]] const std::vector<QByteArray> &noLabelTypePrefixes(
	) const {
		return _noLabelTypePrefixes;
	}
	[[nodiscard]] const std::vector<QByteArray> &cutterPrefixes() const {
		return _cutterPrefixes;
	}
	[[nodiscard]] const std::vector<QByteArray> &printModePrefixes() const {
		return _printModePrefixes;
	}
	[[nodiscard]] const std::vector<QByteArray> &secondCutterNamePrefixes(
	) const {
		return _secondCutterNamePrefixes;
	}
	// Printers whose density starts at 0, and the marker in the name text
	// of the settings reply that raises the starting density to 16.
	[[nodiscard]] const std::vector<QByteArray> &densityFromZeroPrefixes(
	) const {
		return _densityFromZeroPrefixes;
	}
	[[nodiscard]] const std::vector<QByteArray> &highDensityMarkers() const {
		return _highDensityMarkers;
	}
	// Printers whose job image is always 288 dots wide, with labels named
	// with a leading "L" placed across that width.
	[[nodiscard]] const std::vector<QByteArray> &fixedWidthPrefixes() const {
		return _fixedWidthPrefixes;
	}

	[[nodiscard]] const ProductRow *findByIds(
		uint32 vendorId,
		uint32 productId) const;
	// The name of the first row of the model, empty when none has it.
	[[nodiscard]] QByteArray modelName(int model) const;

	// A printer record with the row's model, ids and name.
	[[nodiscard]] static PrinterBaseInfo RecordFor(const ProductRow &row);

private:
	std::vector<ProductRow> _rows;
	std::vector<QByteArray> _checkLabelPrefixes;
	std::vector<QByteArray> _noSerialPrefixes;
	std::vector<QByteArray> _bluetoothPrefixes;
	std::vector<QByteArray> _shortHeartbeatPrefixes;
	std::vector<QByteArray> _bleOnlyPrefixes;
	std::vector<QByteArray> _noLabelTypePrefixes;
	std::vector<QByteArray> _cutterPrefixes;
	std::vector<QByteArray> _printModePrefixes;
	std::vector<QByteArray> _secondCutterNamePrefixes;
	std::vector<QByteArray> _densityFromZeroPrefixes;
	std::vector<QByteArray> _highDensityMarkers;
	std::vector<QByteArray> _settingsHiddenPrefixes;
	std::vector<QByteArray> _model21FamilyPrefixes;
	std::vector<QByteArray> _deviceSettingsPrefixes;
	std::vector<QByteArray> _fixedWidthPrefixes;

};

// The table in force: the packed data file, read on first use, or the one
// a test installed. An unreadable file gives an empty table and a log line.
[[nodiscard]] std::shared_ptr<const ProductTable> allow_dev_list();

// Tests pass their own table; nullptr returns to the packed one.
void InstallProductTable(std::shared_ptr<const ProductTable> table);

// Whether `name` starts with one of `prefixes`, the case kept.
[[nodiscard]] bool StartsWithAny(
	const QString &name,
	const std::vector<QByteArray> &prefixes);

// The loaded label stock id: 14 characters of `labelId`, extended by up to
// 12 of `labelIdExt` from firmware 1070 on when the id takes all 14.
[[nodiscard]] QString GetLabelType(const DeviceInfo &info);

} // namespace Ui::Platform
