#pragma once

class QString;
class QWidget;

namespace Tests {

// Clicks the first push button below `parent` that reads `text`, a Qt one
// or the widget library's; a test failure when there is none.
void PressButton(QWidget &parent, const QString &text);

} // namespace Tests
