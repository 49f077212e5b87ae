#pragma once

#include "base/basic_types.h"
#include "ui/widgets/rp_widget.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

class QLabel;
class QVBoxLayout;

namespace Ui {
class PushButton;
} // namespace Ui

namespace Dialog {

// The empty state shown instead of an empty list: a picture, a title, a
// hint and, by kind, "Go to Login" or a Feedback button that asks for
// templates matching a fruitless search. The home page's lists and the
// open-template dialog both show it (the home page names it
// Graphics::HomePage::RightView::NoDataView).
class NoDataView final : public Ui::RpWidget {
public:
	// `home`: the view stands on the home page (else inside a dialog).
	NoDataView(QWidget *parent, bool home);
	~NoDataView();

	// The login dialog lives above this floor: the window installs how
	// to open it, 1 replacing every layer (the home page), 2 keeping those
	// below (inside a dialog). Without one "Go to Login" opens nothing.
	static void SetLoginOpener(Fn<void(int option)> open);

	// 1 recently used, 2 local, 3 cloud, 4 print records, 8 a search
	// without results; other kinds read "No records yet".
	void setLabelTxt(int kind);
	[[nodiscard]] int labelKind() const {
		return _kind;
	}
	// Kinds 3 and 4 only: the login prompt while signed out.
	void setLoginState(bool signedIn);
	[[nodiscard]] bool loginState() const {
		return _signedIn;
	}

	// Takes the height left to it. Where that is short of its contents
	// the picture gives way, down to a third of its size, so that the
	// title and buttons stay in it; below leastHeight() it keeps that
	// height and its holder must make room (the home page scrolls) rather
	// than lay the title over the picture.
	void fitHeight(int available);
	// Its contents with the picture at its smallest.
	[[nodiscard]] int leastHeight() const;

	[[nodiscard]] QString title() const;
	[[nodiscard]] QLabel *titleLabel() const {
		return _title;
	}
	[[nodiscard]] QLabel *picture() const {
		return _picture;
	}
	[[nodiscard]] QLabel *hint() const {
		return _hint;
	}
	[[nodiscard]] Ui::PushButton *loginButton() const {
		return _login.data();
	}
	[[nodiscard]] Ui::PushButton *feedbackButton() const {
		return _feedback.data();
	}

	// The body the Feedback button posts (JSON, the keys in the server's
	// order, "machineType" last and only for a known connected printer).
	[[nodiscard]] QByteArray feedbackBody() const;
	void sendFeedback();

	// The description of the fruitless search the Feedback button sends.
	QString feedbackText;

private:
	void setPicture(const QString &name);
	[[nodiscard]] int fullPicture() const;

	QLabel *_picture = nullptr;
	QLabel *_title = nullptr;
	QLabel *_hint = nullptr;
	QVBoxLayout *_layout = nullptr;
	QString _pictureName;
	QPointer<Ui::PushButton> _login;
	QPointer<Ui::PushButton> _feedback;
	bool _home = true;
	int _kind = 1;
	bool _signedIn = false;

};

} // namespace Dialog
