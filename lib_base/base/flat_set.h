#pragma once

#include "base/flat_sorted.h"

#include <functional>
#include <initializer_list>
#include <utility>

namespace base {

// An ordered set kept in one sorted vector: cheap to walk and to search,
// inserting and erasing move the elements after the place.
template <typename Type, typename Compare = std::less<>>
class flat_set : public details::flat_sorted<
		Type,
		details::flat_key_is_element,
		Compare,
		false> {
	using parent = details::flat_sorted<
		Type,
		details::flat_key_is_element,
		Compare,
		false>;

public:
	using value_type = Type;
	using key_type = Type;
	using typename parent::size_type;
	using typename parent::container;
	using typename parent::iterator;
	using typename parent::const_iterator;
	using typename parent::reverse_iterator;
	using typename parent::const_reverse_iterator;

	flat_set() = default;
	flat_set(std::initializer_list<Type> values) {
		for (const auto &value : values) {
			insert(value);
		}
	}
	template <typename Iterator>
	flat_set(Iterator from, Iterator till) {
		for (; from != till; ++from) {
			insert(*from);
		}
	}

	std::pair<iterator, bool> insert(const Type &value) {
		return emplace(value);
	}
	std::pair<iterator, bool> insert(Type &&value) {
		return emplace(std::move(value));
	}
	template <typename ...Args>
	std::pair<iterator, bool> emplace(Args &&...args) {
		auto value = Type(std::forward<Args>(args)...);
		const auto [where, found] = this->place(value);
		if (found) {
			return { where, false };
		}
		return { this->insertAt(where, std::move(value)), true };
	}

};

} // namespace base
