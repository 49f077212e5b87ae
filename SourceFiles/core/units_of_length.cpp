#include "core/units_of_length.h"

#include "core/core_settings.h"
#include "core/dots_per_millimetre.h"

#include <QtCore/QStringList>

#include <cmath>
#include <optional>

namespace Core {
namespace {

struct SizePart {
	float value = 0.f;
	double millimetres = 0.;
	bool hasUnit = false;
};

// One side of a size: its leading number with an optional "mm", "cm" or
// "m" right after it; text after that, like " (RFID)", is not part of it.
std::optional<SizePart> ParseSizePart(QString text) {
	text = text.trimmed();
	auto length = 0;
	auto digits = 0;
	auto point = false;
	for (; length != text.size(); ++length) {
		const auto ch = text[length];
		if (ch.isDigit() && ch.unicode() < 0x80) {
			++digits;
		} else if (ch == '.' && !point) {
			point = true;
		} else {
			break;
		}
	}
	auto ok = false;
	auto result = SizePart();
	result.value = text.left(length).toFloat(&ok);
	if (!digits || !ok || !std::isfinite(result.value)) {
		return std::nullopt;
	}
	const auto rest = text.mid(length).trimmed();
	struct Unit {
		const char *name = nullptr;
		double millimetres = 0.;
	};
	const Unit units[] = { { "mm", 1. }, { "cm", 10. }, { "m", 1000. } };
	for (const auto &unit : units) {
		const auto name = QLatin1String(unit.name);
		if (rest.startsWith(name, Qt::CaseInsensitive)
			&& (rest.size() == name.size() || !rest[name.size()].isLetter())) {
			result.millimetres = unit.millimetres;
			result.hasUnit = true;
			break;
		}
	}
	return result;
}

} // namespace

bool IsUnitsOfLengthMM(const Settings &settings) {
	using Unit = Settings::UnitOfLength;
	const auto unit = settings.unitOfLength.current();
	if (unit != Unit::FollowLanguage) {
		return (unit == Unit::Millimetres);
	}
	return (settings.language() != Settings::Language::English);
}

QString LabelSizeToInch(const QString &size, bool unitsOfLengthMM) {
	if (unitsOfLengthMM
		|| size.contains(QLatin1String("in"))
		|| !size.contains('*')) {
		return size;
	}
	const auto parts = size.split('*');
	if (parts.size() != 2) {
		return size;
	}
	auto width = ParseSizePart(parts[0]);
	auto height = ParseSizePart(parts[1]);
	if (!width || !height) {
		return size;
	}
	if (!height->hasUnit) {
		height->millimetres = 1.;
	}

	// "5*3cm": a unit written once, on the last side, is meant for both.
	if (!width->hasUnit) {
		width->millimetres = height->millimetres;
	}
	const auto inches = [](const SizePart &part) {
		const auto millimetres = double(part.value) * part.millimetres;
		return QString::number(millimetres / kMillimetresPerInch, 'f', 2);
	};
	return inches(*width) + '*' + inches(*height) + "in";
}

double ShownLength(double millimetres, bool unitsOfLengthMM) {
	return unitsOfLengthMM ? millimetres : (millimetres / kMillimetresPerInch);
}

double LengthFromShown(double shown, bool unitsOfLengthMM) {
	return unitsOfLengthMM ? shown : (shown * kMillimetresPerInch);
}

} // namespace Core
