#include "Dialog/tip_box.h"

#include "Dialog/layer_host.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/widget_paint.h"
#include "styles/palette.h"
#include "styles/style_Dialog.h"

#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

namespace Dialog {
namespace {

constexpr auto kCentredKind = 3;

[[nodiscard]] const style::image &IconOf(int kind) {
	const auto &st = st::defaultTipBox;
	switch (kind) {
	case 1:
	case 4: return st.warningImage;
	case 2: return st.loadingImage;
	case 3: return st.logoImage;
	default: return st.infoImage;
	}
}

[[nodiscard]] QLabel *MakeLabel(
		QWidget *parent,
		const QString &text,
		const style::font &font) {
	const auto result = new QLabel(text, parent);
	// Callers pass texts from the server: no markup is rendered.
	result->setTextFormat(Qt::PlainText);
	result->setFont(Ui::HouseFont(font));
	auto palette = result->palette();
	palette.setColor(QPalette::WindowText, st::color101->color);
	result->setPalette(palette);
	result->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
	return result;
}

} // namespace

Image::Image(QWidget *parent, const style::internal::Image &image)
: RpWidget(parent)
, _image(image) {
	setFixedSize(_image.width(), _image.height());
}

void Image::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	_image.paint(
		p,
		QPoint(
			(width() - _image.width()) / 2,
			(height() - _image.height()) / 2),
		width());
}

struct TipBox::Impl {
	Option option;
	// The buttons keep a reference to their style, and the box gives some
	// of them another height or width.
	style::PushButton okStyle;
	style::PushButton extraStyle;
	style::PushButton cancelStyle;
};

TipBox::TipBox(
	const Option &option,
	QWidget *parent,
	std::function<void()> ok,
	std::function<void()> cancel,
	std::function<void()> extra)
: LayerWidget(parent)
, _impl(std::make_unique<Impl>(Impl{ option, {}, {}, {} }))
, _ok(std::move(ok))
, _cancel(std::move(cancel))
, _extra(std::move(extra)) {
	const auto &st = st::defaultTipBox;
	const auto kind = option.kind;
	const auto centred = (kind == kCentredKind);
	const auto align = centred ? Qt::AlignCenter : Qt::Alignment();

	auto layout = new QVBoxLayout(this);
	auto top = new QHBoxLayout();
	auto buttons = new QHBoxLayout();
	const auto title = MakeLabel(this, option.title, st.titleFont);
	const auto text = MakeLabel(this, option.text, st.textFont);
	const auto close = new Ui::IconButtonOld(this, st.closeButton);

	setFixedWidth(st.width);
	close->setFixedSize(st.closeButton.width, st.closeButton.height);
	close->setClickHandler([=] { closeLayer(); });

	auto iconColumn = new QVBoxLayout();
	iconColumn->setContentsMargins(0, 0, 0, 0);
	iconColumn->setSpacing(0);
	iconColumn->addSpacing(style::ConvertScale(4));
	iconColumn->addWidget(new Image(this, IconOf(kind)), 0, align);

	top->setContentsMargins(0, 0, 0, 0);
	top->setSpacing(0);
	top->addLayout(iconColumn);
	if (centred) {
		top->setAlignment(iconColumn, Qt::AlignCenter);
		close->move(
			st.width - style::ConvertScale(16) - close->width(),
			style::ConvertScale(16));
		close->raise();
	} else {
		top->addStretch(1);
		top->addWidget(close, 0, Qt::AlignRight | Qt::AlignTop);
	}

	buttons->setContentsMargins(0, 0, 0, 0);
	buttons->setDirection(QBoxLayout::RightToLeft);
	buttons->setSpacing(style::ConvertScale(16));
	auto defaultSet = false;
	const auto addButton = [&](
			const QString &label,
			const style::PushButton &look,
			const std::function<void()> &callback) {
		if (label.isEmpty()) {
			return;
		}
		const auto button = new Ui::PushButton(label, this, look);
		button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
		button->setClickHandler([=] { press(callback); });
		button->setFocusPolicy(Qt::StrongFocus);
		buttons->addWidget(button);
		if (!defaultSet) {
			// The rightmost: the box's own answer.
			setDefaultButton(button);
			defaultSet = true;
		}
	};
	auto &looks = *_impl;
	looks.okStyle = (kind == 1) ? st.dangerButton : st.primaryButton;
	looks.extraStyle = st.secondaryButton;
	looks.cancelStyle = st.extraButton;
	// A button without a fixed width measures its text itself.
	const auto advance = QFontMetrics(st.extraButton.font->font)
		.horizontalAdvance(option.cancelText);
	if (st.extraButton.width > 0 && advance > st.extraButton.width) {
		looks.cancelStyle.width = advance + 4;
	}
	addButton(option.okText, looks.okStyle, _ok);
	addButton(option.extraText, looks.extraStyle, _extra);
	addButton(option.cancelText, looks.cancelStyle, _cancel);
	buttons->addStretch(0);

	if (!centred) {
		text->setWordWrap(true);
	}

	const auto margins = centred
		? QMargins(
			style::ConvertScale(40),
			style::ConvertScale(20),
			style::ConvertScale(40),
			style::ConvertScale(24))
		: st.padding;
	layout->setContentsMargins(margins);
	layout->setSpacing(0);
	layout->addLayout(top);
	layout->addSpacing(style::ConvertScale(10));
	layout->addWidget(title, 0, align);
	layout->addSpacing(style::ConvertScale(6));
	layout->addWidget(text, 0, align);
	layout->addSpacing(style::ConvertScale(30));
	layout->addLayout(buttons);
	// Holds the content at the full width of the card; the centred kind
	// too, so its close button stays on the card.
	layout->addSpacerItem(new QSpacerItem(
		st.width - margins.left() - margins.right(),
		1,
		QSizePolicy::Fixed,
		QSizePolicy::Minimum));
	layout->setSizeConstraint(QLayout::SetFixedSize);
	setContentsMargins(0, 0, 0, 0);
	setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
	adjustSize();
}

TipBox::~TipBox() = default;

const TipBox::Option &TipBox::option() const {
	return _impl->option;
}

void TipBox::press(const std::function<void()> &callback) {
	// The box is gone once it closes; the copy keeps the callback alive.
	const auto copy = callback;
	closeLayer();
	if (copy) {
		copy();
	}
}

void TipBox::parentResized() {
	if (const auto parent = parentWidget()) {
		move(
			(parent->width() - width()) / 2,
			(parent->height() - height()) / 2);
	}
	update();
}

void TipBox::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setPen(Qt::NoPen);
	p.setBrush(st::windowBg->brush);
	p.drawRoundedRect(rect(), st::boxRadius, st::boxRadius);
}

void TipBox::resizeEvent(QResizeEvent *e) {
	LayerWidget::resizeEvent(e);
}

void showTipBox(std::unique_ptr<TipBox> box, LayerOptions options) {
	const auto host = LayerHost::Current();
	if (!host || !box) {
		return;
	}
	host->showLayer(std::move(box), options);
}

} // namespace Dialog
