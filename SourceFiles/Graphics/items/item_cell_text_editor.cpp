/*
 * Draws a QTextEdit's document by hand, so that a short text can sit lower than the text edit
 * itself believes. The vertical shift ties the parts together: paintEvent() moves the painter down
 * by it, forwardMouse() takes it off mouse positions and caretRect() adds it to the caret. Text
 * and cursor signals, focus changes and a timer drive the caret through _caretShown and
 * _caretArea, which updateCaret() turns into small repaints. Typed and pasted text is measured
 * against TextRoom() before it enters the document. A spacing given to setLineSpacing() reaches
 * the document when updateLineSpacing() runs.
 */
#include "Graphics/items/item_cell_text_editor.h"

#include "Graphics/items/item_text.h"
#include "ui/text/text_util.h"
#include "styles/palette.h"
#include "styles/style_Graphics.h"

#include <QtCore/QMimeData>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

#include <cmath>

namespace Graphics::Item {
namespace {

constexpr auto kEmojiFamily = "Noto Emoji";

[[nodiscard]] QColor EditorFill() {
	return QColor(231, 245, 241);
}

} // namespace

CellTextEditor::CellTextEditor(int position)
: RpWidgetBase<QTextEdit>(nullptr)
, _position(position) {
	// The editor paints its own frame over the whole widget, so the
	// viewport must be the whole widget.
	setFrameShape(QFrame::NoFrame);
	// The text edit's own caret blink repaints the unshifted place and
	// its phase is not public, so the editor keeps a phase of its own.
	connect(this, &QTextEdit::cursorPositionChanged, [=] {
		restartCaretBlink();
	});
	// Deleting forward can change the text and leave the cursor where it was, so the cursor signal
	// alone is not enough.
	connect(this, &QTextEdit::textChanged, [=] {
		restartCaretBlink();
	});
}

// The timer member is destroyed before the base class, so a signal fired by the base teardown
// would run the lambdas on dead members.
CellTextEditor::~CellTextEditor() {
	// The text edit's teardown must not restart the caret.
	QObject::disconnect(
		this,
		&QTextEdit::cursorPositionChanged,
		this,
		nullptr);
	QObject::disconnect(this, &QTextEdit::textChanged, this, nullptr);
}

void CellTextEditor::updateLineSpacing() {
	const auto document = this->document();
	if (!document || !document->blockCount()) {
		return;
	}
	auto cursor = QTextCursor(document);
	cursor.movePosition(QTextCursor::Start);
	while (!cursor.atEnd()) {
		cursor.select(QTextCursor::BlockUnderCursor);
		auto format = cursor.blockFormat();
		// Proportional height is a percentage: a spacing of 1.5 becomes 150. Merging leaves the
		// paragraph's other properties, such as alignment, as they were.
		format.setLineHeight(
			_lineSpacing * 100.,
			QTextBlockFormat::ProportionalHeight);
		cursor.mergeBlockFormat(format);
		cursor.clearSelection();
		if (!cursor.movePosition(QTextCursor::NextBlock)) {
			break;
		}
	}
}

int CellTextEditor::centringOffset() const {
	const auto documentHeight = int(std::lround(document()->size().height()));
	const auto available = viewport()->height();
	return (documentHeight >= available)
		? 0
		: (available - documentHeight) / 2;
}

// A 40 pixel viewport with a 21 pixel document has an offset of 9, so a click at y 15 reaches the
// text edit as y 6. Window and screen positions stay the real ones.
void CellTextEditor::forwardMouse(QMouseEvent *e) {
	const auto local = e->localPos();
	const auto position = QPointF(
		std::lround(local.x()),
		std::lround(local.y()) - centringOffset());
	auto moved = QMouseEvent(
		e->type(),
		position,
		e->windowPos(),
		e->screenPos(),
		e->button(),
		e->buttons(),
		e->modifiers(),
		e->source());
	moved.setTimestamp(e->timestamp());
	switch (e->type()) {
	case QEvent::MouseButtonPress:
		QTextEdit::mousePressEvent(&moved);
		break;
	case QEvent::MouseButtonRelease:
		QTextEdit::mouseReleaseEvent(&moved);
		break;
	case QEvent::MouseButtonDblClick:
		QTextEdit::mouseDoubleClickEvent(&moved);
		break;
	default:
		QTextEdit::mouseMoveEvent(&moved);
		break;
	}
	// Qt looks at the original event to decide whether to pass it to the parent, so the copy's
	// answer is carried back.
	e->setAccepted(moved.isAccepted());
}

void CellTextEditor::mousePressEvent(QMouseEvent *e) {
	forwardMouse(e);
}

void CellTextEditor::mouseReleaseEvent(QMouseEvent *e) {
	forwardMouse(e);
}

void CellTextEditor::mouseDoubleClickEvent(QMouseEvent *e) {
	forwardMouse(e);
}

void CellTextEditor::mouseMoveEvent(QMouseEvent *e) {
	forwardMouse(e);
}

void CellTextEditor::keyPressEvent(QKeyEvent *e) {
	const auto key = e->key();
	// Alt+Return breaks the line; a plain Return commits in the grid.
	if ((key == Qt::Key_Return || key == Qt::Key_Enter)
		&& e->modifiers() == Qt::AltModifier) {
		// Cleared before the room check, so that both KeyInsertsText() and the text edit see a
		// plain Return.
		e->setModifiers(Qt::NoModifier);
	}
	if (KeyInsertsText(e)
		&& TextRoom(document(), textCursor()) < e->text().size()) {
		NoticeTextCut();
		e->accept();
		return;
	}
	QTextEdit::keyPressEvent(e);
}

void CellTextEditor::insertFromMimeData(const QMimeData *source) {
	if (!source || !source->hasText()) {
		return;
	}
	const auto text = source->text();
	const auto room = TextRoom(document(), textCursor());
	if (text.size() <= room) {
		textCursor().insertText(text);
		return;
	}
	// The notice also appears when there is no room and nothing is inserted. With room for 3, a
	// five-character text is cut to length 3.
	NoticeTextCut();
	if (room > 0) {
		textCursor().insertText(Util::TextUtil::cutToLength(text, room));
	}
}

// Runs in every paint, so the comparison matters: setting the format each time would fire
// textChanged, restart the caret and request another paint, without end. An empty document has no
// fragments and is left alone.
void CellTextEditor::applyDocumentFont() {
	auto wanted = font();
	if (Util::TextUtil::isContainsEmoji(document()->toPlainText())) {
		// Both family entries: the list wins over the single name.
		wanted.setFamily(kEmojiFamily);
		wanted.setFamilies({ QString(kEmojiFamily) });
	}
	auto format = QTextCharFormat();
	format.setFont(wanted);
	auto differs = false;
	for (auto block = document()->begin(); block.isValid() && !differs;
			block = block.next()) {
		for (auto i = block.begin(); !i.atEnd(); ++i) {
			if (i.fragment().charFormat().font() != wanted) {
				differs = true;
				break;
			}
		}
	}
	if (!differs) {
		return;
	}
	auto cursor = QTextCursor(document());
	cursor.select(QTextCursor::Document);
	// Replaces the character formats instead of merging, so only the font remains. The separate
	// cursor leaves the user's selection untouched.
	cursor.setCharFormat(format);
}

void CellTextEditor::restartCaretBlink() {
	const auto flash = QApplication::cursorFlashTime();
	_caretShown = true;
	if (hasFocus() && !isReadOnly() && flash > 0) {
		// The flash time covers one full on and off cycle: 1000 ms toggles the caret every 500 ms.
		// At zero or less the caret stays steady.
		_caretTimer.start(flash / 2, this);
	} else {
		_caretTimer.stop();
	}
	updateCaret();
}

QPointF CellTextEditor::paintShift() const {
	// Centred on the whole viewport: a partial repaint (the caret) must
	// not move the text.
	const auto whole = viewport()->rect();
	const auto documentHeight = document()->size().height();
	// QRect::bottom() is top plus height minus 1, so this is the height less 2, and the 1 added
	// below evens it out: 40 and 21 give (38 - 21) * 0.5 + 1 = 9.5, within a pixel of
	// centringOffset().
	const auto available = double(whole.bottom() - whole.top() - 1);
	const auto shiftX = double(horizontalScrollBar()->value());
	const auto shiftY = (available > documentHeight)
		? (available - documentHeight) * 0.5 + whole.top() + 1
		: -double(verticalScrollBar()->value());
	return QPointF(shiftX, shiftY);
}

QRect CellTextEditor::caretRect() const {
	// cursorRect() is moved by the scroll bars only; take it back to
	// document coordinates and move it as the painting does.
	const auto shift = paintShift();
	const auto inDocument = QRectF(cursorRect()).translated(
		horizontalScrollBar()->value(),
		verticalScrollBar()->value());
	// Rounds outwards, so a caret at a half pixel is covered whole.
	return inDocument.translated(-shift.x(), shift.y()).toAlignedRect();
}

void CellTextEditor::updateCaret() {
	// Where the caret was painted last goes too: the text edit's own
	// repaint of a moved caret misses the centring shift. A margin for
	// the paint clip, which keeps off the frame's edge.
	const auto area = caretRect().adjusted(-3, -3, 3, 3);
	if (!_caretArea.isEmpty() && _caretArea != area) {
		viewport()->update(_caretArea);
	}
	viewport()->update(area);
	_caretArea = area;
}

void CellTextEditor::focusInEvent(QFocusEvent *e) {
	QTextEdit::focusInEvent(e);
	restartCaretBlink();
}

void CellTextEditor::focusOutEvent(QFocusEvent *e) {
	QTextEdit::focusOutEvent(e);
	restartCaretBlink();
}

void CellTextEditor::timerEvent(QTimerEvent *e) {
	// The text edit runs timers of its own, such as the one scrolling during a drag selection, and
	// they must still reach it.
	if (e->timerId() == _caretTimer.timerId()) {
		_caretShown = !_caretShown;
		updateCaret();
		return;
	}
	QTextEdit::timerEvent(e);
}

void CellTextEditor::paintEvent(QPaintEvent *e) {
	const auto w = width();
	const auto h = height();
	auto p = QPainter(viewport());
	// The 3 pixel pen below is centred on 1 and reaches to 2.5, where this fill begins.
	p.fillRect(QRectF(2.5, 2.5, w - 5., h - 5.), EditorFill());
	p.save();
	p.setBrush(Qt::NoBrush);
	p.setPen(QPen(
		st::themeColor->color,
		3.,
		Qt::SolidLine,
		Qt::SquareCap,
		Qt::MiterJoin));
	p.drawRect(QRectF(1., 1., w - 2., h - 2.));
	p.restore();

	// Must precede paintShift(), since a new font can change the document height that the centring
	// uses.
	applyDocumentFont();

	const auto shift = paintShift();
	const auto shiftX = int(shift.x());
	const auto shiftY = shift.y();
	p.save();
	p.translate(-shiftX, shiftY);

	const auto r = e->rect();
	const auto inner = r.adjusted(1, 1, -1, -1);
	// The painter is already translated, so the clip moves the opposite way into document
	// coordinates.
	const auto clip = inner.translated(shiftX, -int(shiftY));
	// False when the repaint is 2 pixels or less in either direction, as the inset rect is then
	// empty.
	if (r.left() < r.right() - 1 && r.top() < r.bottom() - 1) {
		p.setClipRect(clip, Qt::IntersectClip);
	}
	auto context = QAbstractTextDocumentLayout::PaintContext();
	context.palette = palette();
	context.clip = clip;
	const auto cursor = textCursor();
	// A position of -1 draws no caret.
	context.cursorPosition = (hasFocus() && _caretShown)
		? cursor.position()
		: -1;
	if (cursor.hasSelection()) {
		auto selection = QAbstractTextDocumentLayout::Selection();
		selection.cursor = cursor;
		selection.format.setBackground(palette().brush(QPalette::Highlight));
		selection.format.setForeground(
			palette().brush(QPalette::HighlightedText));
		context.selections.push_back(selection);
	}
	for (const auto &extra : extraSelections()) {
		auto selection = QAbstractTextDocumentLayout::Selection();
		selection.cursor = extra.cursor;
		selection.format = extra.format;
		context.selections.push_back(selection);
	}
	document()->documentLayout()->draw(&p, context);
	p.restore();
}

} // namespace Graphics::Item
