#pragma once

#include "rpl/event_stream.h"
#include "rpl/producer.h"
#include "ui/widgets/rp_widget.h"

#include <QtWidgets/QTextEdit>

namespace Ui {

// Characters laid out alike with or without shaping, but for kerning and
// ligatures between neighbours: Latin and its symbols, kana and Han,
// Hangul syllables, full-width forms. Marks, joiners, selectors, emoji
// and scripts that need shaping are not.
[[nodiscard]] bool NeedsNoShaping(QChar ch);
[[nodiscard]] bool AllNeedNoShaping(const QString &text);

// The multi-line plain-text input: a maximum length, optional hexadecimal
// and printable-ASCII filters that hold alike for keys, input-method
// commits and pasted text, a caret that lands after what was inserted, and
// streams of focus, text and rejected input.
class TextEdit : public RpWidgetBase<QTextEdit, RpWidgetDefaultTraits> {
public:
	explicit TextEdit(QWidget *parent = nullptr);
	~TextEdit();

	// -1: no limit.
	void setMaxLength(int length) {
		_maxLength = length;
	}
	[[nodiscard]] int maxLength() const {
		return _maxLength;
	}
	void setHexMode(bool enabled) {
		_hexMode = enabled;
	}
	void setPrintableMode(bool enabled) {
		_printableMode = enabled;
	}

	[[nodiscard]] rpl::producer<> focusGained() const {
		return _focusGained.events();
	}
	[[nodiscard]] rpl::producer<> focusLost() const {
		return _focusLost.events();
	}
	[[nodiscard]] rpl::producer<QString> textChanges() const {
		return _textChanges.events();
	}
	[[nodiscard]] rpl::producer<> inputRejected() const {
		return _inputRejected.events();
	}
	// Fires when typed or pasted text was cut to the maximum length.
	[[nodiscard]] rpl::producer<> lengthLimited() const {
		return _lengthLimited.events();
	}

protected:
	void keyPressEvent(QKeyEvent *e) override;
	void focusInEvent(QFocusEvent *e) override;
	void focusOutEvent(QFocusEvent *e) override;
	void inputMethodEvent(QInputMethodEvent *e) override;
	bool canInsertFromMimeData(const QMimeData *source) const override;
	void insertFromMimeData(const QMimeData *source) override;

private:
	struct Snapshot {
		int position = -1;
		QString text;
		bool hasSelection = false;
		int selectionStart = -1;
		int selectionEnd = -1;
	};

	void takeSnapshot();
	void restoreCaret();
	void reject();
	void fireRejectedIfFlagged();
	// The characters of `text` the active filter keeps; dropped ones set
	// the rejected flag.
	[[nodiscard]] QString filtered(const QString &text, bool hex);
	void textChangedHandler();
	// How many characters may still be inserted at the caret, the
	// selection counted as replaced.
	[[nodiscard]] int room() const;
	// Breaking at word boundaries, a line with no boundary in the rest of
	// its paragraph is laid out a second time breaking anywhere, after
	// walking to the paragraph's end: quadratic in a long unbroken text.
	// Where the text has no soft break opportunity at all both modes give
	// the same lines, so such a long text is laid out breaking anywhere.
	void chooseWordWrap(int position, int added);
	// A long text of characters that need no shaping is laid out without
	// it: shaping a whole block again at each keystroke is most of its
	// layout. The box is an editor; what prints is laid out elsewhere.
	void chooseShaping(int position, int added);
	// A long block keeps what its layout found out about its text: the
	// caret is placed and painted from it, else each of those would
	// analyse and shape the whole block again.
	void keepLongLayouts(int position, int added);

	int _maxLength = -1;
	bool _wrapAnywhereFallback = false;
	bool _noShaping = false;
	bool _preediting = false;
	rpl::event_stream<> _focusGained;
	rpl::event_stream<> _focusLost;
	rpl::event_stream<QString> _textChanges;
	rpl::event_stream<> _inputRejected;
	rpl::event_stream<> _lengthLimited;
	bool _hexMode = false;
	bool _printableMode = false;
	Snapshot _snapshot;
	bool _updating = false;
	int _accepted = 0;
	bool _rejected = false;

};

} // namespace Ui
