/*
 * Runs the in-place editing of one text item on top of Qt's text control. Events enter through
 * processEvent(), which turns some away, trims over-long input and passes the rest to the base
 * class. Two flags carry the edit state: _editing means the item itself is being edited,
 * _editingNotified that consumers were told of an edit, and an edit from outside sets only the
 * second. Changes of the document come back through textChanged, which refreshes _lastPlainText.
 */
#include "Graphics/items/item_text_control.h"

#include "Graphics/items/item_text.h"
#include "ui/text/text_util.h"

#include <QtCore/QMimeData>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtWidgets/QGraphicsSceneMouseEvent>

namespace Graphics::Item {

TextControl::TextControl(Text *item, QTextDocument *document)
: QWidgetTextControl(document, item)
, _item(item) {
	// The control owns the document from here on, so the two are destroyed together.
	document->setParent(this);
	connect(this, &QWidgetTextControl::textChanged, [=] {
		const auto plain = plainText();
		if (_lastPlainText != plain) {
			_lastPlainText = plain;
		}
	});
}

TextControl::~TextControl() = default;

QString TextControl::plainText() const {
	return _knownPlainText ? *_knownPlainText : document()->toPlainText();
}

void TextControl::setEditing(bool editing) {
	_editing = editing;
	if (_editingNotified != editing) {
		_editingNotified = editing;
		_editingChanges.fire_copy(editing);
	}
}

void TextControl::endEditing() {
	// Testing both flags also ends an outside edit, for which _editing is already false.
	if (_editing || _editingNotified) {
		setEditing(false);
	}
}

void TextControl::startOutsideEditing() {
	_editing = false;
	if (!_editingNotified) {
		_editingNotified = true;
		_editingChanges.fire_copy(true);
	}
}

void TextControl::processEvent(
		QEvent *e,
		const QTransform &transform,
		QWidget *contextWidget) {
	switch (e->type()) {
	case QEvent::KeyPress: {
		const auto key = static_cast<QKeyEvent*>(e);
		// room() counts the selection as replaced, so typing over selected text still works at the
		// limit. A key that does not fit is accepted, so it counts as handled.
		if (KeyInsertsText(key) && room() < key->text().size()) {
			NoticeTextCut();
			e->accept();
			return;
		}
	} break;
	case QEvent::InputMethod: {
		const auto input = static_cast<QInputMethodEvent*>(e);
		const auto commit = input->commitString();
		if (commit.size() > room()) {
			NoticeTextCut();
			auto fitted = QInputMethodEvent(
				input->preeditString(),
				input->attributes());
			fitted.setCommitString(
				Util::TextUtil::cutToLength(commit, room()),
				input->replacementStart(),
				input->replacementLength());
			QWidgetTextControl::processEvent(&fitted, transform, contextWidget);
			e->accept();
			return;
		}
	} break;
	case QEvent::FocusOut:
		endEditing();
		break;
	case QEvent::GraphicsSceneMousePress: {
		const auto mouse = static_cast<QGraphicsSceneMouseEvent*>(e);
		if (mouse->button() != Qt::LeftButton) {
			return;
		} else if (!_editing || _item->hitNodeTest(mouse->pos()) != 0) {
			// The item's own press handling applies.
			e->ignore();
			return;
		}
	} break;
	case QEvent::GraphicsSceneMouseDoubleClick: {
		const auto mouse = static_cast<QGraphicsSceneMouseEvent*>(e);
		auto cursor = textCursor();
		if (_editing) {
			cursor.select(QTextCursor::Document);
		} else {
			_editing = true;
			if (!_editingNotified) {
				_editingNotified = true;
				_editingChanges.fire_copy(true);
			}
			// A text not yet edited is dropped when editing starts. Consumers were told above,
			// while it was still there, and _lastPlainText is emptied first, so the textChanged
			// handler finds nothing new.
			if (!_isEdited && !_lastPlainText.isEmpty()) {
				_lastPlainText = QString();
				setPlainText(_lastPlainText);
			}
			cursor = textCursor();
			const auto position = hitTest(
				transform.map(mouse->pos()),
				Qt::FuzzyHit);
			if (position >= 0) {
				cursor.setPosition(position);
			} else {
				cursor.movePosition(QTextCursor::End);
			}
		}
		setTextCursor(cursor);
		syncCurrentCharFormatToDocumentFont();
		e->accept();
	} return;
	default:
		break;
	}
	QWidgetTextControl::processEvent(e, transform, contextWidget);
}

void TextControl::insertFromMimeData(const QMimeData *source) {
	if (!source || !source->hasText()) {
		return;
	}
	const auto text = source->text();
	const auto left = room();
	if (text.size() <= left) {
		insertPlainText(text);
		return;
	}
	NoticeTextCut();
	// With room for 4 and a text of 10, cutToLength() is asked for 4; with no room the notice
	// shows and the document and its selection stay as they are.
	if (left > 0) {
		insertPlainText(Util::TextUtil::cutToLength(text, left));
	}
}

int TextControl::room() const {
	return TextRoom(document(), textCursor());
}

void TextControl::syncCurrentCharFormatToDocumentFont() {
	auto format = QTextCharFormat();
	applyFontToCharFormat(format, document()->defaultFont(), QString());
	auto cursor = textCursor();
	if (cursor.hasSelection()) {
		// Merging through the selected cursor would restyle the selected characters; the copy
		// leaves them and the selection alone.
		auto copy = cursor;
		copy.clearSelection();
		copy.mergeCharFormat(format);
	} else {
		cursor.mergeCharFormat(format);
	}
	setTextCursor(cursor);
}

rpl::producer<bool> TextControl::editingChanges() const {
	return _editingChanges.events();
}

} // namespace Graphics::Item
