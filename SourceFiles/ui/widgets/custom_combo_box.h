/*
 * Declares a drop-down field assembled from separate Qt parts rather than derived from QComboBox:
 * items sit in a QStandardItemModel, and a line edit, an arrow button, a list view and a popup
 * window form the visible side. The popup and the list each hold a pointer back to the box, so
 * what happens in them can be turned into changes of its state. The box tracks two positions apart
 * from each other: the current item as a persistent model index and the highlighted row as a plain
 * number. Outcomes leave through signals that report an index, a text or both as a pair.
 */
#pragma once

#include "styles/style_widgets.h"

#include <QtCore/QModelIndex>
#include <QtCore/QVariant>
#include <QtGui/QFont>
#include <QtGui/QIcon>
#include <QtWidgets/QListView>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QWidget>

// Pointers and function declarations need no full type, which keeps these headers out of the
// includers. Code that calls through one of the accessors below has to include the matching Qt
// header itself.
class QKeyEvent;
class QLineEdit;
class QPainterPath;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QVBoxLayout;

namespace Ui {

// Whether the widget is shown and its global rectangle holds the point.
[[nodiscard]] bool widgetContainsGlobalPos(
	const QWidget *widget,
	const QPoint &globalPos);

// The house combo box: a rounded field with the current text in a line
// edit, an arrow at the right, and the list in a floating popup with a
// pointer aimed at the field. Editable boxes commit typed text into the
// list by an insert policy numbered as Qt's (0 none … 6 alphabetical).
class CustomComboBox : public QWidget {
	Q_OBJECT

public:
	// Declared here and defined after the box, so that the box can hold pointers to them while
	// they in turn refer to the box.
	class PopupWidget;
	class ListViewWidget;
	class ItemViewDelegate;

	explicit CustomComboBox(QWidget *parent = nullptr);
	~CustomComboBox();

	// The default is an invalid QVariant, which isValid() tells apart from real data such as an
	// empty string or 0.
	void addItem(const QString &text, const QVariant &userData = QVariant());
	void addItem(
		const QIcon &icon,
		const QString &text,
		const QVariant &userData = QVariant());
	void removeItem(int index);
	void clear();

	[[nodiscard]] int count() const;
	[[nodiscard]] QString itemText(int index) const;
	[[nodiscard]] QVariant itemData(int index) const;
	[[nodiscard]] int currentIndex() const;
	[[nodiscard]] QString currentText() const;
	[[nodiscard]] QVariant currentData() const;

	void setCurrentIndex(int index);
	void setCurrentText(const QString &text);
	void commitEditableText(bool activate);
	void changeComboBoxStatus();
	void updateCursorShape();
	void showPopup();
	void hidePopup();
	// Answers from the box's own flag, not from the popup's isVisible(), so code that shows or
	// hides the popup must keep _popupShown in step.
	[[nodiscard]] bool isPopupShown() const {
		return _popupShown;
	}

	void setEditable(bool editable);
	[[nodiscard]] bool isEditable() const {
		return _editable;
	}
	void setResetDisabled(bool disabled);
	void setFlat(bool flat);
	void setSelectAllOnFocus(bool select);
	void setItemAlignment(int alignment);
	void setTextAlignment(int alignment);
	void setPopupPointerRight(bool right);
	void setInsertPolicy(int policy);
	[[nodiscard]] int insertPolicy() const {
		return _insertPolicy;
	}
	void setIconPlacement(int placement);

	// This accessor and those below hand out the box's own parts, not copies: a change made
	// through them acts on the live box and doesn't pass through its setters.
	[[nodiscard]] QLineEdit *lineEdit() const {
		return _lineEdit;
	}
	[[nodiscard]] QPushButton *arrowButton() const {
		return _arrowButton;
	}
	[[nodiscard]] PopupWidget *popup() const {
		return _popup;
	}
	[[nodiscard]] ListViewWidget *listView() const {
		return _listView;
	}
	[[nodiscard]] QStandardItemModel *model() const {
		return _model;
	}
	[[nodiscard]] const style::image *arrowImage() const {
		return _arrowImage;
	}

	// Places the popup below or above the box within the screen and the
	// box's window.
	void syncPopupGeometry();

Q_SIGNALS:
	void currentIndexChanged(int index);
	void currentTextChanged(const QString &text);
	void editTextChanged(const QString &text);
	void activated(int index);
	void textActivated(const QString &text);
	void highlighted(int index);
	void textHighlighted(const QString &text);

protected:
	bool event(QEvent *e) override;
	// Returning true from an event filter stops the event before the watched object sees it;
	// returning false lets it go on.
	bool eventFilter(QObject *object, QEvent *e) override;
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	friend class PopupWidget;
	friend class ListViewWidget;

	void onItemClicked(const QModelIndex &index);
	void onListCurrentChanged(
		const QModelIndex &current,
		const QModelIndex &previous);

