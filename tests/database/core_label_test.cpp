/*
 * Pins the values of a default-constructed label, where the id is empty but not null while the
 * other texts are null.
 */
#include "core/core_label.h"

#include <gtest/gtest.h>

namespace {

TEST(CoreLabelTest, DefaultRecordHasEmptyNonNullIdNullTextsAndZeros) {
	const auto label = Core::Label();
	EXPECT_FALSE(label.labelId.isNull());
	EXPECT_TRUE(label.labelId.isEmpty());
	for (const auto &text : {
			label.labelName,
			label.labelSize,
			label.storedSize,
			label.previewUrl,
			label.previewLocalPath,
			label.templateName,
			label.sceneType,
			label.elementSelectColor }) {
		EXPECT_TRUE(text.isNull());
	}
	EXPECT_FALSE(label.isCustom);
	// One sum covers all the integer members; it stays zero as long as they start at zero.
	EXPECT_EQ(label.typeId + label.machineType + label.printBackground
		+ label.labelType + label.direction + label.isLockLabel
		+ label.sourceRecordId, 0);
	EXPECT_EQ(label.width, 0.f);
	EXPECT_EQ(label.height, 0.f);
	EXPECT_EQ(label.editTop + label.editBottom + label.editLeft
		+ label.editRight, 0.);
}

} // namespace
