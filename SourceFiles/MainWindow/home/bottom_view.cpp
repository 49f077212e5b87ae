/*
 * Lays out the batch bar, keeps its count and select-all box in step with the ticked cards, and
 * turns its buttons into streams for others to act on. A user's tick goes straight out through
 * _selectAllRequests, while Delete first passes through askDelete and the shared confirm dialog,
 * and confirmDelete fires _deleteRequests once the answer is yes. Nothing here ticks or deletes a
 * card itself.
 */
#include "MainWindow/home/bottom_view.h"

#include "core/core_settings.h"
#include "Database/global.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "styles/style_Graphics.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace Graphics {

HomePage::RightView::BottomView::BottomView(RightView *right)
: QWidget(right)
, _count(new QLabel(this))
, _selectAll(new Ui::CheckBox(QString(), this, st::homePage.cardCheckBox))
, _cancel(new Ui::PushButton(
	tr::lng_cancel(tr::now),
	this,
	st::homePage.batchCancelButton))
, _delete(new Ui::PushButton(
	tr::lng_toolbar_delete(tr::now),
	this,
	st::homePage.batchDeleteButton))
, _layout(new QHBoxLayout(this))
, _right(right) {
	// A QWidget subclass paints its style sheet background only with this attribute.
	setAttribute(Qt::WA_StyledBackground);
	setStyleSheet("QWidget{background: #FFFFFF; border: 0px;}");
	setFixedHeight(style::ConvertScale(70));
	_layout->setContentsMargins(15, 15, 15, 15);
	_layout->setSpacing(12);

	auto font = Global::hasSettings()
		? Global::settings().defaultFont
		: QFont();
	font.setPixelSize(style::ConvertScale(14));
	font.setWeight(50);
	_count->setFont(font);
	_count->setStyleSheet("QLabel{color: #1F2124;}");
	_count->setFixedHeight(20);
	// No count equals a total of -1, so the box starts clear; 0 of 0 would pass for everything
	// selected and tick it.
	setNumber(0, -1);

	_selectAll->setFixedSize(
		style::ConvertScale(16),
		style::ConvertScale(16));
	_layout->addWidget(_selectAll);
	_layout->addWidget(_count);
	_layout->addStretch(1);
	_layout->addWidget(_cancel);
	_layout->addWidget(_delete);

	const auto shadow = new QGraphicsDropShadowEffect(this);
	shadow->setBlurRadius(6);
	shadow->setOffset(0, -2);
	shadow->setColor(QColor(0xEE, 0xEE, 0xEE));
	setGraphicsEffect(shadow);

	_selectAll->checkedChanges(
	) | rpl::with_next([=](bool checked) {
		_selectAllRequests.fire_copy(checked);
	}, _lifetime);
	_cancel->setClickHandler([=] {
		// The bar is hidden before the right side sets the grid's height, so that call already
		// finds it gone.
		cancel();
		if (_right) {
			_right->setGridViewHeight();
		}
	});
	_delete->setClickHandler([=] {
		askDelete();
	});
}

void HomePage::RightView::BottomView::cancel() {
	_selectAll->setChecked(false);
	// setChecked does not speak through checkedChanges, so the false is sent by hand; otherwise
	// listeners would not learn that the selection is over.
	_selectAllRequests.fire(false);
	hide();
}

void HomePage::RightView::BottomView::askDelete() {
	auto heading = QString();
	auto text = QString();
	auto box = QString();
	switch (_listKind) {
	// setListKind clamps to 0, so -1 merely shares the recent list's texts. Only this group fills
	// box; the kinds below pass it empty.
	case -1:
	case 0:
		heading = tr::lng_homepae_login_message21(tr::now);
		text = tr::lng_homepae_login_message22(tr::now);
		box = tr::lng_homepae_login_message20(tr::now);
		break;
	case 1:
	case 2:
		heading = tr::lng_homepae_login_message23(tr::now);
		text = tr::lng_homepae_login_message24(tr::now);
		break;
	case 3:
		heading = tr::lng_homepae_login_message25(tr::now);
		text = tr::lng_homepae_login_message26(tr::now);
		break;
	}
	const auto &confirm = HomePage::dialogs().confirm;
	// The dialog is a callback installed from outside; while there is none, Delete does nothing.
	if (!confirm) {
		return;
	}
	// The answer may come after the bar is gone, so both callbacks check it before use.
	const auto weak = QPointer<BottomView>(this);
	confirm(heading, text, box, [=](bool checked) {
		if (weak) {
			confirmDelete(checked);
		}
	}, [=] {
		// Unlike the bar's Cancel, the grid keeps its height.
		if (weak) {
			cancel();
		}
	});
}

void HomePage::RightView::BottomView::paintEvent(QPaintEvent *e) {
	QWidget::paintEvent(e);
	auto p = QPainter(this);
	p.setRenderHints(QPainter::Antialiasing
		| QPainter::TextAntialiasing
		| QPainter::SmoothPixmapTransform);
	p.setPen(QPen(QColor(0xEE, 0xEE, 0xEE), 1));
	p.drawLine(0, 0, width(), 0);
}

HomePage::RightView::BottomView::~BottomView() = default;

void HomePage::RightView::BottomView::setNumber(int selected, int total) {
	_count->setText(tr::lng_homepae_info1(tr::now).arg(selected));
	// Ticked here without telling: the box's stream is for the user.
	if (_selectAll) {
		if (selected == total) {
			_selectAll->setChecked(true);
		} else if (_selectAll->isChecked()) {
			_selectAll->setChecked(false);
		}
	}
}

QString HomePage::RightView::BottomView::text() const {
	return _count->text();
}

bool HomePage::RightView::BottomView::allChecked() const {
	return _selectAll && _selectAll->isChecked();
}

} // namespace Graphics
