#pragma once

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace base {

// An ordered set kept in one sorted vector: cheap to walk and to search,
// inserting and erasing move the elements after the place.
template <typename Type, typename Compare = std::less<>>
class flat_set {
public:
	using value_type = Type;
	using key_type = Type;
	using size_type = std::size_t;
	using container = std::vector<Type>;
	using iterator = typename container::const_iterator;
	using const_iterator = typename container::const_iterator;
	using reverse_iterator = typename container::const_reverse_iterator;
	using const_reverse_iterator = typename container::const_reverse_iterator;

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

	[[nodiscard]] size_type size() const { return _data.size(); }
	[[nodiscard]] bool empty() const { return _data.empty(); }
	void clear() { _data.clear(); }
	void reserve(size_type size) { _data.reserve(size); }

	[[nodiscard]] const_iterator begin() const { return _data.begin(); }
	[[nodiscard]] const_iterator end() const { return _data.end(); }
	[[nodiscard]] const_iterator cbegin() const { return _data.cbegin(); }
	[[nodiscard]] const_iterator cend() const { return _data.cend(); }
	[[nodiscard]] const_reverse_iterator rbegin() const {
		return _data.rbegin();
	}
	[[nodiscard]] const_reverse_iterator rend() const { return _data.rend(); }
	[[nodiscard]] const Type &front() const { return _data.front(); }
	[[nodiscard]] const Type &back() const { return _data.back(); }

	template <typename Key>
	[[nodiscard]] const_iterator lower_bound(const Key &key) const {
		return std::lower_bound(_data.begin(), _data.end(), key, _compare);
	}
	template <typename Key>
	[[nodiscard]] const_iterator upper_bound(const Key &key) const {
		return std::upper_bound(_data.begin(), _data.end(), key, _compare);
	}
	template <typename Key>
	[[nodiscard]] const_iterator find(const Key &key) const {
		const auto i = lower_bound(key);
		return (i != end() && !_compare(key, *i)) ? i : end();
	}
	template <typename Key>
	[[nodiscard]] bool contains(const Key &key) const {
		return find(key) != end();
	}
	template <typename Key>
	[[nodiscard]] size_type count(const Key &key) const {
		return contains(key) ? 1 : 0;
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
		const auto i = lower_bound(value);
		if (i != end() && !_compare(value, *i)) {
			return { i, false };
		}
		return { _data.insert(i, std::move(value)), true };
	}

	iterator erase(const_iterator where) {
		return _data.erase(where);
	}
	iterator erase(const_iterator from, const_iterator till) {
		return _data.erase(from, till);
	}
	template <typename Key>
	size_type erase(const Key &key) {
		const auto i = find(key);
		if (i == end()) {
			return 0;
		}
		_data.erase(i);
		return 1;
	}

	friend bool operator==(const flat_set &a, const flat_set &b) {
		return a._data == b._data;
	}
	friend bool operator!=(const flat_set &a, const flat_set &b) {
		return a._data != b._data;
	}
	friend bool operator<(const flat_set &a, const flat_set &b) {
		return a._data < b._data;
	}

private:
	container _data;
	Compare _compare;

};

} // namespace base
