#include "Graphics/items/commands/font.h"

#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_editor_context.h"
#include "Graphics/items/item_text.h"

namespace Graphics::Item::Command {
namespace {

using Graphics::Item::BarCode;
using Graphics::Item::Text;

template <typename T, typename State>
[[nodiscard]] T *Target(const State &state) {
	return dynamic_cast<T*>(state.item);
}

template <typename State>
[[nodiscard]] auto Value(const State &state, bool undo) {
	return undo ? state.oldValue : state.newValue;
}

} // namespace

FontFamily::FontFamily(
	const QList<FontFamilyState> &states,
	const char *name,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Property(states, name, FontFamilyId, scene, std::move(callback), parent) {
}

TextFontFamily::TextFontFamily(
	const QList<FontFamilyState> &states,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: FontFamily(states, "TextFontFamily", scene, std::move(callback), parent) {
}

BarCodeFontFamily::BarCodeFontFamily(
	const QList<FontFamilyState> &states,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: FontFamily(states, "BarCodeFontFamily", scene, std::move(callback), parent) {
}

FontSize::FontSize(
	const QList<FontSizeState> &states,
	const char *name,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Property(states, name, FontSizeId, scene, std::move(callback), parent) {
}

TextFontSize::TextFontSize(
	const QList<FontSizeState> &states,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: FontSize(states, "TextFontSize", scene, std::move(callback), parent) {
}

BarCodeFontSize::BarCodeFontSize(
	const QList<FontSizeState> &states,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: FontSize(states, "BarCodeFontSize", scene, std::move(callback), parent) {
}

FontItalic::FontItalic(
	const QList<FontItalicState> &states,
	const char *name,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Property(states, name, FontItalicId, scene, std::move(callback), parent) {
}

TextFontItalic::TextFontItalic(
	const QList<FontItalicState> &states,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: FontItalic(states, "TextFontItalic", scene, std::move(callback), parent) {
}

BarCodeFontItalic::BarCodeFontItalic(
	const QList<FontItalicState> &states,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: FontItalic(states, "BarCodeFontItalic", scene, std::move(callback), parent) {
}

FontBold::FontBold(
	const QList<FontBoldState> &states,
	const char *name,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Property(states, name, FontBoldId, scene, std::move(callback), parent) {
}

TextFontBold::TextFontBold(
	const QList<FontBoldState> &states,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: FontBold(states, "TextFontBold", scene, std::move(callback), parent) {
}

BarCodeFontBold::BarCodeFontBold(
	const QList<FontBoldState> &states,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: FontBold(states, "BarCodeFontBold", scene, std::move(callback), parent) {
}

FontUnderline::FontUnderline(
	const QList<FontUnderlineState> &states,
	const char *name,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Property(states, name, FontUnderlineId, scene, std::move(callback), parent) {
}

TextFontUnderline::TextFontUnderline(
	const QList<FontUnderlineState> &states,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: FontUnderline(states, "TextFontUnderline", scene, std::move(callback), parent) {
}

BarCodeFontUnderline::BarCodeFontUnderline(
	const QList<FontUnderlineState> &states,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: FontUnderline(states, "BarCodeFontUnderline", scene, std::move(callback), parent) {
}

FontAlign::FontAlign(
	const QList<FontAlignState> &states,
	const char *name,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Property(states, name, FontAlignId, scene, std::move(callback), parent) {
}

TextFontAlign::TextFontAlign(
	const QList<FontAlignState> &states,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: FontAlign(states, "TextFontAlign", scene, std::move(callback), parent) {
}

BarCodeFontAlign::BarCodeFontAlign(
	const QList<FontAlignState> &states,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: FontAlign(states, "BarCodeFontAlign", scene, std::move(callback), parent) {
}

FontTextDirection::FontTextDirection(
	const QList<FontTextDirectionState> &states,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Property(states, "FontTextDirection", FontTextDirectionId, scene, std::move(callback), parent) {
}

LetterSpacing::LetterSpacing(
	const QList<LetterSpacingState> &states,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Property(states, "LetterSpacing", LetterSpacingId, scene, std::move(callback), parent) {
}

RowSpacing::RowSpacing(
	const QList<RowSpacingState> &states,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Property(states, "RowSpacing", RowSpacingId, scene, std::move(callback), parent) {
}

void TextFontFamily::apply(const FontFamilyState &state, bool undo) {
	const auto item = Target<Text>(state);
	if (!item || item->isLocked()) {
		return;
	}
	// A family chosen for the placeholder makes it real content.
	item->setIsEdited(true);
	item->setFamily(Value(state, undo), true);
}

void BarCodeFontFamily::apply(const FontFamilyState &state, bool undo) {
	const auto item = Target<BarCode>(state);
	if (!item || item->isLocked()) {
		return;
	}
	item->fontModel().setFamily(Value(state, undo));
	item->notifyChanged();
}

void TextFontSize::apply(const FontSizeState &state, bool undo) {
	const auto item = Target<Text>(state);
	if (!item) {
		return;
	}
	item->setPixelSize(Value(state, undo));
	if (state.autoPixelSizeTracked
		&& item->isBoundLayout()
		&& sceneContext().editorKind() == 2) {
		item->setAutoPixelSize(undo
			? state.oldAutoPixelSize
			: state.newAutoPixelSize);
	}
}

void BarCodeFontSize::apply(const FontSizeState &state, bool undo) {
	const auto item = Target<BarCode>(state);
	const auto size = Value(state, undo);
	if (!item || item->isLocked() || item->fontModel().pixelSize() == size) {
		return;
	}
	// The font model's change stream renders the code again.
	item->fontModel().setPixelSize(size);
	item->notifyChanged();
}

void TextFontItalic::apply(const FontItalicState &state, bool undo) {
	if (const auto item = Target<Text>(state)) {
		item->setItalic(Value(state, undo));
	}
}

void BarCodeFontItalic::apply(const FontItalicState &state, bool undo) {
	if (const auto item = Target<BarCode>(state)) {
		item->setItalic(Value(state, undo));
	}
}

void TextFontBold::apply(const FontBoldState &state, bool undo) {
	if (const auto item = Target<Text>(state)) {
		item->setBold(Value(state, undo));
	}
}

void BarCodeFontBold::apply(const FontBoldState &state, bool undo) {
	if (const auto item = Target<BarCode>(state)) {
		item->setBold(Value(state, undo));
	}
}

void TextFontUnderline::apply(const FontUnderlineState &state, bool undo) {
	if (const auto item = Target<Text>(state)) {
		item->setUnderline(Value(state, undo));
	}
}

void BarCodeFontUnderline::apply(
		const FontUnderlineState &state,
		bool undo) {
	if (const auto item = Target<BarCode>(state)) {
		item->setUnderline(Value(state, undo));
	}
}

void TextFontAlign::apply(const FontAlignState &state, bool undo) {
	if (const auto item = Target<Text>(state)) {
		item->setAlignment(Value(state, undo));
	}
}

void BarCodeFontAlign::apply(const FontAlignState &state, bool undo) {
	if (const auto item = Target<BarCode>(state)) {
		item->setTextAlign(Value(state, undo));
	}
}

void FontTextDirection::apply(
		const FontTextDirectionState &state,
		bool undo) {
	if (const auto item = Target<Text>(state)) {
		item->setDirection(Value(state, undo));
	}
}

void LetterSpacing::apply(const LetterSpacingState &state, bool undo) {
	if (const auto item = Target<Text>(state)) {
		item->setLetterSpacing(Value(state, undo));
	}
}

void RowSpacing::apply(const RowSpacingState &state, bool undo) {
	if (const auto item = Target<Text>(state)) {
		item->setRowSpacing(Value(state, undo));
	}
}

} // namespace Graphics::Item::Command
