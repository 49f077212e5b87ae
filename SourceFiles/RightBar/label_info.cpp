#include "RightBar/label_info.h"

#include "Database/global.h"
#include "RightBar/right_bar.h"
#include "core/units_of_length.h"
#include "ui/widgets/double_spin_box.h"

namespace RightBar {
namespace {

constexpr auto kMillimetresPerInch = 25.4;

[[nodiscard]] bool ShowsMillimetres() {
	return !Global::hasSettings()
		|| Core::IsUnitsOfLengthMM(Global::settings());
}

void SetBlocked(Ui::CustomDoubleSpinBox *field, double millimetres) {
	const auto blocked = field->blockSignals(true);
	field->setValue(ShowsMillimetres()
		? millimetres
		: (millimetres / kMillimetresPerInch));
	field->blockSignals(blocked);
}

} // namespace

LabelInfo::LabelInfo(QWidget *parent) : Page(parent) {
	auto inner = object_ptr<Inner>(this);
	_inner = inner.data();
	RightBar::SetPageForm(this, std::move(inner));
}

void LabelInfo::setLabelInfo(const Core::Label &label) {
	_inner->setLabelInfo(label);
}

const Core::Label &LabelInfo::labelInfo() const {
	return _inner->labelInfo();
}

LabelInfo::Inner *LabelInfo::inner() const {
	return _inner.data();
}

LabelInfo::Inner::Inner(QWidget *parent)
: RpWidget(parent)
, _width(new Ui::CustomDoubleSpinBox(this))
, _height(new Ui::CustomDoubleSpinBox(this)) {
	const auto mm = ShowsMillimetres();
	for (const auto field : { _width, _height }) {
		field->setDecimals(mm ? 0 : 2);
		field->setRange(
			mm ? 10. : (10. / kMillimetresPerInch),
			mm ? 1000. : (1000. / kMillimetresPerInch));
		field->setSingleStep(mm ? 1. : 0.01);
		field->setSuffix(mm ? " mm" : " in");
	}
}

void LabelInfo::Inner::setLabelInfo(const Core::Label &label) {
	_label = label;
}

void LabelInfo::Inner::showLabelSize(QSizeF size) {
	SetBlocked(_height, size.height());
	SetBlocked(_width, size.width());
}

int LabelInfo::Inner::resizeGetHeight(int newWidth) {
	const auto fieldHeight = 32;
	_width->setGeometry(16, 16, newWidth - 32, fieldHeight);
	_height->setGeometry(16, 16 + fieldHeight + 12, newWidth - 32, fieldHeight);
	return _height->y() + fieldHeight + 16;
}

} // namespace RightBar
