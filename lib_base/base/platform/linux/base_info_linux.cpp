/*
 * Answers the platform questions for Linux from Qt's locale and system information. A language
 * query takes its locale under a mutex that the test override shares, so replacing the locale
 * affects the next query. The version numbers are instead computed once, on first use, and kept
 * for the process.
 */
#include "base/platform/base_platform_info.h"

#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QOperatingSystemVersion>
#include <QtCore/QStringList>
#include <QtCore/QSysInfo>
#include <QtCore/QVersionNumber>

namespace Platform {
namespace {

QMutex LocaleMutex;
std::optional<QLocale> LocaleOverride;

// Returns a copy, so callers work on the locale after the lock is released.
QLocale CurrentLocale() {
	QMutexLocker lock(&LocaleMutex);
	return LocaleOverride.value_or(QLocale::system());
}

QVersionNumber SystemVersion() {
	const auto current = QOperatingSystemVersion::current();
	if (current.majorVersion() >= 0) {
		return QVersionNumber(
			current.majorVersion(),
			std::max(current.minorVersion(), 0));
	}
	// Qt knows no version for Linux: take the distribution's release,
	// else the kernel's.
	const auto product = QVersionNumber::fromString(
		QSysInfo::productVersion());
	// A release without leading digits parses as null and gives way to the kernel: "22.04" yields
	// 22 and 4, "rolling" falls through.
	return product.isNull()
		? QVersionNumber::fromString(QSysInfo::kernelVersion())
		: product;
}

} // namespace

QString SystemLanguage() {
	const auto locale = CurrentLocale();
	if (locale.language() == QLocale::C) {
		return QString();
	}
	// Ordered by preference; value(0) gives an empty string for an empty list, which the loop
	// skips.
	const auto candidates = QStringList{
		locale.uiLanguages().value(0),
		locale.name(),
		locale.bcp47Name().section('-', 0, 0),
	};
	for (const auto &candidate : candidates) {
		if (!candidate.isEmpty() && candidate != "C") {
			return candidate;
		}
	}
	return QString();
}

int MajorVersion() {
	static const auto result = [] {
		const auto version = SystemVersion();
		return version.isNull() ? -1 : version.majorVersion();
	}();
	return result;
}

int MinorVersion() {
	static const auto result = [] {
		const auto version = SystemVersion();
		return version.isNull() ? -1 : std::max(version.minorVersion(), 0);
	}();
	return result;
}

void SetSystemLocaleForTests(std::optional<QLocale> locale) {
	QMutexLocker lock(&LocaleMutex);
	LocaleOverride = std::move(locale);
}

} // namespace Platform

namespace base::Platform {

QString SystemName() {
	return QStringLiteral("Linux");
}

} // namespace base::Platform
