/*
 * Builds and runs a popup in which the user ticks the element kinds a column feeds and picks one
 * format for every kind but text. A row's box and its format buttons drive each other: ticking the
 * box picks a format, picking a format ticks the box, and format rows report from the button side.
 * setColumnTypeList goes through the same handlers while _updating holds back the type list. Call
 * setColumn before it, since everything reported carries the stored column. The layout is worked
 * out by hand from the style on each resize and show.
 */
#include "Dialog/select_column_types.h"

#include "Database/global.h"
#include "Storage/storage.h"
#include "core/core_settings.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/label.h"
#include "ui/widgets/popup_host.h"
#include "ui/widgets/widget_paint.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QLabel>

#include <array>

namespace Dialog {
namespace {

// Indexes into _rows, so the addRow calls in the constructor must keep this order.
enum RowIndex {
	kTextRow = 0,
	kBarcodeRow = 1,
	kQrRow = 2,
	kRfidRow = 3,
};

constexpr auto kButtonsPerLine = 3;

// A format is reported as its position here, so EAN13 is 4; reordering changes what reported and
// stored numbers mean. A new name also needs the upper bound of 13 in setColumnTypeList raised,
// and a 16th needs a sixth line in barcodeGridSize.
const auto kBarcodeFormats = std::array<const char*, 14>{
	"Code128",
	"Code39",
	"Code93",
	"EAN8",
	"EAN13",
	"Code128A",
	"Code128B",
	"Code128C",
	"UPC-A",
	"UPC-E",
	"GS1-128",
	"Codabar",
	"ITF-14",
	"Interleaved 2 of 5",
};
const auto kQrFormats = std::array<const char*, 3>{
	"QRCode",
	"PDF417",
	"DataMatrix",
};
const auto kRfidFormats = std::array<const char*, 2>{ "ASCII", "HEX" };

// Without settings this is false, so the notice then shows each time RFID is switched on.
[[nodiscard]] bool RfidTipClosed() {
	return Global::hasSettings()
		&& Global::settings().rfidColumnChecked.current();
}

} // namespace

// One kind: its box, icon and label, and the exclusive format buttons of
// every kind but text.
struct SelectColumnTypes::Row {
	Core::GraphicsType kind = Core::Text;
	const style::IconStyle *icon = nullptr;
	object_ptr<Ui::CheckBox> check = { nullptr };
	object_ptr<QLabel> iconLabel = { nullptr };
	object_ptr<Ui::Label> label = { nullptr };
	QButtonGroup *group = nullptr;
	object_ptr<QWidget> panel = { nullptr };
	std::vector<Ui::CheckableButton*> buttons;

