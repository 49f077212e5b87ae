#pragma once

#include "base/basic_types.h"

#include <QtCore/QString>

#include <array>

namespace Dialog {

// What the feedback record takes of the connected printer: its name as
// the printer record holds it (24 bytes, NUL-terminated only when
// shorter).
struct FeedbackPrinter {
	bool connected = false;
	std::array<char, 24> name = {};
};
// The printer session lives above this floor: the window hands in how to
// read its connected printer; nullptr means no printer.
void SetFeedbackPrinterSource(Fn<FeedbackPrinter()> source);
// The name of the connected printer, read up to its NUL or the record's
// end; empty when none is connected.
[[nodiscard]] QString ConnectedPrinterName();

// Who sends the feedback: the signed-in user's nickname, empty when
// signed out.
[[nodiscard]] QString FeedbackNickname();
// The interface language's number as the server takes it, English before
// the settings are read.
[[nodiscard]] int FeedbackLanguage();

// The operating system as the feedback record sends it: product, kernel,
// host name (left empty unless the privacy switch is on) and
// architecture, cut by CutSystemDescription.
[[nodiscard]] QString FeedbackSystemDescription();
// The first 49 characters of `full`, the most the server takes.
[[nodiscard]] QString CutSystemDescription(const QString &full);

} // namespace Dialog
