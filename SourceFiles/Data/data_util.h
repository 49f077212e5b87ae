#pragma once

#include "Net/rest_client.h"
#include "base/basic_types.h"
#include "base/json.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <array>
#include <memory>
#include <optional>

namespace Data {

// The JSON key names of the server API in their fixed order. "typeId" and
// "typeName" occur twice: first for the label and template catalogues,
// then (as fontTypeId and fontTypeName) for the font catalogue.
#define TAVRIO_API_KEYS(KEY, NAMED_KEY) \
	KEY(code) KEY(msg) KEY(data) KEY(typeId) KEY(typeIcon) \
	KEY(languageType) KEY(typeName) KEY(typeNameTC) KEY(typeNameEN) \
	KEY(typeNameFR) KEY(typeNameIT) KEY(typeNameDE) KEY(typeNameES) \
	KEY(typeNameJA) KEY(stickerList) KEY(stickerOpenDTOList) \
	KEY(stickerId) KEY(typeIds) KEY(stickerName) KEY(imageUrl) \
	KEY(total) KEY(rows) KEY(pageNum) KEY(pageSize) KEY(adminFlag) \
	KEY(labelId) KEY(labelName) KEY(labelSn) KEY(orderNum) \
	KEY(machineType) KEY(width) KEY(height) KEY(labelSize) KEY(editTop) \
	KEY(editBottom) KEY(editLeft) KEY(editRight) KEY(editorType) \
	KEY(sceneType) KEY(elementSelectColor) KEY(previewUrl) KEY(status) \
	KEY(creatorName) KEY(createTime) KEY(labelType) KEY(paperType) \
	KEY(labelTypeIdList) KEY(direction) KEY(printBackground) KEY(size) \
	KEY(direct) KEY(templateId) KEY(templateName) KEY(labelList) \
	KEY(excelFileFlag) KEY(json) KEY(excelFile) KEY(fileId) \
	KEY(fileName) KEY(fileOriginalName) KEY(fileUrl) KEY(cloud) \
	KEY(mileage) KEY(printContent) KEY(printSource) KEY(systemType) \
	KEY(terminalType) KEY(serialNumberPrefix) \
	KEY(consumableMatchStatus) KEY(printCount) KEY(printStatus) \
	KEY(machineSn) KEY(printPreviewUrl) KEY(userInfo) KEY(userId) \
	KEY(nickname) KEY(avatar) KEY(region) KEY(token) KEY(phone) \
	KEY(email) NAMED_KEY(fontTypeId, typeId) \
	NAMED_KEY(fontTypeName, typeName) KEY(fontId) KEY(fontName) \
	KEY(coverUrl) KEY(resourceUrl) KEY(pcCoverUrl) KEY(idList) \
	KEY(replaceFlag) KEY(eventType) KEY(language) KEY(system) KEY(model) \
	KEY(value) KEY(element) KEY(type) KEY(number) KEY(time)

// The API's success code and key names, spelled once for every caller.
struct KeyCollect {
#define TAVRIO_KEY_MEMBER(name) const char *name = #name;
#define TAVRIO_NAMED_KEY_MEMBER(member, name) const char *member = #name;
	int success = 200;
	TAVRIO_API_KEYS(TAVRIO_KEY_MEMBER, TAVRIO_NAMED_KEY_MEMBER)
#undef TAVRIO_NAMED_KEY_MEMBER
#undef TAVRIO_KEY_MEMBER

	// Every key name in order.
	[[nodiscard]] constexpr auto names() const {
#define TAVRIO_KEY_NAME(name) name,
#define TAVRIO_NAMED_KEY_NAME(member, name) member,
		return std::array{
			TAVRIO_API_KEYS(TAVRIO_KEY_NAME, TAVRIO_NAMED_KEY_NAME)
		};
#undef TAVRIO_NAMED_KEY_NAME
#undef TAVRIO_KEY_NAME
	}
};

#undef TAVRIO_API_KEYS

inline constexpr KeyCollect KC;

// The code of a reply whose session token the server no longer accepts.
inline constexpr auto kSessionExpiredCode = 20101;

// The body key of this build (empty in the source tree). Use bodyKey(),
// which also honours the run-time setting.
extern const QString kAes128Key;

// Deciphers AES-128 ECB and drops a PKCS#7 padding without checking its
// bytes: a last byte n (signed) with 1 <= n <= size drops n bytes, any
// other keeps everything. Empty for input that is not whole blocks.
[[nodiscard]] QByteArray decryptAES128(
	const QByteArray &data,
	const QByteArray &key);

using DataCallback = Fn<void(const json11::Json &data)>;

// Receives the "data" of a reply that passed the reply check and tells
// whether it had the expected shape.
using DataHandler = Fn<bool(const json11::Json &data)>;

// The request conventions of the API and the check of its replies.
class DataUtil final {
public:
	// The "Content-Type" a request carries, also on a GET.
	enum class Label {
		None,
		Json,
		Form,
	};

