#include "base/crc32.h"

#include <array>

namespace base {
namespace {

class Crc32Table {
public:
	Crc32Table() {
		constexpr auto kPolynomial = uint32(0x04C11DB7);
		for (auto i = 0; i != 256; ++i) {
			auto value = reflect(uint32(i), 8) << 24;
			for (auto bit = 0; bit != 8; ++bit) {
				value = (value << 1) ^ ((value & (1U << 31)) ? kPolynomial : 0);
			}
			_data[i] = reflect(value, 32);
		}
	}

	[[nodiscard]] uint32 operator[](int index) const {
		return _data[index];
	}

private:
	[[nodiscard]] static uint32 reflect(uint32 value, int bits) {
		auto result = uint32(0);
		for (auto i = 0; i != bits; ++i) {
			if (value & (uint32(1) << i)) {
				result |= uint32(1) << (bits - 1 - i);
			}
		}
		return result;
	}

	std::array<uint32, 256> _data = { { 0 } };

};

} // namespace

int32 crc32(const void *data, int len) {
	static const auto kTable = Crc32Table();

	if (len <= 0 || !data) {
		return 0;
	}
	const auto bytes = static_cast<const uchar*>(data);
	auto crc = uint32(0xFFFFFFFF);
	for (auto i = 0; i != len; ++i) {
		crc = kTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
	}
	return int32(crc ^ uint32(0xFFFFFFFF));
}

} // namespace base
