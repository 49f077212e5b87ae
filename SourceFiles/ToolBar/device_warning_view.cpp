/*
 * Builds the red warning strip and fills it from a printer error code. The constructor lays out
 * icon, message and solution on an inner panel and leaves the strip hidden. After that setInfoText
 * drives everything: it picks the two texts by code and model, elides them to the fixed label
 * widths, and resizes the popup only when the strip changes between hidden and shown.
 */
#include "ToolBar/device_warning_view.h"

#include "lang/lang_keys.h"
#include "ui/image/image_name.h"
#include "ui/image/image_prepare.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <algorithm>

namespace ToolBar {
namespace {

using namespace Ui::Platform;

// Models that say a code-6 error in their own words, and those whose
// code-3 error keeps the general message with their own solution.
constexpr TavrioPrinter kAlternativeCode6[] = { PrinterModel13, PrinterModel14 };
constexpr TavrioPrinter kAlternativeCode3[] = {
	PrinterModel1,
	PrinterModel2,
	PrinterModel3,
	PrinterModel5,
	PrinterModel7,
	PrinterModel8,
	PrinterModel10,
	PrinterModel20,
	PrinterModel22,
};

template <std::size_t Size>
[[nodiscard]] bool OneOf(const TavrioPrinter (&list)[Size], int model) {
	return std::find(std::begin(list), std::end(list), model) != std::end(list);
}

} // namespace

DeviceView::waringInfoView::waringInfoView(QWidget *popup)
: QWidget(popup)
, _icon(new QLabel())
, _message(new QLabel())
, _solution(new QLabel())
, _popup(popup) {
	setFixedSize(popup ? popup->width() : DevicePx(405), DevicePx(64));
	setStyleSheet("QWidget{background: transparent; border: none;}");

	_panel = new QWidget(this);
	_panel->setStyleSheet(
		"QWidget{background: #fdf4f4; border: none; border-radius: 4px;}");
	_panel->setFixedSize(DevicePx(373), DevicePx(52));

	// One font object serves both labels: setFont copies it, so the later weight change leaves the
	// message at 57 and gives only the solution 50.
	_font = QApplication::font();
	_icon->setFixedSize(DevicePx(14), DevicePx(14));
	_message->setFixedWidth(DevicePx(310));
	_solution->setFixedWidth(DevicePx(340));
	_message->setAlignment(Qt::AlignLeft);
	_solution->setAlignment(Qt::AlignLeft);
	// One line each: the panel leaves no room for a second.
	_message->setTextFormat(Qt::PlainText);
	_solution->setTextFormat(Qt::PlainText);
	for (const auto label : { _icon, _message, _solution }) {
		label->setStyleSheet(
			"QLabel{background: transparent; color: #D43030; border: none;}");
	}
	_font.setPixelSize(DevicePx(12));
	_font.setWeight(57);
	_message->setFont(_font);
	_font.setWeight(50);
	_solution->setFont(_font);
	// QLabel::setText drops a label's picture, so this pass has to stay before the icon's
	// setPixmap.
	for (const auto label : { _icon, _message, _solution }) {
		label->setText(QString());
	}
	_icon->setPixmap(QPixmap::fromImage(Images::Prepare(
		createImage(":/Homepage/waring"),
		_icon->width(),
		_icon->height())));
	// The labels are created without a parent; from here the panel owns and deletes them, and
	// their positions count from its corner.
	for (const auto label : { _icon, _message, _solution }) {
		label->setParent(_panel);
	}
	hide();
}

DeviceView::waringInfoView::~waringInfoView() = default;

void DeviceView::waringInfoView::setInfoText(
		int code,
		TavrioPrinter model) {
	if (!code) {
		hide();
		// _shown guards the popup's height against repeated calls. With a strip 64 high, a popup
		// of 300 grows to 364 at the first error, stays there when code 3 turns into 6, and
		// returns to 300 at the first 0.
		if (_shown) {
			_shown = false;
			if (_popup) {
				_popup->setFixedHeight(_popup->height() - height());
			}
		}
		SetElidedText(_message, QString());
		SetElidedText(_solution, QString());
		return;
	}
	if (!_shown) {
		_shown = true;
		if (_popup) {
			_popup->setFixedHeight(_popup->height() + height());
		}
	}
	auto message = QString();
	auto solution = QString();
	if (model == NoPrinterModel) {
		const auto info = _errors.getErrorInfoByKey(code);
		message = info.errorSubtitle;
		solution = info.solution;
	} else {
		// The model matters only for codes 6 and 3: a listed model with code 3 pairs errorSubtitle
		// with solution1, while the same model with code 5 takes the general pair, or Unknown()
		// when the code has no entry.
		const auto found = _errors.find(code);
		if (code == 6 && OneOf(kAlternativeCode6, model)) {
			if (found) {
				message = found->errorSubtitle1;
				solution = found->solution1;
			}
		} else if (code == 3 && OneOf(kAlternativeCode3, model)) {
			if (found) {
				message = found->errorSubtitle;
				solution = found->solution1;
			}
		} else {
			const auto info = found ? *found : PrinterErrorHandler::Unknown();
			message = info.errorSubtitle;
			solution = info.solution;
		}
	}
	SetElidedText(_message, message);
	SetElidedText(_solution, QString("%1: %2").arg(
		tr::lng_device_details_msg1(tr::now),
		solution));
	show();
}

// Offsets are constant, so any resize gives the same layout. The icon, 10 inside a panel that
// starts at 18, stands 28 from the strip's left edge.
void DeviceView::waringInfoView::resizeEvent(QResizeEvent *e) {
	QWidget::resizeEvent(e);
	_icon->move(DevicePx(10), DevicePx(10));
	_message->move(DevicePx(28), DevicePx(8));
	_solution->move(DevicePx(10), DevicePx(27));
	_panel->move(DevicePx(18), 0);
}

} // namespace ToolBar
