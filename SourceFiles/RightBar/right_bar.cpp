#include "RightBar/right_bar.h"

#include "Data/data_manager.h"
#include "Database/global.h"
#include "Graphics/items/item_base.h"
#include "RightBar/address.h"
#include "RightBar/bar_code.h"
#include "RightBar/excel.h"
#include "RightBar/image.h"
#include "RightBar/label_info.h"
#include "RightBar/line.h"
#include "RightBar/qr_code.h"
#include "RightBar/rfid.h"
#include "RightBar/right_bar_title_bar.h"
#include "RightBar/serial_number.h"
#include "RightBar/shape.h"
#include "RightBar/table.h"
#include "RightBar/text.h"
#include "RightBar/time.h"
#include "rpl/with_next.h"
#include "styles/palette.h"
#include "styles/style_RightBar.h"

#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsItem>
#include <QtWidgets/QStackedWidget>

#include <map>
#include <vector>

namespace RightBar {
namespace {

using Kind = Core::GraphicsType;

// The order in which the pages stand in the focus chain, as when a panel
// built them all at once.
constexpr PageType kBuildOrder[] = {
	LabelInfoPage,
	TextPage,
	AddressPage,
	ImagePage,
	ShapePage,
	LinePage,
	BarCodePage,
	QrCodePage,
	TimePage,
	ExcelPage,
	SerialNumberPage,
	TablePage,
	RfidPage,
};

// The last widget of `widget` and its children in the focus chain, which
// holds them one after another.
[[nodiscard]] QWidget *LastInFocusChain(gsl::not_null<QWidget*> widget) {
	auto result = widget.get();
	for (auto next = result->nextInFocusChain();
			next != widget && widget->isAncestorOf(next);
			next = next->nextInFocusChain()) {
		result = next;
	}
	return result;
}

// Moves `widget` with its children right after `after` and its children
// in the focus chain. Qt moves one widget at a time, and only widgets that
// take the focus themselves, so each is made to for its move.
void PlaceInFocusChainAfter(
		gsl::not_null<QWidget*> after,
		gsl::not_null<QWidget*> widget) {
	auto moved = std::vector<QWidget*>{ widget.get() };
	for (auto next = widget->nextInFocusChain();
			next != widget && widget->isAncestorOf(next);
			next = next->nextInFocusChain()) {
		moved.push_back(next);
	}
	const auto plainly = [](QWidget *widget, auto &&move) {
		const auto policy = widget->focusPolicy();
		const auto proxy = widget->focusProxy();
		widget->setFocusProxy(nullptr);
		widget->setFocusPolicy(Qt::TabFocus);
		move();
		widget->setFocusPolicy(policy);
		widget->setFocusProxy(proxy);
	};
	auto previous = LastInFocusChain(after);
	for (const auto current : moved) {
		plainly(previous, [&] {
			plainly(current, [&] {
				QWidget::setTabOrder(previous, current);
			});
		});
		previous = current;
	}
}

[[nodiscard]] std::map<int, PageFactory> &Factories() {
	static auto result = std::map<int, PageFactory>();
	return result;
}

// The pages the program builds itself, for the types no factory was
// registered for.
[[nodiscard]] Page *OwnPage(PageType type, gsl::not_null<RightBar*> panel) {
	switch (type) {
	case TextPage: return new Text(panel, panel->config().maxFontSize);
	case AddressPage: return new Address(panel);
	case TimePage: return new Time(panel);
	case SerialNumberPage: return new SerialNumber(panel, panel);
	case ExcelPage: return new Excel(panel, panel);
	case TablePage: return new Table(panel);
	case LinePage: return new Line(panel);
	case ImagePage: return new Image(panel);
	case ShapePage: return new Shape(panel);
	case BarCodePage: return new BarCode(panel);
	case QrCodePage: return new QrCode(panel);
	case RfidPage: return new Rfid(panel);
	default: return nullptr;
	}
}

[[nodiscard]] Graphics::Item::Base *AsBase(QGraphicsItem *item) {
	return dynamic_cast<Graphics::Item::Base*>(item);
}

[[nodiscard]] bool MatchExcel(QGraphicsItem *item) {
	const auto base = AsBase(item);
	return base && base->isMatchExcel();
}

[[nodiscard]] bool MirrorSelected(QGraphicsItem *item) {
	const auto base = AsBase(item);
	return base && base->getIsMirrorSelected();
}

// Whether several selected items share one page: one kind other than a
// table, one Excel binding for the bound kinds, and for pictures only an
// item with its mirror twin.
[[nodiscard]] bool ShareOnePage(const QList<QGraphicsItem*> &items) {
	const auto first = items.front();
	if (!first || first->type() == Kind::Table) {
		return false;
	}
	const auto kind = first->type();
	const auto bound = (kind == Kind::Text)
		|| (kind == Kind::QrCode)
		|| (kind == Kind::BarCode);
	const auto excel = MatchExcel(first);
	for (const auto item : items) {
		if (!item || item->type() != kind) {
			return false;
		} else if (bound && MatchExcel(item) != excel) {
			return false;
		}
	}
	if (kind == Kind::Picture || kind == Kind::Sticker) {
		return (items.size() == 2)
			&& (MirrorSelected(items[0]) || MirrorSelected(items[1]));
	}
	return true;
}

// The page of an item kind; -1 for the kinds the label information page
// stands in for.
[[nodiscard]] int PageTypeOfKind(int kind) {
	switch (kind) {
	case Kind::Picture:
	case Kind::Sticker: return ImagePage;
	case Kind::DateTime: return TimePage;
	case Kind::Text: return TextPage;
	case Kind::QrCode: return QrCodePage;
	case Kind::BarCode: return BarCodePage;
	case Kind::Line: return LinePage;
	case Kind::Shape: return ShapePage;
	case Kind::Address: return AddressPage;
	case Kind::SerialNumber: return SerialNumberPage;
	case Kind::Rfid: return RfidPage;
	case Kind::Table: return TablePage;
	}
	return -1;
}

[[nodiscard]] bool IsHostedKind(int kind) {
	return (kind == Kind::Text)
		|| (kind == Kind::QrCode)
		|| (kind == Kind::BarCode)
		|| (kind == Kind::Rfid);
}

} // namespace

Config Config::All(int maxFontSize) {
	auto result = Config();
	result.labelInfo = result.text = result.address = result.image = true;
	result.shape = result.line = result.barCode = result.qrCode = true;
	result.time = result.serialNumber = result.excel = true;
	result.table = result.rfid = true;
	result.maxFontSize = maxFontSize;
	return result;
}

bool Config::has(PageType type) const {
	switch (type) {
	case LabelInfoPage: return labelInfo;
	case AddressPage: return address;
	case TextPage: return text;
	case TimePage: return time;
	case ImagePage: return image;
	case ShapePage: return shape;
	case LinePage: return line;
	case BarCodePage: return barCode;
	case QrCodePage: return qrCode;
	case SerialNumberPage: return serialNumber;
	case ExcelPage: return excel;
	case TablePage: return table;
	case RfidPage: return rfid;
	}
	return false;
}

void RegisterPageFactory(PageType type, PageFactory factory) {
	if (factory) {
		Factories()[type] = std::move(factory);
	} else {
		Factories().erase(type);
	}
}

int ExcelCodeTypeIndex(Core::GraphicsType kind, int code) {
	switch (kind) {
	case Kind::BarCode:
		// List position 2 stands for every code outside 1 to 13.
		return (code >= 1 && code <= 13) ? ((code <= 2) ? (code - 1) : code)
			: 2;
	case Kind::QrCode:
		return (code == 1 || code == 2) ? code : 0;
	case Kind::Rfid:
		return code;
	default:
		return -1;
	}
}

RightBar::RightBar(QWidget *parent, Config config)
: RpWidget(parent)
, _config(config)
, _pageStack(new QStackedWidget(this)) {
	_tileBar = new RightBarTileBar(this);

	// One catalogue request for the whole process: the cache drops a
	// refresh asked for while one runs. Its file lies in the font folder
	// of the settings, without which (a bare widget) nothing is asked.
	if (Global::hasSettings()) {
		Data::Manager::instance()->fontRemoteCache().refreshRemoteFontList();
	}

	initPages();
	setFixedWidth(st::rightBarWidth);
}

RightBar::~RightBar() {
	// The pages go with the widget after the bridge: a field that loses
	// the focus on the way must find no bridge to record an edit through.
	for (const auto &page : _pages) {
		if (page) {
			page->propertyChange = nullptr;
		}
	}
	delete _tileBar;
	_tileBar = nullptr;
}

template <>
LabelInfo *RightBar::createPage<LabelInfo>(QWidget *parent) {
	const auto page = new LabelInfo(parent);
	registerPage(page);
	return page;
}

void RightBar::registerPage(gsl::not_null<Page*> page) {
	page->propertyChange = &_propertyChange;
	_pageStack->addWidget(page);
	_pages[page->type()] = page.get();
}

void RightBar::initPages() {
	// Only the label information page is built now: the main window binds
	// it at once. The others cost most of a cold start and wait until an
	// element first needs them.
	if (_config.has(LabelInfoPage)) {
		createPage<LabelInfo>(this);
	}
	_propertyChange.undoCommandEvents(
	) | rpl::with_next([=](const std::tuple<int, PropertyChange::Action> &e) {
		if (const auto page = builtPage(_currentType)) {
			page->onUndoCommand(std::get<0>(e), std::get<1>(e));
		}
	}, lifetime());
}

Page *RightBar::builtPage(int type) const {
	return _pages.value(type).data();
}

Page *RightBar::getPage(int type) {
	if (const auto page = builtPage(type)) {
		return page;
	} else if (type < 0
		|| type >= kPageTypeCount
		|| !_config.has(PageType(type))
		|| _pages.contains(type)) {
		// A page once built and since destroyed is not built again.
		return nullptr;
	} else if (type == LabelInfoPage) {
		return createPage<LabelInfo>(this);
	}
	const auto i = Factories().find(type);
	const auto page = (i != end(Factories()))
		? i->second(this)
		: OwnPage(PageType(type), this);
	if (!page) {
		_pages[type] = nullptr;
		return nullptr;
	}
	registerPage(page);
	// A page built late would follow every later widget in the focus
	// chain: a layer closing would hand its focus to the page's fields.
	auto after = static_cast<QWidget*>(_tileBar);
	for (const auto built : kBuildOrder) {
		if (built == type) {
			break;
		} else if (const auto earlier = builtPage(built)) {
			after = earlier;
		}
	}
	PlaceInFocusChainAfter(after, page);
	return page;
}

void RightBar::onSelectedItemsChanged(const QList<QGraphicsItem*> &items) {
	const auto labelInfo = getPage(LabelInfoPage);
	if (items.isEmpty()
		|| !items.front()
		|| (items.size() > 1 && !ShareOnePage(items))) {
		if (labelInfo) {
			showPage(labelInfo, nullptr);
		}
		return;
	}
	const auto first = items.front();
	const auto type = PageTypeOfKind(first->type());
	auto page = (type < 0)
		? labelInfo
		: IsHostedKind(first->type())
		? hostOrOwnPage(first, type)
		: getPage(type);
	if (!page) {
		page = labelInfo;
	}
	if (page) {
		showPage(page, &items);
	}
}

Page *RightBar::hostOrOwnPage(QGraphicsItem *first, int ownType) {
	const auto own = getPage(ownType);
	const auto base = AsBase(first);
	if (own && base && base->isMatchExcel()) {
		if (const auto excel = dynamic_cast<Excel*>(getPage(ExcelPage))) {
			excel->inner()->setCurrentPage(own);
			return excel;
		}
	} else if (own && base && base->isMatchSerialNumber()) {
		const auto serial = dynamic_cast<SerialNumber*>(
			getPage(SerialNumberPage));
		if (serial) {
			serial->inner()->setCurrentPage(own);
			return serial;
		}
	}
	if (own) {
		own->setExcelParent(nullptr);
		own->setSerialNumberParent(nullptr);
	}
	return own;
}

void RightBar::showPage(
		gsl::not_null<Page*> page,
		const QList<QGraphicsItem*> *items) {
	const auto guard = QPointer<Page>(page.get());
	if (items) {
		page->bind(*items);
		if (!guard) {
			return;
		}
	}
	if (_pageStack->indexOf(page) < 0) {
		_pageStack->addWidget(page);
	}
	const auto type = page->type();
	if (type != _currentType) {
		if (const auto old = builtPage(_currentType)) {
			old->onSelectChanged(false);
		}
	}
	page->onSelectChanged(true);
	_pageStack->setCurrentWidget(page);
	_currentType = type;
	_tileBar->setCurrentPageType(PageType(_currentType), false);
}

void RightBar::switchToPage(int type) {
	const auto page = getPage(type);
	if (!page) {
		return;
	}
	if (_currentType != type) {
		if (const auto old = builtPage(_currentType)) {
			old->onSelectChanged(false);
		}
	}
	page->onSelectChanged(true);
	if (_pageStack->indexOf(page) < 0) {
		_pageStack->addWidget(page);
	}
	_pageStack->setCurrentWidget(page);
	_currentType = type;
}

void RightBar::setLabel(Core::Label label) {
	if (const auto page = dynamic_cast<LabelInfo*>(getPage(LabelInfoPage))) {
		page->setLabelInfo(label);
	}
}

void RightBar::setLabelSize(const QSizeF &size) {
	if (const auto page = dynamic_cast<LabelInfo*>(getPage(LabelInfoPage))) {
		page->inner()->showLabelSize(size);
	}
}

void RightBar::setExcelPreviewContent(const QString &text) {
	const auto page = dynamic_cast<Excel*>(builtPage(ExcelPage));
	if (page && page->isVisible()) {
		page->inner()->setContentText(text);
	}
}

void RightBar::setExcelCodeType(Core::GraphicsType kind, int code) {
	const auto page = dynamic_cast<Excel*>(builtPage(ExcelPage));
	if (!page || !page->isVisible()) {
		return;
	}
	const auto embedded = page->inner()->currentPage();
	const auto type = embedded ? embedded->type() : LabelInfoPage;
	if ((type == BarCodePage && kind == Kind::BarCode)
		|| (type == QrCodePage && kind == Kind::QrCode)
		|| (type == RfidPage && kind == Kind::Rfid)) {
		const auto index = ExcelCodeTypeIndex(kind, code);
		page->inner()->setEmbeddedCodeType(kind, index);
		// The embedded form shows the column's code without an edit.
		if (const auto barCode = dynamic_cast<BarCode*>(embedded)) {
			if (const auto inner = barCode->inner()) {
				const auto list = inner->symbologies();
				const auto blocked = list->blockSignals(true);
				list->setCurrentIndex(index);
				list->blockSignals(blocked);
			}
		} else if (const auto qrCode = dynamic_cast<QrCode*>(embedded)) {
			if (const auto inner = qrCode->inner()) {
				inner->form()->setFormat(index);
			}
		}
	}
}

void RightBar::resizeEvent(QResizeEvent */*e*/) {
	const auto title = _tileBar->height();
	const auto top = title + st::defaultRightPageTitleBar.pageSkip;
	_tileBar->setGeometry(0, 0, width(), title);
	// The stack ends at the panel's bottom edge, so the last rows of a
	// page's scroll area stay visible.
	_pageStack->setGeometry(0, top, width(), std::max(height() - top, 0));
}

void RightBar::paintEvent(QPaintEvent */*e*/) {
	QPainter(this).fillRect(rect(), st::windowBg->brush);
}

} // namespace RightBar
