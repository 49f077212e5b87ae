#include "Graphics/widgets/home/bottom_view.h"

#include "core/core_settings.h"
#include "Database/global.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "styles/style_Graphics.h"

#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace Graphics {

HomePage::RightView::BottomView::BottomView(RightView *right)
: QWidget(right)
, _count(new QLabel(this))
, _selectAll(new Ui::CheckBox(QString(), this, st::homePage.cardCheckBox))
, _cancel(new Ui::PushButton(
	tr::lng_cancel(tr::now),
	this,
	st::homePage.batchCancelButton))
, _delete(new Ui::PushButton(
	tr::lng_toolbar_delete(tr::now),
	this,
	st::homePage.batchDeleteButton))
, _layout(new QHBoxLayout(this))
, _right(right) {
	setAttribute(Qt::WA_StyledBackground);
	setStyleSheet("QWidget{background: #FFFFFF; border: 0px;}");
	setFixedHeight(style::ConvertScale(70));
	_layout->setContentsMargins(15, 15, 15, 15);
	_layout->setSpacing(12);

	auto font = Global::hasSettings()
		? Global::settings().defaultFont
		: QFont();
	font.setPixelSize(style::ConvertScale(14));
	font.setWeight(50);
	_count->setFont(font);
	_count->setStyleSheet("QLabel{color: #1F2124;}");
	_count->setFixedHeight(20);
	setNumber(0, -1);

	_selectAll->setFixedSize(
		style::ConvertScale(16),
		style::ConvertScale(16));
	_layout->addWidget(_selectAll);
	_layout->addWidget(_count);
	_layout->addStretch(1);
	_layout->addWidget(_cancel);
	_layout->addWidget(_delete);

	const auto shadow = new QGraphicsDropShadowEffect(this);
	shadow->setBlurRadius(6);
	shadow->setOffset(0, -2);
	shadow->setColor(QColor(0xEE, 0xEE, 0xEE));
	setGraphicsEffect(shadow);

	_selectAll->checkedChanges(
	) | rpl::with_next([=](bool checked) {
		_selectAllRequests.fire_copy(checked);
	}, _lifetime);
	_cancel->setClickHandler([=] {
		_selectAllRequests.fire(false);
	});
	// Delete asks its confirmation (with "Delete Template as Well") once
	// the batch bar's dialogs are built; confirmDelete carries the answer.
}

HomePage::RightView::BottomView::~BottomView() = default;

void HomePage::RightView::BottomView::setNumber(int selected, int total) {
	_count->setText(tr::lng_homepae_info1(tr::now).arg(selected));
	if (_selectAll) {
		_selectAll->setChecked(selected == total);
	}
}

QString HomePage::RightView::BottomView::text() const {
	return _count->text();
}

bool HomePage::RightView::BottomView::allChecked() const {
	return _selectAll && _selectAll->isChecked();
}

} // namespace Graphics
