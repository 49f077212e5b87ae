#include "RightBar/right_bar.h"

#include "Graphics/widgets/Scene/scene.h"
#include "RightBar/label_info.h"
#include "RightBar/property_change.h"
#include "styles/style_Graphics.h"

#include <QtGui/QPainter>

namespace RightBar {

RightBar::RightBar(QWidget *parent, Config config)
: RpWidget(parent)
, _st(st::editorRightBar)
, _config(config)
, _propertyChange(std::make_unique<PropertyChange>()) {
	if (_config.pages[LabelInfoPage]) {
		const auto page = new LabelInfo(this);
		page->propertyChange = _propertyChange.get();
		_pages.emplace(LabelInfoPage, page);
	}
	setFixedWidth(_st.width);
}

RightBar::~RightBar() = default;

Page *RightBar::page(int type) const {
	const auto i = _pages.find(type);
	return (i != end(_pages)) ? i->second : nullptr;
}

void RightBar::onSelectedItemsChanged(const QList<QGraphicsItem*> &items) {
	_selected = items;
}

void RightBar::setLabelSize(QSizeF size) {
	_labelSize = size;
}

void RightBar::setLabel(const Core::Label &label) {
	_label = label;
}

void RightBar::resizeEvent(QResizeEvent */*e*/) {
	for (const auto &[type, page] : _pages) {
		page->setGeometry(0, _st.titleHeight, width(), height() - _st.titleHeight);
	}
}

void RightBar::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.fillRect(rect(), _st.bg->brush);
	p.fillRect(0, 0, 1, height(), _st.borderFg->brush);
	p.fillRect(0, _st.titleHeight - 1, width(), 1, _st.borderFg->brush);
}

} // namespace RightBar
