#include "ui/widgets/toast.h"

#include "ui/style/style_core_scale.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace Ui {
namespace {

constexpr auto kShownMs = 3000;
constexpr auto kBackgroundAlpha = 242;
constexpr auto kIconSize = 16;
constexpr auto kMaxWidth = 356;
constexpr auto kPaddingX = 13;
constexpr auto kPaddingY = 11;
constexpr auto kIconGap = 6;
constexpr auto kFontSize = 14;
constexpr auto kRadius = 6;
constexpr auto kSideMargin = 10;

QPointer<Toast> CurrentToast;

struct Colors {
	QColor background;
	QColor text;
};

[[nodiscard]] Colors ColorsOf(Toast::IconType type) {
	switch (type) {
	case Toast::Success: return { QColor("#E7F5F1"), QColor("#1FABA5") };
	case Toast::Failure: return { QColor("#FBEBEB"), QColor("#D43030") };
	case Toast::Warning: return { QColor("#FEF5E6"), QColor("#F59A00") };
	default: return { QColor("#F4F5F5"), QColor("#1F2124") };
	}
}

[[nodiscard]] bool HasIcon(Toast::IconType type) {
	return (type >= Toast::Normal) && (type <= Toast::Warning);
}

[[nodiscard]] int Scaled(int value) {
	return style::ConvertScale(value);
}

} // namespace

Toast::Toast(QWidget *parent, const QString &text, IconType type)
: QLabel(parent)
, _type(type)
, _closeTimer(new QTimer(this)) {
	setWindowFlags(Qt::FramelessWindowHint | Qt::SubWindow);
	setAttribute(Qt::WA_TranslucentBackground);
	setAttribute(Qt::WA_ShowWithoutActivating);
	setAttribute(Qt::WA_DeleteOnClose);
	setAttribute(Qt::WA_TransparentForMouseEvents);
	setAlignment(Qt::AlignCenter);
	setWordWrap(true);
	auto font = this->font();
	font.setPixelSize(Scaled(kFontSize));
	setFont(font);
	setText(text);

	_closeTimer->setSingleShot(true);
	connect(_closeTimer, &QTimer::timeout, this, &QWidget::close);
	_closeTimer->start(kShownMs);
}

void Toast::showToast(
		QWidget *widget,
		const QString &text,
		IconType type) {
	if (const auto current = CurrentToast.data()) {
		CurrentToast = nullptr;
		delete current;
	}
	if (!widget) {
		return;
	}
	const auto toast = new Toast(widget->window(), text, type);
	CurrentToast = toast;
	toast->placeOverParent();
	toast->show();
	toast->raise();
}

Toast *Toast::Current() {
	return CurrentToast.data();
}

void Toast::placeOverParent() {
	const auto parent = parentWidget();
	const auto icon = HasIcon(_type) ? (Scaled(kIconSize) + Scaled(kIconGap)) : 0;
	const auto padding = Scaled(kPaddingX);
	const auto margin = Scaled(kSideMargin);
	auto available = Scaled(kMaxWidth);
	if (parent->width() - 2 * margin >= 1) {
		available = std::min(available, parent->width() - 2 * margin);
	}
	const auto metrics = fontMetrics();
	const auto textWidth = metrics.horizontalAdvance(text());
	const auto wraps = (textWidth + icon + 2 * padding > available);
	const auto width = wraps ? available : (textWidth + icon + 2 * padding);
	const auto textHeight = wraps
		? metrics.boundingRect(
			QRect(0, 0, width - icon - 2 * padding, 0),
			Qt::TextWordWrap,
			text()).height()
		: metrics.height();
	const auto height = std::max(
		HasIcon(_type) ? Scaled(kIconSize) : 0,
		textHeight) + 2 * Scaled(kPaddingY);
	resize(width, height);
	move(
		std::max((parent->width() - width) / 2, 0),
		std::max((parent->height() - height) / 2, 0));
}

void Toast::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	const auto colors = ColorsOf(_type);
	auto background = colors.background;
	background.setAlpha(kBackgroundAlpha);
	auto path = QPainterPath();
	path.addRoundedRect(rect(), Scaled(kRadius), Scaled(kRadius));
	p.fillPath(path, background);

	const auto paddingX = Scaled(kPaddingX);
	const auto paddingY = Scaled(kPaddingY);
	auto left = paddingX;
	if (HasIcon(_type)) {
		// The kind's mark until the widget library brings its pictures.
		const auto size = Scaled(kIconSize);
		const auto mark = QRectF(paddingX, (height() - size) / 2, size, size);
		p.setPen(Qt::NoPen);
		p.setBrush(colors.text);
		p.drawEllipse(mark.adjusted(2, 2, -2, -2));
		left += size + Scaled(kIconGap);
	}
	p.setPen(colors.text);
	p.setFont(font());
	p.drawText(
		QRect(left, paddingY, width() - paddingX - left, height() - 2 * paddingY),
		Qt::AlignCenter | Qt::TextWordWrap,
		text());
}

} // namespace Ui
