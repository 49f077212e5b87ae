/*
 * Writes font and spacing values into text and barcode items for the undo commands. Each Apply
 * casts the item to the kind it serves and leaves it alone when the cast fails, so a mixed
 * selection does no harm. The family setters and the barcode size also skip locked items.
 * TextFontSize is a command of its own, because it may have a second value, the automatic size, to
 * put back.
 */
#include "Graphics/items/commands/font.h"

#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_editor_context.h"
#include "Graphics/items/item_text.h"
#include "core/editor_kind.h"

namespace Graphics::Item::Command {
namespace {

using Graphics::Item::BarCode;
using Graphics::Item::Text;

// Null for a null item or another kind, which the callers take as a sign to do nothing.
[[nodiscard]] Text *AsText(QGraphicsItem *item) {
	return dynamic_cast<Text*>(item);
}

[[nodiscard]] BarCode *AsBarCode(QGraphicsItem *item) {
	return dynamic_cast<BarCode*>(item);
}

} // namespace

void TextFontFamilyTrait::Apply(QGraphicsItem *item, const QString &value) {
	const auto text = AsText(item);
	if (!text || text->isLocked()) {
		return;
	}
	// A family chosen for the placeholder makes it real content.
	text->setIsEdited(true);
	text->setFamily(value, true);
}

void BarCodeFontFamilyTrait::Apply(
		QGraphicsItem *item,
		const QString &value) {
	const auto code = AsBarCode(item);
	if (!code || code->isLocked()) {
		return;
	}
	// The notification follows the change, so whatever reacts to it finds the new family.
	code->fontModel().setFamily(value);
	code->notifyChanged();
}

TextFontSize::TextFontSize(
	const QList<FontSizeState> &states,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Property(states, "TextFontSize", kId, scene, std::move(callback), parent) {
}

void TextFontSize::apply(const FontSizeState &state, bool undo) {
	const auto item = AsText(state.item);
	if (!item) {
		return;
	}
	// The size goes in before the flag, so the recorded flag has the last word. For a tracked
	// change from 12 to 20 with the flag going from true to false, undo sets 12 and then true
	// again.
	item->setPixelSize(undo ? state.oldValue : state.newValue);
	if (state.autoPixelSizeTracked
		&& item->isBoundLayout()
		&& sceneContext().editorKind() == int(Workspace::EditorKind::Cable)) {
		item->setAutoPixelSize(undo
			? state.oldAutoPixelSize
			: state.newAutoPixelSize);
	}
}

void BarCodeFontSizeTrait::Apply(QGraphicsItem *item, int value) {
	const auto code = AsBarCode(item);
	// An equal size ends here, so it causes no notification.
	if (!code || code->isLocked() || code->fontModel().pixelSize() == value) {
		return;
	}
	// The font model's change stream renders the code again.
	code->fontModel().setPixelSize(value);
	code->notifyChanged();
}

// The lock is not tested here or in the traits below; the element's setter gets the value either
// way.
void TextFontItalicTrait::Apply(QGraphicsItem *item, bool value) {
	if (const auto text = AsText(item)) {
		text->setItalic(value);
	}
}

void BarCodeFontItalicTrait::Apply(QGraphicsItem *item, bool value) {
	if (const auto code = AsBarCode(item)) {
		code->setItalic(value);
	}
}

void TextFontBoldTrait::Apply(QGraphicsItem *item, bool value) {
	if (const auto text = AsText(item)) {
		text->setBold(value);
	}
}

void BarCodeFontBoldTrait::Apply(QGraphicsItem *item, bool value) {
	if (const auto code = AsBarCode(item)) {
		code->setBold(value);
	}
}

void TextFontUnderlineTrait::Apply(QGraphicsItem *item, bool value) {
	if (const auto text = AsText(item)) {
		text->setUnderline(value);
	}
}

void BarCodeFontUnderlineTrait::Apply(QGraphicsItem *item, bool value) {
	if (const auto code = AsBarCode(item)) {
		code->setUnderline(value);
	}
}

void TextFontAlignTrait::Apply(QGraphicsItem *item, Qt::Alignment value) {
	if (const auto text = AsText(item)) {
		text->setAlignment(value);
	}
}

void BarCodeFontAlignTrait::Apply(QGraphicsItem *item, Qt::Alignment value) {
	if (const auto code = AsBarCode(item)) {
		code->setTextAlign(value);
	}
}

void FontTextDirectionTrait::Apply(QGraphicsItem *item, TextDirection value) {
	if (const auto text = AsText(item)) {
		text->setDirection(value);
	}
}

void LetterSpacingTrait::Apply(QGraphicsItem *item, double value) {
	if (const auto text = AsText(item)) {
		text->setLetterSpacing(value);
	}
}

void RowSpacingTrait::Apply(QGraphicsItem *item, double value) {
	if (const auto text = AsText(item)) {
		text->setRowSpacing(value);
	}
}

} // namespace Graphics::Item::Command
