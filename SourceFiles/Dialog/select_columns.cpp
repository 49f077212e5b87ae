/*
 * Builds a dialog that ticks columns by name and reports the ticked ones through a callback.
 * prepare() creates the grid and keeps only small closures over it, because the grid's type is
 * local to this file and the class reaches it through std::function members. A tick in the grid
 * runs its change callback, which refreshes "Select All" and the confirm button. Typing in the
 * search field narrows the grid first, then those two controls, and last the scroll area and the
 * dialog height, which depend on the grid's new height. The ticks are kept per column and not per
 * box, so filtering never loses them.
 */
#include "Dialog/select_columns.h"

#include "Dialog/delegate.h"
#include "Dialog/title.h"
#include "lang/lang_keys.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/label.h"
#include "ui/widgets/rp_widget.h"
#include "ui/widgets/scroll_area.h"
#include "ui/widgets/search_line_edit.h"
#include "ui/widgets/widget_paint.h"
#include "rpl/with_next.h"
#include "styles/style_Dialog.h"

#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>

#include <algorithm>

namespace Dialog {
namespace {

const auto kQCheckBoxStyles = QStringLiteral(R"(
QCheckBox {
    min-height: %1px;
    color: #1F2124;
    background: #FFFFFF;
    border: none;
    spacing: %2px;
}
QCheckBox::indicator {
    width: %3px;
    height: %4px;
}
)");

// The check boxes of the columns the filter shows, wrapped into rows; the
// checked state of every column, shown or not, stays here.
class ColumnsGridWidget final : public TWidget {
public:
	ColumnsGridWidget(
		std::vector<QString> names,
		const std::vector<int> &checkedColumns,
		int availableWidth);

	void applyFilter(const QString &text);
	void setAvailableWidth(int width);
	[[nodiscard]] int availableWidth() const {
		return _availableWidth;
	}
	void setShownChecked(bool checked);
	[[nodiscard]] std::vector<int> checkedColumns() const;
	[[nodiscard]] int checkedCount() const;
	[[nodiscard]] int shownCheckedCount() const;
	[[nodiscard]] int shownCount() const {
		return int(_shown.size());
	}
	void setChanged(std::function<void()> changed) {
		_changed = std::move(changed);
	}

protected:
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	void rebuildVisibleItems();
	void layoutNoColumnsState();

