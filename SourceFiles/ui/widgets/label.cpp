#include "ui/widgets/label.h"

#include "styles/style_widgets.h"

namespace Ui {

Label::Label(QWidget *parent, const QString &text, const style::Label &st)
: QLabel(text, parent)
, _st(st) {
	setFont(_st.textFont->font);
	auto palette = this->palette();
	palette.setColor(QPalette::WindowText, _st.textFg->color);
	setPalette(palette);
}

} // namespace Ui
