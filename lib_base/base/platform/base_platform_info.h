#pragma once

#include <QtCore/QLocale>
#include <QtCore/QString>

#include <optional>

namespace Platform {

// The user's preferred language, such as "de" or "zh-CN": the first
// interface language of the system locale, else its name, else its
// language code; empty for the "C" locale.
[[nodiscard]] QString SystemLanguage();

// The operating system's version numbers, -1 when unknown.
[[nodiscard]] int MajorVersion();
[[nodiscard]] int MinorVersion();

// Tests replace the system locale; std::nullopt restores it.
void SetSystemLocaleForTests(std::optional<QLocale> locale);

} // namespace Platform

namespace base::Platform {

// Name of the operating system as usage events report it: "Linux", "Mac".
[[nodiscard]] QString SystemName();

} // namespace base::Platform
