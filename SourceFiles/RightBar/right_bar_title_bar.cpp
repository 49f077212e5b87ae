/*
 * Runs the panel's two tabs, one for the label page and one whose text follows the current
 * element, with an indicator painted under the active one. A click arrives through the button
 * group with fromTab set, while the panel calls setCurrentPageType() without it after choosing a
 * page. Both paths record the type first and call back into the panel only when it changed;
 * switchToPage() does not call the title bar again, so the exchange ends there.
 */
#include "RightBar/right_bar_title_bar.h"

#include "RightBar/excel.h"
#include "RightBar/right_bar.h"
#include "core/graphics_type.h"
#include "lang/lang_keys.h"
#include "styles/style_RightBar.h"
#include "ui/abstract_button.h"
#include "ui/widgets/buttons.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>

namespace RightBar {

RightBarTileBar::RightBarTileBar(RightBar *panel)
: RpWidget(panel)
, _tabGroup(std::make_unique<Ui::ButtonGroup>())
, _panel(panel) {
	const auto &st = st::defaultRightPageTitleBar;
	setFixedSize(st::rightBarWidth, st.height);

	_labelTab = new Ui::PushButton(tr::lng_leftbar_label(tr::now), this, st.button);
	_elementTab = new Ui::PushButton(QString(), this, st.button);
	_labelTab->initButtonSize();
	_elementTab->initButtonSize();

	const auto layout = new QHBoxLayout(this);
	const auto padding = st::rightPage.padding;
	layout->setContentsMargins(padding, 0, padding, 0);
	layout->setSpacing(st.spacing);
	layout->addWidget(_labelTab, 0, Qt::AlignVCenter);
	layout->addWidget(_elementTab, 0, Qt::AlignVCenter);
	layout->addStretch(1);

	// Checked before the handler is connected, so this first state switches no page.
	_labelTab->setChecked(true);
	// The handler below reads id 1 as the element tab, so the label tab is added first.
	_tabGroup->addButton(_labelTab);
	_tabGroup->addButton(_elementTab);
	_tabGroup->exclusive = true;

	connect(
		_tabGroup.get(),
		&Ui::ButtonGroup::idToggled,
		this,
		[=](int id, bool) {
			setCurrentPageType(
				(id == 1) ? PageType(_elementType) : LabelInfoPage,
				true);
		});
}

RightBarTileBar::~RightBarTileBar() = default;

QString RightBarTileBar::title(PageType type) const {
	switch (type) {
	case TextPage: return tr::lng_leftbar_text(tr::now);
	case TimePage: return tr::lng_leftbar_time(tr::now);
	case ImagePage: return tr::lng_leftbar_sticker(tr::now);
	case ShapePage: return tr::lng_leftbar_shape(tr::now);
	case LinePage: return tr::lng_leftbar_line(tr::now);
	case BarCodePage: return tr::lng_leftbar_barcode(tr::now);
	case QrCodePage: return tr::lng_leftbar_qrcode(tr::now);
	case SerialNumberPage: return tr::lng_leftbar_serialNo(tr::now);
	case TablePage: return tr::lng_leftbar_table(tr::now);
	case RfidPage: return tr::lng_leftbar_rfid(tr::now);
	case ExcelPage: {
		// getPage() builds the Excel page if it was not needed before, so asking for this title
		// can create a page.
		const auto excel = _panel
			? dynamic_cast<Excel*>(_panel->getPage(ExcelPage))
			: nullptr;
		if (!excel) {
			return tr::lng_leftbar_excel(tr::now);
		}
		// The Excel page hosts another element's form, so the tab is named after that element.
		switch (excel->inner()->elementKind()) {
		case Core::GraphicsType::QrCode: return tr::lng_leftbar_qrcode(tr::now);
		case Core::GraphicsType::Rfid: return tr::lng_leftbar_rfid(tr::now);
		case Core::GraphicsType::BarCode:
			return tr::lng_leftbar_barcode(tr::now);
		default: return tr::lng_leftbar_text(tr::now);
		}
	}
	default: return tr::lng_leftbar_label(tr::now);
	}
}

void RightBarTileBar::setCurrentPageType(PageType type, bool fromTab) {
	// Saved before the overwrite: a toggle handler run by setChecked() below then finds the type
	// already shown and does not switch again.
	const auto previous = _shownType;
	_shownType = type;
	// The label page is not remembered here, so a click on the element tab can return to the last
	// element page.
	if (type != LabelInfoPage) {
		_elementType = type;
	}
	const auto text = title(type);
	if (text == _labelTab->text()) {
		_labelTab->setChecked(true);
		// When the panel itself shows the label page, the element tab loses its text and target.
		// After a click both stay, for the way back.
		if (!fromTab) {
			_elementTab->setText(QString());
			_elementType = LabelInfoPage;
		}
	} else {
		if (_elementTab->text() != text) {
			_elementTab->setText(text);
			_elementTab->update();
		}
		_elementTab->setChecked(true);
	}
	update();

	// When showPage() is the caller, the panel's current type is already set, so switchToPage()
	// sends no second deselection to the old page.
	if (type != previous && _panel && _panel->getPage(type)) {
		_panel->switchToPage(type);
	}
}

void RightBarTileBar::paintEvent(QPaintEvent */*e*/) {
	const auto &st = st::defaultRightPageTitleBar;
	auto p = QPainter(this);
	p.fillRect(rect(), Qt::white);

	auto pen = QPen(st.lineFg->color, st.lineWidth);
	pen.setCapStyle(Qt::SquareCap);
	pen.setJoinStyle(Qt::BevelJoin);
	p.setPen(pen);
	p.drawLine(0, height() - 1, width(), height() - 1);

	const auto tab = (_shownType != LabelInfoPage) ? _elementTab : _labelTab;
	const auto geometry = tab->geometry();
	// right() is the last pixel inside the tab: left 20 and width 61 give right 80 and centre 50,
	// so an indicator 20 wide starts at 40.
	const auto center = (geometry.left() + geometry.right()) / 2;
	const auto size = QSize(st.indicatorWidth, st.indicatorHeight);
	p.setPen(Qt::NoPen);
	p.setBrush(st.indicatorFg->brush);
	// Drawn after the bottom line, which it covers where they overlap.
	p.drawRect(
		center - size.width() / 2,
		height() - size.height(),
		size.width(),
		size.height());
}

} // namespace RightBar
