#pragma once

#include "Graphics/items/commands/base.h"

#include <QtCore/QRectF>

namespace Graphics::Item {
class BarCode;
class QrCode;
} // namespace Graphics::Item

namespace Graphics::Item::Command {

// The content of items before and after an edit, with their rects.
class Content : public Base {
public:
	struct ContentState {
		QList<QGraphicsItem*> items;
		QList<QString> oldTexts;
		// May be shorter than `items`: a missing entry counts as edited
		// when the old text is not empty.
		QList<bool> oldEdited;
		QString newText;
		bool newEdited = true;
		QList<QRectF> oldRects;
		QList<QRectF> newRects;
	};

	Content(
		const ContentState &state,
		const QString &text,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

	void updateMirrorItem(const MirrorMap &map) override;
	[[nodiscard]] QList<QGraphicsItem*> getItems() const override;

protected:
	// Indices of `items` that have their old and new texts and rects;
	// a creator's shorter lists leave the rest out.
	[[nodiscard]] int complete() const {
		return _complete;
	}
	// Gives each code item of type T the content and every element its
	// rect; the other kinds only get the rect.
	template <typename T>
	void applyCodes(bool undo);

	ContentState _state;

private:
	int _complete = 0;

};

// An in-place edit of a text element, which the scene has applied before
// the push; undo may bring back the grey placeholder.
class TextContent final : public Content {
public:
	TextContent(
		const ContentState &state,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

	void undo() override;
	void redo() override;
	[[nodiscard]] int id() const override;

};

// A code's content and the rects of all items: the push applies them
// again, as the panel has already shown them.
template <typename Code, Identifier Id>
class CodeContent : public Content {
public:
	void undo() override;
	void redo() override;
	[[nodiscard]] int id() const override {
		return Id;
	}

protected:
	CodeContent(
		const ContentState &state,
		const char *name,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent);

};

class BarCodeContent final
	: public CodeContent<Graphics::Item::BarCode, BarCodeContentId> {
public:
	BarCodeContent(
		const ContentState &state,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

};

class QrCodeContent final
	: public CodeContent<Graphics::Item::QrCode, QrCodeContentId> {
public:
	QrCodeContent(
		const ContentState &state,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

};

} // namespace Graphics::Item::Command
