#pragma once

#include "Graphics/items/commands/property.h"

#include <QtCore/QRectF>

namespace Graphics::Item {
class BarCode;
class QrCode;
} // namespace Graphics::Item

namespace Graphics::Item::Command {

// What an item shows on either side of a content edit: its text, whether
// that text is real (not the grey placeholder) and its rect.
struct ContentValue {
	QString text;
	bool edited = true;
	QRectF rect;
};

// The content of items before and after an edit, with their rects.
class Content : public Property<PropertyState<ContentValue>> {
public:
	using ContentState = PropertyState<ContentValue>;

protected:
	Content(
		const QList<ContentState> &states,
		const char *name,
		Identifier id,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent);

};

// An in-place edit of a text element, which the scene has applied before
// the push; undo may bring back the grey placeholder.
class TextContent final : public Content {
public:
	TextContent(
		const QList<ContentState> &states,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

	void redo() override;

protected:
	void apply(const ContentState &state, bool undo) override;

};

// A code's content and the rects of all items: the push applies them
// again, as the panel has already shown them.
template <typename Code, Identifier Id>
class CodeContent : public Content {
protected:
	CodeContent(
		const QList<ContentState> &states,
		const char *name,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent);

	void apply(const ContentState &state, bool undo) override;

};

class BarCodeContent final
	: public CodeContent<Graphics::Item::BarCode, BarCodeContentId> {
public:
	BarCodeContent(
		const QList<ContentState> &states,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

};

class QrCodeContent final
	: public CodeContent<Graphics::Item::QrCode, QrCodeContentId> {
public:
	QrCodeContent(
		const QList<ContentState> &states,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

};

} // namespace Graphics::Item::Command
