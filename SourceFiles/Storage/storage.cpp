#include "Storage/storage.h"

#include "base/base_file_utilities.h"
#include "base/debug_log.h"
#include "core/core_settings.h"
#include "core/settings.h"
#include "lang/lang_keys.h"

#include <QtCore/QFile>
#include <QtCore/QSaveFile>

#include <algorithm>
#include <cstring>

namespace Storage {
namespace {

using namespace details;

constexpr auto kStreamVersion = QDataStream::Qt_5_1;
constexpr auto kSettingsFileName = "setting";

using Block = Core::SettingsBlock;

QString BasePath() {
	return Storage::Impl::basePath();
}

template <typename Variable>
bool ReadValue(QDataStream &stream, Variable &variable) {
	using Type = std::decay_t<decltype(variable.current())>;
	if constexpr (std::is_enum_v<Type>) {
		auto value = qint32();
		stream >> value;
		if (!CheckStreamStatus(stream)) {
			return false;
		}
		variable = static_cast<Type>(value);
	} else if constexpr (std::is_same_v<Type, bool>) {
		auto value = false;
		stream >> value;
		if (!CheckStreamStatus(stream)) {
			return false;
		}
		variable = value;
	} else if constexpr (std::is_integral_v<Type>) {
		auto value = qint32();
		stream >> value;
		if (!CheckStreamStatus(stream)) {
			return false;
		}
		variable = Type(value);
	} else {
		auto value = Type();
		stream >> value;
		if (!CheckStreamStatus(stream)) {
			return false;
		}
		variable = value;
	}
	return true;
}

template <typename Type>
void WriteBlock(QDataStream &stream, Block id, const Type &value) {
	stream << qint32(id);
	if constexpr (std::is_enum_v<Type>) {
		stream << qint32(value);
	} else if constexpr (std::is_same_v<Type, bool>) {
		stream << value;
	} else if constexpr (std::is_integral_v<Type>) {
		stream << qint32(value);
	} else {
		stream << value;
	}
}

// A damaged entry ends the list: what follows it cannot be trusted.
bool ReadRecentImage(const QByteArray &bytes, RecentImage &result) {
	auto stream = QDataStream(bytes);
	stream.setVersion(kStreamVersion);
	stream >> result.kind;
	if (!CheckStreamStatus(stream)) {
		return false;
	}
	if (result.kind == RecentImage::kLocalImage) {
		stream >> result.path;
	} else if (result.kind == RecentImage::kSticker) {
		stream
			>> result.stickerId
			>> result.stickerType
			>> result.stickerName
			>> result.stickerUrl;
	}
	return CheckStreamStatus(stream);
}

QByteArray SerializeRecentImage(const RecentImage &entry) {
	auto result = QByteArray();
	auto stream = QDataStream(&result, QIODevice::WriteOnly);
	stream.setVersion(kStreamVersion);
	stream << entry.kind;
	if (entry.kind == RecentImage::kLocalImage) {
		stream << entry.path;
	} else if (entry.kind == RecentImage::kSticker) {
		stream
			<< entry.stickerId
			<< entry.stickerType
			<< entry.stickerName
			<< entry.stickerUrl;
	}
	return result;
}

// The white space QByteArray::simplified() and QString::trimmed() agree on.
[[nodiscard]] bool IsAsciiSpace(char c) {
	return (c == ' ') || (c >= '\t' && c <= '\r');
}

QString DecodePlainText(const QByteArray &bytes) {
	// Looked at as bytes: a document of tens of megabytes is converted to
	// a text once, not copied whole three times before it is decoded.
	auto from = bytes.begin();
	auto till = bytes.end();
	while (from != till && IsAsciiSpace(*from)) {
		++from;
	}
	while (till != from && IsAsciiSpace(*(till - 1))) {
		--till;
	}
	if (till - from > 1 && *from == '{' && *(till - 1) == '}') {
		return QString::fromUtf8(bytes);
	} else if (from != till
		&& (uchar(*from) >= 0x80 || uchar(*(till - 1)) >= 0x80)) {
		// Other white space, a non-breaking space, may stand around it.
		const auto text = QString::fromUtf8(bytes);
		const auto trimmed = text.trimmed();
		if (trimmed.startsWith('{') && trimmed.endsWith('}')) {
			return text;
		}
	}
	auto compact = QByteArray(bytes.size(), Qt::Uninitialized);
	compact.truncate(int(std::remove_copy_if(
		bytes.begin(),
		bytes.end(),
		compact.begin(),
		IsAsciiSpace) - compact.begin()));
	const auto decoded = QByteArray::fromBase64Encoding(
		compact,
		QByteArray::Base64Encoding
			| QByteArray::AbortOnBase64DecodingErrors);
	if (!decoded || decoded.decoded.isEmpty()) {
		return QString();
	}
	return QString::fromUtf8(decoded.decoded);
}

QString ReadSignedText(QByteArray bytes, const QString &path) {
	auto file = FileReadDescriptor();
	if (!ReadFileBytes(file, std::move(bytes), path)) {
		return QString();
	}
	auto salt = QByteArray();
	auto encrypted = QByteArray();
	file.stream >> salt >> encrypted;
	if (!CheckStreamStatus(file.stream)) {
		return QString();
	}
	if (salt.size() != kSaltSize) {
		LOG(("App Error: bad salt in file, size: %1").arg(salt.size()));
		return QString();
	}
	const auto key = CreateLocalKey(QByteArray(kLocalPasscode), salt);
	auto decrypted = EncryptedDescriptor();
	if (!DecryptLocal(decrypted, encrypted, key)) {
		LOG(("App Error: could not decrypt file from %1 file...").arg(path));
		return QString();
	}
	auto result = QString();
	decrypted.stream >> result;
	if (!CheckStreamStatus(decrypted.stream)) {
		return QString();
	}
	return result;
}

} // namespace

std::vector<RecentImage> ReadRecentImages(const QString &path) {
	auto result = std::vector<RecentImage>();
	auto file = QFile(path);
	if (!file.open(QIODevice::ReadOnly)) {
		return result;
	}
	auto stream = QDataStream(&file);
	stream.setVersion(kStreamVersion);
	while (!stream.atEnd()) {
		auto bytes = QByteArray();
		stream >> bytes;
		if (!CheckStreamStatus(stream)) {
			break;
		}
		auto entry = RecentImage();
		if (!ReadRecentImage(bytes, entry)) {
			LOG(("App Error: bad entry in the recent pictures, "
				"dropping it and the rest."));
			break;
		}
		result.push_back(std::move(entry));
	}
	return result;
}

bool WriteRecentImages(
		const QString &path,
		const std::vector<RecentImage> &entries) {
	auto file = QSaveFile(path);
	if (!file.open(QIODevice::WriteOnly)) {
		LOG(("Storage Error: Could not open '%1' for writing.").arg(path));
		return false;
	}
	auto stream = QDataStream(&file);
	stream.setVersion(kStreamVersion);
	for (const auto &entry : entries) {
		stream << SerializeRecentImage(entry);
	}
	if (stream.status() != QDataStream::Ok || !file.commit()) {
		LOG(("Storage Error: Could not commit '%1'.").arg(path));
		return false;
	}
	return true;
}

bool Storage::writeTemplate(const QString &path, const QString &text) {
	auto file = QSaveFile(path);
	if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
		LOG(("Storage Error: Could not open '%1' for writing.").arg(path));
		return false;
	}
	const auto bytes = templateBytes(text);
	if (file.write(bytes) != bytes.size() || !file.commit()) {
		LOG(("Storage Error: Could not commit '%1'.").arg(path));
		return false;
	}
	return true;
}

