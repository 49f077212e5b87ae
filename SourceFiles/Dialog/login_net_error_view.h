#pragma once

#include "Dialog/login.h"

#include <QtWidgets/QWidget>

class QMovie;
class QVBoxLayout;

namespace Dialog {

// Over the QR frame while no code can be shown: a waiting animation, or
// the picture and texts of a missing network.
class Login::NetErrorView final : public QWidget {
public:
	static constexpr auto kSize = 225;

	explicit NetErrorView(QWidget *parent);

	// The waiting state: texts hidden, the animation running, shown.
	void playWaiting();
	// The failed state: the animation stopped and hidden, the picture and
	// texts shown; the view shown or hidden by `visible`.
	void playMovie(bool visible, bool unused);

	[[nodiscard]] QMovie *movie() const {
		return _movie;
	}
	[[nodiscard]] QLabel *pictureLabel() const {
		return _picture.data();
	}
	[[nodiscard]] QLabel *movieLabel() const {
		return _movieLabel.data();
	}
	[[nodiscard]] QLabel *titleLabel() const {
		return _title.data();
	}
	[[nodiscard]] QLabel *hintLabel() const {
		return _hint.data();
	}

protected:
	void resizeEvent(QResizeEvent *e) override;

private:
	QMovie *_movie = nullptr;
	object_ptr<QLabel> _picture;
	object_ptr<QLabel> _movieLabel;
	object_ptr<QLabel> _title;
	object_ptr<QLabel> _hint;
	QVBoxLayout *_layout = nullptr;

};

} // namespace Dialog
