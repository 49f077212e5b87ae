/*
 * Runs a combo box made of a line edit, an arrow button and a list in a separate popup window.
 * _current holds the chosen row, _lastText the last text taken over, and the list's own current
 * index is just the highlight. Input comes in through the box's event(), the filter on the line
 * edit, the popup's application-wide filter and the list's filter. A choice ends in
 * setCurrentIndex() and mostly emitActivated(), typed text in commitEditableText(). The popup's
 * show, close and hide events report back through popupShownChanged(), which restyles the box.
 */
#include "ui/widgets/custom_combo_box.h"

#include "crl/crl_time.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/popup_host.h"
#include "ui/widgets/widget_paint.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QScreen>
#include <QtGui/QStandardItemModel>
#include <QtGui/QValidator>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

namespace Ui {
namespace {

// Milliseconds between two typed characters after which keyboardSearch() starts a new search text.
// A gap of exactly 1000 still continues the old one.
constexpr auto kSearchPause = crl::time(1000);
// The popup asks for room for up to ten rows, and is shrunk down to three on one side before the
// other side is tried.
constexpr auto kMaxVisibleRows = 10;
constexpr auto kMinVisibleRows = 3;

[[nodiscard]] Qt::Alignment ItemAlignment(int alignment) {
	const auto horizontal = (alignment == 1)
		? Qt::AlignHCenter
		: (alignment == 2)
		? Qt::AlignRight
		: Qt::AlignLeft;
	return Qt::AlignVCenter | horizontal;
}

[[nodiscard]] bool IsInside(const QWidget *widget, const QWidget *ancestor) {
	return widget && ancestor && (widget == ancestor
		|| ancestor->isAncestorOf(widget));
}

} // namespace

// Global test that gives false for a null or hidden widget, since a hidden one still has a
// geometry. A widget 200 wide at x 100 covers 100 to 299.
bool widgetContainsGlobalPos(const QWidget *widget, const QPoint &globalPos) {
	if (!widget || !widget->isVisible()) {
		return false;
	}
	return QRect(widget->mapToGlobal(QPoint()), widget->size()).contains(
		globalPos);
}

CustomComboBox::CustomComboBox(QWidget *parent)
: QWidget(parent)
, _st(st::defaultComboBox)
, _font(HouseFont(_st.font)) {
	setAttribute(Qt::WA_Hover);
	setAttribute(Qt::WA_MouseTracking);
	setCursor(Qt::PointingHandCursor);
	// This has to come before the children are made: it sets _textColor and _arrowImage, which the
	// line edit's style sheet and the arrow's icon read below.
	initComboBoxStyle();
	// Qt holds back the resize event of a hidden widget until it is shown. resizeEvent() therefore
	// does not run here, before its children exist, and their first geometry is set by hand below.
	resize(_st.width, _st.height);
	setMinimumHeight(_st.height);

	_lineEdit = new QLineEdit(this);
	_lineEdit->installEventFilter(this);
	_lineEdit->setReadOnly(true);
	// While the box is not editable the line edit stays disabled, so Qt passes presses on it up to
	// the box, where event() opens the popup.
	_lineEdit->setEnabled(false);
	_lineEdit->resize(
		_st.width - _st.arrowSize.width() - _st.arrowMargin - px(2),
		_st.height - px(2));
	_lineEdit->setStyleSheet(lineEditStyleSheet());
	_lineEdit->setFont(_font);
	_lineEdit->setTextMargins(_st.textMarginLeft, 0, _st.textMarginRight, 0);

	_arrowButton = new QPushButton(this);
	_arrowButton->setFixedSize(_st.arrowSize);
	_arrowButton->setIconSize(_st.arrowSize);
	_arrowButton->setIcon(QIcon(IconPixmap(*_arrowImage, _st.arrowSize)));
	_arrowButton->move(
		_lineEdit->width(),
		(height() - _arrowButton->height()) / 2);
	_arrowButton->setStyleSheet("QPushButton {border: none; background: "
		"transparent;}QPushButton:hover, focus, disabled "
		"{background:transparent;}");
	_arrowButton->setFocusPolicy(Qt::NoFocus);

	_model = new QStandardItemModel(this);
	_popup = new PopupWidget(this);
	_listView = new ListViewWidget(_popup, this);
	_listView->setFont(_font);
	_listView->setModel(_model);
	_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
	_listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	_listView->setObjectName("ComboBox");
	// The numbered places are filled by number and not by where they stand: %6, the radius, is
	// used before %4. The #ComboBox selector matches the object name set just above, so the two
	// must change together.
	_listView->setStyleSheet(QString("QListView#ComboBox {background: %1; "
		"color: %2;}QListView#ComboBox::item {height: %3; border: none; "
		"border-radius: %6;}QListView#ComboBox::item:hover {background: "
		"%4;}QListView#ComboBox::item:selected {background: %5; color: "
		"%7;}").arg(
			ColorOf(_st.popupBg).name(),
			ColorOf(_st.itemFg).name(),
			QString::number(_st.itemHeight),
			ColorOf(_st.itemBgOver).name(),
			ColorOf(_st.itemBgSelected).name(),
			QString::number(_st.popupRadius),
			ColorOf(_st.itemFgSelected).name()));
	_listView->verticalScrollBar()->setStyleSheet(QString("QScrollBar "
		"{background: transparent; width:%1px; height: auto;}QScrollBar::"
		"handle:vertical {background: #EBEBEB;}QScrollBar::add-page:"
		"vertical,QScrollBar::sub-page:vertical {background: none;}"
		"QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical "
		"{height: 0px;}").arg(_st.scrollBarWidth));
	_popup->layout()->addWidget(_listView);
	_delegate = new ItemViewDelegate(this);
	_listView->setItemDelegate(_delegate);

	connect(_lineEdit, &QLineEdit::textChanged, this, [=](const QString &t) {
		typed(t);
	});
	connect(_listView, &QListView::clicked, this, [=](const QModelIndex &i) {
		onItemClicked(i);
	});
	// The selection model exists for this model only after setModel(), so this connection must
	// follow it. A later setModel() would bring a new selection model without the connection.
	connect(
		_listView->selectionModel(),
		&QItemSelectionModel::currentChanged,
		this,
		[=](const QModelIndex &current, const QModelIndex &previous) {
			onListCurrentChanged(current, previous);
		},
		Qt::UniqueConnection);
	// A click on the arrow is turned into a press on the box, so event() handles both in one
	// place. The center is in the box's coordinates, as the hit test there expects. Posting lets
	// the button finish its own click first.
	connect(_arrowButton, &QPushButton::clicked, this, [=] {
		const auto center = _arrowButton->geometry().center();
		QCoreApplication::postEvent(this, new QMouseEvent(
			QEvent::MouseButtonPress,
			center,
			mapToGlobal(center),
			Qt::LeftButton,
			Qt::LeftButton,
			Qt::NoModifier));
	});

	setFocusPolicy(Qt::StrongFocus);
	_popup->hide();
}

// The popup is a child of the window, not of the box, so it has to be deleted here. _popup is
// emptied first, so that hidePopup() finds nothing to close again; it is null already if the
// window went first. Closing still reaches popupShownChanged(), which needs the line edit and
// arrow, and these live until the base destructor.
CustomComboBox::~CustomComboBox() {
	if (const auto popup = std::exchange(_popup, nullptr)) {
		popup->close();
		delete popup;
	}
}

QString CustomComboBox::lineEditStyleSheet() const {
	return QString("QLineEdit {border: none; background: transparent; "
		"color: %1; font-size: %2;}QLineEdit:hover, focus, disabled "
		"{background: transparent;}").arg(
			ColorOf(_textColor).name(),
			QString::number(_font.pixelSize()));
}

// Picks colors and arrow for the present state. The order matters: disabled wins over an open
// popup, and that over hovering. Nothing is repainted here; changeComboBoxStatus() does that.
void CustomComboBox::initComboBoxStyle() {
	if (!isEnabled()) {
		_backgroundColor = _st.bgDisabled;
		_borderColor = _st.borderFgDisabled;
		_textColor = _st.textFgDisabled;
		_arrowImage = &_st.arrowDisabled;
	} else if (_popupShown) {
		_backgroundColor = _st.bgActive;
		_borderColor = _st.borderFgActive;
		_textColor = _st.textFgActive;
		// The same condition as for a press on the arrow in event(). With row 3 chosen and the
		// popup open the arrow shows the clear image, and a press goes back to row 0. At row 0 or
		// with no choice there is nothing to reset.
		_arrowImage = (!_resetDisabled && currentRow() > 0)
			? &_st.arrowClear
			: &_st.arrowActive;
	} else if (_hovered) {
		_backgroundColor = _st.bgOver;
		_borderColor = _st.borderFgOver;
		_textColor = _st.textFgOver;
		_arrowImage = &_st.arrowOver;
	} else {
		_backgroundColor = _st.bg;
		_borderColor = _st.borderFg;
		_textColor = _st.textFg;
		_arrowImage = &_st.arrow;
	}
}

void CustomComboBox::changeComboBoxStatus() {
	initComboBoxStyle();
	_arrowButton->setIcon(QIcon(IconPixmap(*_arrowImage, _st.arrowSize)));
	const auto sheet = lineEditStyleSheet();
	// Setting a style sheet makes Qt restyle the widget even if the text is equal, and this method
	// runs on hover moves, so the sheet is compared first.
	if (_lineEdit->styleSheet() != sheet) {
		_lineEdit->setStyleSheet(sheet);
	}
	update();
}

void CustomComboBox::updateCursorShape() {
	// The real pointer is asked because setEditable() and popupShownChanged() call this without a
	// mouse event. Outside the box the cursors are unset, so those of the parents apply again.
	const auto inside = rect().contains(mapFromGlobal(QCursor::pos()));
	if (!inside) {
		unsetCursor();
		_lineEdit->unsetCursor();
		_arrowButton->unsetCursor();
		return;
	}
	const auto shape = _editable ? Qt::IBeamCursor : Qt::PointingHandCursor;
	setCursor(shape);
	_lineEdit->setCursor(shape);
	_arrowButton->setCursor(Qt::PointingHandCursor);
}

int CustomComboBox::count() const {
	return _model ? _model->rowCount() : 0;
}

int CustomComboBox::currentRow() const {
	// _current is a persistent index and follows its item: with row 2 chosen, a row inserted at 0
	// makes this 3 without a signal. It becomes invalid, and this -1, when its row is removed.
	return _current.isValid() ? _current.row() : -1;
}

int CustomComboBox::currentIndex() const {
	return currentRow();
}

QString CustomComboBox::currentText() const {
	// This is the live text of the line. With a validator set it can run ahead of _lastText, which
	// then waits for the commit.
	return _lineEdit->text();
}

QString CustomComboBox::itemText(int index) const {
	if (!_model || index < 0 || index >= _model->rowCount()) {
		return QString();
	}
	return _model->index(index, 0).data(Qt::DisplayRole).toString();
}

QVariant CustomComboBox::itemData(int index) const {
	if (!_model || index < 0 || index >= _model->rowCount()) {
		return QVariant();
	}
	return _model->index(index, 0).data(Qt::UserRole);
}

QVariant CustomComboBox::currentData() const {
	return itemData(currentRow());
}

void CustomComboBox::applyItemAlignment(QStandardItem *item) const {
	item->setData(int(ItemAlignment(_itemAlignment)), Qt::TextAlignmentRole);
}

// Shared by both addItem() overloads. An open popup is closed, as its height was worked out for
// the old number of rows. The first item added to an empty box becomes the current one, with the
// signals of setCurrentIndex(); if the choice was set to -1 while there were items, adding more
// leaves it so.
void CustomComboBox::appendItem(
		const QIcon *icon,
		const QString &text,
		const QVariant &data) {
	hidePopup();
	const auto wasEmpty = (count() == 0);
	auto item = new QStandardItem(text);
	if (icon) {
		item->setIcon(*icon);
	}
	item->setData(data, Qt::UserRole);
	applyItemAlignment(item);
	_model->appendRow(item);
	if (!_current.isValid() && wasEmpty) {
		setCurrentIndex(0);
	}
	update();
}

void CustomComboBox::addItem(const QString &text, const QVariant &userData) {
	appendItem(nullptr, text, userData);
}

void CustomComboBox::addItem(
		const QIcon &icon,
		const QString &text,
		const QVariant &userData) {
	appendItem(&icon, text, userData);
}

void CustomComboBox::hidePopup() {
	// The popup is closed and nothing else is changed here: its close and hide events lead to
	// popupShownChanged(false), which resets _popupShown.
	if (_popup && _popupShown) {
		_popup->close();
	}
}

void CustomComboBox::removeItem(int index) {
	if (!_model || _model->rowCount() == 0) {
		return;
	}
	if (index < 0 || index >= _model->rowCount()) {
		return;
	}
	hidePopup();
	// Row and text are read before the removal, because removing the row moves or invalidates
	// _current.
	const auto wasRow = currentRow();
	const auto wasText = _lastText;
	_model->removeRow(index);
	// Take rows A, B, C with row 1 chosen. Removing 0 leaves B chosen as row 0, so the index
	// signal goes out alone. Removing 1 puts C at row 1, so just the text signal goes out. If the
	// last row is chosen and removed, the choice moves up one.
	auto row = wasRow;
	if (wasRow > index) {
		row = wasRow - 1;
	} else if (wasRow == index) {
		// The row that takes its place, or the new last one.
		row = std::min(index, _model->rowCount() - 1);
	}
	_current = (row >= 0)
		? QPersistentModelIndex(_model->index(row, 0))
		: QPersistentModelIndex();
	// The same row number may now stand for another item, so the remembered highlight must not
	// hold back its signal.
	_highlightedIndex = -1;
	if (_current.isValid()) {
		syncListCurrent(_current);
		applyLineEditText(itemText(row));
	} else {
		applyLineEditText(QString());
	}
	if (row != wasRow) {
		Q_EMIT currentIndexChanged(row);
	}
	if (_lastText != wasText) {
		Q_EMIT currentTextChanged(_lastText);
	}
	update();
}

void CustomComboBox::clear() {
	hidePopup();
	// What was there is noted before the model is emptied, so that clearing a box with no choice
	// and no text sends neither of the two change signals.
	const auto hadCurrent = _current.isValid();
	const auto wasText = _lastText;
	_model->clear();
	_current = QPersistentModelIndex();
	_highlightedIndex = -1;
	applyLineEditText(QString());
	if (hadCurrent) {
		Q_EMIT currentIndexChanged(-1);
	}
	if (!wasText.isEmpty()) {
		Q_EMIT currentTextChanged(QString());
	}
	update();
}

void CustomComboBox::syncListCurrent(const QModelIndex &index) {
	if (_listView) {
		// If this moves the list's current index, onListCurrentChanged() runs, so setting a row
		// from code can send the highlighted signals even with the popup closed.
		_listView->setCurrentIndex(index);
	}
}

// Puts a text into the line as an accepted one. Signals are blocked so that typed() does not take
// it for user input, and the earlier blocking state is restored. As the line edit stays silent,
// callers send the change signals themselves.
void CustomComboBox::applyLineEditText(const QString &text) {
	const auto blocked = _lineEdit->blockSignals(true);
	_lineEdit->setText(text);
	_lineEdit->setCursorPosition(text.size());
	_lineEdit->blockSignals(blocked);
	_lastText = text;
	_textDirty = false;
}

// An index of -1 means no choice, and others outside the rows are ignored. Choosing the row
// already current sends no change signal and leaves the line's text as it is; it just brings the
// list's highlight back.
void CustomComboBox::setCurrentIndex(int index) {
	if (!_model || index < -1 || index >= _model->rowCount()) {
		return;
	}
	const auto wasRow = currentRow();
	if (index == wasRow) {
		if (_current.isValid()) {
			syncListCurrent(_current);
		}
		return;
	}
	const auto wasText = _lastText;
	if (index >= 0) {
		_current = QPersistentModelIndex(_model->index(index, 0));
		syncListCurrent(_current);
		applyLineEditText(itemText(index));
	} else {
		_current = QPersistentModelIndex();
		// An editable box keeps its text when the choice is dropped, because it may hold text that
		// matches no row.
		if (!_editable) {
			applyLineEditText(QString());
		}
	}
	Q_EMIT currentIndexChanged(index);
	// Two rows may show the same text; moving between them changes the index but not the text.
	if (_lastText != wasText) {
		Q_EMIT currentTextChanged(_lastText);
	}
	update();
}

// Looks for the first row with exactly this text, case included, and chooses it. With no match a
// box that is not editable stays as it was, while an editable one takes the text and drops its
// choice. In that case the text signal goes out before the index signal.
void CustomComboBox::setCurrentText(const QString &text) {
	for (auto row = 0, rows = count(); row != rows; ++row) {
		if (itemText(row) == text) {
			// The current row's text comes back over what was typed.
			if (_editable && row == currentRow() && _lineEdit->text() != text) {
				applyLineEditText(text);
				update();
			}
			setCurrentIndex(row);
			return;
		}
	}
	if (!_editable) {
		return;
	}
	const auto hadCurrent = _current.isValid();
	const auto wasText = _lastText;
	if (hadCurrent) {
		_current = QPersistentModelIndex();
		_highlightedIndex = -1;
		if (_listView) {
			_listView->selectionModel()->clearSelection();
		}
		syncListCurrent(QModelIndex());
	}
	applyLineEditText(text);
	if (text != wasText) {
		Q_EMIT currentTextChanged(text);
	}
	if (hadCurrent) {
		Q_EMIT currentIndexChanged(-1);
	}
	update();
}

// Reports a user's choice, even when the row is the one already chosen, unlike
// currentIndexChanged. Callers set the row first, so handlers already see the new state.
void CustomComboBox::emitActivated(int index) {
	if (index < 0) {
		return;
	}
	Q_EMIT activated(index);
	Q_EMIT textActivated(itemText(index));
}

void CustomComboBox::emitHighlighted(int index) {
	// Mouse moves, keys and showPopup() can report the same row in turn; the remembered row makes
	// that one signal.
	if (index < 0 || index == _highlightedIndex) {
		return;
	}
	_highlightedIndex = index;
	Q_EMIT highlighted(index);
	Q_EMIT textHighlighted(itemText(index));
}

void CustomComboBox::activateIndex(int index) {
	if (index >= 0 && index < count()) {
		setCurrentIndex(index);
		emitActivated(index);
	}
}

int CustomComboBox::getHighlightedIndex(const QModelIndex &index) const {
	if (index.isValid()) {
		return index.row();
	}
	// Callers pass an empty index to ask for the row highlighted in the list. The result is -1 if
	// there is none.
	const auto current = _listView ? _listView->currentIndex() : QModelIndex();
	return current.isValid() ? current.row() : -1;
}

void CustomComboBox::insertTextItem(int row, const QString &text) {
	auto item = new QStandardItem(text);
	applyItemAlignment(item);
	_model->insertRow(row, item);
	// The insert has already moved _current. With row 2 chosen and an insert at 2, the old choice
	// is now row 3, so setCurrentIndex(2) sees a real change and does not return early.
	setCurrentIndex(row);
}

// Turns the typed text into a choice: it is checked by the validator, then matched against the
// rows, then inserted by policy or kept as free text. Return passes activate as true, losing the
// focus passes false. _committing stops a second run when a signal handler moves the focus or
// changes the text in the middle.
void CustomComboBox::commitEditableText(bool activate) {
	if (!_editable || !_lineEdit || IsQuitting() || _committing) {
		return;
	}
	auto text = _lineEdit->text();
	if (const auto validator = _lineEdit->validator()) {
		// Say the validator takes 1 to 100 and the last text is 20. Blank input gives 20 back, and
		// 42 with spaces around it gives 42. For 150 the validator may repair the untrimmed text;
		// if that does not make it acceptable, 20 comes back.
		auto trimmed = text.trimmed();
		auto position = 0;
		if (trimmed.isEmpty()) {
			text = _lastText;
		} else if (validator->validate(trimmed, position)
				== QValidator::Acceptable) {
			text = trimmed;
		} else {
			auto fixed = text;
			validator->fixup(fixed);
			position = 0;
			text = (validator->validate(fixed, position)
				== QValidator::Acceptable)
				? fixed
				: _lastText;
		}
	}
	// Nothing was typed or corrected. Return still reports the current row once more, while losing
	// the focus ends without a signal.
	if (!_textDirty && _lineEdit->text() == _lastText && text == _lastText) {
		if (activate && _current.isValid()) {
			emitActivated(currentRow());
		}
		return;
	}
	_committing = true;
	const auto rememberedLine = _lineEdit->text();
	const auto rememberedLast = _lastText;
	const auto rememberedRow = currentRow();

	auto found = -1;
	for (auto row = 0, rows = count(); row != rows; ++row) {
		if (itemText(row) == text) {
			found = row;
			break;
		}
	}
	if (found >= 0 && found == currentRow()) {
		// setCurrentIndex() would return early for the current row and leave the line as typed, so
		// the text is set here. Without a validator typed() has already moved _lastText along, and
		// the text signal is not repeated.
		applyLineEditText(text);
		if (text != rememberedLast) {
			Q_EMIT currentTextChanged(text);
		}
	} else if (found >= 0) {
		setCurrentIndex(found);
	} else if (_model && _insertPolicy >= 1 && _insertPolicy <= 6) {
		const auto row = currentRow();
		const auto rows = count();
		// With rows "a" and "c", row 1 chosen and "b" typed: 1 inserts at 0, 2 renames "c" to "b",
		// 3 and 4 insert at 2, and 5 and 6 insert at 1. With no row chosen, 2 and 5 insert at the
		// top and 4 at the end.
		switch (_insertPolicy) {
		case 1: insertTextItem(0, text); break;
		case 2:
			if (row >= 0) {
				_model->item(row, 0)->setText(text);
				applyLineEditText(text);
				if (text != rememberedLast) {
					Q_EMIT currentTextChanged(text);
				}
			} else {
				insertTextItem(0, text);
			}
			break;
		case 3: insertTextItem(rows, text); break;
		case 4: insertTextItem((row >= 0) ? (row + 1) : rows, text); break;
		case 5: insertTextItem(std::max(row, 0), text); break;
		case 6: {
			auto at = rows;
			const auto lower = text.toLower();
			for (auto i = 0; i != rows; ++i) {
				// The new text goes before the first row that is greater when case is ignored, so
				// the order holds only if the rows were sorted before. Texts equal but for case go
				// behind the ones already there.
				if (itemText(i).toLower() > lower) {
					at = i;
					break;
				}
			}
			insertTextItem(at, text);
		} break;
		}
	} else {
		// The search above found no equal row, so this ends with the text as free text and no
		// current row.
		setCurrentText(text);
	}
	// The typed text was reported by typed() as it came in. Just a text corrected above needs
	// another signal, since the line was changed with its signals blocked.
	if (text != rememberedLine) {
		Q_EMIT editTextChanged(text);
	}
	if (_current.isValid()) {
		// Return reports the row even if it is unchanged. On losing the focus it is reported only
		// if the row or the accepted text has changed.
		if (activate || currentRow() != rememberedRow) {
			emitActivated(currentRow());
		} else if (_lastText != rememberedLast) {
			emitActivated(currentRow());
		}
	}
	_committing = false;
}

void CustomComboBox::typed(const QString &text) {
	if (!_editable || _committing) {
		return;
	}
	_textDirty = true;
	Q_EMIT editTextChanged(text);
	// Without a validator each change counts as accepted at once. With one, _lastText keeps the
	// last accepted text, which commitEditableText() falls back to, and currentTextChanged waits
	// for the commit.
	if (!_lineEdit->validator()) {
		Q_EMIT currentTextChanged(text);
		_lastText = text;
	}
}

void CustomComboBox::showPopup() {
	if (!_popup || count() == 0 || !isEnabled()) {
		return;
	}
	// The popup is placed before it is shown, so that it does not appear at its old place first.
	syncPopupGeometry();
	_popup->show();
	_popup->raise();
	// The keyboard focus is kept in the box, so that keys go on reaching event() or the line
	// edit's filter while the popup is open.
	if (_editable) {
		_lineEdit->setFocus(Qt::OtherFocusReason);
	} else {
		setFocus(Qt::OtherFocusReason);
	}
	const auto target = _current.isValid()
		? QModelIndex(_current)
		: _listView->currentIndex();
	if (!target.isValid()) {
		return;
	}
	_listView->scrollTo(target, QAbstractItemView::PositionAtTop);
	// Moving the list's index sends highlighted by way of onListCurrentChanged(). If the list is
	// there already nothing would be sent, so the row is reported directly.
	if (_listView->currentIndex() != target) {
		_listView->setCurrentIndex(target);
	} else {
		emitHighlighted(target.row());
	}
}

// Finds side, height and place of the popup in global coordinates, within both the screen and the
// box's window. Below is preferred, first in full height and then shrunk; then above in the same
// way; if not even the minimum fits, the side with more room is used.
void CustomComboBox::syncPopupGeometry() {
	if (!_popup) {
		return;
	}
	const auto half = _st.notchHeight / 2;
	// The list gives a negative hint when it has no rows. A floor of 1 keeps the division in
	// fitted() valid.
	const auto row = std::max(_listView->sizeHintForRow(0), 1);
	const auto n = count();
	const auto b = _st.popupBorderWidth + _st.popupPadding;
	const auto margins = 2 * b + _st.notchHeight;

	const auto center = mapToGlobal(rect().center());
	auto screen = QGuiApplication::screenAt(center);
	if (!screen) {
		screen = QGuiApplication::primaryScreen();
	}
	auto bounds = screen ? screen->availableGeometry() : QRect();
	const auto top = window();
	if (top) {
		bounds = bounds.intersected(top->geometry());
	}
	// With margins of 18 in sum, rows of 30 and 25 items, the desired height is 18 + 10 * 30 = 318
	// and the minimum 18 + 3 * 30 = 108.
	const auto desired = margins
		+ row * std::min(std::max(n, 1), kMaxVisibleRows);
	const auto minimum = margins
		+ row * std::min(std::max(n, 1), kMinVisibleRows);
	const auto boxTop = mapToGlobal(QPoint(0, 0)).y();
	const auto boxBottom = boxTop + height();
	const auto spaceBelow = bounds.y() + bounds.height() - boxBottom - half;
	const auto spaceAbove = boxTop - bounds.y() - half;

	auto direction = 1;
	auto popupHeight = desired;
	const auto fitted = [&](int space) {
		// Cuts the height down to whole rows: with the same numbers a space of 200 holds 6 rows,
		// which gives 198.
		return margins + row * std::max((space - margins) / row, 3);
	};
	if (desired <= spaceBelow) {
	} else if (minimum <= spaceBelow) {
		popupHeight = fitted(spaceBelow);
	} else if (desired <= spaceAbove) {
		direction = 0;
	} else if (minimum <= spaceAbove) {
		direction = 0;
		popupHeight = fitted(spaceAbove);
	} else {
		direction = (spaceBelow >= spaceAbove) ? 1 : 0;
		popupHeight = direction ? spaceBelow : spaceAbove;
	}
	const auto left = mapToGlobal(QPoint(0, 0)).x();
	const auto position = direction
		? QPoint(left, boxBottom + half)
		: QPoint(left, boxTop - half - popupHeight);
	_popup->setDirection(direction);
	// The side with the notch gets a larger margin, so that the list does not cover it.
	_popup->layout()->setContentsMargins(
		b,
		b + (direction ? _st.notchHeight : 0),
		b,
		b + (direction ? 0 : _st.notchHeight));
	// With no room on either side the space can be negative, hence the floor of 0.
	_popup->setFixedSize(width(), std::max(popupHeight, 0));
	_popup->move(position);
	// The popup has a window handle only once its native window is made, so before the first show
	// there may be none.
	if (const auto handle = _popup->windowHandle()) {
		handle->setPosition(position);
	}
}

// Rows to go for one page key: a list area of 300 and rows of 30 give 10. The result is at least
// 1, so that the key still moves something.
int CustomComboBox::pageStep() const {
	const auto viewport = _listView ? _listView->viewport()->height() : 0;
	return (viewport > 0)
		? std::max(1, viewport / std::max(_st.itemHeight, 1))
		: 1;
}

bool CustomComboBox::isMoveKey(int key) const {
	return key == Qt::Key_Up
		|| key == Qt::Key_Down
		|| key == Qt::Key_PageUp
		|| key == Qt::Key_PageDown
		|| (!_editable && (key == Qt::Key_Home || key == Qt::Key_End));
}

int CustomComboBox::movedRow(int key, int from) const {
	const auto last = count() - 1;
	auto row = from;
	switch (key) {
	case Qt::Key_Home: row = 0; break;
	case Qt::Key_End: row = last; break;
	case Qt::Key_Up: row = from - 1; break;
	case Qt::Key_Down: row = from + 1; break;
	case Qt::Key_PageUp: row = from - pageStep(); break;
	case Qt::Key_PageDown: row = from + pageStep(); break;
	}
	// The ends hold instead of wrapping: with 5 rows, a page of 10 down from row 2 stops at 4. An
	// empty list would give 0, so callers check count() first.
	return std::clamp(row, 0, std::max(last, 0));
}

void CustomComboBox::moveListHighlight(int key) {
	if (count() == 0 || !_listView) {
		return;
	}
	const auto listCurrent = _listView->currentIndex();
	const auto from = listCurrent.isValid()
		? listCurrent.row()
		: std::max(currentRow(), 0);
	const auto index = _model->index(movedRow(key, from), 0);
	// This moves just the highlight; the choice stays until Return or a click takes it over.
	_listView->setCurrentIndex(index);
	_listView->scrollTo(index);
}

void CustomComboBox::moveCurrentByKey(int key) {
	if (count() == 0) {
		return;
	}
	// With the popup closed the keys change the choice itself. At either end the row stays the
	// same, and nothing is sent.
	const auto row = movedRow(key, std::max(currentRow(), 0));
	if (row != currentRow()) {
		setCurrentIndex(row);
		emitActivated(row);
	}
}

void CustomComboBox::keyboardSearch(const QString &text) {
	if (_editable || text.isEmpty() || count() == 0) {
		return;
	}
	const auto now = crl::now();
	if (now - _lastSearchTime > kSearchPause) {
		_searchText.clear();
	}
	_lastSearchTime = now;
	_searchText += text;
	const auto rows = count();
	// The search starts behind the current row and wraps up to and including it. With "Bern",
	// "Bonn", "Basel" and row 0 chosen, "b" goes to Bonn. An "o" soon after looks for "bo", and
	// just the wrapped part finds Bonn again, so the choice stays. An "a" instead goes to Basel.
	const auto start = _current.isValid() ? (currentRow() + 1) : 1;
	const auto matches = [&](int row) {
		return itemText(row).startsWith(_searchText, Qt::CaseInsensitive);
	};
	auto match = -1;
	for (auto row = start; row < rows; ++row) {
		if (matches(row)) {
			match = row;
			break;
		}
	}
	if (match < 0) {
		for (auto row = 0, till = std::min(start, rows); row < till; ++row) {
			if (matches(row)) {
				match = row;
				break;
			}
		}
	}
	if (match >= 0 && match != currentRow()) {
		// The choice changes without an activated signal, unlike a move by the arrow keys.
		setCurrentIndex(match);
	}
}

void CustomComboBox::selectAllOnFocusIfNeeded() {
	if (!_editable || !_selectAllOnFocus) {
		return;
	}
	const auto edit = QPointer<QLineEdit>(_lineEdit);
	// The selection waits for the next turn of the event loop. A mouse press that brought the
	// focus is handled after the focus event and would set the cursor, dropping a selection made
	// at once.
	QTimer::singleShot(0, this, [=] {
		if (edit) {
			edit->selectAll();
		}
	});
}

bool CustomComboBox::focusStaysInside(QWidget *focus) const {
	// The popup hangs on the window and not on the box, so both have to be asked.
	return IsInside(focus, this) || IsInside(focus, _popup);
}

void CustomComboBox::onItemClicked(const QModelIndex &index) {
	if (index.isValid() && index.row() >= 0 && index.row() < count()) {
		setCurrentIndex(index.row());
		emitActivated(index.row());
	}
	hidePopup();
}

void CustomComboBox::onListCurrentChanged(
		const QModelIndex &current,
		const QModelIndex &/*previous*/) {
	if (current.isValid()) {
		emitHighlighted(current.row());
	} else {
		// With no highlighted row the memory is cleared, so the same row can be reported again
		// later.
		_highlightedIndex = -1;
	}
}

bool CustomComboBox::event(QEvent *e) {
	if (!isEnabled()) {
		return QWidget::event(e);
	}
	switch (e->type()) {
	case QEvent::MouseButtonPress: {
		const auto mouse = static_cast<QMouseEvent*>(e);
		if (mouse->button() != Qt::LeftButton) {
			return true;
		}
		const auto hit = _arrowButton->geometry().contains(mouse->pos());
		// In an editable box the text part belongs to the line edit, so just the arrow opens and
		// closes the popup.
		if (_editable && !hit) {
			return true;
		}
		if (_popupShown) {
			if (hit && !_resetDisabled && currentRow() > 0) {
				setCurrentIndex(0);
			}
			hidePopup();
			if (_editable) {
				_lineEdit->setFocus(Qt::OtherFocusReason);
			}
		} else {
			showPopup();
		}
		// The press may have changed the current row or the popup, and both take part in the
		// choice of the arrow's image.
		changeComboBoxStatus();
		return true;
	}
	case QEvent::MouseButtonRelease:
	// A quick second press arrives as a double click. Swallowed here, it leaves the popup as the
	// first press put it.
	case QEvent::MouseButtonDblClick:
		return true;
	case QEvent::KeyPress: {
		const auto key = static_cast<QKeyEvent*>(e);
		const auto code = key->key();
		if (code == Qt::Key_F4 && key->modifiers() == Qt::NoModifier) {
			if (_popupShown) {
				hidePopup();
			} else {
				showPopup();
			}
		} else if (code == Qt::Key_Down
			&& (key->modifiers() & Qt::AltModifier)) {
			if (!_popupShown) {
				showPopup();
			}
		} else if (code == Qt::Key_Escape) {
			hidePopup();
		} else if (code == Qt::Key_Return || code == Qt::Key_Enter) {
			if (_popupShown && !_editable) {
				// Taken over here when the keyboard focus is in the box; with the focus in the
				// list, the list's own filter does the same.
				activateIndex(getHighlightedIndex(QModelIndex()));
				hidePopup();
			} else if (_editable) {
				return forwardKeyToLineEdit(key);
			} else if (_current.isValid()) {
				emitActivated(currentRow());
			}
		} else if (isMoveKey(code)) {
			if (_popupShown) {
				moveListHighlight(code);
			} else {
				moveCurrentByKey(code);
			}
		} else if (_editable) {
			return forwardKeyToLineEdit(key);
		} else {
			const auto text = key->text();
			// Keys such as Backspace carry a control character as text, which must not get into
			// the search.
			if (!text.isEmpty() && text.at(0).isPrint()) {
				keyboardSearch(text);
			}
		}
		return true;
	}
	case QEvent::FocusIn: {
		const auto focus = static_cast<QFocusEvent*>(e);
		if (focus->reason() != Qt::PopupFocusReason && !_popupShown) {
			selectAllOnFocusIfNeeded();
		}
		QWidget::event(e);
		return true;
	}
	case QEvent::FocusOut: {
		QWidget::event(e);
		const auto focus = QApplication::focusWidget();
		if (focusStaysInside(focus)
			|| (_popupShown && widgetContainsGlobalPos(_popup, QCursor::pos()))) {
			return true;
		}
		hidePopup();
		return true;
	}
	case QEvent::HoverEnter:
	case QEvent::HoverLeave:
	case QEvent::HoverMove: {
		// Enter, leave and move are answered by the same test of the real pointer, so the state
		// does not depend on the event's type.
		_hovered = rect().contains(mapFromGlobal(QCursor::pos()));
		updateCursorShape();
		changeComboBoxStatus();
		return true;
	}
	default:
		break;
	}
	return QWidget::event(e);
}

bool CustomComboBox::forwardKeyToLineEdit(QKeyEvent *e) {
	// A key the line edit leaves goes up to its parent, the box: from the
	// focused line edit, or back from a forward. Handed to the line edit
	// again it would come back without end, so it goes on to the box's
	// own parents as from any other field.
	if (_forwardingKey || _lineEdit->hasFocus()) {
		e->ignore();
		return false;
	}
	// A handler of the line edit's signals may delete the box while the key is handled, so the
	// flag is reset only if the box still exists.
	const auto weak = QPointer<CustomComboBox>(this);
	_forwardingKey = true;
	QCoreApplication::sendEvent(_lineEdit, e);
	if (weak) {
		_forwardingKey = false;
	}
	// The forward has taken the key past the box to its parents already.
	e->accept();
	return true;
}

bool CustomComboBox::eventFilter(QObject *object, QEvent *e) {
	if (object != _lineEdit || !_editable || IsQuitting()) {
		return QWidget::eventFilter(object, e);
	}
	switch (e->type()) {
	case QEvent::FocusOut: {
		const auto focus = QApplication::focusWidget();
		if (focusStaysInside(focus)) {
			break;
		}
		const auto cursor = QCursor::pos();
		// The pointer being on the arrow or the popup means the user is about to choose there.
		// Committing the half-typed text first could insert a row or send signals for it.
		if (!widgetContainsGlobalPos(_arrowButton, cursor)
			&& !widgetContainsGlobalPos(_popup, cursor)) {
			if (_textDirty) {
				commitEditableText(false);
			}
			hidePopup();
		}
	} break;
	case QEvent::FocusIn: {
		const auto focus = static_cast<QFocusEvent*>(e);
		if (focus->reason() != Qt::PopupFocusReason && !_popupShown) {
			selectAllOnFocusIfNeeded();
		}
	} break;
	case QEvent::KeyPress: {
		const auto key = static_cast<QKeyEvent*>(e);
		const auto code = key->key();
		if (code == Qt::Key_Escape) {
			hidePopup();
			return true;
		} else if (code == Qt::Key_Return || code == Qt::Key_Enter) {
			// Typed text wins over the highlighted row, even with the popup open. If nothing has
			// been typed since the last commit, Return takes the highlight.
			if (!_popupShown || _textDirty) {
				commitEditableText(true);
				hidePopup();
			} else {
				activateIndex(getHighlightedIndex(QModelIndex()));
				hidePopup();
			}
			return true;
		} else if (code == Qt::Key_Down
			&& (key->modifiers() & Qt::AltModifier)) {
			if (!_popupShown) {
				showPopup();
			}
			return true;
		} else if (isMoveKey(code)) {
			if (_popupShown) {
				moveListHighlight(code);
			} else {
				moveCurrentByKey(code);
			}
			return true;
		} else if (code == Qt::Key_F4
			&& key->modifiers() == Qt::NoModifier) {
			if (_popupShown) {
				hidePopup();
			} else {
				showPopup();
			}
			return true;
		}
	} break;
	default:
		break;
	}
	return QWidget::eventFilter(object, e);
}

void CustomComboBox::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setRenderHint(QPainter::SmoothPixmapTransform);
	p.setBrush(ColorOf(_backgroundColor));
	p.setPen(_st.borderWidth > 0
		? BorderPen(_borderColor, _st.borderWidth)
		: QPen(Qt::NoPen));
	if (!_flat) {
		p.drawRoundedRect(
			QRectF(0.5, 0.5, width() - 1., height() - 1.),
			_st.radius,
			_st.radius);
	}
	if (!_current.isValid()) {
		return;
	}
	const auto icon = _current.data(Qt::DecorationRole).value<QIcon>();
	if (icon.isNull()) {
		return;
	}
	const auto margins = _lineEdit->textMargins();
	const auto contents = _lineEdit->contentsMargins();
	// The icon follows the item's text, not what is typed. With the line at 1, margins of 8, a gap
	// of 14 and a text 60 wide it starts at 83.
	const auto left = _lineEdit->x()
		+ margins.left()
		+ contents.left()
		+ px(14)
		+ QFontMetrics(_lineEdit->font()).horizontalAdvance(
			_current.data(Qt::DisplayRole).toString());
	icon.paint(
		&p,
		QRect(left, 0, px(16), height()),
		Qt::AlignCenter,
		isEnabled() ? QIcon::Normal : QIcon::Disabled,
		QIcon::Off);
}

