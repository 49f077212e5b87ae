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

// The text variant acts on text elements, the barcode variant on the
// human-readable text of barcodes; each skips the other kind.
class FontFamily : public Property<PropertyState<QString>> {
public:
	using FontFamilyState = PropertyState<QString>;

protected:
	FontFamily(
		const QList<FontFamilyState> &states,
		const char *name,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent);

};

class TextFontFamily final : public FontFamily {
public:
	TextFontFamily(
		const QList<FontFamilyState> &states,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

protected:
	void apply(const FontFamilyState &state, bool undo) override;

};

class BarCodeFontFamily final : public FontFamily {
public:
	BarCodeFontFamily(
		const QList<FontFamilyState> &states,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

protected:
	void apply(const FontFamilyState &state, bool undo) override;

};

class FontSize : public Property<FontSizeRecord> {
public:
	using FontSizeState = FontSizeRecord;

protected:
	FontSize(
		const QList<FontSizeState> &states,
		const char *name,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent);

};

class TextFontSize final : public FontSize {
public:
	TextFontSize(
		const QList<FontSizeState> &states,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

protected:
	void apply(const FontSizeState &state, bool undo) override;

};

class BarCodeFontSize final : public FontSize {
public:
	BarCodeFontSize(
		const QList<FontSizeState> &states,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

protected:
	void apply(const FontSizeState &state, bool undo) override;

};

class FontItalic : public Property<PropertyState<bool>> {
public:
	using FontItalicState = PropertyState<bool>;

protected:
	FontItalic(
		const QList<FontItalicState> &states,
		const char *name,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent);

};

class TextFontItalic final : public FontItalic {
public:
	TextFontItalic(
		const QList<FontItalicState> &states,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

protected:
	void apply(const FontItalicState &state, bool undo) override;

};

class BarCodeFontItalic final : public FontItalic {
public:
	BarCodeFontItalic(
		const QList<FontItalicState> &states,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

protected:
	void apply(const FontItalicState &state, bool undo) override;

};

class FontBold : public Property<PropertyState<bool>> {
public:
	using FontBoldState = PropertyState<bool>;

protected:
	FontBold(
		const QList<FontBoldState> &states,
		const char *name,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent);

};

class TextFontBold final : public FontBold {
public:
	TextFontBold(
		const QList<FontBoldState> &states,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

protected:
	void apply(const FontBoldState &state, bool undo) override;

};

class BarCodeFontBold final : public FontBold {
public:
	BarCodeFontBold(
		const QList<FontBoldState> &states,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

protected:
	void apply(const FontBoldState &state, bool undo) override;

};

class FontUnderline : public Property<PropertyState<bool>> {
public:
	using FontUnderlineState = PropertyState<bool>;

protected:
	FontUnderline(
		const QList<FontUnderlineState> &states,
		const char *name,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent);

};

class TextFontUnderline final : public FontUnderline {
public:
	TextFontUnderline(
		const QList<FontUnderlineState> &states,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

protected:
	void apply(const FontUnderlineState &state, bool undo) override;

};

class BarCodeFontUnderline final : public FontUnderline {
public:
	BarCodeFontUnderline(
		const QList<FontUnderlineState> &states,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

protected:
	void apply(const FontUnderlineState &state, bool undo) override;

};

class FontAlign : public Property<PropertyState<Qt::Alignment>> {
public:
	using FontAlignState = PropertyState<Qt::Alignment>;

protected:
	FontAlign(
		const QList<FontAlignState> &states,
		const char *name,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent);

};

class TextFontAlign final : public FontAlign {
public:
	TextFontAlign(
		const QList<FontAlignState> &states,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

protected:
	void apply(const FontAlignState &state, bool undo) override;

};

class BarCodeFontAlign final : public FontAlign {
public:
	BarCodeFontAlign(
		const QList<FontAlignState> &states,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

protected:
	void apply(const FontAlignState &state, bool undo) override;

};

class FontTextDirection final : public Property<PropertyState<Graphics::Item::TextDirection>> {
public:
	using FontTextDirectionState = PropertyState<Graphics::Item::TextDirection>;

	FontTextDirection(
		const QList<FontTextDirectionState> &states,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

protected:
	void apply(const FontTextDirectionState &state, bool undo) override;

};

class LetterSpacing final : public Property<PropertyState<double>> {
public:
	using LetterSpacingState = PropertyState<double>;

	LetterSpacing(
		const QList<LetterSpacingState> &states,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

protected:
	void apply(const LetterSpacingState &state, bool undo) override;

};

class RowSpacing final : public Property<PropertyState<double>> {
public:
	using RowSpacingState = PropertyState<double>;

	RowSpacing(
		const QList<RowSpacingState> &states,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

protected:
	void apply(const RowSpacingState &state, bool undo) override;

};

} // namespace Graphics::Item::Command
