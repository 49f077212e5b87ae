#include "RightBar/serial_number.h"

#include "Database/global.h"
#include "Graphics/items/item_excel.h"
#include "Graphics/items/item_serial_number.h"
#include "Graphics/widgets/Scene/scene.h"
#include "RightBar/live_items.h"
#include "RightBar/property_change.h"
#include "RightBar/right_bar.h"
#include "RightBar/serial_number_format_view.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "styles/style_RightBar.h"
#include "styles/style_widgets.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/line_edit.h"
#include "ui/widgets/number_picker.h"
#include "ui/widgets/scroll_area.h"

#include <QtCore/QEvent>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QIntValidator>
#include <QtGui/QPalette>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QGraphicsItem>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStackedWidget>

#include <algorithm>
#include <cmath>

namespace RightBar {
namespace {

using Kind = Core::GraphicsType;

constexpr auto kRemeasureDelay = 200;
constexpr auto kStartMaximum = 99999999;
constexpr auto kIncrementMaximum = 1000;
constexpr auto kAffixMaxLength = 10;

const auto kFieldSheet = QString("QLineEdit{border-radius: 4px; "
	"border: 1px solid #EAEBEF; background: #FFFFFF;}");

// Emoji, pictographs, symbols, dingbats and variation selectors.
const auto kNoEmoji = QString("^[^\\x{1F600}-\\x{1F64F}\\x{1F300}-\\x{1F5FF}"
	"\\x{1F680}-\\x{1F6FF}\\x{1F700}-\\x{1F77F}\\x{1F780}-\\x{1F7FF}"
	"\\x{1F800}-\\x{1F8FF}\\x{1F900}-\\x{1F9FF}\\x{1FA00}-\\x{1FA6F}"
	"\\x{1FA70}-\\x{1FAFF}\\x{2600}-\\x{26FF}\\x{2700}-\\x{27BF}"
	"\\x{FE00}-\\x{FE0F}]*$");

[[nodiscard]] QString AffixSheet(
		const QString &name,
		const QString &text,
		bool full) {
	const auto color = text.isEmpty() ? "#CCCCCC" : "#1F2124";
	return full
		? QString("QLineEdit#%1{color: %2 !important; border-radius: 4px; "
			"border: 1px solid #EAEBEF; background: #FFFFFF;}"
		).arg(name, color)
		: QString("QLineEdit#%1{color: %2 !important; border-radius: 4px;}"
		).arg(name, color);
}

[[nodiscard]] PageType PageOfKind(Kind kind) {
	switch (kind) {
	case Kind::Rfid: return RfidPage;
	case Kind::BarCode: return BarCodePage;
	case Kind::QrCode: return QrCodePage;
	default: return TextPage;
	}
}

[[nodiscard]] Kind KindOfPage(PageType type) {
	switch (type) {
	case BarCodePage: return Kind::BarCode;
	case QrCodePage: return Kind::QrCode;
	case RfidPage: return Kind::Rfid;
	default: return Kind::Text;
	}
}

// Sets a field from the items without running its handlers.
void SetSilently(QLineEdit *field, const QString &text) {
	const QSignalBlocker blocker(field);
	field->setText(text);
}

} // namespace

SerialNumber::SerialNumber(QWidget *parent, RightBar *panel) : FormPage(parent) {
	_inner = setForm(object_ptr<Inner>(this, panel));
}

void SerialNumber::bind(QList<QGraphicsItem*> items) {
	scrollToTop();
	if (!_inner) {
		return;
	}
	auto serial = QList<Graphics::Item::Excel*>();
	for (const auto item : Graphics::Item::CovertQGraphicsItems<Graphics::Item::Excel>(items)) {
		if (item->isMatchSerialNumber()) {
			serial.push_back(item);
		}
	}
	if (serial.isEmpty()) {
		// Serial texts of older documents are not marked as serial.
		const auto older = Graphics::Item::CovertQGraphicsItems<
			Graphics::Item::SerialNumber>(items);
		for (const auto item : older) {
			serial.push_back(item);
		}
	}
	_inner->bind(serial);
}

void SerialNumber::onSelectChanged(bool /*selected*/) {
}

void SerialNumber::onUndoCommand(
		int id,
		Graphics::Item::Command::Action action) {
	if (!_inner || !_inner->hasItems()) {
		return;
	} else if (id == Graphics::Item::Command::SerialNumberId) {
		_inner->refreshAfterUndo();
	} else if (const auto page = _inner->currentPage()) {
		page->onUndoCommand(id, action);
	}
}

SerialNumber::Inner *SerialNumber::inner() const {
	return _inner.data();
}

SerialNumber::Inner::Inner(SerialNumber *page, RightBar *panel)
: RpWidget(page)
, _formatLabel(this)
, _startLabel(this)
, _incrementLabel(this)
, _prefixLabel(this)
, _suffixLabel(this)
, _lengthLabel(this)
, _start(this)
, _increment(this)
, _prefix(this)
, _suffix(this)
, _length(this, st::defaultNumberPicker)
, _chooser(this, TextPage)
, _panel(panel)
, _page(page)
, _pageArea(this)
, _remeasure(new QTimer(this)) {
	_formatLabel->setText(tr::lng_msg_1_9_0_14(tr::now));
	_startLabel->setText(tr::lng_leftbar_serialNo_Start(tr::now));
	_incrementLabel->setText(tr::lng_leftbar_serialNo_Increment(tr::now));
	_prefixLabel->setText(tr::lng_leftbar_serialNo_Prefix(tr::now));
	_suffixLabel->setText(tr::lng_leftbar_serialNo_Suffix(tr::now));
	_lengthLabel->setText(tr::lng_leftbar_serialNo_number_length(tr::now));

	_labelFont = _startLabel->font();
	_labelFont.setFamily("PingFang SC");
	_labelFont.setWeight(57);
	_labelFont.setPixelSize(std::max(
		1,
		int(std::lround(15 * style::Scale() / 100. - 0.01))));
	auto palette = _startLabel->palette();
	for (const auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
		palette.setColor(group, QPalette::WindowText, QColor("#1F2124"));
	}
	for (const auto label : { _formatLabel.data(), _startLabel.data(),
			_incrementLabel.data(), _prefixLabel.data(),
			_suffixLabel.data(), _lengthLabel.data() }) {
		label->setFont(_labelFont);
		label->setPalette(palette);
		// A caption longer than its column (French, Japanese) takes a
		// second line rather than being cut.
		label->setWordWrap(true);
	}

	_startValidator = new QIntValidator(0, kStartMaximum, this);
	_start->setValidator(_startValidator);
	_start->setStyleSheet(kFieldSheet);
	_incrementValidator = new QIntValidator(0, kIncrementMaximum, this);
	_increment->setValidator(_incrementValidator);
	_increment->setStyleSheet(kFieldSheet);
	_textValidator = new QRegularExpressionValidator(
		QRegularExpression(kNoEmoji),
		this);
	const auto affix = [&](Ui::LineEdit *field, const QString &name) {
		field->setObjectName(name);
		field->setMaxLength(kAffixMaxLength);
		field->setValidator(_textValidator);
		field->setPlaceholderText(tr::lng_leftbar_serialNo_Prompt(tr::now));
		field->setStyleSheet(AffixSheet(name, QString(), true));
	};
	affix(_prefix.data(), "specialPrefix");
	affix(_suffix.data(), "specialSuffix");

	_length->setMaximum(10);
	_length->setMinimum(1);
	_length->setValue(1, false);

	_remeasure->setSingleShot(true);
	_remeasure->setInterval(kRemeasureDelay);
	connect(_remeasure, &QTimer::timeout, this, [=] { remeasure(); });

	_start->focusInCallback = [=] {
		_startAtFocus = _start->text().toInt();
		rememberAtFocus();
	};
	_increment->focusInCallback = [=] {
		_incrementAtFocus = _increment->text().toInt();
		rememberAtFocus();
	};
	_prefix->focusInCallback = [=] {
		_prefixAtFocus = _prefix->text();
		rememberAtFocus();
	};
	_suffix->focusInCallback = [=] {
		_suffixAtFocus = _suffix->text();
		rememberAtFocus();
	};
	_start->focusOutCallback = [=] { commitStart(); };
	_increment->focusOutCallback = [=] { commitIncrement(); };
	connect(_start.data(), &QLineEdit::textChanged, this, [=](
			const QString &text) {
		startChanged(text);
	});
	connect(_increment.data(), &QLineEdit::textChanged, this, [=](
			const QString &text) {
		incrementChanged(text);
	});
	connect(_prefix.data(), &QLineEdit::textChanged, this, [=](
			const QString &text) {
		prefixChanged(text);
	});
	connect(_suffix.data(), &QLineEdit::textChanged, this, [=](
			const QString &text) {
		suffixChanged(text);
	});
	connect(_prefix.data(), &QLineEdit::editingFinished, this, [=] {
		commitPrefix();
	});
	connect(_suffix.data(), &QLineEdit::editingFinished, this, [=] {
		commitSuffix();
	});
	connect(_length.data(), &Ui::NumberPicker::onValueChanged, this, [=](
			int previous,
			int value,
			bool byUser) {
		lengthChanged(previous, value, byUser);
	});
	connect(
		_chooser.data(),
		&SearialNumberFormatView::onValueChanged,
		this,
		[=](PageType type) { kindChosen(type); });
}

bool SerialNumber::Inner::hasItems() const {
	return std::any_of(_items.begin(), _items.end(), [](const auto &item) {
		return item != nullptr;
	});
}

SerialNumber::Inner::Values SerialNumber::Inner::ValuesOf(
		const Graphics::Item::Excel *item) {
	return {
		item->serialStart(),
		item->serialIncrement(),
		item->serialPrefix(),
		item->serialSuffix(),
		item->serialLength(),
	};
}

QList<Graphics::Item::Excel*> SerialNumber::Inner::editable() const {
	auto result = QList<Graphics::Item::Excel*>();
	for (const auto &item : _items) {
		if (item && !item->isLocked()) {
			result.push_back(item.data());
		}
	}
	return result;
}

void SerialNumber::Inner::rememberAtFocus() {
	_itemsAtFocus.clear();
	for (const auto &item : _items) {
		if (item) {
			_itemsAtFocus.insert(item.data(), ValuesOf(item.data()));
		}
	}
}

void SerialNumber::Inner::bind(QList<Graphics::Item::Excel*> items) {
	_items.clear();
	for (const auto item : items) {
		_items.push_back(item);
	}
	if (items.isEmpty()) {
		return;
	}
	const auto first = items.front();
	_scene = dynamic_cast<Graphics::Scene*>(first->scene());
	if (!_scene) {
		return;
	}
	_chooser->setRfidVisible(_scene->label().labelType != 1);
	_graphicsType = Kind(first->ID());
	if (_graphicsType == Kind::SerialNumber) {
		_graphicsType = Kind::Text;
	}
	{
		const QSignalBlocker b1(_start.data());
		const QSignalBlocker b2(_increment.data());
		const QSignalBlocker b3(_prefix.data());
		const QSignalBlocker b4(_suffix.data());
		const QSignalBlocker b5(_length.data());
		_start->setText(QString::number(first->serialStart()));
		_increment->setText(QString::number(first->serialIncrement()));
		_prefix->setText(first->serialPrefix());
		_prefix->setStyleSheet(
			AffixSheet("specialPrefix", first->serialPrefix(), true));
		_suffix->setText(first->serialSuffix());
		_suffix->setStyleSheet(
			AffixSheet("specialSuffix", first->serialSuffix(), true));
		// A stored length outside the picker's range is shown at the
		// nearest limit; the item keeps it until the user edits.
		_length->setValue(
			std::clamp(first->serialLength(), _length->minimum(), 10),
			false);
		_numberLength = _length->value();
	}
	rememberAtFocus();
	updateEnabled(first->isLocked());
	_bindLifetime.destroy();
	first->lockChanges(
	) | rpl::with_next([=](bool locked) {
		updateEnabled(locked);
	}, _bindLifetime);
	switchGraphicsType(_graphicsType);
}

// A locked first item keeps its counter and kind: typing would change
// it past its lock.
void SerialNumber::Inner::updateEnabled(bool locked) {
	_chooser->setEnabled(!locked);
	for (const auto widget : std::initializer_list<QWidget*>{
			_start.data(), _increment.data(), _prefix.data(),
			_suffix.data(), _length.data() }) {
		widget->setEnabled(!locked);
	}
}

void SerialNumber::Inner::refreshAfterUndo() {
	const auto first = FirstLive(_items);
	if (!first) {
		return;
	}
	SetSilently(_start.data(), QString::number(first->serialStart()));
	SetSilently(_increment.data(), QString::number(first->serialIncrement()));
	SetSilently(_prefix.data(), first->serialPrefix());
	_prefix->setStyleSheet(
		AffixSheet("specialPrefix", first->serialPrefix(), false));
	SetSilently(_suffix.data(), first->serialSuffix());
	_suffix->setStyleSheet(
		AffixSheet("specialSuffix", first->serialSuffix(), false));
	{
		const QSignalBlocker blocker(_length.data());
		syncLengthMinimum();
		_length->setValue(
			std::clamp(first->serialLength(), _length->minimum(), 10),
			false);
	}
	_numberLength = _length->value();
	rememberAtFocus();
}

void SerialNumber::Inner::change(Fn<void(Graphics::Item::Excel*)> apply) {
	for (const auto item : editable()) {
		{
			const QSignalBlocker blocker(item);
			apply(item);
		}
		item->updateSerialNumberText();
	}
}

// The number never has fewer digits than the start value.
void SerialNumber::Inner::syncLengthMinimum() {
	const auto digits = int(_start->text().size());
	if (digits > 0 && digits != _length->minimum()) {
		_length->setMinimum(std::min(digits, _length->maximum()));
	}
	if (_length->value() < _length->minimum()) {
		_length->setValue(_length->minimum(), false);
	}
}

void SerialNumber::Inner::startChanged(QString text) {
	if (text.isEmpty()) {
		return;
	}
	const auto value = text.toInt();
	if (!value) {
		SetSilently(_start.data(), "0");
		text = "0";
	}
	syncLengthMinimum();
	change([&](Graphics::Item::Excel *item) { item->setSerialStart(value); });
}

void SerialNumber::Inner::incrementChanged(const QString &text) {
	if (text.isEmpty()) {
		return;
	}
	const auto value = text.toInt();
	if (!value) {
		SetSilently(_increment.data(), "0");
	}
	change([&](Graphics::Item::Excel *item) { item->setSerialIncrement(value); });
}

void SerialNumber::Inner::prefixChanged(const QString &text) {
	_prefix->setStyleSheet(AffixSheet("specialPrefix", text, true));
	change([&](Graphics::Item::Excel *item) { item->setSerialPrefix(text); });
}

void SerialNumber::Inner::suffixChanged(const QString &text) {
	_suffix->setStyleSheet(AffixSheet("specialSuffix", text, true));
	change([&](Graphics::Item::Excel *item) { item->setSerialSuffix(text); });
}

void SerialNumber::Inner::lengthChanged(int previous, int value, bool byUser) {
	auto before = QHash<const Graphics::Item::Excel*, int>();
	for (const auto item : editable()) {
		before.insert(item, item->serialLength());
		// Only the user's step shortens a number: a raise for the start's
		// digits leaves longer numbers as they are.
		const auto length = byUser
			? value
			: std::max(value, item->serialLength());
		if (item->serialLength() != length) {
			{
				const QSignalBlocker blocker(item);
				item->setSerialLength(length);
			}
			item->updateSerialNumberText();
		}
	}
	if (!byUser) {
		return;
	}
	auto parms = QList<ItemParm>();
	for (const auto item : editable()) {
		auto values = ValuesOf(item);
		auto record = ItemParm{ item, {} };
		auto &p = record.parms;
		p.start = p.oldStart = values.start;
		p.increment = p.oldIncrement = values.increment;
		p.prefix = p.oldPrefix = values.prefix;
		p.suffix = p.oldSuffix = values.suffix;
		p.length = value;
		p.oldLength = before.value(item, previous);
		parms.push_back(record);
	}
	_numberLength = value;
	if (_page->propertyChange) {
		_page->propertyChange->onSerialNumberParamChanged(parms);
	}
	rememberAtFocus();
}

void SerialNumber::Inner::commit(Field field, const Values &form) {
	auto parms = QList<ItemParm>();
	for (const auto item : editable()) {
		const auto now = ValuesOf(item);
		const auto then = _itemsAtFocus.value(item, now);
		auto record = ItemParm{ item, {} };
		auto &p = record.parms;
		p.start = p.oldStart = now.start;
		p.increment = p.oldIncrement = now.increment;
		p.prefix = p.oldPrefix = now.prefix;
		p.suffix = p.oldSuffix = now.suffix;
		p.length = p.oldLength = now.length;
		switch (field) {
		case Field::Start:
			// Each number keeps its own length, raised only as far as
			// the new start's digits need.
			p.start = form.start;
			p.oldStart = then.start;
			p.length = std::max(then.length, form.length);
			p.oldLength = then.length;
			break;
		case Field::Increment:
			p.increment = form.increment;
			p.oldIncrement = then.increment;
			break;
		case Field::Prefix:
			p.prefix = form.prefix;
			p.oldPrefix = then.prefix;
			break;
		case Field::Suffix:
			p.suffix = form.suffix;
			p.oldSuffix = then.suffix;
			break;
		case Field::Length:
			break;
		}
		parms.push_back(record);
		if (field == Field::Start && item->serialLength() != p.length) {
			{
				const QSignalBlocker blocker(item);
				item->setSerialLength(p.length);
			}
			item->updateSerialNumberText();
		}
	}
	if (_page->propertyChange) {
		_page->propertyChange->onSerialNumberParamChanged(parms);
	}
	rememberAtFocus();
}

void SerialNumber::Inner::commitStart() {
	if (_start->text().isEmpty()) {
		_start->setText("1");
	}
	const auto value = _start->text().toInt();
	if (value == _startAtFocus) {
		return;
	}
	auto form = Values();
	form.start = value;
	form.length = std::min(int(_start->text().size()), _length->maximum());
	_startAtFocus = value;
	_numberLength = _length->value();
	commit(Field::Start, form);
}

void SerialNumber::Inner::commitIncrement() {
	if (_increment->text().isEmpty()) {
		_increment->setText("1");
	}
	const auto value = _increment->text().toInt();
	if (value > kIncrementMaximum) {
		_increment->setText(QString::number(kIncrementMaximum));
		return;
	} else if (value < 0) {
		_increment->setText("0");
		return;
	} else if (value == _incrementAtFocus) {
		return;
	}
	auto form = Values();
	form.increment = value;
	_incrementAtFocus = value;
	commit(Field::Increment, form);
}

void SerialNumber::Inner::commitPrefix() {
	const auto text = _prefix->text();
	if (Global::isQuitingApp() || text == _prefixAtFocus) {
		return;
	}
	auto form = Values();
	form.prefix = text;
	_prefixAtFocus = text;
	commit(Field::Prefix, form);
}

void SerialNumber::Inner::commitSuffix() {
	const auto text = _suffix->text();
	if (Global::isQuitingApp() || text == _suffixAtFocus) {
		return;
	}
	auto form = Values();
	form.suffix = text;
	_suffixAtFocus = text;
	commit(Field::Suffix, form);
}

void SerialNumber::Inner::switchGraphicsType(Kind kind) {
	_graphicsType = kind;
	const auto type = PageOfKind(kind);
	_currentPage = _panel ? _panel->getPage(type) : nullptr;
	_chooser->setCurrentType(type);
	if (!_currentPage) {
		// The panel has no page of this kind in this configuration.
		if (const auto old = _pageArea->widget(0)) {
			_pageArea->removeWidget(old);
		}
		_pageArea->setFixedHeight(0);
		fitToWidth(width());
		return;
	}
	BindEmbedded(_currentPage, width(), _items);
	setCurrentPage(_currentPage);
}

void SerialNumber::Inner::setCurrentPage(Page *page) {
	if (!page) {
		return;
	}
	_currentPage = page;
	page->setExcelParent(nullptr);
	page->setSerialNumberParent(_page);
	if (_pageArea->widget(0) != page) {
		EmbedPage(_pageArea.data(), page);
	}
	page->removeEventFilter(this);
	page->installEventFilter(this);
	const auto width = (this->width() > 0)
		? this->width()
		: _page->width();
	if (width <= 0) {
		page->update();
		return;
	}
	page->fitToWidth(width);
	_pageArea->setFixedHeight(std::max(page->resizeHeight(), 0));
	page->update();
	fitToWidth(this->width());
}

Page *SerialNumber::Inner::currentPage() const {
	return static_cast<Page*>(_pageArea->currentWidget());
}

void SerialNumber::Inner::kindChosen(PageType type) {
	const auto kind = KindOfPage(type);
	switchGraphicsType(kind);
	fitToWidth(width());
	const auto serial = std::any_of(_items.begin(), _items.end(), [](
			const auto &item) {
		return item
			&& item->isMatchSerialNumber()
			&& item->ID() != int(Kind::SerialNumber);
	});
	// Serial texts of older documents keep their kind.
	if (_scene && serial) {
		_scene->changeSerialNumberItemsType(kind);
	}
}

int SerialNumber::Inner::resizeGetHeight(int newWidth) {
	++_layoutPasses;
	const auto &text = st::textPageStyle;
	const auto &st = st::serialNumberStyle;
	const auto left = text.padding;
	const auto inner = std::max(newWidth - 2 * left, 0);
	const auto column = std::max((inner - st.columnSpacing) / 2, 0);
	const auto labelHeight = _startLabel->sizeHint().height();
	auto top = text.paddingTop;
	_formatLabel->setGeometry(left, top, inner, labelHeight);
	top += labelHeight + st.labelSpacing;
	_chooser->setGeometry(QRect(QPoint(left, top), st.formatViewSize));
	top += st.formatViewSize.height() + st.groupSpacing;
	const auto pair = [&](QLabel *a, QLabel *b, QWidget *x, QWidget *y) {
		const auto second = left + column + st.columnSpacing;
		const auto height = std::max({
			labelHeight,
			a->heightForWidth(column),
			b->heightForWidth(column) });
		a->setGeometry(left, top, column, height);
		b->setGeometry(second, top, column, height);
		top += height + st.labelSpacing;
		x->setGeometry(left, top, column, st.fieldHeight);
		y->setGeometry(second, top, column, st.fieldHeight);
		top += st.fieldHeight + st.groupSpacing;
	};
	pair(_startLabel.data(), _incrementLabel.data(), _start.data(), _increment.data());
	pair(_prefixLabel.data(), _suffixLabel.data(), _prefix.data(), _suffix.data());
	_lengthLabel->setGeometry(left, top, inner, labelHeight);
	top += labelHeight + st.labelSpacing;
	_length->move(left, top);
	top += _length->height() + st.groupSpacing;

	_areaTop = top;
	const auto page = currentPage();
	auto height = 0;
	if (page && newWidth > 0) {
		page->fitToWidth(newWidth);
		height = std::max(page->resizeHeight(), 1);
	}
	_pageArea->setGeometry(
		left - st::barCodeStyle.padding,
		top,
		newWidth,
		height);
	_pageArea->setFixedHeight(height);
	if (!_remeasureQuiet && !_remeasure->isActive()) {
		_remeasure->start();
	}
	return top + height;
}

// Follows a kind page that finishes its layout later; re-arms only while
// its height still moves.
void SerialNumber::Inner::remeasure() {
	const auto page = currentPage();
	if (!page) {
		return;
	}
	_remeasureQuiet = true;
	page->fitToWidth(width());
	const auto height = std::max(page->resizeHeight(), 0);
	const auto changed = (height != _measuredHeight);
	_measuredHeight = height;
	_pageArea->setFixedHeight(height);
	setFixedHeight(_areaTop + height);
	_remeasureQuiet = false;
	if (changed) {
		_remeasure->start();
	}
}

bool SerialNumber::Inner::eventFilter(QObject *watched, QEvent *e) {
	if (watched == currentPage()
		&& e->type() == QEvent::Resize
		&& !_remeasureQuiet
		&& !_remeasure->isActive()) {
		_remeasure->start();
	}
	return RpWidget::eventFilter(watched, e);
}

Ui::LineEdit *SerialNumber::Inner::startInput() const {
	return _start.data();
}

Ui::LineEdit *SerialNumber::Inner::incrementInput() const {
	return _increment.data();
}

Ui::LineEdit *SerialNumber::Inner::prefixInput() const {
	return _prefix.data();
}

Ui::LineEdit *SerialNumber::Inner::suffixInput() const {
	return _suffix.data();
}

Ui::NumberPicker *SerialNumber::Inner::lengthPicker() const {
	return _length.data();
}

SearialNumberFormatView *SerialNumber::Inner::chooser() const {
	return _chooser.data();
}

QStackedWidget *SerialNumber::Inner::pageArea() const {
	return _pageArea.data();
}

} // namespace RightBar
