#include "Net/qaes_encryption.h"

#include <openssl/evp.h>

#include <memory>

namespace {

[[nodiscard]] const EVP_CIPHER *Cipher(QAESEncryption::Mode mode) {
	switch (mode) {
	case QAESEncryption::ECB: return EVP_aes_128_ecb();
	case QAESEncryption::CBC: return EVP_aes_128_cbc();
	case QAESEncryption::CFB: return EVP_aes_128_cfb128();
	case QAESEncryption::OFB: return EVP_aes_128_ofb();
	}
	return nullptr;
}

} // namespace

QAESEncryption::QAESEncryption(Aes level, Mode mode, Padding padding)
: _level(level)
, _mode(mode)
, _padding(padding) {
}

QByteArray QAESEncryption::encode(
		const QByteArray &rawText,
		const QByteArray &key,
		const QByteArray &iv) const {
	return run(true, pad(rawText), key, iv);
}

QByteArray QAESEncryption::decode(
		const QByteArray &rawText,
		const QByteArray &key,
		const QByteArray &iv) const {
	if (rawText.size() % kBlockLength) {
		return QByteArray();
	}
	return run(false, rawText, key, iv);
}

QByteArray QAESEncryption::pad(const QByteArray &text) const {
	const auto n = kBlockLength - (text.size() % kBlockLength);
	switch (_padding) {
	case ZERO: return text + QByteArray(n % kBlockLength, '\0');
	case PKCS7: return text + QByteArray(n, char(n));
	case ISO: return (n % kBlockLength)
		? (text + char(0x80) + QByteArray((n % kBlockLength) - 1, '\0'))
		: text;
	}
	return text;
}

QByteArray QAESEncryption::run(
		bool encrypt,
		const QByteArray &input,
		const QByteArray &key,
		const QByteArray &iv) const {
	if (_level != AES_128 || key.size() != kKeyLength) {
		return QByteArray();
	} else if (_mode != ECB && iv.size() != kBlockLength) {
		return QByteArray();
	}
	const auto context = std::unique_ptr<
		EVP_CIPHER_CTX,
		decltype(&EVP_CIPHER_CTX_free)>(
			EVP_CIPHER_CTX_new(),
			&EVP_CIPHER_CTX_free);
	const auto bytes = [](const QByteArray &data) {
		return reinterpret_cast<const unsigned char*>(data.constData());
	};
	if (!context
		|| EVP_CipherInit_ex(
			context.get(),
			Cipher(_mode),
			nullptr,
			bytes(key),
			(_mode != ECB) ? bytes(iv) : nullptr,
			encrypt ? 1 : 0) != 1) {
		return QByteArray();
	}
	// The padding is ours: OpenSSL's would refuse the lenient forms.
	EVP_CIPHER_CTX_set_padding(context.get(), 0);
	auto result = QByteArray(input.size() + kBlockLength, Qt::Uninitialized);
	const auto out = reinterpret_cast<unsigned char*>(result.data());
	auto written = 0;
	auto last = 0;
	if (EVP_CipherUpdate(
			context.get(),
			out,
			&written,
			bytes(input),
			input.size()) != 1
		|| EVP_CipherFinal_ex(context.get(), out + written, &last) != 1) {
		return QByteArray();
	}
	result.resize(written + last);
	return result;
}