void CustomComboBox::resizeEvent(QResizeEvent *e) {
	QWidget::resizeEvent(e);
	// At a scale of 1, a width of 200, an arrow of 20 and a margin of 6 leave 172 for the line.
	// The arrow then covers 172 to 191.
	_lineEdit->setGeometry(
		px(1),
		px(1),
		width() - _arrowButton->width() - _st.arrowMargin - px(2),
		height() - px(2));
	_arrowButton->move(
		_lineEdit->width(),
		(height() - _arrowButton->height()) / 2);
}

// Keeps the box in step with the popup, however that was shown or closed. The line edit's state is
// set again from _editable, and hovering is taken as over on closing until the next hover event
// tells otherwise.
void CustomComboBox::popupShownChanged(bool shown) {
	_popupShown = shown;
	_lineEdit->setReadOnly(!_editable);
	_lineEdit->setEnabled(_editable);
	updateCursorShape();
	if (!shown) {
		_hovered = false;
	}
	changeComboBoxStatus();
}

void CustomComboBox::setEditable(bool editable) {
	if (_editable == editable) {
		return;
	}
	_editable = editable;
	_lineEdit->setReadOnly(!editable);
	_lineEdit->setEnabled(editable);
	updateCursorShape();
}

void CustomComboBox::setResetDisabled(bool disabled) {
	if (_resetDisabled != disabled) {
		_resetDisabled = disabled;
	}
}

