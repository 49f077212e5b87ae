/*
 * Fills memory through OpenSSL in pieces, because RAND_bytes takes an int length: 3000000000 bytes
 * go as 2147483647, then 852516353.
 */
#include "base/random.h"

#include "base/assertion.h"

#include <openssl/rand.h>

#include <algorithm>
#include <climits>

namespace base {

void RandomFill(void *data, std::size_t size) {
	auto bytes = static_cast<unsigned char*>(data);
	while (size > 0) {
		const auto chunk = std::min(size, std::size_t(INT_MAX));
		const auto result = (RAND_bytes(bytes, int(chunk)) == 1);
		Assert(result);

		bytes += chunk;
		size -= chunk;
	}
}

} // namespace base
