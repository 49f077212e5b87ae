/*
 * Shows the text page of the side bar and keeps its content box and style row in step with the
 * selected text items. Binding runs from the page into Inner, which fills the box, hands the items
 * to a TextStyleBinding for the style controls and then lays itself out again. Typing flows the
 * other way: focus, text and blur events of the box go to the unlocked bound items. Undo enters
 * through onUndoCommand(). Subscriptions to the first item live in _bindingLifetime and are
 * dropped at the next bind.
 */
#include "RightBar/text.h"

#include "Graphics/items/commands/change_size.h"
#include "Graphics/items/item_font.h"
#include "Graphics/items/item_text.h"
#include "Graphics/widgets/Scene/scene.h"
#include "RightBar/excel.h"
#include "RightBar/property_change.h"
#include "RightBar/set_blocked.h"
#include "RightBar/text_property.h"
#include "ui/text/text_util.h"
#include "base/assertion.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "styles/style_RightBar.h"
#include "ui/widgets/widget_paint.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/double_spin_box.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/label.h"
#include "ui/widgets/scroll_area.h"
#include "ui/widgets/text_edit.h"

#include <QtWidgets/QGraphicsScene>

namespace RightBar {
namespace {

namespace Command = Graphics::Item::Command;
using Item = Graphics::Item::Text;

constexpr auto kCaptionWeight = 57;
// Least height of the content caption before scaling; a taller label font wins over it in
// resizeGetHeight().
constexpr auto kCaptionHeight = 10;

} // namespace

Text::Text(QWidget *parent, int maxFontSize)
: EmbeddableFormPage(parent) {
	_inner = setForm(
		object_ptr<Inner>(this, this, maxFontSize));
}

Text::~Text() = default;

void Text::bind(QList<QGraphicsItem*> items) {
	ItemFormPage::bind(std::move(items));
	// Runs after the bind, because binding can show or hide rows of the form and so change its
	// height.
	fitForm();
}

void Text::showEvent(QShowEvent *e) {
	Page::showEvent(e);
	if (_inner) {
		_inner->initFontProperty();
	}
}

// All wiring is done once here and works on whatever items are bound later, so bind() need not
// connect the controls again.
Text::Inner::Inner(QWidget *parent, Text *page, int maxFontSize)
: RpWidget(parent)
, _contentLabel(
	this,
	tr::lng_text_content(tr::now),
	st::textPageStyle.titleLabel)
, _content(this)
, _style(this, false, maxFontSize)
, _page(page) {
	_labelFont = _contentLabel->font();
	_labelFont.setFamily(QStringLiteral("PingFang SC"));
	_labelFont.setWeight(kCaptionWeight);
	_labelFont.setPixelSize(Ui::px(14));
	_contentLabel->setFont(_labelFont);

	_content->setMaxLength(Util::kMaxTextLength);
	_content->setStyleSheet(QStringLiteral(
		"QTextEdit {   background: #FFFFFF;   "
		"border: 1px solid #EAEBEF;   border-radius: 4px;}"));

	_binding = std::make_unique<TextStyleBinding>(
		_style.data(),
		page,
		TextStyleBinding::EveryProperty(QString::fromUtf8("文本")));

	_content->focusGained(
	) | rpl::with_next([=] {
		startContentEdit();
	}, lifetime());
	_content->textChanges(
	) | rpl::with_next([=](const QString &text) {
		writeContent(text);
	}, lifetime());
	_content->focusLost(
	) | rpl::with_next([=] {
		finishContentEdit();
	}, lifetime());
	_content->lengthLimited(
	) | rpl::with_next([] {
		Graphics::Item::NoticeTextCut();
	}, lifetime());
	_style->_autoFontSize->checkedChanges(
	) | rpl::with_next([=](bool enabled) {
		switchAutoPixelSize(enabled);
	}, lifetime());
}

Text::Inner::~Inner() = default;

// Called each time the page is shown, and passes through to the binding, which attaches the font
// list to the family field.
void Text::Inner::initFontProperty() {
	_binding->initFontProperty();
}

// Locked items stay bound and count for the style row, but the content box must not write to them.
QList<Item*> Text::Inner::editableItems() const {
	auto result = QList<Item*>();
	for (const auto item : _binding->items()) {
		if (!item->isLocked()) {
			result.push_back(item);
		}
	}
	return result;
}

void Text::Inner::startContentEdit() {
	for (const auto item : editableItems()) {
		item->startOutsideEditing();
	}
}

// Each keystroke puts the whole text of the box into every unlocked item.
void Text::Inner::writeContent(const QString &text) {
	// Items of one font and width wrap the text once.
	const auto sharing = Util::TextSplitCache::Sharing();
	for (const auto item : editableItems()) {
		item->setText(text);
	}
}

// Closes the edit that focus opened. Every unlocked item first leaves editing and settles its
// pending fit; only items left empty then get the grey placeholder. An item with text stops at the
// continue and keeps its colour.
void Text::Inner::finishContentEdit() {
	const auto placeholder = tr::lng_draw_default_text(tr::now);
	const auto grey = [](Item *item) {
		item->setIsEdited(false);
		item->setDefaultTextColor(Qt::gray);
		item->syncBoundFollowerText();
	};
	for (const auto item : editableItems()) {
		if (item->isEditStarted()) {
			item->leaveTextEditing();
		}
		if (item->isBoundLayout()) {
			item->finishPendingFit();
		}
		if (!item->text().isEmpty()) {
			continue;
		}
		item->setText(placeholder);
		grey(item);
		// The twin gets the same unedited mark and grey colour, but its text is not set here.
		if (!item->mirrorId().isEmpty()) {
			if (const auto twin = dynamic_cast<Item*>(item->mirrorPartner())) {
				grey(twin);
			}
		}
	}
}

// Pushes one command for all bound-layout items whose flag really changes, each with its old flag,
// new flag and present pixel size. With flags on, off, off and the switch turned on, the command
// holds two states; with nothing to change none is pushed, so no empty undo step appears.
void Text::Inner::switchAutoPixelSize(bool enabled) {
	const auto bridge = _page->propertyChange;
	if (!bridge) {
		return;
	}
	auto states = QList<Command::AutoPixelSize::AutoPixelSizeState>();
	for (const auto item : _binding->items()) {
		if (item->isBoundLayout() && item->autoPixelSize() != enabled) {
			states.push_back({
				item,
				item->autoPixelSize(),
				enabled,
				item->fontModel().pixelSize(),
			});
		}
	}
	if (states.isEmpty()) {
		return;
	}
	const auto scene = bridge->scene();
	Assert(scene != nullptr);
	bridge->pushCommand(std::make_unique<Command::AutoPixelSize>(
		states,
		scene,
		bridge->undoCallback()));
}

// Takes null too: the switch is then hidden and unchecked. For a bound-layout item it also follows
// later flag changes, and rewrites the size box because the pixel size may have moved with the
// flag.
void Text::Inner::showAutoPixelSize(Item *first) {
	const auto bound = first && first->isBoundLayout();
	_style->setAutoFontSizeVisible(bound);
	const auto toggle = _style->_autoFontSize.data();
	SetBlocked(toggle, [&] {
		toggle->setChecked(bound && first->autoPixelSize());
	});
	if (!bound) {
		return;
	}
	const auto weak = QPointer<Item>(first);
	first->autoPixelSizeChanges(
	) | rpl::with_next([=](bool enabled) {
		SetBlocked(toggle, [&] { toggle->setChecked(enabled); });
		if (weak) {
			const auto box = _style->_fontSize.data();
			SetBlocked(box, [&] {
				box->setCurrentText(
					QString::number(weak->fontModel().pixelSize()));
			});
		}
	}, _bindingLifetime);
}

void Text::Inner::bind(QList<Item*> items) {
	// Dropped before anything else, so that the previous first item can no longer write into the
	// controls.
	_bindingLifetime.destroy();
	const auto first = items.isEmpty() ? nullptr : items.front();
	if (!first) {
		_binding->bind({}, nullptr, false);
		_style->setAutoFontSizeVisible(false);
		fitToWidth(width());
		return;
	}
	// Mirror-selected items are not counted. An item selected along with its mirror-selected twin
	// gives distinct = 1, so the page treats the pair as a single item and fills in its values.
	auto distinct = 0;
	for (const auto item : items) {
		if (!item->getIsMirrorSelected()) {
			++distinct;
		}
	}
	const auto single = (distinct <= 1);
	if (single) {
		SetBlocked(_content.data(), [&] {
			_content->setPlainText(first->text());
		});
		const auto weak = QPointer<Item>(first);
		first->textChanges(
		) | rpl::with_next([=](const QString &text) {
			// Text the box already shows is not set again, so the user's own typing, coming back
			// from the item, does not rewrite the box under the cursor.
			if (weak && text != _content->toPlainText()) {
				SetBlocked(_content.data(), [&] {
					_content->setPlainText(text);
				});
			}
		}, _bindingLifetime);
	}
	_binding->bind(items, first, single);
	showAutoPixelSize(first);
	fitToWidth(width());
}

void Text::Inner::onUndoCommand(int id) {
	// The binding gets the first try. The auto size command is not among the ids it refreshes, so
	// it is handled below, where both the switch and the size box are reread from the first item.
	if (_binding->refresh(id) || id != Command::AutoPixelSizeId) {
		return;
	}
	const auto first = _binding->first();
	if (!first) {
		return;
	}
	SetBlocked(_style->_autoFontSize.data(), [&] {
		_style->_autoFontSize->setChecked(first->autoPixelSize());
	});
	SetBlocked(_style->_fontSize.data(), [&] {
		_style->_fontSize->setCurrentText(
			QString::number(first->fontModel().pixelSize()));
	});
}

void Text::Inner::setIsMatchExcel(bool hosted) {
	_hosted = hosted;
	_contentLabel->setVisible(!hosted);
	_content->setVisible(!hosted);
	fitToWidth(width());
}

int Text::Inner::resizeGetHeight(int newWidth) {
	const auto &st = st::textPageStyle;
	const auto left = st.padding;
	// A page narrower than its two paddings gives 0, not a negative width; the style row answers
	// that with height 0.
	const auto inner = std::max(newWidth - 2 * left, 0);
	auto top = st.paddingTop;
	// A hosted form skips the caption and box, so the style row starts right at paddingTop.
	if (!_hosted) {
		const auto caption = std::max(
			Ui::px(kCaptionHeight),
			QFontMetrics(_labelFont).height());
		_contentLabel->setGeometry(left, top, inner, caption);
		top += caption + st.rowSpacing;
		_content->setGeometry(left, top, inner, st.contentHeight);
		top += st.contentHeight + st.groupSpacing;
	}
	_style->fitToWidth(inner);
	_style->move(left, top);
	return top + _style->height();
}

} // namespace RightBar
