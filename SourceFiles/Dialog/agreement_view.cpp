/*
 * Builds a fixed-size dialog that shows an agreement with an agree button and a close button, and
 * holds back input to the rest of the program while it is visible. The constructor lays out the
 * widgets and then asks the server for the text, so the view is either filled or marked as failed
 * before it is shown. Run() creates it, centres it in its parent and enters exec(), whose result
 * tells agreeing from dismissing. An application-wide event filter does the blocking, and
 * resources named in the text go through a browser subclass that answers them itself.
 */
#include "Dialog/agreement_view.h"

#include "Data/data_util.h"
#include "Database/global.h"
#include "Net/rest_client.h"
#include "base/assertion.h"
#include "core/core_settings.h"
#include "lang/lang_keys.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/ui_utility.h"
#include "ui/widgets/popup_host.h"
#include "ui/widgets/toast.h"
#include "styles/palette.h"
#include "styles/style_Dialog.h"
#include "ui/widgets/widget_paint.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QVBoxLayout>

namespace Dialog {
namespace {

constexpr auto kQueryPath = "/agreement/query";
constexpr auto kButtonWidth = 130;
constexpr auto kTitleHeight = 25; // Not scaled.
constexpr auto kTitlePixelSize = 18; // Not scaled.
constexpr auto kTextMargin = 12; // Not scaled.
constexpr auto kButtonSpare = 20; // Not scaled.
constexpr auto kMediumWeight = 57;

using Ui::px;

// The agreement is the server's rich text: it may show pictures embedded
// in it (data: addresses, which the document decodes itself), but never
// makes the program read a file or a resource of its own. Anything else
// is answered with a blank, since a null answer would have the document
// read the address as a local file.
class AgreementBrowser final : public QTextBrowser {
public:
	using QTextBrowser::QTextBrowser;