	[[nodiscard]] static std::shared_ptr<DataUtil> instance();

	// True for a JSON object with the number "code" 200 and a "data"
	// member (null included), which onData then receives. Code 20101 ends
	// the session about 100 ms later, on the main thread.
	static bool parseJson(
		const QByteArray &body,
		DataCallback onData = nullptr);

	// As parseJson, for replies whose "data" is an enciphered JSON text:
	// onData receives the deciphered value. False, without onData, when
	// the body key is missing or "data" does not decipher to JSON.
	static bool parseEncryptedJson(
		const QByteArray &body,
		DataCallback onData);

	// The base address followed by the endpoint path.
	[[nodiscard]] static QString url(const QString &path);

	// The label's "Content-Type" and, with `token`, the session token as
	// it is in "Authorization".
	[[nodiscard]] static Net::Headers headers(
		Label label,
		bool token = false);

	// TAVRIO_CONNECT_BODY_KEY when set, else the build's key, as key
	// bytes; empty unless it is 16 printable ASCII characters.
	[[nodiscard]] static QByteArray bodyKey();

	// The Base64 text of the enciphered body; nullopt without a body key.
	[[nodiscard]] static std::optional<QByteArray> encryptBody(
		const QByteArray &json);

	// The JSON value enciphered in a "data" string; nullopt when it is not
	// a string, the key is missing or it does not decipher to JSON.
	[[nodiscard]] static std::optional<json11::Json> decryptData(
		const json11::Json &data);

	// The reply handler of getData and postData, for requests whose
	// "no request made" road must stay silent: onData gets the "data" of
	// a reply that passes the reply check, onFailure runs for any other
	// reply or for "data" that onData refuses.
	[[nodiscard]] static Net::SuccessCallback dataReply(
		DataHandler onData,
		Fn<void()> onFailure);

	// Requests whose callers hear exactly once: `onData` gets the "data"
	// of a reply that passes the reply check, `onFailure` runs for
	// everything else (no request made, a network failure, a reply that
	// fails the check, or "data" that onData refuses). A given
	// `onUnanswered` runs instead of `onFailure` when no reply came (no
	// request made or a network failure).
	static void getData(
		const QString &url,
		bool sync,
		const Net::Headers &headers,
		const Net::Query &query,
		DataHandler onData,
		Fn<void()> onFailure,
		Fn<void()> onUnanswered = nullptr);
	static void postData(
		const QString &url,
		const QByteArray &body,
		bool sync,
		const Net::Headers &headers,
		DataHandler onData,
		Fn<void()> onFailure);

	// Fetches the address with a plain GET that keeps its query, waiting
	// in a nested event loop, and writes the body over the file at `path`.
	// False when the transfer failed (the file is then not touched) or
	// the file could not be written.
	static bool downloadToFile(const QString &url, const QString &path);

	// Fetches a file named by outside input with a plain GET that keeps
	// the address's query, waiting in a nested event loop. nullopt when
	// the transfer failed or the body is beyond Storage::kMaxFileInMemory.
	[[nodiscard]] static std::optional<QByteArray> fetchFile(
		const QString &url);

	// Posts the enciphered JSON body labelled "application/json" (plus the
	// given headers). Without a body key nothing is sent: one log line,
	// failure is called with Net::RestClient::kNoReply and false returned.
	static bool postEncrypted(
		const QString &url,
		const QByteArray &json,
		bool sync,
		Net::Headers headers,
		Net::SuccessCallback success,
		Net::FailureCallback failure);

};

} // namespace Data
