#pragma once

#include "RightBar/page.h"
#include "core/core_label.h"

#include <QtCore/QPointer>
#include <QtCore/QSizeF>

namespace Ui {
class CustomDoubleSpinBox;
} // namespace Ui

namespace RightBar {

// The label information page: the stock of the current label. Stand-in
// until the page is built: its form keeps the stock and shows the label
// size in its width and height fields.
class LabelInfo final : public Page {
public:
	class Inner;

	explicit LabelInfo(QWidget *parent);

	[[nodiscard]] PageType type() const override {
		return LabelInfoPage;
	}

	void setLabelInfo(const Core::Label &label);
	[[nodiscard]] const Core::Label &labelInfo() const;
	[[nodiscard]] Inner *inner() const;

private:
	QPointer<Inner> _inner;

};

class LabelInfo::Inner final : public Ui::RpWidget {
public:
	explicit Inner(QWidget *parent);

	void setLabelInfo(const Core::Label &label);
	[[nodiscard]] const Core::Label &labelInfo() const {
		return _label;
	}
	// Writes a size in millimetres into the height and width fields in
	// the display unit, without an edit.
	void showLabelSize(QSizeF size);

	[[nodiscard]] Ui::CustomDoubleSpinBox *widthField() const {
		return _width;
	}
	[[nodiscard]] Ui::CustomDoubleSpinBox *heightField() const {
		return _height;
	}

protected:
	int resizeGetHeight(int newWidth) override;

private:
	Ui::CustomDoubleSpinBox *_width = nullptr;
	Ui::CustomDoubleSpinBox *_height = nullptr;
	Core::Label _label;

};

} // namespace RightBar
