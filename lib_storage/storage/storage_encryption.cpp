/*
 * Derives cache keys and runs AES-256 in counter mode over buffers in place. A passcode and a salt
 * become a 256-byte key, and that key with a file's own salt is reduced to a cipher key and a
 * starting counter. Processing works on a copy of that counter, so block-aligned pieces of a
 * stream can be handled in any order.
 */
#include "storage/storage_encryption.h"

#include "base/assertion.h"

#include <openssl/evp.h>

#include <limits>

namespace Storage {
namespace {

// Both counts shape the resulting key: after a change the same passcode no longer opens existing
// files.
constexpr auto kCacheIterationsEmpty = 4;
constexpr auto kCacheIterationsPasscode = 4000;

// Adds `value` to a 128-bit big-endian counter, carrying towards byte 0.
void AddToCounter(std::array<uchar, CtrState::kIvSize> &counter, uint64 value) {
	// Goes from the last byte up. Adding 1 to a counter ending in 00 FF makes 0x100 there, which
	// leaves 00 and carries 1, so it ends in 01 00.
	auto carry = uint64(0);
	for (auto i = CtrState::kIvSize; i != 0;) {
		--i;
		const auto sum = uint64(counter[i]) + (value & 0xFF) + carry;
		counter[i] = uchar(sum & 0xFF);
		carry = sum >> 8;
		value >>= 8;
		if (!value && !carry) {
			break;
		}
	}
}

} // namespace

std::array<uchar, kSha256Size> Sha256(
		std::initializer_list<gsl::span<const uchar>> parts) {
	auto result = std::array<uchar, kSha256Size>();
	const auto context = EVP_MD_CTX_new();
	Assert(context != nullptr);
	auto ok = (EVP_DigestInit_ex(context, EVP_sha256(), nullptr) == 1);
	for (const auto &part : parts) {
		// After one failure the remaining steps are skipped, but the context is still freed before
		// the assertion.
		ok = ok && (EVP_DigestUpdate(context, part.data(), part.size()) == 1);
	}
	ok = ok && (EVP_DigestFinal_ex(context, result.data(), nullptr) == 1);
	EVP_MD_CTX_free(context);
	Assert(ok);
	return result;
}

void CtrState::process(gsl::span<uchar> data, int64 offset) const {
	Expects((data.size() % kBlockSize) == 0);
	Expects((offset % kBlockSize) == 0);

	const auto blockIndex = offset / kBlockSize;
	Expects(blockIndex >= 0);

	if (data.empty()) {
		return;
	}
	// Each block uses the next counter value, so offset 48 starts at the initial counter plus 3.
	auto counter = iv;
	AddToCounter(counter, uint64(blockIndex));

	const auto context = EVP_CIPHER_CTX_new();
	Assert(context != nullptr);
	const auto initialized = EVP_EncryptInit_ex(
		context,
		EVP_aes_256_ctr(),
		nullptr,
		key.data(),
		counter.data());
	Assert(initialized == 1);

	// EVP takes int lengths; large buffers go through in slices that keep
	// the block alignment, the counter state carries over between them.
	constexpr auto kSlice = std::size_t(1) << 30;
	auto left = data;
	while (!left.empty()) {
		const auto now = std::min(left.size(), kSlice);
		auto written = 0;
		const auto updated = EVP_EncryptUpdate(
			context,
			left.data(),
			&written,
			left.data(),
			int(now));
		// Counter mode puts out as many bytes as it takes in, so no finalizing call is needed.
		Assert(updated == 1 && written == int(now));
		left = left.subspan(now);
	}
	EVP_CIPHER_CTX_free(context);
}

EncryptionKey::EncryptionKey(std::vector<uchar> &&data)
: _data(std::move(data)) {
	Expects(_data.size() == kSize || _data.size() == kSize_v2);
}

bool EncryptionKey::empty() const {
	return _data.empty();
}

const std::vector<uchar> &EncryptionKey::data() const {
	return _data;
}

CtrState EncryptionKey::prepareCtrState(gsl::span<const uchar> salt) const {
	Expects(!empty());
	Expects(salt.size() >= kSaltSize);

	const auto keyBytes = gsl::span<const uchar>(_data);
	// With a 256-byte key, bytes 0-127 and the first 32 salt bytes give the cipher key, bytes
	// 128-255 and the next 32 the counter. A 64-byte key splits into 32 and 32.
	const auto half = keyBytes.size() / 2;
	const auto key = Sha256({ keyBytes.subspan(0, half), salt.subspan(0, 32) });
	const auto iv = Sha256({ keyBytes.subspan(half), salt.subspan(32, 32) });

	auto result = CtrState();
	std::copy(key.begin(), key.end(), result.key.begin());
	// The counter takes only the first 16 of the 32 hash bytes.
	std::copy(iv.begin(), iv.begin() + CtrState::kIvSize, result.iv.begin());
	return result;
}

EncryptionKey DeriveCacheKey(
		const QByteArray &passcode,
		const QByteArray &salt) {
	auto result = std::vector<uchar>(EncryptionKey::kSize);
	const auto iterations = passcode.isEmpty()
		? kCacheIterationsEmpty
		: kCacheIterationsPasscode;
	const auto derived = PKCS5_PBKDF2_HMAC_SHA1(
		passcode.constData(),
		passcode.size(),
		reinterpret_cast<const uchar*>(salt.constData()),
		salt.size(),
		iterations,
		int(result.size()),
		result.data());
	Assert(derived == 1);
	return EncryptionKey(std::move(result));
}

} // namespace Storage
