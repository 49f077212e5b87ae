/*
 * Covers the place of the QR code with one of two states, a waiting animation or a picture with
 * two lines of text. The constructor builds both and leaves everything hidden. playWaiting() and
 * playMovie() each undo what the other has shown, so they can be called in either order and
 * repeatedly. The animation's label stays outside the layout and is centred by hand.
 */
#include "Dialog/login_net_error_view.h"

#include "Dialog/confirm.h"
#include "lang/lang_keys.h"
#include "ui/image/image_prepare.h"
#include "ui/widgets/widget_paint.h"

#include <QtGui/QMovie>
#include <QtGui/QPixmap>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace Dialog {
namespace {

using Ui::px;

constexpr auto kPictureSize = 120;
constexpr auto kMovieSize = 56;
constexpr auto kTextWidth = 210;

} // namespace

Login::NetErrorView::NetErrorView(QWidget *parent)
: QWidget(parent)
, _movie(new QMovie(":/Create/waiting.gif", QByteArray(), this))
, _picture(this)
, _movieLabel(this)
, _title(this)
, _hint(this)
, _layout(new QVBoxLayout(this)) {
	setObjectName("LoginNetErrorView");
	// A QWidget subclass does not draw the background and border of its style sheet by itself;
	// this attribute makes it do so.
	setAttribute(Qt::WA_StyledBackground);
	setFixedSize(px(kSize), px(kSize));
	setStyleSheet("QWidget#LoginNetErrorView{background: transparent; "
		"border: 1px solid #EBEBEB; border-radius: 4px;}");

	_picture->setFixedSize(px(kPictureSize), px(kPictureSize));
	_picture->setAlignment(Qt::AlignCenter);
	_picture->setStyleSheet("QLabel{background: transparent; border: none;}");

	_movieLabel->setFixedSize(px(kMovieSize), px(kMovieSize));
	_movieLabel->setStyleSheet(
		"QLabel{background: transparent; border: none;}");
	_movie->setScaledSize(_movieLabel->size());
	_movieLabel->setMovie(_movie);

	auto font = QFont("PingFang SC");
	font.setPixelSize(px(14));
	font.setWeight(57);
	_title->setFont(font);
	_title->setAlignment(Qt::AlignCenter);
	_title->setStyleSheet(
		"QLabel{background: transparent; border: none; color: #1F2124;}");
	_title->setText(tr::lng_homepae_login_message37(tr::now));
	// A longer translation takes a second line; the view holds two.
	_title->setWordWrap(true);
	_title->setFixedWidth(px(kTextWidth));
	// Measured last because the height depends on the font, text, wrapping and width set above. A
	// measured 20 is raised to 22, while 40 for two lines is kept (at a scale of one).
	_title->setFixedHeight(std::max(
		px(22),
		_title->heightForWidth(_title->width())));

	font.setPixelSize(px(12));
	font.setWeight(50);
	_hint->setFont(font);
	_hint->setFixedSize(px(kTextWidth), px(18));
	_hint->setAlignment(Qt::AlignCenter);
	_hint->setStyleSheet(
		"QLabel{background: transparent; border: none; color: #999999;}");
	_hint->setText(tr::lng_homepae_login_message38(tr::now));

	// Unscaled, the column takes 23 + 120 + 22 + 7 + 18 = 190 of the 225 height, which leaves 35
	// for a taller title.
	_layout->setContentsMargins(0, px(23), 0, 0);
	_layout->setSpacing(0);
	_layout->addWidget(_picture.data(), 0, Qt::AlignHCenter);
	_layout->addWidget(_title.data(), 0, Qt::AlignHCenter);
	_layout->addSpacing(px(7));
	_layout->addWidget(_hint.data(), 0, Qt::AlignHCenter);
	_layout->addStretch();

	_title->hide();
	_hint->hide();
	_movieLabel->hide();
	hide();
}

void Login::NetErrorView::playWaiting() {
	_title->hide();
	_hint->hide();
	// The picture would otherwise stay visible behind the animation.
	_picture->clear();
	_movieLabel->show();
	_movieLabel->raise();
	_movie->start();
	show();
}

void Login::NetErrorView::playMovie(bool visible, bool /*unused*/) {
	_movie->stop();
	_movieLabel->hide();
	_title->show();
	_hint->show();
	// The picture is made again on each call because playWaiting() clears it. This happens for a
	// false `visible` as well, so the hidden view is already in the failed state.
	auto args = Images::PrepareArgs();
	args.KeepAspectRatio = true;
	const auto image = Images::Prepare(
		createImage(":/Homepage/netError"),
		_picture->width(),
		_picture->height(),
		args);
	_picture->setPixmap(QPixmap::fromImage(image));
	setVisible(visible);
}

void Login::NetErrorView::resizeEvent(QResizeEvent *e) {
	QWidget::resizeEvent(e);
	// Integer halves: (225 - 56) / 2 gives 84, unscaled.
	_movieLabel->move(
		(width() - _movieLabel->width()) / 2,
		(height() - _movieLabel->height()) / 2);
}

} // namespace Dialog
