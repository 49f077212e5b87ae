#pragma once

#include <QtCore/QObject>

#include <vector>

namespace Tests {

// Children of a type, found by dynamic_cast: findChild relies on the meta
// object, which many widget classes of the program do not declare.
template <typename Type>
[[nodiscard]] std::vector<Type*> FindChildren(const QObject *parent) {
	auto result = std::vector<Type*>();
	for (const auto child : parent->findChildren<QObject*>()) {
		if (const auto typed = dynamic_cast<Type*>(child)) {
			result.push_back(typed);
		}
	}
	return result;
}

template <typename Type>
[[nodiscard]] Type *FindChild(const QObject *parent) {
	const auto all = FindChildren<Type>(parent);
	return all.empty() ? nullptr : all.front();
}

} // namespace Tests
