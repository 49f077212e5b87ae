#pragma once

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

} // namespace Tests
