#pragma once

#include "Dialog/content.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace Dialog {

// The login dialog. Stand-in until the account dialogs are built: its
// title and a close button; nobody can sign in through it yet.
class Login final : public Content {
public:
	explicit Login(QWidget *parent);

	[[nodiscard]] QLabel *title() const {
		return _title.data();
	}

protected:
	void prepare() override;
	void resizeEvent(QResizeEvent *e) override;

private:
	QPointer<QLabel> _title;
	QPointer<QPushButton> _close;

};

} // namespace Dialog
