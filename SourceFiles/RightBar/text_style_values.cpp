/*
 * Reads the size and spacing boxes of the style row into plain values, refusing a size the box's
 * list does not span.
 */
#include "RightBar/text_style_values.h"

#include "ui/widgets/custom_combo_box.h"

#include <QtWidgets/QDoubleSpinBox>

namespace RightBar {

std::optional<int> FontSizeFromText(
		const QString &text,
		const Ui::CustomComboBox *box) {
	if (!box || !box->count()) {
		return std::nullopt;
	}
	auto ok = false;
	const auto size = text.trimmed().toInt(&ok, 10);
	if (!ok) {
		return std::nullopt;
	}
	// The end entries serve as bounds, so the list must run from smallest to largest.
	const auto first = box->itemText(0).toInt();
	const auto last = box->itemText(box->count() - 1).toInt();
	if (size < first || size > last) {
		return std::nullopt;
	}
	return size;
}

SpacingValue SpacingFromBox(const QDoubleSpinBox *box) {
	return { box->value(), box->text() };
}

} // namespace RightBar