QByteArray Storage::templateBytes(const QString &text) {
	return text.toUtf8().toBase64();
}

Storage::Impl::Impl(Core::Settings &settings) : _settings(settings) {
}

QString Storage::Impl::readEncryptedFile(
		const QString &path,
		base::FileReadError *error) {
	auto read = base::ReadRegularFile(path, kMaxTemplateFileSize);
	if (error) {
		*error = read.error;
	}
	if (read.error == base::FileReadError::TooLarge) {
		LOG(("Storage Error: template file %1 is larger than %2 bytes."
			).arg(path
			).arg(kMaxTemplateFileSize));
		return QString();
	} else if (read.error == base::FileReadError::NotRegular) {
		LOG(("Storage Error: %1 is no regular file.").arg(path));
		return QString();
	} else if (read.error != base::FileReadError::None) {
		return QString();
	}
	const auto &bytes = read.bytes;
	// A signed file cut inside its magic is still no Base64 text.
	const auto isSigned = !bytes.isEmpty() && !std::memcmp(
		bytes.constData(),
		kFileMagic,
		std::min(std::size_t(bytes.size()), std::size_t(kFileMagicSize)));
	if (!isSigned) {
		const auto text = DecodePlainText(bytes);
		if (!text.isEmpty()) {
			return text;
		}
	}
	return ReadSignedText(std::move(read.bytes), path);
}

