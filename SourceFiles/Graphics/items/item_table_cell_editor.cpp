// Editing one cell in place: the delegate's editors, how the grid opens,
// feeds and closes them, and input-method text before an editor exists.
#include "Graphics/items/item_cell_text_editor.h"
#include "Graphics/items/item_editor_context.h"
#include "Graphics/items/item_table.h"
#include "Graphics/items/item_table_delegate.h"
#include "Graphics/items/item_table_widget.h"
#include "styles/palette.h"
#include "styles/style_Graphics.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtGui/QInputMethod>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtWidgets/QTableWidget>

#include <algorithm>
#include <cmath>

namespace Graphics::Item {
namespace {

constexpr auto kEditorStyleSheet = "\n"
	"            QTextEdit {\n"
	"                padding: 0px;\n"
	"                background: transparent;\n"
	"            }";

[[nodiscard]] QColor CompositionFill() {
	return QColor(231, 245, 241);
}

[[nodiscard]] bool SameCell(const QModelIndex &a, const QModelIndex &b) {
	return a.row() == b.row()
		&& a.column() == b.column()
		&& a.internalId() == b.internalId()
		&& a.model() == b.model();
}

[[nodiscard]] double LineSpacingOf(const QModelIndex &index) {
	const auto value = index.data(CellLineSpacingRole);
	return (value.isValid() && !value.isNull()) ? value.toDouble() : 1.;
}

} // namespace

// Only blocks present at the call get the spacing, so it has to follow setPlainText(), as in
// sizeHint(). The factor becomes a percentage of the natural line height: 1.5 gives 150. Merging
// leaves the blocks' other formatting alone.
void ApplyCellLineSpacing(QTextDocument &document, double spacing) {
	auto cursor = QTextCursor(&document);
	cursor.select(QTextCursor::Document);
	auto format = QTextBlockFormat();
	format.setLineHeight(
		spacing * 100.,
		QTextBlockFormat::ProportionalHeight);
	cursor.mergeBlockFormat(format);
}

bool Table::isInPrintScene() const {
	return onPrintPage();
}

// The view passes the returned editor on to setEditorData(), which loads the text, and to
// updateEditorGeometry(), which uses the cell rectangle stored in it here. Listeners of
// editorCreated() get the editor before the cell's font, alignment and spacing are set;
// editStarted() fires once they are in place.
QWidget *ItemDelegate::createEditor(
		QWidget *parent,
		const QStyleOptionViewItem &option,
		const QModelIndex &index) const {
	Q_UNUSED(parent);
	const auto flags = TableHelper::position(_grid, index);
	const auto editor = new CellTextEditor(flags);
	editor->setLineSpacing(1.);
	editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	editor->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
	editor->setStyleSheet(kEditorStyleSheet);
	editor->setWordWrapMode(QTextOption::WrapAnywhere);
	editor->setLineWrapMode(QTextEdit::WidgetWidth);
	editor->document()->setDocumentMargin(0);
	editor->hide();

	// The cell widened by a pixel where it meets another cell, so the
	// editor's frame covers the shared border.
	const auto &r = option.rect;
	const auto left = r.left() - 1
		+ ((flags & TableHelper::FirstColumn) ? 1 : 0);
	const auto top = r.top() - 1 + ((flags & TableHelper::FirstRow) ? 1 : 0);
	const auto right = (flags & TableHelper::LastColumn)
		? r.right()
		: r.right() + 1;
	const auto bottom = (flags & TableHelper::LastRow)
		? r.bottom()
		: r.bottom() + 1;
	editor->setCellRect(QRect(QPoint(left, top), QPoint(right, bottom)));
	// QRect's right edge is inclusive, hence the 1: a cell from 100 to 199 with neighbours on both
	// sides becomes 99 to 200, which is 102 pixels. The width is fixed, so longer text wraps and
	// the editor grows only in height.
	editor->setFixedWidth(right - left + 1);

	// Stored before the event, so a listener that calls editor() already gets this one.
	_editor = editor;
	_editorCreated.fire_copy(editor);

	editor->setFont(qvariant_cast<QFont>(index.data(Qt::FontRole)));
	const auto alignment = index.data(Qt::TextAlignmentRole);
	const auto align = (alignment.isValid() && !alignment.isNull())
		? alignment.toInt()
		: int(Qt::AlignLeft);
	// The mask keeps the low byte, which holds Qt's horizontal flags and the top, bottom and
	// centre vertical ones. This option replaces the document's whole default option, so the wrap
	// mode has to be set on it again; a new QTextOption wraps at words.
	auto textOption = QTextOption(Qt::Alignment(align & 0xFF));
	textOption.setWrapMode(QTextOption::WrapAnywhere);
	editor->document()->setDefaultTextOption(textOption);
	editor->setLineSpacing(LineSpacingOf(index));
	editor->updateLineSpacing();

	const auto self = const_cast<ItemDelegate*>(this);
	// Connected after the setup above, so that setup isn't reported as typing. A later change
	// reports the text first and then refits the height.
	QObject::connect(editor, &QTextEdit::textChanged, self, [=] {
		_editorTextChanged.fire(editor->toPlainText());
		fitEditorHeight(editor);
	});
	_editStarted.fire({ index.row(), index.column() });
	return editor;
}

// The height follows the text both ways: in a cell 30 high, a document of 48 makes the editor 48,
// and when the text shrinks to 20 it returns to 30.
void ItemDelegate::fitEditorHeight(CellTextEditor *editor) const {
	const auto height = std::max(
		editor->cellRect().height(),
		int(editor->document()->size().height()));
	if (height != editor->height()) {
		editor->setFixedHeight(height);
	}
}

void ItemDelegate::setEditorData(
		QWidget *editor,
		const QModelIndex &index) const {
	const auto cell = dynamic_cast<CellTextEditor*>(editor);
	if (!cell) {
		QItemDelegate::setEditorData(editor, index);
		return;
	}
	const auto text = index.data(Qt::EditRole).toString();
	// Blocked signals keep loading the cell's text from being reported through editorTextChanged()
	// as an edit. The textChanged handler is skipped with them, so the height has to be fitted by
	// hand below.
	cell->blockSignals(true);
	cell->setPlainText(text);
	cell->blockSignals(false);
	cell->updateLineSpacing();
	cell->moveCursor(QTextCursor::End);
	fitEditorHeight(cell);
}

// Writes the editor's plain text to the model, then drops the item's prepared-lines state, so that
// cellLines() wraps the new text instead of returning the lines stored before the edit.
void ItemDelegate::setModelData(
		QWidget *editor,
		QAbstractItemModel *model,
		const QModelIndex &index) const {
	const auto cell = dynamic_cast<CellTextEditor*>(editor);
	if (!cell || !model) {
		QItemDelegate::setModelData(editor, model, index);
		return;
	}
	model->setData(index, cell->toPlainText(), Qt::EditRole);
	if (_grid) {
		clearJsonInitDrawState(_grid->item(index.row(), index.column()));
	}
}

// Doesn't move the editor itself but announces where it belongs. The option is ignored because
// createEditor() has already stored the widened cell rectangle in the editor. With top 10, a cell
// 30 high and an editor grown to 48, the inclusive bottom becomes 57.
void ItemDelegate::updateEditorGeometry(
		QWidget *editor,
		const QStyleOptionViewItem &option,
		const QModelIndex &index) const {
	Q_UNUSED(option);
	Q_UNUSED(index);
	const auto cell = dynamic_cast<CellTextEditor*>(editor);
	if (!cell) {
		return;
	}
	auto rect = cell->cellRect();
	rect.setBottom(
		rect.top() + std::max(cell->height(), rect.height()) - 1);
	_editorGeometryChanged.fire_copy(rect);
}

// Replaces the base version, which would schedule the widget for deletion. Nothing is deleted
// here: a listener of editorReleased() has to take the editor over. The pointer is cleared before
// the events, so listeners find no open editor.
void ItemDelegate::destroyEditor(
		QWidget *editor,
		const QModelIndex &index) const {
	if (_editor == editor) {
		_editor = nullptr;
	}
	_editorReleased.fire_copy(editor);
	_editFinished.fire({ index.row(), index.column() });
}

QSize ItemDelegate::sizeHint(
		const QStyleOptionViewItem &option,
		const QModelIndex &index) const {
	const auto explicitHint = index.data(Qt::SizeHintRole);
	if (explicitHint.isValid()) {
		return explicitHint.toSize();
	}
	auto checkRect = rect(option, index, Qt::CheckStateRole);
	auto decorationRect = rect(option, index, Qt::DecorationRole);
	auto textRect = QRect();
	const auto display = index.data(Qt::DisplayRole);
	if (display.isValid() && !display.isNull()) {
		const auto font = qvariant_cast<QFont>(
			index.data(Qt::FontRole)).resolve(option.font);
		const auto above = (option.decorationPosition
				== QStyleOptionViewItem::Top)
			|| (option.decorationPosition == QStyleOptionViewItem::Bottom);
		auto width = above
			? option.decorationSize.width()
			: option.rect.width();
		if (!decorationRect.isNull()) {
			width -= decorationRect.width();
		}
		if (!checkRect.isNull()) {
			width -= checkRect.width();
		}
		auto document = QTextDocument();
		document.setDefaultFont(font);
		auto textOption = document.defaultTextOption();
		textOption.setWrapMode(QTextOption::WrapAnywhere);
		document.setDefaultTextOption(textOption);
		document.setPlainText(display.toString());
		document.setTextWidth(width);
		ApplyCellLineSpacing(document, _lineSpacing);
		// Rounded up, so a height of 41.2 asks for 42 and the last line isn't cut. The document
		// keeps Qt's default margin, which is part of this height.
		textRect = QRect(
			option.rect.topLeft(),
			QSize(width, int(std::ceil(document.size().height()))));
	}
	doLayout(option, &checkRect, &decorationRect, &textRect, true);
	return (checkRect | decorationRect | textRect).size();
}

rpl::producer<ItemDelegate::Cell> ItemDelegate::editStarted() const {
	return _editStarted.events();
}

rpl::producer<ItemDelegate::Cell> ItemDelegate::editFinished() const {
	return _editFinished.events();
}

rpl::producer<QWidget*> ItemDelegate::editorCreated() const {
	return _editorCreated.events();
}

rpl::producer<QRect> ItemDelegate::editorGeometryChanged() const {
	return _editorGeometryChanged.events();
}

rpl::producer<QString> ItemDelegate::editorTextChanged() const {
	return _editorTextChanged.events();
}

rpl::producer<QWidget*> ItemDelegate::editorReleased() const {
	return _editorReleased.events();
}

void TableWidget::initEditing() {
	setAttribute(Qt::WA_InputMethodEnabled);
	viewport()->setAttribute(Qt::WA_InputMethodEnabled);
	viewport()->setAttribute(Qt::WA_Hover);
	// The preview stays only while its own cell is the selected one. The input method is refreshed
	// on every selection change, since without an editor inputMethodQuery() answers by the
	// selected item.
	connect(this, &QTableWidget::itemSelectionChanged, [=] {
		if (_imePreviewActive) {
			const auto item = getSelectedItem();
			const auto index = item ? indexFromItem(item) : QModelIndex();
			if (!SameCell(index, _imePreviewIndex)) {
				clearImePreview();
			}
		}
		refreshInputMethod();
	});
}

CellTextEditor *TableWidget::openCellEditor() const {
	return _delegate ? _delegate->editor() : nullptr;
}

// Qt runs the filter installed last first. The view puts the delegate's filter on a new editor, so
// this one has to be installed after edit() to see Enter and Tab before the delegate does.
void TableWidget::filterEditorKeys() {
	if (const auto editor = openCellEditor(); editor && isEditing()) {
		editor->removeEventFilter(this);
		editor->installEventFilter(this);
	}
}

// Used by the mouse handlers below: arrow keys then move the caret in the text. An editor opened
// through ensureCurrentCellEditor() gives them to the grid instead; eventFilter() reads the flag.
void TableWidget::editItem(const QModelIndex &index) {
	_arrowsInEditor = true;
	edit(index);
	filterEditorKeys();
}

// Returns the selected cell's editor with focus in it, or null when no editable cell is selected
// or the view opens no editor. An editor already open on that cell is reused with its text.
CellTextEditor *TableWidget::ensureCurrentCellEditor() {
	const auto item = getSelectedItem();
	if (!item || !(item->flags() & Qt::ItemIsEditable)) {
		return nullptr;
	}
	clearSelection();
	setCurrentCell(item->row(), item->column());
	const auto index = indexFromItem(item);
	auto editor = openCellEditor();
	if (!editor || !isEditing() || !SameCell(currentIndex(), index)) {
		_arrowsInEditor = false;
		// Qualified, because editItem() of this class takes an index and sets the arrow flag the
		// other way.
		QTableWidget::editItem(item);
		filterEditorKeys();
		editor = openCellEditor();
		if (!editor) {
			return nullptr;
		}
	}
	editor->setFocus(Qt::OtherFocusReason);
	refreshInputMethod();
	return editor;
}

void TableWidget::replaceEditorText(
		CellTextEditor *editor,
		const QString &text) {
	if (!editor) {
		return;
	}
	// Signals stay on here, unlike in setEditorData(), so the new text is reported and the height
	// refitted. setPlainText() leaves the caret at the start, hence the move.
	editor->setPlainText(text);
	editor->moveCursor(QTextCursor::End);
}

// True for one plain cell or exactly one merged block: a block of 2 rows and 3 columns matches a
// range of 2 by 3, not one of 2 by 4. With several ranges, or no item at the range's corner, the
// number of selected items decides. True implies a non-empty list, so callers may use front().
bool TableWidget::isSelectedOneAndMergedCell(
		const QList<QTableWidgetSelectionRange> &ranges) const {
	if (ranges.isEmpty()) {
		return false;
	}
	if (ranges.size() == 1) {
		const auto &range = ranges.front();
		const auto top = range.topRow();
		const auto left = range.leftColumn();
		if (item(top, left)) {
			const auto rows = rowSpan(top, left);
			const auto columns = columnSpan(top, left);
			if (rows < 2 && columns < 2) {
				return range.rowCount() == 1 && range.columnCount() == 1;
			}
			return range.rowCount() == rows && range.columnCount() == columns;
		}
	}
	return selectedItems().size() == 1;
}

void TableWidget::clearImePreview() {
	if (!_imePreviewActive
		&& !_imePreviewIndex.isValid()
		&& _imePreviewText.isEmpty()) {
		return;
	}
	_imePreviewActive = false;
	_imePreviewIndex = QPersistentModelIndex();
	_imePreviewText.clear();
	_imePreviewAttributes.clear();
	viewport()->update();
}

QKeyEvent TableWidget::CopyKeyPress(const QKeyEvent *e) {
	return QKeyEvent(
		QEvent::KeyPress,
		e->key(),
		e->modifiers(),
		e->text(),
		e->isAutoRepeat(),
		ushort(e->count()));
}

bool TableWidget::typeToEdit(QKeyEvent *e) {
	const auto text = e->text();
	if (text.isEmpty()) {
		return false;
	}
	const auto first = text.front();
	// Backspace and Escape carry control characters and stop here. The text of Enter and Tab
	// counts as space and passes, so a caller that uses them for navigation has to handle them
	// before this call.
	if (!first.isPrint() && !first.isSpace()) {
		return false;
	}
	const auto modifiers = e->modifiers()
		& ~(Qt::ShiftModifier | Qt::KeypadModifier);
	if (modifiers != Qt::NoModifier) {
		return false;
	}
	if (const auto editor = openCellEditor()) {
		auto copy = CopyKeyPress(e);
		QCoreApplication::sendEvent(editor, &copy);
		e->accept();
		return true;
	}
	if (const auto editor = ensureCurrentCellEditor()) {
		// The first key replaces the cell's whole text.
		replaceEditorText(editor, text);
		e->accept();
		return true;
	}
	return false;
}

// Returning false lets the key go on to the editor, true ends its delivery. Enter, Tab and Backtab
// leave the cell, and so do the arrows unless the editor was opened by editItem(); Alt+Enter stays
// with the editor.
bool TableWidget::eventFilter(QObject *object, QEvent *e) {
	const auto editor = dynamic_cast<CellTextEditor*>(object);
	if (!editor || e->type() != QEvent::KeyPress) {
		return QTableWidget::eventFilter(object, e);
	}
	const auto key = static_cast<QKeyEvent*>(e);
	const auto code = key->key();
	const auto line = (code == Qt::Key_Return || code == Qt::Key_Enter);
	if (line && key->modifiers() == Qt::AltModifier) {
		return false;
	}
	const auto arrow = (code == Qt::Key_Left
		|| code == Qt::Key_Up
		|| code == Qt::Key_Right
		|| code == Qt::Key_Down);
	const auto taken = line
		|| code == Qt::Key_Tab
		|| code == Qt::Key_Backtab
		|| (arrow && !_arrowsInEditor);
	if (!taken) {
		return false;
	}
	// The commit has to come before the close: closing releases the editor, and the hint submits
	// only what the model has already got. The grid then receives the same key, so Tab in a cell
	// first saves the text and then acts in the grid.
	commitData(editor);
	closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
	auto copy = CopyKeyPress(key);
	QCoreApplication::sendEvent(this, &copy);
	e->accept();
	return true;
}

void TableWidget::closeEditor(
		QWidget *editor,
		QAbstractItemDelegate::EndEditHint hint) {
	if (const auto cell = dynamic_cast<CellTextEditor*>(editor)) {
		cell->removeEventFilter(this);
	}
	clearImePreview();
	QTableWidget::closeEditor(editor, hint);
	// The base call has released the editor through destroyEditor(), so from here the input method
	// gets the grid's answers again.
	refreshInputMethod();
}

// The ranges are kept before clearSelection() empties them: releaseForEditing() needs what was
// selected before the press.
void TableWidget::pressForEditing() {
	_navRow = _navColumn = -1;
	_pressRanges = selectedRanges();
	clearImePreview();
	clearSelection();
	showToolView(false);
	if (const auto editor = openCellEditor()) {
		closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
	}
}

// A click opens an editor only on a cell that was already selected when the button went down, so
// the first click selects and the next one edits.
bool TableWidget::releaseForEditing(
		QEvent *e,
		QPoint position,
		const QList<QTableWidgetSelectionRange> &pressRanges) {
	const auto result = QTableWidget::viewportEvent(e);
	showToolView(true);
	if (isSelectedOneAndMergedCell(pressRanges)) {
		const auto index = indexAt(position);
		const auto &range = pressRanges.front();
		// For a point anywhere in a merged block indexAt() gives the block's top-left cell, so the
		// comparison holds for the whole block.
		if (index.isValid()
			&& index.row() == range.topRow()
			&& index.column() == range.leftColumn()) {
			editItem(index);
		}
	}
	return result;
}

void TableWidget::doubleClickForEditing(QPoint position) {
	const auto ranges = selectedRanges();
	if (!isSelectedOneAndMergedCell(ranges)) {
		return;
	}
	const auto index = indexAt(position);
	if (index.isValid()
		&& index.row() == ranges.front().topRow()
		&& index.column() == ranges.front().leftColumn()) {
		editItem(index);
	}
}

// Without an editor, composed text is only painted over the selected cell; the editor opens when
// text is committed, and that text replaces the cell's content. With an editor open and no
// preview, events go straight to the editor.
void TableWidget::inputMethodEvent(QInputMethodEvent *e) {
	const auto forward = [&](CellTextEditor *editor) {
		editor->setFocus(Qt::OtherFocusReason);
		auto copy = QInputMethodEvent(e->preeditString(), e->attributes());
		copy.setCommitString(
			e->commitString(),
			e->replacementStart(),
			e->replacementLength());
		QCoreApplication::sendEvent(editor, &copy);
		e->accept();
	};
	if (!_imePreviewActive) {
		if (const auto editor = openCellEditor()) {
			forward(editor);
			return;
		}
	}
	const auto item = getSelectedItem();
	if (!item || !(item->flags() & Qt::ItemIsEditable)) {
		clearImePreview();
		QTableWidget::inputMethodEvent(e);
		return;
	}
	const auto index = indexFromItem(item);
	if (!e->preeditString().isEmpty()) {
		// Reselecting can emit itemSelectionChanged, whose handler drops a preview that isn't on
		// the selected cell, so the preview is stored only afterwards.
		clearSelection();
		setCurrentCell(item->row(), item->column());
		_imePreviewActive = index.isValid()
			&& index.row() >= 0
			&& index.column() >= 0;
		_imePreviewIndex = index;
		_imePreviewText = e->preeditString();
		_imePreviewAttributes = e->attributes();
		viewport()->update();
		setFocus(Qt::OtherFocusReason);
		refreshInputMethod();
		e->accept();
		return;
	}
	if (!e->commitString().isEmpty()) {
		clearSelection();
		setCurrentCell(item->row(), item->column());
		// While the preview is active inputMethodQuery() passes over the editor, so the preview
		// has to end before one is opened.
		clearImePreview();
		if (const auto editor = ensureCurrentCellEditor()) {
			editor->setPlainText(e->commitString());
			editor->moveCursor(QTextCursor::End);
			e->accept();
			return;
		}
	}
	if (_imePreviewActive) {
		clearImePreview();
		e->accept();
		return;
	}
	if (const auto editor = openCellEditor()) {
		forward(editor);
		return;
	}
	QTableWidget::inputMethodEvent(e);
}

QVariant TableWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
	const auto editor = openCellEditor();
	if (!_imePreviewActive && editor) {
		const auto answer = editor->inputMethodQuery(query);
		if (query == Qt::ImCursorRectangle && answer.canConvert<QRect>()) {
			const auto rect = answer.toRect();
			// The editor is created without a parent, so its caret rectangle reaches the grid's
			// coordinates by way of global ones.
			return QRect(
				mapFromGlobal(editor->mapToGlobal(rect.topLeft())),
				rect.size());
		}
		return answer;
	}
	const auto item = getSelectedItem();
	if (!item || !(item->flags() & Qt::ItemIsEditable)) {
		return QTableWidget::inputMethodQuery(query);
	}
	switch (query) {
	case Qt::ImEnabled:
		return true;
	case Qt::ImCursorRectangle: {
		const auto rect = visualItemRect(item);
		return QRect(
			mapFromGlobal(viewport()->mapToGlobal(rect.topLeft())),
			rect.size());
	}
	// With no editor the cell is presented as an empty field with the caret at 0, which fits a
	// commit that replaces the whole text.
	case Qt::ImCursorPosition:
	case Qt::ImAnchorPosition:
		return 0;
	case Qt::ImSurroundingText:
	case Qt::ImCurrentSelection:
		return QString();
	default:
		return QTableWidget::inputMethodQuery(query);
	}
}

