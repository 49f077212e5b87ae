/*
 * Lays out the data source, read-only content, error, counter and kind list of the bound elements
 * above an embedded property page for their kind. bindExcel() stores the elements, follows the
 * first one's lock and calls switchGraphicsType(), which takes the matching page from the panel
 * and puts it in _holder. New content goes through contentChanged() to that page's check. Heights
 * settle late: a layout or a page resize starts the _remeasure timer, and remeasure() then fixes
 * the holder's and the form's height. _kind picks the spacing, box height and page, so it has to
 * be set before a layout.
 */
#include "RightBar/excel.h"

#include "Data/data_excel_selected.h"
#include "Graphics/items/item_excel.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Workspace/prompts.h"
#include "RightBar/right_bar.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "styles/style_RightBar.h"
#include "styles/style_widgets.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/label.h"
#include "ui/widgets/scroll_area.h"
#include "ui/widgets/text_switch_editor.h"
#include "ui/widgets/toast.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QFontMetricsF>
#include <QtGui/QTextDocument>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGraphicsItem>
#include <QtWidgets/QGraphicsObject>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTextEdit>

#include <algorithm>
#include <cmath>

namespace RightBar {
namespace {

using Kind = Core::GraphicsType;

// Milliseconds from the first layout or page resize to the measure; requests made in between share
// that one measure.
constexpr auto kRemeasureDelay = 200;
constexpr auto kBindLayoutDelay = 100;

[[nodiscard]] PageType PageOfKind(Kind kind) {
	switch (kind) {
	case Kind::BarCode: return BarCodePage;
	case Kind::QrCode: return QrCodePage;
	case Kind::Rfid: return RfidPage;
	default: return TextPage;
	}
}

// The indices follow the order in which the kind list is filled, and KindOfIndex() is the inverse,
// so the three must change together.
[[nodiscard]] int IndexOfKind(Kind kind) {
	switch (kind) {
	case Kind::BarCode: return 1;
	case Kind::QrCode: return 2;
	case Kind::Rfid: return 3;
	default: return 0;
	}
}

// An index outside 1 to 3, including the -1 of an empty selection, gives the text kind.
[[nodiscard]] Kind KindOfIndex(int index) {
	switch (index) {
	case 1: return Kind::BarCode;
	case 2: return Kind::QrCode;
	case 3: return Kind::Rfid;
	default: return Kind::Text;
	}
}

// Pixel values of literal style sheets, at least 1.
[[nodiscard]] int SheetPixels(int value) {
	// Taking off 0.01 makes exact halves round down: 1 at scale 150 is 1.49 and gives 1, while 4
	// at scale 125 is 4.99 and gives 5.
	return std::max(
		1,
		int(std::lround(value * style::Scale() / 100. - 0.01)));
}

[[nodiscard]] Graphics::Item::Excel *FirstBound(
		const QList<QGraphicsItem*> &items) {
	const auto bound = Graphics::Item::CovertQGraphicsItems<
		Graphics::Item::Excel>(items);
	return bound.isEmpty() ? nullptr : bound.front();
}

} // namespace

// The host's rows line up with those of the embedded kind's page.
struct Excel::Inner::Gaps {
	// Used as the margin on both sides: the rows span from left to the width minus left.
	int left = 0;
	int top = 0;
	// Between a title and the control under it.
	int caption = 0;
	// Between one titled group and the next.
	int group = 0;
	// Between the content box and the error line.
	int error = 0;
};

Excel::Excel(QWidget *parent, RightBar *panel) : FormPage(parent) {
	_inner = setForm(object_ptr<Inner>(this, panel));
}

// An empty list only scrolls to the top; the earlier binding stays in place.
void Excel::bind(QList<QGraphicsItem*> items) {
	scrollToTop();
	if (_inner && !items.isEmpty()) {
		_inner->bindExcel(items);
	}
}

// Goes to the page that sits in the holder, so before the first binding, when the holder is empty,
// nothing happens.
void Excel::onUndoCommand(
		int id,
		Graphics::Item::Command::Action action) {
	if (const auto page = _inner ? _inner->currentPage() : nullptr) {
		page->onUndoCommand(id, action);
	}
}

void Excel::updateError(const QString &text) {
	if (_inner) {
		_inner->updateError(text);
	}
}

void Excel::updateContentLimit(const QString &text) {
	if (_inner) {
		_inner->updateContentLimit(text);
	}
}

Excel::Inner *Excel::inner() const {
	return _inner.data();
}

Excel::Inner::Inner(Excel *page, RightBar *panel)
: RpWidget(page)
, _sourceTitle(
	this,
	tr::lng_excel_property_data_file_name(tr::now),
	st::excelPageStyle.sourceTitle)
, _unlink(
	tr::lng_excel_property_data_file_disconnect(tr::now),
	this,
	st::excelPageStyle.unlinkButton)
, _source(this)
, _formatTitle(
	this,
	tr::lng_excel_property_format(tr::now),
	st::excelPageStyle.formatTitle)
, _kinds(this)
, _contentTitle(
	this,
	tr::lng_excel_property_content(tr::now),
	st::excelPageStyle.contentTitle)
, _contentBox(this)
, _errorIcon(this)
, _errorText(this, QString(), st::errorLabel)
, _counter(
	this,
	tr::lng_qrcode_count(tr::now, lt_limit, "0", lt_total, "500"),
	st::qrCodeStyle.counterLabel)
, _holder(this)
, _panel(panel)
, _page(page)
, _currentPage(panel ? panel->getPage(TextPage) : nullptr)
, _rfidTip(this)
, _remeasure(new QTimer(this)) {
	_unlink->setClickHandler([=] { unlink(); });
	// Filled before currentIndexChanged is connected below, so these insertions cannot reach
	// kindPicked(). bindExcel() fills the list again to suit the label.
	for (const auto &text : {
			tr::lng_leftbar_text(tr::now),
			tr::lng_leftbar_barcode(tr::now),
			tr::lng_leftbar_qrcode(tr::now),
			tr::lng_leftbar_rfid(tr::now) }) {
		_kinds->addItem(text, QVariant());
	}

	_contentBox->setObjectName("excelContentInput");
	_contentBox->setReadOnly(true);
	// Cell texts are data: markup in them must stay text, and an <img>
	// must never make the box look for a local file.
	_contentBox->setAcceptRichText(false);
	// Has to follow setReadOnly(), which sets interaction flags of its own that would let the text
	// be selected.
	_contentBox->setTextInteractionFlags(Qt::NoTextInteraction);
	_contentBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	_contentBox->setLineWrapMode(QTextEdit::WidgetWidth);
	_contentBox->setWordWrapMode(QTextOption::WrapAnywhere);
	auto font = _contentBox->font();
	font.setFamily("PingFang SC");
	_contentBox->setFont(font);
	// Kept because updateContentInputStyle() sets the margin to 0 for some texts and needs the
	// initial value to restore it.
	_documentMargin = _contentBox->document()->documentMargin();

	_errorIcon->setFixedSize(st::excelPageStyle.errorIconSize);
	_errorIcon->setScaledContents(true);
	_errorIcon->hide();
	_errorText->wrapFlags = Qt::TextWordWrap;
	_errorText->hide();

	if (_currentPage) {
		_currentPage->setExcelParent(_page);
	}

	const auto &rfid = st::rfidPageStyle;
	_rfidTip->setStyleSheet(QString("background: %1; border-radius: %2"
	).arg(rfid.noticeBg->color.name()
	).arg(rfid.noticeRadius));
	const auto row = new QHBoxLayout(_rfidTip.data());
	row->setContentsMargins(
		rfid.noticePadding,
		rfid.noticePadding,
		rfid.noticePadding,
		rfid.noticePadding);
	row->setSpacing(0);
	const auto column = new QVBoxLayout();
	column->setContentsMargins(0, 0, 0, 0);
	column->setSpacing(0);
	column->addSpacing(style::ConvertScale(2));
	_rfidTipIcon = new QLabel(_rfidTip.data());
	_rfidTipIcon->setFixedSize(rfid.noticeIconSize);
	_rfidTipIcon->setScaledContents(true);
	_rfidTipIcon->setPixmap(
		QPixmap::fromImage(rfid.noticeIcon.ensureImage()));
	column->addWidget(_rfidTipIcon);
	column->addStretch();
	row->addLayout(column);
	row->addSpacing(rfid.noticeIconSpacing);
	_rfidTipText = new Ui::Label(
		_rfidTip.data(),
		tr::lng_rfid_property_tips(tr::now),
		rfid.noticeLabel);
	_rfidTipText->wrapFlags = Qt::TextWordWrap;
	row->addWidget(_rfidTipText, 1, Qt::AlignTop);
	_rfidTip->hide();

	_remeasure->setSingleShot(true);
	_remeasure->setInterval(kRemeasureDelay);
	connect(_remeasure, &QTimer::timeout, this, [=] { remeasure(); });

	// Connected after the box is set up, so the settings above do not start a content check.
	connect(_contentBox.data(), &QTextEdit::textChanged, this, [=] {
		contentChanged();
	});
	connect(
		_kinds.data(),
		&Ui::CustomComboBox::currentIndexChanged,
		this,
		[=](int index) { kindPicked(index); });
	_source->switchRequests(
	) | rpl::with_next([=] {
		chooseDataAgain();
	}, lifetime());
}

// The values fill Gaps by position, so their order must match its fields: left, top, caption,
// group, error. Kinds without a case of their own take the text page's spacing.
Excel::Inner::Gaps Excel::Inner::gaps() const {
	switch (_kind) {
	case Kind::BarCode: {
		const auto &st = st::barCodeStyle;
		return { st.padding, st.paddingTop, st.labelSpacing, st.groupSpacing, st.titleSpacing };
	}
	case Kind::QrCode: {
		const auto &st = st::qrCodeStyle;
		return { st.padding, st.paddingTop, st.labelSpacing, st.groupSpacing, st.titleSpacing };
	}
	case Kind::Rfid: {
		const auto &st = st::rfidPageStyle;
		return { st.padding, st.paddingTop, st.labelSpacing, st.groupSpacing, st.errorSpacing };
	}
	default: {
		const auto &st = st::textPageStyle;
		return { st.padding, st.paddingTop, st.itemSpacing, st.groupSpacing, st.rowSpacing };
	}
	}
}

// The order matters: elements and kind first, then the kind list, then the embedded page, and the
// content last, because setting the text makes the page check it. Each early return leaves the
// later steps undone.
void Excel::Inner::bindExcel(const QList<QGraphicsItem*> &items) {
	if (items.isEmpty() || !items.front()) {
		return;
	}
	_kind = Kind(items.front()->type());
	_items.clear();
	for (const auto item : items) {
		_items.push_back(item ? item->toGraphicsObject() : nullptr);
	}
	const auto first = FirstBound(items);
	if (!first) {
		return;
	}
	_kinds->setEnabled(!first->isLocked());
	_kinds->changeComboBoxStatus();
	// Drops the subscription to the previously bound element; otherwise its lock changes would
	// still enable or disable the list for the new one.
	_bindLifetime.destroy();
	first->lockChanges(
	) | rpl::with_next([=](bool locked) {
		_kinds->setEnabled(!locked);
		_kinds->changeComboBoxStatus();
	}, _bindLifetime);
	// From here on the kind is the one the bound element reports through ID(), replacing the value
	// taken from the graphics type above.
	_kind = Kind(first->ID());
	_scene = dynamic_cast<Graphics::Scene*>(first->scene());
	if (!_scene) {
		return;
	}
	{
		const QSignalBlocker blocker(_kinds.data());
		_kinds->clear();
		_kinds->addItem(tr::lng_leftbar_text(tr::now), QVariant());
		_kinds->addItem(tr::lng_leftbar_barcode(tr::now), QVariant());
		_kinds->addItem(tr::lng_leftbar_qrcode(tr::now), QVariant());
		// A label of type 1 gets no RFID entry. Since that entry is last, leaving it out does not
		// shift the indices of the other kinds.
		if (_scene->label().labelType != 1) {
			_kinds->addItem(tr::lng_leftbar_rfid(tr::now), QVariant());
		}
	}
	// Reset before the switch, which ends by restyling the box with a border colour chosen from
	// this flag.
	_error = false;
	switchGraphicsType(_kind);
	const auto &selected = _scene->excelSelected();
	_source->setText(selected ? selected->realName : QString());
	_errorIcon->setPixmap(
		QPixmap::fromImage(st::excelPageStyle.errorIcon.ensureImage()));
	// Several elements have no single content to show, so the box is hidden and emptied and the
	// counter goes with it.
	if (isMultiple()) {
		_contentBox->hide();
		{
			const QSignalBlocker blocker(_contentBox.data());
			_contentBox->clear();
		}
		_content = QString();
		_counter->hide();
	} else {
		_contentBox->show();
		// Fires textChanged, so contentChanged() stores the text and has the page embedded above
		// check it.
		setContentText(first->text());
	}
	// The timer is tied to this object, so nothing runs if the form is destroyed first.
	QTimer::singleShot(kBindLayoutDelay, this, [=] { relayout(); });
}

// Changes only the form; the elements themselves are converted by the scene call in kindPicked().
// The old error is hidden at once, since it came from a check for the former kind.
void Excel::Inner::switchGraphicsType(Kind kind) {
	_errorIcon->hide();
	_errorText->hide();
	// Setting the index below would otherwise call kindPicked() and convert the elements merely
	// because they were bound.
	const QSignalBlocker blocker(_kinds.data());
	_kind = kind;
	_currentPage = _panel ? _panel->getPage(PageOfKind(kind)) : nullptr;
	_kinds->setCurrentIndex(IndexOfKind(kind));
	_counter->setVisible(kind == Kind::QrCode && !isMultiple());
	_rfidTip->setVisible(kind == Kind::Rfid);
	if (_currentPage) {
		// The page is bound to the elements before it is placed in the holder and fitted to the
		// width.
		BindEmbedded(_currentPage, width(), _items);
		setCurrentPage(_currentPage);
	} else if (const auto old = _holder->widget(0)) {
		// The cable configuration has no page of this kind.
		_holder->removeWidget(old);
		// Removing a widget from the stack does not delete it, so the page outlives this. With the
		// stack empty the holder gives up its height at once.
		_holder->setFixedHeight(0);
	}
	updateContentInputStyle();
}

void Excel::Inner::setCurrentPage(Page *page) {
	if (!page) {
		return;
	}
	_currentPage = page;
	// The page comes from the panel and can be hosted elsewhere, so the serial number host is
	// cleared before this one is set.
	page->setSerialNumberParent(nullptr);
	page->setExcelParent(_page);
	if (_holder->widget(0) != page) {
		EmbedPage(_holder.data(), page);
	}
	_holder->setCurrentWidget(page);
	page->removeEventFilter(this);
	// Lets eventFilter() see the page's resizes, which is how a height change inside the page
	// reaches this form.
	page->installEventFilter(this);
	fitToWidth(width());
}

// Pages are the only widgets this form puts into the holder, which the static cast relies on. An
// empty holder gives null, so callers must check. _currentPage can differ: the constructor sets it
// without embedding the page.
Page *Excel::Inner::currentPage() const {
	return static_cast<Page*>(_holder->currentWidget());
}

// Elements selected only as mirrors do not count: one element plus one mirror is still single, two
// elements plus one mirror are multiple. Null entries fail the cast and are skipped, and counting
// stops at the second match.
bool Excel::Inner::isMultiple() const {
	auto count = 0;
	for (const auto &item : _items) {
		const auto base = dynamic_cast<Graphics::Item::Base*>(item.data());
		if (base && !base->getIsMirrorSelected() && ++count > 1) {
			return true;
		}
	}
	return false;
}

void Excel::Inner::setContentText(const QString &text) {
	// Data, never markup: the box takes the cell text as it stands.
	_contentBox->setPlainText(text);
	// For several elements contentChanged() returns early, so the text has to be stored here; for
	// a single one the signal has already done it.
	if (isMultiple()) {
		_content = text;
	}
}

// The page's check runs before the restyling, so an error it reports back through updateError() is
// already in the border colour.
void Excel::Inner::contentChanged() {
	if (isMultiple()) {
		return;
	}
	_content = _contentBox->toPlainText();
	if (_currentPage) {
		_currentPage->checkEditText(_content);
	}
	updateContentInputStyle();
}

void Excel::Inner::updateContentInputStyle() {
	// Changing the margin or the sheet must not come back through textChanged, because
	// contentChanged() calls this method again.
	const QSignalBlocker blocker(_contentBox.data());
	const auto &st = st::excelPageStyle;
	const auto maximum = st.contentMaxHeight;
	const auto base = st.contentLineHeight;
	const auto document = _contentBox->document();
	const auto fontHeight = QFontMetrics(_contentBox->font()).height();
	auto inset = 0;
	// These kinds keep a box of constant height with the initial margin, so they need neither an
	// inset nor a new layout here.
	if (_kind == Kind::QrCode || _kind == Kind::Rfid) {
		document->setDocumentMargin(_documentMargin);
		_contentBox->setFixedHeight(maximum);
	} else {
		const auto boxHeight = _contentBox->height();
		const auto lines = document->lineCount();
		auto height = base;
		if (lines >= 2) {
			document->setDocumentMargin(0);
			inset = (boxHeight - lines * fontHeight + 1) / 2;
			// Two lines take one base height and each further line adds half of it: with a base of
			// 40, three lines give 60. The maximum below caps the result, and longer text scrolls.
			height = lines * base / 2;
		} else {
			const auto advance = QFontMetricsF(_contentBox->font())
				.horizontalAdvance(_contentBox->toPlainText());
			// A single paragraph can still wrap, so its unwrapped width is compared with the room
			// inside margins and frame. If it is wider, the height comes from the document's own
			// layout.
			const auto room = int(_contentBox->viewport()->width()
				- 2 * document->documentMargin()
				- 2 * _contentBox->frameWidth());
			if (advance > room) {
				document->setDocumentMargin(_documentMargin);
				height = int(document->size().height());
				inset = 0;
			} else {
				document->setDocumentMargin(0);
				// Centres one line through top padding: a box of 40 and a font height of 17 give
				// (40 - 17 + 1) / 2 = 12.
				inset = (boxHeight - fontHeight + 1) / 2;
				height = base;
			}
		}
		_contentBox->setFixedHeight(std::min(height, maximum));
		// Text taller than the box would give a negative padding.
		inset = std::max(inset, 0);
		relayout();
	}
	const auto sheet = QString("QTextEdit#excelContentInput "
		"{background: #F7F7F7;border: %1px solid %3;border-radius: %2px;"
		"padding-top: %4px;}QTextEdit#excelContentInput QScrollBar"
		"{background:transparent; width:%5px; height:auto;}"
		"QTextEdit#excelContentInput QScrollBar::handle:vertical"
		"{background:#EBEBEB;}QTextEdit#excelContentInput "
		"QScrollBar::add-line:vertical,QTextEdit#excelContentInput "
		"QScrollBar::sub-line:vertical{height:0px;}"
	).arg(SheetPixels(1)
	).arg(SheetPixels(4)
	).arg(_error ? "#D43030" : "#EAEBEF"
	).arg(inset
	).arg(SheetPixels(4));
	// Setting a style sheet restyles the widget even when nothing changed, so an equal one is
	// skipped.
	if (_contentBox->styleSheet() != sheet) {
		_contentBox->setStyleSheet(sheet);
	}
}

// An empty text clears the error. _error is set before the restyling, which reads it for the
// border, and the layout comes last because the error row takes space only while it is shown.
void Excel::Inner::updateError(const QString &text) {
	const QSignalBlocker blocker(_contentBox.data());
	if (_errorText->text() != text) {
		_errorText->setText(text);
	}
	static_cast<QWidget*>(_errorText.data())->setToolTip(text);
	_errorText->setVisible(!text.isEmpty());
	_errorIcon->setVisible(!text.isEmpty());
	// isHidden() tells whether the widget itself was hidden, whereas isVisible() would also be
	// false while a parent is not shown yet.
	if (!text.isEmpty() && !_counter->isHidden()) {
		_counter->hide();
	}
	_error = !text.isEmpty();
	updateContentInputStyle();
	relayout();
}

// Barcode and text show no counter. For the other kinds this also brings back a counter that
// updateError() has hidden, but never for several elements.
void Excel::Inner::updateContentLimit(const QString &text) {
	if (_kind == Kind::BarCode || _kind == Kind::Text) {
		_counter->hide();
	} else if (!isMultiple()) {
		if (_counter->text() != text) {
			_counter->setText(text);
		}
		_counter->show();
	}
	relayout();
}

void Excel::Inner::kindPicked(int index) {
	// A single locked element refuses the change for the whole selection. The list is only
	// disabled by the first element's lock, so the others have to be checked here.
	for (const auto &item : _items) {
		const auto bound = dynamic_cast<Graphics::Item::Excel*>(item.data());
		if (bound && bound->isLocked()) {
			Ui::Toast::showToast(
				window(),
				tr::lng_existence_element_locked(tr::now),
				Ui::Toast::Warning);
			// The list shows the kind the items keep.
			const QSignalBlocker blocker(_kinds.data());
			// _kind is not assigned until after this loop, so it still holds the old kind: picking
			// index 2 for a locked barcode puts the list back to 1.
			_kinds->setCurrentIndex(IndexOfKind(_kind));
			return;
		}
	}
	_kind = KindOfIndex(index);
	switchGraphicsType(_kind);
	relayout();
	if (_scene) {
		_scene->changeItemsType(_kind);
	}
}

void Excel::Inner::unlink() {
	if (!_scene) {
		return;
	}
	const auto prompts = Workspace::Prompts::Current();
	if (!prompts) {
		return;
	}
	// The confirmation gets its own copy of the scene and does not use this form, so a later
	// binding cannot redirect it to another scene.
	const auto scene = _scene;
	prompts->confirmDataUnlink([=] {
		if (scene) {
			scene->removeExcel();
		}
	});
}

void Excel::Inner::chooseDataAgain() {
	if (_scene) {
		_scene->importExcel(QString(), QString(), nullptr, nullptr, nullptr);
	}
}

void Excel::Inner::setEmbeddedCodeType(Kind kind, int choice) {
	_codeType = { int(kind), choice };
}

void Excel::Inner::relayout() {
	fitToWidth(width());
}

// Places the rows from top to bottom and returns the total height. Hidden error and counter rows
// take no space, so whoever shows or hides one must call relayout() afterwards.
int Excel::Inner::resizeGetHeight(int newWidth) {
	++_layoutPasses;
	const auto g = gaps();
	const auto right = newWidth - g.left;
	const auto inner = std::max(right - g.left, 0);
	const auto rowHeight = st::excelPageStyle.comboHeight;
	auto top = g.top;
	if (_kind == Kind::Rfid) {
		_rfidTip->setGeometry(g.left, top, inner, _rfidTip->height());
		top += _rfidTip->height() + g.group;
	}
	_sourceTitle->move(g.left, top);
	_unlink->move(
		right - _unlink->width(),
		top + (_sourceTitle->height() - _unlink->height()) / 2);
	top += _sourceTitle->height() + g.caption;
	_source->setGeometry(g.left, top, inner, rowHeight);
	top += rowHeight + g.group;
	_contentTitle->move(g.left, top);
	top += _contentTitle->height() + g.caption;
	_contentTitle->setVisible(!_contentBox->isHidden());
	auto errorTop = top;
	if (!_contentBox->isHidden()) {
		const auto boxHeight = (_kind == Kind::QrCode)
			? st::excelPageStyle.contentMaxHeight
			: _contentBox->height();
		_contentBox->setGeometry(g.left, top, inner, boxHeight);
		errorTop = top + _contentBox->height() + g.error;
	}
	auto bottom = errorTop;
	if (!_errorText->isHidden()) {
		const auto iconGap = st::excelPageStyle.errorIconSpacing;
		const auto textLeft = g.left + _errorIcon->width() + iconGap;
		_errorText->resize(std::max(right - textLeft, 1), _errorText->height());
		_errorText->move(textLeft, errorTop);
		const auto lineHeight = _errorText->st().font->height;
		_errorIcon->move(
			g.left,
			errorTop + (lineHeight - _errorIcon->height()) / 2);
		bottom = errorTop + _errorText->height();
	}
	if (!_counter->isHidden()) {
		_counter->move(right - _counter->width(), bottom);
		bottom += _counter->height();
	}
	top = bottom + g.group;
	_formatTitle->move(g.left, top);
	top += _formatTitle->height() + g.caption;
	_kinds->setGeometry(g.left, top, inner, rowHeight);
	top += rowHeight + g.group;
	_holderTop = top;
	// Shifts the holder by the difference between this kind's margin and the barcode page's
	// padding; for a barcode the two are equal and it starts at 0.
	const auto holderLeft = g.left - st::barCodeStyle.padding;
	const auto page = currentPage();
	// This is the height fixed by the last measure. A new page height is not picked up here but in
	// remeasure().
	const auto holderHeight = page ? _holder->height() : 0;
	_holder->setGeometry(holderLeft, top, newWidth, holderHeight);
	if (page) {
		page->fitToWidth(newWidth);
	}
	// Starting a running timer again would push its deadline back, so frequent layouts could put
	// off the measure. The quiet flag stops the pass that remeasure() itself causes.
	if (!_remeasureQuiet && !_remeasure->isActive()) {
		_remeasure->start();
	}
	return top + holderHeight;
}

// Follows the embedded page's height. A pass caused by its own refresh
// arms no further measure unless the height moved, so an idle form
// stays asleep.
void Excel::Inner::remeasure() {
	const auto page = currentPage();
	const auto height = page ? std::max(page->resizeHeight(), 0) : 0;
	const auto changed = (height != _measuredHeight);
	_measuredHeight = height;
	_holder->setFixedHeight(height);
	// _holderTop comes from the latest layout pass, so the form ends exactly where the page does.
	setFixedHeight(_holderTop + height);
	// Set before the restyling, which for text and barcodes runs a layout. When the height goes
	// from 0 to 300 one more measure follows; that one finds 300 again and arms nothing.
	_remeasureQuiet = !changed;
	updateContentInputStyle();
	_remeasureQuiet = false;
}

bool Excel::Inner::eventFilter(QObject *watched, QEvent *e) {
	// A page that was embedded earlier may still have this filter, so only resizes of the one now
	// in the holder count.
	if (watched == currentPage()
		&& e->type() == QEvent::Resize
		&& !_remeasure->isActive()) {
		_remeasure->start();
	}
	return RpWidget::eventFilter(watched, e);
}

void Excel::Inner::resizeEvent(QResizeEvent *e) {
	const auto &rfid = st::rfidPageStyle;
	const auto textHeight = _rfidTipText ? _rfidTipText->height() : 0;
	const auto iconHeight = _rfidTipIcon ? _rfidTipIcon->height() : 0;
	// The taller of icon and text decides: an icon of 16, a text of 34 and a padding of 8 give 34
	// + 16 = 50. resizeGetHeight() reads this height to place the rows below the tip.
	_rfidTip->setFixedHeight(
		std::max(iconHeight, textHeight) + 2 * rfid.noticePadding);
	RpWidget::resizeEvent(e);
}

Ui::TextSwitchEditor *Excel::Inner::sourceBox() const {
	return _source.data();
}

Ui::PushButton *Excel::Inner::unlinkButton() const {
	return _unlink.data();
}

Ui::ComboBox *Excel::Inner::kindList() const {
	return _kinds.data();
}

QTextEdit *Excel::Inner::contentBox() const {
	return _contentBox.data();
}

Ui::Label *Excel::Inner::errorText() const {
	return _errorText.data();
}

QLabel *Excel::Inner::errorIcon() const {
	return _errorIcon.data();
}

Ui::Label *Excel::Inner::counter() const {
	return _counter.data();
}

QWidget *Excel::Inner::rfidTip() const {
	return _rfidTip.data();
}

QStackedWidget *Excel::Inner::holder() const {
	return _holder.data();
}

} // namespace RightBar
