#pragma once

#include <QtCore/QString>

namespace Dialog {
class SaveTemplate;
} // namespace Dialog

namespace Tests {

// The save dialog on top of the running application's layers, null when
// another layer or none is on top.
[[nodiscard]] Dialog::SaveTemplate *TopSaveDialog();

// Answers the save dialog on top as a user does: a press on the tile of
// `place` (1 local, 2 cloud) unless it is chosen already, the name typed
// over the field's text when one is given, then OK. A test failure and
// false when no save dialog is on top.
bool AnswerSaveDialog(int place, const QString &name = QString());

} // namespace Tests