	const style::SelectColumns &_st;
	std::vector<QString> _names;
	// Indexed like _names, so a column's number is its index in both.
	std::vector<bool> _checked;
	// Column numbers in ascending order, each a valid index into _names and _checked.
	std::vector<int> _shown;
	std::vector<object_ptr<Ui::CheckBox>> _items;
	int _availableWidth = 0;
	// Set only for a filter that matches nothing; a grid without columns and without a filter
	// stays blank.
	bool _noMatch = false;
	// Empty until setChanged(), so callers have to check it; the constructor's own applyFilter()
	// therefore notifies nobody.
	std::function<void()> _changed;
	object_ptr<Ui::IconButton> _emptyIcon;
	object_ptr<Ui::Label> _emptyLabel;

};

// Column numbers outside the names are dropped, so a list saved for a wider sheet is accepted.
// _checked is sized from _names and not from the parameter, which has been moved from by then.
ColumnsGridWidget::ColumnsGridWidget(
	std::vector<QString> names,
	const std::vector<int> &checkedColumns,
	int availableWidth)
: _st(st::selectColumns)
, _names(std::move(names))
, _checked(_names.size(), false)
, _availableWidth(std::max(availableWidth, 0))
, _emptyIcon(this, _st.emptyPicture, QString())
, _emptyLabel(
	this,
	tr::lng_import_data_column_setting_no_discover_tips(tr::now),
	_st.emptyLabel) {
	_emptyIcon->setPointerCursorEnabled(false);
	_emptyIcon->hide();
	_emptyLabel->hide();
	for (const auto column : checkedColumns) {
		if (column >= 0 && column < int(_names.size())) {
			_checked[column] = true;
		}
	}
	applyFilter(QString());
}

// Matches the trimmed text anywhere in a name, ignoring case: " id " finds "Width". Text of spaces
// only counts as no filter and shows all columns.
void ColumnsGridWidget::applyFilter(const QString &text) {
	_shown.clear();
	const auto trimmed = text.trimmed();
	if (!trimmed.isEmpty()) {
		for (auto i = 0; i != int(_names.size()); ++i) {
			if (_names[i].indexOf(trimmed, 0, Qt::CaseInsensitive) >= 0) {
				_shown.push_back(i);
			}
		}
	} else {
		_shown.resize(_names.size());
		for (auto i = 0; i != int(_names.size()); ++i) {
			_shown[i] = i;
		}
	}
	_noMatch = !trimmed.isEmpty() && _shown.empty();
	rebuildVisibleItems();
	if (_changed) {
		_changed();
	}
}

// Does not notify, since a new width changes the layout but no tick.
void ColumnsGridWidget::setAvailableWidth(int width) {
	_availableWidth = std::max(width, 0);
	rebuildVisibleItems();
}

// Touches only the columns that pass the filter. Writing _checked and rebuilding gives one
// notification for the whole change, where toggling the boxes would give one per box.
void ColumnsGridWidget::setShownChecked(bool checked) {
	for (const auto column : _shown) {
		_checked[column] = checked;
	}
	rebuildVisibleItems();
	if (_changed) {
		_changed();
	}
}

std::vector<int> ColumnsGridWidget::checkedColumns() const {
	auto result = std::vector<int>();
	for (auto i = 0; i != int(_checked.size()); ++i) {
		if (_checked[i]) {
			result.push_back(i);
		}
	}
	return result;
}

int ColumnsGridWidget::checkedCount() const {
	return int(std::count(begin(_checked), end(_checked), true));
}

int ColumnsGridWidget::shownCheckedCount() const {
	return int(std::count_if(begin(_shown), end(_shown), [&](int column) {
		return _checked[column];
	}));
}

// Deletes all boxes and creates them anew from _shown and _checked. It must not be reached from a
// box's own checkedChanges() handler, because it would delete the box that is still reporting.
void ColumnsGridWidget::rebuildVisibleItems() {
	// The boxes are the grid's children, which object_ptr leaves alone.
	for (auto &item : _items) {
		delete item.release();
	}
	_items.clear();
	auto height = _st.gridMinHeight;
	if (!_shown.empty()) {
		const auto padding = _st.gridPadding;
		const auto gapX = _st.columnSpacing;
		const auto gapY = _st.lineSpacing;
		const auto inner = std::max(_availableWidth - 2 * padding, 0);
		// A third of a row without its two gaps: 620 inside and gaps of 10 give 200. No box is
		// capped below this, however little room its row has left.
		const auto least = std::max((inner - 2 * gapX) / 3, 0);
		const auto wrapWidth = std::max(inner, least);
		auto inRow = 0;
		auto used = 0;
		auto row = 0;
		auto top = 0;
		auto tallest = 0;
		_items.reserve(_shown.size());
		for (const auto column : _shown) {
			auto box = object_ptr<Ui::CheckBox>(
				_names[column],
				this,
				_st.columnCheckBox);
			const auto raw = box.data();
			// The cap is the room left in the row, or a third if that is more. With 620 inside,
			// gaps of 10 and boxes of 300 and 250 placed, 50 is left and the cap is 200; a box of
			// 180 then exceeds the row and wraps below.
			raw->setMaximumWidth(std::max(
				least,
				std::max(
					0,
					inner - (inRow > 0 ? inRow * gapX : 0) - used)));
			raw->resize(raw->calcSize());
			raw->setChecked(_checked[column]);
			// The handler captures the column number, not the position among the shown boxes, so
			// the tick lands on the right column under a filter.
			raw->checkedChanges() | rpl::with_next([=](bool checked) {
				_checked[column] = checked;
				if (_changed) {
					_changed();
				}
			}, raw->lifetime());
			// The first box of a row never wraps, or it would leave an empty row behind. A wrapped
			// box is measured again with the full width, because its cap came from the row it just
			// left.
			if (inRow > 0 && inRow * gapX + used + raw->width() > inner) {
				raw->setMaximumWidth(wrapWidth);
				raw->resize(raw->calcSize());
				// top sums the heights of the finished rows only; the gaps between them come from
				// row * gapY.
				top += tallest;
				++row;
				inRow = 0;
				used = 0;
				tallest = 0;
			}
			raw->move(
				padding + inRow * gapX + used,
				padding + top + row * gapY);
			raw->show();
			tallest = std::max(tallest, raw->height());
			used += raw->width();
			++inRow;
			_items.push_back(std::move(box));
		}
		height = std::max(
			_st.gridMinHeight,
			top + tallest + row * gapY + 2 * padding);
	}
	// The placeholder is laid out explicitly because a resize to the same size sends no resize
	// event, while _noMatch may have changed.
	resize(_availableWidth, height);
	layoutNoColumnsState();
}

void ColumnsGridWidget::layoutNoColumnsState() {
	_emptyIcon->setVisible(_noMatch);
	_emptyLabel->setVisible(_noMatch);
	if (!_noMatch) {
		return;
	}
	const auto icon = _emptyIcon->size();
	const auto label = _emptyLabel->size();
	const auto top = std::max(
		0,
		(height() - icon.height() - _st.emptySpacing - label.height()) / 2);
	_emptyIcon->move(std::max(0, (width() - icon.width()) / 2), top);
	_emptyLabel->move(
		std::max(0, (width() - label.width()) / 2),
		top + icon.height() + _st.emptySpacing);
}

void ColumnsGridWidget::resizeEvent(QResizeEvent *e) {
	TWidget::resizeEvent(e);
	layoutNoColumnsState();
}

void ColumnsGridWidget::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setPen(_st.gridBorder->color);
	p.setBrush(Qt::NoBrush);
	auto area = QRectF(rect());
	if (const auto viewport = parentWidget()
		; viewport && height() > viewport->height()) {
		// y() is negative when scrolled, so -y() is the first visible line. Scrolled by 40 in a
		// viewport of 300, the border spans 40 to 340 of the grid.
		area = QRectF(0, -y(), width(), viewport->height());
	}
	// Inside the pixel grid, so that the one-pixel line is whole.
	area.adjust(0.5, 0.5, -0.5, -0.5);
	p.drawRoundedRect(area, _st.gridRadius, _st.gridRadius);
}

} // namespace

