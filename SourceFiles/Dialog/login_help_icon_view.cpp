/*
 * Swaps a small icon for its hover picture while the pointer is over it, and opens a pop-up below
 * it for that time. The icon builds the pop-up once, hidden, and afterwards only shows, moves and
 * hides it on enter and leave. The pop-up chooses its picture by the interface language when it is
 * constructed, so a later change of language does not reach an existing one. It paints its own
 * rounded white card on a translucent window.
 */
#include "Dialog/login_help_icon_view.h"

#include "Database/global.h"
#include "Dialog/confirm.h"
#include "Util/image_util.h"
#include "core/core_settings.h"
#include "lang/lang_keys.h"
#include "ui/widgets/widget_paint.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>
#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QVBoxLayout>

namespace Dialog {
namespace {

using Ui::px;

constexpr auto kPictureWidth = 260;
constexpr auto kPictureHeight = 106;
constexpr auto kCornerRadius = 8.;

// The picture is scaled to the label's current size, so the label needs its fixed size before this
// call.
void SetPicture(QLabel *label, const QString &base) {
	const auto image = Util::ImageUtil::rescaleImage(
		createImage(base),
		label->size());
	label->setPixmap(QPixmap::fromImage(image));
}

} // namespace

Login::HelpIcoView::HelpIcoView(QWidget *parent)
: QWidget(parent)
, _normal(this)
, _hover(this)
, _popup(std::make_unique<ScanHelpView>()) {
	setFixedSize(px(kSize), px(kSize));
	setAttribute(Qt::WA_TranslucentBackground);
	setStyleSheet("background: transparent;");
	for (const auto label : { _normal.data(), _hover.data() }) {
		label->setFixedSize(px(kSize), px(kSize));
		label->setStyleSheet("QLabel{background: transparent; border: none;}");
	}
	SetPicture(_normal.data(), ":/Homepage/help");
	SetPicture(_hover.data(), ":/Homepage/help_hover");
	_hover->hide();
	_popup->hide();
}

// Defined here because ScanHelpView is still incomplete inside the icon's class, and unique_ptr
// needs the full type to delete it.
Login::HelpIcoView::~HelpIcoView() = default;

void Login::HelpIcoView::enterEvent(QEvent *e) {
	QWidget::enterEvent(e);
	_normal->hide();
	_hover->show();
	setCursor(Qt::PointingHandCursor);
	_popup->show();
	// In the icon's own coordinates -x() is the left edge of its parent: for an icon at x = 200,
	// local -200 maps to the parent's 0. The top is the icon's height plus the skip, 16 + 16 = 32
	// before scaling, below the icon's top.
	_popup->move(mapToGlobal(QPoint(-x(), height() + px(kPopupSkip))));
}

void Login::HelpIcoView::leaveEvent(QEvent *e) {
	QWidget::leaveEvent(e);
	_normal->show();
	_hover->hide();
	unsetCursor();
	_popup->hide();
}

void Login::HelpIcoView::resizeEvent(QResizeEvent *e) {
	QWidget::resizeEvent(e);
	_normal->move(0, 0);
	_hover->move(0, 0);
}

// With no parent widget this is a window of its own, so it is not clipped to the dialog; the
// icon's unique_ptr deletes it.
Login::HelpIcoView::ScanHelpView::ScanHelpView()
: QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
, _picture(this)
, _text(this)
, _layout(new QVBoxLayout(this)) {
	setAttribute(Qt::WA_TranslucentBackground);
	setFixedSize(px(kWidth), px(kHeight));

	const auto shadow = new QGraphicsDropShadowEffect(this);
	shadow->setBlurRadius(16);
	shadow->setOffset(0, 0);
	shadow->setColor(QColor(0, 0, 0, 20));
	setGraphicsEffect(shadow);

	_picture->setFixedSize(px(kPictureWidth), px(kPictureHeight));
	_picture->setStyleSheet("QLabel{background: transparent; border: none;}");
	// Before the settings exist there is no language to read, and English stands in.
	const auto language = Global::hasSettings()
		? int(Global::settings().language())
		: int(Core::Settings::Language::English);
	SetPicture(_picture.data(), PictureFor(language));

	auto font = QFont("PingFang SC");
	font.setPixelSize(px(14));
	_text->setFont(font);
	_text->setFixedWidth(px(kPictureWidth));
	_text->setWordWrap(true);
	_text->setAlignment(Qt::AlignCenter);
	_text->setStyleSheet(
		"QLabel{background: transparent; border: none; color: #999999;}");
	_text->setText(tr::lng_scan_code_login_info1(tr::now));

	_layout->setContentsMargins(35, 25, 30, 20);
	_layout->setSpacing(20);
	_layout->addWidget(_picture.data());
	_layout->addWidget(_text.data());
}

QString Login::HelpIcoView::ScanHelpView::PictureFor(int language) {
	switch (Core::Settings::Language(language)) {
	case Core::Settings::Language::Chinese:
		return ":/Homepage/help_scan_login_zh";
	case Core::Settings::Language::Japanese:
		return ":/Homepage/help_scan_login_ja";
	default:
		return ":/Homepage/help_scan_login_en";
	}
}

void Login::HelpIcoView::ScanHelpView::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	// Source mode replaces the pixels together with their alpha. Under SourceOver a transparent
	// fill changes nothing, and the corners outside the rounded path would not be cleared.
	p.setCompositionMode(QPainter::CompositionMode_Source);
	p.fillRect(rect(), Qt::transparent);
	p.setCompositionMode(QPainter::CompositionMode_SourceOver);
	p.setRenderHint(QPainter::Antialiasing);
	const auto area = QRectF(1, 1, width() - 1, height() - 1);
	auto path = QPainterPath();
	path.addRoundedRect(area, kCornerRadius, kCornerRadius);
	p.setPen(QPen(QColor(0xEB, 0xEB, 0xEB), 1));
	p.drawPath(path);
	p.fillPath(path, Qt::white);
}

} // namespace Dialog
