/*
 * Builds and runs a survey banner of fixed size. The constructor measures the text and the images
 * and sizes the widget from them, resizeEvent() places the three children from the same widths,
 * and paintEvent() draws the images behind them, so a change to one of these has to be matched in
 * the others. Both button handlers hide the banner first, then record the survey as handled in the
 * application settings, and count the choice last.
 */
#include "Graphics/widgets/research_view.h"

#include "Net/event_tracking.h"
#include "Storage/file_download.h"
#include "Storage/storage.h"
#include "base/debug_log.h"
#include "Database/global.h"
#include "core/core_settings.h"
#include "lang/lang_keys.h"
#include "styles/style_Graphics.h"
#include "ui/style/style_core_font.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"

#include <QtCore/QUrl>
#include <QtGui/QPainter>
#include <QtGui/QTextDocument>

#include <cmath>

namespace Graphics {
namespace {

constexpr auto kRadius = 4;
constexpr auto kTextHeight = 17;
constexpr auto kJoinFontSize = 9;
constexpr auto kHeight = 32;
constexpr auto kCloseRight = 12;

[[nodiscard]] int S(int value) {
	return style::ConvertScale(value);
}

[[nodiscard]] QFont SettingsFont() {
	return Global::hasApplication()
		? Global::applicationSettings().defaultFont
		: QFont();
}

// Image widths are in device pixels, the layout is in logical ones: 300 pixels at a ratio of 2
// take up 150. The lower bound of 1 keeps a zero ratio out of the division.
[[nodiscard]] int LogicalWidth(const QImage &image) {
	return image.width() / std::max(style::DevicePixelRatio(), 1);
}

// Both buttons mark the survey handled for good: the label-stock task
// clears the flag only when the server announces another link.
void MarkHandled() {
	auto &settings = Global::applicationSettings();
	settings.surveyClosedInEditor = true;
	Storage::instance().impl().writeSettings();
}

void CountChoice(const QString &value) {
	Network::EventTracking::instance().addEvent(
		Network::EventTrackingKey::EVENT_USER_SURVEY_CONFIRM,
		value,
		QString(),
		QString());
}

} // namespace

ResearchView::ResearchView(QWidget *parent)
: TWidget(parent)
, _text(this)
, _close(this, st::researchView.closeButton)
, _join(tr::lng_msg_1_8_0_10(tr::now), this, st::researchView.actionButton) {
	setStyleSheet(QString("QWidget{border: 0px; border-radius: %1px;}"
		).arg(S(kRadius)));

	const auto family = SettingsFont().family();
	const auto text = tr::lng_msg_1_8_0_11(tr::now).arg(family);
	_text.setWordWrap(false);
	_text.setTextFormat(Qt::RichText);
	_text.setText(text);
	_text.setFixedHeight(S(kTextHeight));
	_text.setStyleSheet("QLabel{background: transparent; border: 0px;}");
	_text.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
	_text.setContentsMargins(0, 0, 0, 0);
	// The text is measured as rich text in a scratch document, since its markup would count as
	// characters in a plain font measurement. The zero margin keeps Qt's default document margin
	// out of the width, and rounding up leaves room for a fractional last pixel.
	auto document = QTextDocument();
	document.setDefaultFont(_text.font());
	document.setDocumentMargin(0);
	document.setHtml(text);
	_text.setFixedWidth(int(std::ceil(document.idealWidth())));

	const auto joinFont = style::font(S(kJoinFontSize), 0, family);
	_join->setFont(joinFont->font);
	_join->setFontOverride(joinFont);
	_join->initButtonSize();

	_left = st::researchView.bannerLeft.ensureImage();
	_middle = st::researchView.bannerMiddle.ensureImage();
	_right = st::researchView.bannerRight.ensureImage();
	_leftWidth = LogicalWidth(_left);

	// The close button adds nothing to the width: resizeEvent() sets it from the right edge, while
	// the join button ends where the right image begins.
	setFixedSize(
		_text.width()
			+ _leftWidth
			+ LogicalWidth(_right)
			+ _join->width()
			+ st::researchView.buttonGap,
		S(kHeight));

	_close->setClickHandler([=] {
		closeSurvey();
	});
	_join->setClickHandler([=] {
		joinSurvey();
	});
	hide();
}

ResearchView::~ResearchView() = default;

Ui::IconButton *ResearchView::closeButton() const {
	return _close.data();
}

Ui::PushButton *ResearchView::joinButton() const {
	return _join.data();
}

QString ResearchView::SurveyAddress(const QString &link) {
	const auto marker = QStringLiteral("?version=");
	// The first marker decides, but the last one is cut: "a?version=1?version=2" gives
	// "a?version=1". A link without a marker is returned whole.
	return (link.indexOf(marker) > 0)
		? link.left(link.lastIndexOf(marker))
		: link;
}

void ResearchView::resizeEvent(QResizeEvent */*e*/) {
	const auto h = height();
	_text.move(_leftWidth, (h - _text.height()) / 2);
	_join->move(
		_leftWidth + _text.width() + st::researchView.buttonGap,
		(h - _join->height()) / 2);
	_close->move(
		width() - S(kCloseRight) - _close->width(),
		(h - _close->height()) / 2);
}

void ResearchView::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setRenderHint(QPainter::SmoothPixmapTransform);
	const auto w = width();
	const auto h = height();
	const auto rightWidth = LogicalWidth(_right);
	p.drawImage(QRect(0, 0, _leftWidth, h), _left);
	// The middle image is stretched over whatever the two ends leave.
	p.drawImage(QRect(_leftWidth, 0, w - _leftWidth - rightWidth, h), _middle);
	p.drawImage(QRect(w - rightWidth, 0, rightWidth, h), _right);
}

void ResearchView::closeSurvey() {
	hide();
	if (!Global::hasApplication()) {
		return;
	}
	MarkHandled();
	CountChoice(QString::fromUtf8("关闭"));
}

void ResearchView::joinSurvey() {
	hide();
	if (!Global::hasApplication()) {
		return;
	}
	// This comes before the link is looked at, so an empty or refused link still retires the
	// banner, though no choice is counted for it.
	MarkHandled();
	const auto link = Global::applicationSettings().surveyUrl.current();
	if (link.isEmpty()) {
		return;
	}
	// The link comes from the server: only a web page may be opened.
	if (!Storage::OpenWebAddress(QUrl(SurveyAddress(link)))) {
		LOG(("Survey Error: the survey link is no web address: %1"
			).arg(link));
		return;
	}
	CountChoice(QString::fromUtf8("进入调研"));
}

} // namespace Graphics