SelectColumns::SelectColumns(
	QWidget *parent,
	std::vector<QString> columnNames,
	int sheet,
	std::vector<int> visibleColumns,
	Done done)
: Content(parent)
, _confirmButton(
	tr::lng_sure(tr::now),
	this,
	st::selectColumns.confirmButton)
, _cancelButton(
	tr::lng_cancel(tr::now),
	this,
	st::selectColumns.cancelButton)
, _columnNames(std::move(columnNames))
, _sheet(sheet)
, _visibleColumns(std::move(visibleColumns))
, _done(std::move(done)) {
}

// Defined here, where the widget types that the header only forward-declares are complete for the
// object_ptr members.
SelectColumns::~SelectColumns() = default;

QWidget *SelectColumns::grid() const {
	return _scroll ? _scroll->widget() : nullptr;
}

QCheckBox *SelectColumns::selectAllBox() const {
	return _selectAll.data();
}

Ui::SearchLineEdit *SelectColumns::searchField() const {
	return _search.data();
}

Ui::ScrollArea *SelectColumns::scrollArea() const {
	return _scroll.data();
}

// Null before prepare(), as the button is still held by _confirmButton until then.
QWidget *SelectColumns::confirmButton() const {
	return _confirmWeak.data();
}

QWidget *SelectColumns::cancelButton() const {
	return _cancelWeak.data();
}

