/*
 * Edits the symbology, text position, content, font size and alignment of the bound bar code
 * items. Binding loads the controls from the first item with signals blocked; later a control's
 * handler collects items with their old values and passes the change to the page's propertyChange
 * bridge. Typed content differs: it is written to the items at once and handed over when the input
 * loses focus. Changes made by commands come back through onUndoCommand, which reloads the control
 * concerned. The symbology combo box supplies the length limit and the EAN and UPC rules, so its
 * index must be set before text is checked.
 */
#include "RightBar/bar_code.h"

#include "Graphics/items/commands/bar_code_type.h"
#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_font.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Net/event_tracking.h"
#include "RightBar/bar_code_input.h"
#include "RightBar/excel.h"
#include "RightBar/live_items.h"
#include "RightBar/property_change.h"
#include "RightBar/set_blocked.h"
#include "RightBar/text_property.h"
#include "RightBar/text_style_values.h"
#include "Util/code_util.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "styles/style_RightBar.h"
#include "styles/style_widgets.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/label.h"

#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsScene>

#include <array>
#include <cmath>

namespace RightBar {
namespace {

namespace Key = Network::EventTrackingKey;
namespace Command = Graphics::Item::Command;

constexpr auto kMaxFontSize = 1000;
constexpr auto kDefaultLimit = 70;
constexpr auto kTitleWeight = 57;
constexpr auto kTitleSize = 14;
constexpr auto kBarCodeItemType = 9;
constexpr auto kBarCodeElement = "条形码";

// These equal Qt's alignment flags and are cast to Qt::Alignment; 132 is the horizontal centre, 4,
// plus the vertical centre, 128.
constexpr auto kAlignLeft = 1;
constexpr auto kAlignCenter = 132;
constexpr auto kAlignRight = 2;
constexpr auto kAlignJustify = 8;

// One row of the list: the label shown, the name reported in events, which can differ as in EAN-8
// and Ean-8, and the greatest number of characters.
struct Symbology {
	const char *text = nullptr;
	const char *event = nullptr;
	int limit = 0;
};

// In list order: the list index is the item's symbology value.
constexpr auto kSymbologies = std::array<Symbology, 14>{ {
	{ "Code39", "Code39", 30 },
	{ "Code93", "Code93", 30 },
	{ "Code128", "Code128", 70 },
	{ "EAN-8", "Ean-8", 8 },
	{ "EAN-13", "Ean-13", 13 },
	{ "Code128A", "Code128A", 70 },
	{ "Code128B", "Code128B", 70 },
	{ "Code128C", "Code128C", 70 },
	{ "UPC-A", "UPC-A", 12 },
	{ "UPC-E", "UPC-E", 8 },
	{ "GS1-128", "GS1-128", 48 },
	{ "Codabar", "Codabar", 30 },
	{ "ITF-14", "ITF-14", 14 },
	{ "Interleaved 2 of 5(ITF-25)", "Interleaved 2 of 5(ITF-25)", 20 },
} };

// The positions of EAN-8, EAN-13, UPC-A and UPC-E in kSymbologies; reordering that table means
// changing these numbers.
[[nodiscard]] bool IsEanUpcIndex(int index) {
	return (index == 3) || (index == 4) || (index == 8) || (index == 9);
}

[[nodiscard]] QString InputSheet(const char *border) {
	return QString("QTextEdit#barcodeContextInput {background: #FFFFFF; "
		"color: #1F2124; padding-left: 12px; border: 1px solid %1; "
		"border-radius: 4px; padding-top: 6px;}").arg(border);
}

[[nodiscard]] QString PositionEventValue(int position) {
	switch (position) {
	case Graphics::Item::BarCodeTextBelow: return QString::fromUtf8("文字靠下");
	case Graphics::Item::BarCodeTextAbove: return QString::fromUtf8("文字靠上");
	}
	return QString::fromUtf8("没有文字");
}

[[nodiscard]] QString AlignEventValue(int alignment) {
	switch (alignment) {
	case kAlignLeft: return QString::fromUtf8("左对齐");
	case kAlignCenter: return QString::fromUtf8("居中对齐");
	case kAlignRight: return QString::fromUtf8("右对齐");
	}
	return QString::fromUtf8("两端对齐");
}

void Report(const QString &key, const QString &value, const QString &element) {
	Network::EventTracking::instance().addEvent(key, value, element, QString());
}

} // namespace

// Index 4, EAN-13, gives 13; -1, for no selection, and 14 lie outside the table and give 70.
int BarCodeLengthLimit(int index) {
	return (index >= 0 && index < int(kSymbologies.size()))
		? kSymbologies[index].limit
		: kDefaultLimit;
}

BarCode::BarCode(QWidget *parent)
: EmbeddableFormPage(parent) {
	_inner = setForm(object_ptr<Inner>(this));
}

BarCode::~BarCode() = default;

void BarCode::checkEditText(const QString &text) {
	if (!_inner) {
		return;
	}
	const auto error = _inner->checkError(text);
	if (const auto host = excelParent()) {
		host->updateError(error);
	}
}

BarCode::Inner::Inner(BarCode *page)
: RpWidget(page)
, _typeTitle(
	this,
	tr::lng_barcode_type(tr::now),
	st::textPageStyle.titleLabel)
, _types(this)
, _positionTitle(
	this,
	tr::lng_barcode_textpos(tr::now),
	st::textPageStyle.titleLabel)
, _below(this, st::barCodeStyle.textBelowButton)
, _none(this, st::barCodeStyle.textNoneButton)
, _above(this, st::barCodeStyle.textAboveButton)
, _contentTitle(
	this,
	tr::lng_barcode_context(tr::now),
	st::textPageStyle.titleLabel)
, _input(this)
, _errorText(this, QString(), st::errorLabel)
, _counter(this, QStringLiteral("0/0"), st::qrCodeStyle.counterLabel)
, _style(this, true, kMaxFontSize)
, _page(page)
, _errorSheet(InputSheet("#D43030"))
, _normalSheet(InputSheet("#EAEBEF")) {
	// A bar code takes its size and alignment from the shared style row, but no family, bold,
	// italic or underline, so those are hidden.
	for (const auto widget : std::initializer_list<QWidget*>{
			_style->_fontFamily.data(),
			_style->_bold.data(),
			_style->_italic.data(),
			_style->_underline.data() }) {
		widget->hide();
	}

	_titleFont = _typeTitle->font();
	_titleFont.setFamily(QStringLiteral("PingFang SC"));
	// Taking off 0.01 rounds halves down: at scale 125 the size is 17.5, which becomes 17.49 and
	// then 17. The lower bound keeps the pixel size above zero, as Qt requires.
	_titleFont.setPixelSize(std::max(
		1,
		int(std::lround(kTitleSize * style::Scale() / 100. - 0.01))));
	_titleFont.setWeight(kTitleWeight);
	auto palette = _typeTitle->palette();
	palette.setColor(QPalette::All, QPalette::WindowText, QColor(0x1F2124));
	for (const auto label : {
			_typeTitle.data(),
			_positionTitle.data(),
			_contentTitle.data() }) {
		label->setFont(_titleFont);
		label->setPalette(palette);
		label->textColor = QColor(0x1F2124);
	}

	// Filled before the index signal is connected below, so the first added entry is not taken for
	// a choice of the user.
	for (const auto &symbology : kSymbologies) {
		_types->addItem(QString::fromUtf8(symbology.text));
	}
	_types->setFixedHeight(st::barCodeStyle.comboHeight);

	_errorText->hide();

	const auto alignments = std::array<std::pair<Ui::IconButton*, int>, 4>{ {
		{ _style->_alignLeft.data(), kAlignLeft },
		{ _style->_alignRight.data(), kAlignRight },
		{ _style->_alignCenter.data(), kAlignCenter },
		{ _style->_alignJustify.data(), kAlignJustify },
	} };
	for (const auto &[button, alignment] : alignments) {
		const auto value = alignment;
		button->setClickHandler([=] { alignChosen(value); });
	}
	connect(
		_style->_fontSize.data(),
		&Ui::CustomComboBox::currentTextChanged,
		this,
		[=](const QString &text) { sizeChosen(text); });
	_below->setClickHandler([=] {
		positionChosen(Graphics::Item::BarCodeTextBelow);
	});
	_none->setClickHandler([=] {
		positionChosen(Graphics::Item::BarCodeTextNone);
	});
	_above->setClickHandler([=] {
		positionChosen(Graphics::Item::BarCodeTextAbove);
	});
	connect(_input.data(), &QTextEdit::textChanged, this, [=] {
		contentTyped();
	});
	_input->focusGained(
	) | rpl::with_next([=] {
		contentFocused();
	}, lifetime());
	_input->focusLost(
	) | rpl::with_next([=] {
		contentLeft();
	}, lifetime());
	connect(
		_types.data(),
		&Ui::CustomComboBox::currentIndexChanged,
		this,
		[=](int index) { symbologyChosen(index); });

	_errorShown = !_errorText->isHidden();
	_input->setStyleSheet(_errorShown ? _errorSheet : _normalSheet);
}

BarCode::Inner::~Inner() = default;

QList<BarCode::Inner::Item*> BarCode::Inner::items() const {
	return LiveItems(_items);
}

BarCode::Inner::Item *BarCode::Inner::first() const {
	return FirstLive(_items);
}

Ui::IconButton *BarCode::Inner::positionButton(int position) const {
	switch (position) {
	case Graphics::Item::BarCodeTextBelow: return _below.data();
	case Graphics::Item::BarCodeTextAbove: return _above.data();
	case Graphics::Item::BarCodeTextNone: return _none.data();
	}
	return nullptr;
}

// Items selected as mirrors do not count, so an item together with its mirror is still edited as a
// single one.
bool BarCode::Inner::isMultiple() const {
	auto count = 0;
	for (const auto item : items()) {
		if (!item->getIsMirrorSelected() && ++count > 1) {
			return true;
		}
	}
	return false;
}

int BarCode::Inner::currentIndex() const {
	return _types->currentIndex();
}

bool BarCode::Inner::isEanUpc() const {
	return IsEanUpcIndex(currentIndex());
}

// Loads the form from the first item. With several items the combo box and the size keep what they
// showed, while the input still takes the first item's text. An empty list clears the bound items
// and leaves the controls alone.
void BarCode::Inner::bind(QList<Item*> list) {
	_items.clear();
	for (const auto item : list) {
		_items.push_back(item);
	}
	_content.clear();
	const auto item = first();
	if (!item) {
		return;
	}
	const auto single = !isMultiple();
	const auto size = _style->_fontSize.data();
	// The former states are kept and put back at the end, so a control that was already blocked
	// stays so. Unblocked, the loading would reach the handlers and count as edits.
	const auto blockedTypes = _types->blockSignals(true);
	const auto blockedInput = _input->blockSignals(true);
	const auto blockedSize = size->blockSignals(true);
	if (single) {
		_types->setCurrentIndex(int(item->barCodeType()));
		size->setCurrentText(QString::number(item->fontModel().pixelSize()));
	}
	_input->setPlainText(item->text());
	// Needs the combo box index set above, since the EAN and UPC rules are read from it.
	updateCodeControlState();

	// Drops the lock subscription of the item bound before, which would otherwise go on enabling
	// and disabling this form.
	_bindingLifetime.destroy();
	setEnabled(!item->isLocked());
	item->lockChanges(
	) | rpl::with_next([=](bool locked) {
		setEnabled(!locked);
	}, _bindingLifetime);

	if (single) {
		syncItemErrors();
	}
	updateCounter(item->text());
	size->blockSignals(blockedSize);
	_input->blockSignals(blockedInput);
	_types->blockSignals(blockedTypes);
}

// Sets what can be chosen and what appears chosen. For a single EAN or UPC code the buttons show
// text below and left alignment whatever the item holds, without writing to it: an EAN-13 item
// with its text above still shows below. For several items no button is checked; the position is
// disabled then, while the alignment stays available.
void BarCode::Inner::updateCodeControlState() {
	const auto single = !isMultiple();
	const auto ean = isEanUpc();
	const auto item = first();
	_types->setEnabled(single);
	_types->changeComboBoxStatus();
	_input->setEnabled(single);
	for (const auto button : { _below.data(), _none.data(), _above.data() }) {
		button->clearState();
	}
	if (single && item) {
		const auto position = ean
			? int(Graphics::Item::BarCodeTextBelow)
			: item->textPos();
		_below->setChecked(position == Graphics::Item::BarCodeTextBelow);
		_none->setChecked(position == Graphics::Item::BarCodeTextNone);
		_above->setChecked(position == Graphics::Item::BarCodeTextAbove);
	}
	_below->setDisabled(!single);
	_none->setDisabled(!single || ean);
	_above->setDisabled(!single || ean);

	const auto left = _style->_alignLeft.data();
	const auto center = _style->_alignCenter.data();
	const auto right = _style->_alignRight.data();
	const auto justify = _style->_alignJustify.data();
	for (const auto button : { left, center, right, justify }) {
		button->setDisabled(false);
		button->clearState();
	}
	if (single && item) {
		const auto alignment = ean ? kAlignLeft : int(item->textAlign());
		left->setChecked(alignment == kAlignLeft);
		center->setChecked(alignment == kAlignCenter);
		right->setChecked(alignment == kAlignRight);
		justify->setChecked(alignment == kAlignJustify);
	}
	for (const auto button : { center, right, justify }) {
		button->setDisabled(single && ean);
	}
}

// Tests in order for empty, too long and invalid, and returns an empty string for valid text. Nine
// digits for EAN-8 are therefore reported as too long, not as invalid.
QString BarCode::Inner::checkError(const QString &text) const {
	if (text.isEmpty()) {
		return tr::lng_barcode_error_empty(tr::now);
	}
	const auto index = currentIndex();
	const auto limit = BarCodeLengthLimit(index);
	auto complete = true;
	for (const auto item : items()) {
		if (item->isMatchExcel()) {
			complete = false;
			break;
		}
	}
	auto derived = QString();
	const auto valid = Util::CodeUtil::deriveBarcode(
		text,
		Graphics::Item::BarCodeType(index),
		complete,
		&derived);
	// Both the typed and the derived length have to fit; without a derived text the typed length
	// stands for both.
	const auto length = derived.isEmpty() ? text.size() : derived.size();
	if (text.size() > limit || length > limit) {
		return tr::lng_barcode_error_long(tr::now);
	} else if (valid) {
		return QString();
	}
	return tr::lng_barcode_error_invalid(tr::now);
}

// Returns true when there is an error. The label is hidden while embedded, but the host still gets
// the message, and the return value does not depend on what is shown.
bool BarCode::Inner::updateError(const QString &text) {
	const auto error = checkError(text);
	if (const auto host = _page ? _page->excelParent() : nullptr) {
		host->updateError(error);
	}
	if (_errorText->text() != error) {
		_errorText->setText(error);
		_errorText->resizeWidget();
	}
	_errorText->setVisible(!_embedded && !error.isEmpty());
	relayout();
	updateInputStyle();
	return !error.isEmpty();
}

void BarCode::Inner::updateInputStyle() {
	// isHidden tells whether the label itself was hidden; isVisible would also be false while the
	// page is off screen.
	const auto shown = !_errorText->isHidden();
	if (shown != _errorShown) {
		_errorShown = shown;
		_input->setStyleSheet(shown ? _errorSheet : _normalSheet);
	}
}

// Shows the used and the allowed length, such as 5/13 for five characters in EAN-13. The counter
// is placed by its right edge, so a new width needs a new layout.
void BarCode::Inner::updateCounter(const QString &text) {
	_counter->setText(QString("%1/%2")
		.arg(text.size())
		.arg(BarCodeLengthLimit(currentIndex())));
	_counter->resizeWidget();
	relayout();
}

void BarCode::Inner::syncItemErrors() {
	for (const auto item : items()) {
		syncItemError(item);
	}
}

// Shows the verdict on the item's own text in the form and stores it in the item, except that an
// item matched to Excel is told to revalidate itself. Called for several items in turn, it leaves
// the last one's verdict on the label.
void BarCode::Inner::syncItemError(Item *item) {
	const auto has = updateError(item->text());
	if (item->isMatchExcel()) {
		item->revalidateContent();
	} else {
		item->setContentInvalid(has);
	}
}

void BarCode::Inner::relayout() {
	if (width() > 0) {
		fitToWidth(width());
	}
}

void BarCode::Inner::setIsMatchExcel(bool matched) {
	// Set first, since the layout skips the content rows by this flag. The error text survives
	// being hidden and shows again when the match ends.
	_embedded = matched;
	for (const auto widget : std::initializer_list<QWidget*>{
			_contentTitle.data(),
			_input.data(),
			_counter.data() }) {
		widget->setVisible(!matched);
	}
	_errorText->setVisible(!matched && !_errorText->text().isEmpty());
	relayout();
	updateInputStyle();
}

void BarCode::Inner::symbologyChosen(int index) {
	const auto bridge = _page ? _page->propertyChange : nullptr;
	if (!bridge) {
		return;
	}
	if (index >= 0 && index < int(kSymbologies.size())) {
		Report(
			Key::EVENT_BARCODE_SET_FORMAT,
			QString::fromUtf8(kSymbologies[index].event),
			QString());
	}
	const auto list = items();
	auto handed = PropertyChange::Items();
	auto olds = QList<int>();
	for (const auto item : list) {
		handed.push_back(item);
		olds.push_back(int(item->barCodeType()));
	}
	if (!list.isEmpty()) {
		const auto [oldSelected, newSelected] = CurrentExcelSelection(
			list.front());
		bridge->onBarCodeTypeChanged(
			handed,
			olds,
			index,
			oldSelected,
			newSelected);
	}
	// The combo box already holds the new index here, so these steps work with the new limit and
	// the new EAN and UPC rules.
	syncItemErrors();
	updateCounter(_input->toPlainText());
	updateCodeControlState();
}

// Puts the position change into one command for all items. Each state holds the item's rectangle
// and scene position from before the change; items already at that position are left out, and if
// none remains no command is pushed.
void BarCode::Inner::positionChosen(int position) {
	const auto bridge = _page ? _page->propertyChange : nullptr;
	if (!bridge
		|| (isEanUpc() && position != Graphics::Item::BarCodeTextBelow)) {
		return;
	}
	Report(
		Key::EVENT_BARCODE_SET_TEXT_POSITION,
		PositionEventValue(position),
		QString());
	auto states = QList<Command::BarCodeTextPos::BarCodeTextPosState>();
	for (const auto item : items()) {
		if (item->textPos() != position) {
			states.push_back({
				item,
				item->textPos(),
				item->rect(),
				item->scenePos(),
				position,
			});
		}
	}
	if (states.isEmpty()
		|| states.front().item->type() != kBarCodeItemType) {
		return;
	}
	const auto scene = bridge->scene();
	if (!scene) {
		return;
	}
	bridge->pushCommand(std::make_unique<Command::BarCodeTextPos>(
		states,
		scene,
		bridge->undoCallback()));
}

void BarCode::Inner::alignChosen(int alignment) {
	const auto bridge = _page ? _page->propertyChange : nullptr;
	// With several items the combo box may show a symbology that is not theirs, so its rule blocks
	// the change for a single item only.
	if (!bridge || (!isMultiple() && isEanUpc())) {
		return;
	}
	Report(
		Key::EVENT_BARCODE_SET_TEXT_ALIGN,
		AlignEventValue(alignment),
		QString::fromUtf8(kBarCodeElement));
	auto handed = PropertyChange::Items();
	auto olds = QList<Qt::Alignment>();
	for (const auto item : items()) {
		if (int(item->textAlign()) != alignment) {
			handed.push_back(item);
			olds.push_back(item->textAlign());
		}
	}
	if (!handed.isEmpty()) {
		bridge->onFontAlignChanged(handed, olds, Qt::Alignment(alignment));
	}
}

void BarCode::Inner::sizeChosen(const QString &text) {
	const auto bridge = _page ? _page->propertyChange : nullptr;
	if (!bridge) {
		return;
	}
	// A text that is no size of the list asks for nothing.
	const auto size = FontSizeFromText(text, _style->_fontSize.data());
	if (!size) {
		return;
	}
	Report(
		Key::EVENT_BARCODE_SET_FONTSIZE,
		text,
		QString::fromUtf8(kBarCodeElement));
	auto handed = PropertyChange::Items();
	auto olds = QList<int>();
	for (const auto item : items()) {
		handed.push_back(item);
		olds.push_back(item->fontModel().pixelSize());
	}
	bridge->onFontSizeChanged(handed, olds, *size, {});
}

// Runs at each edit and writes to the items directly, without the bridge; contentFocused and
// contentLeft enclose the edits, so that the bridge hears of them once, at the end.
void BarCode::Inner::contentTyped() {
	const auto text = _input->toPlainText();
	updateCounter(text);
	updateError(text);
	for (const auto item : items()) {
		item->setText(text);
	}
}

void BarCode::Inner::contentFocused() {
	_content.focused(items());
}

void BarCode::Inner::contentLeft() {
	const auto bridge = _page ? _page->propertyChange : nullptr;
	if (!bridge) {
		return;
	}
	const auto list = items();
	// The items' validity is stored here, before the text is handed over; contentTyped itself just
	// refreshes the label and the counter.
	for (const auto item : list) {
		syncItemError(item);
	}
	_content.left(bridge, list, _input->toPlainText());
}

// Brings back into the form what a command changed in the first item. Controls whose signals lead
// to handlers are written blocked, as the write would otherwise count as another edit; ids not
// listed change nothing.
void BarCode::Inner::onUndoCommand(int id) {
	const auto item = first();
	if (!item) {
		return;
	}
	switch (id) {
	case Command::FontSizeId: {
		const auto size = _style->_fontSize.data();
		SetBlocked(size, [&] {
			size->setCurrentText(
				QString::number(item->fontModel().pixelSize()));
		});
	} break;
	case Command::FontAlignId: {
		updateCodeControlState();
		// updateCodeControlState checks no button for several items, so the first item's alignment
		// is shown here.
		if (isMultiple()) {
			const auto alignment = int(item->textAlign());
			_style->_alignLeft->setChecked(alignment == kAlignLeft);
			_style->_alignCenter->setChecked(alignment == kAlignCenter);
			_style->_alignRight->setChecked(alignment == kAlignRight);
			_style->_alignJustify->setChecked(alignment == kAlignJustify);
		}
	} break;
	case Command::BarCodeTypeId: {
		// The index comes first: the error check, the counter's limit and the button states are
		// all read from it.
		SetBlocked(_types.data(), [&] {
			_types->setCurrentIndex(int(item->barCodeType()));
		});
		syncItemErrors();
		updateCounter(_input->toPlainText());
		updateCodeControlState();
	} break;
	case Command::BarCodeTextPosId:
		updateCodeControlState();
		break;
	case Command::BarCodeContentId: {
		SetBlocked(_input.data(), [&] {
			_input->setPlainText(item->text());
		});
		syncItemErrors();
		updateCounter(item->text());
	} break;
	}
}

int BarCode::Inner::resizeGetHeight(int newWidth) {
	const auto &st = st::barCodeStyle;
	const auto left = st.padding;
	const auto inner = std::max(newWidth - 2 * left, 0);
	auto y = st.paddingTop;
	_typeTitle->setGeometry(left, y, inner, _typeTitle->height());
	y += _typeTitle->height() + st.titleSpacing;
	_types->setGeometry(left, y, inner, st.comboHeight);
	y += st.comboHeight + st.groupSpacing;
	_positionTitle->setGeometry(left, y, inner, _positionTitle->height());
	y += _positionTitle->height() + st.titleSpacing;

	const auto buttons = { _below.data(), _none.data(), _above.data() };
	auto used = 0;
	auto height = 0;
	for (const auto button : buttons) {
		used += button->width();
		height = std::max(height, button->height());
	}
	// Three buttons leave four equal gaps: with an inner width of 300 and buttons of 40 each the
	// gap is 45, and the buttons start 45, 130 and 215 from the left padding. Buttons too wide for
	// the row get a gap of 0 and stand side by side.
	const auto gap = std::max((inner - used) / 4, 0);
	auto x = left + gap;
	for (const auto button : buttons) {
		button->move(x, y + (height - button->height()) / 2);
		x += button->width() + gap;
	}
	_positionFrame = QRectF(left, y, inner, height);
	y += height + st.groupSpacing;

	if (!_embedded) {
		_contentTitle->setGeometry(left, y, inner, _contentTitle->height());
		y += _contentTitle->height() + st.titleSpacing;
		_input->setGeometry(left, y, inner, st.contentHeight);
		y += st.contentHeight + st.labelSpacing;
		_errorText->move(left, y);
		_counter->move(left + inner - _counter->width(), y);
		// The error and the counter share a line, so the taller one sets its height.
		y += std::max(_counter->height(), _errorText->height())
			+ st.groupSpacing;
	}
	_style->fitToWidth(inner);
	_style->move(left, y);
	return y + _style->height();
}

void BarCode::Inner::paintEvent(QPaintEvent *e) {
	RpWidget::paintEvent(e);
	if (_positionFrame.width() <= 0) {
		return;
	}
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setPen(QPen(
		QColor(0xEA, 0xEB, 0xEF),
		st::textPageStyle.groupBorderWidth));
	p.setBrush(Qt::NoBrush);
	const auto radius = st::textPageStyle.groupBorderRadius;
	// Half a pixel inwards keeps a border of up to one pixel inside the frame; otherwise half of
	// its width would fall outside.
	p.drawRoundedRect(
		_positionFrame.adjusted(0.5, 0.5, -0.5, -0.5),
		radius,
		radius);
}

} // namespace RightBar
