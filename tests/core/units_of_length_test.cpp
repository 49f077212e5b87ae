#include "core/core_settings.h"
#include "core/units_of_length.h"

#include <gtest/gtest.h>

using Language = Core::Settings::Language;
using Unit = Core::Settings::UnitOfLength;

TEST(UnitsOfLengthTest, FollowsTheUnitSettingElseTheLanguage) {
	struct Case {
		Unit unit;
		Language language;
		bool millimetres = false;
	};
	const Case cases[] = {
		{ Unit::FollowLanguage, Language::English, false },
		{ Unit::FollowLanguage, Language::Chinese, true },
		{ Unit::FollowLanguage, Language::French, true },
		{ Unit::FollowLanguage, Language::Russian, true },
		{ Unit::FollowLanguage, Language::Indonesian, true },
		{ Unit::Millimetres, Language::English, true },
		{ Unit::Inches, Language::French, false },
		{ Unit::Inches, Language::English, false },
		{ Unit(7), Language::German, false },
	};
	for (const auto &[unit, language, millimetres] : cases) {
		Core::Settings settings;
		settings.unitOfLength = unit;
		settings.language = language;
		EXPECT_EQ(Core::IsUnitsOfLengthMM(settings), millimetres)
			<< int(unit) << " " << int(language);
	}
}

TEST(UnitsOfLengthTest, ConvertsLabelSizesToInches) {
	struct Case {
		QString size;
		QString inches;
	};
	const Case cases[] = {
		{ "50*30mm", "1.97*1.18in" },
		{ "40mm*30mm", "1.57*1.18in" },
		{ "50*30", "1.97*1.18in" },
		{ " 50 * 30 mm ", "1.97*1.18in" },
		{ "5*3cm", "1.97*1.18in" },
		{ "5cm*30mm", "1.97*1.18in" },
		{ "0.1*0.05m", "3.94*1.97in" },
		{ "25.4*12.7mm", "1.00*0.50in" },

		// The leading number of each side; text after it is no unit.
		{ "50*30MM", "1.97*1.18in" },
		{ "50*30mm (RFID)", "1.97*1.18in" },
		{ "50 mm*30 mm", "1.97*1.18in" },
		{ "5*3CM", "1.97*1.18in" },
		{ "50*30km", "1.97*1.18in" },

		// Not a width and a height: returned as given.
		{ "2*1in", "2*1in" },
		{ "50x30", "50x30" },
		{ "abc*def", "abc*def" },
		{ "1*2*3mm", "1*2*3mm" },
		{ "", "" },
		{ "*", "*" },
		{ "50*", "50*" },
		{ "50*nan", "50*nan" },
		{ "50*.", "50*." },
		{ "50*(30)", "50*(30)" },
	};
	for (const auto &[size, inches] : cases) {
		EXPECT_EQ(Core::LabelSizeToInch(size, false), inches)
			<< size.toStdString();
		EXPECT_EQ(Core::LabelSizeToInch(size, true), size)
			<< size.toStdString();
	}
}