QSize SelectColumns::requestedSize() const {
	return _lastSize;
}

void SelectColumns::prepare() {
	const auto &st = st::selectColumns;

	frame().setTitle(object_ptr<SelectColumnsTitle>(
		this,
		tr::lng_import_data_column_setting_title(tr::now),
		tr::lng_import_data_column_setting_subtitle(tr::now)));

	const auto selectAll = new QCheckBox(this);
	selectAll->setTristate(true);
	selectAll->setFont(st::selectData.selectAllFont->font);
	selectAll->setCursor(Qt::PointingHandCursor);
	selectAll->setText(tr::lng_select_all(tr::now));
	selectAll->setStyleSheet(kQCheckBoxStyles.arg(
		QString::number(st::selectData.selectAllMinHeight),
		QString::number(st::selectData.selectAllSpacing),
		QString::number(st::selectData.selectAllIndicatorSize.width()),
		QString::number(st::selectData.selectAllIndicatorSize.height())));
	_selectAll = selectAll;

	_search = object_ptr<Ui::SearchLineEdit>(this, st.search);
	_search->setPlaceholderText(
		tr::lng_import_data_column_setting_search_tips(tr::now));
	// Clearing resets the filter as typing does.
	_search->setSilentClear(false);

	auto owned = object_ptr<ColumnsGridWidget>(
		_columnNames,
		_visibleColumns,
		st.minSize.width() - st.gridLeft - st.gridRight);
	// Taken before the grid is moved into the scroll area. The closures below check it, so they
	// return empty results once the grid is gone.
	const auto weak = QPointer<ColumnsGridWidget>(owned.data());
	_checkedColumns = [=] {
		return weak ? weak->checkedColumns() : std::vector<int>();
	};
	_setShownChecked = [=](bool checked) {
		if (weak) {
			weak->setShownChecked(checked);
		}
	};
	_checkedCount = [=] {
		return weak ? weak->checkedCount() : 0;
	};
	_shownCheckedCount = [=] {
		return weak ? weak->shownCheckedCount() : 0;
	};
	_shownCount = [=] {
		return weak ? weak->shownCount() : 0;
	};
	_applyFilterText = [=](const QString &text) {
		if (weak) {
			weak->applyFilter(text);
		}
	};
	// The change callback does no layout, since a tick leaves the grid's size as it was.
	owned->setChanged([=] {
		updateSelectAllState();
		updateConfirmEnabled();
	});

	_scroll = object_ptr<Ui::ScrollArea>(this, st::defaultDialogScroll);
	_scroll->setOwnedWidget(std::move(owned));
	_scroll->scrollTopUpdates() | rpl::with_next([=] {
		// The border follows the visible part of the grid.
		if (weak) {
			weak->update();
		}
	}, _scroll->lifetime());
	_scroll->show();

	// A tristate box steps through its own states on a click, so its state is ignored and the
	// counts decide: 2 of 5 ticked ticks all 5, 5 of 5 clears them. clicked() is not emitted by
	// setCheckState(), so updateSelectAllState() cannot come back here.
	QObject::connect(selectAll, &QCheckBox::clicked, this, [=] {
		const auto shown = _shownCount();
		const auto checked = _shownCheckedCount();
		_setShownChecked(shown > 0 && checked != shown);
		updateSelectAllState();
		updateConfirmEnabled();
	});
	QObject::connect(
		_search.data(),
		&QLineEdit::textChanged,
		this,
		[=](const QString &text) {
			// Has to run first: the updates after it read the new counts and the new grid height.
			_applyFilterText(text);
			updateSelectAllState();
			updateConfirmEnabled();
			updateScrollAreaLayout();
		});

	// The buttons move out of their members here, so later code reaches them through the weak
	// pointers only.
	_confirmWeak = addButton(std::move(_confirmButton), [=] { confirm(); });
	_cancelWeak = addButton(std::move(_cancelButton), [=] { closeDialog(); });
	frame().setButtonMargins(st.buttonMargins);

	updateTopRowLayout();
	updateSelectAllState();
	updateConfirmEnabled();
	updateScrollAreaLayout();
}

