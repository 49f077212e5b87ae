/*
 * Builds the feedback form, holds the chosen pictures as tiles in a row, and sends it all off on
 * Submit. The layout _imageRow is the only record of the tiles: adding, counting, listing and
 * clearing go by its items, with the add button, a spacer and a stretch kept at the end. submit
 * gathers the tiles that are not hidden, uploads them on a worker thread inside a nested event
 * loop, joins the returned addresses into the JSON record and posts it. The page may be destroyed
 * during these waits, so submit checks a weak pointer after each.
 */
#include "MainWindow/home/feedback.h"

#include "Data/data_login.h"
#include "Data/data_manager.h"
#include "Database/global.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Storage/alibaba_oss.h"
#include "base/json.h"
#include "core/core_settings.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "ui/image/image_prepare.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/custom_text_edit.h"
#include "ui/widgets/toast.h"
#include "styles/palette.h"
#include "styles/style_Graphics.h"
#include "styles/style_widgets.h"

#include <QtCore/QDate>
#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>
#include <QtCore/QUuid>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

namespace Graphics {
namespace {

constexpr auto kMaxLength = 500;
constexpr auto kMaxImages = 3;
// Tiles, then the add button, the row's spacer and its stretch.
constexpr auto kRowExtras = 3;
constexpr auto kCodeSent = 200;
constexpr auto kCodeLimit = 20002;

// %1 is the text colour and %2 the border colour. There is no :focus rule, so once this sheet is
// in use the handlers below have to pick the border for the focus themselves.
constexpr auto kLineSheet = "QLineEdit { color: %1; background: #FFFFFF; "
	"border: 1px solid %2; border-radius: 4px; padding-left: 12px;}";

[[nodiscard]] QString ColorName(const style::color &color) {
	return color->color.name(QColor::HexRgb).toLower();
}

[[nodiscard]] QFont CaptionFont(int weight) {
	auto result = QFont("PingFang SC");
	result.setPixelSize(style::ConvertScale(14));
	result.setWeight(weight);
	return result;
}

[[nodiscard]] QSpacerItem *Spacer(int height) {
	return new QSpacerItem(
		1,
		style::ConvertScale(height),
		QSizePolicy::Minimum,
		QSizePolicy::Minimum);
}

// Without settings the answer is false, which selects the e-mail caption and tries the e-mail
// address first.
[[nodiscard]] bool Chinese() {
	return Global::hasSettings()
		&& (Global::settings().language()
			== Core::Settings::Language::Chinese);
}

} // namespace

Ui::CustomTextEditStyle FeedbackMessageStyle() {
	const auto &st = st::feedbackMsgEdit;
	auto result = Ui::CustomTextEditStyle();
	result.size = st.size;
	result.padding = st.textMargins;
	result.textFg = st.fg->color;
	result.borderWidth = st.borderWidth;
	result.border = st.borderFg->color;
	result.borderOver = st.borderFgOver->color;
	result.borderFocus = st.borderFgActive->color;
	result.radius = st.radius;
	result.emptyFg = st.placeholderFg->color;
	return result;
}

Feedback::CustomLineEdit::CustomLineEdit(QWidget *parent)
: QLineEdit(parent) {
	setStyleSheet(QString("QLineEdit { color: #CCCCCC; background: #FFFFFF; "
		"border: 1px solid #EAEBEF; border-radius: 4px; padding-left: 12px;}"
		" QLineEdit:focus{border: 1px solid %1}"
	).arg(ColorName(st::themeColor)));
	// Runs for setText too, so a contact filled in by setUserText gets the colour of a filled
	// field without any typing. The theme border needs both text and focus.
	connect(this, &QLineEdit::textChanged, this, [=] {
		const auto border = (!text().isEmpty() && hasFocus())
			? st::themeColor
			: st::stickerBg;
		applySheet(QString(kLineSheet
		).arg(textColor()
		).arg(ColorName(border)));
	});
	// Return ends editing just as a loss of focus does, and both put the border back to grey.
	connect(this, &QLineEdit::editingFinished, this, [=] {
		applySheet(QString(kLineSheet
		).arg(text().isEmpty() ? "#CCCCCC" : "#1F2124"
		).arg("#EAEBEF"));
	});
}

QString Feedback::CustomLineEdit::textColor() const {
	return ColorName(text().isEmpty()
		? st::deleteBtnBorderColor
		: st::themeFontColor);
}

void Feedback::CustomLineEdit::applySheet(const QString &sheet) {
	// A new style sheet makes Qt polish the widget again, which would be wasted on each keystroke
	// that changes neither colour.
	if (styleSheet() != sheet) {
		setStyleSheet(sheet);
	}
}

void Feedback::CustomLineEdit::enterEvent(QEvent *e) {
	// The pointer alone brings the theme border; leaveEvent keeps it only while the field has the
	// focus.
	applySheet(QString(kLineSheet
	).arg(textColor()
	).arg(ColorName(st::themeColor)));
	QLineEdit::enterEvent(e);
}

void Feedback::CustomLineEdit::leaveEvent(QEvent *e) {
	applySheet(QString(kLineSheet
	).arg(textColor()
	).arg(ColorName(hasFocus() ? st::themeColor : st::stickerBg)));
	setPlaceholderText(tr::lng_feedback_contact_placeholder(tr::now));
	QLineEdit::leaveEvent(e);
}

Feedback::CustomImageView::CustomImageView(
	const QImage &image,
	const QString &path,
	QWidget *parent)
: QWidget(parent)
, _path(path)
, _thumbnail(new QLabel(this))
, _delete(this, st::homePage.feedbackRemoveImageButton) {
	const auto &button = st::homePage.feedbackRemoveImageButton;
	_delete->setFixedSize(button.width, button.height);
	_delete->setClickHandler([=] {
		// Hidden before the request goes out: the page deletes the tile later, and until then
		// submit knows a removed tile by isHidden.
		hide();
		_removeRequests.fire({});
	});

	const auto frame = style::ConvertScale(88);
	// At 100% scale an 80 pixel picture in an 88 pixel frame leaves at least 4 pixels of grey on
	// each side.
	const auto inner = style::ConvertScale(80);
	_thumbnail->setFixedSize(frame, frame);
	if (!image.isNull()) {
		_thumbnail->setPixmap(QPixmap::fromImage(image.scaled(
			inner,
			inner,
			Qt::KeepAspectRatio,
			Qt::SmoothTransformation)));
	}
	_thumbnail->setAlignment(Qt::AlignCenter);
	_thumbnail->setStyleSheet("QLabel{background: #DDDDDD; border: 0px;}");

	const auto side = style::ConvertScale(96);
	setFixedSize(side, side);
	setStyleSheet("QWidget {background: transparent; border: 0px;}");
	setObjectName("CustomImageView");
}

Feedback::CustomImageView::~CustomImageView() {
	_removeRequests.fire_done();
}

void Feedback::CustomImageView::resizeEvent(QResizeEvent *e) {
	_delete->move(width() - _delete->width(), 0);
	// The frame starts half a button lower, which lets the button straddle its top edge; raise
	// keeps the button above the thumbnail.
	_thumbnail->move(0, _delete->height() / 2);
	_delete->raise();
	QWidget::resizeEvent(e);
}

Feedback::Feedback(QWidget *parent)
: RpWidget(parent)
, _captionFont(CaptionFont(57))
, _submit(
	tr::lng_feedback_submit_btn(tr::now),
	this,
	st::homePage.feedbackSubmitButton)
, _addImage(this, st::homePage.feedbackAddImageButton)
, _message(this, FeedbackMessageStyle())
, _contact(this) {
	_submit->setEnableLoading();
	const auto &add = st::homePage.feedbackAddImageButton;
	_addImage->setFixedSize(add.width, add.height);

	_message->prepare(kMaxLength);
	_message->setPlaceholderText(tr::lng_feedback_info_placeholder(tr::now));

	_contact->setStyleSheet(QString());
	auto contactFont = _captionFont;
	contactFont.setWeight(50);
	_contact->setFont(contactFont);
	_contact->setTextMargins(0, 0, 28, 0);
	_contact->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
	_contact->setFixedHeight(style::ConvertScale(40));
	_contact->setFixedWidth(style::ConvertScale(540));
	// Takes the place of the sheet from the field's own constructor, and with it of the :focus
	// border. It holds until the next text change, pointer move in or out, or end of editing.
	_contact->setStyleSheet("QLineEdit{ background: #FFFFFF; "
		"border: 1px solid #EAEBEF; border-radius: 4px; "
		"padding-left: 12px; color: #CCCCCC;}");
	_contact->setPlaceholderText(
		tr::lng_feedback_contact_placeholder(tr::now));

	_captionPalette.setColor(
		QPalette::All,
		QPalette::WindowText,
		QColor(0x1F, 0x21, 0x24));
	const auto caption = [&](const QString &text) {
		const auto result = new QLabel(text, this);
		result->setFixedHeight(style::ConvertScale(20));
		result->setFont(_captionFont);
		result->setPalette(_captionPalette);
		return result;
	};
	_messageCaption = caption(tr::lng_feedback_info_lab(tr::now));
	_contactCaption = caption(Chinese()
		? tr::lng_feedback_contact_lab(tr::now)
		: tr::lng_feedback_contact_email_lab(tr::now));
	_contactCaption->setTextFormat(Qt::RichText);
	_imagesCaption = caption(tr::lng_feedback_notice_lab(tr::now));

	_imageRow = new QHBoxLayout();
	_imageRow->setContentsMargins(0, 0, 0, 0);
	_imageRow->setSpacing(style::ConvertScale(15));
	// The three items added from here on are the ones kRowExtras counts; a fourth would upset both
	// the picture limit and the insert position.
	_imageRow->addWidget(_addImage.data(), 0, Qt::AlignLeft | Qt::AlignBottom);
	// Tiles are 96 high too, so the row keeps a tile's height while it holds no picture.
	_imageRow->addSpacerItem(new QSpacerItem(
		1,
		style::ConvertScale(96),
		QSizePolicy::Minimum,
		QSizePolicy::Minimum));
	_imageRow->addStretch();

	_column = new QVBoxLayout(this);
	_column->setContentsMargins(
		style::ConvertScale(40),
		style::ConvertScale(35),
		0,
		0);
	_column->setSpacing(0);
	_column->addWidget(_messageCaption, 0, Qt::AlignLeft);
	_column->addSpacerItem(Spacer(10));
	_column->addWidget(_message.data(), 0, Qt::AlignLeft);
	_column->addSpacerItem(Spacer(25));
	_column->addWidget(_contactCaption, 0, Qt::AlignLeft);
	_column->addSpacerItem(Spacer(10));
	_column->addWidget(_contact.data(), 0, Qt::AlignLeft);
	_column->addSpacerItem(Spacer(25));
	_column->addWidget(_imagesCaption, 0, Qt::AlignLeft);
	_column->addSpacerItem(Spacer(10));
	_column->addLayout(_imageRow);
	_column->addSpacerItem(Spacer(50));
	_column->addWidget(_submit.data(), 0, Qt::AlignLeft);
	_column->addStretch();

	setAttribute(Qt::WA_StyledBackground);
	setStyleSheet("QWidget{background: #FFFFFF; border: 0px;}");
	_addImage->show();

	connect(_contact.data(), &QLineEdit::textChanged, this, [=] {
		updateSubmitEnabled();
	});
	connect(_message.data(), &QTextEdit::textChanged, this, [=] {
		updateSubmitEnabled();
	});
	_addImage->setClickHandler([=] {
		addSelectedImage();
	});
	_submit->setClickHandler([=] {
		submit();
	});

	// Comes after the connections and the fields it fills. The call after it is still needed: a
	// contact that was empty and stays empty emits nothing, and Submit would keep its initial
	// state.
	setUserText();
	updateSubmitEnabled();
}

Feedback::~Feedback() = default;

// The phone is preferred for Chinese and the e-mail otherwise, with the other one as fallback: a
// Chinese user without a phone gets the e-mail. Without a token the field is emptied, whatever was
// typed into it.
void Feedback::setUserText() {
	const auto session = Data::Login::getInstance();
	if (session->token().isEmpty()) {
		_contact->clear();
		return;
	}
	const auto user = session->userInfo();
	const auto chinese = Chinese();
	_contact->setText(chinese ? user.phone : user.email);
	if (_contact->text().isEmpty()) {
		_contact->setText(chinese ? user.email : user.phone);
	}
}

void Feedback::updateSubmitEnabled() {
	// Only emptiness counts: a message of a single space enables Submit.
	const auto enabled = !_contact->text().isEmpty()
		&& !_message->toPlainText().isEmpty();
	_submit->setDisabled(!enabled);
	_submit->setEnabled(enabled);
}

// Spacers have no widget and the add button fails the cast, so only tiles come out. A tile removed
// by its button is still listed until its deferred deletion runs.
std::vector<Feedback::CustomImageView*> Feedback::imageViews() const {
	auto result = std::vector<CustomImageView*>();
	for (auto i = 0, count = _imageRow->count(); i != count; ++i) {
		const auto widget = _imageRow->itemAt(i)->widget();
		if (const auto view = dynamic_cast<CustomImageView*>(widget)) {
			result.push_back(view);
		}
	}
	return result;
}

void Feedback::addSelectedImage() {
	const auto count = _imageRow->count();
	// The row holds 3 items without pictures and 6 with three of them, so a count above 5 means it
	// is full.
	if (count > kMaxImages + kRowExtras - 1) {
		return;
	}
	const auto paths = ChooseImageFiles(
		window(),
		tr::lng_image_choose(tr::now),
		QStandardPaths::writableLocation(
			QStandardPaths::DocumentsLocation),
		"Image File(*.png *.jpg *.jpeg)");
	if (paths.isEmpty()) {
		Ui::Toast::showToast(
			this,
			tr::lng_open_image_error(tr::now),
			Ui::Toast::Warning);
		return;
	}
	// The places left: with one tile the count is 4 and 3 + 3 - 4 = 2, so of five chosen files the
	// first two are tried.
	const auto take = std::min(
		int(paths.size()),
		kMaxImages + kRowExtras - count);
	const auto inner = style::ConvertScale(80);
	for (auto i = 0; i != take; ++i) {
		// Only a thumbnail is decoded; huge pictures are refused unread.
		auto args = Images::ReadArgs();
		args.filePath = paths[i];
		// The box grows with the screen's pixel ratio: 80 pixels at a ratio of 2 ask for a
		// thumbnail within 160.
		args.boundingSize = QSize(inner, inner) * devicePixelRatioF();
		const auto read = Images::Read(std::move(args));
		if (read.image.isNull()) {
			continue;
		}
		const auto view = new CustomImageView(read.image, paths[i], this);
		view->show();
		// Goes in just before the three extras, at index 0 in an empty row, then 1 and 2. This
		// keeps the pictures in the order chosen and the add button to their right.
		_imageRow->insertWidget(
			_imageRow->count() - kRowExtras,
			view,
			0,
			Qt::AlignVCenter);
		view->removeRequests() | rpl::with_next([=] {
			// The click on the tile's button is still being handled, so the tile is only marked
			// for deletion. The layout drops its item when the widget goes, which frees the place.
			view->deleteLater();
			_addImage->show();
		}, _lifetime);
	}
	if (_imageRow->count() > kMaxImages + kRowExtras - 1) {
		_addImage->hide();
	}
}

void Feedback::removeAllImages() {
	const auto count = _imageRow->count();
	for (auto i = 0; i < count - kRowExtras; ++i) {
		// Each take shifts the rest left, so position 0 is right every time; the count read before
		// the loop leaves the three extras in place.
		const auto item = _imageRow->takeAt(0);
		if (const auto widget = item->widget()) {
			// Out of sight now: deleteLater waits for the outer loop.
			widget->hide();
			widget->deleteLater();
		}
		// takeAt hands over the layout item, which is separate from its widget and has to be freed
		// here.
		delete item;
	}
	_addImage->show();
}

// Returns the addresses in upload order. A picture whose upload fails is left out, so the list may
// be shorter than the input, and submit posts the record with what remains.
QStringList Feedback::uploadImages(std::vector<Upload> uploads) {
	if (uploads.empty()) {
		return {};
	}
	// The storage client blocks its thread for the whole put: a worker
	// keeps the window painting while the pictures go up in their order.
	auto result = QStringList();
	// The result is shared by reference without a lock: the worker alone touches it until wait
	// returns, and only then is it read here.
	const auto thread = QThread::create([&result, uploads] {
		const auto storage = Storage::alibabaOss::getInstance();
		for (const auto &upload : uploads) {
			const auto stored = storage && storage->uploadFile(
				upload.key.toUtf8().toStdString(),
				upload.path.toUtf8().toStdString());
			if (stored) {
				result.push_back(storage->domainName() + upload.key);
			}
		}
	});
	auto loop = QEventLoop();
	// The worker emits finished and the quit is queued to this thread, so a worker that ends
	// before exec begins still ends the loop.
	QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
	thread->start();
	// User input is held back, so Submit cannot be pressed again meanwhile, but timers and posted
	// events still run and may destroy the page. Code after this line must not touch a member.
	loop.exec(QEventLoop::ExcludeUserInputEvents);
	// The signal comes slightly before the thread has really ended, and deleting a running QThread
	// is fatal.
	thread->wait();
	delete thread;
	return result;
}

// The key machineSn is there even without a printer, as an empty text; machineType appears only
// when the connected printer's name maps to a type above 0.
QByteArray Feedback::record(const QString &images) const {
	const auto nickname = FeedbackNickname();
	const auto language = FeedbackLanguage();
	auto object = json11::Json::object{
		{ "languageType", language },
		{ "email", _contact->text().toStdString() },
		{ "nickname", nickname.toStdString() },
		{ "platform", 2 },
		{ "systemType", 4 },
		{ "appVersion", "1.9.0" },
		{ "systemVersion", FeedbackSystemDescription().toStdString() },
		{ "feedbackContent", _message->toPlainText().toStdString() },
		{ "feedbackImage", images.toStdString() },
		{ "machineSn", "" },
	};
	const auto name = ConnectedPrinterName();
	if (!name.isEmpty()) {
		object["machineSn"] = name.toStdString();
		const auto type = Data::Manager::instance()
			->getMachineTypeFromPrinterName(name);
		if (type > 0) {
			object["machineType"] = type;
		}
	}
	return QByteArray::fromStdString(json11::Json(object).dump());
}

void Feedback::showToast(const QString &text, int kind) {
	// Over the main window the page lives in.
	Ui::Toast::showToast(window(), text, Ui::Toast::IconType(kind));
}

void Feedback::submit() {
	const auto weak = QPointer<Feedback>(this);
	const auto folder = QDate::currentDate().toString("yyyyMMdd");
	auto uploads = std::vector<Upload>();
	for (const auto view : imageViews()) {
		// isHidden looks at the tile's own flag, so a page out of view keeps its pictures and only
		// tiles taken off by their button drop out.
		if (view->isHidden() || view->path().isEmpty()) {
			continue;
		}
		// A fresh UUID for each picture keeps two files of the same name apart in the storage.
		const auto name = QString("%1.png").arg(
			QUuid::createUuid().toString(QUuid::WithoutBraces));
		uploads.push_back({
			QString("business/app/template/%1/%2").arg(folder, name),
			view->path(),
		});
	}
	const auto addresses = uploadImages(std::move(uploads));
	if (!weak) {
		return;
	}
	auto images = QString();
	for (const auto &address : addresses) {
		// A comma follows each address, the last one too: two pictures give "a,b," and none gives
		// an empty text.
		images += address + ',';
	}
	const auto body = record(images);
	const auto code = Data::Login::getInstance()->feedback_v2(
		QString::fromUtf8(body));
	if (!weak) {
		return;
	}
	// Success keeps the contact for a further message, the limit code clears it as well, and any
	// other code leaves the form filled for another try.
	if (code == kCodeSent) {
		showToast(tr::lng_feedback_submit_success(tr::now), Ui::Toast::Success);
		_message->clear();
		removeAllImages();
	} else if (code == kCodeLimit) {
		showToast(
			tr::lng_homepae_login_message35(tr::now),
			Ui::Toast::Failure);
		_message->clear();
		_contact->clear();
		removeAllImages();
	} else {
		showToast(tr::lng_feedback_submit_fail(tr::now), Ui::Toast::Failure);
	}
	updateSubmitEnabled();
}

} // namespace Graphics
