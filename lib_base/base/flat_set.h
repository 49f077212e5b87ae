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
	using typename parent::iterator;

	using parent::parent;

	template <typename ...Args>
	std::pair<iterator, bool> emplace(Args &&...args) {
		return this->insert(Type(std::forward<Args>(args)...));
	}

};

} // namespace base
