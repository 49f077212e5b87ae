/*
 * Fills the place of an empty list with a picture, a title and at most one button, in one centred
 * column. setLabelTxt() picks the kind and resets what an earlier kind or a sent feedback left;
 * for the two kinds that depend on the sign-in it hands over to setLoginState(), which reads the
 * kind just stored. The Feedback button builds its JSON from the public feedbackText, posts it,
 * and changes the view to a notice only on success. fitHeight() measures the visible rows, so its
 * result holds for the kind shown when it ran.
 */
#include "Dialog/no_data_view.h"

#include "Data/data_login.h"
#include "Data/data_manager.h"
#include "Database/global.h"
#include "Dialog/feedback_record.h"
#include "base/json.h"
#include "core/core_settings.h"
#include "lang/lang_keys.h"
#include "ui/image/image_name.h"
#include "ui/image/image_prepare.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/toast.h"
#include "styles/style_Graphics.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <string>

namespace Dialog {
namespace {

// What feedback_v2() must return for the feedback to count as sent.
constexpr auto kSent = 200;
constexpr auto kSearchFailed = 8;
constexpr auto kPictureSize = 180;
constexpr auto kTransparentSheet =
	"QLabel{background: transparent; border: 0px;}";

// What the window installed for "Go to Login" (SetLoginOpener).
Fn<void(int)> LoginOpener;

// A text as the content of a JSON string, quotes included.
[[nodiscard]] std::string Quoted(const QString &text) {
	// dump() adds the quotes and escapes the content, so the text a"b comes out as "a\"b".
	return json11::Json(text.toStdString()).dump();
}

[[nodiscard]] QFont LabelFont(int size) {
	auto result = Global::hasSettings()
		? Global::settings().defaultFont
		: QFont();
	result.setPixelSize(style::ConvertScale(size));
	result.setWeight(50);
	return result;
}

} // namespace

NoDataView::NoDataView(QWidget *parent, bool home)
: RpWidget(parent)
, _picture(new QLabel(this))
, _title(new QLabel(this))
, _hint(new QLabel(this))
, _layout(new QVBoxLayout(this))
, _login(new Ui::PushButton(
	tr::lng_tabbar_login_info(tr::now),
	this,
	st::homePage.noDataLoginButton))
, _feedback(new Ui::PushButton(
	tr::lng_msg_1_8_0_7(tr::now),
	this,
	st::homePage.noDataFeedbackButton,
	true))
, _home(home) {
	_login->hide();
	_feedback->hide();
	// Feedback takes the login button's size. Both are fixed, so another text set later does not
	// change their width in the column.
	const auto buttonSize = _login->size();
	_login->setFixedSize(buttonSize);
	_feedback->setFixedSize(buttonSize);

	setStyleSheet("QWidget{background: #FFFFFF; border: 0px;}");
	// The size is set before setPicture(), which scales the image to the label.
	_picture->setFixedSize(
		style::ConvertScale(kPictureSize),
		style::ConvertScale(kPictureSize));
	_picture->setStyleSheet(kTransparentSheet);
	setPicture(":/Homepage/noData");

	_title->setFont(LabelFont(16));
	_title->setStyleSheet("QLabel{background: transparent; border: 0px; "
		"color: #1F2124}");
	_title->setFixedHeight(style::ConvertScale(22));
	_title->setAlignment(Qt::AlignCenter);

	_hint->setFont(LabelFont(12));
	_hint->setStyleSheet("QLabel{background: transparent; border: 0px; "
		"color: #999999}");
	_hint->setFixedHeight(style::ConvertScale(20));
	_hint->setAlignment(Qt::AlignCenter);
	_hint->setText(tr::lng_msg_1_8_0_6(tr::now));
	_hint->hide();

	_layout->setContentsMargins(0, 0, 0, 0);
	_layout->setSpacing(style::ConvertScale(6));
	// This stretch and the one at the end share the spare height, which keeps the column centred.
	_layout->addStretch(1);
	_layout->addWidget(_picture, 0, Qt::AlignHCenter);
	_layout->addWidget(_title, 0, Qt::AlignHCenter);
	_layout->addWidget(_hint, 0, Qt::AlignHCenter);
	_layout->addSpacing(style::ConvertScale(22));
	_layout->addWidget(_login, 0, Qt::AlignHCenter);
	_layout->addWidget(_feedback, 0, Qt::AlignHCenter);
	_layout->addStretch(1);

	// The opener is looked up at the click, so it may be installed after the view was built.
	_login->setClickHandler([=] {
		if (LoginOpener) {
			LoginOpener(_home ? 1 : 2);
		}
	});
	_feedback->setClickHandler([=] {
		sendFeedback();
	});
	setLabelTxt(1);
}

NoDataView::~NoDataView() = default;

void NoDataView::SetLoginOpener(Fn<void(int option)> open) {
	LoginOpener = std::move(open);
}

void NoDataView::setPicture(const QString &name) {
	// Kept so that fitHeight() can render the same picture again at another size.
	_pictureName = name;
	const auto image = QImage(imageName(name));
	if (image.isNull()) {
		// A picture missing from the resources keeps the one shown.
		return;
	}
	_picture->setPixmap(QPixmap::fromImage(Images::Prepare(
		image,
		_picture->width(),
		_picture->height())));
}

int NoDataView::fullPicture() const {
	return style::ConvertScale(kPictureSize);
}

int NoDataView::leastHeight() const {
	const auto others = _layout->minimumSize().height() - _picture->height();
	return others + fullPicture() / 3;
}

void NoDataView::fitHeight(int available) {
	// The layout leaves hidden widgets out of its minimum, so this is the height of the rows the
	// current kind shows, without the picture.
	const auto others = _layout->minimumSize().height() - _picture->height();
	// At scale 100 the side runs from 60 to 180. With 150 taken by the other rows, 290 available
	// gives a side of 140; 200 would leave 50, so the side stays at 60 and the view becomes 210
	// high.
	const auto side = std::clamp(
		available - others,
		fullPicture() / 3,
		fullPicture());
	if (side != _picture->height()) {
		_picture->setFixedSize(side, side);
		// Rendered again from the source image, not from the shown pixmap, so shrinking and
		// growing back loses no detail.
		setPicture(_pictureName);
		_layout->invalidate();
	}
	setFixedHeight(std::max(available, others + side));
}

QString NoDataView::title() const {
	return _title->text();
}

void NoDataView::setLabelTxt(int kind) {
	// Stored first, because setLoginState() below branches on it.
	_kind = kind;
	_login->setVisible(false);
	_feedback->setVisible(false);
	_hint->hide();
	setPicture(":/Homepage/noData");
	switch (kind) {
	case 1: _title->setText(tr::lng_homepae_login_message17(tr::now)); break;
	case 2: _title->setText(tr::lng_homepae_login_message15(tr::now)); break;
	case 3:
	case 4:
		setLoginState(!Data::Login::getInstance()->token().isEmpty());
		break;
	case kSearchFailed:
		_feedback->setVisible(true);
		_hint->show();
		_title->setText(tr::lng_msg_1_8_0_5(tr::now));
		if (_feedback->text() != tr::lng_msg_1_8_0_7(tr::now)) {
			_feedback->setText(tr::lng_msg_1_8_0_7(tr::now));
		}
		// A successful sendFeedback() leaves the button disabled; a new fruitless search may send
		// again.
		_feedback->setDisabled(false);
		break;
	default:
		_title->setText(tr::lng_homepae_login_message19(tr::now));
		break;
	}
}

void NoDataView::setLoginState(bool signedIn) {
	// Remembered for every kind, but only 3 and 4 go on to the title and the login button.
	_signedIn = signedIn;
	if (_kind == 3) {
		_title->setText(signedIn
			? tr::lng_homepae_login_message16(tr::now)
			: tr::lng_homepae_login_message28(tr::now));
	} else if (_kind == 4) {
		_title->setText(signedIn
			? tr::lng_homepae_login_message18(tr::now)
			: tr::lng_homepae_login_message29(tr::now));
	} else {
		return;
	}
	_login->setVisible(!signedIn);
}

QByteArray NoDataView::feedbackBody() const {
	const auto nickname = FeedbackNickname();
	const auto language = FeedbackLanguage();
	const auto printer = ConnectedPrinterName();
	// With type 0 the body gets no machineType. The object is joined by hand because a json11
	// object would sort its keys, and the variable texts go through Quoted() so that a quote
	// inside one cannot end its string early.
	const auto type = printer.isEmpty()
		? 0
		: Data::Manager::instance()->getMachineTypeFromPrinterName(printer);
	// The server reads the keys in this order.
	auto result = std::string("{\"languageType\": ")
		+ std::to_string(language)
		+ ",  \"email\": \"\""
		+ ",  \"nickname\": " + Quoted(nickname)
		+ ",  \"platform\": 2"
		+ ",  \"systemType\": 4"
		+ ",  \"appVersion\": \"1.9.0\""
		+ ",  \"systemVersion\": " + Quoted(FeedbackSystemDescription())
		+ ",  \"feedbackContent\": " + Quoted(feedbackText)
		+ ",  \"feedbackImage\": \"\""
		+ ", \"machineSn\": " + Quoted(printer)
		+ ((type > 0)
			? (", \"machineType\": " + std::to_string(type))
			: std::string())
		+ "}";
	return QByteArray::fromStdString(result);
}

void NoDataView::sendFeedback() {
	// The view may be destroyed while feedback_v2() runs, so no member is touched after the call
	// until this pointer is checked.
	const auto weak = QPointer<NoDataView>(this);
	const auto code = Data::Login::getInstance()->feedback_v2(
		QString::fromUtf8(feedbackBody()));
	if (!weak) {
		return;
	}
	if (code != kSent) {
		// The text stays for another try.
		Ui::Toast::showToast(
			window(),
			tr::lng_homepae_login_fail(tr::now),
			Ui::Toast::Failure);
		return;
	}
	setPicture(":/Homepage/feedbackNotice");
	_title->setText(tr::lng_msg_1_8_0_20(tr::now));
	if (_feedback->text() != tr::lng_msg_1_8_0_21(tr::now)) {
		_feedback->setText(tr::lng_msg_1_8_0_21(tr::now));
	}
	_feedback->setDisabled(true);
}

} // namespace Dialog