void CustomComboBox::setFlat(bool flat) {
	if (_flat != flat) {
		_flat = flat;
		update();
	}
}

void CustomComboBox::setSelectAllOnFocus(bool select) {
	if (_selectAllOnFocus != select) {
		_selectAllOnFocus = select;
	}
}

void CustomComboBox::setItemAlignment(int alignment) {
	if (_itemAlignment == alignment) {
		return;
	}
	_itemAlignment = alignment;
	// The alignment is stored in each item, so the existing ones have to be rewritten; new ones
	// get it in applyItemAlignment().
	for (auto row = 0, rows = count(); row != rows; ++row) {
		applyItemAlignment(_model->item(row, 0));
	}
	if (_listView) {
		_listView->viewport()->update();
	}
}

void CustomComboBox::setTextAlignment(int alignment) {
	if (_textAlignment == alignment) {
		return;
	}
	_textAlignment = alignment;
	if (alignment == 2) {
		_lineEdit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
		_lineEdit->setTextMargins(_st.textMarginLeft, 0, px(2), 0);
	} else {
		_lineEdit->setAlignment(((alignment == 1)
			? Qt::AlignHCenter
			: Qt::AlignLeft) | Qt::AlignVCenter);
		_lineEdit->setTextMargins(_st.textMarginLeft, 0, _st.textMarginRight, 0);
	}
}

