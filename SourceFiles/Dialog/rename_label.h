#pragma once

#include "Dialog/content.h"

#include <QtCore/QString>
#include <QtWidgets/QLabel>

class QHBoxLayout;
class QLineEdit;
class QVBoxLayout;

namespace Ui {
class IconButton;
class PushButton;
class SearchLineEdit;
} // namespace Ui

namespace Dialog {

// Asks for a new name of a template. For the current tab (kind below 0)
// it renames the tab's label and saves it; for a home-page card it only
// announces the name on the general notification, and the home page
// renames the card's template.
class RenameLabel final : public Content {
public:
	// `recordKey`: the card's template record (the tab's index from the
	// tab bar); `cardIndex`: the card's place in the grid, -1 for a tab.
	RenameLabel(
		int kind,
		int recordKey,
		int cardIndex,
		const QString &currentName,
		QWidget *parent);
	~RenameLabel();

	[[nodiscard]] QLineEdit *field() const;
	[[nodiscard]] Ui::PushButton *okButton() const;
	[[nodiscard]] Ui::PushButton *cancelButton() const;
	[[nodiscard]] Ui::IconButton *closeButton() const;
	// OK's action. Refuses an empty name with a toast and stays (false);
	// else renames and closes the dialog (true).
	bool confirm();

protected:
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;
	void prepare() override;

private:
	void updateFieldStyle(const QString &text);

	int _kind = -1;
	int _recordKey = -1;
	int _cardIndex = -1;
	QLabel _title;
	QString _currentName;
	object_ptr<Ui::SearchLineEdit> _field;
	object_ptr<Ui::PushButton> _cancel;
	object_ptr<Ui::PushButton> _ok;
	object_ptr<Ui::IconButton> _close;
	object_ptr<QVBoxLayout> _column;
	object_ptr<QHBoxLayout> _buttons;
	rpl::lifetime _subscriptions;
	QString _emptyStyle;
	QString _textStyle;

};

} // namespace Dialog
