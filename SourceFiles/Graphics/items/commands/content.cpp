#include "Graphics/items/commands/content.h"

#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_qr_code.h"
#include "Graphics/items/item_text.h"
#include "Graphics/items/item_text_control.h"
#include "lang/lang_keys.h"
#include "styles/style_Graphics.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QTextDocument>

#include <algorithm>

namespace Graphics::Item::Command {
namespace {

[[nodiscard]] QString Placeholder() {
	return tr::lng_draw_default_text(tr::now);
}

// The placeholder's advance in the document font with the frame's
// allowances, as the item measured it when it was new.
[[nodiscard]] double PlaceholderWidth(Graphics::Item::Text *item) {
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
	const ContentState &state,
	const QString &text,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Base(scene, text, std::move(callback), parent)
, _state(state) {
	const auto count = _state.items.size();
	Q_ASSERT(_state.oldTexts.size() >= count);
	Q_ASSERT(_state.oldRects.size() >= count);
	Q_ASSERT(_state.newRects.size() >= count);
	_complete = std::min({
		count,
		_state.oldTexts.size(),
		_state.oldRects.size(),
		_state.newRects.size() });
}

void Content::updateMirrorItem(const MirrorMap &map) {
	Repoint(_state.items, map);
}

QList<QGraphicsItem*> Content::getItems() const {
	return _state.items;
}

template <typename T>
void Content::applyCodes(bool undo) {
	for (auto i = 0; i != _complete; ++i) {
		const auto element = dynamic_cast<Element*>(_state.items[i]);
		if (!element) {
			continue;
		}
		if (const auto code = dynamic_cast<T*>(element)) {
			code->setText(undo ? _state.oldTexts[i] : _state.newText);
		}
		element->setRect(undo ? _state.oldRects[i] : _state.newRects[i], true);
	}
}

TextContent::TextContent(
	const ContentState &state,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Content(state, UndoText("TextContent"), scene, std::move(callback), parent) {
}

void TextContent::undo() {
	const auto placeholder = Placeholder();
	for (auto i = 0; i != complete(); ++i) {
		const auto element = dynamic_cast<Element*>(_state.items[i]);
		if (!element) {
			continue;
		}
		const auto &oldRect = _state.oldRects[i];
		const auto item = dynamic_cast<Graphics::Item::Text*>(element);
		if (!item) {
			element->setRect(oldRect, true);
			continue;
		}
		const auto &oldText = _state.oldTexts[i];
		const auto edited = (i < _state.oldEdited.size())
			? _state.oldEdited[i]
			: !oldText.isEmpty();
		const auto toPlaceholder = !edited
			|| oldText.isEmpty()
			|| (oldText == placeholder);
		auto rect = oldRect;
		if (toPlaceholder) {
			item->setPlainText(placeholder, true);
			rect.setWidth(int(PlaceholderWidth(item)));
		} else {
			item->setPlainText(oldText, true);
		}
		ReapplyRowSpacing(item);
		item->setRect(rect, false);
		item->setIsEdited(!toPlaceholder);
	}
	Base::undo();
}

void TextContent::redo() {
	if (takeFirstRedo()) {
		return;
	}
	const auto real = _state.newEdited && !_state.newText.isEmpty();
	const auto text = real ? _state.newText : Placeholder();
	for (auto i = 0; i != complete(); ++i) {
		const auto element = dynamic_cast<Element*>(_state.items[i]);
		if (!element) {
			continue;
		}
		const auto item = dynamic_cast<Graphics::Item::Text*>(element);
		if (!item) {
			element->setRect(_state.newRects[i], true);
			continue;
		}
		item->setPlainText(text, true);
		ReapplyRowSpacing(item);
		// Quietly, as undo does: a rect set with notification fixes the
		// width, and a text without a set width would wrap from then on.
		item->setRect(_state.newRects[i], false);
		item->setIsEdited(real);
		if (!_state.newEdited && !item->mirrorId().isEmpty()) {
			if (const auto twin = dynamic_cast<Graphics::Item::Text*>(
					item->mirrorPartner())) {
				twin->setIsEdited(false);
			}
		}
	}
	Base::redo();
}

int TextContent::id() const {
	return TextContentId;
}

template <typename Code, Identifier Id>
CodeContent<Code, Id>::CodeContent(
	const ContentState &state,
	const char *name,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Content(state, UndoText(name), scene, std::move(callback), parent) {
}

template <typename Code, Identifier Id>
void CodeContent<Code, Id>::undo() {
	applyCodes<Code>(true);
	Base::undo();
}

template <typename Code, Identifier Id>
void CodeContent<Code, Id>::redo() {
	applyCodes<Code>(false);
	Base::redo();
}

template class CodeContent<Graphics::Item::BarCode, BarCodeContentId>;
template class CodeContent<Graphics::Item::QrCode, QrCodeContentId>;

BarCodeContent::BarCodeContent(
	const ContentState &state,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: CodeContent(state, "BarCodeContent", scene, std::move(callback), parent) {
}

QrCodeContent::QrCodeContent(
	const ContentState &state,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: CodeContent(state, "QrCodeContent", scene, std::move(callback), parent) {
}

} // namespace Graphics::Item::Command
