#pragma once

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QRectF>
#include <QtCore/QString>

namespace Graphics::Item {
class Base;
} // namespace Graphics::Item

namespace RightBar {

class PropertyChange;

// A code's content typed into the page's box: the elements change as the
// user types, and leaving the box pushes one edit of what changed since it
// took focus. An element locked at focus is not recorded, so not handed.
class ContentEdit final {
public:
	template <typename Item>
	void focused(const QList<Item*> &items) {
		_recorded.clear();
		for (const auto item : items) {
			record(item);
		}
	}
	// Hands `bridge` the recorded ones of `items`, with their text and
	// box at focus and now; nothing when none was recorded.
	template <typename Item>
	void left(
			PropertyChange *bridge,
			const QList<Item*> &items,
			const QString &text) const {
		auto bases = QList<Graphics::Item::Base*>();
		bases.reserve(items.size());
		for (const auto item : items) {
			bases.push_back(item);
		}
		hand(bridge, bases, text);
	}
	void clear() {
		_recorded.clear();
	}

private:
	struct Recorded {
		QString text;
		QRectF rect;
	};

	void record(Graphics::Item::Base *item);
	void hand(
		PropertyChange *bridge,
		const QList<Graphics::Item::Base*> &items,
		const QString &text) const;

	QMap<Graphics::Item::Base*, Recorded> _recorded;

};

} // namespace RightBar
