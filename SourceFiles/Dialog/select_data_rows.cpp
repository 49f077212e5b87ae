/*
 * Builds the list of column rows and keeps each row's check box, type drop-down and chips in step
 * with the kinds stored for its column. A rebuild fills the list with placeholders, then swaps in
 * real rows batch by batch from zero timers; the first load can run the same batches without
 * waiting. Edits arrive through the row and chip handlers, which change the stored kinds first,
 * then redraw from them and schedule a preview refresh. Rows are found again by object name and a
 * column property, not through a list of pointers.
 */
#include "Dialog/select_data.h"

#include "Data/data_excel_document.h"
#include "Database/global.h"
#include "Dialog/select_column_types.h"
#include "base/event_filter.h"
#include "Dialog/text_with_close_button.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/label.h"
#include "styles/style_Dialog.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSignalBlocker>
#include <QtCore/QTimer>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>

#include <algorithm>
#include <array>
#include <tuple>

namespace Dialog {
namespace {

// Rows are costly (a chooser each): this many per event-loop turn.
constexpr auto kRowsBatch = 8;
constexpr auto kEditRefreshDelay = 80;
// Rows and their parts are looked up by these names after creation, so setObjectName() and the
// findChild() calls must share the constants.
const auto kRowName = QStringLiteral("columnSelectionRow");
const auto kCheckBoxName = QStringLiteral("columnSelectionCheckBox");
const auto kDropDownName = QStringLiteral("columnTypeDropDown");
const auto kChipAreaName = QStringLiteral("buttonContainer");
const auto kNoticeName = QStringLiteral("columnTypeDisabledTips");
// Holds the column's index in the sheet, not the row's position in the list: the two differ once
// some columns are not listed.
const auto kColumnProperty = "columnIndex";
const auto kWhite = QStringLiteral("background:#FFFFFF;border:none;");
const auto kClear = QStringLiteral("background:transparent;border:none;");

// The chip slot of a kind, or -1 for a kind that makes no chip.
[[nodiscard]] int ChipSlot(Core::GraphicsType kind) {
	// The result indexes the four-element byType array in populateColumnTypeButtons(), so these
	// four ButtonType values must stay within 0 to 3.
	switch (kind) {
	case Core::GraphicsType::Text: return int(ButtonType::Text);
	case Core::GraphicsType::BarCode: return int(ButtonType::Barcode);
	case Core::GraphicsType::QrCode: return int(ButtonType::QrCode);
	case Core::GraphicsType::Rfid: return int(ButtonType::Rfid);
	default: break;
	}
	return -1;
}

// Adds a gap between neighbours only: three chips have two gaps. An empty list gives 0, since the
// gap count is kept from going to -1.
[[nodiscard]] int ChipsWidth(const std::vector<TextWithCloseButton*> &chips) {
	auto result = 0;
	for (const auto chip : chips) {
		result += chip->width();
	}
	const auto gaps = std::max(int(chips.size()) - 1, 0);
	return result + gaps * st::selectData.typeChipSpacing;
}

// Empties the layout but leaves the layout object to the caller. Only widgets held directly are
// removed; a nested layout would be deleted without its widgets being visited.
void ClearLayout(QLayout *layout) {
	while (const auto item = layout->takeAt(0)) {
		if (const auto widget = item->widget()) {
			// Gone from lookups at once, freed after the running handler.
			widget->hide();
			widget->setObjectName(QString());
			widget->deleteLater();
		}
		delete item;
	}
}

} // namespace

// State of one build, carried from batch to batch. The guarded pointers allow for widgets
// destroyed between two turns, and columns and header are copies, so the batches do not depend on
// the sheet's data staying in place. Entry i of columns and of placeholders belong together; next
// is the first entry without a real row.
struct SelectData::RowsBuild {
	int serial = 0;
	QPointer<QWidget> container;
	QPointer<QBoxLayout> layout;
	std::vector<int> columns;
	std::vector<QString> header;
	std::vector<QPointer<QWidget>> placeholders;
	int next = 0;
};

QWidget *SelectData::columnListWidget() const {
	return _columnListWidget;
}

void SelectData::rebuildColumnSelectionView() {
	if (_rowsBuild) {
		// A newer build takes over: the blocking level of the old one ends
		// here, or the dialog would stay blocked.
		_rowsBuild = nullptr;
		stopLoading(true);
	}
	// The paths that build nothing also call stopLoading(true), as the last batch does for a full
	// build, so one rebuild ends one blocking level.
	if (!_columnListWidget || !_columnScrollArea) {
		stopLoading(true);
		return;
	}
	const auto &st = st::selectData;
	const auto serial = ++_rowsBuildSerial;
	const auto container = _columnListWidget;
	container->setMinimumHeight(0);
	auto margins = QMargins();
	// QWidget refuses a second layout while it has one, so the old one must be deleted before the
	// new one is made. Its margins are read first to carry them over.
	if (const auto old = container->layout()) {
		margins = old->contentsMargins();
		ClearLayout(old);
		delete old;
	}
	const auto layout = new QVBoxLayout(container);
	layout->setContentsMargins(margins);
	layout->setSpacing(st.columnRowSpacing);
	// This stretch stays the last item: rows and placeholders are inserted at count() - 1, just
	// above it.
	layout->addStretch();

	const auto sheets = _document ? _document->sheetCount : 0;
	if (sheets < 1) {
		stopLoading(true);
		return;
	}
	const auto current = currentSheet();
	// An index outside the workbook falls back to the first sheet.
	const auto sheet = (current >= 0 && current < sheets) ? current : 0;
	const auto &data = _document->sheetData(sheet);
	auto columns = normalizedVisibleColumnIndexsForSheet(
		sheet,
		data.columnCount);
	if (columns.empty()) {
		stopLoading(true);
		return;
	} else if (int(columns.size()) > kMaxBindColumns) {
		// The rest cannot be bound: the tip names the limit.
		columns.resize(kMaxBindColumns);
	}
	const auto count = int(columns.size());
	// Reserves the final height before any row exists, so the scroll range is right from the
	// start: 3 columns take 3 row heights, 2 spacings and the margins.
	container->setMinimumHeight(count * st.columnRowHeight
		+ (count - 1) * st.columnRowSpacing
		+ margins.top()
		+ margins.bottom());
	auto build = std::make_shared<RowsBuild>();
	build->serial = serial;
	build->container = container;
	build->layout = layout;
	build->columns = std::move(columns);
	// The sheet's first row supplies the column names; a sheet without rows leaves the names
	// empty, which makes rows of the disabled kind.
	build->header = data.rows.empty()
		? std::vector<QString>()
		: data.rows.front();
	build->placeholders.reserve(count);
	for (auto i = 0; i != count; ++i) {
		// A placeholder has the height of a real row, so the swap in buildRowsBatch() does not
		// move the rows around it.
		const auto placeholder = new QWidget(container);
		placeholder->setFixedHeight(st.columnRowHeight);
		placeholder->setStyleSheet(kWhite);
		layout->insertWidget(layout->count() - 1, placeholder);
		placeholder->show();
		build->placeholders.push_back(placeholder);
	}
	layout->activate();
	container->updateGeometry();
	_rowsBuild = build;
	// The lambda copies the shared pointer, which keeps the build alive until the timer fires.
	// With this as the context, the call is dropped if the dialog is destroyed first.
	QTimer::singleShot(0, this, [=] { buildRowsBatch(build); });
}

void SelectData::buildRowsBatch(const std::shared_ptr<RowsBuild> &build) {
	// The program's end still runs events; the texts rows need may go.
	if (Global::quitStarted()
		|| build != _rowsBuild
		|| build->serial != _rowsBuildSerial
		|| !build->container
		|| !build->layout
		|| build->container->layout() != build->layout.data()) {
		// A replaced build needs no stopLoading() here: rebuildColumnSelectionView() already ended
		// its blocking level when it took over.
		return;
	}
	const auto layout = build->layout.data();
	const auto count = int(build->columns.size());
	// With a batch of 8, 20 columns are built as 0 to 7, 8 to 15 and 16 to 19.
	const auto till = std::min(build->next + kRowsBatch, count);
	// A row shown in an enabled layout lays out the whole list at once:
	// the batch is laid out once, at its end.
	layout->setEnabled(false);
	for (auto i = build->next; i != till; ++i) {
		const auto row = createColumnSelectionRow(
			build->columns[i],
			build->header);
		if (row->parentWidget() != build->container) {
			row->setParent(build->container);
		}
		auto &placeholder = build->placeholders[i];
		if (placeholder) {
			// replaceWidget() hands back the old layout item, which is the caller's to delete. The
			// placeholder widget itself remains a child of the container and has to be removed
			// separately.
			delete layout->replaceWidget(placeholder, row);
			placeholder->hide();
			placeholder->deleteLater();
			placeholder = nullptr;
		} else {
			layout->insertWidget(layout->count() - 1, row);
		}
		row->show();
	}
	build->next = till;
	layout->setEnabled(true);
	layout->activate();
	build->container->updateGeometry();
	if (till >= count) {
		_rowsBuild = nullptr;
		stopLoading(true);
		return;
	}
	QTimer::singleShot(0, this, [=] { buildRowsBatch(build); });
}

// Completes a first load that is still pending or being read, for callers that cannot wait for the
// event loop. Does nothing once that load is over.
void SelectData::finishFirstLoad() {
	if (!_firstLoadPending && !_firstSheetReading) {
		return;
	}
	loadFirstSheet(true);
	// Each turn holds its own reference, because the last batch clears _rowsBuild while still
	// running. Timers queued by these batches fire later, find that their build is no longer
	// current and return.
	while (const auto build = _rowsBuild) {
		buildRowsBatch(build);
	}
}

// Returns a hidden row that is in no layout yet; the caller inserts and shows it. A column whose
// header is missing or blank gets a disabled check box and drop-down, with a notice in place of
// chips.
QWidget *SelectData::createColumnSelectionRow(
		int column,
		const std::vector<QString> &header) {
	const auto &st = st::selectData;
	const auto named = column >= 0
		&& column < int(header.size())
		&& !header[column].trimmed().isEmpty();
	// Trimming serves only the blank test above; the name is shown with its own spaces.
	const auto name = named
		? header[column]
		: tr::lng_msg_1_8_0_17(tr::now);

	// Built inside the rows container: a row moved into it later would
	// restyle every one of its widgets a second time.
	const auto row = new QWidget(_columnListWidget);
	row->hide();
	row->setObjectName(kRowName);
	row->setFixedHeight(st.columnRowHeight);
	row->setStyleSheet(kWhite);
	row->setProperty(kColumnProperty, column);
	const auto rowLayout = new QHBoxLayout(row);
	rowLayout->setContentsMargins(
		st.columnRowMargin,
		0,
		st.columnRowMargin,
		0);
	rowLayout->setSpacing(st.columnRowItemSpacing);

	const auto check = new Ui::CheckBox(name, row, st.columnCheckBox);
	check->setObjectName(kCheckBoxName);
	// Set before the subscription below, so filling in the initial state does not reach
	// rowCheckChanged() as an edit.
	check->setChecked(columnIsChecked(column));
	check->setEnabled(named);
	check->setCursor(Qt::PointingHandCursor);
	check->resize(check->calcSize());
	const auto &box = st.columnCheckBox;
	// The width left for the text once margins, box and spacing are taken off. A width of 160 with
	// margins of 4 and 4, a box of 16 and a spacing of 8 leaves 128, so a name 130 wide gets a
	// tooltip.
	const auto room = std::max(
		check->width()
			- box.margins.left()
			- box.margins.right()
			- box.boxSize.width()
			- box.spacing,
		0);
	if (QFontMetrics(box.font->font).horizontalAdvance(name) > room) {
		check->setToolTip(name, true);
	}
	check->checkedChanges(
	) | rpl::with_next([=](bool checked) {
		rowCheckChanged(row, column, checked);
	}, check->lifetime());

	const auto area = new QWidget(row);
	area->setFixedSize(st.typeBoxSize);
	area->setStyleSheet(kClear);
	const auto dropDown = new Ui::DropDownController(
		area,
		true,
		false,
		st.columnTypeDropDown);
	dropDown->setObjectName(kDropDownName);
	dropDown->setEnabled(named);
	if (const auto field = dropDown->textField()) {
		auto sheet = field->styleSheet();
		sheet.replace(
			QRegularExpression(QStringLiteral("color:\\s*([^;]+);")),
			QStringLiteral("color: %1;").arg(st.typeBoxTextFg->color.name()));
		field->setStyleSheet(sheet);
	}
	dropDown->setFixedSize(st.typeBoxSize);
	dropDown->move((area->width() - dropDown->width()) / 2, 0);
	syncColumnTypeDropDown(dropDown, column);

	// The chooser is the costliest part of a row: it is made on the first
	// press that opens the drop-down, before the drop-down shows it.
	base::install_event_filter(dropDown, [=](gsl::not_null<QEvent*> e) {
		// The cast finds the chooser made by an earlier press, so a row never gets a second one
		// this way.
		if (e->type() == QEvent::MouseButtonPress
			&& !dynamic_cast<SelectColumnTypes*>(dropDown->dropDownWidget())) {
			attachColumnChooser(dropDown, row, column);
		}
		// The press must go on to the drop-down, which still has to open itself.
		return base::EventFilterResult::Continue;
	});
	connect(dropDown, &Ui::DropDownController::showDropDownWidget, this, [=] {
		const auto chooser = dynamic_cast<SelectColumnTypes*>(
			dropDown->dropDownWidget());
		if (chooser) {
			// Reloaded at each opening, because closing a chip or choosing RFID elsewhere changes
			// the stored kinds without telling the chooser.
			chooser->setColumnTypeList((column >= 0
				&& column < _columnTypes.size())
				? _columnTypes[column]
				: Kinds());
		}
	});

	const auto chips = new QWidget(area);
	chips->setObjectName(kChipAreaName);
	chips->setStyleSheet(kClear);
	// The chip area lies over the drop-down, being a later sibling. With no width until chips give
	// it one, it does not cover a drop-down that has none.
	chips->setGeometry(0, 0, 0, area->height());
	chips->setVisible(named);

	if (!named) {
		const auto notice = new QWidget(area);
		notice->setObjectName(kNoticeName);
		notice->setStyleSheet(kClear);
		const auto noticeLayout = new QHBoxLayout(notice);
		noticeLayout->setSpacing(st.columnErrorSpacing);
		noticeLayout->setContentsMargins(st.typeInset, 0, st.typeInset, 0);
		const auto icon = new QLabel(notice);
		icon->setFixedSize(st.columnErrorIconSize);
		icon->setStyleSheet(QStringLiteral("background:transparent;"));
		icon->setScaledContents(true);
		icon->setPixmap(
			QPixmap::fromImage(st.columnErrorIcon.ensureImage()));
		const auto text = tr::lng_import_column_type_error_tips(tr::now);
		const auto label = new Ui::Label(notice, text, st.columnErrorLabel);
		label->setStyleSheet(QStringLiteral("background:transparent;"));
		const auto widest = std::max(st.columnErrorLabel.maxSize.width(), 0);
		if (QFontMetrics(st.columnErrorLabel.font->font).horizontalAdvance(
				text) > widest) {
			label->setToolTip(text, true);
		}
		noticeLayout->addWidget(icon, 0, Qt::AlignCenter);
		noticeLayout->addWidget(label, 0, Qt::AlignCenter);
		// The notice must take its final size first, as the centring below is computed from it.
		notice->adjustSize();
		notice->move(
			(area->width() - notice->width()) / 2,
			(area->height() - notice->height()) / 2);
		notice->show();
		notice->raise();
	} else {
		const auto chipLayout = new QHBoxLayout(chips);
		chipLayout->setContentsMargins(0, 0, 0, 0);
		chipLayout->setSpacing(st.typeChipSpacing);
		if (columnHasKinds(column)) {
			populateColumnTypeButtons(chipLayout, dropDown, column);
		}
	}
	// The check box has the only stretch, so it takes the width the fixed type box leaves.
	rowLayout->addWidget(check, 1, Qt::AlignVCenter);
	rowLayout->addWidget(area, 0, Qt::AlignVCenter);
	return row;
}

// Makes the chooser as a child of the drop-down and ties both subscriptions to the drop-down's
// lifetime, so they end with the row. The handlers use the column sent with the change, not the
// one passed here.
SelectColumnTypes *SelectData::attachColumnChooser(
		Ui::DropDownController *dropDown,
		QWidget *row,
		int column) {
	const auto chooser = new SelectColumnTypes(dropDown, !_hideRfidKind);
	chooser->setColumn(column);
	chooser->typeListChanges(
	) | rpl::with_next([=](const std::tuple<int, ColumnTypeList> &change) {
		rowKindsChanged(row, std::get<0>(change), std::get<1>(change));
	}, dropDown->lifetime());
	chooser->rfidChosen(
	) | rpl::with_next([=](int chosen) {
		rowRfidChosen(chosen);
	}, dropDown->lifetime());
	dropDown->setDropDownWidget(chooser);
	return chooser;
}

// Only an enabled column without kinds shows the hint text. Otherwise the text is empty, because
// chips or the notice occupy the same box.
void SelectData::syncColumnTypeDropDown(
		Ui::DropDownController *dropDown,
		int column) const {
	if (!dropDown) {
		return;
	}
	const auto text = !isColumnEnabled(column)
		? QString()
		: !columnHasKinds(column)
		? tr::lng_import_column_type_commons_tips(tr::now)
		: QString();
	dropDown->setCurrentText(text);
	dropDown->refreshCurrentText();
}

// Makes at most one chip per type, shows as many as fit and sums up the rest in a "+N" chip. The
// chip layout must be empty on entry, which refreshColumnSelectionRowWidgets() ensures by clearing
// it.
void SelectData::populateColumnTypeButtons(
		QHBoxLayout *chipLayout,
		Ui::DropDownController *dropDown,
		int column) {
	const auto area = chipLayout ? chipLayout->parentWidget() : nullptr;
	if (!area || !dropDown) {
		return;
	}
	const auto &st = st::selectData;
	// Indexed by ButtonType, so chips appear in the order of that enum, whatever order the kinds
	// were chosen in.
	auto byType = std::array<TextWithCloseButton*, 4>{};
	const auto kinds = (column >= 0 && column < _columnTypes.size())
		? _columnTypes[column]
		: Kinds();
	for (const auto &map : kinds) {
		// An entry is represented by its first key that has a slot; a type already present adds no
		// second chip.
		auto slot = -1;
		for (auto i = map.cbegin(); i != map.cend() && slot < 0; ++i) {
			slot = ChipSlot(i.key());
		}
		if (slot < 0 || byType[slot]) {
			continue;
		}
		const auto type = ButtonType(slot);
		const auto chip = new TextWithCloseButton(
			area,
			type,
			st::defaultTextWithCloseButton,
			QString(),
			true);
		chip->closeClicks(
		) | rpl::with_next([=] {
			chipClosed(area, column, type);
		}, chip->lifetime());
		byType[slot] = chip;
	}
	auto all = std::vector<TextWithCloseButton*>();
	for (const auto chip : byType) {
		if (chip) {
			all.push_back(chip);
		}
	}
	const auto &drop = st.columnTypeDropDown;
	// Room for chips beside the arrow. A drop-down 200 wide, with an arrow of 12, a margin of 8
	// and 2 more, leaves 178; an inset of 6 and a spacing of 4 bring it to 168.
	const auto room = std::max(
		std::max(
			dropDown->width()
				- drop.arrowSize.width()
				- drop.arrowMargin
				- std::max(style::ConvertScale(2), 1),
			0)
			- st.typeInset
			- st.typeChipSpacing,
		0);
	auto shown = std::vector<TextWithCloseButton*>();
	for (const auto chip : all) {
		auto next = shown;
		next.push_back(chip);
		// Stops at the first chip that does not fit, even if a later one is narrower, so the shown
		// chips are a prefix of the order.
		if (ChipsWidth(next) > room) {
			break;
		}
		shown = std::move(next);
	}
	auto overflow = (TextWithCloseButton*)nullptr;
	// The counter chip needs room too. If 3 of 4 chips fit but "+1" does not, the third is dropped
	// and "+2" is tried; the chip is made anew because its text sets its width. With no other chip
	// left it is kept even when too wide.
	for (auto hidden = int(all.size() - shown.size()); hidden > 0;) {
		const auto chip = new TextWithCloseButton(
			area,
			ButtonType::All,
			st::defaultTextWithCloseButton,
			QStringLiteral("+%1").arg(hidden),
			false);
		auto next = shown;
		next.push_back(chip);
		if (ChipsWidth(next) > room && !shown.empty()) {
			delete chip;
			shown.pop_back();
			++hidden;
			continue;
		}
		overflow = chip;
		break;
	}
	// Chips made only to be measured are not in the layout, so a later ClearLayout() would not
	// reach them.
	for (const auto chip : all) {
		if (std::find(shown.begin(), shown.end(), chip) == shown.end()) {
			chip->hide();
			chip->deleteLater();
		}
	}
	if (overflow) {
		shown.push_back(overflow);
	}
	auto height = 0;
	for (const auto chip : shown) {
		chipLayout->addWidget(chip);
		chip->show();
		height = std::max(height, chip->height());
	}
	const auto width = ChipsWidth(shown);
	if (width > 0) {
		// Sized to the chips exactly, so that presses on the rest of the box still reach the
		// drop-down.
		area->resize(width, height);
		area->move(
			dropDown->x() + st.typeInset,
			(dropDown->height() - height) / 2);
		dropDown->setCurrentText(QString());
		dropDown->refreshCurrentText();
	} else {
		area->resize(0, area->height());
		syncColumnTypeDropDown(dropDown, column);
	}
}

// Redraws a row from the stored state without rebuilding it. A null row is ignored, which lets
// chipClosed() pass on whatever it found.
void SelectData::refreshColumnSelectionRowWidgets(QWidget *row) {
	if (!row) {
		return;
	}
	const auto column = row->property(kColumnProperty).toInt();
	if (const auto check = row->findChild<Ui::CheckBox*>(kCheckBoxName)) {
		const auto blocker = QSignalBlocker(check);
		check->setChecked(columnIsChecked(column));
		check->update();
	}
	const auto dropDown = row->findChild<Ui::DropDownController*>(
		kDropDownName);
	const auto chips = row->findChild<QWidget*>(kChipAreaName);
	const auto notice = row->findChild<QWidget*>(kNoticeName);
	if (!isColumnEnabled(column)) {
		if (dropDown) {
			dropDown->show();
		}
		if (chips) {
			chips->hide();
		}
		if (notice) {
			notice->show();
			notice->raise();
		}
		return;
	}
	const auto chipLayout = chips
		? qobject_cast<QHBoxLayout*>(chips->layout())
		: nullptr;
	// A row built for a blank header has no chip layout and keeps its notice.
	if (!dropDown || !chipLayout) {
		return;
	}
	if (notice) {
		notice->hide();
	}
	dropDown->show();
	chips->show();
	// This can run inside the click handler of one of these chips, by way of chipClosed(); the
	// delayed deletion lets that handler return first.
	ClearLayout(chipLayout);
	chips->setGeometry(0, 0, 0, chips->height());
	syncColumnTypeDropDown(dropDown, column);
	if (columnHasKinds(column)) {
		populateColumnTypeButtons(chipLayout, dropDown, column);
	}
}

// Gives null for a column whose place is still held by a placeholder, as placeholders carry no row
// name.
QWidget *SelectData::findColumnSelectionRow(int column) const {
	if (!_columnListWidget) {
		return nullptr;
	}
	for (const auto row : _columnListWidget->findChildren<QWidget*>(
			kRowName)) {
		if (row->property(kColumnProperty).toInt() == column) {
			return row;
		}
	}
	return nullptr;
}

// Rows not built yet need no refresh: they read the stored state when they are created. Updates
// are held back so the list is painted once for all rows.
void SelectData::refreshBuiltColumnSelectionRows() {
	if (!_columnListWidget) {
		return;
	}
	_columnListWidget->setUpdatesEnabled(false);
	for (const auto row : _columnListWidget->findChildren<QWidget*>(
			kRowName)) {
		refreshColumnSelectionRowWidgets(row);
	}
	_columnListWidget->setUpdatesEnabled(true);
	_columnListWidget->repaint();
}

// The stored kinds and checked state must be changed before the refresh, which reads both back.
void SelectData::rowCheckChanged(QWidget *row, int column, bool checked) {
	if (checked && !columnHasKinds(column)) {
		addColTypeToColumn(column, {});
	} else if (!checked) {
		clearButtonsFromColumn(column, ButtonType::All);
	}
	setColumnChecked(column, checked);
	checkAllCheckBox();
	refreshColumnSelectionRowWidgets(row);
	schedulePreviewRefresh(kEditRefreshDelay, true);
}

// The checked state follows the kinds: an empty list unchecks the column and any other checks it.
void SelectData::rowKindsChanged(QWidget *row, int column, const Kinds &kinds) {
	updateColTypesToColumn(column, kinds);
	setColumnChecked(column, !kinds.isEmpty());
	checkAllCheckBox();
	refreshColumnSelectionRowWidgets(row);
	schedulePreviewRefresh(kEditRefreshDelay, true);
}

// The choice can take a kind from another column, so all built rows are refreshed, not only the
// one clicked.
void SelectData::rowRfidChosen(int column) {
	clearRfidFromOtherColumn(column);
	// A column that lost its only kind is unchecked: the box follows.
	checkAllCheckBox();
	refreshBuiltColumnSelectionRows();
	schedulePreviewRefresh(kEditRefreshDelay, true);
}

void SelectData::chipClosed(QWidget *chipArea, int column, ButtonType type) {
	clearButtonsFromColumn(column, type);
	// Climbs from the chip area to the type box and then to the row, which mirrors the nesting
	// made in createColumnSelectionRow().
	const auto area = chipArea ? chipArea->parentWidget() : nullptr;
	refreshColumnSelectionRowWidgets(area ? area->parentWidget() : nullptr);
	schedulePreviewRefresh(kEditRefreshDelay, true);
}

} // namespace Dialog
