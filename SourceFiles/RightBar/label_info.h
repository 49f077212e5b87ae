#pragma once

#include "RightBar/page.h"
#include "core/core_label.h"

namespace RightBar {

// The label information page: the stock of the current label. Stand-in
// until the property panel frame is built: it keeps the stock shown.
class LabelInfo final : public Page {
public:
	explicit LabelInfo(QWidget *parent) : Page(parent) {
	}

	[[nodiscard]] PageType type() const override {
		return LabelInfoPage;
	}

	void setLabelInfo(const Core::Label &label) {
		_label = label;
	}
	[[nodiscard]] const Core::Label &labelInfo() const {
		return _label;
	}

private:
	Core::Label _label;

};

} // namespace RightBar
