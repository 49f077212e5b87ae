#pragma once

#include "Dialog/login.h"
#include "Dialog/login_line_edit.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QWidget>

class QHBoxLayout;

namespace Dialog {

// The account row: the phone number ("+86" before it) or the e-mail
// address, checked against the kind's pattern when editing finishes.
class Login::UserView final : public QWidget {
public:
	static constexpr auto kPhoneMaxLength = 11;

	UserView(QWidget *parent, int loginType, const QFont &font, Login *dialog);

	[[nodiscard]] QString text() const;
	[[nodiscard]] CustomLineEdit *edit() const {
		return _edit.data();
	}
	[[nodiscard]] QLabel *prefixLabel() const {
		return _prefix.data();
	}
	[[nodiscard]] bool invalid() const {
		return _invalid;
	}
	// 1 when a filled text fails the pattern, 0 when it passes or is
	// empty; on every finished edit.
	[[nodiscard]] rpl::producer<int> validityChanges() const {
		return _validityChanges.events();
	}

	// Whether a filled text matches the kind's pattern.
	[[nodiscard]] static bool Matches(int loginType, const QString &text);

private:
	enum class Frame {
		Neutral,
		Focused,
		Invalid,
	};
	void setFrame(Frame frame);
	void editingFinished();
	void focusEvent(int value);

	object_ptr<QLabel> _prefix;
	object_ptr<CustomLineEdit> _edit;
	QHBoxLayout *_layout = nullptr;
	int _loginType = 0;
	QFont _font;
	QPalette _palette;
	object_ptr<QLabel> _separator;
	rpl::event_stream<int> _validityChanges;
	QRegularExpression _pattern;
	rpl::lifetime _subscriptions;
	Login *_dialog = nullptr;
	bool _invalid = false;

};

// The row frames: white, rounded, the border in the state's colour.
[[nodiscard]] QString LoginRowFrameStyle(const QString &name, QColor border);
// The focus colour of the rows.
[[nodiscard]] QColor LoginFocusColor();

} // namespace Dialog
