/*
 * Edits the data type, the storage area and the content of an RFID item, working on the first live
 * item of the bound list. A click on an option goes through push(), which hands the old and new
 * state to the property bridge, and then through the item's setter. Typed text is written to the
 * item at once but handed to the bridge as a single change when the box loses focus. In the other
 * direction the item's own streams update the buttons and the box with signals blocked, so that
 * showing a value is not taken for a user action. The order matters: push() reads the old type and
 * area from the item, so it has to run before the setters.
 */
#include "RightBar/rfid.h"

#include "Graphics/items/item_editor_context.h"
#include "Graphics/items/item_rfid.h"
#include "Graphics/items/item_text.h"
#include "RightBar/excel.h"
#include "RightBar/live_items.h"
#include "RightBar/property_change.h"
#include "RightBar/rfid_data_type_tips.h"
#include "ui/text/text_util.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "styles/style_RightBar.h"
#include "styles/style_widgets.h"
#include "ui/abstract_button.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/label.h"
#include "ui/widgets/popup_host.h"
#include "ui/widgets/text_edit.h"
#include "ui/widgets/toast.h"

#include <QtGui/QTextCursor>
#include <QtGui/QTextOption>

#include <algorithm>
#include <cmath>

namespace RightBar {
namespace {

// Both bounds are inclusive: 32 is the space and 126 the tilde, so tabs and line feeds fall
// outside.
constexpr auto kFirstPrintable = 32;
constexpr auto kLastPrintable = 126;

[[nodiscard]] QString BannerSheet(const style::color &bg, int radius) {
	return QString("QWidget {   background: %1;   border-radius: %2;}")
		.arg(bg->color.name())
		.arg(radius);
}

[[nodiscard]] QString TypeMessage(int dataType) {
	return (dataType == Graphics::Item::RfidHex)
		? tr::lng_rfid_content_error_tips1(tr::now)
		: tr::lng_rfid_content_error_tips2(tr::now);
}

// Returns the id under which the constructor adds the button to its group; an area other than
// RfidUser selects button 0.
[[nodiscard]] int StorageButtonId(int area) {
	return (area == Graphics::Item::RfidUser) ? 1 : 0;
}

[[nodiscard]] int DataTypeButtonId(int type) {
	return (type == Graphics::Item::RfidHex) ? 1 : 0;
}

// Checks a button to reflect the item's state without setting off the handlers for a user's
// choice, which would hand a change to the bridge. The earlier blocking state is restored, so a
// block set by a caller stays in force.
void SetCheckedSilently(Ui::AbstractButton *button) {
	const auto blocked = button->blockSignals(true);
	button->setChecked(true);
	button->blockSignals(blocked);
}

// The main window for the toast, as the items find it.
[[nodiscard]] QWidget *ToastParent(QWidget *fallback) {
	// Current() is asked only after Installed() has confirmed that there is a context. Without a
	// window from it the search goes on to the host's main window and ends at the window of the
	// form itself.
	if (Graphics::Item::EditorContext::Installed()) {
		if (const auto window = Graphics::Item::EditorContext::Current()
				.mainWindow()) {
			return window;
		}
	}
	if (const auto window = Ui::HostMainWindow()) {
		return window;
	}
	return fallback->window();
}

} // namespace

Rfid::Rfid(QWidget *parent)
: EmbeddableFormPage(parent) {
	_inner = setForm(object_ptr<Inner>(this));
}

Rfid::~Rfid() = default;

void Rfid::checkEditText(const QString &text) {
	if (_inner) {
		_inner->checkInputContent(text);
	}
}

Rfid::Inner::Inner(Rfid *page)
: RpWidget(page)
, _banner(this)
, _bannerIcon(_banner.data())
, _bannerText(
	_banner.data(),
	tr::lng_rfid_property_tips(tr::now),
	st::rfidPageStyle.noticeLabel)
, _dataTypeTitle(
	this,
	tr::lng_rfid_property_data_type(tr::now),
	st::rfidPageStyle.titleLabel)
, _dataTypeHelp(this, st::rfidPageStyle.helpButton)
, _dataTypeGroup(new Ui::ButtonGroup())
, _ascii(
	tr::lng_rfid_property_data_type1(tr::now),
	this,
	st::rfidPageStyle.optionButton)
, _hex(
	tr::lng_rfid_property_data_type2(tr::now),
	this,
	st::rfidPageStyle.optionButton)
, _storageTitle(
	this,
	tr::lng_rfid_property_storage_area(tr::now),
	st::rfidPageStyle.titleLabel)
, _storageGroup(new Ui::ButtonGroup())
, _epc(
	tr::lng_rfid_property_storage_area1(tr::now),
	this,
	st::rfidPageStyle.optionButton)
, _user(
	tr::lng_rfid_property_storage_area2(tr::now),
	this,
	st::rfidPageStyle.optionButton)
, _contentTitle(
	this,
	tr::lng_text_content(tr::now),
	st::rfidPageStyle.titleLabel)
, _content(this)
, _errorIcon(this)
, _errorText(this, QString(), st::errorLabel)
, _page(page) {
	const auto &st = st::rfidPageStyle;
	// The groups are created without a parent in the initializer list; from here on the form owns
	// and deletes them.
	_dataTypeGroup->setParent(this);
	_storageGroup->setParent(this);
	_banner->setStyleSheet(BannerSheet(st.noticeBg, st.noticeRadius));
	_bannerText->wrapFlags = Qt::TextWordWrap;
	_bannerText->resizeWidget();
	_errorText->wrapFlags = Qt::TextWordWrap;
	for (const auto label : { _dataTypeTitle.data(), _storageTitle.data(),
			_contentTitle.data() }) {
		label->resizeWidget();
	}

	const auto icon = QPixmap::fromImage(st.noticeIcon.ensureImage());
	_bannerIcon->setFixedSize(st.noticeIconSize);
	_bannerIcon->setScaledContents(true);
	_bannerIcon->setPixmap(icon);
	_errorIcon->setFixedSize(st.errorIconSize);
	_errorIcon->setScaledContents(true);
	_errorIcon->setPixmap(icon);
	_errorIcon->hide();
	_errorText->hide();

	_tips = new RfidDataTypeTips(this);
	_dataTypeHelp->setToolTip(_tips, false);

	// Ids 0 and 1 have to match DataTypeButtonId() and the choice made in dataTypeChosen().
	_dataTypeGroup->addButton(_ascii.data(), 0);
	_dataTypeGroup->addButton(_hex.data(), 1);
	_dataTypeGroup->exclusive = true;
	connect(_dataTypeGroup, &Ui::ButtonGroup::idToggled, this, [=](
			int id,
			bool checked) {
		// In an exclusive group one click switches one button off and another on. Acting on the
		// checked one alone keeps a click from being handled twice.
		if (checked) {
			dataTypeChosen(id);
		}
	});
	_storageGroup->addButton(_epc.data(), 0);
	_storageGroup->addButton(_user.data(), 1);
	_storageGroup->exclusive = true;
	connect(_storageGroup, &Ui::ButtonGroup::idToggled, this, [=](
			int id,
			bool checked) {
		if (checked) {
			storageChosen(id);
		}
	});

	_content->setMaxLength(Util::kMaxTextLength);
	_content->lengthLimited(
	) | rpl::with_next([] {
		Graphics::Item::NoticeTextCut();
	}, lifetime());
	_content->setAcceptRichText(false);
	// Tag data is one long word: breaking anywhere keeps a long content
	// from a search for word ends on every line.
	_content->setWordWrapMode(QTextOption::WrapAnywhere);
	// A starting state until an item is bound; resetRfidPropertys() then sets the filters for that
	// item's type.
	setInputMode(Graphics::Item::RfidAscii);

	_content->textChanges(
	) | rpl::with_next([=](const QString &text) {
		contentTyped(text);
	}, lifetime());
	_content->inputRejected(
	) | rpl::with_next([=] {
		inputRejected();
	}, lifetime());
	_content->focusGained(
	) | rpl::with_next([=] {
		// While this is set, the item's textChanges() does not write back into the box. The text
		// saved below is the old content that contentLeft() compares with and hands on.
		_editing = true;
		if (const auto item = first()) {
			_textAtFocusIn = item->text();
		}
	}, lifetime());
	_content->focusLost(
	) | rpl::with_next([=] {
		contentLeft();
	}, lifetime());
}

Rfid::Inner::~Inner() = default;

Ui::PushButton *Rfid::Inner::asciiButton() const {
	return _ascii.data();
}

Ui::PushButton *Rfid::Inner::hexButton() const {
	return _hex.data();
}

Ui::PushButton *Rfid::Inner::epcButton() const {
	return _epc.data();
}

Ui::PushButton *Rfid::Inner::userButton() const {
	return _user.data();
}

Ui::TextEdit *Rfid::Inner::content() const {
	return _content.data();
}

Ui::Label *Rfid::Inner::errorText() const {
	return _errorText.data();
}

Ui::IconButton *Rfid::Inner::helpButton() const {
	return _dataTypeHelp.data();
}

Ui::Label *Rfid::Inner::dataTypeTitle() const {
	return _dataTypeTitle.data();
}

Ui::Label *Rfid::Inner::storageTitle() const {
	return _storageTitle.data();
}

Rfid::Inner::Item *Rfid::Inner::first() const {
	return FirstLive(_items);
}

// Turns one input filter on and the other off in the same call, so the two are not left on
// together.
void Rfid::Inner::setInputMode(int dataType) {
	const auto hex = (dataType == Graphics::Item::RfidHex);
	_content->setHexMode(hex);
	_content->setPrintableMode(!hex);
}

void Rfid::Inner::bind(QList<Item*> items) {
	// An empty list leaves the present binding and the shown values as they are.
	if (items.isEmpty()) {
		return;
	}
	_items.clear();
	for (const auto item : items) {
		_items.push_back(item);
	}
	const auto item = first();
	if (!item) {
		return;
	}
	resetRfidPropertys();
	// The reset fills the box with signals blocked, so the check that typing would run has to be
	// called here.
	updateRfidErrorTips();
	// One set of subscriptions per binding: binding the element again
	// must not run every handler twice.
	_bindingLifetime.destroy();
	item->textChanges(
	) | rpl::with_next([=](const QString &text) {
		// During typing the item's text comes from this box, and writing it back would throw the
		// cursor to the end in the middle of a word. Equal text needs no update either.
		if (_editing || _content->toPlainText() == text) {
			return;
		}
		const auto blocked = _content->blockSignals(true);
		_content->setPlainText(text);
		// setPlainText() puts the cursor at the start, so it is moved behind the text.
		_content->moveCursor(QTextCursor::End);
		_content->blockSignals(blocked);
		updateRfidErrorTips();
	}, _bindingLifetime);
	item->dataTypeChanges(
	) | rpl::with_next([=](int type) {
		// Stored before the early return below, because checkContent() chooses its rule by this
		// field.
		_dataType = type;
		// The input filters for the element's type, not the last click.
		setInputMode(type);
		const auto id = DataTypeButtonId(type);
		const auto button = id ? _hex.data() : _ascii.data();
		// The button already matches when the change began with a click in this form;
		// dataTypeChosen() then refreshes the error itself.
		if (button->isChecked()) {
			return;
		}
		SetCheckedSilently(button);
		updateRfidErrorTips();
	}, _bindingLifetime);
	item->storageAreaChanges(
	) | rpl::with_next([=](int area) {
		// The area plays no part in checking the content, so the error tips are left alone here.
		const auto button = StorageButtonId(area) ? _user.data() : _epc.data();
		if (!button->isChecked()) {
			SetCheckedSilently(button);
		}
	}, _bindingLifetime);
}

void Rfid::Inner::resetRfidPropertys() {
	const auto item = first();
	if (!item) {
		return;
	}
	// The type and the input filters are settled before the text goes in, and the check that
	// follows in bind() relies on the new type.
	_dataType = item->codeFormat();
	setInputMode(_dataType);
	SetCheckedSilently(DataTypeButtonId(_dataType) ? _hex.data() : _ascii.data());
	SetCheckedSilently(
		StorageButtonId(item->storageArea()) ? _user.data() : _epc.data());
	const auto blocked = _content->blockSignals(true);
	_content->setPlainText(item->text());
	_content->moveCursor(QTextCursor::End);
	_content->blockSignals(blocked);
}

// Returns the message to show, or an empty string when there is nothing to report. For ASCII, "AB
// 1" passes, while "é" (233) and an empty text get the message. A type other than the two handled
// here yields no message.
QString Rfid::Inner::checkContent(const QString &text) const {
	switch (_dataType) {
	case Graphics::Item::RfidAscii: {
		const auto outside = std::any_of(
			text.begin(),
			text.end(),
			[](QChar ch) {
				return ch.unicode() < kFirstPrintable
					|| ch.unicode() > kLastPrintable;
			});
		return (text.isEmpty() || outside) ? TypeMessage(_dataType) : QString();
	}
	case Graphics::Item::RfidHex:
		return Util::TextUtil::hasInvalidHex(text)
			? TypeMessage(_dataType)
			: QString();
	}
	return QString();
}

void Rfid::Inner::checkInputContent(const QString &text) {
	const auto message = checkContent(text);
	if (const auto host = _page ? _page->excelParent() : nullptr) {
		// Passed on even when empty, so the host also learns that the content has become valid.
		host->updateError(message);
	}
}

void Rfid::Inner::updateRfidErrorTips() {
	if (!first()) {
		return;
	}
	const auto text = _content->toPlainText();
	checkInputContent(text);
	const auto message = checkContent(text);
	if (_errorText->text() != message) {
		_errorText->setText(message);
		_errorText->resizeWidget();
		_errorText->update();
	}
	_errorIcon->setVisible(!message.isEmpty());
	_errorText->setVisible(!message.isEmpty());
	const auto &st = st::rfidPageStyle;
	const auto border = message.isEmpty()
		? st.contentBorderFg
		: st.contentBorderFgError;
	// arg() fills the lowest-numbered place first, so the radius goes to %1 and the colour to %2,
	// although %2 stands earlier in the string.
	const auto sheet = QString(
		"QTextEdit {   background: #FFFFFF;   border: 1px solid %2;   "
		"border-radius: %1;}"
	).arg(st.contentRadius).arg(border->color.name());
	// An unchanged sheet is not set again, which spares the box a restyle on each typed character.
	if (_content->styleSheet() != sheet) {
		_content->setStyleSheet(sheet);
	}
}

// Hands one change to the bridge. The old type and area are read from the item, so it must not
// have received the new ones yet. For the content it is the reverse: the item already holds the
// new text and the caller supplies the old one.
void Rfid::Inner::push(
		int dataType,
		int storageArea,
		const QString &oldContent) {
	const auto item = first();
	const auto bridge = _page ? _page->propertyChange : nullptr;
	if (!item || !bridge) {
		return;
	}
	const auto [oldSelected, newSelected] = CurrentExcelSelection(item);
	bridge->onRfidPropertysChanged(
		item,
		item->codeFormat(),
		item->storageArea(),
		oldContent,
		dataType,
		storageArea,
		item->text(),
		oldSelected,
		newSelected);
}

void Rfid::Inner::dataTypeChosen(int id) {
	setInputMode(id ? Graphics::Item::RfidHex : Graphics::Item::RfidAscii);
	_dataType = id ? Graphics::Item::RfidHex : Graphics::Item::RfidAscii;
	if (const auto item = first()) {
		// Has to precede setCodeFormat(): afterwards codeFormat() would return the new type as the
		// old one. The text is the same on both sides, since only the type changes.
		push(_dataType, item->storageArea(), item->text());
		item->setCodeFormat(_dataType);
	}
	updateRfidErrorTips();
}

void Rfid::Inner::storageChosen(int id) {
	if (const auto item = first()) {
		// Button 0 gives area 1 and button 1 gives area 3. As with the type, the change is pushed
		// before the item receives it.
		const auto area = id * 2 + 1;
		push(item->codeFormat(), area, item->text());
		item->setStorageArea(area);
	}
}

void Rfid::Inner::contentTyped(const QString &text) {
	if (const auto item = first()) {
		// Writes without calling push(); contentLeft() later covers the whole edit with one call.
		item->setText(text);
	}
	updateRfidErrorTips();
}

void Rfid::Inner::contentLeft() {
	// Cleared ahead of the early return, so that changes of the item reach the box again even if
	// nothing was edited.
	_editing = false;
	const auto item = first();
	// Compares the end with the start of the edit: typing a character and deleting it again hands
	// nothing to the bridge.
	if (!item || item->text() == _textAtFocusIn) {
		return;
	}
	push(item->codeFormat(), item->storageArea(), _textAtFocusIn);
}

void Rfid::Inner::inputRejected() {
	if (const auto item = first()) {
		Ui::Toast::showToast(
			ToastParent(this),
			TypeMessage(item->codeFormat()),
			Ui::Toast::Warning);
	}
}

void Rfid::Inner::setIsMatchExcel(bool matched) {
	// Set before relayout(), because resizeGetHeight() leaves out the banner and the content rows
	// according to this flag.
	_embedded = matched;
	for (const auto widget : std::initializer_list<QWidget*>{
			_banner.data(),
			_contentTitle.data(),
			_content.data() }) {
		widget->setVisible(!matched);
	}
	if (matched) {
		_errorIcon->hide();
		_errorText->hide();
	}
	relayout();
}

void Rfid::Inner::relayout() {
	// Without a width there is no layout to repeat yet; the first real resize will use the current
	// flags.
	if (width() > 0) {
		fitToWidth(width());
	}
}

void Rfid::Inner::resizeEvent(QResizeEvent *e) {
	RpWidget::resizeEvent(e);
	const auto inset = st::rfidPageStyle.noticePadding;
	// The banner fits the taller of icon and text, with the inset above and below: an icon of 16,
	// a text of 40 and an inset of 8 give 56. resizeGetHeight() takes the banner's height from
	// here instead of working it out.
	const auto height = std::max(
		_bannerIcon->height(),
		_bannerText->height()) + 2 * inset;
	if (_banner->height() != height) {
		_banner->setFixedHeight(height);
	}
}

int Rfid::Inner::resizeGetHeight(int newWidth) {
	const auto &st = st::rfidPageStyle;
	const auto left = st.padding;
	const auto inner = std::max(newWidth - 2 * left, 0);
	auto y = st.paddingTop;
	if (!_embedded) {
		const auto inset = st.noticePadding;
		// Two pixels at 100% scale, rounded to whole pixels and at least 1. The 0.01 makes exact
		// halves round down: at 125% the value is 2.49 and gives 2, where 2.5 would give 3; at
		// 150%, 2.99 gives 3.
		const auto shift = std::max(
			1,
			int(std::lround(2 * style::Scale() / 100. - 0.01)));
		_banner->setGeometry(left, y, inner, _banner->height());
		_bannerIcon->move(inset, inset + shift);
		const auto textLeft = _bannerIcon->x()
			+ _bannerIcon->width()
			+ st.noticeIconSpacing;
		const auto line = _bannerText->fontMetrics().height();
		// Centres the first text line on the icon, so that further wrapped lines run downwards.
		// With the icon at 10, 16 high, and a line of 20, the text starts at 10 + 8 - 10 = 8.
		_bannerText->move(
			textLeft,
			_bannerIcon->y() + _bannerIcon->height() / 2 - line / 2);
		y += _banner->height() + st.groupSpacing;
	}
	_dataTypeTitle->move(left, y);
	const auto rowHeight = std::max(
		_dataTypeTitle->height(),
		_dataTypeHelp->height());
	// Centred on the title; a button taller than the title gets a negative offset and starts above
	// it, for example (20 - 24) / 2 = -2.
	_dataTypeHelp->move(
		_dataTypeTitle->x() + _dataTypeTitle->width() + st.noticeIconSpacing,
		y + (_dataTypeTitle->height() - _dataTypeHelp->height()) / 2);
	y += rowHeight + st.labelSpacing;
	_ascii->move(left, y);
	_hex->move(_ascii->x() + _ascii->width() + st.buttonSpacing, y);
	y += _hex->height() + st.groupSpacing;

	_storageTitle->move(left, y);
	y += _storageTitle->height() + st.labelSpacing;
	_epc->move(left, y);
	_user->move(_epc->x() + _epc->width() + st.buttonSpacing, y);
	y += _user->height() + st.groupSpacing;
	// Embedded in a host, the form ends below the storage buttons, so the height leaves out the
	// hidden content box and error line.
	if (_embedded) {
		return y;
	}
	_contentTitle->move(left, y);
	y += _contentTitle->height() + st.labelSpacing;
	_content->setGeometry(left, y, inner, st.contentHeight);
	y += st.contentHeight;
	_errorIcon->move(left, y + st.errorSpacing);
	const auto textLeft = _errorIcon->x()
		+ _errorIcon->width()
		+ st.errorIconSpacing;
	const auto line = _errorText->fontMetrics().height();
	_errorText->move(
		textLeft,
		_errorIcon->y() + _errorIcon->height() / 2 - line / 2);
	// Room for the error line is counted whether or not a message is shown, which keeps the page
	// height steady while the user types.
	const auto reserved = st::errorLabel.minSize.height();
	return y + st.errorSpacing + std::max(reserved, line);
}

} // namespace RightBar
