#pragma once

#include "base/basic_types.h"

#include <QtCore/QByteArray>

#include <gsl/span>

#include <array>
#include <initializer_list>
#include <vector>

namespace Storage {

// Every read and write of an encrypted file works in whole AES blocks.
constexpr auto kBlockSize = 16;

// The salt of the local cache key. Files written under one salt cannot be
// read under another, so the value never changes once chosen.
inline constexpr char kDefaultCacheSalt[] = "8a95a0f486b593530ae4d82cc35043f7";

constexpr auto kSha256Size = 32;

[[nodiscard]] std::array<uchar, kSha256Size> Sha256(
	std::initializer_list<gsl::span<const uchar>> parts);

struct CtrState {
	static constexpr auto kKeySize = 32;
	static constexpr auto kIvSize = 16;

	std::array<uchar, kKeySize> key{};
	std::array<uchar, kIvSize> iv{};

	// Counter mode is symmetric: the same call encrypts and decrypts,
	// in place, starting at `offset` bytes into the stream.
	void process(gsl::span<uchar> data, int64 offset) const;
};

class EncryptionKey {
public:
	static constexpr auto kSize = 256;
	static constexpr auto kSize_v2 = 64;
	static constexpr auto kSaltSize = 64;

	EncryptionKey() = default;
	explicit EncryptionKey(std::vector<uchar> &&data);

	[[nodiscard]] bool empty() const;
	[[nodiscard]] explicit operator bool() const {
		return !empty();
	}
	[[nodiscard]] const std::vector<uchar> &data() const;

	[[nodiscard]] CtrState prepareCtrState(gsl::span<const uchar> salt) const;

private:
	std::vector<uchar> _data;

};

// The key of a local cache: PBKDF2-HMAC-SHA1 over the passcode with the
// given salt, 4 iterations without a passcode and 4000 with one.
[[nodiscard]] EncryptionKey DeriveCacheKey(
	const QByteArray &passcode,
	const QByteArray &salt = QByteArray(kDefaultCacheSalt));

} // namespace Storage
