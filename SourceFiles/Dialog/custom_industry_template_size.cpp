/*
 * Fills a popup with one row per template size and reports the row chosen, and defines a filter
 * combo box that negotiates a clear button with its owner. initData() must run before the popup
 * has rows: it builds them from the label-stock task and ties their press streams to one lifetime.
 * A press on a row goes through itemPressed(), which moves the mark and fires the choice if it
 * changed. While the popup is visible it filters the events of the whole application, which is how
 * it notices a press outside itself. The combo box only sends requests, 1 or 0, and relies on its
 * owner to report back through setShowsArrow().
 */
#include "Dialog/custom_industry_template_size.h"

#include "Dialog/confirm.h"
#include "Dialog/label_list_task.h"
#include "Database/global.h"
#include "core/core_settings.h"
#include "core/units_of_length.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "styles/palette.h"
#include "ui/widgets/widget_paint.h"

#include <QtGui/QCursor>
#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QListView>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyleFactory>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {

constexpr auto kHeaderStyle
	= "QLabel{background: transparent; "
	  "border: 0px; font-family: \"%1\"; font-size: 10px; "
	  "font-weight: normal; font-style: normal; color: #53565A;}";
// %1 is the bar's width and %2 the handle's radius; half the width, as with 6 and 3, gives round
// ends.
constexpr auto kScrollBarStyle
	= "QScrollBar:vertical {border: none; "
	  "background: #ffffff; width: %1px; margin: 0px 0 0px 0; }"
	  "                            QScrollBar::handle:vertical { "
	  "background: #e5e5e5; border-radius: %2px; border: none;}"
	  "                            QScrollBar::add-line:vertical { "
	  "border: none; background: transparent; height: 0px; "
	  "subcontrol-position: bottom; subcontrol-origin: margin;}"
	  "                            QScrollBar::sub-line:vertical { "
	  "border: none; background: transparent; height: 0px; "
	  "subcontrol-position: top; subcontrol-origin: margin;}"
	  "                            QScrollBar::add-page:vertical, "
	  "QScrollBar::sub-page:vertical { background: none; width: 0px; "
	  "height: 0px; }";
constexpr auto kItemStyle = "QWidget { background: #ffffff; border: none;}";
constexpr auto kItemOverStyle = "QWidget { background: #F7F7F7; border: none;}";
constexpr auto kSelectedTextStyle
	= "QLabel{background: #F7F7F7; "
	  "border: 0px; border-radius: 0px; font-family: \"%1\"; "
	  "font-size: 13px; font-weight: bold; font-style: normal; "
	  "color: #1FABA5;}";
constexpr auto kTextStyle
	= "QLabel{background: transparent; border: 0px; "
	  "border-radius: 0px; font-family: \"%1\"; font-size: 13px; "
	  "font-weight:normal; font-style: normal;  color: #1F2124;}";
// %1 is the border colour and %2 one of the two arrow rules below. The selectors match by object
// name, so they apply only while the combo box is named CustomComboBox.
constexpr auto kComboStyle
	= "\n"
	  "        QComboBox#CustomComboBox {\n"
	  "            border: 1px solid %1 !important;\n"
	  "        }\n"
	  "        QComboBox#CustomComboBox::drop-down {\n"
	  "            border: 0px;\n"
	  "        }\n"
	  "        QComboBox#CustomComboBox QAbstractItemView {\n"
	  "            border: 1px solid #E0E0E0;\n"
	  "            background: #FFFFFF;\n"
	  "            outline: none;\n"
	  "            padding: 0px;\n"
	  "        }\n"
	  "        QComboBox#CustomComboBox QScrollBar:vertical {\n"
	  "            width: 6px;\n"
	  "            border: none;\n"
	  "        }\n"
	  "        QComboBox#CustomComboBox QScrollBar::handle:vertical {\n"
	  "            background: #EBEBEB;\n"
	  "            min-height: 20px;\n"
	  "            border-radius: 3px;\n"
	  "        }\n"
	  "        QComboBox#CustomComboBox QScrollBar::add-line:vertical,\n"
	  "        QComboBox#CustomComboBox QScrollBar::sub-line:vertical {\n"
	  "            height: 0px;\n"
	  "            border: none;\n"
	  "            background: transparent;\n"
	  "        }\n"
	  "        QComboBox#CustomComboBox QScrollBar::add-page:vertical,\n"
	  "        QComboBox#CustomComboBox QScrollBar::sub-page:vertical {\n"
	  "            background: transparent;\n"
	  "        }\n"
	  "        %2\n"
	  "    ";
constexpr auto kArrowShown
	= "QComboBox::down-arrow { width: 16px; height: 16px; }";
constexpr auto kArrowHidden
	= "QComboBox::down-arrow { width: 0px; height: 0px; }";
