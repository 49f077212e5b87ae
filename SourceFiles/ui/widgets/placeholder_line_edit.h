#pragma once

#include <QtWidgets/QLineEdit>

namespace Ui {

// A line edit whose placeholder, where the width it is drawn in shortens
// it, shows whole in the tip; a tip the edit's owner set stays. Qt draws
// the placeholder unless a subclass draws its own (`Drawing::Own`) in
// placeholderArea().
class PlaceholderLineEdit : public QLineEdit {
public:
	enum class Drawing {
		Qt,
		Own,
	};

	explicit PlaceholderLineEdit(
		QWidget *parent,
		Drawing drawing = Drawing::Qt);

	void setPlaceholderText(const QString &text);
	[[nodiscard]] const QString &placeholder() const {
		return _placeholder;
	}
	// Whether the placeholder shows elided in the field's width.
	[[nodiscard]] bool placeholderElided() const;

protected:
	// Where the placeholder is drawn.
	[[nodiscard]] QRect placeholderArea() const;
	// A subclass calls it when the area changes other than by a resize, a
	// font or a style (its text margins, say).
	void updatePlaceholderTip();

	void resizeEvent(QResizeEvent *e) override;
	void changeEvent(QEvent *e) override;

private:
	QString _placeholder;
	Drawing _drawing = Drawing::Qt;

};

} // namespace Ui