	// The first checked button's position from 0, or -1 when none is checked, as is always so for
	// text, which has no buttons.
	[[nodiscard]] int checkedPosition() const {
		for (auto i = 0; i != int(buttons.size()); ++i) {
			if (buttons[i]->isChecked()) {
				return i;
			}
		}
		return -1;
	}
	// One area from the box or icon, whichever starts further left, to the label's right edge,
	// gaps included, but only as tall as the label. With a box from x 10 and a label over x
	// 50..120, y 8..27, it covers x 10..120, y 8..27. QRect takes both corners as inside, which
	// matches right() and bottom().
	[[nodiscard]] QRect hitRect() const {
		const auto left = check->geometry().united(
			iconLabel->geometry()).left();
		const auto area = label->geometry();
		return QRect(
			QPoint(left, area.top()),
			QPoint(area.right(), area.bottom()));
	}
};

// The style is kept by pointer, here and for the icon in each row, so it must outlive the popup. A
// dividing line takes the style of the section above it: _barcodeLine uses textLine. The notice's
// parts are parented to _rfidTip, which must therefore stay declared before them.
SelectColumnTypes::SelectColumnTypes(
	Ui::DropDownController *controller,
	bool showRfid,
	const style::ExcelSelectColumnTypeStyle &st)
: DropDownWidget(controller, st::defaultDropDownController)
, _st(&st)
, _titleLabel(this, tr::lng_import_column_type_title(tr::now), st.title)
, _titleLine(this, QString(), st.titleLine)
, _barcodeLine(this, QString(), st.textLine)
, _qrLine(this, QString(), st.barcodeLine)
, _rfidLine(this, QString(), st.qrCodeLine)
, _rfidTip(this)
, _rfidTipIcon(_rfidTip.data())
, _rfidTipLabel(
	_rfidTip.data(),
	tr::lng_rfid_add_error_msg(tr::now),
	st.rfidWarningLabel)
, _rfidTipClose(_rfidTip.data(), st.rfidWarningClose)
, _showRfid(showRfid) {
	setWindowFlags(windowFlags()
		| Qt::Tool
		| Qt::FramelessWindowHint
		| Qt::NoDropShadowWindowHint);

	const auto addRow = [&](
			Core::GraphicsType kind,
			const QString &text,
			const style::Label &labelSt,
			const style::IconStyle &icon,
			const char *const *formats,
			int count,
			QSize panelSize) {
		auto row = std::make_unique<Row>();
		row->kind = kind;
		row->icon = &icon;
		row->check = object_ptr<Ui::CheckBox>(
			QString(),
			this,
			st.typeCheckBox);
		row->iconLabel = object_ptr<QLabel>(this);
		row->label = object_ptr<Ui::Label>(this, text, labelSt);
		row->iconLabel->setPixmap(
			QPixmap::fromImage(icon.icon.ensureImage()));
		row->iconLabel->setFixedSize(icon.size);
		row->iconLabel->setScaledContents(true);
		row->iconLabel->setCursor(Qt::PointingHandCursor);
		row->label->setCursor(Qt::PointingHandCursor);
		row->check->resize(row->check->calcSize());
		// Text passes no formats, so its group and panel stay null; code that touches them has to
		// leave that row out or check first.
		if (count > 0) {
			row->group = new QButtonGroup(this);
			row->group->setExclusive(true);
			row->panel = object_ptr<QWidget>(this);
			for (auto i = 0; i != count; ++i) {
				const auto button = new Ui::CheckableButton(
					QString::fromLatin1(formats[i]),
					row->panel.data(),
					st::codeTypeButton);
				button->resize(st.formatButtonSize);
				// Group ids start at 1, while the format numbers used elsewhere are positions from
				// 0, taken from checkedPosition.
				row->group->addButton(button, i + 1);
				row->buttons.push_back(button);
			}
			row->panel->resize(panelSize);
			row->panel->show();
		}
		_rows.push_back(std::move(row));
	};
	addRow(
		Core::Text,
		tr::lng_leftbar_text(tr::now),
		st.textLabel,
		st.textIcon,
		nullptr,
		0,
		QSize());
	addRow(
		Core::BarCode,
		tr::lng_leftbar_barcode(tr::now),
		st.barcodeLabel,
		st.barcodeIcon,
		kBarcodeFormats.data(),
		int(kBarcodeFormats.size()),
		st.barcodeGridSize);
	addRow(
		Core::QrCode,
		tr::lng_leftbar_qrcode(tr::now),
		st.qrCodeLabel,
		st.qrCodeIcon,
		kQrFormats.data(),
		int(kQrFormats.size()),
		st.qrCodeRowSize);
	addRow(
		Core::Rfid,
		tr::lng_leftbar_rfid(tr::now),
		st.rfidLabel,
		st.rfidIcon,
		kRfidFormats.data(),
		int(kRfidFormats.size()),
		st.rfidRowSize);

	setFixedSize(st.size);
	// The RFID row is hidden but still built, so that _rows always has four entries and the fixed
	// indexes hold.
	if (!_showRfid) {
		setFixedSize(st.sizeWithoutRfid);
		const auto &rfid = *_rows[kRfidRow];
		_rfidLine->hide();
		rfid.check->hide();
		rfid.iconLabel->hide();
		rfid.label->hide();
		rfid.panel->hide();
		_rfidTip->hide();
	}

	_rfidTipIcon->setPixmap(
		QPixmap::fromImage(st.rfidWarningIcon.ensureImage()));
	_rfidTipIcon->setFixedSize(st.rfidWarningIconSize);
	_rfidTipIcon->setScaledContents(true);
	_rfidTip->setAttribute(Qt::WA_StyledBackground);
	_rfidTip->setStyleSheet(QString("background: %1; border-radius: %2")
		.arg(st.rfidWarningBg->color.name())
		.arg(st.rfidWarningRadius));
	_rfidTipClose->setFixedSize(
		st.rfidWarningClose.width,
		st.rfidWarningClose.height);
	const auto layout = new QHBoxLayout(_rfidTip.data());
	layout->setContentsMargins(st.rfidWarningMargins);
	layout->setSpacing(0);
	const auto iconColumn = new QVBoxLayout();
	iconColumn->setContentsMargins(0, 0, 0, 0);
	iconColumn->setSpacing(0);
	iconColumn->addSpacing(Ui::pxAtLeastOne(2));
	iconColumn->addWidget(_rfidTipIcon.data());
	iconColumn->addStretch(1);
	layout->addLayout(iconColumn);
	layout->addSpacing(st.rfidWarningIconSpacing);
	layout->addWidget(_rfidTipLabel.data(), 0, Qt::AlignVCenter);
	layout->addSpacing(st.rfidWarningCloseSpacing);
	layout->addWidget(_rfidTipClose.data(), 0, Qt::AlignVCenter);
	// No layout of the popup holds the notice, so it gets its size here and its place in
	// placeContent.
	_rfidTip->adjustSize();
	_rfidTip->hide();

	// Needs all four rows in place, since it subscribes to them by index.
	initConnect();
	// The popup watches the application's presses only while it is open
	// (a dialog holds one chooser per column row).
}

// Defined here because destroying _rows needs the complete Row type. Qt ignores the removal when
// the filter is not installed, so a closed popup needs no check.
SelectColumnTypes::~SelectColumnTypes() {
	qApp->removeEventFilter(this);
}

void SelectColumnTypes::initConnect() {
	const auto subscribe = [&](int index, void (SelectColumnTypes::*method)(bool)) {
		_rows[index]->check->checkedChanges(
		) | rpl::with_next([=](bool on) {
			(this->*method)(on);
		}, _lifetime);
	};
	subscribe(kTextRow, &SelectColumnTypes::textTypeChecked);
	subscribe(kBarcodeRow, &SelectColumnTypes::barCodeTypeChecked);
	subscribe(kQrRow, &SelectColumnTypes::qrCodeTypeChecked);
	subscribe(kRfidRow, &SelectColumnTypes::rfidTypeChecked);

	for (const auto &row : _rows) {
		// The plain pointer stays good in the handlers: each Row is held by its own unique_ptr,
		// and none is removed before the popup goes.
		const auto raw = row.get();
		for (const auto button : raw->buttons) {
			connect(button, &Ui::CheckableButton::onClicked, this, [=](
					bool checked) {
				// The button an exclusive group unchecks for another
				// reports nothing: the one checked reports the change.
				if (!checked && raw->checkedPosition() >= 0) {
					return;
				}
				// Keeps the box in step with the buttons: a picked format ticks it, and losing the
				// last one clears it.
				raw->check->setChecked(checked);
				if (checked && raw->kind == Core::Rfid) {
					_rfidChosen.fire_copy(_column);
				}
				if (!_updating) {
					columnTypeChange();
				}
			});
		}
	}

	_rfidTipClose->setClickHandler([=] {
		// Gives back the height the notice took. The stored setting then makes rfidTypeChecked
		// stop before it sizes or shows anything; without settings the notice returns at the next
		// switch.
		setFixedSize(_st->size);
		_rfidTip->hide();
		if (Global::hasSettings()) {
			Global::settings().rfidColumnChecked = true;
			Storage::instance().impl().writeSettings();
		}
	});
}

// Reads the whole state from the widgets rather than the single change. With text and EAN13
// checked it sends { Text: 0 }, { BarCode: 4 }; with nothing checked, an empty list.
void SelectColumnTypes::columnTypeChange() {
	auto list = ColumnTypeList();
	if (_rows[kTextRow]->check->isChecked()) {
		list.push_back({ { Core::Text, 0 } });
	}
	for (const auto index : { kBarcodeRow, kQrRow, kRfidRow }) {
		const auto &row = *_rows[index];
		// A ticked row with no format checked yet is left out, as there is no position to send.
		if (!row.check->isChecked()) {
			continue;
		} else if (const auto position = row.checkedPosition()
				; position >= 0) {
			list.push_back({ { row.kind, position } });
		}
	}
	_typeListChanges.fire({ _column, std::move(list) });
}

void SelectColumnTypes::textTypeChecked(bool /*on*/) {
	if (!_updating) {
		columnTypeChange();
	}
}

// Brings the buttons in line with the box. Switching on picks the first format only if none is
// checked, so a click on PDF417 that ticks the box keeps PDF417. When both sides already agree
// nothing changes, which stops them from calling each other endlessly. It sends no report itself;
// for format rows that is left to the button handler.
void SelectColumnTypes::formatRowChecked(Row &row, bool on) {
	const auto checked = row.checkedPosition();
	if (on && checked < 0) {
		row.buttons.front()->setChecked(true);
	} else if (!on && checked >= 0) {
		// An exclusive QButtonGroup refuses to uncheck its checked button, so exclusivity is
		// lifted for this one step.
		row.group->setExclusive(false);
		row.buttons[checked]->setChecked(false);
		row.group->setExclusive(true);
	}
}

void SelectColumnTypes::barCodeTypeChecked(bool on) {
	formatRowChecked(*_rows[kBarcodeRow], on);
}

void SelectColumnTypes::qrCodeTypeChecked(bool on) {
	formatRowChecked(*_rows[kQrRow], on);
}

void SelectColumnTypes::rfidTypeChecked(bool on) {
	if (on) {
		// Not held back by _updating: a list with an RFID entry given to setColumnTypeList fires
		// this too.
		_rfidChosen.fire_copy(_column);
	}
	formatRowChecked(*_rows[kRfidRow], on);
	// Comes after the format update, which must happen whether or not the notice was closed for
	// good.
	if (RfidTipClosed()) {
		return;
	}
	setFixedSize(!_showRfid
		? _st->sizeWithoutRfid
		: on
		? _st->sizeWithRfidWarning
		: _st->size);
	_rfidTip->setVisible(on && _showRfid);
}

// For rows with formats only, as it uses the group without a check.
void SelectColumnTypes::clearRow(Row &row) {
	row.check->setChecked(false);
	row.group->setExclusive(false);
	for (const auto button : row.buttons) {
		button->setChecked(false);
	}
	row.group->setExclusive(true);
}

void SelectColumnTypes::setColumnTypeList(ColumnTypeList list) {
	// Holds back only typeListChanges while the handlers run below.
	_updating = true;
	clearRow(*_rows[kBarcodeRow]);
	barCodeTypeChecked(false);
	clearRow(*_rows[kQrRow]);
	qrCodeTypeChecked(false);
	_rows[kTextRow]->check->setChecked(false);
	clearRow(*_rows[kRfidRow]);
	// The buttons are already cleared; this call is for the popup's size and the notice.
	rfidTypeChecked(false);

	const auto choose = [&](int index, int position) {
		auto &row = *_rows[index];
		row.check->setChecked(true);
		// The handler first picks format 0, as the row was just cleared, and the wanted button
		// then replaces it through the exclusive group. If a kind comes twice, the later format
		// stays: barcode 4, then 2, ends at Code93.
		switch (index) {
		case kBarcodeRow: barCodeTypeChecked(true); break;
		case kQrRow: qrCodeTypeChecked(true); break;
		case kRfidRow: rfidTypeChecked(true); break;
		}
		row.buttons[position]->setChecked(true);
	};
	for (const auto &map : list) {
		for (auto i = map.begin(); i != map.end(); ++i) {
			const auto value = i.value();
			switch (i.key()) {
			case Core::Text:
				_rows[kTextRow]->check->setChecked(true);
				break;
			case Core::QrCode:
				choose(kQrRow, (value == 1 || value == 2) ? value : 0);
				break;
			case Core::BarCode:
				// choose indexes the buttons without a check, so the value is brought into range
				// first: 13 stays 13, while 14 and -1 become 0.
				choose(kBarcodeRow, (value >= 1 && value <= 13) ? value : 0);
				break;
			case Core::Rfid:
				choose(kRfidRow, (value == 1) ? 1 : 0);
				break;
			default:
				break;
			}
		}
	}
	_updating = false;
}

int SelectColumnTypes::showWidth() const {
	return width();
}

int SelectColumnTypes::showHeight() const {
	// The size fixed last: a popup opened above its field must end at it,
	// whichever rows and notice it shows.
	return height();
}

// Null for an index outside the rows.
Ui::CheckBox *SelectColumnTypes::rowCheck(int row) const {
	return (row >= 0 && row < int(_rows.size()))
		? _rows[row]->check.data()
		: nullptr;
}

Ui::Label *SelectColumnTypes::rowLabel(int row) const {
	return (row >= 0 && row < int(_rows.size()))
		? _rows[row]->label.data()
		: nullptr;
}

// Empty both for text and for an index outside the rows.
std::vector<Ui::CheckableButton*> SelectColumnTypes::formatButtons(
		int row) const {
	return (row >= 0 && row < int(_rows.size()))
		? _rows[row]->buttons
		: std::vector<Ui::CheckableButton*>();
}

QWidget *SelectColumnTypes::rfidTip() const {
	return _rfidTip.data();
}

Ui::IconButton *SelectColumnTypes::rfidTipClose() const {
	return _rfidTipClose.data();
}

// Does for a box set by code what the subscriptions in initConnect do when a box reports a change.
void SelectColumnTypes::rowToggled(int index, bool on) {
	switch (index) {
	case kTextRow:
		if (!_updating) {
			columnTypeChange();
		}
		break;
	case kBarcodeRow: barCodeTypeChecked(on); break;
	case kQrRow: qrCodeTypeChecked(on); break;
	case kRfidRow: rfidTypeChecked(on); break;
	}
}

void SelectColumnTypes::mousePressEvent(QMouseEvent *e) {
	if (e->button() != Qt::LeftButton) {
		DropDownWidget::mousePressEvent(e);
		return;
	}
	const auto point = e->localPos().toPoint();
	for (auto i = 0; i != int(_rows.size()); ++i) {
		const auto &row = *_rows[i];
		// A hidden RFID row keeps its geometry, so without this check a press there could still
		// toggle it.
		if (row.label->isHidden() || !row.hitRect().contains(point)) {
			continue;
		}
		const auto on = !row.check->isChecked();
		row.check->setChecked(on);
		rowToggled(i, on);
		e->ignore();
		return;
	}
	DropDownWidget::mousePressEvent(e);
}

bool SelectColumnTypes::eventFilter(QObject *object, QEvent *e) {
	// Closes the chooser alone: the dialog behind it stays open.
	if (escapePressed(object, e)) {
		dismiss();
		return true;
	}
	// The filter sees one press again for each parent it is passed up to; once closed, the popup
	// is no longer visible and skips the rest.
	if (e->type() == QEvent::MouseButtonPress && isVisible()) {
		const auto mouse = static_cast<QMouseEvent*>(e);
		// The press may belong to any widget, so its global position is used rather than one local
		// to the receiver.
		const auto local = mapFromGlobal(mouse->globalPos());
		// Presses on unnamed helper widgets (a popup's own viewport, a
		// tooltip) leave the chooser open.
		if (!rect().contains(local) && !object->objectName().isEmpty()) {
			close();
		}
	}
	return DropDownWidget::eventFilter(object, e);
}

// Places the box, icon and label from `top`, and the buttons inside their panel; the panel itself
// is moved by placeContent.
void SelectColumnTypes::placeRow(const Row &row, int top) {
	const auto &st = *_st;
	const auto left = st.sectionLeft;
	const auto cb = row.check->width();
	row.check->move(left, top + st.checkBoxTop);
	row.iconLabel->move(left + cb + st.checkBoxSpacing, top + st.iconTop);
	row.label->move(
		left + cb + st.checkBoxSpacing + row.icon->size.width()
			+ row.icon->spacing,
		top + st.checkBoxTop);
	if (row.panel) {
		const auto step = st.buttonSpacing + st.formatButtonSize.width();
		const auto count = int(row.buttons.size());
		for (auto k = 0; k != count; ++k) {
			const auto button = row.buttons[k];
			button->move(
				(k % kButtonsPerLine) * step,
				(k / kButtonsPerLine)
					* (st.formatButtonSize.height() + st.buttonLineSpacing));
			// The last of a line with free cells after it takes them
			// when its name is wider than one ("Interleaved 2 of 5").
			const auto free = (k + 1 == count)
				? (kButtonsPerLine - 1 - (k % kButtonsPerLine))
				: 0;
			// With a cell 80 wide and a spacing of 10, step is 90 and one free cell gives 170: a
			// name needing 125 gets 125, one needing 200 gets 170. For other buttons free is 0, so
			// they keep the cell's width.
			const auto wide = st.formatButtonSize.width() + free * step;
			const auto needed = button->textWidth() + 2 * st.buttonSpacing;
			button->resize(
				(needed > st.formatButtonSize.width())
					? std::min(wide, needed)
					: st.formatButtonSize.width(),
				st.formatButtonSize.height());
		}
	}
}

void SelectColumnTypes::resizeEvent(QResizeEvent *e) {
	DropDownWidget::resizeEvent(e);
	placeContent();
}

void SelectColumnTypes::showEvent(QShowEvent *e) {
	DropDownWidget::showEvent(e);
	// Opened above its field, the pointer takes the bottom of the same
	// size: the rows move up by as much, or the last one runs into it.
	placeContent();
}

// Works from top to bottom, each section starting from the end of the one before. Panel heights
// come from the style, not from the buttons, so a style's grid size must fit its lines.
void SelectColumnTypes::placeContent() {
	const auto &st = *_st;
	const auto left = st.sectionLeft;
	const auto &text = *_rows[kTextRow];
	const auto &barcode = *_rows[kBarcodeRow];
	const auto &qr = *_rows[kQrRow];
	const auto &rfid = *_rows[kRfidRow];

	const auto margins = contentsMargins();
	// Zero or negative: opened above with margins of 4 at the top and 12 at the bottom, it is -8.
	// Only the title adds it, and everything below follows from the title's bottom.
	const auto shift = below()
		? 0
		: std::min(margins.top() - margins.bottom(), 0);
	_titleLabel->move(st.titlePosition + QPoint(0, shift));
	const auto titleBottom = _titleLabel->y() + _titleLabel->height();
	_titleLine->move(0, titleBottom + st.headerSpacing);

	const auto y1 = titleBottom + st.sectionTop;
	placeRow(text, y1);
	// The line sits halfway into the gap: with y1 = 50, a box 16 high and headerSpacing 8, it is
	// at 70 and the barcode row starts at 74.
	_barcodeLine->move(
		left,
		y1 + text.check->height() + st.headerSpacing / 2);

	const auto y2 = y1 + text.check->height() + st.headerSpacing;
	placeRow(barcode, y2);
	const auto p2 = y2 + barcode.check->height() + st.headerSpacing;
	barcode.panel->move(left, p2);

	const auto barcodeBottom = p2 + st.barcodeGridSize.height();
	_qrLine->move(left, barcodeBottom + st.sectionGap / 2);
	const auto y3 = barcodeBottom + st.sectionGap;
	placeRow(qr, y3);
	const auto p3 = y3 + qr.check->height() + st.headerSpacing;
	qr.panel->move(left, p3);

	const auto qrBottom = p3 + st.qrCodeRowSize.height();
	_rfidLine->move(left, qrBottom + st.sectionGap / 2);
	const auto y4 = qrBottom + st.sectionGap;
	placeRow(rfid, y4);
	const auto p4 = y4 + rfid.check->height() + st.headerSpacing;
	rfid.panel->move(left, p4);

	// Placed even while hidden, so it is already in position when rfidTypeChecked shows it.
	_rfidTip->move(
		left,
		p4 + st.rfidRowSize.height() + st.sectionGap / 2);
}

} // namespace Dialog
