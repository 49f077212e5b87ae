/*
 * Paints the strip of a custom window title and keeps it along the top edge of its parent at a
 * fixed height, following the parent's width. The font is chosen once at construction from the
 * installed families. The setters store their value without repainting, so the caller asks for the
 * update.
 */
#include "ui/platform/title_widget.h"

#include "base/debug_log.h"
#include "styles/style_widgets.h"

#include "rpl/with_next.h"

#include <QtGui/QFontInfo>
#include <QtGui/QPainter>

#include <array>

namespace Ui::Platform {
namespace {

const auto kSystemTitleFamily = QString(".AppleSystemUIFont");

// Qt substitutes another font for a missing family, and QFontInfo names the one really matched, so
// a different name means the family is not installed.
[[nodiscard]] bool FamilyAvailable(const QString &family) {
	return (QFontInfo(QFont(family)).family() == family);
}

[[nodiscard]] style::font ChooseTitleFont() {
	// The choice runs for each title, the log line just once.
	static auto logged = false;
	const auto families = std::array<QString, 3>{
		kSystemTitleFamily,
		QString(".SF NS Text"),
		QString("Helvetica Neue"),
	};
	for (const auto &family : families) {
		if (!FamilyAvailable(family)) {
			continue;
		}
		if (!logged) {
			logged = true;
			LOG(("Title Font: %1").arg(family));
		}
		return (family == kSystemTitleFamily)
			? style::font(13, style::FontBold, family)
			: style::font(0, 0, family);
	}
	return style::font(13, style::FontSemibold, 0);
}

} // namespace

TitleWidget::TitleWidget(gsl::not_null<RpWidget*> parent, int height)
: RpWidget(parent)
, _st(&st::defaultWindowTitle) {
	init(parent, height);
}

TitleWidget::~TitleWidget() = default;

void TitleWidget::init(gsl::not_null<RpWidget*> parent, int height) {
	// Qt then skips erasing the background, so paintEvent() has to fill the whole rectangle.
	setAttribute(Qt::WA_OpaquePaintEvent);
	parent->widthValue() | rpl::with_next([=](int width) {
		setGeometry(0, 0, width, height);
	}, lifetime());

	const auto font = ChooseTitleFont();
	_textStyle = style::TextStyle{ font, font, font, 0 };
}

void TitleWidget::setStyle(const style::WindowTitle &st) {
	_st = &st;
}

bool TitleWidget::setText(const QString &text) {
	if (_text == text) {
		return false;
	}
	_text = text;
	return true;
}

void TitleWidget::mouseDoubleClickEvent(QMouseEvent */*e*/) {
	const auto top = window();
	if (top->windowState() == Qt::WindowMaximized) {
		top->setWindowState(Qt::WindowNoState);
	} else {
		top->setWindowState(Qt::WindowMaximized);
	}
}

void TitleWidget::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	const auto hq = PainterHighQualityEnabler(p);
	const auto active = isActiveWindow();
	p.fillRect(
		rect(),
		(active ? _st->bgActive : _st->bg)->brush);
	p.setPen((active ? _st->fgActive : _st->fg)->pen);
}

void TitleWidget::resizeEvent(QResizeEvent */*e*/) {
}

} // namespace Ui::Platform
