/*
 * Builds a fixed-size line edit with a live length counter laid over its right end. The
 * constructor turns the style into a style sheet, puts the counter label into a layout on the
 * field itself and connects textChanged, after which the handler refreshes both the look and the
 * count. The sheet's right padding and the label's place belong together: the padding keeps typed
 * text from running under the counter.
 */
#include "ui/widgets/custom_line_edit.h"

#include "lang/lang_keys.h"
#include "ui/widgets/widget_paint.h"

#include <QtGui/QPalette>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyle>

namespace Ui {
namespace {

// Room kept free at the right end for the counter, beside the margin.
constexpr auto kCounterRoom = 48;
constexpr auto kFontSize = 14;
constexpr auto kCounterColor = 0xCCCCCC;

// Gives six digits without the '#', which the sheet adds. The mask drops the alpha byte, and the
// zero fill keeps blue as "0000ff" rather than "ff".
[[nodiscard]] QString Hex(const style::color &color) {
	return QString("%1").arg(
		ColorOf(color).rgb() & 0xFFFFFF,
		6,
		16,
		QChar('0'));
}

[[nodiscard]] QString CounterText(int length, int limit) {
	return QString("%1/%2").arg(length).arg(limit);
}

} // namespace

CustomLineEdit::CustomLineEdit(style::CustomLineEdit st, QWidget *parent)
: RpWidgetBase(parent)
, _counter(this)
, _st(std::move(st)) {
	setAttribute(Qt::WA_Hover);

	auto font = QFont("PingFang SC");
	font.setPixelSize(px(kFontSize));
	font.setWeight(QFont::Normal);
	setFont(font);

	setFixedHeight(_st.size.height());
	setFixedWidth(_st.size.width());
	setPlaceholderText(tr::lng_label_modify_name_placeholder(tr::now));
	setStyleSheet(StyleSheet(_st));

	connect(this, &QLineEdit::textChanged, this, [=](const QString &text) {
		textChangedHandler(text);
	});

	_counter->setFont(font);
	auto palette = _counter->palette();
	// Setting the three groups alike keeps the counter grey when the window is inactive or the
	// field disabled.
	for (const auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
		palette.setColor(group, QPalette::Text, QColor(kCounterColor));
		palette.setColor(group, QPalette::WindowText, QColor(kCounterColor));
	}
	_counter->setPalette(palette);

	// QLineEdit enforces the limit itself, so the handler never has to cut. The count is written
	// once by hand because an empty new field emits no textChanged.
	setMaxLength(_maxLength);
	_counter->setText(CounterText(text().size(), _maxLength));

	const auto layout = new QHBoxLayout(this);
	layout->setContentsMargins(_st.textMargins);
	layout->addStretch();
	layout->addWidget(_counter.data(), 0, Qt::AlignVCenter);

	setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

CustomLineEdit::~CustomLineEdit() = default;

QString CustomLineEdit::StyleSheet(const style::CustomLineEdit &st) {
	const auto property = QString(16, ' ');
	const auto other = QString(12, ' ');
	const auto rule = [&](const QString &selector, QStringList lines) {
		for (auto &line : lines) {
			line = property + line;
		}
		return QStringList{ selector + " {" } + lines + QStringList{ other + "}" };
	};
	auto lines = rule("QLineEdit", {
		"color: %1;",
		"background: #ffffff;",
		"border: %2px solid #%3;",
		"border-radius: %4px;",
		"padding-left: %6px;",
		"padding-right: %7px;",
	});
	for (const auto &selector : {
			QString("QLineEdit[text=\"\"]"),
			QString("QLineEdit:focus"),
			QString("QLineEdit:hover") }) {
		// Focus and hover change the border colour but keep the width %2, so the text doesn't
		// shift.
		auto next = (selector == "QLineEdit[text=\"\"]")
			? rule(selector, { "color: #%5;", "opacity: 1;" })
			: rule(selector, { "border: %2px solid #%8;" });
		next.front() = other + next.front();
		lines += next;
	}
	// All eight strings go into one arg() call, so they fill %1 to %8 by position, wherever and
	// however often a marker appears. If px(48) gives 48 and the right margin is 12, %7 becomes
	// 60.
	return lines.join('\n').arg(
		QString("#000000"),
		QString::number(st.borderWidth),
		Hex(st.borderFg),
		QString::number(st.radius),
		Hex(st.placeholderFg),
		QString::number(st.textMargins.left()),
		QString::number(px(kCounterRoom) + st.textMargins.right()),
		Hex(st.borderFgActive));
}

void CustomLineEdit::textChangedHandler(const QString &text) {
	// The empty-text rule of the style sheet is only looked at on polish.
	style()->unpolish(this);
	style()->polish(this);
	update();
	// Counts UTF-16 units, as the length limit does: many emoji add 2.
	_counter->setText(CounterText(text.size(), _maxLength));
}

} // namespace Ui