QString Storage::Impl::templateTooLargeText() {
	return tr::lng_template_too_large(tr::now).replace(
		QStringLiteral("%1"),
		QString::number(kMaxTemplateFileSize / (1024 * 1024)));
}

void Storage::Impl::writeSettings() {
	auto file = FileWriteDescriptor(kSettingsFileName, BasePath());
	if (_settingsSalt.isEmpty() || !_settingsKey) {
		_settingsSalt = GenerateSalt();
		_settingsKey = CreateLocalKey(
			QByteArray(kLocalPasscode),
			_settingsSalt);
	}
	file.writeData(_settingsSalt);

	const auto &s = _settings;
	auto data = EncryptedDescriptor(0);
	auto &stream = data.stream;
	WriteBlock(stream, Block::Language, s.language());
	WriteBlock(stream, Block::PrintInputText, s.printInputText.current());
	WriteBlock(stream, Block::CurrentLabelId, s.currentLabelId.current());
	WriteBlock(stream, Block::ReservedFlag, s.reservedFlag.current());
	WriteBlock(stream, Block::StickerStamp, s.stickerStamp.current());
	WriteBlock(stream, Block::RestartSettings, s.restartSettings.current());
	WriteBlock(stream, Block::Token, s.token.current());
	WriteBlock(stream, Block::NoticeState1, s.noticeState1.current());
	WriteBlock(stream, Block::NoticeState2, s.noticeState2.current());
	WriteBlock(stream, Block::Email, s.email.current());
	WriteBlock(stream, Block::Phone, s.phone.current());
	WriteBlock(stream, Block::Nickname, s.nickname.current());
	WriteBlock(stream, Block::UserId, s.userId.current());
	WriteBlock(stream, Block::Avatar, s.avatar.current());
	WriteBlock(stream, Block::ExtraUserText, s.extraUserText.current());
	WriteBlock(stream, Block::HomeGuideDone, s.homeGuideDone.current());
	WriteBlock(stream, Block::EditorGuideDone, s.editorGuideDone.current());
	WriteBlock(
		stream,
		Block::ContinueGuideDone,
		s.continueGuideDone.current());
	WriteBlock(
		stream,
		Block::LastPrinterModel,
		s.lastPrinterModel.current());
	WriteBlock(
		stream,
		Block::RfidColumnChecked,
		s.rfidColumnChecked.current());
	WriteBlock(stream, Block::ApiEnvironment, s.apiEnvironment.current());
	WriteBlock(stream, Block::UnitOfLength, s.unitOfLength.current());
	WriteBlock(stream, Block::SurveyUrl, s.surveyUrl.current());
	WriteBlock(
		stream,
		Block::SurveyClosedOnHome,
		s.surveyClosedOnHome.current());
	WriteBlock(
		stream,
		Block::SurveyClosedInEditor,
		s.surveyClosedInEditor.current());
	WriteBlock(
		stream,
		Block::PrintDialogValue,
		s.printDialogValue.current());
	WriteBlock(stream, Block::PrintCount, s.printCount.current());
	WriteBlock(stream, Block::SkipCablePrompt, s.skipCablePrompt.current());
	WriteBlock(
		stream,
		Block::LastBluetoothDevice,
		s.lastBluetoothDevice.current());
	WriteBlock(stream, Block::PrivacySwitch, s.privacySwitch.current());
	WriteBlock(
		stream,
		Block::UsagePolicyConsent,
		s.usagePolicyConsent.current());
	file.writeEncrypted(data, _settingsKey);
}

void Storage::Impl::readSettings() {
	auto file = FileReadDescriptor();
	if (!ReadFile(file, BasePath() + kSettingsFileName)) {
		writeSettings();
		return;
	}
	auto salt = QByteArray();
	auto encrypted = QByteArray();
	file.stream >> salt >> encrypted;
	if (!CheckStreamStatus(file.stream)) {
		return;
	}
	if (salt.size() != kSaltSize) {
		LOG(("App Error: bad salt in label file, size: %1").arg(salt.size()));
		return;
	}
	_settingsKey = CreateLocalKey(QByteArray(kLocalPasscode), salt);

	auto settings = EncryptedDescriptor();
	if (!DecryptLocal(settings, encrypted, _settingsKey)) {
		LOG(("App Error: could not decrypt settings from settings file..."));
		return;
	}
	if (!readSettingsBlocks(settings.stream)) {
		writeSettings();
		return;
	}
	_settingsSalt = salt;
}

