#include "Graphics/widgets/home/template_item.h"

#include "Util/template_util.h"
#include "rpl/with_next.h"
#include "ui/widgets/checkbox.h"
#include "styles/style_Graphics.h"

#include <QtGui/QPainter>

namespace Graphics {

HomePage::RightView::GridView::TemplateItem::TemplateItem(
	GridView *grid,
	int index,
	Data::Login::TemplateRecord record)
: RpWidget(grid)
, _grid(grid)
, _index(index)
, _record(std::move(record))
, _checkBox(new Ui::CheckBox(QString(), this, st::homePage.cardCheckBox)) {
	_checkBox->resize(_checkBox->calcSize());
	_checkBox->move(0, 0);
	_checkBox->hide();
	_checkBox->checkedChanges(
	) | rpl::with_next([=](bool checked) {
		_grid->cardChecked(checked);
	}, lifetime());
}

HomePage::RightView::GridView::TemplateItem::~TemplateItem() = default;

void HomePage::RightView::GridView::TemplateItem::loadBg() {
	++_previewLoads;
}

void HomePage::RightView::GridView::TemplateItem::renameItem(
		const QString &name) {
	_record.templateName = name.toStdString();
	update();
}

void HomePage::RightView::GridView::TemplateItem::resetSize(
		int width,
		int height) {
	setFixedSize(width, height);
}

void HomePage::RightView::GridView::TemplateItem::setIsViewCheckbox(
		bool shown) {
	_viewCheckbox = shown;
	_checkBox->setVisible(shown);
	if (!shown) {
		_checkBox->setChecked(false);
	}
}

bool HomePage::RightView::GridView::TemplateItem::isChecked() const {
	return _checkBox->isChecked();
}

void HomePage::RightView::GridView::TemplateItem::setChecked(bool checked) {
	_checkBox->setChecked(checked && !_openInTab);
}

void HomePage::RightView::GridView::TemplateItem::setOpenInTab(bool open) {
	_openInTab = open;
	_checkBox->setInteractive(!open);
	if (open) {
		_checkBox->setChecked(false);
	}
}

bool HomePage::RightView::GridView::TemplateItem::deleteItem(
		bool withTemplate,
		bool batch) {
	return TemplateUtil::deleteItem(_record, this, withTemplate, batch);
}

void HomePage::RightView::GridView::TemplateItem::paintEvent(
		QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setPen(QColor(0xEE, 0xEE, 0xEE));
	p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
	p.setPen(QColor(0x1F, 0x21, 0x24));
	const auto left = _viewCheckbox ? _checkBox->width() + 6 : 0;
	p.drawText(
		rect().adjusted(left + 12, 0, -12, -12),
		Qt::AlignLeft | Qt::AlignBottom,
		QString::fromStdString(_record.templateName));
}

} // namespace Graphics
