#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

namespace base::details {

struct flat_key_is_element {
	template <typename Element>
	const Element &operator()(const Element &element) const {
		return element;
	}
};

struct flat_key_is_first {
	template <typename Pair>
	const auto &operator()(const Pair &pair) const {
		return pair.first;
	}
};

// The one sorted vector under flat_map and flat_set: elements ordered by
// the key that `KeyOf` reads from each of them, every key at most once.
// Emplacing is left to the two containers; with `MutableElements` false
// the elements are reached only through const iterators.
template <
	typename Element,
	typename KeyOf,
	typename Compare,
	bool MutableElements>
class flat_sorted {
public:
	using size_type = std::size_t;
	using container = std::vector<Element>;
	using const_iterator = typename container::const_iterator;
	using const_reverse_iterator = typename container::const_reverse_iterator;
	using iterator = std::conditional_t<
		MutableElements,
		typename container::iterator,
		const_iterator>;
	using reverse_iterator = std::conditional_t<
		MutableElements,
		typename container::reverse_iterator,
		const_reverse_iterator>;

	flat_sorted() = default;
	flat_sorted(std::initializer_list<Element> elements) {
		insert(elements.begin(), elements.end());
	}
	template <typename Iterator>
	flat_sorted(Iterator from, Iterator till) {
		insert(from, till);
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
	[[nodiscard]] decltype(auto) front() { return *begin(); }
	[[nodiscard]] const Element &front() const { return _data.front(); }
	[[nodiscard]] decltype(auto) back() { return *rbegin(); }
	[[nodiscard]] const Element &back() const { return _data.back(); }

	template <typename Key>
	[[nodiscard]] iterator lower_bound(const Key &key) {
		return lowerBound(_data, key);
	}
	template <typename Key>
	[[nodiscard]] const_iterator lower_bound(const Key &key) const {
		return lowerBound(_data, key);
	}
	template <typename Key>
	[[nodiscard]] iterator upper_bound(const Key &key) {
		return upperBound(_data, key);
	}
	template <typename Key>
	[[nodiscard]] const_iterator upper_bound(const Key &key) const {
		return upperBound(_data, key);
	}
	template <typename Key>
	[[nodiscard]] iterator find(const Key &key) {
		return findIn(*this, key);
	}
	template <typename Key>
	[[nodiscard]] const_iterator find(const Key &key) const {
		return findIn(*this, key);
	}
	template <typename Key>
	[[nodiscard]] bool contains(const Key &key) const {
		return find(key) != end();
	}
	template <typename Key>
	[[nodiscard]] size_type count(const Key &key) const {
		return contains(key) ? 1 : 0;
	}

	// Keeps the element already stored under its key, as std::map does.
	std::pair<iterator, bool> insert(const Element &element) {
		return insert(Element(element));
	}
	std::pair<iterator, bool> insert(Element &&element) {
		const auto [where, found] = place(KeyOf()(element));
		if (found) {
			return { where, false };
		}
		return { insertAt(where, std::move(element)), true };
	}
	template <typename Iterator>
	void insert(Iterator from, Iterator till) {
		for (; from != till; ++from) {
			insert(*from);
		}
	}

	iterator erase(const_iterator where) {
		return _data.erase(where);
	}
	iterator erase(const_iterator from, const_iterator till) {
		return _data.erase(from, till);
	}
	template <
		typename Key,
		typename = std::enable_if_t<
			!std::is_convertible_v<const Key&, const_iterator>>>
	size_type erase(const Key &key) {
		const auto i = find(key);
		if (i == end()) {
			return 0;
		}
		_data.erase(i);
		return 1;
	}

	friend bool operator==(const flat_sorted &a, const flat_sorted &b) {
		return a._data == b._data;
	}
	friend bool operator!=(const flat_sorted &a, const flat_sorted &b) {
		return a._data != b._data;
	}
	friend bool operator<(const flat_sorted &a, const flat_sorted &b) {
		return a._data < b._data;
	}

protected:
	// Where `key` belongs: the place and whether that key is already there.
	template <typename Key>
	[[nodiscard]] std::pair<iterator, bool> place(const Key &key) {
		const auto i = lower_bound(key);
		return { i, holds(i, key) };
	}

	// Makes the element in the vector at `where`, found by place().
	template <typename ...Args>
	iterator insertAt(const_iterator where, Args &&...args) {
		return _data.emplace(where, std::forward<Args>(args)...);
	}

private:
	template <typename Data, typename Key>
	[[nodiscard]] auto lowerBound(Data &data, const Key &key) const {
		return std::lower_bound(
			data.begin(),
			data.end(),
			key,
			[&](const Element &element, const Key &value) {
				return _compare(KeyOf()(element), value);
			});
	}
	template <typename Data, typename Key>
	[[nodiscard]] auto upperBound(Data &data, const Key &key) const {
		return std::upper_bound(
			data.begin(),
			data.end(),
			key,
			[&](const Key &value, const Element &element) {
				return _compare(value, KeyOf()(element));
			});
	}
	template <typename Self, typename Key>
	[[nodiscard]] static auto findIn(Self &self, const Key &key) {
		const auto i = self.lower_bound(key);
		return self.holds(i, key) ? i : self.end();
	}
	template <typename Iterator, typename Key>
	[[nodiscard]] bool holds(Iterator i, const Key &key) const {
		return (i != _data.end()) && !_compare(key, KeyOf()(*i));
	}

	container _data;
	Compare _compare;

};

} // namespace base::details