void CustomComboBox::setPopupPointerRight(bool right) {
	if (_popupPointerRight == right) {
		return;
	}
	_popupPointerRight = right;
	if (_popup) {
		_popup->setPointerRight(right);
	}
}

void CustomComboBox::setInsertPolicy(int policy) {
	// Just 1 to 6 insert or rename a row in commitEditableText(). With other values, 0 among them,
	// typed text that matches no row stays free text.
	if (_insertPolicy != policy) {
		_insertPolicy = policy;
	}
}

void CustomComboBox::setIconPlacement(int placement) {
	_delegate->setIconPlacement(placement);
	update();
}

CustomComboBox::PopupWidget::PopupWidget(CustomComboBox *owner)
: QWidget(owner->window())
, _owner(owner) {
	// A tool window does not grab the mouse as a Qt popup would, which is why eventFilter()
	// watches the whole application for presses outside.
	setWindowFlags(Qt::Tool
		| Qt::FramelessWindowHint
		| Qt::WindowStaysOnTopHint);
	PrepareOutlinedPopup(this);
	// The window may delete the popup, and the list with it, before the
	// box.
	connect(this, &QObject::destroyed, owner, [=] {
		owner->_popup = nullptr;
		owner->_listView = nullptr;
		// When destroyed is sent the PopupWidget part is gone, so its close and hide handlers can
		// no longer report. The box's state is put right from here.
		if (owner->_popupShown) {
			owner->popupShownChanged(false);
		}
	});
	const auto &st = owner->_st;
	const auto b = st.popupBorderWidth + st.popupPadding;
	_layout = new QVBoxLayout(this);
	_layout->setContentsMargins(b, b + st.notchHeight, b, b);
	_layout->setSpacing(0);
}

