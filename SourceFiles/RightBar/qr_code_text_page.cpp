/*
 * Lays out the 2-D code form and checks its content against the chosen format. A user action runs
 * through a widget handler that stores the new value, rechecks the content where it matters and
 * then fires a stream for the owner. The setters block those handlers, so a caller that changes
 * the content silently has to call checkContent() itself. That method is the centre: it refreshes
 * the counter, the error line and the border of the box together. In host mode, held in _matched,
 * the content rows are hidden and the host receives the counter text and the error instead.
 */
#include "RightBar/qr_code_text_page.h"

#include "Net/event_tracking.h"
#include "RightBar/excel.h"
#include "RightBar/qr_code.h"
#include "RightBar/set_blocked.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "styles/style_RightBar.h"
#include "styles/style_widgets.h"
#include "ui/style/style_core_scale.h"

#include <QtCore/QRegularExpression>

#include <array>

namespace RightBar {
namespace {

namespace Key = Network::EventTrackingKey;

constexpr auto kTitleWeight = 57;
constexpr auto kNormalWeight = 50;
constexpr auto kTabFontSize = 12;
// The position of "Data Matrix" in the combo box filled by the constructor; reordering that list
// means changing this too.
constexpr auto kDataMatrix = 2;

// The selector goes by object name, so it takes effect only while the box is named qrContextInput,
// as the constructor does.
[[nodiscard]] QString InputSheet(const char *border) {
	return QString("QTextEdit#qrContextInput {background: #FFFFFF; "
		"color: #1F2124; padding-left: 12px; border: 1px solid %1; "
		"border-radius: 4px; padding-top: 6px;}").arg(border);
}

// Printable ASCII, one line feed at the very end allowed.
[[nodiscard]] bool IsDataMatrixText(const QString &text) {
	static const auto expression = QRegularExpression(
		QStringLiteral("^[a-zA-Z0-9\\p{P}\\p{S} ]+$"));
	// The classes \p{P} and \p{S} also match signs outside ASCII, and comparing sizes rules those
	// out: "€" is one UTF-16 unit but three UTF-8 bytes, so 3 != 1.
	return expression.match(text).hasMatch()
		&& (text.toUtf8().size() == text.size());
}

} // namespace

QrCodeTextPage::QrCodeTextPage(QWidget *parent, QrCode *page)
: RpWidget(parent)
, _contentTitle(
	this,
	tr::lng_qrcode_context(tr::now),
	st::textPageStyle.titleLabel)
, _input(this)
, _counter(
	this,
	tr::lng_qrcode_count(
		tr::now,
		lt_limit,
		QStringLiteral("0"),
		lt_total,
		QString::number(kMaxLength)),
	st::qrCodeStyle.counterLabel)
, _error(this, tr::lng_qrcode_error_invalid(tr::now), st::errorLabel)
, _formatTitle(
	this,
	tr::lng_barcode_type(tr::now),
	st::textPageStyle.titleLabel)
, _formats(this)
, _levelTitle(
	this,
	tr::lng_qrcode_err_rate(tr::now),
	st::textPageStyle.titleLabel)
, _levels(this)
, _errorSheet(InputSheet("#D43030"))
, _normalSheet(InputSheet("#EAEBEF"))
, _page(page) {
	_input->setObjectName(QStringLiteral("qrContextInput"));
	_input->setAcceptRichText(false);
	_input->setMaxLength(kMaxLength);

	auto font = _contentTitle->font();
	font.setFamily(QStringLiteral("PingFang SC"));
	font.setPixelSize(style::ConvertScale(14));
	font.setWeight(kTitleWeight);
	auto palette = _contentTitle->palette();
	palette.setColor(QPalette::All, QPalette::WindowText, QColor(0x1F2124));
	for (const auto label : {
			_contentTitle.data(),
			_formatTitle.data(),
			_levelTitle.data() }) {
		label->setFont(font);
		label->setPalette(palette);
		label->textColor = QColor(0x1F2124);
	}
	auto counterFont = font;
	counterFont.setPixelSize(style::ConvertScale(12));
	_counter->setFont(counterFont);
	auto counterPalette = _counter->palette();
	counterPalette.setColor(
		QPalette::All,
		QPalette::WindowText,
		QColor(0x999999));
	_counter->setPalette(counterPalette);
	_counter->textColor = QColor(0x999999);

	auto tabFont = font;
	tabFont.setWeight(kNormalWeight);
	const auto pixel = _levels->font().pixelSize();
	// pixelSize() is -1 for a font sized in points, and then the constant steps in.
	tabFont.setPixelSize((pixel > 0) ? pixel : kTabFontSize);
	_levels->setFont(tabFont);

	// The position in this list is the format number: 0, 1 and 2. The event names in the handler
	// below follow the same order.
	for (const auto name : { "QR Code", "PDF417", "Data Matrix" }) {
		_formats->addItem(QString::fromUtf8(name));
	}
	_formats->setFixedHeight(st::qrCodeStyle.comboHeight);
	// The tab index is the level number, so "7%" is level 0 and "30%" is level 3.
	for (const auto name : { "7%", "15%", "25%", "30%" }) {
		_levels->addTab(QString::fromUtf8(name));
	}
	_levels->setExpanding(true);
	_levels->setElideMode(Qt::ElideNone);
	_levels->setStyleSheet(QStringLiteral(
		"QTabBar { background: transparent; }"
		"QTabBar::tab { background: transparent; color: #1F2124; "
		"margin: 1px 1px 1px 1px; padding: 6px 12px; border: none; }"
		"QTabBar::tab:selected { background: #f5f5f5; color: #1FABA5; "
		"margin: 2px 2px 1px 1px; padding: 6px 12px; border-radius: 4px; }"
		"QTabBar::tab:hover { background: #eeeeee; border-radius: 4px; }"));

	// The flag and the sheet have to start out in agreement, since updateInputStyle() acts only
	// when the flag differs from the error line.
	_errorShown = false;
	_input->setStyleSheet(_normalSheet);

	connect(_input.data(), &QTextEdit::textChanged, this, [=] {
		// Checked before the stream fires, so that listeners find the counter and the error line
		// up to date.
		checkContent(QString());
		_contentChanged.fire(true);
	});
	_input->focusGained(
	) | rpl::with_next([=] {
		_focusIn.fire({});
	}, lifetime());
	_input->focusLost(
	) | rpl::with_next([=] {
		_focusOut.fire({});
	}, lifetime());
	connect(
		_formats.data(),
		&Ui::CustomComboBox::currentIndexChanged,
		this,
		[=](int index) {
			// Stored first, because checkContent() below picks its rules by _format and the
			// listeners read format().
			_format = index;
			static constexpr auto values = std::array<const char*, 3>{
				"QRCode",
				"PDF417",
				"DataMatrix",
			};
			if (index >= 0 && index < int(values.size())) {
				Network::EventTracking::instance().addEvent(
					Key::EVENT_QRCODE_SET_FORMAT,
					QString::fromUtf8(values[index]),
					QString(),
					QString());
			}
			checkContent(QString());
			_formatChanged.fire(true);
		});
	connect(_levels.data(), &QTabBar::currentChanged, this, [=](int index) {
		_level = index;
		_levelChanged.fire(true);
	});
}

void QrCodeTextPage::setFormat(int format) {
	// Set by hand, since the blocked combo box does not reach the handler that stores the index.
	_format = format;
	SetBlocked(_formats.data(), [&] { _formats->setCurrentIndex(format); });
}

void QrCodeTextPage::setLevel(int level) {
	_level = level;
	SetBlocked(_levels.data(), [&] { _levels->setCurrentIndex(level); });
}

void QrCodeTextPage::setContentSilently(const QString &text) {
	SetBlocked(_input.data(), [&] { _input->setPlainText(text); });
}

bool QrCodeTextPage::checkContent(QString text) {
	// In host mode the hidden box is not consulted, so an empty text there counts as empty
	// content.
	if (text.isEmpty() && !_matched) {
		text = _input->toPlainText();
	}
	// size() counts UTF-16 units, so an emoji outside the basic plane uses up two of the 500.
	const auto count = tr::lng_qrcode_count(
		tr::now,
		lt_limit,
		QString::number(text.size()),
		lt_total,
		QString::number(kMaxLength));
	if (_counter->text() != count) {
		_counter->setText(count);
		_counter->resizeWidget();
		// Right-aligned under the box whatever its new width.
		_counter->move(width() - _counter->width(), _counter->y());
	}
	const auto host = _page ? _page->excelParent() : nullptr;
	if (host) {
		host->updateContentLimit(count);
	}
	auto error = tr::lng_qrcode_error_empty(tr::now);
	auto show = false;
	// Length comes before the character rules: 501 units report "too long" even if the text also
	// holds characters that Data Matrix refuses. The other two formats are checked for length and
	// emptiness alone.
	if (text.size() > kMaxLength) {
		error = tr::lng_qrcode_error_long(tr::now);
		show = true;
	} else if (_format == kDataMatrix) {
		if (text.isEmpty()) {
			show = true;
		} else if (!IsDataMatrixText(text)) {
			error = tr::lng_qrcode_error_invalid(tr::now);
			show = true;
		}
	} else {
		show = text.isEmpty();
	}
	// In host mode the host shows the error: the line stays hidden.
	_error->setVisible(show && !_matched);
	if (_error->text() != error) {
		_error->setText(error);
		_error->resizeWidget();
	}
	updateInputStyle();
	// The error line is hidden in host mode, so the answer there comes from the check itself.
	// isVisible() also depends on the ancestors, which makes the result false while the form is
	// off screen, even for bad content.
	return _matched ? (show && isVisible()) : _error->isVisible();
}

void QrCodeTextPage::checkInputContent(const QString &text) {
	const auto shown = checkContent(text);
	if (const auto host = _page ? _page->excelParent() : nullptr) {
		// The message can be read from the hidden label because checkContent() sets its text
		// whether or not it is shown. An empty string tells the host that there is no error to
		// show.
		host->updateError(shown ? _error->text() : QString());
	}
}

void QrCodeTextPage::updateInputStyle() {
	const auto shown = _error->isVisible();
	// Setting a style sheet makes Qt restyle the widget, so it is done on a change of state and
	// not on every keystroke.
	if (shown != _errorShown) {
		_errorShown = shown;
		_input->setStyleSheet(shown ? _errorSheet : _normalSheet);
	}
}

void QrCodeTextPage::setIsMatchExcel(bool matched) {
	_matched = matched;
	_contentTitle->setVisible(!matched);
	_input->setVisible(!matched);
	_error->setText(tr::lng_qrcode_error_invalid(tr::now));
	_error->resizeWidget();
	_error->setVisible(!matched && _input->toPlainText().isEmpty());
	_counter->setVisible(!matched);
	// A form without a width has not been laid out yet. Otherwise the same width is fitted again,
	// because the height depends on _matched.
	if (width() > 0) {
		fitToWidth(width());
	}
	updateInputStyle();
}

int QrCodeTextPage::resizeGetHeight(int newWidth) {
	const auto &st = st::qrCodeStyle;
	auto y = 0;
	_formatTitle->setGeometry(0, y, newWidth, _formatTitle->height());
	y += _formatTitle->height() + st.titleSpacing;
	_formats->setGeometry(0, y, newWidth, st.comboHeight);
	y += st.comboHeight + st.groupSpacing;
	_levelTitle->setGeometry(0, y, newWidth, _levelTitle->height());
	y += _levelTitle->height() + st.titleSpacing;
	_levels->setGeometry(0, y, newWidth, st.tabBarHeight);
	y += st.tabBarHeight + st.titleSpacing;
	// The height ends below the level tabs here; the hidden content rows keep their old geometry.
	if (_matched) {
		return y;
	}
	y += st.groupSpacing;
	_contentTitle->setGeometry(0, y, newWidth, _contentTitle->height());
	y += _contentTitle->height() + st.titleSpacing;
	_input->setGeometry(0, y, newWidth, st.contentHeight);
	y += st.contentHeight;
	_counter->move(newWidth - _counter->width(), y);
	y += _counter->height();
	// The error row takes its height even while hidden, so the form does not jump when a message
	// appears.
	_error->setGeometry(0, y, newWidth, _error->height());
	return y + _error->height();
}

} // namespace RightBar
