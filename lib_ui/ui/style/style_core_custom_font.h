#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QFont>

namespace style {

// The QFont of a font record: a named family, the monospace family or the
// packed default family chosen by the flags.
[[nodiscard]] QFont ResolveFont(
	const QString &family,
	unsigned int flags,
	int size);

namespace internal {

// The family used for monospace fonts, chosen once.
[[nodiscard]] const QString &MonospaceFont();

// The first candidate that Qt resolves to itself, unless the system's
// fixed-width family really has equal advances for "i" and "W".
[[nodiscard]] QString ChooseMonospaceFont(
	const QStringList &candidates,
	const QString &systemFamily);

// Adds one font file to the application's font database and checks that
// it holds `family`; true when it does. Every problem is logged, none
// stops the start.
bool LoadCustomFont(const QString &filePath, const QString &family, int flags);

// Logs when `family` with `flags` does not resolve to itself or has no
// height. Resolving loads a font engine, a fontconfig match each.
void CheckCustomFont(const QString &family, int flags);

} // namespace internal
} // namespace style
