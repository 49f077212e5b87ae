#pragma once

#include "ui/widgets/rp_widget.h"
#include "styles/style_widgets.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>


namespace Ui {

// A name field of fixed size that takes at most kMaxLength characters and
// counts them, "n/30", inside its right end. Owners read text() and follow
// textChanged as with any line edit.
class CustomLineEdit final
	: public RpWidgetBase<QLineEdit, RpWidgetDefaultTraits> {
public:
	static constexpr auto kMaxLength = 30;

	CustomLineEdit(style::CustomLineEdit st, QWidget *parent);
	~CustomLineEdit();

	[[nodiscard]] QLabel *counter() const {
		return _counter.data();
	}

	// The style sheet of the field, filled from its style.
	[[nodiscard]] static QString StyleSheet(const style::CustomLineEdit &st);

private:
	void textChangedHandler(const QString &text);

	object_ptr<QLabel> _counter;
	style::CustomLineEdit _st;
	int _maxLength = kMaxLength;

};

} // namespace Ui