	QVariant loadResource(int type, const QUrl &name) override {
		if (name.scheme() == "data") {
			return QVariant();
		} else if (type == QTextDocument::ImageResource) {
			auto blank = QImage(1, 1, QImage::Format_ARGB32);
			// A new QImage has uninitialised pixels, so without the fill the blank picture could
			// show noise.
			blank.fill(Qt::transparent);
			return blank;
		}
		return QByteArray(" ");
	}
};

[[nodiscard]] QWidget *ToastParent() {
	const auto host = Ui::PopupHost::Current();
	const auto main = host ? host->mainWidget() : nullptr;
	return main ? main : Ui::HostMainWindow();
}

} // namespace

AgreementView::AgreementView(int kind, QFont font, QWidget *parent)
: QDialog(parent)
, _kind(kind)
, _title(new QLabel(tr::lng_AgreementView_title(tr::now), this))
, _browser(new AgreementBrowser(this))
, _agreeButton(new QPushButton(this))
, _closeButton(new Ui::IconButtonOld(this, st::defaultAboutApp.closeButton))
, _layout(new QVBoxLayout(this))
, _font(font) {
	setFixedSize(px(820), px(640));

	_title->setFixedHeight(kTitleHeight);
	_title->setAlignment(Qt::AlignCenter);
	// The dialog's own sheet, set at the end of the constructor, matches every QWidget inside it;
	// without this one the title would get that border and background too.
	_title->setStyleSheet("QLabel{background: transparent; border: none;}");
	auto titleFont = _font;
	titleFont.setPixelSize(kTitlePixelSize);
	titleFont.setWeight(kMediumWeight);
	_title->setFont(titleFont);
	_palette.setColor(QPalette::WindowText, QColor(0, 0, 0));
	_title->setPalette(_palette);
	if (kind == kPrivacyPolicy) {
		_title->setText(tr::lng_AgreementView_title2(tr::now));
	}

	_browser->setFixedSize(px(780), px(490));
	_browser->setStyleSheet("QTextBrowser{background: #F7F7F7; "
		"border: none;border-radius: 12px;}");
	_browser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	_browser->setLineWrapMode(QTextEdit::WidgetWidth);
	_browser->setContentsMargins(
		kTextMargin, kTextMargin, kTextMargin, kTextMargin);
	// With both switches off a click on a link neither starts an outside browser nor replaces the
	// agreement with another page.
	_browser->setOpenExternalLinks(false);
	_browser->setOpenLinks(false);

	auto buttonFont = _font;
	buttonFont.setWeight(kMediumWeight);
	buttonFont.setPixelSize(px(14));
	_agreeButton->setCursor(Qt::PointingHandCursor);
	_agreeButton->setFont(buttonFont);
	// A button reads "&" as a shortcut mark: "&&" shows it as it is.
	const auto agreeText = tr::lng_AgreementView_btn(tr::now);
	_agreeButton->setText(QString(agreeText).replace('&', "&&"));
	// The width is measured on the text as shown, with single ampersands; the doubled form would
	// come out too wide.
	const auto advance = QFontMetrics(buttonFont).horizontalAdvance(
		agreeText);
	// A label wider than the standard button widens it: if px(130) is 130, a text 150 wide gives a
	// button of 170, while one 100 wide keeps 130.
	_agreeButton->setFixedSize(
		(advance > px(kButtonWidth)) ? (advance + kButtonSpare)
			: px(kButtonWidth),
		px(40));
	_agreeButton->setStyleSheet(QString(
		"QPushButton{color: #FFFFFF; background: %1; border: none; "
		"border-radius: 4px; text-align: center; icon-size: 16px 16px; "
		"spacing: 15px;}    "
		"QPushButton:hover{ background: %2;}    "
		"QPushButton:pressed {background: #1FABA5; }    "
		"QPushButton:disabled{background: %3;}").arg(
			st::themeColor->color.name(),
			st::color157->color.name(),
			st::color159->color.name()));

	_layout->setContentsMargins(px(20), px(20), px(20), px(20));
	_layout->setSpacing(0);
	_layout->addWidget(_title, 0, Qt::AlignHCenter);
	_layout->addItem(new QSpacerItem(
		1, px(20), QSizePolicy::Minimum, QSizePolicy::Minimum));
	_layout->addWidget(_browser, 0, Qt::AlignHCenter);
	_layout->addStretch(1);
	_layout->addWidget(_agreeButton, 0, Qt::AlignRight);

	getAgreementMsg(kind);

	_browser->verticalScrollBar()->hide();
	connect(_agreeButton, &QPushButton::clicked, this, &QDialog::accept);
	_closeButton->setClickHandler([=] {
		reject();
	});

	// The selector reaches the child widgets as well, but a sheet set on a child wins over this
	// one, so the browser and the agree button keep their own colours.
	setStyleSheet("QWidget { background: #FFFFFF; border: 1px  solid "
		"#E6EBE9; border-radius: 12px; }");
	setAttribute(Qt::WA_DeleteOnClose);
	// These flags name no window type, so the view stays a child widget inside its parent. Run()
	// relies on that when it passes move() a position in the parent's coordinates.
	setWindowFlags(Qt::FramelessWindowHint);
	setWindowModality(Qt::ApplicationModal);

	// As a child widget the view gets no modality from Qt: while it runs,
	// its own filter keeps the user's input from the window behind it.
	QCoreApplication::instance()->installEventFilter(this);
}

// Installed on the application, so it sees events for every object. Returning true swallows the
// event: that happens only for user input aimed at a widget outside the view. Input with no target
// widget passes, and so does everything while the view is hidden, which covers the time between
// construction and show().
bool AgreementView::eventFilter(QObject *object, QEvent *e) {
	if (!isVisible() || !Ui::IsUserInput(e)) {
		return false;
	}
	const auto target = Ui::InputTargetWidget(object);
	return target && !Ui::WidgetWithin(target, this);
}

AgreementView::~AgreementView() = default;

// The result is QDialog::Accepted for the agree button and QDialog::Rejected for the close button.
// WA_DeleteOnClose makes exec() delete the view before it returns, so `view` must not be used
// after that call.
int AgreementView::Run(int kind, const QFont &font, QWidget *parent) {
	Assert(parent != nullptr);
	const auto view = new AgreementView(kind, font, parent);
	view->show();
	view->adjustSize();
	// In a parent 1220 wide a view 820 wide lands at x = 200. A parent smaller than the view gives
	// a negative offset, cutting both sides equally.
	view->move(
		(parent->width() - view->width()) / 2,
		(parent->height() - view->height()) / 2);
	return view->exec();
}

// Both outcomes meet in `text`: it stays empty unless the answer holds an object with a non-empty
// "content" string. The callbacks capture it by reference and it is read right after the request,
// so they have to run before get() returns.
void AgreementView::getAgreementMsg(int kind) {
	auto text = QString();
	const auto language = int(Global::settings().language());
	Net::RestClient::get(
		Data::DataUtil::url(kQueryPath),
		true,
		{ { "Content-Type", "application/json" } },
		{
			{ "languageType", QString::number(language) },
			{ "agreementType", QString::number(kind) },
		},
		[&](const QByteArray &body) {
			Data::DataUtil::parseJson(body, [&](const json11::Json &data) {
				if (data.is_object()) {
					// A missing "content" or one that is not a string reads as an empty string in
					// json11, and so ends in the failure branch below.
					text = QString::fromStdString(
						data["content"].string_value());
				}
			});
		},
		[](QNetworkReply::NetworkError) {
			Ui::Toast::showToast(
				ToastParent(),
				tr::lng_soft_update_tip2(tr::now),
				Ui::Toast::Warning);
		});
	if (!text.isEmpty()) {
		_browser->setText(text);
	} else {
		// Without a text there is nothing to agree to, so only dismissing the view remains. After
		// a network error this toast comes in addition to the one from the error callback.
		_agreeButton->setEnabled(false);
		Ui::Toast::showToast(
			this,
			tr::lng_homepae_login_fail(tr::now),
			Ui::Toast::Failure);
	}
}

// The close button is not in the layout, so it is placed by hand, px(25) from the top and right
// edges.
void AgreementView::resizeEvent(QResizeEvent *e) {
	QDialog::resizeEvent(e);
	_closeButton->move(
		width() - _closeButton->width() - px(25),
		px(25));
}

} // namespace Dialog