CustomComboBox::PopupWidget::~PopupWidget() {
	if (_filtering) {
		qApp->removeEventFilter(this);
	}
}

// A value of 1 means the popup is below the box with its notch on top; 0 means above, with the
// notch at the bottom.
void CustomComboBox::PopupWidget::setDirection(int direction) {
	_direction = direction;
	cutToOutline();
}

void CustomComboBox::PopupWidget::setPointerRight(bool right) {
	_pointerRight = right;
	cutToOutline();
	update();
}

QPainterPath CustomComboBox::PopupWidget::outline() const {
	const auto &st = _owner->_st;
	const auto w = width();
	const auto r = st.popupRadius;
	const auto pw = st.notchWidth;
	const auto below = (_direction == 1);
	// For a width of 200, a radius of 8 and a notch of 12 the base runs from 12 to 24 on the left.
	// On the right it runs from 168 to 180 below the box and from 176 to 188 above it.
	auto baseLeft = qreal(pw);
	if (_pointerRight) {
		baseLeft = below ? (w - r - 2 * pw) : (w - 2 * pw);
	}
	return PointerOutline(
		size(),
		r,
		st.notchHeight,
		below,
		baseLeft,
		baseLeft + pw);
}

void CustomComboBox::PopupWidget::cutToOutline() {
	CutPopupToOutline(this, outline(), _owner->_st.popupBorderWidth);
}

