#include "RightBar/bar_code_input.h"

#include "Graphics/items/item_text.h"
#include "ui/text/text_util.h"
#include "rpl/with_next.h"

#include <QtGui/QTextOption>

namespace RightBar {

BarCodeInput::BarCodeInput(QWidget *parent)
: TextEdit(parent) {
	setObjectName(QStringLiteral("barcodeContextInput"));
	setAcceptRichText(false);
	// Codes are one long word: breaking anywhere keeps a pasted megabyte
	// from a search for word ends on every line.
	setWordWrapMode(QTextOption::WrapAnywhere);
	// Content too long for the symbology is shown as an error, not cut;
	// only what no text may hold is.
	setMaxLength(Util::kMaxTextLength);
	lengthLimited(
	) | rpl::with_next([] {
		Graphics::Item::NoticeTextCut();
	}, lifetime());
}

} // namespace RightBar
