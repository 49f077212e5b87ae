#pragma once

#include "Dialog/login.h"
#include "Dialog/login_line_edit.h"
#include "Dialog/login_password_view.h"
#include "core/core_settings.h"
#include "lang/lang_instance.h"
#include "support/painted_edge.h"
#include "ui/widgets/placeholder_line_edit.h"

#include <QtGui/QFontMetrics>

#include <gtest/gtest.h>

namespace Tests {

// A placeholder the edit holds is drawn whole with no tip; one it does not
// is drawn inside the edit, elided, whole in the tip. Narrowed to
// `narrow`, any is elided and in the tip, until the edit has its width
// back. `slack`: how far short of the whole text's advance its ink may end.
inline void CheckPlaceholderWholeOrInTheTip(
		Ui::PlaceholderLineEdit *edit,
		bool whole,
		int narrow,
		int slack) {
	const auto text = edit->placeholder();
	ASSERT_FALSE(text.isEmpty());
	const auto advance = QFontMetrics(edit->font()).horizontalAdvance(text);
	EXPECT_EQ(edit->placeholderElided(), !whole);
	if (whole) {
		EXPECT_TRUE(edit->toolTip().isEmpty());
		EXPECT_GE(InkRightEdge(edit), advance - slack);
	} else {
		EXPECT_EQ(edit->toolTip(), text);
		EXPECT_LE(InkRightEdge(edit), edit->width() - 2);
	}
	const auto width = edit->width();
	edit->setFixedWidth(narrow);
	EXPECT_TRUE(edit->placeholderElided());
	EXPECT_EQ(edit->toolTip(), text);
	EXPECT_LE(InkRightEdge(edit), narrow - 2);
	edit->setFixedWidth(width);
	EXPECT_EQ(edit->toolTip().isEmpty(), whole);
}

// The sign-in dialog `show(language)` makes, with its texts read from each
// language's file, its code field checked: whole in Korean (a short text
// beside a short button), elided in the tip in English and German (long
// texts beside long buttons). `check` goes on with the field.
template <typename Show, typename Check>
void CheckCodePlaceholders(Show &&show, int narrow, int slack, Check &&check) {
	const struct {
		Core::Settings::Language language;
		const char *file;
		bool whole;
	} cases[] = {
		{ Core::Settings::Language::English, nullptr, false },
		{ Core::Settings::Language::German, ":/langs/lang_de.strings", false },
		{ Core::Settings::Language::Korean, ":/langs/lang_ko.strings", true },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.file ? c.file : "English");
		auto texts = Lang::Instance();
		const auto program = &Lang::GetInstance();
		if (c.file) {
			ASSERT_TRUE(texts.loadFromCustomFile(c.file));
			Lang::SetInstance(&texts);
		}
		const auto login = show(c.language);
		Lang::SetInstance(program);
		ASSERT_NE(login, nullptr);
		const auto edit = login->passwordView()->edit();
		CheckPlaceholderWholeOrInTheTip(edit, c.whole, narrow, slack);
		check(edit, c.whole);
	}
}

} // namespace Tests
