#include "ui/widgets/text_edit.h"

#include "ui/widgets/popup_host.h"
#include "styles/style_basic.h"

#include <QtCore/QMimeData>
#include <QtCore/QTextBoundaryFinder>
#include <QtGui/QGuiApplication>
#include <QtGui/QInputMethod>
#include <QtGui/QKeyEvent>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>

#include <algorithm>
#include <limits>

namespace Ui {
namespace {

[[nodiscard]] bool IsHexDigit(QChar ch) {
	const auto c = ch.unicode();
	return (c >= '0' && c <= '9')
		|| (c >= 'a' && c <= 'f')
		|| (c >= 'A' && c <= 'F');
}

[[nodiscard]] bool IsPrintable(QChar ch) {
	const auto c = ch.unicode();
	return (c >= 32 && c <= 126);
}

void MoveCursorToBeforeInputPosition(QTextEdit *edit, int position) {
	if (position < 0) {
		return;
	}
	auto cursor = edit->textCursor();
	cursor.setPosition(std::min(position, int(edit->toPlainText().size())));
	edit->setTextCursor(cursor);
}

// Below this length the word-boundary layout is cheap whatever the text.
constexpr auto kLongUnbrokenText = 1000;

// Whether a line could break inside `text` elsewhere than anywhere: at a
// space or at a line-break opportunity.
[[nodiscard]] bool HasSoftBreak(const QString &text) {
	for (const auto ch : text) {
		if (ch.isSpace()) {
			return true;
		}
	}
	auto finder = QTextBoundaryFinder(QTextBoundaryFinder::Line, text);
	const auto next = finder.toNextBoundary();
	return (next >= 0) && (next < text.size());
}

[[nodiscard]] bool HasSoftBreak(const QTextDocument *document) {
	for (auto b = document->begin(); b.isValid(); b = b.next()) {
		if (HasSoftBreak(b.text())) {
			return true;
		}
	}
	return false;
}

// Letters and digits of ASCII never break between each other.
[[nodiscard]] bool IsUnbreakable(QChar ch) {
	const auto c = ch.unicode();
	return (c >= '0' && c <= '9')
		|| (c >= 'a' && c <= 'z')
		|| (c >= 'A' && c <= 'Z');
}

// Whether a change of a text that had no soft break left none: true when
// the changed characters and their two neighbours are all unbreakable (a
// neighbour may be the end of the text), so no new pair can break.
[[nodiscard]] bool KeepsNoSoftBreak(
		const QTextDocument *document,
		int position,
		int added) {
	const auto last = document->characterCount() - 1;
	const auto till = std::min(position + added, last);
	for (auto i = std::max(position - 1, 0); i <= till; ++i) {
		if (i == last) {
			break;
		}
		if (!IsUnbreakable(document->characterAt(i))) {
			return false;
		}
	}
	return true;
}

[[nodiscard]] bool AllNeedNoShaping(
		const QTextDocument *document,
		int from,
		int till) {
	for (auto i = from; i < till; ++i) {
		if (!NeedsNoShaping(document->characterAt(i))) {
			return false;
		}
	}
	return true;
}

} // namespace

bool NeedsNoShaping(QChar ch) {
	const auto c = ch.unicode();
	if (ch.isMark() || c == 0x00AD) {
		return false;
	}
	return (c < 0x0300)
		|| (c == QChar::ParagraphSeparator)
		|| (c >= 0x3000 && c <= 0x30FF)
		|| (c >= 0x3400 && c <= 0x4DBF)
		|| (c >= 0x4E00 && c <= 0x9FFF)
		|| (c >= 0xAC00 && c <= 0xD7A3)
		|| (c >= 0xFF01 && c <= 0xFF60);
}

bool AllNeedNoShaping(const QString &text) {
	return std::all_of(text.begin(), text.end(), NeedsNoShaping);
}

TextEdit::TextEdit(QWidget *parent)
: RpWidgetBase(parent) {
	setAcceptRichText(false);
	setFont(st::normalFont->font);
	connect(
		this,
		&QTextEdit::textChanged,
		this,
		[=] { textChangedHandler(); },
		Qt::DirectConnection);
	// Sent before the document lays the change out.
	connect(
		document(),
		&QTextDocument::contentsChange,
		this,
		[=](int position, int, int added) {
			chooseWordWrap(position, added);
			chooseShaping(position, added);
			keepLongLayouts(position, added);
		},
		Qt::DirectConnection);
}

TextEdit::~TextEdit() = default;

void TextEdit::chooseWordWrap(int position, int added) {
	const auto preediting = _preediting;
	const auto mode = wordWrapMode();
	if (_wrapAnywhereFallback) {
		if (mode != QTextOption::WrapAnywhere) {
			// Set from outside: that mode holds.
			_wrapAnywhereFallback = false;
		} else if (preediting) {
			_wrapAnywhereFallback = false;
			setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
		} else if (position >= 0
			&& KeepsNoSoftBreak(document(), position, added)) {
			return;
		} else if (HasSoftBreak(document())) {
			_wrapAnywhereFallback = false;
			setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
		}
	} else if (mode == QTextOption::WrapAtWordBoundaryOrAnywhere
		&& document()->characterCount() > kLongUnbrokenText
		&& !preediting
		&& !HasSoftBreak(document())) {
		_wrapAnywhereFallback = true;
		setWordWrapMode(QTextOption::WrapAnywhere);
	}
}

void TextEdit::chooseShaping(int position, int added) {
	const auto doc = document();
	const auto plain = [&] {
		if (doc->characterCount() <= kLongUnbrokenText) {
			return false;
		} else if (_noShaping && position >= 0) {
			return AllNeedNoShaping(doc, position, position + added);
		}
		return AllNeedNoShaping(doc->toRawText());
	}();
	if (plain == _noShaping) {
		return;
	}
	_noShaping = plain;
	auto font = this->font();
	const auto strategy = font.styleStrategy();
	font.setStyleStrategy(QFont::StyleStrategy(plain
		? (strategy | QFont::PreferNoShaping)
		: (strategy & ~QFont::PreferNoShaping)));
	setFont(font);
}

void TextEdit::keepLongLayouts(int position, int added) {
	const auto doc = document();
	const auto last = doc->findBlock(position + added);
	for (auto block = doc->findBlock(position); block.isValid(); block = block.next()) {
		if (block.length() > kLongUnbrokenText) {
			block.layout()->setCacheEnabled(true);
		}
		if (block == last) {
			break;
		}
	}
}

void TextEdit::takeSnapshot() {
	_accepted = 0;
	const auto cursor = textCursor();
	_snapshot.position = cursor.position();
	_snapshot.text = toPlainText();
	_snapshot.hasSelection = cursor.hasSelection();
	_snapshot.selectionStart = _snapshot.hasSelection
		? cursor.selectionStart()
		: -1;
	_snapshot.selectionEnd = _snapshot.hasSelection
		? cursor.selectionEnd()
		: -1;
}

void TextEdit::restoreCaret() {
	MoveCursorToBeforeInputPosition(this, _snapshot.position);
}

void TextEdit::fireRejectedIfFlagged() {
	if (_rejected) {
		_rejected = false;
		_inputRejected.fire({});
	}
}

void TextEdit::reject() {
	_accepted = 0;
	restoreCaret();
	fireRejectedIfFlagged();
}

QString TextEdit::filtered(const QString &text, bool hex) {
	auto result = QString();
	result.reserve(text.size());
	for (const auto ch : text) {
		if (hex ? IsHexDigit(ch) : IsPrintable(ch)) {
			result.append(hex ? ch.toUpper() : ch);
		} else {
			_rejected = true;
		}
	}
	return result;
}

void TextEdit::keyPressEvent(QKeyEvent *e) {
	takeSnapshot();
	const auto key = e->key();
	const auto filtering = _hexMode || _printableMode;
	if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
		QTextEdit::keyPressEvent(e);
		return;
	}
	if (key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter) {
		if (filtering) {
			_rejected = true;
			restoreCaret();
			e->accept();
			fireRejectedIfFlagged();
		} else {
			_accepted = std::max(int(e->text().size()), 1);
			QTextEdit::keyPressEvent(e);
		}
		return;
	}
	if (key == Qt::Key_Home
		|| key == Qt::Key_End
		|| key == Qt::Key_Left
		|| key == Qt::Key_Right
		|| e->matches(QKeySequence::Copy)
		|| e->matches(QKeySequence::Cut)
		|| e->matches(QKeySequence::Paste)
		|| e->modifiers() == Qt::ControlModifier) {
		QTextEdit::keyPressEvent(e);
		return;
	}
	const auto text = e->text();
	if (text.isEmpty()) {
		QTextEdit::keyPressEvent(e);
		return;
	}
	if (_printableMode) {
		const auto kept = filtered(text, false);
		if (kept.isEmpty()) {
			reject();
			e->ignore();
			return;
		}
		_accepted = kept.size();
		QTextEdit::keyPressEvent(e);
	} else if (_hexMode) {
		const auto kept = filtered(text, true);
		if (kept.isEmpty()) {
			reject();
			e->ignore();
			return;
		}
		_accepted = kept.size();
		auto upper = QKeyEvent(
			e->type(),
			e->key(),
			e->modifiers(),
			text.toUpper(),
			false,
			1);
		QTextEdit::keyPressEvent(&upper);
	} else {
		_accepted = text.size();
		QTextEdit::keyPressEvent(e);
	}
}