constexpr auto kBorder = "#e0e7e5";

using Ui::px;

// The home page builds the picker with its industry header, also where
// no settings are installed (a window without its application).
[[nodiscard]] QFont InterfaceFont() {
	return Global::hasSettings() ? Global::settings().defaultFont : QFont();
}

// Without settings the answer is millimetres, so the header then reads "mm".
[[nodiscard]] bool InMillimetres() {
	return !Global::hasSettings()
		|| Core::IsUnitsOfLengthMM(Global::settings());
}

} // namespace

// The header is a member and also a child of this widget. Members are destroyed before the QWidget
// base deletes its children, so the header has left the child list by then and is not deleted
// twice.
CustomIndustryTemplateSize::CustomIndustryTemplateSize(
	QWidget *parent, Ui::IconButton *anchor)
: QWidget(parent)
, _header(this)
, _anchor(anchor) {
	const auto family = InterfaceFont().family();
	_header.setText(
		tr::lng_msg_1_8_0_19(tr::now).arg(InMillimetres() ? "mm" : "in"));
	_header.setStyleSheet(QString(kHeaderStyle).arg(family));
	_header.setFixedSize(px(134), px(26));
	_header.setMargin(px(6));

	_scrollArea = new QScrollArea(this);
	// The list keeps the fixed size it is given here and in initData(), so a long one scrolls
	// instead of being squeezed into the viewport.
	_scrollArea->setWidgetResizable(false);
	_scrollArea->setFrameShape(QFrame::NoFrame);
	_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
	_scrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
	_scrollArea->setStyleSheet("border: none;");
	_scrollArea->verticalScrollBar()->setStyleSheet(
		QString(kScrollBarStyle).arg(6).arg(3));

	_list = new QWidget(this);
	_list->setFixedWidth(px(134));
	_list->setStyleSheet("QWidget{background: #FFFFFF; border: none;}");
	_listLayout = new QVBoxLayout(_list);
	_listLayout->setContentsMargins(0, 0, 1, 0);
	_listLayout->setSpacing(0);
	_scrollArea->setWidget(_list);

	_outerLayout = new QVBoxLayout(this);
	_outerLayout->setContentsMargins(px(3), px(3), px(3), px(3));
	_outerLayout->setSpacing(0);
	_outerLayout->addWidget(&_header);
	_outerLayout->addWidget(_scrollArea);
	_outerLayout->addStretch();

	// The 134 of the header and the list plus a margin of 3 on each side.
	setFixedWidth(px(140));
	setStyleSheet("QWidget{background: #FFFFFF; border: 1px solid #E6EBE9; "
				  "border-radius: 4px;}");
	// A child hidden explicitly does not appear along with its parent; it waits for the owner to
	// show it.
	hide();
	// A picker left open without its anchor would float over nothing.
	if (anchor) {
		connect(anchor, &QObject::destroyed, this, [=] { close(); });
	}
}

CustomIndustryTemplateSize::~CustomIndustryTemplateSize() {
	// Covers destruction while still shown: once the base destructor runs, the hideEvent()
	// override is no longer reached.
	qApp->removeEventFilter(this);
}

QList<CustomIndustryTemplateSize::ItemWidget *> CustomIndustryTemplateSize::
	items() const {
	// Rows are read back from the layout in display order. The closing stretch has no widget, so
	// the cast gives null and it is skipped.
	auto result = QList<ItemWidget *>();
	for (auto i = 0; i != _listLayout->count(); ++i) {
		const auto widget = _listLayout->itemAt(i)->widget();
		if (const auto item = dynamic_cast<ItemWidget *>(widget)) {
			result.push_back(item);
		}
	}
	return result;
}

void CustomIndustryTemplateSize::addItem(const Entry &entry) {
	_entries.push_back(entry);
	const auto item = new ItemWidget(entry, this);
	_listLayout->addWidget(item);
	item->pressed()
		| rpl::with_next(
			[=](const Entry &pressed) {
				itemPressed(pressed, true);
			},
			_lifetime);
}