// The callback is moved to a local and the member cleared before the call, so a second confirm()
// during it finds nothing to run.
void SelectColumns::confirm() {
	if (_done) {
		// Once: the dialog is closing.
		const auto done = std::move(_done);
		_done = nullptr;
		done(_sheet, _checkedColumns ? _checkedColumns() : std::vector<int>());
	}
	closeDialog();
}

// Counts ticks over all columns, including those the filter hides, so a search without matches
// does not disable the button.
void SelectColumns::updateConfirmEnabled() {
	if (_confirmWeak && _checkedCount) {
		_confirmWeak->setEnabled(_checkedCount() > 0);
	}
}

// Reflects the shown columns only. With none shown the box is disabled and cleared, as there is
// nothing for a click to act on.
void SelectColumns::updateSelectAllState() {
	if (!_selectAll || !_shownCount) {
		return;
	}
	_selectAll->setText(tr::lng_select_all(tr::now));
	const auto shown = _shownCount();
	const auto checked = _shownCheckedCount();
	if (shown <= 0) {
		_selectAll->setEnabled(false);
		_selectAll->setCheckState(Qt::Unchecked);
	} else {
		_selectAll->setEnabled(true);
		_selectAll->setCheckState((checked == 0)
			? Qt::Unchecked
			: (checked == shown)
			? Qt::Checked
			: Qt::PartiallyChecked);
	}
	updateTopRowLayout();
}

void SelectColumns::updateTopRowLayout() {
	if (!_selectAll || !_search) {
		return;
	}
	const auto &st = st::selectColumns;
	_selectAll->adjustSize();
	_search->setFixedSize(st.searchSize);
	_search->move(
		st.minSize.width() - st.gridPadding - st.searchSize.width(),
		st.topRowTop);
	// Both controls are centred on the taller one: a box of 20 beside a field of 32 starts 6
	// lower.
	const auto row = std::max(st.searchSize.height(), _selectAll->height());
	_selectAll->move(
		st.gridPadding,
		st.topRowTop + (row - _selectAll->height()) / 2);
}

void SelectColumns::updateScrollAreaLayout() {
	// The cast holds because prepare() puts nothing but a ColumnsGridWidget into the scroll area.
	const auto grid = static_cast<ColumnsGridWidget*>(this->grid());
	if (!grid || !_selectAll || !_search) {
		return;
	}
	const auto &st = st::selectColumns;
	// The width is the record's: the layer never makes it another.
	const auto available = std::max(
		st.minSize.width() - st.gridLeft - st.gridRight,
		0);
	if (available != grid->availableWidth()) {
		grid->setAvailableWidth(available);
	}
	const auto visible = std::clamp(
		grid->height(),
		st.gridMinHeight,
		st.gridMaxHeight);
	// The dialog grows by what the grid needs above its minimum: with a minimum dialog of 400 and
	// a minimum grid of 200, a grid of 260 asks for 460, up to maxHeight.
	const auto dialogHeight = std::clamp(
		st.minSize.height() + (visible - st.gridMinHeight),
		st.minSize.height(),
		st.maxHeight);
	const auto wanted = QSize(st.minSize.width(), dialogHeight);
	if (wanted != _lastSize) {
		// Stored before setSize(), so a resize event that leads back here finds the size already
		// requested and does not ask again.
		_lastSize = wanted;
		frame().setSize(wanted);
	}
	_scroll->setGeometry(
		st.gridLeft,
		st.topRowTop
			+ std::max(_selectAll->height(), st.searchSize.height())
			+ st.gridTop,
		grid->width(),
		visible);
}

// May arrive before prepare(); both updates return early while their widgets are null.
void SelectColumns::resizeEvent(QResizeEvent *e) {
	Content::resizeEvent(e);
	updateTopRowLayout();
	updateScrollAreaLayout();
}

} // namespace Dialog
