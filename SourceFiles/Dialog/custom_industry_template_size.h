#pragma once

#include "rpl/event_stream.h"
#include "rpl/lifetime.h"
#include "rpl/producer.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtGui/QFont>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyleOptionComboBox>
#include <QtWidgets/QWidget>

#include <tuple>

class QHBoxLayout;
class QListView;
class QScrollArea;
class QVBoxLayout;

namespace Ui {
class IconButton;
} // namespace Ui

// The list of common template sizes by which industry templates are
// filtered: "All" first, then the sizes of the label-stock task. The owner
// places it by its anchor button, shows it and takes the chosen entries;
// a press outside closes it and unchecks the anchor.
class CustomIndustryTemplateSize : public QWidget {
public:
	// Width, height and the size text shown.
	using Entry = std::tuple<QString, QString, QString>;

	class ItemWidget;

	CustomIndustryTemplateSize(QWidget *parent, Ui::IconButton *anchor);
	~CustomIndustryTemplateSize();

	// Rebuilds the entries from the task's list and chooses "All",
	// without an event.
	void initData();
	// Chooses `entry`; fires chosen when `fire` is set and the choice
	// changed.
	void itemPressed(Entry entry, bool fire);

	[[nodiscard]] rpl::producer<Entry> chosen() const {
		return _chosen.events();
	}
	[[nodiscard]] const Entry &selected() const {
		return _selected;
	}
	[[nodiscard]] QLabel *header() {
		return &_header;
	}
	[[nodiscard]] QScrollArea *scrollArea() const {
		return _scrollArea;
	}
	[[nodiscard]] QWidget *list() const {
		return _list;
	}
	[[nodiscard]] QList<ItemWidget *> items() const;

protected:
	bool eventFilter(QObject *object, QEvent *e) override;
	void showEvent(QShowEvent *e) override;
	void hideEvent(QHideEvent *e) override;

private:
	void addItem(const Entry &entry);

	QLabel _header;
	Entry _selected;
	QList<Entry> _entries;
	QScrollArea *_scrollArea = nullptr;
	QWidget *_list = nullptr;
	QVBoxLayout *_outerLayout = nullptr;
	QVBoxLayout *_listLayout = nullptr;
	rpl::lifetime _lifetime;
	rpl::event_stream<Entry> _chosen;
	QPointer<Ui::IconButton> _anchor;
};

// One size of the list, with a check mark while chosen.
class CustomIndustryTemplateSize::ItemWidget : public QWidget {
public:
	ItemWidget(Entry entry, QWidget *parent);
	~ItemWidget();

	void setSelected(bool selected);
	[[nodiscard]] bool isSelected() const {
		return _selected;
	}
	[[nodiscard]] const Entry &entry() const {
		return _entry;
	}
	[[nodiscard]] QLabel *textLabel() {
		return &_textLabel;
	}
	[[nodiscard]] QLabel *checkLabel() {
		return &_checkLabel;
	}
	[[nodiscard]] rpl::producer<Entry> pressed() const {
		return _pressed.events();
	}

protected:
	void mousePressEvent(QMouseEvent *e) override;
	void enterEvent(QEvent *e) override;
	void leaveEvent(QEvent *e) override;

private:
	QLabel _textLabel;
	QLabel _checkLabel;
	QString _labelStyle;
	QFont _font;
	bool _selected = false;
	QHBoxLayout *_layout = nullptr;
	Entry _entry;
	rpl::event_stream<Entry> _pressed;
};

// A filter combo box that asks its owner for a clear button over its
// arrow while the pointer is on it and a choice other than the first is
// made (1), and to take it away when the pointer leaves (0). The wheel
// never changes the choice.
class CustomComboBoxWithClear : public QComboBox {
public:
	explicit CustomComboBoxWithClear(QWidget *parent);
	~CustomComboBoxWithClear();

	void applyComboBoxStyle(const QString &borderColour, bool showArrow);

	[[nodiscard]] rpl::producer<int> clearRequests() const {
		return _clearRequests.events();
	}
	// False while the owner's clear button covers the arrow.
	void setShowsArrow(bool shows) {
		_showsArrow = shows;
	}
	[[nodiscard]] bool showsArrow() const {
		return _showsArrow;
	}
	// The owner forgets the pointer's stay, so the next entry counts.
	void setHovered(bool hovered) {
		_hovered = hovered;
	}
	[[nodiscard]] bool hovered() const {
		return _hovered;
	}
	[[nodiscard]] QListView *listView() const {
		return _view;
	}

protected:
	void wheelEvent(QWheelEvent *e) override;
	void enterEvent(QEvent *e) override;
	void leaveEvent(QEvent *e) override;

private:
	QStyleOptionComboBox _styleOption;
	rpl::event_stream<int> _clearRequests;
	bool _showsArrow = true;
	bool _hovered = false;
	QListView *_view = nullptr;
};