bool Storage::Impl::readSettingsBlocks(QDataStream &stream) {
	auto &s = _settings;
	while (!stream.atEnd()) {
		auto id = qint32();
		stream >> id;
		if (!CheckStreamStatus(stream)) {
			return false;
		}
		auto read = false;
		switch (Block(id)) {
		case Block::Language: read = ReadValue(stream, s.language); break;
		case Block::PrintInputText:
			read = ReadValue(stream, s.printInputText);
			break;
		case Block::CurrentLabelId:
			read = ReadValue(stream, s.currentLabelId);
			break;
		case Block::ReservedFlag:
			read = ReadValue(stream, s.reservedFlag);
			break;
		case Block::StickerStamp:
			read = ReadValue(stream, s.stickerStamp);
			break;
		case Block::RestartSettings:
			read = ReadValue(stream, s.restartSettings);
			break;
		case Block::Token: read = ReadValue(stream, s.token); break;
		case Block::NoticeState1:
			read = ReadValue(stream, s.noticeState1);
			break;
		case Block::NoticeState2:
			read = ReadValue(stream, s.noticeState2);
			break;
		case Block::UserId: read = ReadValue(stream, s.userId); break;
		case Block::Nickname: read = ReadValue(stream, s.nickname); break;
		case Block::Avatar: read = ReadValue(stream, s.avatar); break;
		case Block::ExtraUserText:
			read = ReadValue(stream, s.extraUserText);
			break;
		case Block::Phone: read = ReadValue(stream, s.phone); break;
		case Block::Email: read = ReadValue(stream, s.email); break;
		case Block::HomeGuideDone:
			read = ReadValue(stream, s.homeGuideDone);
			break;
		case Block::EditorGuideDone:
			read = ReadValue(stream, s.editorGuideDone);
			break;
		case Block::ContinueGuideDone:
			read = ReadValue(stream, s.continueGuideDone);
			break;
		case Block::LastPrinterModel:
			read = ReadValue(stream, s.lastPrinterModel);
			break;
		case Block::RfidColumnChecked:
			read = ReadValue(stream, s.rfidColumnChecked);
			break;
		case Block::ApiEnvironment:
			read = ReadValue(stream, s.apiEnvironment);
			break;
		case Block::UnitOfLength:
			read = ReadValue(stream, s.unitOfLength);
			break;
		case Block::SurveyUrl: read = ReadValue(stream, s.surveyUrl); break;
		case Block::SurveyClosedOnHome:
			read = ReadValue(stream, s.surveyClosedOnHome);
			break;
		case Block::SurveyClosedInEditor:
			read = ReadValue(stream, s.surveyClosedInEditor);
			break;
		case Block::PrintCount:
			read = ReadValue(stream, s.printCount);
			break;
		case Block::PrintDialogValue:
			read = ReadValue(stream, s.printDialogValue);
			break;
		case Block::SkipCablePrompt:
			read = ReadValue(stream, s.skipCablePrompt);
			break;
		case Block::LastBluetoothDevice:
			read = ReadValue(stream, s.lastBluetoothDevice);
			break;
		case Block::PrivacySwitch:
			read = ReadValue(stream, s.privacySwitch);
			break;
		case Block::UsagePolicyConsent:
			read = ReadValue(stream, s.usagePolicyConsent);
			break;
		default:
			LOG(("App Error: unknown blockId in _readSetting: %1"
				).arg(quint32(id)));
			return false;
		}
		if (!read) {
			return false;
		}
	}
	return true;
}

QString Storage::Impl::basePath() {
	return gWorkingDir + "Tavrio/";
}

QString Storage::Impl::recentImageFile() {
	return basePath() + "File/Stickers/recent";
}

auto Storage::Impl::recentImages()
-> std::vector<std::shared_ptr<Data::Image>> & {
	return _recentImages;
}

rpl::event_stream<> &Storage::Impl::recentImagesChanged() {
	return _recentImagesChanged;
}

} // namespace Storage
