#pragma once

#include "ui/widgets/buttons.h"

#include <QtCore/QPointer>
#include <QtGui/QFont>
#include <QtGui/QPalette>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QVBoxLayout>

namespace Dialog {

// The full text of an agreement, fetched from the server in the interface
// language while the view is built: kind 4 the user agreement, kind 5 the
// privacy policy (any other kind is sent as it is and titled as the user
// agreement). A frameless child of its parent, deleted when closed: make
// it with new and run it with exec(), or through Run().
class AgreementView final : public QDialog {
public:
	static constexpr auto kUserAgreement = 4;
	static constexpr auto kPrivacyPolicy = 5;

	AgreementView(int kind, QFont font, QWidget *parent);
	~AgreementView();

	// Shows the view centred over `parent` and runs it; the view is gone
	// when this returns.
	static int Run(int kind, const QFont &font, QWidget *parent);

	[[nodiscard]] int kind() const {
		return _kind;
	}
	[[nodiscard]] QLabel *title() const {
		return _title;
	}
	[[nodiscard]] QTextBrowser *browser() const {
		return _browser;
	}
	[[nodiscard]] QPushButton *agreeButton() const {
		return _agreeButton;
	}
	[[nodiscard]] Ui::IconButtonOld *closeButton() const {
		return _closeButton;
	}

protected:
	void resizeEvent(QResizeEvent *e) override;
	bool eventFilter(QObject *object, QEvent *e) override;

private:
	void getAgreementMsg(int kind);

	int _kind = 0;
	QPointer<QLabel> _title;
	QPointer<QTextBrowser> _browser;
	QPointer<QPushButton> _agreeButton;
	QPointer<Ui::IconButtonOld> _closeButton;
	QPointer<QVBoxLayout> _layout;
	QFont _font;
	QPalette _palette;
};

} // namespace Dialog
