#pragma once

#include "rpl/event_stream.h"
#include "rpl/producer.h"

#include <QtCore/QString>
#include <QtWidgets/private/qwidgettextcontrol_p.h>

#include <optional>

namespace Graphics::Item {

class Text;

// The text control of a text item: Qt's widget text control with the
// item's own rules for starting and ending in-place editing, what a double
// click selects, and plain-text pasting.
class TextControl final : public QWidgetTextControl {
public:
	// Takes `document`, made before it so that what it sets before any
	// layout exists (the margin, a layout of its own) lays nothing out.
	TextControl(Text *item, QTextDocument *document);
	~TextControl();

	void processEvent(
		QEvent *e,
		const QTransform &transform,
		QWidget *contextWidget = nullptr) override;
	void insertFromMimeData(const QMimeData *source) override;
	using QWidgetTextControl::processEvent;

	// The typing format follows the document's default font.
	void syncCurrentCharFormatToDocumentFont();

	[[nodiscard]] bool isEditing() const {
		return _editing;
	}
	// Ends editing without a focus change, telling the consumers once.
	void endEditing();
	// An edit made from outside the item (the property panel's content
	// box): the consumers hear of its start, but the item shows no cursor.
	void startOutsideEditing();
	[[nodiscard]] bool isEditNotified() const {
		return _editingNotified;
	}
	[[nodiscard]] bool isEdited() const {
		return _isEdited;
	}
	void setIsEdited(bool edited) {
		_isEdited = edited;
	}
	[[nodiscard]] bool isFixedWidth() const {
		return _fixedWidth;
	}
	void setFixedWidth(bool fixed) {
		_fixedWidth = fixed;
	}
	// The document's plain text after the last change.
	[[nodiscard]] const QString &lastPlainText() const {
		return _lastPlainText;
	}
	void setLastPlainText(const QString &text) {
		_lastPlainText = text;
	}
	// The document's plain text; while a change whose result is known is
	// written, that result without reading the document back.
	[[nodiscard]] QString plainText() const;
	void setKnownPlainText(std::optional<QString> text) {
		_knownPlainText = std::move(text);
	}

	[[nodiscard]] rpl::producer<bool> editingChanges() const;

private:
	void setEditing(bool editing);
	// How many characters the text may still take at the caret, the
	// selection counted as replaced.
	[[nodiscard]] int room() const;

	bool _editing = false;
	bool _isEdited = false;
	bool _fixedWidth = false;
	QString _lastPlainText;
	std::optional<QString> _knownPlainText;
	Text *_item = nullptr;
	bool _editingNotified = false;
	rpl::event_stream<bool> _editingChanges;

};

} // namespace Graphics::Item
