#pragma once

#include "Dialog/login.h"
#include "ui/widgets/placeholder_line_edit.h"

#include <QtWidgets/QLineEdit>

namespace Dialog {

// The line edit of the login rows: reports focus and edits as a stream.
class Login::CustomLineEdit final : public Ui::PlaceholderLineEdit {
public:
	// Values of focusEvents.
	static constexpr auto kFocusIn = 1;
	static constexpr auto kFocusOutOrEdit = 2;

	explicit CustomLineEdit(QWidget *parent);

	// 1 when the edit gains focus; 2 when it loses it (not while the
	// application quits) or its text changes.
	[[nodiscard]] rpl::producer<int> focusEvents() const {
		return _focusEvents.events();
	}

protected:
	void focusInEvent(QFocusEvent *e) override;
	void focusOutEvent(QFocusEvent *e) override;

private:
	rpl::event_stream<int> _focusEvents;

};

// The text colour of a row's edit: grey while empty, dark once filled.
void ApplyLoginEditColor(QLineEdit *edit);

} // namespace Dialog
