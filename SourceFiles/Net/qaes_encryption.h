#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QObject>

// AES (FIPS-197) with a 128-bit key over OpenSSL's block cipher, with the
// chaining mode and the padding chosen once per object. Encoding pads the
// text; decoding leaves the padding in place for the caller to remove.
class QAESEncryption final : public QObject {
	Q_OBJECT

public:
	enum Aes {
		AES_128 = 0,
	};
	enum Mode {
		ECB = 0,
		CBC = 1,
		CFB = 2,
		OFB = 3,
	};
	enum Padding {
		ZERO = 0,
		PKCS7 = 1,
		ISO = 2,
	};

	static constexpr auto kBlockLength = 16;
	static constexpr auto kKeyLength = 16;

	QAESEncryption(Aes level, Mode mode, Padding padding = ISO);

	// Empty when the key is not 16 bytes, or when a chaining mode gets no
	// 16-byte initialisation vector. ECB ignores the vector.
	[[nodiscard]] QByteArray encode(
		const QByteArray &rawText,
		const QByteArray &key,
		const QByteArray &iv = QByteArray()) const;

	// As encode; also empty when the input is not whole blocks.
	[[nodiscard]] QByteArray decode(
		const QByteArray &rawText,
		const QByteArray &key,
		const QByteArray &iv = QByteArray()) const;

private:
	[[nodiscard]] QByteArray pad(const QByteArray &text) const;
	[[nodiscard]] QByteArray run(
		bool encrypt,
		const QByteArray &input,
		const QByteArray &key,
		const QByteArray &iv) const;

	const Aes _level = AES_128;
	const Mode _mode = ECB;
	const Padding _padding = ISO;

};