void CustomIndustryTemplateSize::initData() {
	// takeAt() hands over the layout item but not its widget, so the two are freed separately.
	// deleteLater() keeps a row alive until control is back in the event loop, in case its own
	// press is still being handled; hiding it first takes it off the screen at once.
	while (const auto item = _listLayout->takeAt(0)) {
		if (const auto widget = item->widget()) {
			widget->hide();
			widget->deleteLater();
		}
		delete item;
	}
	_entries.clear();
	// Ends the subscriptions to the old rows. This has to come before the first addItem(), which
	// puts the new ones in the same lifetime.
	_lifetime.destroy();

	const auto all = Entry(QString(), QString(), tr::lng_all(tr::now));
	addItem(all);
	// Marks the row directly instead of through itemPressed(), so nothing fires. With _selected
	// set to match, a press on "All" right after a rebuild is no change either.
	items().front()->setSelected(true);
	_selected = all;

	const auto task = Dialog::LabelListTask::getInstance();
	for (const auto &size : task->sceneTemplatSizes) {
		addItem(Entry(size.width, size.height, size.templateSize));
	}
	_listLayout->addStretch();

	const auto rowHeight = px(34);
	// The row height must equal the one ItemWidget fixes for itself. Unscaled, "All" and four
	// sizes make 5 * 34 = 170, below 190: the area is 171 high without a bar and the popup 205. A
	// fifth size makes 204, so the area stops at 190, scrolls, and the popup is 224.
	const auto listHeight = rowHeight * int(_entries.size());
	const auto limit = px(190);
	_list->setFixedHeight(listHeight + 1);
	if (listHeight >= limit) {
		_scrollArea->setFixedHeight(limit);
		_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
	} else {
		_scrollArea->setFixedHeight(std::max(rowHeight, listHeight + 1));
		_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	}
	// The extra 34 holds the header's 26 and the two outer margins of 3; the outer stretch takes
	// the rest.
	setFixedHeight(_scrollArea->height() + px(34));
}

// Rows are compared by width, height and text together, so identical entries are marked together.
// An entry that matches no row clears every mark and still becomes the selection.
void CustomIndustryTemplateSize::itemPressed(Entry entry, bool fire) {
	for (const auto item : items()) {
		item->setSelected(item->entry() == entry);
	}
	if (_selected == entry) {
		return;
	}
	// Stored before firing, so a handler that calls selected() already gets the new entry.
	_selected = entry;
	if (fire) {
		_chosen.fire_copy(entry);
	}
}

bool CustomIndustryTemplateSize::eventFilter(QObject *object, QEvent *e) {
	if (e->type() != QEvent::MouseButtonPress) {
		return QWidget::eventFilter(object, e);
	}
	const auto mouse = static_cast<QMouseEvent *>(e);
	// Decided by the position on the screen, not by `object`: an application-wide filter can meet
	// one press several times, for the window and for the widgets in it.
	const auto under = QApplication::widgetAt(mouse->screenPos().toPoint());
	if (under == this || (under && isAncestorOf(under))) {
		return false;
	} else if (_anchor && under == _anchor.data()) {
		// What a press on the anchor does is its owner's choice.
		return false;
	} else if (!_anchor && !under) {
		// Without an anchor, a press over none of the application's widgets leaves the popup open;
		// with one, it closes it.
		return false;
	}
	if (_anchor) {
		_anchor->setChecked(false);
	}
	// Closing leads to hideEvent(), which removes this filter, so the same press is not handled
	// again. Returning false lets the press still reach the widget it was meant for.
	close();
	return false;
}

void CustomIndustryTemplateSize::showEvent(QShowEvent *e) {
	// Installing a filter that is already there only moves it to the front, so repeated show
	// events do not stack.
	qApp->installEventFilter(this);
	QWidget::showEvent(e);
}

void CustomIndustryTemplateSize::hideEvent(QHideEvent *e) {
	qApp->removeEventFilter(this);
	QWidget::hideEvent(e);
}

CustomIndustryTemplateSize::ItemWidget::ItemWidget(Entry entry, QWidget *parent)
: QWidget(parent)
, _textLabel(this)
, _checkLabel(this)
, _font(InterfaceFont())
, _entry(std::move(entry)) {
	_textLabel.setFixedSize(px(100), px(34));
	_textLabel.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
	// Size texts come from the server: never rendered as markup, and cut
	// to the label at the widest (bold) look.
	_textLabel.setTextFormat(Qt::PlainText);
	// Pixel size and weight have to follow kSelectedTextStyle; then selecting a row never needs a
	// new cut. Only the label gets the shortened text, the entry keeps the full one for comparing.
	auto widest = QFont(_font.family());
	widest.setPixelSize(13);
	widest.setBold(true);
	_textLabel.setText(QFontMetrics(widest).elidedText(
		std::get<2>(_entry), Qt::ElideRight, _textLabel.width()));
	setFixedSize(px(134), px(34));
	setStyleSheet(kItemStyle);

	_checkLabel.setText(QString());
	_checkLabel.setStyleSheet("QLabel{background: transparent; border: none;}");
	_checkLabel.setFixedSize(px(16), px(16));
	auto image = createImage(":/Homepage/item_selected");
	if (!image.isNull()) {
		const auto screen = this->screen();
		const auto ratio = screen ? screen->devicePixelRatio() : 1.;
		// Picks a whole factor: a ratio of 1.5 gives 1, 1.75 gives 2 and 3 gives 3. A label 16
		// wide at 1.75 thus gets an image 32 pixels wide.
		const auto factor = (ratio > 2.5) ? 3 : (ratio > 1.5) ? 2 : 1;
		image = image.scaled(
			int(std::round(_checkLabel.width() * factor)),
			int(std::round(_checkLabel.height() * factor)), Qt::KeepAspectRatio,
			Qt::SmoothTransformation);
		image.setDevicePixelRatio(qApp->devicePixelRatio());
		_checkLabel.setPixmap(QPixmap::fromImage(std::move(image)));
	}
	// Fits the pixmap to the label's size, whichever factor was used above.
	_checkLabel.setScaledContents(true);

	_layout = new QHBoxLayout(this);
	_layout->setContentsMargins(px(6), 0, px(8), 0);
	_layout->setAlignment(Qt::AlignVCenter);
	_layout->addWidget(&_textLabel);
	_layout->addStretch();
	_layout->addWidget(&_checkLabel);
	setSelected(false);
}

