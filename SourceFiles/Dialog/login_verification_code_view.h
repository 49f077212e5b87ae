#pragma once

#include "Dialog/login.h"
#include "Dialog/login_line_edit.h"

#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

class QHBoxLayout;

namespace Dialog {

// The captcha row of the Chinese interface: the captcha text and the
// picture it is read from, which the row fetches from the server.
class Login::VerificationCodeView final : public QWidget {
public:
	class CodeView;

	VerificationCodeView(QWidget *parent, const QFont &font, Login *dialog);

	[[nodiscard]] QString text() const;
	// The uuid of the captcha picture on show; empty before the first.
	[[nodiscard]] QString uuid() const;
	[[nodiscard]] CustomLineEdit *edit() const {
		return _edit.data();
	}
	[[nodiscard]] CodeView *codeView() const {
		return _codeView.data();
	}

private:
	void setFocused(bool focused);

	object_ptr<CodeView> _codeView;
	object_ptr<CustomLineEdit> _edit;
	QHBoxLayout *_layout = nullptr;
	QFont _font;
	QPalette _palette;
	rpl::lifetime _subscriptions;

};

// The captcha picture; a click asks for a new one.
class Login::VerificationCodeView::CodeView final : public QWidget {
public:
	static constexpr auto kFirstFetchMs = 1000;
	static constexpr auto kRetryMs = 10000;
	// A captcha is a small picture; a longer body is refused unread.
	static constexpr auto kMaxBodyBytes = 4 * 1024 * 1024;

	CodeView(QWidget *parent, VerificationCodeView *row);
	~CodeView();

	[[nodiscard]] const QString &uuid() const {
		return _uuid;
	}
	[[nodiscard]] const QImage &image() const {
		return _image;
	}
	[[nodiscard]] QTimer *retryTimer() {
		return &_retry;
	}

	// Fetches a new picture with a new uuid and waits for it; refused
	// outside the Chinese interface and while the closing flag is held.
	void updateCode();

	// The picture of a captcha reply: null unless the body is a whole
	// picture of a sane size.
	[[nodiscard]] static QImage ReadPicture(const QByteArray &body);

protected:
	void mousePressEvent(QMouseEvent *e) override;
	void paintEvent(QPaintEvent *e) override;

private:
	void retryLater();

	QImage _image;
	QTimer _retry;
	QString _uuid;

};

} // namespace Dialog
