#pragma once

#include <QtGui/QFont>
#include <QtWidgets/QDialog>

class QLabel;
class QPushButton;

namespace Dialog {

// The modal view of an agreement text: kind 4 the user agreement, kind 5
// the privacy policy. Callers size it, centre it and run exec(). For now
// it shows the agreement's title and a button that closes it; the texts
// come with the privacy settings.
class AgreementView final : public QDialog {
public:
	static constexpr auto kUserAgreement = 4;
	static constexpr auto kPrivacyPolicy = 5;

	AgreementView(int kind, QFont font, QWidget *parent);

	[[nodiscard]] int kind() const {
		return _kind;
	}

private:
	int _kind = 0;
	QLabel *_title = nullptr;
	QPushButton *_close = nullptr;
};

} // namespace Dialog