bool CustomComboBox::PopupWidget::event(QEvent *e) {
	const auto result = QWidget::event(e);
	if (e->type() == QEvent::Resize) {
		// The outline is made from the popup's size, so the cut has to be renewed with each
		// resize.
		cutToOutline();
	}
	return result;
}

// Runs for events of the whole application while the popup is shown, and returns false throughout,
// so that they still reach their targets. The popup is a window of its own and would not follow
// the main window, so a move of that closes it.
bool CustomComboBox::PopupWidget::eventFilter(QObject *object, QEvent *e) {
	if (e->type() == QEvent::Move) {
		const auto main = HostMainWindow();
		if (main && object == main) {
			close();
		}
	} else if (e->type() == QEvent::MouseButtonPress && isVisible()) {
		const auto mouse = static_cast<QMouseEvent*>(e);
		const auto global = mouse->globalPos().isNull()
			? QCursor::pos()
			: mouse->globalPos();
		if (widgetContainsGlobalPos(this, global)) {
			return false;
		}
		// The box handles its own presses. If the popup were closed here first, the box would find
		// it closed and open it again.
		if (_owner->isVisible() && widgetContainsGlobalPos(_owner, global)) {
			return false;
		}
		close();
	}
	return false;
}

void CustomComboBox::PopupWidget::enterEvent(QEvent *e) {
	setCursor(Qt::PointingHandCursor);
	// With the pointer over the popup the list gets the keys. In an editable box the focus stays
	// in the line edit, so that typing can go on.
	if (!_owner->_editable) {
		_owner->_listView->setFocus(Qt::OtherFocusReason);
		_owner->clearFocus();
	}
	QWidget::enterEvent(e);
}

