/*
 * Puts the text or code content of an edit, together with the item's rect, back on the canvas.
 * Each apply() handles one state and takes the old or new value by its undo flag. Text needs the
 * most care: it may have to return to the placeholder, whose width is measured afresh and not
 * taken from the record. Bar codes and QR codes share one template that differs only in the item
 * class and the identifier.
 */
#include "Graphics/items/commands/content.h"

#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_qr_code.h"
#include "Graphics/items/item_text.h"
#include "Graphics/items/item_text_control.h"
#include "lang/lang_keys.h"
#include "styles/style_Graphics.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QTextDocument>

namespace Graphics::Item::Command {
namespace {

[[nodiscard]] QString Placeholder() {
	return tr::lng_draw_default_text(tr::now);
}

// The placeholder's advance in the document font with the frame's
// allowances, as the item measured it when it was new.
[[nodiscard]] double PlaceholderWidth(Graphics::Item::Text *item) {
	// Measures whatever text the item holds, so the placeholder must be set before the call.
	// Without a text control the default font is used.
	const auto control = item->textControl();
	const auto font = control ? control->document()->defaultFont() : QFont();
	return QFontMetrics(font).horizontalAdvance(item->text())
		+ st::itemBorder.handleSize
		+ 2 * st::defaultTextItem.padding;
}

void ReapplyRowSpacing(Graphics::Item::Text *item) {
	item->setRowSpacing(item->fontModel().rowSpacing());
}

} // namespace

Content::Content(
	const QList<ContentState> &states,
	const char *name,
	Identifier id,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Property(states, name, id, scene, std::move(callback), parent) {
}

TextContent::TextContent(
	const QList<ContentState> &states,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Content(
	states,
	"TextContent",
	TextContentId,
	scene,
	std::move(callback),
	parent) {
}

void TextContent::redo() {
	// The text was typed on the canvas, so the push has nothing to apply; code contents have no
	// such check and are applied by the push too.
	if (takeFirstRedo()) {
		return;
	}
	Content::redo();
}

void TextContent::apply(const ContentState &state, bool undo) {
	const auto element = dynamic_cast<Element*>(state.item);
	if (!element) {
		return;
	}
	const auto &value = undo ? state.oldValue : state.newValue;
	const auto item = dynamic_cast<Graphics::Item::Text*>(element);
	if (!item) {
		// An element of another kind takes part in the edit with its rect alone.
		element->setRect(value.rect, true);
		return;
	}
	const auto placeholder = Placeholder();
	// On undo a recorded text equal to the placeholder counts as the placeholder even if it is
	// marked edited; on redo the same text counts as typed. Empty text becomes the placeholder in
	// both directions.
	const auto real = value.edited
		&& !value.text.isEmpty()
		&& (!undo || value.text != placeholder);
	auto rect = value.rect;
	item->setPlainText(real ? value.text : placeholder, true);
	if (!real && undo) {
		// Only the width is replaced, cut to whole units: 57.8 becomes 57. Position and height
		// stay as recorded.
		rect.setWidth(int(PlaceholderWidth(item)));
	}
	ReapplyRowSpacing(item);
	// Quietly: a rect set with notification fixes the width, and a text
	// without a set width would wrap from then on.
	item->setRect(rect, false);
	item->setIsEdited(real);
	// Redoing to an unedited value clears the edited mark on the mirror twin as well.
	if (!undo && !value.edited && !item->mirrorId().isEmpty()) {
		if (const auto twin = dynamic_cast<Graphics::Item::Text*>(
				item->mirrorPartner())) {
			twin->setIsEdited(false);
		}
	}
}

template <typename Code, Identifier Id>
CodeContent<Code, Id>::CodeContent(
	const QList<ContentState> &states,
	const char *name,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Content(states, name, Id, scene, std::move(callback), parent) {
}

// Gives a code of its kind the content and every element its rect.
template <typename Code, Identifier Id>
void CodeContent<Code, Id>::apply(const ContentState &state, bool undo) {
	const auto element = dynamic_cast<Element*>(state.item);
	if (!element) {
		return;
	}
	const auto &value = undo ? state.oldValue : state.newValue;
	if (const auto code = dynamic_cast<Code*>(element)) {
		code->setText(value.text);
	}
	element->setRect(value.rect, true);
}

// The template's members are defined in this source file, so each kind of code needs its
// instantiation here to link.
template class CodeContent<Graphics::Item::BarCode, BarCodeContentId>;
template class CodeContent<Graphics::Item::QrCode, QrCodeContentId>;

BarCodeContent::BarCodeContent(
	const QList<ContentState> &states,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: CodeContent(states, "BarCodeContent", scene, std::move(callback), parent) {
}

QrCodeContent::QrCodeContent(
	const QList<ContentState> &states,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: CodeContent(states, "QrCodeContent", scene, std::move(callback), parent) {
}

} // namespace Graphics::Item::Command
