#pragma once

namespace Dialog {

// The print dialog. Stand-in until it is built: only the flag it raises
// while it builds its preview, which nothing raises yet.
class PrintPreview final {
public:
	static bool isInitPrintView;

};

} // namespace Dialog