void CustomComboBox::PopupWidget::leaveEvent(QEvent *e) {
	setCursor(Qt::ArrowCursor);
	if (!_owner->_editable) {
		_owner->_listView->clearFocus();
		_owner->setFocus(Qt::OtherFocusReason);
	}
	QWidget::leaveEvent(e);
}

void CustomComboBox::PopupWidget::paintEvent(QPaintEvent *e) {
	const auto &st = _owner->_st;
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setBrush(ColorOf(st.popupBg));
	p.setPen(BorderPen(st.popupBorderFg, st.popupBorderWidth));
	p.drawPath(outline());
	// The painter has to end before the base class paints, as a widget takes one active painter at
	// a time.
	p.end();
	QWidget::paintEvent(e);
}

void CustomComboBox::PopupWidget::showEvent(QShowEvent *e) {
	QWidget::showEvent(e);
	// The flag keeps the filter installed once and lets closed() remove it in step.
	if (!_filtering) {
		_filtering = true;
		qApp->installEventFilter(this);
	}
	_owner->popupShownChanged(true);
	_owner->syncPopupGeometry();
}

// Closing a visible popup sends both a close and a hide event. The two checks make the second call
// do nothing.
void CustomComboBox::PopupWidget::closed() {
	if (_filtering) {
		_filtering = false;
		qApp->removeEventFilter(this);
	}
	if (_owner->_popupShown) {
		_owner->popupShownChanged(false);
	}
}

