#include "Dialog/tip_box.h"

#include "core/application.h"
#include "window/window_controller.h"

#include <QtCore/QPointer>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace Dialog {
namespace {

constexpr auto kCardWidth = 360;

} // namespace

TipBox::TipBox(
	const Option &option,
	QWidget *parent,
	std::function<void()> ok,
	std::function<void()> cancel,
	std::function<void()> extra)
: LayerWidget(parent)
, _option(option)
, _ok(std::move(ok))
, _cancel(std::move(cancel))
, _extra(std::move(extra)) {
	auto outer = new QVBoxLayout(this);
	outer->setAlignment(Qt::AlignCenter);

	auto card = new QWidget(this);
	card->setObjectName("tipBoxCard");
	card->setFixedWidth(kCardWidth);
	card->setAutoFillBackground(true);
	auto palette = card->palette();
	palette.setColor(QPalette::Window, Qt::white);
	palette.setColor(QPalette::WindowText, Qt::black);
	card->setPalette(palette);
	outer->addWidget(card);

	auto layout = new QVBoxLayout(card);
	layout->setContentsMargins(24, 24, 24, 24);
	layout->setSpacing(16);

	auto title = new QLabel(_option.title, card);
	auto font = title->font();
	font.setBold(true);
	title->setFont(font);
	title->setAlignment(Qt::AlignCenter);
	layout->addWidget(title);

	auto text = new QLabel(_option.text, card);
	text->setWordWrap(true);
	text->setAlignment(Qt::AlignCenter);
	layout->addWidget(text);

	auto buttons = new QHBoxLayout();
	buttons->addStretch();
	const auto addButton = [&](
			const QString &label,
			std::function<void()> TipBox::*callback) {
		if (label.isEmpty()) {
			return;
		}
		auto button = new QPushButton(label, card);
		connect(button, &QPushButton::clicked, this, [=] {
			close(std::move(this->*callback));
		});
		buttons->addWidget(button);
	};
	addButton(_option.cancelText, &TipBox::_cancel);
	addButton(_option.extraText, &TipBox::_extra);
	addButton(_option.okText, &TipBox::_ok);
	layout->addLayout(buttons);
}

void TipBox::paintEvent(QPaintEvent *e) {
	// Dims the window under the card.
	auto p = QPainter(this);
	p.fillRect(e->rect(), QColor(0, 0, 0, 96));
}

void TipBox::close(std::function<void()> callback) {
	// The click that closes the box is still being delivered to one of
	// its buttons, so the layer goes once that delivery is over.
	hide();
	if (const auto stack = dynamic_cast<LayerStackWidget*>(parentWidget())) {
		const auto weak = QPointer<LayerWidget>(this);
		QMetaObject::invokeMethod(stack, [=] {
			if (weak) {
				stack->closeLayer(weak.data());
			}
		}, Qt::QueuedConnection);
	}
	if (callback) {
		callback();
	}
}

void showTipBox(std::unique_ptr<TipBox> box, LayerOptions options) {
	const auto controller = Core::App().windowController();
	if (!controller || !box) {
		return;
	}
	controller->widget()->showBoxOrLayer(
		std::move(box),
		options,
		anim::type::normal);
}

} // namespace Dialog
