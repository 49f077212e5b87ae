#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>

namespace RightBar {

// The bound items a form holds that still live, in binding order: an item
// deleted from the canvas while bound leaves a null behind.
template <typename Item>
[[nodiscard]] QList<Item*> LiveItems(const QList<QPointer<Item>> &items) {
	auto result = QList<Item*>();
	result.reserve(items.size());
	for (const auto &item : items) {
		if (item) {
			result.push_back(item.data());
		}
	}
	return result;
}

// The first of them; null when none lives.
template <typename Item>
[[nodiscard]] Item *FirstLive(const QList<QPointer<Item>> &items) {
	for (const auto &item : items) {
		if (item) {
			return item.data();
		}
	}
	return nullptr;
}

} // namespace RightBar
