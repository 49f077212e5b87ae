#pragma once

#include "Graphics/widgets/Template/template.h"
#include "base/json.h"
#include "core/core_label.h"

#include <QtCore/QMarginsF>
#include <QtCore/QSizeF>

#include <memory>

namespace Tests {

// The label stock scene tests open their scenes over: a label named
// "Stock" of `sizeMm`, of `labelType`, with `marginsMm` (left, top,
// right, bottom) as its editing margins. A test that needs more of the
// label sets it on the result and makes the stock with Stock(label).
[[nodiscard]] inline Core::Label StockLabel(
		QSizeF sizeMm = QSizeF(50., 30.),
		int labelType = 0,
		QMarginsF marginsMm = QMarginsF()) {
	auto result = Core::Label();
	result.labelName = "Stock";
	result.width = float(sizeMm.width());
	result.height = float(sizeMm.height());
	result.labelType = labelType;
	result.editLeft = marginsMm.left();
	result.editTop = marginsMm.top();
	result.editRight = marginsMm.right();
	result.editBottom = marginsMm.bottom();
	return result;
}

[[nodiscard]] inline std::shared_ptr<Graphics::Template> Stock(
		const Core::Label &label,
		Graphics::Direction direction = Graphics::Direction::Normal) {
	return std::make_shared<Graphics::Template>("t", label, direction);
}

[[nodiscard]] inline std::shared_ptr<Graphics::Template> Stock(
		QSizeF sizeMm = QSizeF(50., 30.),
		int labelType = 0,
		Graphics::Direction direction = Graphics::Direction::Normal) {
	return Stock(StockLabel(sizeMm, labelType), direction);
}

[[nodiscard]] inline std::shared_ptr<Graphics::Template> Stock(
		Graphics::Direction direction) {
	return Stock(QSizeF(50., 30.), 0, direction);
}

// The least template document a scene reads: a root with its "size".
[[nodiscard]] inline json11::Json EmptyDocument() {
	return json11::Json::object{ { "size", json11::Json::object{} } };
}

} // namespace Tests
