#pragma once

#include "Util/template_util.h"
#include "ui/widgets/toast.h"

#include <QtCore/QString>

namespace Database::Sql {
class Connection;
} // namespace Database::Sql

// What the sources of TemplateUtil share: the tables they touch, the
// installed editor, the toasts and the reading of server documents.
namespace TemplateUtilShared {

inline constexpr auto kTemplateTable = "templateRecord";
inline constexpr auto kRecentTable = "recentlyUsed";

[[nodiscard]] Database::Sql::Connection &Handle();

// Null while no editor window is installed.
[[nodiscard]] TemplateUtil::Editor *InstalledEditor();

// Over the editor window; logged when there is none.
void ShowToast(const QString &text, Ui::Toast::IconType type);

// A document the server sends as Base64 of its UTF-8 text, read up to
// the first zero byte; empty when it is no Base64 text.
[[nodiscard]] QString DecodedDocument(const QString &json);

// A cloud detail's document: the text itself when it is JSON, else
// DecodedDocument().
[[nodiscard]] QString DocumentText(const QString &json);

} // namespace TemplateUtilShared