void TableWidget::paintImePreview(QPainter &p) const {
	if (!_imePreviewActive
		|| !_imePreviewIndex.isValid()
		|| _imePreviewText.isEmpty()) {
		return;
	}
	const QModelIndex index = _imePreviewIndex;
	const auto cell = visualRect(index);
	const auto flags = TableHelper::position(this, index);
	// Grown by a pixel where the cell meets another one.
	const auto x1 = cell.left() - ((flags & TableHelper::FirstColumn) ? 0 : 1);
	const auto y1 = cell.top() - ((flags & TableHelper::FirstRow) ? 0 : 1);
	const auto x2 = cell.right() + ((flags & TableHelper::LastColumn) ? 0 : 1);
	const auto y2 = cell.bottom() + ((flags & TableHelper::LastRow) ? 0 : 1);

	p.save();
	p.fillRect(
		QRectF(QPointF(x1 + 2, y1 + 2), QPointF(x2 - 2, y2 - 2)),
		CompositionFill());
	p.setBrush(Qt::NoBrush);
	p.setPen(QPen(
		st::themeColor->color,
		3.,
		Qt::SolidLine,
		Qt::FlatCap,
		Qt::MiterJoin));
	p.drawRect(QRectF(QPointF(x1 + 1, y1 + 1), QPointF(x2 - 1, y2 - 1)));

	const auto fontRole = index.data(Qt::FontRole);
	const auto font = fontRole.canConvert<QFont>()
		? qvariant_cast<QFont>(fontRole)
		: this->font();
	const auto alignmentRole = index.data(Qt::TextAlignmentRole);
	const auto alignment = alignmentRole.isValid()
		? (alignmentRole.toInt() & 0xFF)
		: int(Qt::AlignLeft);
	auto option = QTextOption(Qt::Alignment(alignment));
	option.setWrapMode(QTextOption::WrapAnywhere);
	auto layout = QTextLayout(_imePreviewText, font);
	layout.setTextOption(option);
	const auto length = _imePreviewText.size();
	auto formats = QVector<QTextLayout::FormatRange>();
	for (const auto &attribute : _imePreviewAttributes) {
		if (attribute.type != QInputMethodEvent::TextFormat
			|| attribute.length <= 0) {
			continue;
		}
		const auto format = qvariant_cast<QTextFormat>(attribute.value);
		if (!format.isValid()) {
			continue;
		}
		// Ranges are cut to the text: for 4 characters, a format starting at 2 with length 5
		// covers only the last 2. Other attribute types, such as the cursor, are skipped above.
		const auto from = std::max(0, std::min(attribute.start, length));
		const auto till = std::min(length, attribute.start + attribute.length);
		if (till > from) {
			formats.push_back({ from, till - from, format.toCharFormat() });
		}
	}
	layout.setFormats(formats);
	// The text begins 3 pixels after x1 and ends 2 before x2: with x1 at 99 and x2 at 200 a line
	// is 96 wide, from 102 to 198.
	const auto lineWidth = double(x2 - x1 - 5);
	auto height = 0.;
	layout.beginLayout();
	for (auto line = layout.createLine(); line.isValid();
			line = layout.createLine()) {
		line.setLineWidth(lineWidth);
		line.setPosition(QPointF(0., height));
		height += line.height();
	}
	layout.endLayout();

	auto color = palette().color(QPalette::Text);
	if (!color.isValid()) {
		color = Qt::black;
	}
	const auto foreground = index.data(Qt::ForegroundRole);
	if (foreground.canConvert<QBrush>()) {
		color = qvariant_cast<QBrush>(foreground).color();
	} else if (foreground.canConvert<QColor>()) {
		color = qvariant_cast<QColor>(foreground);
	}
	p.setPen(color);
	// Text that fits is centred: y1 at 49 and y2 at 80 leave room for 26, so a height of 16 is
	// moved down by 5. Taller text starts at the top.
	const auto room = double(y2 - y1 - 5);
	const auto offset = (height < room) ? (room - height) / 2. : 0.;
	layout.draw(&p, QPointF(x1 + 3, y1 + 3 + offset));
	p.restore();
}

rpl::producer<int> TableWidget::columnResizeStarts() const {
	return _columnResizeStarts.events();
}

rpl::producer<int> TableWidget::rowResizeStarts() const {
	return _rowResizeStarts.events();
}

rpl::producer<> TableWidget::resizeStarts() const {
	return _resizeStarts.events();
}

rpl::producer<> TableWidget::resizeMoves() const {
	return _resizeMoves.events();
}

rpl::producer<> TableWidget::resizeEnds() const {
	return _resizeEnds.events();
}

} // namespace Graphics::Item
