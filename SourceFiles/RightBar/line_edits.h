#pragma once

#include "Graphics/items/commands/base.h"
#include "RightBar/line_property.h"
#include "RightBar/property_change.h"
#include "base/basic_types.h"
#include "rpl/lifetime.h"
#include "rpl/with_next.h"

#include <QtCore/QList>
#include <QtCore/QMetaObject>
#include <QtGui/QPen>

#include <gsl/pointers>

namespace RightBar {

// The line style and width edits of the pages whose items draw with a pen
// (lines and shapes). Each records one change for the unlocked items of
// the selection, with the values they had; locked items keep theirs.

template <typename Item>
void RecordLineStyle(
		gsl::not_null<PropertyChange*> bridge,
		const QList<Item*> &items,
		int index) {
	auto edited = PropertyChange::Items();
	auto olds = QList<int>();
	for (const auto item : items) {
		if (!item->isLocked()) {
			edited.push_back(item);
			olds.push_back(LineStyleIndexOfPen(item->pen()));
		}
	}
	if (!edited.isEmpty()) {
		bridge->onLineStyleChanged(edited, olds, index);
	}
}

// Nothing is recorded when no unlocked item changes width.
template <typename Item>
void RecordLineWidth(
		gsl::not_null<PropertyChange*> bridge,
		const QList<Item*> &items,
		double width) {
	auto edited = PropertyChange::Items();
	auto olds = QList<double>();
	auto changed = false;
	for (const auto item : items) {
		if (!item->isLocked()) {
			edited.push_back(item);
			olds.push_back(item->pen().widthF() - 2);
			changed = changed || (olds.back() != width);
		}
	}
	if (changed) {
		bridge->onLineWidthChanged(edited, olds, width);
	}
}

// The style and width boxes of a page wired to its bound items. Only the
// user's choice records a change: a box's activation (also of the entry
// already current) or a width typed into it. What the page shows in the
// boxes records nothing, whether it sets them through show() or not.
template <typename Item>
class LineEdits final {
public:
	LineEdits(
			gsl::not_null<LineProperty*> property,
			Fn<PropertyChange*()> bridge,
			Fn<QList<Item*>()> items)
	: _property(property)
	, _bridge(std::move(bridge))
	, _items(std::move(items)) {
		const auto style = property->styleBox();
		const auto width = property->widthBox();
		_connections[0] = QObject::connect(
			style,
			&Ui::CustomComboBox::activated,
			style,
			[=](int index) { styleChosen(index); });
		_connections[1] = QObject::connect(
			width,
			&Ui::CustomComboBox::activated,
			width,
			[=](int index) {
				if (index >= 0) {
					widthChosen(width->itemText(index));
				}
			});
		property->typedWidths(
		) | rpl::with_next([=](const QString &text) {
			widthChosen(text);
		}, _lifetime);
	}
	LineEdits(const LineEdits &) = delete;
	LineEdits &operator=(const LineEdits &) = delete;
	~LineEdits() {
		for (const auto &connection : _connections) {
			QObject::disconnect(connection);
		}
	}

	// Both boxes from the pen of the page's reference item.
	void show(const QPen &pen) {
		showStyle(pen);
		showWidth(pen);
	}

	// The box that the undone or redone command `id` changed.
	void refresh(int id, const QPen &pen) {
		namespace Command = Graphics::Item::Command;
		if (id == Command::LineStyleId) {
			showStyle(pen);
		} else if (id == Command::LineWidthId) {
			showWidth(pen);
		}
	}

private:
	void showStyle(const QPen &pen) {
		_updating = true;
		_property->styleBox()->setCurrentIndex(LineStyleIndexOfPen(pen));
		_updating = false;
	}
	void showWidth(const QPen &pen) {
		_updating = true;
		ShowLineWidth(_property->widthBox(), pen);
		_updating = false;
	}

	void styleChosen(int index) {
		if (_updating) {
			return;
		}
		if (const auto bridge = _bridge()) {
			RecordLineStyle(bridge, _items(), index);
		}
	}

	void widthChosen(const QString &text) {
		const auto bridge = _updating ? nullptr : _bridge();
		if (!bridge) {
			return;
		}
		const auto items = _items();
		// A text that is no number records nothing; either way the box
		// shows the width the items then have.
		if (const auto width = LineWidthFromText(text)) {
			RecordLineWidth(bridge, items, *width);
		}
		if (!items.isEmpty()) {
			showWidth(items.front()->pen());
		}
	}

	const gsl::not_null<LineProperty*> _property;
	const Fn<PropertyChange*()> _bridge;
	const Fn<QList<Item*>()> _items;
	QMetaObject::Connection _connections[2];
	bool _updating = false;
	rpl::lifetime _lifetime;

};

} // namespace RightBar
