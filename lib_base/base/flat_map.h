#pragma once

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace base {

// An ordered map kept in one sorted vector of (key, value) pairs. Keys
// must not be changed through an iterator.
template <typename Key, typename Type, typename Compare = std::less<>>
class flat_map {
public:
	using key_type = Key;
	using mapped_type = Type;
	using value_type = std::pair<Key, Type>;
	using size_type = std::size_t;
	using container = std::vector<value_type>;
	using iterator = typename container::iterator;
	using const_iterator = typename container::const_iterator;
	using reverse_iterator = typename container::reverse_iterator;
	using const_reverse_iterator = typename container::const_reverse_iterator;

	flat_map() = default;
	flat_map(std::initializer_list<value_type> values) {
		for (const auto &value : values) {
			insert(value);
		}
	}
	template <typename Iterator>
	flat_map(Iterator from, Iterator till) {
		for (; from != till; ++from) {
			insert(*from);
		}
	}

	[[nodiscard]] size_type size() const { return _data.size(); }
	[[nodiscard]] bool empty() const { return _data.empty(); }
	void clear() { _data.clear(); }
	void reserve(size_type size) { _data.reserve(size); }

	[[nodiscard]] iterator begin() { return _data.begin(); }
	[[nodiscard]] iterator end() { return _data.end(); }
	[[nodiscard]] const_iterator begin() const { return _data.begin(); }
	[[nodiscard]] const_iterator end() const { return _data.end(); }
	[[nodiscard]] const_iterator cbegin() const { return _data.cbegin(); }
	[[nodiscard]] const_iterator cend() const { return _data.cend(); }
	[[nodiscard]] reverse_iterator rbegin() { return _data.rbegin(); }
	[[nodiscard]] reverse_iterator rend() { return _data.rend(); }
	[[nodiscard]] const_reverse_iterator rbegin() const {
		return _data.rbegin();
	}
	[[nodiscard]] const_reverse_iterator rend() const { return _data.rend(); }
	[[nodiscard]] value_type &front() { return _data.front(); }
	[[nodiscard]] const value_type &front() const { return _data.front(); }
	[[nodiscard]] value_type &back() { return _data.back(); }
	[[nodiscard]] const value_type &back() const { return _data.back(); }

	template <typename OtherKey>
	[[nodiscard]] iterator lower_bound(const OtherKey &key) {
		return std::lower_bound(_data.begin(), _data.end(), key, less());
	}
	template <typename OtherKey>
	[[nodiscard]] const_iterator lower_bound(const OtherKey &key) const {
		return std::lower_bound(_data.begin(), _data.end(), key, less());
	}
	template <typename OtherKey>
	[[nodiscard]] iterator upper_bound(const OtherKey &key) {
		return std::upper_bound(_data.begin(), _data.end(), key, greater());
	}
	template <typename OtherKey>
	[[nodiscard]] const_iterator upper_bound(const OtherKey &key) const {
		return std::upper_bound(_data.begin(), _data.end(), key, greater());
	}
	template <typename OtherKey>
	[[nodiscard]] iterator find(const OtherKey &key) {
		const auto i = lower_bound(key);
		return (i != end() && !_compare(key, i->first)) ? i : end();
	}
	template <typename OtherKey>
	[[nodiscard]] const_iterator find(const OtherKey &key) const {
		const auto i = lower_bound(key);
		return (i != end() && !_compare(key, i->first)) ? i : end();
	}
	template <typename OtherKey>
	[[nodiscard]] bool contains(const OtherKey &key) const {
		return find(key) != end();
	}
	template <typename OtherKey>
	[[nodiscard]] size_type count(const OtherKey &key) const {
		return contains(key) ? 1 : 0;
	}

	// Keeps the value already stored under the key, as std::map does.
	std::pair<iterator, bool> insert(const value_type &value) {
		return emplace(value.first, value.second);
	}
	std::pair<iterator, bool> insert(value_type &&value) {
		return emplace(std::move(value.first), std::move(value.second));
	}
	template <typename OtherKey, typename ...Args>
	std::pair<iterator, bool> emplace(OtherKey &&key, Args &&...args) {
		const auto i = lower_bound(key);
		if (i != end() && !_compare(key, i->first)) {
			return { i, false };
		}
		return {
			_data.emplace(
				i,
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
		const auto i = lower_bound(key);
		if (i != end() && !_compare(key, i->first)) {
			i->second = std::forward<Value>(value);
			return { i, false };
		}
		return {
			_data.emplace(
				i,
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

	iterator erase(iterator where) {
		return _data.erase(where);
	}
	iterator erase(const_iterator where) {
		return _data.erase(where);
	}
	iterator erase(const_iterator from, const_iterator till) {
		return _data.erase(from, till);
	}
	template <typename OtherKey>
	size_type erase(const OtherKey &key) {
		const auto i = find(key);
		if (i == end()) {
			return 0;
		}
		_data.erase(i);
		return 1;
	}

	friend bool operator==(const flat_map &a, const flat_map &b) {
		return a._data == b._data;
	}
	friend bool operator!=(const flat_map &a, const flat_map &b) {
		return a._data != b._data;
	}

private:
	[[nodiscard]] auto less() const {
		return [this](const value_type &element, const auto &key) {
			return _compare(element.first, key);
		};
	}
	[[nodiscard]] auto greater() const {
		return [this](const auto &key, const value_type &element) {
			return _compare(key, element.first);
		};
	}

	container _data;
	Compare _compare;

};

} // namespace base
