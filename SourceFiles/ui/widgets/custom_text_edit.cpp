/*
 * Provides a multi-line text box with a counter at its lower right and a length limit it enforces
 * itself, since QTextEdit has none. The constructor only stores the style; prepare() sets up
 * everything else and has to run before the box is used. From then on a change of text leads to
 * textChanged(), which picks one of two ready style sheets, cuts text that is too long and updates
 * the counter.
 */
#include "ui/widgets/custom_text_edit.h"

#include "lang/lang_keys.h"
#include "ui/style/style_core_scale.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSpacerItem>

namespace Ui {
namespace {

constexpr auto kCounterGap = 8;

// The result already starts with '#', so the sheet's pattern has none; alpha is dropped.
[[nodiscard]] QString ColorName(const QColor &color) {
	return color.name(QColor::HexRgb).toLower();
}

[[nodiscard]] QFont BoxFont() {
	auto result = QFont("PingFang SC");
	result.setPixelSize(style::ConvertScale(14));
	result.setWeight(50);
	return result;
}

[[nodiscard]] QString Sheet(
		const CustomTextEditStyle &st,
		const QColor &fg) {
	// Each arg() fills the lowest marker left, in all its places, so the order of calls must
	// follow the numbers; %2 serves three borders.
	return QString(
		"QTextEdit{color: %1; background: #ffffff; "
		"border: %2px solid %3; border-radius: %4px; "
		"padding-left: %5px; padding-right: %6px;}"
		"QTextEdit:focus{border: %2px solid %7;}"
		"QTextEdit:hover{border: %2px solid %8;}"
	).arg(ColorName(fg)
	).arg(st.borderWidth
	).arg(ColorName(st.border)
	).arg(st.radius
	).arg(st.padding.left()
	).arg(st.padding.right()
	).arg(ColorName(st.borderFocus)
	).arg(ColorName(st.borderOver));
}

// The 500th unit may be the first half of an emoji: cutting there would
// leave a lone surrogate, so the cut steps back over it.
[[nodiscard]] int CutLength(const QString &text, int limit) {
	// With limit 500 and a high surrogate at index 499 the result is 499. The first two checks
	// keep at() within the text, including for limit 0.
	if (limit > 0
		&& text.size() > limit
		&& text.at(limit - 1).isHighSurrogate()) {
		return limit - 1;
	}
	return limit;
}

} // namespace

CustomTextEdit::CustomTextEdit(
	QWidget *parent,
	const CustomTextEditStyle &st)
: RpWidgetBase(parent)
, _counter(this)
, _st(st) {
}

// Call it once: a second call would connect the signal again and run the handler twice per change.
void CustomTextEdit::prepare(int maxLength) {
	_maxLength = maxLength;
	setAttribute(Qt::WA_Hover);
	const auto font = BoxFont();
	setFont(font);
	_counter->setFont(font);
	setFixedSize(_st.size);
	setPlaceholderText(tr::lng_label_modify_name_placeholder(tr::now));

	// Built once and kept, so the handler only has to choose; the two differ in text colour alone.
	_filledSheet = Sheet(_st, _st.textFg);
	_emptySheet = Sheet(_st, _st.emptyFg);
	setStyleSheet(_emptySheet);

	auto palette = _counter->palette();
	palette.setColor(QPalette::All, QPalette::WindowText, QColor(0xCC, 0xCC, 0xCC));
	_counter->setPalette(palette);
	const auto layout = new QHBoxLayout(this);
	layout->setContentsMargins(_st.padding);
	layout->addStretch();
	layout->addWidget(_counter.data(), 0, Qt::AlignBottom);
	layout->addSpacerItem(new QSpacerItem(
		kCounterGap,
		1,
		QSizePolicy::Minimum,
		QSizePolicy::Minimum));
	setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
	_counter->setText(QString("0/%1").arg(_maxLength));

	verticalScrollBar()->setStyleSheet(
		"QScrollBar:vertical{width: 6px; background: #ffffff; "
		"border: none; margin: 0px;}"
		"QScrollBar::handle:vertical{background: #EAEBEF; "
		"border-radius: 3px; border: none;}"
		"QScrollBar::add-line:vertical{border: none; "
		"background: transparent; height: 0px; "
		"subcontrol-position: bottom; subcontrol-origin: margin;}"
		"QScrollBar::sub-line:vertical{border: none; "
		"background: transparent; height: 0px; "
		"subcontrol-position: top; subcontrol-origin: margin;}"
		"QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical{"
		"background: none; width: 0px; height: 0px;}");
	setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

	// The class's own textChanged() hides the signal of that name, so the signal must be written
	// with QTextEdit:: here.
	QObject::connect(this, &QTextEdit::textChanged, this, [=] {
		textChanged();
	});
}

void CustomTextEdit::textChanged() {
	auto text = toPlainText();
	const auto sheet = text.isEmpty() ? _emptySheet : _filledSheet;
	// Setting a sheet restyles the widget, so it is done only when the text turns empty or stops
	// being empty.
	if (styleSheet() != sheet) {
		setStyleSheet(sheet);
	}
	// Pasting 503 plain units at limit 500 cuts to 500; the nested call finds nothing to cut and
	// writes "500/500", which is why this one returns without touching the counter.
	if (text.size() > _maxLength) {
		text = text.left(CutLength(text, _maxLength));
		// setPlainText comes back here with the cut text.
		setPlainText(text);
		// setPlainText() leaves the cursor at the start, so without this further typing would go
		// in before the text.
		moveCursor(QTextCursor::End);
		return;
	}
	_counter->setText(QString("%1/%2").arg(text.size()).arg(_maxLength));
}

} // namespace Ui
