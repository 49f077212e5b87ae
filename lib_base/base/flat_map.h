#pragma once

#include "base/flat_sorted.h"

#include <functional>
#include <initializer_list>
#include <tuple>
#include <utility>

namespace base {

// An ordered map kept in one sorted vector of (key, value) pairs. Keys
// must not be changed through an iterator.
template <typename Key, typename Type, typename Compare = std::less<>>
class flat_map : public details::flat_sorted<
		std::pair<Key, Type>,
		details::flat_key_is_first,
		Compare,
		true> {
	using parent = details::flat_sorted<
		std::pair<Key, Type>,
		details::flat_key_is_first,
		Compare,
		true>;

public:
	using key_type = Key;
	using mapped_type = Type;
	using value_type = std::pair<Key, Type>;
	using typename parent::iterator;

	using parent::parent;

	template <typename OtherKey, typename ...Args>
	std::pair<iterator, bool> emplace(OtherKey &&key, Args &&...args) {
		const auto [where, found] = this->place(key);
		if (found) {
			return { where, false };
		}
		return {
			this->insertAt(
				where,
				std::piecewise_construct,
				std::forward_as_tuple(std::forward<OtherKey>(key)),
				std::forward_as_tuple(std::forward<Args>(args)...)),
			true,
		};
	}
	template <typename OtherKey, typename ...Args>
	std::pair<iterator, bool> try_emplace(OtherKey &&key, Args &&...args) {
		return emplace(
			std::forward<OtherKey>(key),
			std::forward<Args>(args)...);
	}
	template <typename OtherKey, typename Value>
	std::pair<iterator, bool> insert_or_assign(OtherKey &&key, Value &&value) {
		const auto [where, found] = this->place(key);
		if (found) {
			where->second = std::forward<Value>(value);
			return { where, false };
		}
		return {
			this->insertAt(
				where,
				std::forward<OtherKey>(key),
				std::forward<Value>(value)),
			true,
		};
	}

	Type &operator[](const Key &key) {
		return emplace(key).first->second;
	}
	Type &operator[](Key &&key) {
		return emplace(std::move(key)).first->second;
	}

};

} // namespace base
