#pragma once

#include <QtCore/QPoint>
#include <QtCore/QSize>

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

class QPainter;

namespace style {
namespace internal {

// Parts painted one over another at their offsets; the extent is the box
// that holds them all, measured on first use.
template <typename Part>
class PartsData {
public:
	explicit PartsData(std::initializer_list<Part> parts) : _parts(parts) {
	}
	PartsData(const PartsData &other) = delete;
	PartsData &operator=(const PartsData &other) = delete;

	[[nodiscard]] bool empty() const {
		return _parts.empty();
	}
	[[nodiscard]] int width() const {
		if (_width < 0) {
			_width = 0;
			for (const auto &part : _parts) {
				_width = std::max(_width, part.offset().x() + part.width());
			}
		}
		return _width;
	}
	[[nodiscard]] int height() const {
		if (_height < 0) {
			_height = 0;
			for (const auto &part : _parts) {
				_height = std::max(
					_height,
					part.offset().y() + part.height());
			}
		}
		return _height;
	}
	[[nodiscard]] const std::vector<Part> &parts() const {
		return _parts;
	}

	void paint(QPainter &p, const QPoint &pos, int outerw) const {
		for (const auto &part : _parts) {
			part.paint(p, pos, outerw);
		}
	}

protected:
	~PartsData() = default;

private:
	std::vector<Part> _parts;
	mutable int _width = -1;
	mutable int _height = -1;

};

// A field of a style record. The handle that built the data owns it;
// copies share it without owning.
template <typename Data, typename Part>
class PartsHandle {
public:
	PartsHandle() = default;
	PartsHandle(std::initializer_list<Part> parts)
	: _data(new Data(parts))
	, _owner(true) {
	}
	PartsHandle(const PartsHandle &other) : _data(other._data) {
	}
	PartsHandle(PartsHandle &&other) noexcept
	: _data(std::exchange(other._data, nullptr))
	, _owner(std::exchange(other._owner, false)) {
	}
	~PartsHandle() {
		if (_owner) {
			delete std::exchange(_data, nullptr);
		}
	}

	[[nodiscard]] bool empty() const {
		return !_data || _data->empty();
	}
	[[nodiscard]] int width() const {
		return _data ? _data->width() : 0;
	}
	[[nodiscard]] int height() const {
		return _data ? _data->height() : 0;
	}
	[[nodiscard]] QSize size() const {
		return QSize(width(), height());
	}
	[[nodiscard]] const Data *data() const {
		return _data;
	}

	void paint(QPainter &p, const QPoint &pos, int outerw) const {
		if (_data) {
			_data->paint(p, pos, outerw);
		}
	}
	void paint(QPainter &p, int x, int y, int outerw) const {
		paint(p, QPoint(x, y), outerw);
	}

protected:
	// Assignment lives in each field type, so that a broken invariant is
	// reported from that type's own source.
	PartsHandle &operator=(const PartsHandle &other) = delete;
	PartsHandle &operator=(PartsHandle &&other) = delete;

	void share(const PartsHandle &other) {
		_data = other._data;
	}
	void take(PartsHandle &other) {
		_data = std::exchange(other._data, nullptr);
		_owner = std::exchange(other._owner, false);
	}

	Data *_data = nullptr;
	bool _owner = false;

};

} // namespace internal
} // namespace style