	void applyLineEditText(const QString &text);
	void syncListCurrent(const QModelIndex &index);
	void emitActivated(int index);
	void emitHighlighted(int index);
	void activateIndex(int index);
	void moveListHighlight(int key);
	void moveCurrentByKey(int key);
	void keyboardSearch(const QString &text);
	bool forwardKeyToLineEdit(QKeyEvent *e);
	void selectAllOnFocusIfNeeded();
	[[nodiscard]] int getHighlightedIndex(const QModelIndex &index) const;
	[[nodiscard]] int currentRow() const;
	[[nodiscard]] int pageStep() const;
	// Being const, it can only work out a row, and the caller has to apply it. The starting row is
	// an argument, so the same arithmetic can serve the highlight and the current item.
	[[nodiscard]] int movedRow(int key, int from) const;
	[[nodiscard]] bool isMoveKey(int key) const;
	void initComboBoxStyle();
	void appendItem(const QIcon *icon, const QString &text, const QVariant &data);
	void insertTextItem(int row, const QString &text);
	void applyItemAlignment(QStandardItem *item) const;
	[[nodiscard]] QString lineEditStyleSheet() const;
	[[nodiscard]] bool focusStaysInside(QWidget *focus) const;
	void popupShownChanged(bool shown);
	void typed(const QString &text);

	bool _editable = false;
	style::ComboBox _st;
	PopupWidget *_popup = nullptr;
	QStandardItemModel *_model = nullptr;
	ListViewWidget *_listView = nullptr;
	QLineEdit *_lineEdit = nullptr;
	QPushButton *_arrowButton = nullptr;
	// In Qt's numbering 3 is InsertAtBottom, so unless setInsertPolicy() changes it, newly typed
	// text belongs after the last item.
	int _insertPolicy = 3;
	QString _searchText;
	qint64 _lastSearchTime = 0;
	ItemViewDelegate *_delegate = nullptr;
	bool _hovered = false;
	bool _popupShown = false;
	bool _resetDisabled = false;
	style::color _backgroundColor;
	style::color _borderColor;
	style::color _textColor;
	const style::image *_arrowImage = nullptr;
	// The model adjusts this index as rows come and go: if it is at row 3 and row 1 is removed, it
	// reads row 2. Removing its own row makes it invalid, and row() is then -1.
	QPersistentModelIndex _current;
	QFont _font;
	QString _lastText;
	// A plain number, unlike _current, so the model doesn't shift it when rows are inserted or
	// removed; -1 means no row.
	int _highlightedIndex = -1;
	bool _textDirty = false;
	bool _committing = false;
	bool _forwardingKey = false;
	bool _flat = false;
	bool _selectAllOnFocus = false;
	int _itemAlignment = 0;
	int _textAlignment = 0;
	bool _popupPointerRight = false;

};

// The floating window of the list.
class CustomComboBox::PopupWidget : public QWidget {
public:
	// The raw owner pointer isn't cleared when the box is destroyed, so the popup must not outlive
	// the box or use it during late teardown.
	explicit PopupWidget(CustomComboBox *owner);
	~PopupWidget();

	// 1 below the box (pointer on top), 0 above it.
	[[nodiscard]] int direction() const {
		return _direction;
	}
	void setDirection(int direction);
	void setPointerRight(bool right);
	// Hides QWidget::layout(), which isn't virtual: a call through a QWidget pointer still gets
	// the base version and a plain QLayout.
	[[nodiscard]] QVBoxLayout *layout() const {
		return _layout;
	}

protected:
	bool event(QEvent *e) override;
	bool eventFilter(QObject *object, QEvent *e) override;
	// The parameter type must match the base class of the Qt in use; override turns a mismatch
	// into a compile error instead of a handler that is silently skipped.
	void enterEvent(QEvent *e) override;
	void leaveEvent(QEvent *e) override;
	void paintEvent(QPaintEvent *e) override;
	// Closing a visible widget delivers a close event and, once that is accepted, a hide event as
	// well, so work placed in both handlers runs twice for one close.
	void closeEvent(QCloseEvent *e) override;
	void showEvent(QShowEvent *e) override;
	void hideEvent(QHideEvent *e) override;

private:
	void closed();
	[[nodiscard]] QPainterPath outline() const;
	void cutToOutline();

	int _direction = 1;
	bool _pointerRight = false;
	CustomComboBox *_owner = nullptr;
	QVBoxLayout *_layout = nullptr;
	bool _filtering = false;

};

// The list shown for the box. Parent and owner are separate arguments because the widget it sits
// in need not be the box; reach the box through _owner, not parentWidget().
class CustomComboBox::ListViewWidget : public QListView {
public:
	ListViewWidget(QWidget *parent, CustomComboBox *owner);
	~ListViewWidget();

protected:
	bool eventFilter(QObject *object, QEvent *e) override;
	void showEvent(QShowEvent *e) override;
	void hideEvent(QHideEvent *e) override;

private:
	CustomComboBox *_owner = nullptr;

};

// Paints items that carry an icon: 0 icon left, 1 icon right, 2 text then
// icon as a group, 3 icon then text as a group.
class CustomComboBox::ItemViewDelegate : public QStyledItemDelegate {
public:
	// A view doesn't take ownership of its delegate, so the parent passed here is what deletes it.
	explicit ItemViewDelegate(QObject *parent);
	~ItemViewDelegate();

	// Only stores the number, without a range check or a repaint; a view already on screen needs
	// an update to show the new placement.
	void setIconPlacement(int placement) {
		_iconPlacement = placement;
	}
	[[nodiscard]] int iconPlacement() const {
		return _iconPlacement;
	}

	void paint(
		QPainter *painter,
		const QStyleOptionViewItem &option,
		const QModelIndex &index) const override;

private:
	int _iconPlacement = 0;
	// A separate object from the box's _st: assigning to one leaves the other as it was.
	style::ComboBox _st;

};

} // namespace Ui
