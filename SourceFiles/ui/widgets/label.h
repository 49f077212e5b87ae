#pragma once

#include <QtWidgets/QLabel>

namespace style {
struct Label;
} // namespace style

namespace Ui {

// A line of text painted in the font and colour of its style. Stand-in
// until the widget library's label with links and selection is built.
class Label : public QLabel {
public:
	Label(QWidget *parent, const QString &text, const style::Label &st);

	[[nodiscard]] const style::Label &st() const {
		return _st;
	}

private:
	const style::Label &_st;

};

} // namespace Ui