CustomIndustryTemplateSize::ItemWidget::~ItemWidget() = default;

// The row's QWidget rule also reaches its child labels, so each label carries a sheet of its own,
// which takes precedence.
void CustomIndustryTemplateSize::ItemWidget::setSelected(bool selected) {
	_labelStyle = QString(selected ? kSelectedTextStyle : kTextStyle)
					  .arg(_font.family());
	_textLabel.setStyleSheet(_labelStyle);
	_checkLabel.setVisible(selected);
	_selected = selected;
	setStyleSheet(selected ? kItemOverStyle : kItemStyle);
}

void CustomIndustryTemplateSize::ItemWidget::mousePressEvent(
	QMouseEvent * /*e*/) {
	// Fires on the press, not the release, and for any mouse button.
	_pressed.fire_copy(_entry);
}

void CustomIndustryTemplateSize::ItemWidget::enterEvent(QEvent *e) {
	setCursor(Qt::PointingHandCursor);
	setStyleSheet(kItemOverStyle);
	QWidget::enterEvent(e);
}

void CustomIndustryTemplateSize::ItemWidget::leaveEvent(QEvent *e) {
	unsetCursor();
	// A chosen row has the same background as a hovered one, so it keeps it when the pointer
	// leaves.
	if (!_selected) {
		setStyleSheet(kItemStyle);
	}
	QWidget::leaveEvent(e);
}

CustomComboBoxWithClear::CustomComboBoxWithClear(QWidget *parent)
: QComboBox(parent) {
	setObjectName("CustomComboBox");
	initStyleOption(&_styleOption);
	if (const auto style = QStyleFactory::create("windows")) {
		// setStyle() does not take ownership, so the style is made a child to be freed with the
		// combo box.
		style->setParent(this);
		setStyle(style);
	}
	_view = new QListView(this);
	_view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
	_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	setView(_view);
	applyComboBoxStyle(kBorder, true);
}

CustomComboBoxWithClear::~CustomComboBoxWithClear() = default;

void CustomComboBoxWithClear::applyComboBoxStyle(
	const QString &borderColour, bool showArrow) {
	setStyleSheet(
		QString(kComboStyle)
			.arg(borderColour, showArrow ? kArrowShown : kArrowHidden));
}

void CustomComboBoxWithClear::wheelEvent(QWheelEvent *e) {
	// An ignored wheel event passes on to the parent, so a scroll area around the combo box can
	// still scroll.
	e->ignore();
}

void CustomComboBoxWithClear::enterEvent(QEvent *e) {
	// leaveEvent() keeps the flag while the pointer is still inside, so coming back from a child
	// or the clear button is not a new entry.
	if (_hovered) {
		return;
	}
	_hovered = true;
	// With the third choice made and the arrow showing, the owner is asked for its button and the
	// style stays as it is. With the first choice, or the button already there, only the border
	// takes the theme colour.
	if (currentIndex() != 0 && _showsArrow) {
		_clearRequests.fire(1);
	} else {
		applyComboBoxStyle(st::themeColor->color.name(), true);
	}
	QWidget::enterEvent(e);
}

void CustomComboBoxWithClear::leaveEvent(QEvent *e) {
	// Onto a child or the owner's clear button over the arrow.
	if (rect().contains(mapFromGlobal(QCursor::pos()))) {
		return;
	}
	_hovered = false;
	// With the arrow covered, it stays hidden in the style while the owner is asked to take its
	// button away. The hover flag is cleared beforehand, so the handler sees the pointer as gone.
	if (_showsArrow) {
		applyComboBoxStyle(kBorder, true);
	} else {
		applyComboBoxStyle(kBorder, false);
		_clearRequests.fire(0);
	}
	QWidget::leaveEvent(e);
}
