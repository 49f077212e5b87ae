#include "core/core_settings.h"

#include "base/json.h"
#include "base/platform/base_platform_info.h"
#include "storage/storage_encryption.h"

namespace Core {

QString Settings::LanguageName = QString::fromUtf8("未知");

Settings::Language Settings::LanguageVariable::operator()() const {
	const auto system = Platform::SystemLanguage();
	if (const auto chosen = _value.current(); chosen != Language::System) {
		return chosen;
	}
	return LanguageFromSystem(system);
}

QByteArray Settings::DefaultCacheSalt() {
	return QByteArray(Storage::kDefaultCacheSalt);
}

Settings::Language Settings::LanguageFromSystem(const QString &system) {
	struct Known {
		const char *code = nullptr;
		Language language = Language::System;
	};
	const Known known[] = {
		{ "zh", Language::Chinese },
		{ "en", Language::English },
		{ "it", Language::Italian },
		{ "fr", Language::French },
		{ "de", Language::German },
		{ "es", Language::Spanish },
		{ "ja", Language::Japanese },
		{ "ru", Language::Russian },
		{ "ko", Language::Korean },
		{ "pt", Language::Portuguese },
		{ "id", Language::Indonesian },
	};
	for (const auto &[code, language] : known) {
		if (system.startsWith(QLatin1String(code), Qt::CaseInsensitive)) {
			return language;
		}
	}
	return Language::English;
}

template <>
void Settings::setRestartSetting<int>(const QString &key, const int &value) {
	if (key.isEmpty()) {
		return;
	}
	auto members = base::Json::object();
	if (const auto text = restartSettings.current(); !text.isEmpty()) {
		auto error = std::string();
		const auto parsed = base::Json::parse(text.toStdString(), error);
		if (parsed.is_object()) {
			members = parsed.object_items();
		}
	}
	members[key.toStdString()] = value;
	restartSettings = QString::fromStdString(base::Json(members).dump());
}

} // namespace Core
