#pragma once

#include "MainWindow/home_page.h"

#include <QtWidgets/QMenu>

class QAction;
class QHBoxLayout;
class QLabel;
class RoundImageButton;

namespace Ui {
class Label;
class SearchLineEdit;
} // namespace Ui

namespace Graphics {

class LabelAction;

// The header of the right side: the template search field, and either the
// sign-in entry or the avatar of the signed-in user that opens the user
// menu. Built, it puts the account saved by the last run into the session.
class HomePage::RightView::topRightView final : public Ui::RpWidget {
public:
	class LoginView;
	class LoginedOpt;

	// `parent` is the right side, which also parents the user menu.
	explicit topRightView(RightView *parent);
	~topRightView();

	// Shows the sign-in entry or the avatar by the session's account and
	// brings the avatar picture up to date.
	void setUserState();
	// The signed-out header: the sign-in entry, no avatar.
	void showLoginEntry();
	// Empties the search field without a search.
	void clearSearchStr();

	// The avatar's file in the user folder for an avatar address: empty
	// when the address names no file we may write.
	[[nodiscard]] static QString AvatarFile(const QString &address);

	[[nodiscard]] bool avatarShown() const;
	[[nodiscard]] bool loginEntryShown() const;
	[[nodiscard]] RoundImageButton *avatar() const {
		return _avatar;
	}
	[[nodiscard]] LoginView *loginView() const {
		return _login;
	}
	[[nodiscard]] Ui::SearchLineEdit *searchField() const {
		return _search;
	}
	// Null until the menu was first opened.
	[[nodiscard]] LoginedOpt *userMenu() const {
		return _menu;
	}
	// Opens the user menu at the avatar's bottom-right corner; returns
	// when it closes.
	void openUserMenu();

	RightView *right = nullptr;

protected:
	void resizeEvent(QResizeEvent *e) override;

private:
	// The search keeps its width where the header holds it and the
	// sign-in entry or the avatar beside it, and gives way where not.
	void placeSearch();
	void restoreAccount();
	void search(const QString &text);
	void avatarArrived(const QByteArray &body, const QString &path);

	LoginView *_login = nullptr;
	LoginedOpt *_menu = nullptr;
	RoundImageButton *_avatar = nullptr;
	Ui::SearchLineEdit *_search = nullptr;
	QHBoxLayout *_layout = nullptr;
	QWidget *_menuParent = nullptr;
	rpl::lifetime _lifetime;

};

// The framed "Go to Login" entry.
class HomePage::RightView::topRightView::LoginView final
	: public Ui::RpWidget {
public:
	explicit LoginView(QWidget *parent);

	[[nodiscard]] bool hovered() const {
		return _hovered;
	}

protected:
	void enterEventHook(QEvent *e) override;
	void leaveEventHook(QEvent *e) override;
	void mousePressEvent(QMouseEvent *e) override;

private:
	QString _normalStyle;
	QString _hoverStyle;
	bool _hovered = false;

};

// The user menu: the masked account name, Switch Account and Exit.
class HomePage::RightView::topRightView::LoginedOpt final : public QMenu {
public:
	explicit LoginedOpt(QWidget *parent);
	~LoginedOpt();

	// Shows the account of the session's user: the phone with four digits
	// masked, else the e-mail before its last "@", else the nickname.
	void setUserName();
	[[nodiscard]] static QString MaskedName(
		const QString &phone,
		const QString &email,
		const QString &nickname);

	[[nodiscard]] Ui::Label *nameLabel() const;
	[[nodiscard]] QAction *switchAction() const {
		return _switch;
	}
	[[nodiscard]] QAction *exitAction() const {
		return _exit;
	}

private:
	void switchAccount();
	void logOut();

	LabelAction *_name = nullptr;
	QAction *_switch = nullptr;
	QAction *_exit = nullptr;

};

} // namespace Graphics