void TextEdit::focusInEvent(QFocusEvent *e) {
	QTextEdit::focusInEvent(e);
	_focusGained.fire({});
}

void TextEdit::focusOutEvent(QFocusEvent *e) {
	QTextEdit::focusOutEvent(e);
	if (!IsQuitting()) {
		_focusLost.fire({});
	}
}

void TextEdit::inputMethodEvent(QInputMethodEvent *e) {
	// A pre-edit is laid out with the text but is no document change;
	// whatever it holds may give its neighbours a break opportunity.
	_preediting = !e->preeditString().isEmpty();
	chooseWordWrap(-1, 0);
	takeSnapshot();
	const auto commit = e->commitString();
	const auto filtering = _hexMode || _printableMode;
	if (!filtering) {
		if (commit.isEmpty()) {
			QTextEdit::inputMethodEvent(e);
			return;
		}
		auto only = QInputMethodEvent();
		only.setCommitString(commit);
		_accepted = commit.size();
		QTextEdit::inputMethodEvent(&only);
		return;
	}
	if (!commit.isEmpty()) {
		const auto kept = filtered(commit, _hexMode);
		if (!kept.isEmpty()) {
			auto only = QInputMethodEvent();
			only.setCommitString(kept);
			_accepted = kept.size();
			QTextEdit::inputMethodEvent(&only);
		} else {
			auto empty = QInputMethodEvent();
			QTextEdit::inputMethodEvent(&empty);
			restoreCaret();
			e->accept();
			fireRejectedIfFlagged();
		}
		QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
		return;
	}
	if (_snapshot.hasSelection && !e->preeditString().isEmpty()) {
		// A pre-edit would replace the selection before anything is
		// committed; it is kept hidden until the commit is filtered.
		restoreCaret();
		e->accept();
		QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
		return;
	}
	QTextEdit::inputMethodEvent(e);
}

