#pragma once

#include "Dialog/content.h"

#include <QtGui/QFont>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace Ui {
class IconButtonOld;
class PushButton;
} // namespace Ui

namespace Dialog {

// The about box: logo, name and version, the maker's website, the user
// agreement and the privacy policy, and the withdrawal of the consent to
// both. It has no title bar.
class AboutApp final : public Content {
public:
	explicit AboutApp(QWidget *parent);
	~AboutApp();

	[[nodiscard]] QLabel *logo() const {
		return _logo;
	}
	[[nodiscard]] QLabel *name() const {
		return _name;
	}
	[[nodiscard]] QLabel *version() const {
		return _version;
	}
	[[nodiscard]] Ui::IconButtonOld *closeButton() const {
		return _close;
	}

protected:
	void prepare() override;
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	void openWebsite();
	void showAgreement(int kind);
	void withdraw();

	QFont _font;
	object_ptr<QVBoxLayout> _layout;
	object_ptr<QHBoxLayout> _topRow;
	QHBoxLayout *_linkRow = nullptr;
	QLabel *_logo = nullptr;
	QLabel *_name = nullptr;
	QLabel *_version = nullptr;
	Ui::IconButtonOld *_close = nullptr;
	Ui::PushButton *_website = nullptr;
	Ui::PushButton *_userAgreement = nullptr;
	Ui::PushButton *_privacyPolicy = nullptr;
	Ui::PushButton *_withdraw = nullptr;
};

} // namespace Dialog
