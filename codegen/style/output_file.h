#pragma once

#include <QtCore/QString>

namespace codegen::style {

// Writes `text` to `path`, making its folder when needed.
[[nodiscard]] bool WriteOutput(
	const QString &path,
	const QString &text,
	QString *error);

} // namespace codegen::style