void CustomComboBox::PopupWidget::closeEvent(QCloseEvent *e) {
	QWidget::closeEvent(e);
	closed();
}

void CustomComboBox::PopupWidget::hideEvent(QHideEvent *e) {
	QWidget::hideEvent(e);
	closed();
}

CustomComboBox::ListViewWidget::ListViewWidget(
	QWidget *parent,
	CustomComboBox *owner)
: QListView(parent)
, _owner(owner) {
	setAttribute(Qt::WA_Hover);
	setMouseTracking(true);
}

CustomComboBox::ListViewWidget::~ListViewWidget() = default;

void CustomComboBox::ListViewWidget::showEvent(QShowEvent *e) {
	QListView::showEvent(e);
	verticalScrollBar()->hide();
	// The list filters its own events, for the hover of the scroll bar, and those of its viewport,
	// where the mouse moves arrive.
	installEventFilter(this);
	viewport()->installEventFilter(this);
}

void CustomComboBox::ListViewWidget::hideEvent(QHideEvent *e) {
	QListView::hideEvent(e);
	removeEventFilter(this);
	viewport()->removeEventFilter(this);
}

bool CustomComboBox::ListViewWidget::eventFilter(QObject *object, QEvent *e) {
	switch (e->type()) {
	case QEvent::HoverEnter:
		if (object == this) {
			verticalScrollBar()->show();
		}
		break;
	case QEvent::HoverLeave:
		if (object == this) {
			verticalScrollBar()->hide();
		}
		break;
	case QEvent::HoverMove:
	case QEvent::MouseMove: {
		const auto local = (e->type() == QEvent::HoverMove)
			? static_cast<QHoverEvent*>(e)->pos()
			: static_cast<QMouseEvent*>(e)->pos();
		const auto source = static_cast<QWidget*>(object);
		const auto index = indexAt(
			viewport()->mapFrom(window(), source->mapTo(window(), local)));
		if (index.isValid() && index != currentIndex()) {
			setCurrentIndex(index);
		}
	} break;
	case QEvent::KeyPress: {
		const auto code = static_cast<QKeyEvent*>(e)->key();
		if (code == Qt::Key_Return || code == Qt::Key_Enter) {
			const auto row = currentIndex().row();
			if (row >= 0 && row < _owner->count()) {
				// With the pointer over the popup the list may hold the focus, and the box does
				// not see these keys itself. An empty list gives row -1, which the check drops.
				_owner->setCurrentIndex(row);
				_owner->emitActivated(row);
			}
			_owner->hidePopup();
		} else if (code == Qt::Key_Escape) {
			_owner->hidePopup();
		}
	} break;
	default:
		break;
	}
	return QListView::eventFilter(object, e);
}

CustomComboBox::ItemViewDelegate::ItemViewDelegate(QObject *parent)
: QStyledItemDelegate(parent)
, _st(st::defaultComboBox) {
}

CustomComboBox::ItemViewDelegate::~ItemViewDelegate() = default;

void CustomComboBox::ItemViewDelegate::paint(
		QPainter *painter,
		const QStyleOptionViewItem &option,
		const QModelIndex &index) const {
	const auto icon = index.data(Qt::DecorationRole).value<QIcon>();
	if (icon.isNull()) {
		// Rows without an icon are drawn by Qt with the list's style sheet. The rest is drawn by
		// hand to place the icon, so changed colors must be kept alike in both.
		QStyledItemDelegate::paint(painter, option, index);
		return;
	}
	painter->save();
	painter->setRenderHint(QPainter::Antialiasing);
	const auto selected = (option.state & QStyle::State_Selected);
	const auto over = (option.state & QStyle::State_MouseOver);
	painter->setPen(Qt::NoPen);
	if (selected || over) {
		painter->setBrush(ColorOf(selected
			? _st.itemBgSelected
			: _st.itemBgOver));
		painter->drawRoundedRect(option.rect, _st.popupRadius, _st.popupRadius);
	} else {
		painter->fillRect(option.rect, ColorOf(_st.popupBg));
	}
	painter->setPen(ColorOf(selected ? _st.itemFgSelected : _st.itemFg));
	painter->setFont(option.font);

	const auto r = option.rect.adjusted(px(2), 0, 0, px(2));
	const auto iconSize = px(16);
	const auto gap = px(4);
	const auto text = index.data(Qt::DisplayRole).toString();
	const auto align = Qt::Alignment(
		index.data(Qt::TextAlignmentRole).toInt());
	auto iconRect = QRect();
	// 0 puts the icon at the left edge and 1 at the right, with the text aligned in what is left.
	// 2 puts it right behind the text and other values right before it, icon and text then being
	// aligned as one group.
	switch (_iconPlacement) {
	case 0:
		iconRect = QRect(r.left(), r.top(), iconSize, r.height());
		painter->drawText(
			QRect(
				r.left() + iconSize + gap,
				r.top(),
				r.width() - iconSize - gap,
				r.height()),
			align,
			text);
		break;
	case 1:
		// QRect::right() is one less than left plus width. For a row from 2 to 199 an icon of 16
		// therefore starts at 184.
		iconRect = QRect(r.right() + 1 - iconSize, r.top(), iconSize, r.height());
		painter->drawText(
			QRect(r.left(), r.top(), r.width() - gap - iconSize, r.height()),
			align,
			text);
		break;
	default: {
		const auto metrics = QFontMetrics(option.font);
		const auto elided = metrics.elidedText(
			text,
			Qt::ElideRight,
			r.width() - iconSize - gap);
		const auto textWidth = metrics.horizontalAdvance(elided);
		// Centered in 200, a text of 60, an icon of 16 and a gap of 4 form a group of 80 that
		// starts at 60. With placement 2 the icon is at 124, otherwise it is at 60 and the text
		// moves to 80.
		const auto group = QStyle::alignedRect(
			Qt::LeftToRight,
			align,
			QSize(textWidth + iconSize + gap, r.height()),
			r);
		auto textRect = QRect(group.left(), group.top(), textWidth, group.height());
		if (_iconPlacement == 2) {
			iconRect = QRect(
				textRect.right() + 1 + gap,
				group.top(),
				iconSize,
				group.height());
		} else {
			iconRect = QRect(group.left(), group.top(), iconSize, group.height());
			textRect.moveLeft(group.left() + iconSize + gap);
		}
		painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, elided);
	} break;
	}
	// Disabled is asked first, so a selected row of a disabled list still gets the disabled icon.
	const auto mode = !(option.state & QStyle::State_Enabled)
		? QIcon::Disabled
		: selected
		? QIcon::Selected
		: QIcon::Normal;
	icon.paint(painter, iconRect, Qt::AlignCenter, mode, QIcon::Off);
	painter->restore();
}

} // namespace Ui
