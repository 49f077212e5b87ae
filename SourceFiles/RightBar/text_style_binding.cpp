/*
 * Connects the style controls of a TextProperty row to the text items bound to it. A user's change
 * is reported as an event, then goes to the page's propertyChange bridge with the affected items
 * and their old values; without a bridge nothing is applied. In the other direction bind() fills
 * the row from a reference item and refresh() rereads one property by command id, both with the
 * change signals of the value controls blocked so that a fill is not taken for an edit. Items are
 * held weakly, and _committedFamilies runs parallel to _items.
 */
#include "RightBar/text_style_binding.h"

#include "Data/data_font.h"
#include "Graphics/items/commands/base.h"
#include "Graphics/items/item_font.h"
#include "Graphics/items/item_text.h"
#include "Net/event_tracking.h"
#include "RightBar/font_property.h"
#include "RightBar/live_items.h"
#include "RightBar/page.h"
#include "RightBar/property_change.h"
#include "RightBar/set_blocked.h"
#include "RightBar/text_property.h"
#include "RightBar/text_style_values.h"
#include "rpl/with_next.h"
#include "styles/style_RightBar.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/double_spin_box.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/label.h"

#include <QtCore/QModelIndex>

#include <memory>

namespace RightBar {
namespace {

namespace Key = Network::EventTrackingKey;
namespace Command = Graphics::Item::Command;
using Graphics::Item::TextDirection;

// The test is strict: an item of weight 57 counts as not bold, one of weight 58 as bold.
constexpr auto kBoldWeight = 57;

// Values of Qt::Alignment, cast back to it when handed to the bridge. Centre is 0x80 | 0x04,
// vertical and horizontal centring together, so an item with 0x04 alone matches none of the four
// buttons.
constexpr auto kAlignLeft = 0x01;
constexpr auto kAlignRight = 0x02;
constexpr auto kAlignJustify = 0x08;
constexpr auto kAlignCenter = 0x84;

// The name used in the event report; an alignment other than the four gives a null string.
[[nodiscard]] QString AlignmentName(int alignment) {
	switch (alignment) {
	case kAlignLeft: return QString::fromUtf8("左对齐");
	case kAlignCenter: return QString::fromUtf8("居中对齐");
	case kAlignRight: return QString::fromUtf8("右对齐");
	case kAlignJustify: return QString::fromUtf8("两端对齐");
	}
	return QString();
}

[[nodiscard]] bool IsBold(const Graphics::Item::Text *item) {
	return item->fontModel().weight() > kBoldWeight;
}

} // namespace

// Wires the row once for the life of the binding; the handlers look up the bound items when they
// run. Alignment is the exception and is wired from bind().
TextStyleBinding::TextStyleBinding(
	gsl::not_null<TextProperty*> row,
	gsl::not_null<Page*> page,
	Options options)
: _row(row)
, _page(page)
, _options(std::move(options)) {
	setup();
}

TextStyleBinding::~TextStyleBinding() = default;

// Options for a page that shows all the properties: the family is taken by list index, and
// refresh() answers for the ten commands listed. Ids outside the list are left to the page, as
// Text::Inner does with the automatic size.
TextStyleBinding::Options TextStyleBinding::EveryProperty(
		const QString &element) {
	auto result = Options();
	result.element = element;
	result.family = FamilyCommit::Index;
	result.refreshed = {
		Command::FontFamilyId,
		Command::FontSizeId,
		Command::FontItalicId,
		Command::FontBoldId,
		Command::FontUnderlineId,
		Command::FontAlignId,
		Command::FontTextDirectionId,
		Command::LetterSpacingId,
		Command::RowSpacingId,
		Command::TextHighlightId,
	};
	return result;
}

// Keeps the low byte only, so higher flags do not spoil the comparison with the four constants:
// 0x101 is read as 0x01, left.
int TextStyleBinding::AlignmentOf(const Item *item) {
	return int(item->fontModel().alignment()) & 0xFF;
}

QList<TextStyleBinding::Item*> TextStyleBinding::items() const {
	return LiveItems(_items);
}

FontProperty *TextStyleBinding::fontList() const {
	return _fontList.data();
}

// The item refresh() reads from; null when no bound item is alive.
TextStyleBinding::Item *TextStyleBinding::first() const {
	return FirstLive(_items);
}

void TextStyleBinding::report(
		const QString &key,
		const QString &value,
		const QString &type) const {
	Network::EventTracking::instance().addEvent(
		key,
		value,
		_options.element,
		type);
}

// Without direction and highlight their controls are hidden, and the layout of the row then gives
// them no space.
void TextStyleBinding::setup() {
	setupStyleButtons();
	setupSize();
	setupSpacing();
	setupFamily();
	if (_options.directionAndHighlight) {
		setupDirection();
		setupHighlight();
	} else {
		for (const auto widget : std::initializer_list<QWidget*>{
				_row->_directionLabel.data(),
				_row->_horizontal.data(),
				_row->_vertical.data(),
				_row->_highlightLabel.data(),
				_row->_highlightTipsIcon.data(),
				_row->_highlight.data() }) {
			widget->hide();
		}
	}
	initFontProperty();
}

void TextStyleBinding::setupStyleButtons() {
	using Read = bool(*)(const Item*);
	using Call = void (PropertyChange::*)(
		const PropertyChange::Items&,
		const QList<bool>&,
		bool);
	// The three buttons differ only in how the old value is read and which bridge method is
	// called, so both are passed in as pointers; the readers capture nothing and so convert to
	// plain function pointers.
	const auto wire = [=](
			Ui::IconButton *button,
			const char *name,
			Read read,
			Call call) {
		const auto value = QString::fromUtf8(name);
		button->setClickHandler([=] {
			const auto bridge = _page->propertyChange;
			const auto list = items();
			if (!bridge || list.isEmpty()) {
				return;
			}
			// The two lists run in parallel: olds[i] belongs to handed[i]. All items get one new
			// value, the opposite of what the button shows, so with a mixed selection and an
			// unchecked button the items that already have the style are handed over as well.
			auto olds = QList<bool>();
			auto handed = PropertyChange::Items();
			for (const auto item : list) {
				olds.push_back(read(item));
				handed.push_back(item);
			}
			report(Key::EVENT_TEXT_SET_FONTSTYLE, value);
			(bridge->*call)(handed, olds, !button->isChecked());
		});
	};
	wire(_row->_italic.data(), "斜体", [](const Item *item) {
		return item->fontModel().isItalic();
	}, &PropertyChange::onFontItalicChanged);
	wire(_row->_bold.data(), "加粗", [](const Item *item) {
		return IsBold(item);
	}, &PropertyChange::onFontBoldChanged);
	wire(_row->_underline.data(), "下划线", [](const Item *item) {
		return item->fontModel().isUnderline();
	}, &PropertyChange::onFontUnderlineChanged);
}

// Typing, picking from the list and the step buttons of the row all end here, since each of them
// changes the text of the box.
void TextStyleBinding::setupSize() {
	const auto box = _row->_fontSize.data();
	QObject::connect(box, &Ui::CustomComboBox::currentTextChanged, [=](
			const QString &text) {
		const auto bridge = _page->propertyChange;
		if (!bridge) {
			return;
		}
		const auto size = FontSizeFromText(text, box);
		// Text that gives no size is ignored, so neither an event nor a change comes from it.
		if (!size) {
			return;
		}
		report(Key::EVENT_TEXT_SET_FONTSIZE, text);
		auto olds = QList<int>();
		auto handed = PropertyChange::Items();
		for (const auto item : items()) {
			olds.push_back(item->fontModel().pixelSize());
			handed.push_back(item);
		}
		bridge->onFontSizeChanged(handed, olds, *size, {});
	});
}

// Letter and line spacing share one handler. It passes the old value of each item next to the item
// and one new value for all of them.
void TextStyleBinding::setupSpacing() {
	using Read = double(*)(const Item*);
	using Call = void (PropertyChange::*)(
		const PropertyChange::Items&,
		const QList<double>&,
		double);
	const auto wire = [=](
			Ui::CustomDoubleSpinBox *box,
			const char *type,
			Read read,
			Call call) {
		const auto kind = QString::fromUtf8(type);
		QObject::connect(box, &QDoubleSpinBox::textChanged, [=] {
			const auto bridge = _page->propertyChange;
			if (!bridge) {
				return;
			}
			const auto spacing = SpacingFromBox(box);
			auto olds = QList<double>();
			auto handed = PropertyChange::Items();
			for (const auto item : items()) {
				olds.push_back(read(item));
				handed.push_back(item);
			}
			report(Key::EVENT_TEXT_SET_SPACING, spacing.text, kind);
			(bridge->*call)(handed, olds, spacing.value);
		});
	};
	wire(_row->_letterSpacing.data(), "字间距", [](const Item *item) {
		return item->fontModel().letterSpacing();
	}, &PropertyChange::onLetterSpacingChanged);
	wire(_row->_rowSpacing.data(), "行间距", [](const Item *item) {
		return item->fontModel().rowSpacing();
	}, &PropertyChange::onRowSpacingChanged);
}

// In Index mode the chosen entry supplies the family together with its font id and URL, and these
// are recorded on the items. In the other mode only the text of the field is known, so nothing but
// the family is passed on.
void TextStyleBinding::setupFamily() {
	const auto field = _row->_fontFamily.data();
	if (_options.family == FamilyCommit::Index) {
		QObject::connect(
			field,
			&Ui::DropDownController::currentIndexChanged,
			[=](const QModelIndex &index) {
				if (!index.isValid() || !_page->propertyChange) {
					return;
				}
				// An entry without font data is known by its display text only, and is recorded
				// with id 0 and an empty URL.
				const auto font = index.data(Qt::UserRole)
					.value<Data::Font::FontDataPtr>();
				// The family a cloud font is registered under, on every
				// page: its display name may be no family at all.
				const auto family = !font
					? index.data(Qt::DisplayRole).toString()
					: !font->fontDatabaseName.isEmpty()
					? font->fontDatabaseName
					: font->fontName;
				chooseFamily(
					family,
					true,
					font ? font->fontID : 0,
					font ? font->fontResourceUrl : QString());
			});
	} else {
		QObject::connect(
			field,
			&Ui::DropDownController::currentTextChanged,
			[=](const QString &family) {
				if (_page->propertyChange) {
					chooseFamily(family, false, 0, QString());
				}
			});
	}
	// Moving over the list previews a family on the items without going through the bridge;
	// leaving the popup ends the preview.
	QObject::connect(
		field,
		&Ui::DropDownController::textHighlighted,
		[=](const QString &family) {
			for (const auto item : items()) {
				item->previewFamily(family);
			}
		});
	field->popupLeaveTexts(
	) | rpl::with_next([=] {
		restoreFamilies();
	}, _lifetime);
}

// Callers must have checked propertyChange, which is used here without a test. The old families
// come from _committedFamilies and not from the items, as an item may be showing a preview at this
// moment.
void TextStyleBinding::chooseFamily(
		const QString &family,
		bool record,
		int id,
		const QString &url) {
	const auto remote = Data::Font::remoteFontName(family);
	report(
		Key::EVENT_TEXT_SET_FONT,
		remote.isEmpty() ? family : remote,
		QString::fromUtf8(remote.isEmpty() ? "本地" : "云端"));
	// Copied before the clear, because the loop reads the old list while it builds the new one.
	// With items A, a destroyed one and C, and old families X, Y and Z, the bridge gets A and C
	// with X and Z, and the new list holds the chosen family twice.
	const auto olds = _committedFamilies;
	_committedFamilies.clear();
	auto handed = PropertyChange::Items();
	auto oldFamilies = QList<QString>();
	auto i = 0;
	for (const auto &item : _items) {
		const auto old = (i < olds.size()) ? olds[i] : QString();
		// Advances before the null test, so a destroyed item still uses up its entry and the later
		// ones keep their own old family.
		++i;
		if (!item) {
			continue;
		}
		_committedFamilies.push_back(family);
		handed.push_back(item.data());
		oldFamilies.push_back(old);
		// Id and URL are on the items before the bridge is called, so they already match the new
		// family when the change is handled.
		if (record) {
			item->fontModel().setFontId(id);
			item->setFontUrl(url);
		}
	}
	// Entries of items gone since the bind are dropped with them.
	_items.erase(
		std::remove_if(_items.begin(), _items.end(), [](const auto &item) {
			return !item;
		}),
		_items.end());
	_page->propertyChange->onFontFamilyChanged(handed, oldFamilies, family);
}

void TextStyleBinding::restoreFamilies() {
	for (const auto item : items()) {
		item->endFamilyPreview();
	}
}

void TextStyleBinding::setupDirection() {
	const auto wire = [=](
			Ui::IconButton *button,
			TextDirection direction,
			const char *name) {
		const auto value = QString::fromUtf8(name);
		button->setClickHandler([=] {
			const auto bridge = _page->propertyChange;
			// A click on the direction already shown changes nothing and is not reported.
			if (!bridge || button->isChecked()) {
				return;
			}
			report(Key::EVENT_TEXT_SET_DIRECTION, value);
			auto olds = QList<TextDirection>();
			auto handed = PropertyChange::Items();
			for (const auto item : items()) {
				olds.push_back(item->fontModel().direction());
				handed.push_back(item);
			}
			bridge->onTextDirectionChanged(handed, olds, direction);
		});
	};
	wire(_row->_horizontal.data(), Graphics::Item::TextHorizontal, "横向");
	wire(_row->_vertical.data(), Graphics::Item::TextVertical, "纵向");
}

// Unlike the other handlers this one sets the flag on the items itself and tells the bridge
// afterwards. Locked items are passed over.
void TextStyleBinding::setupHighlight() {
	_row->_highlight->checkedChanges(
	) | rpl::with_next([=](bool highlight) {
		const auto bridge = _page->propertyChange;
		if (!bridge) {
			return;
		}
		report(
			Key::EVENT_TEXT_SET_REVERSE,
			QString::fromUtf8(highlight ? "打开" : "关闭"));
		// Only the items whose flag changes take part, so that the undo
		// leaves the others as they were.
		auto changed = PropertyChange::Items();
		for (const auto item : items()) {
			if (item->fontModel().isHighlight() != highlight
				&& !item->isLocked()) {
				item->setHighlightText(highlight);
				changed.push_back(item);
			}
		}
		if (!changed.isEmpty()) {
			// One old value is enough for the whole list: every item in it had the opposite flag.
			// If no item changed, the bridge is not called.
			bridge->onTextHighlightChanged(changed, !highlight, highlight);
		}
	}, _lifetime);
}

// Hands over only items whose alignment differs. With left, centre, left and a click on left, just
// the centred item goes to the bridge, along with its old alignment.
void TextStyleBinding::setupAlignment() {
	for (const auto &[button, alignment] : {
			std::pair{ _row->_alignLeft.data(), kAlignLeft },
			std::pair{ _row->_alignRight.data(), kAlignRight },
			std::pair{ _row->_alignCenter.data(), kAlignCenter },
			std::pair{ _row->_alignJustify.data(), kAlignJustify } }) {
		const auto value = alignment;
		button->setClickHandler([=] {
			const auto bridge = _page->propertyChange;
			if (!bridge) {
				return;
			}
			report(Key::EVENT_TEXT_SET_FONTALIGN, AlignmentName(value));
			auto olds = QList<Qt::Alignment>();
			auto handed = PropertyChange::Items();
			for (const auto item : items()) {
				const auto old = AlignmentOf(item);
				if (old != value) {
					olds.push_back(Qt::Alignment(old));
					handed.push_back(item);
				}
			}
			if (!handed.isEmpty()) {
				bridge->onFontAlignChanged(handed, olds, Qt::Alignment(value));
			}
		});
	}
}

void TextStyleBinding::initFontProperty() {
	FontProperty::AttachTo(_row->_fontFamily.data(), _fontList);
}

// Adds an entry for a destroyed item too, an empty one, so that positions keep matching those in
// _items.
void TextStyleBinding::rebuildCommittedFamilies() {
	_committedFamilies.clear();
	for (const auto &item : _items) {
		_committedFamilies.push_back(item ? item->fontModel().family() : QString());
	}
}

// Replaces the bound items. With `fill` the row takes its values from `reference` and follows its
// alignment and direction; without it just the highlight switch and the enabled state are set.
// `lockTarget` is the widget disabled while the reference is locked, the row itself by default.
void TextStyleBinding::bind(
		const QList<Item*> &items,
		Item *reference,
		bool fill,
		QWidget *lockTarget) {
	_items.clear();
	for (const auto item : items) {
		if (item) {
			_items.push_back(item);
		}
	}
	rebuildCommittedFamilies();
	// Ended before the early return, so that unbinding also stops the old reference from driving
	// the row.
	_bindingLifetime.destroy();
	if (_items.isEmpty() || !reference) {
		return;
	}
	const auto target = lockTarget ? lockTarget : _row.get();

	// The controls that react to a change of value, which filling would set off. The style,
	// alignment and direction buttons act on clicks, so they need no blocking.
	const auto blocked = std::initializer_list<QObject*>{
		_row->_fontFamily.data(),
		_row->_fontSize.data(),
		_row->_letterSpacing.data(),
		_row->_rowSpacing.data(),
		_row->_highlight.data(),
	};
	// The earlier state of each control, in the order of the list above; the loop at the end puts
	// them back by position. The early return comes before any blocking, so no control is left
	// blocked.
	auto states = std::vector<bool>();
	for (const auto widget : blocked) {
		states.push_back(widget->blockSignals(true));
	}
	if (fill) {
		fillFrom(reference);
		const auto weak = QPointer<Item>(reference);
		reference->fontModel().alignmentChanges(
		) | rpl::with_next([=] {
			if (weak) {
				fillAlignment(weak.data());
			}
		}, _bindingLifetime);
		if (_options.directionAndHighlight) {
			reference->fontModel().directionChanges(
			) | rpl::with_next([=] {
				if (weak) {
					fillDirection(weak.data());
				}
			}, _bindingLifetime);
		}
	}
	if (_options.directionAndHighlight) {
		// The switch shows on only if every item has the flag; on, on, off shows as off.
		// `this->items()` is needed because the parameter hides the method.
		const auto flag = reference->fontModel().isHighlight();
		auto mixed = false;
		for (const auto item : this->items()) {
			mixed |= (item->fontModel().isHighlight() != flag);
		}
		_row->_highlight->setChecked(!mixed && flag);
	}
	target->setEnabled(!reference->isLocked());
	// The target may be a widget of the caller with a life of its own, so it is checked before
	// each use.
	const auto weakTarget = QPointer<QWidget>(target);
	reference->lockChanges(
	) | rpl::with_next([=](bool locked) {
		if (weakTarget) {
			weakTarget->setEnabled(!locked);
		}
	}, _bindingLifetime);
	setupAlignment();
	auto i = 0;
	for (const auto widget : blocked) {
		widget->blockSignals(states[i++]);
	}
}

// Expects the value controls to be blocked by the caller; otherwise setting them would write the
// values of this item to all bound items.
void TextStyleBinding::fillFrom(const Item *item) {
	const auto &font = item->fontModel();
	_row->_italic->setChecked(font.isItalic());
	_row->_bold->setChecked(IsBold(item));
	_row->_underline->setChecked(font.isUnderline());
	_row->_fontSize->setCurrentText(QString::number(font.pixelSize()));
	_row->_letterSpacing->setValue(font.letterSpacing());
	_row->_rowSpacing->setValue(font.rowSpacing());
	fillAlignment(item);
	fillFamily(item);
	if (_options.directionAndHighlight) {
		fillDirection(item);
	}
}

// Sets all four buttons, so an alignment that matches none leaves the group with nothing checked.
void TextStyleBinding::fillAlignment(const Item *item) {
	const auto alignment = AlignmentOf(item);
	_row->_alignLeft->setChecked(alignment == kAlignLeft);
	_row->_alignCenter->setChecked(alignment == kAlignCenter);
	_row->_alignRight->setChecked(alignment == kAlignRight);
	_row->_alignJustify->setChecked(alignment == kAlignJustify);
}

void TextStyleBinding::fillDirection(const Item *item) {
	const auto direction = item->fontModel().direction();
	_row->_horizontal->setChecked(direction == Graphics::Item::TextHorizontal);
	_row->_vertical->setChecked(direction == Graphics::Item::TextVertical);
	// Underline is not available for vertical text; going back to horizontal enables it again.
	_row->_underline->setEnabled(!_row->_vertical->isChecked());
}

void TextStyleBinding::fillFamily(const Item *item) {
	const auto field = _row->_fontFamily.data();
	// The field is filled only once it has a drop-down widget.
	if (field->dropDownWidget()) {
		field->setCurrentText(item->fontModel().family());
		field->refreshCurrentText();
	}
}

// Rereads one property from the first live item after a command. Returns true if the id was
// handled here; on false the caller may deal with it, as Text::Inner does.
bool TextStyleBinding::refresh(int id) {
	const auto item = first();
	if (!item || !_options.refreshed.count(id)) {
		return false;
	}
	const auto &font = item->fontModel();
	switch (id) {
	case Command::FontFamilyId:
		SetBlocked(_row->_fontFamily.data(), [&] { fillFamily(item); });
		// The command changed the families behind the list of committed ones. Without a rebuild
		// the next choice would hand over outdated old families.
		rebuildCommittedFamilies();
		break;
	case Command::FontSizeId:
		SetBlocked(_row->_fontSize.data(), [&] {
			_row->_fontSize->setCurrentText(QString::number(font.pixelSize()));
		});
		break;
	case Command::FontItalicId:
		_row->_italic->setChecked(font.isItalic());
		break;
	case Command::FontBoldId:
		_row->_bold->setChecked(IsBold(item));
		break;
	case Command::FontUnderlineId:
		_row->_underline->setChecked(font.isUnderline());
		break;
	case Command::FontAlignId: {
		const auto alignment = AlignmentOf(item);
		for (const auto &[button, value] : {
				std::pair{ _row->_alignLeft.data(), kAlignLeft },
				std::pair{ _row->_alignCenter.data(), kAlignCenter },
				std::pair{ _row->_alignRight.data(), kAlignRight },
				std::pair{ _row->_alignJustify.data(), kAlignJustify } }) {
			if (alignment == value) {
				button->setChecked(true);
			}
		}
	} break;
	case Command::FontTextDirectionId:
		fillDirection(item);
		break;
	case Command::LetterSpacingId:
		SetBlocked(_row->_letterSpacing.data(), [&] {
			_row->_letterSpacing->setValue(font.letterSpacing());
		});
		break;
	case Command::RowSpacingId:
		SetBlocked(_row->_rowSpacing.data(), [&] {
			_row->_rowSpacing->setValue(font.rowSpacing());
		});
		break;
	case Command::TextHighlightId:
		SetBlocked(_row->_highlight.data(), [&] {
			_row->_highlight->setChecked(font.isHighlight());
		});
		break;
	default:
		return false;
	}
	return true;
}

} // namespace RightBar