bool TextEdit::canInsertFromMimeData(const QMimeData *source) const {
	return source && source->hasText();
}

void TextEdit::insertFromMimeData(const QMimeData *source) {
	if (!source || !source->hasText()) {
		return;
	}
	takeSnapshot();
	const auto text = source->text();
	auto result = QString();
	if (_hexMode || _printableMode) {
		// One filter for one text: with both modes the hexadecimal one,
		// which is the stricter, so nothing is inserted twice.
		result = filtered(text, _hexMode);
		if (result.isEmpty()) {
			reject();
			return;
		}
	} else {
		result = text;
	}
	// Cut before it is inserted: laying out a long paste only to remove
	// most of it again would hold the window.
	const auto left = room();
	const auto cut = (result.size() > left);
	if (cut) {
		const auto splits = (left > 0)
			&& QChar::isHighSurrogate(result.at(left - 1).unicode());
		result.truncate(splits ? (left - 1) : left);
		if (result.isEmpty()) {
			restoreCaret();
			fireRejectedIfFlagged();
			_lengthLimited.fire({});
			return;
		}
	}
	_accepted = result.size();
	textCursor().insertText(result);
	if (cut) {
		_lengthLimited.fire({});
	}
}

int TextEdit::room() const {
	if (_maxLength < 0) {
		return std::numeric_limits<int>::max();
	}
	const auto cursor = textCursor();
	const auto selected = cursor.selectionEnd() - cursor.selectionStart();
	const auto length = document()->characterCount() - 1 - selected;
	return std::max(_maxLength - length, 0);
}

void TextEdit::textChangedHandler() {
	if (_updating) {
		return;
	}
	_updating = true;
	auto text = toPlainText();
	const auto length = int(text.size());
	auto cursor = textCursor();
	auto position = cursor.position();
	const auto accepted = std::max(_accepted, 0);
	auto cut = false;
	if (_maxLength < 0 || length <= _maxLength) {
		if (_snapshot.hasSelection
			&& _snapshot.selectionStart >= 0
			&& _snapshot.selectionEnd >= 0) {
			position = _snapshot.selectionStart + accepted;
		} else if (_snapshot.text.size() < length) {
			position = _snapshot.position + accepted;
		}
	} else {
		const auto excess = length - _maxLength;
		const auto from = position - excess;
		if (from < 0) {
			text = text.left(std::max(position + _maxLength, 0));
		} else {
			text.remove(from, excess);
		}
		setPlainText(text);
		position = std::max(from, 0);
		cut = true;
	}
	position = std::clamp(position, 0, document()->characterCount() - 1);
	cursor = textCursor();
	cursor.setPosition(position);
	setTextCursor(cursor);
	_updating = false;
	fireRejectedIfFlagged();
	_textChanges.fire(toPlainText());
	if (cut) {
		_lengthLimited.fire({});
	}
}

} // namespace Ui
