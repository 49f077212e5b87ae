/*
 * Turns pointer movement and clicks on the library's filter head and its drop-down panel into
 * integer events, restyling the head as it goes. The head reports the pointer entering and
 * leaving, presses and clears; the panel reports being shown and hidden, and hides itself when the
 * pointer leaves it. Neither class refers to the other: what their owner has to steer is public,
 * _filtered and _open on the head, _passLeft and _pinned on the panel. Both judge a leave by the
 * cursor's real position, so the pointer can cross from one to the other without closing the
 * panel.
 */
#include "Dialog/label_library_filter.h"

#include "Database/global.h"
#include "Dialog/dialog_font.h"
#include "base/debug_log.h"
#include "core/core_settings.h"
#include "lang/lang_keys.h"
#include "styles/style_Dialog.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/widget_paint.h"

#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>

#include <algorithm>

namespace Dialog {
namespace {

using Ui::px;

// The head's own sheet has a plain QWidget rule, which in Qt also reaches child widgets. The title
// therefore switches background and border off again, or it would be drawn in a frame of its own.
constexpr auto kTitleDark
	= "QLabel{background: transparent; border: none; color: #1F2124}";
constexpr auto kTitleGrey
	= "QLabel{background: transparent; border: none; color: #999999}";

} // namespace

LabelLibrary::FilterWidget::FilterWidget(QWidget *parent)
: QWidget(parent)
, _openStyle("QWidget {background: #FFFFFF; border: 1px solid #1FABA5; "
	"border-radius: 4px;}")
, _normalStyle("QWidget {background: #FFFFFF; border: 1px solid #EBEBEB; "
	"border-radius: 4px;}")
, _filteredStyle("QWidget {background: #F4FBFA; border: 1px solid #1FABA5; "
	"border-radius: 4px;}")
, _arrowButton(this, st::lebelFilterBtn)
, _clearButton(this, st::lebelFilterClearBtn)
, _title(this)
, _separator(this) {
	setFixedSize(px(108), px(40));
	setStyleSheet(_normalStyle);

	_arrowButton->setFixedSize(
		st::lebelFilterBtn.width,
		st::lebelFilterBtn.height);
	_clearButton->setFixedSize(
		st::lebelFilterClearBtn.width,
		st::lebelFilterClearBtn.height);
	_arrowButton->show();
	_clearButton->hide();
	// _open is set before the event goes out, so a subscriber already sees the head as open, and a
	// leave that follows does not dim it. The clear button leaves _open alone.
	_arrowButton->setClickHandler([=] {
		_open = true;
		filterEvents.fire(kPressed);
	});
	_clearButton->setClickHandler([=] {
		filterEvents.fire(kCleared);
	});

	_separator.setObjectName("fillLab");
	_separator.setStyleSheet(
		"QLabel#fillLab {background: #EBEBEB; border: none;}");
	_separator.setFixedSize(px(1), px(20));
	_separator.setText(QString());
	_separator.hide();

	_title.setFont(HouseDefaultFont(px(14), 50));
	_title.setStyleSheet(kTitleGrey);
	_title.setText(tr::lng_label_library_filter(tr::now));
	_title.adjustSize();

	_layout = new QHBoxLayout(this);
	_layout->setContentsMargins(px(12), 0, px(7), 0);
	_layout->setSpacing(px(6));
	_layout->addWidget(&_title, 0, Qt::AlignVCenter);
	_layout->addStretch();
	_layout->addWidget(_arrowButton.data(), 0, Qt::AlignVCenter);
	_layout->addWidget(&_separator, 0, Qt::AlignVCenter);
	_layout->addWidget(
		_clearButton.data(),
		0,
		Qt::AlignRight | Qt::AlignVCenter);

	// A longer title widens the head, so that it stays whole beside the
	// arrow and, once a filter is set, the separator and clear button.
	const auto margins = _layout->contentsMargins();
	// The clear button and separator are counted even while hidden, so showing them later needs no
	// new width. At 100 %, a title of 60 and two buttons of 16 need 12 + 60 + 18 + 16 + 1 + 16 + 7
	// = 130, which replaces 108; a short title keeps 108.
	const auto needed = margins.left()
		+ _title.sizeHint().width()
		+ 3 * _layout->spacing()
		+ _arrowButton->width()
		+ _separator.width()
		+ _clearButton->width()
		+ margins.right();
	setFixedWidth(std::max(width(), needed));
}

LabelLibrary::FilterWidget::~FilterWidget() = default;

Ui::IconButton *LabelLibrary::FilterWidget::arrowButton() const {
	return _arrowButton.data();
}

Ui::IconButton *LabelLibrary::FilterWidget::clearButton() const {
	return _clearButton.data();
}

void LabelLibrary::FilterWidget::setTitleDark(bool dark) {
	_title.setStyleSheet(dark ? kTitleDark : kTitleGrey);
}

void LabelLibrary::FilterWidget::setArrowOver(bool over) {
	_arrowOver = over;
	_arrowButton->setForceOver(over);
}

void LabelLibrary::FilterWidget::mousePressEvent(QMouseEvent */*e*/) {
	_open = true;
	filterEvents.fire(kPressed);
}

void LabelLibrary::FilterWidget::enterEvent(QEvent *e) {
	setCursor(Qt::PointingHandCursor);
	setArrowOver(true);
	// Entering again ends the hold of an earlier press: from here a leave through the top or the
	// sides counts as leaving.
	_open = false;
	filterEvents.fire(kEntered);
	setStyleSheet(_filtered ? _filteredStyle : _openStyle);
	setTitleDark(true);
	QWidget::enterEvent(e);
}

void LabelLibrary::FilterWidget::leaveEvent(QEvent *e) {
	const auto position = mapFromGlobal(QCursor::pos());
	DEBUG_LOG(("FilterWidget::leaveEvent  %1, %2"
		).arg(position.x()).arg(position.y()));
	const auto x = position.x();
	const auto y = position.y();
	// After a press, or when the pointer went down, the head stays lit and kLeft is not sent. In a
	// head 108 wide, a leave at (50, 41) lands here, while (50, -1) fires kLeft and dims it.
	if (_open || (x > 0 && x < width() && y > 0)) {
		// Out through the bottom edge, towards the panel.
		setTitleDark(true);
		setArrowOver(true);
		setStyleSheet(_filtered ? _filteredStyle : _normalStyle);
	} else if (rect().contains(position)) {
	} else {
		filterEvents.fire(kLeft);
		setCursor(Qt::ArrowCursor);
		setArrowOver(false);
		if (_filtered) {
			setStyleSheet(_filteredStyle);
			setTitleDark(true);
		} else {
			setTitleDark(false);
			setStyleSheet(_normalStyle);
		}
	}
	QWidget::leaveEvent(e);
}

LabelLibrary::CustomWidget::CustomWidget(QWidget *parent)
: QWidget(parent) {
}

void LabelLibrary::CustomWidget::leaveEvent(QEvent *e) {
	const auto position = mapFromGlobal(QCursor::pos());
	const auto x = position.x();
	const auto y = position.y();
	// An unpinned panel survives only a leave into the strip above it, right of _passLeft. With
	// _passLeft 200 and width 300, (250, -3) keeps it open and (100, -3) hides it.
	if (!_pinned
		&& !(x > _passLeft && x < width() && y < 0)
		&& !rect().contains(position)) {
		hide();
	}
	QWidget::leaveEvent(e);
}

void LabelLibrary::CustomWidget::showEvent(QShowEvent *e) {
	visibilityEvents.fire(kShown);
	QWidget::showEvent(e);
}

void LabelLibrary::CustomWidget::hideEvent(QHideEvent *e) {
	// Pinning lasts for one showing only, so a panel next opened by hovering closes on leave
	// again.
	_pinned = false;
	visibilityEvents.fire(kHidden);
	QWidget::hideEvent(e);
}

} // namespace Dialog
