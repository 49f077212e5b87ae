#pragma once

#include "Graphics/items/commands/property.h"
#include "Graphics/items/item_font.h"

namespace Graphics::Item::Command {

// The automatic pixel size rides along in the cable-label editor, where
// a slot fitted to its half keeps fitting after an undo.
struct FontSizeRecord : PropertyState<int> {
	bool oldAutoPixelSize = false;
	bool autoPixelSizeTracked = false;
	bool newAutoPixelSize = false;
};

// The font families, a record and an id each. The text member of a
// family acts on text elements, the barcode member on the human-readable
// text of barcodes; each skips the other kind.
struct FontFamily {
	using FontFamilyState = PropertyState<QString>;
	using State = FontFamilyState;
	static constexpr auto kId = FontFamilyId;
};

struct FontSize {
	using FontSizeState = FontSizeRecord;
	using State = FontSizeState;
	static constexpr auto kId = FontSizeId;
};

struct FontItalic {
	using FontItalicState = PropertyState<bool>;
	using State = FontItalicState;
	static constexpr auto kId = FontItalicId;
};

struct FontBold {
	using FontBoldState = PropertyState<bool>;
	using State = FontBoldState;
	static constexpr auto kId = FontBoldId;
};

struct FontUnderline {
	using FontUnderlineState = PropertyState<bool>;
	using State = FontUnderlineState;
	static constexpr auto kId = FontUnderlineId;
};

struct FontAlign {
	using FontAlignState = PropertyState<Qt::Alignment>;
	using State = FontAlignState;
	static constexpr auto kId = FontAlignId;
};

// The members: the undo text and how a value goes into an item.
struct TextFontFamilyTrait : FontFamily {
	static constexpr auto kName = "TextFontFamily";
	static void Apply(QGraphicsItem *item, const QString &value);
};

struct BarCodeFontFamilyTrait : FontFamily {
	static constexpr auto kName = "BarCodeFontFamily";
	static void Apply(QGraphicsItem *item, const QString &value);
};

struct BarCodeFontSizeTrait : FontSize {
	static constexpr auto kName = "BarCodeFontSize";
	static void Apply(QGraphicsItem *item, int value);
};

struct TextFontItalicTrait : FontItalic {
	static constexpr auto kName = "TextFontItalic";
	static void Apply(QGraphicsItem *item, bool value);
};

struct BarCodeFontItalicTrait : FontItalic {
	static constexpr auto kName = "BarCodeFontItalic";
	static void Apply(QGraphicsItem *item, bool value);
};

struct TextFontBoldTrait : FontBold {
	static constexpr auto kName = "TextFontBold";
	static void Apply(QGraphicsItem *item, bool value);
};

struct BarCodeFontBoldTrait : FontBold {
	static constexpr auto kName = "BarCodeFontBold";
	static void Apply(QGraphicsItem *item, bool value);
};

struct TextFontUnderlineTrait : FontUnderline {
	static constexpr auto kName = "TextFontUnderline";
	static void Apply(QGraphicsItem *item, bool value);
};

struct BarCodeFontUnderlineTrait : FontUnderline {
	static constexpr auto kName = "BarCodeFontUnderline";
	static void Apply(QGraphicsItem *item, bool value);
};

struct TextFontAlignTrait : FontAlign {
	static constexpr auto kName = "TextFontAlign";
	static void Apply(QGraphicsItem *item, Qt::Alignment value);
};

struct BarCodeFontAlignTrait : FontAlign {
	static constexpr auto kName = "BarCodeFontAlign";
	static void Apply(QGraphicsItem *item, Qt::Alignment value);
};

// Text elements only.
struct FontTextDirectionTrait {
	using FontTextDirectionState = PropertyState<TextDirection>;
	using State = FontTextDirectionState;
	static constexpr auto kName = "FontTextDirection";
	static constexpr auto kId = FontTextDirectionId;
	static void Apply(QGraphicsItem *item, TextDirection value);
};

struct LetterSpacingTrait {
	using LetterSpacingState = PropertyState<double>;
	using State = LetterSpacingState;
	static constexpr auto kName = "LetterSpacing";
	static constexpr auto kId = LetterSpacingId;
	static void Apply(QGraphicsItem *item, double value);
};

struct RowSpacingTrait {
	using RowSpacingState = PropertyState<double>;
	using State = RowSpacingState;
	static constexpr auto kName = "RowSpacing";
	static constexpr auto kId = RowSpacingId;
	static void Apply(QGraphicsItem *item, double value);
};

// Also sets the automatic pixel size of a bound text in the cable-label
// editor, so it reads the editor and is not a plain member.
class TextFontSize final : public Property<FontSizeRecord>, public FontSize {
public:
	TextFontSize(
		const QList<FontSizeState> &states,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

protected:
	void apply(const FontSizeState &state, bool undo) override;

};

using TextFontFamily = PropertyCommand<TextFontFamilyTrait>;
using BarCodeFontFamily = PropertyCommand<BarCodeFontFamilyTrait>;
using BarCodeFontSize = PropertyCommand<BarCodeFontSizeTrait>;
using TextFontItalic = PropertyCommand<TextFontItalicTrait>;
using BarCodeFontItalic = PropertyCommand<BarCodeFontItalicTrait>;
using TextFontBold = PropertyCommand<TextFontBoldTrait>;
using BarCodeFontBold = PropertyCommand<BarCodeFontBoldTrait>;
using TextFontUnderline = PropertyCommand<TextFontUnderlineTrait>;
using BarCodeFontUnderline = PropertyCommand<BarCodeFontUnderlineTrait>;
using TextFontAlign = PropertyCommand<TextFontAlignTrait>;
using BarCodeFontAlign = PropertyCommand<BarCodeFontAlignTrait>;
using FontTextDirection = PropertyCommand<FontTextDirectionTrait>;
using LetterSpacing = PropertyCommand<LetterSpacingTrait>;
using RowSpacing = PropertyCommand<RowSpacingTrait>;

} // namespace Graphics::Item::Command
