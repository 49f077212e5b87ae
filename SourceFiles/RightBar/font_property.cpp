/*
 * Implements a drop-down font picker for a text field, with a recently used list on top and, below
 * a switch, either a catalogue of downloadable fonts or the fonts installed on the system. Rows of
 * the recent and catalogue lists carry a shared font record, rows of the system list only a family
 * name, and a click in any of them goes through updateDisplayText() to chooseFont(). A catalogue
 * font without a file on disk is first downloaded, registered with the font database, and chosen
 * once that has finished. Two JSON files in one folder back the lists and are checked again on
 * each show. Names come in two forms throughout: fontName is shown to the user, fontDatabaseName
 * is the family the font system knows.
 */
#include "RightBar/font_property.h"

#include "Data/data_document.h"
#include "Data/data_manager.h"
#include "Graphics/items/item_editor_context.h"
#include "Graphics/widgets/ruler_bar.h"
#include "Graphics/widgets/view.h"
#include "Graphics/widgets/view_top_bar.h"
#include "Util/json_util.h"
#include "base/base_file_utilities.h"
#include "base/debug_log.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "styles/style_RightBar.h"
#include "styles/style_widgets.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/label.h"
#include "ui/widgets/widget_paint.h"

#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtCore/QUuid>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFontComboBox>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace RightBar {
namespace {

// Longest file suffix that is kept, in characters: "woff2" with its five still fits.
constexpr auto kMaxSuffixLength = 5;
// Unscaled gap above and below the picker when it is placed over the canvas; relativePosition()
// scales it through Ui::px().
constexpr auto kPlacementMargin = 30;

// This translated text is both the label of the default entry and the value it is recognised by,
// so it depends on the current interface language and must be compared with a freshly fetched
// string.
[[nodiscard]] QString SystemDefaultText() {
	return tr::lng_rightbar_recently_system_font(tr::now);
}

[[nodiscard]] QColor ColorOf(const style::color &color) {
	return Ui::ColorOf(color, QColor(Qt::black));
}

[[nodiscard]] QString ColorName(const style::color &color) {
	return ColorOf(color).name();
}

// The default entry of the recently used list.
[[nodiscard]] Data::Font::FontDataPtr DefaultFontRecord() {
	// The id of -1 marks a record that belongs to no catalogue font and no catalogue group. The
	// shown name is the translated text while the family is the real default one, so the two names
	// differ on purpose.
	auto result = std::make_shared<Data::Font::FontData>();
	result->fontID = -1;
	result->fontTypeID = -1;
	result->fontName = SystemDefaultText();
	result->fontDatabaseName = QString::fromLatin1(kDefaultFontFamily);
	return result;
}

// Looks only at the shown name, because the id of -1 is not a reliable mark:
// remoteFontFromListMap() also builds records that use -1 as the type id for ordinary fonts.
[[nodiscard]] bool IsDefaultRecord(const Data::Font::FontData &font) {
	return (font.fontName == SystemDefaultText());
}

// Entries that are no font object are dropped, at most the limit kept.
[[nodiscard]] QJsonArray ValidRecentlyUsed(const QJsonArray &entries) {
	auto result = QJsonArray();
	for (const auto &entry : entries) {
		// The limit counts accepted entries only. With a limit of 3 and five entries of which the
		// second is broken, entries 1, 3 and 4 are kept.
		if (result.size() >= kRecentlyUsedLimit) {
			break;
		} else if (!entry.isObject()) {
			continue;
		}
		const auto object = entry.toObject();
		const auto name = object.value(QStringLiteral("fontName"));
		if (!name.isString() || name.toString().isEmpty()) {
			continue;
		}
		result.push_back(object);
	}
	return result;
}

// Ids in the catalogue may be written as numbers or as strings, and both must give the same text:
// 12 and "12" both become "12". A fraction is cut off, and null, booleans, arrays and objects give
// an empty string.
[[nodiscard]] QString JsonText(const QJsonValue &value) {
	if (value.isDouble()) {
		return QString::number(qint64(value.toDouble()));
	}
	return value.isString() ? value.toString() : QString();
}

// The sheet of a list, on its object name: %1 text colour, %2 row height,
// %3 padding, %4 hover and selection background, %5 radius.
[[nodiscard]] QString ListStyleSheet(
		const QString &objectName,
		const style::color &fg,
		int itemHeight,
		int padding,
		const style::color &bgOver,
		int radius) {
	// Each arg() call fills the lowest numbered marker still left, wherever it stands in the text,
	// so the calls must stay in the order of the numbers even though %6 comes first in the sheet.
	return QStringLiteral(
		"QListView#%6 {   background:transparent; color:%1; }"
		"QListView#%6::item { height:%2px; padding-left:%3px;"
		" padding-right:%3px;   color:%1; border:none; border-radius:%5px; }"
		"QListView#%6::item:hover { background:%4; }"
		"QListView#%6::item:selected { background:%4; }")
		.arg(ColorName(fg))
		.arg(itemHeight)
		.arg(padding)
		.arg(ColorName(bgOver))
		.arg(radius)
		.arg(objectName);
}

// The font record a row of the picker's lists holds, null for none.
[[nodiscard]] Data::Font::FontDataPtr RecordOf(const QModelIndex &index) {
	return index.isValid()
		? index.data(Qt::UserRole).value<Data::Font::FontDataPtr>()
		: nullptr;
}

} // namespace

// The saved name has to be a bare file name. One with a folder part differs from its own last
// component and counts as not on disk, so a record can't point outside the font folder. The folder
// is joined without a separator and must therefore end with a slash.
bool FontFileOnDisk(
		const QString &fontFolder,
		const Data::Font::FontData &font) {
	const auto &name = font.savedName;
	return !name.isEmpty()
		&& (base::FileNameFromUrl(name) == name)
		&& QFileInfo(fontFolder + name).isFile();
}

// Returns the suffix without its dot, ready to be appended to a generated file name. "Song.woff2"
// gives "woff2", while "Song" (no dot), "Song." (empty) and "Song.backup" (six characters) all
// give "ttf". Only ASCII letters and digits pass, so nothing else from the address ends up in a
// local path.
QString FontFileSuffix(const QString &url) {
	const auto name = base::FileNameFromUrl(url);
	const auto dot = name.lastIndexOf('.');
	const auto suffix = (dot >= 0) ? name.mid(dot + 1) : QString();
	const auto plain = !suffix.isEmpty()
		&& suffix.size() <= kMaxSuffixLength
		&& std::all_of(suffix.begin(), suffix.end(), [](QChar ch) {
			return (ch >= 'a' && ch <= 'z')
				|| (ch >= 'A' && ch <= 'Z')
				|| (ch >= '0' && ch <= '9');
		});
	return plain ? suffix : QStringLiteral("ttf");
}

CustomListView::CustomListView(
	QWidget *parent,
	FontProperty *picker,
	bool remote)
: QListView(parent)
, _remote(remote)
, _picker(picker)
, _parent(parent) {
	// The lists' sheets draw no border, so the frame would take its width
	// from the rows.
	setFrameShape(QFrame::NoFrame);
	setMouseTracking(true);
	// Without this attribute the viewport gets no hover events, and eventFilter() could neither
	// show the scroll bar nor report the row under the pointer.
	viewport()->setAttribute(Qt::WA_Hover);
	setEditTriggers(QAbstractItemView::NoEditTriggers);
	connect(this, &QListView::clicked, this, [=](const QModelIndex &index) {
		if (index.isValid()) {
			Q_EMIT textClicked(index, _remote);
		}
	});
	if (picker) {
		// Every list made with a picker follows the chosen font, whichever list it was picked in,
		// so one that doesn't contain the font has to drop its old selection.
		connect(picker, &FontProperty::fontChanged, this, [=](
				const QString &text) {
			const auto index = findTextInListView(text);
			if (index.isValid()) {
				setCurrentIndex(index);
			} else if (selectionModel()) {
				selectionModel()->clearSelection();
				// Clearing the selection leaves the current index in place. It is reset too, since
				// showEvent() scrolls to it and getHighlightedText() falls back to it; NoUpdate
				// keeps this call from selecting anything.
				selectionModel()->setCurrentIndex(
					QModelIndex(),
					QItemSelectionModel::NoUpdate);
			}
		});
	}
}

QModelIndex CustomListView::findTextInListView(const QString &text) const {
	const auto model = this->model();
	if (!model) {
		return QModelIndex();
	}
	for (auto row = 0, rows = model->rowCount(); row != rows; ++row) {
		const auto index = model->index(row, 0);
		auto name = index.data(Qt::DisplayRole).toString();
		// Rows of the recent and catalogue models have no display text, only a record, so the
		// shown name is taken from there. Rows of the system list are matched by their display
		// text. The comparison is exact and the first match wins.
		if (name.isEmpty()) {
			if (const auto font = RecordOf(index)) {
				name = font->fontName;
			}
		}
		if (name == text) {
			return index;
		}
	}
	return QModelIndex();
}

bool CustomListView::eventFilter(QObject *object, QEvent *e) {
	if (object == viewport()) {
		switch (e->type()) {
		case QEvent::HoverEnter:
			verticalScrollBar()->show();
			break;
		case QEvent::HoverLeave:
			verticalScrollBar()->hide();
			break;
		case QEvent::HoverMove: {
			const auto hover = static_cast<QHoverEvent*>(e);
			const auto index = indexAt(hover->pos());
			if (index.isValid()) {
				// Hovering alone is enough to report a row. The picker turns this into the name of
				// a family to preview, without choosing it.
				Q_EMIT textHighlighted(this, index);
			}
		} break;
		default:
			break;
		}
	}
	return QListView::eventFilter(object, e);
}

// Swallows the event so that the base class does not start its own double click handling; a font
// is chosen by the single click.
void CustomListView::mouseDoubleClickEvent(QMouseEvent *e) {
	e->accept();
}

void CustomListView::showEvent(QShowEvent *e) {
	QListView::showEvent(e);
	// The filter is on the viewport only while the list is visible; hideEvent() takes it off
	// again, so the two must stay paired.
	viewport()->installEventFilter(this);
	// Catalogue lists are left alone here: they are as tall as all their rows together, and the
	// scroll area around them does the scrolling.
	if (!_remote && currentIndex().isValid()) {
		scrollTo(currentIndex(), QAbstractItemView::PositionAtCenter);
	}
}

void CustomListView::hideEvent(QHideEvent *e) {
	viewport()->removeEventFilter(this);
	QListView::hideEvent(e);
}

FontListItemDelegate::FontListItemDelegate(
	const style::FontPageStyle &st,
	const QSize &listSize,
	QObject *parent)
: QStyledItemDelegate(parent)
, _st(st)
, _listSize(listSize) {
}

QSize FontListItemDelegate::sizeHint(
		const QStyleOptionViewItem &option,
		const QModelIndex &index) const {
	const auto width = _listSize.width();
	// Keeps a row from being wider than its list: when more width is offered than the list has,
	// the list's own width is returned with the offered height. Otherwise the default hint
	// applies.
	return (width < option.rect.width())
		? QSize(width, option.rect.height())
		: QStyledItemDelegate::sizeHint(option, index);
}

void FontListItemDelegate::paintRowFrame(
		QPainter *painter,
		const QStyleOptionViewItem &option,
		const QModelIndex &index) const {
	auto base = option;
	initStyleOption(&base, index);
	// With the text removed the style paints only the row's background, including its hover and
	// selection state from the sheet. The caller then draws its own content on top, so this has to
	// run first. The focus flag is dropped to avoid a focus rectangle.
	base.text = QString();
	base.state &= ~QStyle::State_HasFocus;
	const auto widget = option.widget;
	const auto style = widget ? widget->style() : QApplication::style();
	style->drawControl(QStyle::CE_ItemViewItem, &base, painter, widget);
}

RecentlyUsedFontStyledItemDelegate::RecentlyUsedFontStyledItemDelegate(
	const style::FontPageStyle &st,
	QObject *parent)
: FontListItemDelegate(st, st.recentListSize, parent) {
}

void RecentlyUsedFontStyledItemDelegate::paint(
		QPainter *painter,
		const QStyleOptionViewItem &option,
		const QModelIndex &index) const {
	paintRowFrame(painter, option, index);

	const auto font = RecordOf(index);
	if (!font) {
		return;
	}
	const auto &rect = option.rect;
	// Works out the last pixel column of the row, limited to the list's styled width. With a width
	// of 200 in a row 220 wide starting at 0 it is 199; a spacing of 8 and a check mark 16 wide
	// then put the mark at 176, and the text has to end 8 before that.
	const auto right = std::min(
		rect.left() + _st.recentListSize.width() - 1,
		rect.right());
	const auto checkLeft = right + 1 - _st.noticeSpacing - _st.checkSize.width();
	const auto textLeft = rect.left() + _st.recentItemPadding;
	const auto textRect = QRect(
		textLeft,
		rect.top(),
		std::max(0, checkLeft - _st.noticeSpacing - textLeft),
		rect.height());

	painter->save();
	auto family = QFont();
	// The name is drawn in its own typeface, which needs the family name; records without one fall
	// back to the shown name. The text itself is always the shown name.
	family.setFamily(font->fontDatabaseName.isEmpty()
		? font->fontName
		: font->fontDatabaseName);
	family.setPixelSize(_st.recentFontSize);
	painter->setFont(family);
	painter->setPen(ColorOf(_st.recentFg));
	painter->setClipRect(textRect);
	painter->drawText(
		textRect,
		Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
		font->fontName);
	// The check mark lies to the right of the text rectangle and would be cut away by the clip set
	// for a long name.
	painter->setClipping(false);
	// The chosen name arrives as a dynamic property on the delegate, set by the picker. Setting it
	// repaints nothing by itself, so whoever changes it must also update the list's viewport.
	if (font->fontName == property("currentFontName").toString()) {
		const auto check = _st.checkIcon.ensureImage();
		const auto target = QRect(
			QPoint(
				checkLeft,
				rect.top() + (rect.height() - _st.checkSize.height()) / 2),
			_st.checkSize);
		if (!check.isNull()) {
			painter->setRenderHint(QPainter::SmoothPixmapTransform);
			painter->drawImage(target, check);
		}
	}
	painter->restore();
}

LocalFontStyledItemDelegate::LocalFontStyledItemDelegate(
	const style::FontPageStyle &st,
	QObject *parent)
: FontListItemDelegate(st, st.localListSize, parent) {
}

void LocalFontStyledItemDelegate::paint(
		QPainter *painter,
		const QStyleOptionViewItem &option,
		const QModelIndex &index) const {
	auto copy = option;
	copy.state &= ~QStyle::State_HasFocus;
	auto font = copy.font;
	// Shows each system font in its own typeface by changing the font on a copy of the option. The
	// base class then draws background and text together, so no separate row frame is needed here.
	font.setFamily(index.data(Qt::DisplayRole).toString());
	font.setPixelSize(_st.localFontSize);
	copy.font = font;
	QStyledItemDelegate::paint(painter, copy, index);
}

RemoteFontStyledItemDelegate::RemoteFontStyledItemDelegate(
	const style::FontPageStyle &st,
	const QString &fontFolder,
	QObject *parent)
: FontListItemDelegate(st, st.cloudListSize, parent)
, _fontFolder(fontFolder) {
}

void RemoteFontStyledItemDelegate::setProgress(int row, int percent) {
	// Percentages are kept per row number, and a row that was never set reads as 0. A new download
	// has to reset its row, or the arc would start at the value left by an earlier attempt.
	_progress.insert(row, percent);
}

int RemoteFontStyledItemDelegate::progress(int row) const {
	return _progress.value(row, 0);
}

QRect RemoteFontStyledItemDelegate::indicatorRect(const QRect &row) const {
	// Both the painting and the mouse check use this rectangle, so the clickable area can't drift
	// from the icon. With a width of 300, padding 10 and an icon 20 wide the right column is 299
	// and the icon starts at 270, which leaves 10 pixels free at the edge.
	const auto right = std::min(
		row.left() + _st.cloudListSize.width() - 1,
		row.right());
	const auto size = _st.downloadIconSize;
	return QRect(
		QPoint(
			right - _st.cloudItemPadding - size.width() + 1,
			row.top() + (row.height() - size.height()) / 2),
		size);
}

void RemoteFontStyledItemDelegate::paint(
		QPainter *painter,
		const QStyleOptionViewItem &option,
		const QModelIndex &index) const {
	paintRowFrame(painter, option, index);

	const auto font = RecordOf(index);
	if (!font) {
		return;
	}
	const auto &rect = option.rect;
	painter->save();
	painter->setRenderHint(QPainter::Antialiasing);
	painter->setRenderHint(QPainter::SmoothPixmapTransform);
	if (font->cover) {
		const auto cover = font->cover->image(_st.coverSize, false, 0, true);
		if (!cover.isNull()) {
			// The image size is in device pixels and drawing uses logical ones: a cover of 200 by
			// 40 with a ratio of 2 takes 100 by 20 and is centred on that height.
			const auto size = cover.size() / cover.devicePixelRatio();
			painter->drawImage(
				QRect(
					QPoint(
						rect.left() + _st.cloudItemPadding,
						rect.top() + (rect.height() - size.height()) / 2),
					size),
				cover);
		}
	}
	const auto square = indicatorRect(rect);
	// Three states share the square: a progress ring while downloading, the download icon when
	// there is no file, and nothing once the file is there. The download flag is tested first
	// because the file may already exist, half written, during a download.
	if (font->isDownloading) {
		painter->setPen(Qt::NoPen);
		painter->setBrush(Qt::white);
		painter->drawEllipse(square);
		auto pen = QPen(ColorOf(_st.progressFg), _st.progressWidth);
		pen.setCapStyle(Qt::RoundCap);
		painter->setPen(pen);
		painter->setBrush(Qt::NoBrush);
		const auto percent = progress(index.row());
		// Angles are in sixteenths of a degree, zero is at three o'clock and positive values run
		// counterclockwise. Starting at 90 * 16 with a negative span draws clockwise from the top:
		// 25 percent gives 25 * 3.6 * 16 = 1440, a quarter turn.
		painter->drawArc(
			QRectF(square).adjusted(1, 1, -1, -1),
			90 * 16,
			-int(percent * 3.6 * 16));
	} else if (!FontFileOnDisk(_fontFolder, *font)) {
		const auto icon = _st.downloadIcon.ensureImage();
		if (!icon.isNull()) {
			painter->drawImage(square, icon);
		}
	}
	painter->restore();
}

bool RemoteFontStyledItemDelegate::editorEvent(
		QEvent *event,
		QAbstractItemModel *model,
		const QStyleOptionViewItem &option,
		const QModelIndex &index) {
	if (event->type() == QEvent::MouseButtonPress) {
		const auto font = RecordOf(index);
		const auto mouse = static_cast<QMouseEvent*>(event);
		// A press on the download icon asks for the download and is consumed. The conditions are
		// those under which paint() shows the icon, so a row that is downloading or already on
		// disk treats a press there like one anywhere else.
		if (font
			&& !font->isDownloading
			&& !FontFileOnDisk(_fontFolder, *font)
			&& indicatorRect(option.rect).contains(mouse->pos())) {
			Q_EMIT buttonClicked(index);
			return true;
		}
	}
	return QStyledItemDelegate::editorEvent(event, model, option, index);
}

void FontProperty::AttachTo(
		Ui::DropDownController *field,
		QPointer<FontProperty> &list) {
	// A field that still has its picker keeps it. Without a data manager none is created, because
	// the constructor takes the font folder from it.
	if ((list && field->dropDownWidget()) || !Data::Manager::Available()) {
		return;
	}
	list = new FontProperty(field, st::fontPageStyle);
	field->setDropDownWidget(list.data());
}

FontProperty::FontProperty(
	Ui::DropDownController *controller,
	const style::FontPageStyle &st)
: DropDownWidget(controller)
, _fontComboBox(new QFontComboBox(this))
, _st(st)
, _controller(controller) {
	qRegisterMetaType<FontDataPtr>("Data::Font::FontDataPtr");
	// The combo box is never shown. It exists for its model of installed families, which the
	// system list displays.
	_fontComboBox->hide();
	_title = new Ui::Label(
		this,
		tr::lng_rightbar_recently_used_lab(tr::now),
		_st.recentTitle);
	_recentList = new CustomListView(this, this, false);
	_switch = new Ui::SwitchTextButton(this, st::defaultSwitchTextButton);
	_tipBox = new QWidget(this);
	_tipIcon = new QLabel(_tipBox);
	_tipText = new QLabel(tr::lng_rightbar_local_tips_lab(tr::now), _tipBox);
	_localList = new CustomListView(this, this, false);
	// Created without a parent, since setWidget() below hands it over to the scroll area, which
	// then owns it.
	_remoteContainer = new QWidget();
	_remoteScrollArea = new QScrollArea(this);

	const auto cache = Data::Manager::instance()->fontRemoteCache().filePath();
	// The trailing slash matters: file names are appended to this folder directly, here and in
	// FontFileOnDisk().
	_fontFolder = QFileInfo(cache).path() + '/';
	_recentlyUsedPath = _fontFolder + kRecentUsedFontJsonFile;
	_remoteFontPath = cache;
	readRecentlyUsed();
	readRemoteFontList();
	// Remembered after reading, so that showEvent() rebuilds the catalogue only when the file's
	// time has changed.
	_remoteFontModified = QFileInfo(_remoteFontPath).lastModified();

	// The default entry must be in place before the list is filled. No relayout is asked for yet,
	// because the widgets below the list have not been set up; that happens once at the end of the
	// constructor.
	checkRecentlyUsedFont();
	initRecentlyUsedFont(false);

	// The order fixes the meaning of the indexes used later: 0 is the catalogue, 1 the system
	// fonts.
	_switch->addButtons({
		new QPushButton(tr::lng_rightbar_remote_font_button(tr::now)),
		new QPushButton(tr::lng_rightbar_local_font_button(tr::now)),
	});

	_remoteScrollArea->setObjectName(QStringLiteral("remoteFontScrollArea"));
	_remoteScrollArea->setWidget(_remoteContainer);
	// The extra scroll bar width puts the bar beside the column of rows instead of over it.
	_remoteScrollArea->resize(
		_st.width - 2 * _st.position.x() + _st.scrollBarWidth,
		_st.localListSize.height());
	_remoteScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	_remoteScrollArea->verticalScrollBar()->setStyleSheet(
		scrollBarStyleSheet(true));
	_remoteScrollArea->setStyleSheet(QStringLiteral(
		"background: transparent; border: none;"));
	_remoteScrollArea->viewport()->setStyleSheet(QStringLiteral(
		"background: transparent; border: none;"));

	initRemoteFontList();

	const auto tipLayout = new QHBoxLayout(_tipBox);
	const auto padding = _st.noticePadding;
	tipLayout->setContentsMargins(padding, padding, padding, padding);
	tipLayout->setSpacing(_st.noticeSpacing);
	tipLayout->setAlignment(Qt::AlignVCenter);
	const auto iconColumn = new QVBoxLayout();
	iconColumn->setContentsMargins(0, 0, 0, 0);
	iconColumn->setSpacing(0);
	const auto icon = _st.noticeIcon.ensureImage();
	if (!icon.isNull()) {
		_tipIcon->setPixmap(QPixmap::fromImage(icon));
	}
	_tipIcon->setFixedSize(_st.noticeIconSize);
	_tipIcon->setScaledContents(true);
	iconColumn->addWidget(_tipIcon);
	iconColumn->addStretch(1);
	tipLayout->addLayout(iconColumn);
	tipLayout->addWidget(_tipText, 1);
	_tipBox->setObjectName(QStringLiteral("localFontTip"));
	_tipBox->setAttribute(Qt::WA_StyledBackground);
	// Colour names come as "#rrggbb", and putting 1A after the hash turns one into "#AARRGGBB":
	// "#3366ff" becomes "#1A3366ff", the same colour at about a tenth of its opacity (26 of 255).
	_tipBox->setStyleSheet(QStringLiteral(
		"background: %1; border-radius: %2px;")
		.arg(ColorName(_st.noticeBg).replace('#', QStringLiteral("#1A")))
		.arg(_st.noticeRadius));
	_tipBox->resize(_st.noticeSize);
	_tipBox->hide();

	// The box's sheet reaches its labels too; they stay clear so the
	// strip's colour is laid once.
	_tipIcon->setStyleSheet(QStringLiteral("background: transparent;"));
	_tipText->setWordWrap(true);
	auto tipFont = _st.noticeFont ? _st.noticeFont->font : QFont();
	tipFont.setFamily(QStringLiteral("PingFang SC"));
	_tipText->setFont(tipFont);
	_tipText->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
		.arg(ColorName(_st.noticeFg)));
	const auto textWidth = _st.noticeSize.width()
		- 2 * padding
		- _st.noticeIconSize.width()
		- _st.noticeSpacing;
	const auto metrics = QFontMetrics(tipFont);
	// Measures the wrapped text in a rectangle too tall to limit it, then fixes the label to whole
	// lines. A height of 54 at a line spacing of 18 gives 3 lines; with a padding of 10 the strip
	// needs 74 and grows to that if its styled height is less. Longer translations therefore
	// aren't cut off.
	const auto textHeight = metrics.boundingRect(
		QRect(0, 0, std::max(textWidth, 1), 10000),
		Qt::TextWordWrap,
		_tipText->text()).height();
	const auto lines = std::max(1, textHeight / std::max(1, metrics.lineSpacing()));
	_tipText->setFixedHeight(lines * metrics.lineSpacing());
	const auto needed = _tipText->height() + 2 * padding;
	if (needed > _tipBox->height()) {
		_tipBox->resize(_tipBox->width(), needed);
	}

	initLocalFontList();
	initConnections();
	resize(showWidth(), showHeight());
	// The widget is still hidden, so its resize event is held back until it is shown. The
	// positions are set here directly.
	updateWidgetLayout();
}

FontProperty::~FontProperty() = default;

void FontProperty::readRecentlyUsed() {
	_recentlyUsed = ValidRecentlyUsed(
		Util::JsonUtil::instance().loadJsonArrayFromFile(_recentlyUsedPath));
	// A missing file has size 0 and is a normal first start, so only a file with content but no
	// usable entry is logged.
	if (_recentlyUsed.isEmpty() && QFileInfo(_recentlyUsedPath).size() > 0) {
		LOG(("Recently used fonts file %1 holds no fonts.")
			.arg(_recentlyUsedPath));
	}
}

void FontProperty::readRemoteFontList() {
	_remoteFonts = Util::JsonUtil::instance().loadJsonArrayFromFile(
		_remoteFontPath);
	if (_remoteFonts.isEmpty() && QFileInfo(_remoteFontPath).size() > 0) {
		LOG(("Font catalogue %1 holds no font types.").arg(_remoteFontPath));
	}
}

int FontProperty::showWidth() const {
	return _st.width;
}

int FontProperty::showHeight() const {
	return _st.height;
}

bool FontProperty::isDownloaded(const Data::Font::FontData &font) const {
	return FontFileOnDisk(_fontFolder, font);
}

QString FontProperty::recentListStyleSheet() const {
	return ListStyleSheet(
		_recentList->objectName(),
		_st.recentFg,
		_st.recentItemHeight,
		_st.recentItemPadding,
		_st.recentItemBgOver,
		_st.recentItemRadius) + scrollBarStyleSheet(false);
}

QString FontProperty::localListStyleSheet() const {
	return ListStyleSheet(
		_localList->objectName(),
		_st.localFg,
		_st.localItemHeight,
		_st.localItemPadding,
		_st.localItemBgOver,
		_st.localItemRadius) + scrollBarStyleSheet(false);
}

QString FontProperty::cloudListStyleSheet() const {
	return ListStyleSheet(
		QStringLiteral("remoteFontLanguage"),
		_st.cloudFg,
		_st.cloudItemHeight,
		_st.cloudItemPadding,
		_st.cloudItemBgOver,
		_st.cloudItemRadius) + scrollBarStyleSheet(false);
}

QString FontProperty::scrollBarStyleSheet(bool outer) const {
	// The markers don't stand in numeric order in the text, but the arguments below must: width,
	// handle colour, then the optional border rule. Zero height for the line controls removes the
	// arrow buttons.
	return QStringLiteral(
		"QScrollBar { background:transparent; %3width:%1px; height:auto; }"
		"QScrollBar::handle:vertical { background:%2; }"
		"QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical"
		" { background:none }"
		"QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical"
		" { height:0px; }")
		.arg(_st.scrollBarWidth)
		.arg(ColorName(_st.scrollBarHandleBg))
		.arg(outer ? QStringLiteral("border: none; ") : QString());
}

// Reserves position 0 for the default entry and writes the file back. The entry is replaced, not
// inserted, so repeated calls never pile up defaults and the other fonts keep their places. It
// also renews the translated name after a change of language.
void FontProperty::checkRecentlyUsedFont() {
	const auto entry = Data::Font::fontDataToQJsonObject(*DefaultFontRecord());
	if (_recentlyUsed.isEmpty()) {
		_recentlyUsed.insert(0, entry);
	} else {
		_recentlyUsed.replace(0, entry);
	}
	Util::JsonUtil::instance().saveJsonToFile(
		_recentlyUsed,
		_recentlyUsedPath);
}

void FontProperty::initRecentlyUsedFont(bool relayout) {
	if (_recentlyUsed.isEmpty()) {
		return;
	}
	if (!_recentModel) {
		_recentModel = new QStandardItemModel(this);
	}
	_recentModel->clear();
	for (const auto &entry : _recentlyUsed) {
		const auto font = Data::Font::qJsonObjectToFontData(entry.toObject());
		// Downloads started here report to the catalogue's records, not to these, so a flag set on
		// them would have nobody to clear it.
		font->isDownloading = false;
		const auto item = new QStandardItem();
		item->setEditable(false);
		item->setData(QVariant::fromValue(font), Qt::UserRole);
		_recentModel->appendRow(item);
	}
	if (!_recentDelegate) {
		_recentDelegate = new RecentlyUsedFontStyledItemDelegate(
			_st,
			_recentList);
		_recentDelegate->setProperty("currentFontName", SystemDefaultText());
		_recentList->setItemDelegate(_recentDelegate);
	}
	_recentList->setCursor(Qt::PointingHandCursor);
	_recentList->setObjectName(QStringLiteral("recentlyUsedFont"));
	if (_recentList->model() != _recentModel) {
		_recentList->setModel(_recentModel);
	}
	_recentList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	_recentList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	_recentList->setStyleSheet(recentListStyleSheet());
	const auto count = _recentlyUsed.size();
	// Up to four entries the list is exactly as tall as its rows, so 3 rows of 40 take 120 and the
	// switch moves up. Above four it keeps the styled size.
	if (count > 4) {
		_recentList->setFixedSize(_st.recentListSize);
	} else {
		_recentList->setFixedSize(
			_st.recentListSize.width(),
			_st.recentItemHeight * count);
	}
	if (relayout) {
		_recentList->viewport()->update();
		// The positions come first, because fitListsToHeight() measures from where the switch and
		// the tip strip end.
		updateWidgetLayout();
		fitListsToHeight();
	}
}

// Puts a font right behind the default entry and saves the list. Taking B from [default, A, B]
// gives [default, B, A]. The file is always written, but without refresh the visible rows keep
// their order until the picker is shown again.
void FontProperty::updateRecentlyUsedFontList(
		const FontDataPtr &font,
		bool refresh) {
	if (!font || font->fontName == QLatin1String(kDefaultFontFamily)) {
		return;
	}
	if (IsDefaultRecord(*font)
		|| font->fontDatabaseName == QLatin1String(kDefaultFontFamily)) {
		// The default entry only ever stands at position 0, once.
		checkRecentlyUsedFont();
		if (refresh) {
			initRecentlyUsedFont(true);
		}
		return;
	}
	// With fewer than two entries there is only the default, so nothing can be a duplicate. A font
	// already listed is taken out to be moved; only a new one pushes the last entry out of a full
	// list.
	if (_recentlyUsed.size() >= 2) {
		auto removed = false;
		for (auto i = 0; i != _recentlyUsed.size(); ++i) {
			const auto name = _recentlyUsed[i].toObject()
				.value(QStringLiteral("fontName")).toString();
			if (name == font->fontName) {
				_recentlyUsed.removeAt(i);
				removed = true;
				break;
			}
		}
		if (!removed && _recentlyUsed.size() >= kRecentlyUsedLimit) {
			_recentlyUsed.removeLast();
		}
	}
	_recentlyUsed.insert(
		std::min(1, int(_recentlyUsed.size())),
		Data::Font::fontDataToQJsonObject(*font));
	Util::JsonUtil::instance().saveJsonToFile(
		_recentlyUsed,
		_recentlyUsedPath);
	if (refresh) {
		initRecentlyUsedFont(true);
	}
}

// Looks a font up by shown name, then by family, then in the database, and otherwise returns a
// record with the given text as both names. The result is never null, which currentOriginalText()
// relies on, but its names are empty for an empty argument.
FontProperty::FontDataPtr FontProperty::remoteFontFromListMap(
		const QString &name) const {
	if (const auto i = _remoteFontMap.find(name); i != _remoteFontMap.end()) {
		return i.value();
	}
	if (!name.isEmpty()) {
		for (const auto &font : _remoteFontMap) {
			if (font->fontDatabaseName == name) {
				return font;
			}
		}
	}
	auto result = std::make_shared<Data::Font::FontData>();
	result->fontTypeID = -1;
	result->fontName = result->fontDatabaseName = name;
	if (name.isEmpty()) {
		return result;
	}
	const auto row = Data::Font::remoteFontFromDatabase(name);
	const auto found = (row.fontID != 0) || !row.fontSavedName.empty();
	// A row without a family name is ignored, so the record keeps the requested text as its family
	// rather than an empty one.
	if (found && !row.fontDatabaseName.empty()) {
		result->fontName = QString::fromStdString(row.fontName);
		result->fontDatabaseName = QString::fromStdString(row.fontDatabaseName);
		result->fontResourceUrl = QString::fromStdString(row.fontUrl);
		result->fontID = row.fontID;
		result->savedName = QString::fromStdString(row.fontSavedName);
	}
	return result;
}

// Turns a stored family into the name to show. This is more than a lookup: a font that is found
// also moves to the front of the recent list, and the file is written. An installed family comes
// back unchanged, because the lookup gives it the same text for both names.
QString FontProperty::currentShowText(const QString &text) {
	if (text.isEmpty()
		|| text == QLatin1String(kDefaultFontFamily)
		|| text == SystemDefaultText()) {
		return SystemDefaultText();
	}
	const auto font = remoteFontFromListMap(text);
	if (font && !font->fontName.isEmpty() && !font->fontDatabaseName.isEmpty()) {
		updateRecentlyUsedFontList(font, true);
		return font->fontName;
	}
	return SystemDefaultText();
}

// The way back from the shown name to the family. Empty text stays empty instead of becoming the
// default, and nothing is recorded as recently used.
QString FontProperty::currentOriginalText(const QString &text) {
	if (text == SystemDefaultText()) {
		return QString::fromLatin1(kDefaultFontFamily);
	} else if (text.isEmpty()) {
		return QString();
	}
	return remoteFontFromListMap(text)->fontDatabaseName;
}

void FontProperty::currentFontTextChanged(const QString &text) {
	if (_recentDelegate) {
		// The property has to be set before the repaint, as the delegate reads it to place the
		// check mark. The signal then lets each list select the matching row.
		_recentDelegate->setProperty("currentFontName", text);
	}
	_recentList->viewport()->update();
	Q_EMIT fontChanged(text);
}

QString FontProperty::getHighlightedText(
		QListView *list,
		QModelIndex index) const {
	if (!list) {
		return QString();
	}
	// An invalid index stands for the list's current row.
	if (!index.isValid()) {
		index = list->currentIndex();
		if (!index.isValid()) {
			return QString();
		}
	}
	const auto font = RecordOf(index);
	if (!font) {
		return index.sibling(index.row(), 0).data(Qt::DisplayRole).toString();
	}
	const auto custom = qobject_cast<CustomListView*>(list);
	const auto name = font->fontDatabaseName.isEmpty()
		? font->fontName
		: font->fontDatabaseName;
	if (!custom || !custom->isRemote()) {
		return name;
	}
	// A catalogue font without its file can't be previewed. The empty result tells the caller to
	// send no highlight.
	return isDownloaded(*font) ? name : QString();
}

// Decides what a click means. A row with its file on disk is chosen at once, a catalogue row
// without one starts a download, and a row with no record is an installed family for which a
// record is made.
void FontProperty::updateDisplayText(const QModelIndex &index, bool remote) {
	if (!index.isValid()) {
		return;
	}
	auto name = QString();
	auto refresh = false;
	auto font = RecordOf(index);
	if (font) {
		if (isDownloaded(*font)) {
			name = font->fontName;
			// A click in the recent list itself doesn't rebuild that list, so its rows don't jump
			// under the pointer; the new order appears at the next show.
			refresh = remote;
		} else if (remote) {
			if (!font->isDownloading) {
				// There is one list per catalogue group, so the one owning this index is found by
				// its model. Going through its delegate's signal starts the same download as a
				// press on the icon. The font isn't chosen here but when the download finishes.
				for (const auto list
					: _remoteContainer->findChildren<CustomListView*>()) {
					if (list->model() != index.model()) {
						continue;
					}
					const auto delegate = qobject_cast<
						RemoteFontStyledItemDelegate*>(list->itemDelegate());
					if (delegate) {
						Q_EMIT delegate->buttonClicked(index);
					}
					break;
				}
			}
			return;
		} else {
			// With no file, equal names mean an installed family, as recorded below for system
			// fonts. Different names mean the default entry or a catalogue font whose file is
			// gone, and both show the default name.
			name = (font->fontName == font->fontDatabaseName)
				? font->fontName
				: SystemDefaultText();
			refresh = false;
		}
	} else {
		const auto family = getHighlightedText(_localList, index);
		font = std::make_shared<Data::Font::FontData>();
		font->fontID = 0;
		font->fontName = font->fontDatabaseName = family;
		name = (family == QLatin1String(kDefaultFontFamily))
			? SystemDefaultText()
			: family;
		refresh = true;
	}
	if (!name.isEmpty()) {
		chooseFont(index, name, font, refresh);
	}
}

// The common end of every choice, from a click or a finished download. The index may be invalid,
// for example when the catalogue was rebuilt during the download; then only the name is applied.
void FontProperty::chooseFont(
		const QModelIndex &index,
		const QString &name,
		const FontDataPtr &font,
		bool refreshList) {
	if (const auto controller = _controller.data()) {
		if (index.isValid() && controller->currentIndex() != index) {
			controller->setCurrentIndex(index);
			if (!controller->signalsBlocked()) {
				Q_EMIT controller->currentIndexChanged(index);
			}
		}
		// The field's text is changed only while this picker is still the one attached to it.
		if (controller->dropDownWidget() == this) {
			controller->setCurrentText(name);
			controller->refreshCurrentText();
		}
	}
	currentFontTextChanged(name);
	updateRecentlyUsedFontList(font, refreshList);
	DropDownWidget::refresh();
}

void FontProperty::switchFontButton(int index) {
	// The strip with the tip belongs to the system fonts and comes and goes with them. Any index
	// other than 1 shows the catalogue.
	_remoteScrollArea->setVisible(index != 1);
	_tipBox->setVisible(index == 1);
	_localList->setVisible(index == 1);
}

void FontProperty::initConnections() {
	if (_controller) {
		connect(
			_controller.data(),
			&Ui::DropDownController::currentTextChanged,
			this,
			[=](const QString &text) { currentFontTextChanged(text); });
	}
	connect(
		_recentList,
		&CustomListView::textClicked,
		this,
		[=](QModelIndex index, bool remote) {
			updateDisplayText(index, remote);
		});
	connect(
		_recentList,
		&CustomListView::textHighlighted,
		this,
		[=](QListView *list, QModelIndex index) {
			Q_EMIT textHighlighted(getHighlightedText(list, index));
		});
	connect(
		_switch,
		&Ui::SwitchTextButton::checkedButtonChanged,
		this,
		[=](int index) { switchFontButton(index); });
}

void FontProperty::initLocalFontList() {
	_localList->setCursor(Qt::PointingHandCursor);
	_localList->setObjectName(QStringLiteral("localFontLanguage"));
	_localList->setFixedSize(_st.localListSize);
	// These rows hold plain family names and no font record, which is how updateDisplayText()
	// tells them from the others.
	_localList->setModel(_fontComboBox->model());
	_localList->setItemDelegate(new LocalFontStyledItemDelegate(
		_st,
		_localList));
	_localList->setStyleSheet(localListStyleSheet());
	_localList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	_localList->verticalScrollBar()->hide();
	_localList->setFocusPolicy(Qt::StrongFocus);
	_localList->hide();
	connect(
		_localList,
		&CustomListView::textClicked,
		this,
		[=](QModelIndex index, bool remote) {
			updateDisplayText(index, remote);
		});
	connect(
		_localList,
		&CustomListView::textHighlighted,
		this,
		[=](QListView *list, QModelIndex index) {
			Q_EMIT textHighlighted(getHighlightedText(list, index));
		});
}

void FontProperty::updateWidgetLayout() {
	const auto x = _st.position.x();
	auto y = _st.position.y();
	const auto place = [&](QWidget *widget) {
		widget->move(x, y);
		y += widget->height() + _st.sectionSpacing;
	};
	place(_title);
	place(_recentList);
	place(_switch);
	// The scroll area and the tip strip share one position, as only one of them is shown at a
	// time. The system list goes below the strip; 1 is added because QRect::bottom() is the last
	// row inside the rectangle.
	_remoteScrollArea->move(x, y);
	_tipBox->move(x, y);
	_localList->move(x, _tipBox->geometry().bottom() + 1 + _st.sectionSpacing);
}

bool FontProperty::eventFilter(QObject *object, QEvent *e) {
	if (escapePressed(object, e)) {
		dismiss();
		return true;
	}
	return DropDownWidget::eventFilter(object, e);
}

void FontProperty::resizeEvent(QResizeEvent *e) {
	DropDownWidget::resizeEvent(e);
	updateWidgetLayout();
	fitListsToHeight();
}

void FontProperty::fitListsToHeight() {
	// Placed in the canvas the picker is as tall as the room there, not
	// its own height, and its outline leaves the pointer's room on one
	// side: the lists end inside both, or their last rows are drawn past
	// the rounded edge and can never be scrolled into view.
	const auto bottom = std::min(
		height() - _st.position.y(),
		contentsRect().y() + contentsRect().height());
	// With a bottom of 488, the switch ending at 180 and a spacing of 8, the catalogue gets 300.
	// In a very low picker the result would be negative and is held at 0.
	_remoteScrollArea->resize(
		showWidth() - 2 * _st.position.x() + _st.scrollBarWidth,
		std::max(0, bottom
			- (_switch->geometry().bottom() + 1)
			- _st.sectionSpacing));
	_localList->setFixedSize(
		_localList->width(),
		std::max(0, bottom
			- (_tipBox->geometry().bottom() + 1)
			- _st.sectionSpacing));
}

void FontProperty::showEvent(QShowEvent *e) {
	// Each field has its own picker but all use the same file, so another one may have changed it
	// since. The lists are rebuilt before the current font is selected below, because refilling a
	// model loses its selection.
	readRecentlyUsed();
	checkRecentlyUsedFont();
	initRecentlyUsedFont(true);
	const auto modified = QFileInfo(_remoteFontPath).lastModified();
	if (modified != _remoteFontModified) {
		readRemoteFontList();
		initRemoteFontList();
		_remoteFontModified = modified;
	}
	updateWidgetLayout();
	DropDownWidget::showEvent(e);
	const auto text = _controller
		? _controller->textField()->text()
		: QString();
	currentFontTextChanged(text);
	checkCurrentFontSelected(text);
}

void FontProperty::checkCurrentFontSelected(const QString &text) {
	const auto weak = QPointer<FontProperty>(this);
	// Opens the half that contains the current font. A name known from the catalogue opens that
	// one and scrolls to its group; anything else is looked up among the installed families.
	if (const auto font = _remoteFontMap.value(text)) {
		_switch->setCheckedButtonIndex(0);
		const auto type = QString::number(font->fontTypeID);
		// Runs once control is back in the event loop, after the show in progress. With the picker
		// as context it is dropped if the picker is destroyed first. The group's title is found by
		// its object name, the type id that initRemoteFontList() gave it.
		QTimer::singleShot(0, this, [=] {
			const auto title = _remoteContainer->findChild<QWidget*>(
				type,
				Qt::FindDirectChildrenOnly);
			if (!title) {
				return;
			}
			_remoteScrollArea->ensureWidgetVisible(title);
			_remoteScrollArea->verticalScrollBar()->setValue(title->y());
		});
		return;
	}
	_switch->setCheckedButtonIndex(1);
	// The system list knows the default font by its family, not by the translated label.
	const auto name = (text == SystemDefaultText())
		? QString::fromLatin1(kDefaultFontFamily)
		: text;
	QTimer::singleShot(0, this, [=] {
		const auto index = _localList->findTextInListView(name);
		if (index.isValid()) {
			_localList->setCurrentIndex(index);
		} else if (const auto selection = _localList->selectionModel()) {
			selection->clearSelection();
			selection->setCurrentIndex(
				QModelIndex(),
				QItemSelectionModel::NoUpdate);
		}
	});
}

// Asks to be placed at the right edge of the canvas, below its rulers and top bar. Without an
// editor, a scene or a view of the expected type the default position is returned.
Ui::DropDownPosition FontProperty::relativePosition() {
	auto result = Ui::DropDownPosition();
	if (!Graphics::Item::EditorContext::Installed()) {
		return result;
	}
	const auto scene = Graphics::Item::EditorContext::Current().currentScene();
	const auto views = scene ? scene->views() : QList<QGraphicsView*>();
	const auto view = views.isEmpty()
		? nullptr
		: dynamic_cast<Graphics::View*>(views.front());
	if (!view) {
		return result;
	}
	// At a scale of 1, a ruler of 20 and a bar of 40 give a top margin of 30 + 20 + 40 = 90.
	auto top = std::max(1, Ui::px(kPlacementMargin));
	if (view->rulersShown()) {
		if (const auto ruler = view->horizontalRuler()) {
			top += ruler->height();
		}
	}
	if (const auto bar = view->topBar()) {
		top += bar->height();
	}
	result.alignRight = 1;
	result.relativeTo = view;
	result.margins = QMargins(
		0,
		top,
		0,
		std::max(1, Ui::px(kPlacementMargin)));
	return result;
}

void FontProperty::setRemoteFontToListMap(const FontDataPtr &font) {
	if (font) {
		// Names are unique here: a later font with the same shown name replaces the earlier
		// record.
		_remoteFontMap.insert(font->fontName, font);
	}
}

// Loads a font file and takes the family name from the file itself, since the catalogue's may
// differ. On any failure the record is left untouched; the end of a download relies on that to
// tell whether the file was accepted.
void FontProperty::registerRemoteFont(const FontDataPtr &font) {
	if (!font || !isDownloaded(*font)) {
		return;
	}
	const auto id = Data::Font::addFontToFontDatabase(
		_fontFolder + font->savedName);
	if (id < 0) {
		return;
	}
	const auto family = Data::Font::fontFamilyNameByID(id);
	if (family.isEmpty()) {
		return;
	}
	font->fontDatabaseName = family;
	Data::Font::addRemoteFontToDatabase(*font);
	setRemoteFontToListMap(font);
}

void FontProperty::initRemoteFontList() {
	// An empty or unreadable catalogue leaves the lists already built as they are.
	if (_remoteFonts.isEmpty()) {
		return;
	}
	// The cover subscriptions of the old rows end before their widgets go, so they don't add up
	// with each rebuild.
	_coverLifetime.destroy();
	for (const auto child : _remoteContainer->findChildren<QWidget*>(
			QString(),
			Qt::FindDirectChildrenOnly)) {
		// Deletion is delayed, since an event of such a child may still be running. Detaching it
		// at once keeps it out of the child searches made by updateDisplayText() and
		// checkCurrentFontSelected().
		child->setParent(nullptr);
		child->hide();
		child->deleteLater();
	}
	_remoteContainer->setStyleSheet(QStringLiteral(
		"background:transparent; border: none;"));
	auto y = 0;
	for (const auto &value : _remoteFonts) {
		const auto type = value.toObject();
		const auto title = JsonText(type.value(kRemoteFontTypeNameKey));
		const auto id = JsonText(type.value(kRemoteFontTypeIdKey));
		if (title.isEmpty()) {
			continue;
		}
		const auto label = new Ui::Label(_remoteContainer, title, _st.cloudTitle);
		label->setObjectName(id);
		label->move(0, y);
		label->show();
		y += label->height() + _st.sectionSpacing;

		const auto fonts = type.value(kRemoteFontListKey).toArray();
		if (fonts.isEmpty()) {
			continue;
		}
		const auto list = new CustomListView(_remoteContainer, this, true);
		const auto delegate = new RemoteFontStyledItemDelegate(
			_st,
			_fontFolder,
			list);
		const auto model = new QStandardItemModel(list);
		list->setCursor(Qt::PointingHandCursor);
		list->setObjectName(QStringLiteral("remoteFontLanguage"));
		list->setItemDelegate(delegate);
		list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
		list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
		list->setStyleSheet(cloudListStyleSheet());
		connect(list, &CustomListView::textClicked, this, [=](
				QModelIndex index,
				bool remote) {
			updateDisplayText(index, remote);
		});
		connect(list, &CustomListView::textHighlighted, this, [=](
				QListView *view,
				QModelIndex index) {
			const auto text = getHighlightedText(view, index);
			if (!text.isEmpty()) {
				Q_EMIT textHighlighted(text);
			}
		});
		const auto viewport = QPointer<QWidget>(list->viewport());
		for (const auto &entry : fonts) {
			const auto object = entry.toObject();
			if (object.isEmpty()) {
				continue;
			}
			auto font = Data::Font::qJsonObjectToFontData(object);
			const auto known = _remoteFontMap.value(font->fontName);
			if (known && known->isDownloading) {
				// Keeps the record its download reports to.
				font = known;
			} else {
				// The catalogue doesn't know what was downloaded here, so the file and family
				// names come from the database row for this id, or from the record of the previous
				// build if there is no row.
				const auto row = Data::Font::remoteFontFromDatabase(
					font->fontID);
				if (row.fontID != 0 && font->fontID != 0) {
					font->savedName = QString::fromStdString(
						row.fontSavedName);
					font->fontDatabaseName = QString::fromStdString(
						row.fontDatabaseName);
				} else if (known) {
					font->savedName = known->savedName;
					font->fontDatabaseName = known->fontDatabaseName;
				}
			}
			setRemoteFontToListMap(font);
			const auto item = new QStandardItem();
			item->setEditable(false);
			item->setData(QVariant::fromValue(font), Qt::UserRole);
			model->appendRow(item);
			if (font->cover) {
				font->cover->loaded(
				) | rpl::with_next([=] {
					if (viewport) {
						viewport->update();
					}
				}, _coverLifetime);
			}
		}
		list->setModel(model);
		// Tall enough for all rows, 5 rows of 48 being 240, so the list itself never scrolls.
		list->setFixedSize(
			_st.cloudListSize.width(),
			model->rowCount() * _st.cloudItemHeight);
		list->move(0, y);
		// Children added to a parent that is already visible stay hidden until shown, which
		// matters when the catalogue is rebuilt.
		list->show();
		y += list->height();
		const auto weakList = QPointer<CustomListView>(list);
		const auto weakDelegate = QPointer<RemoteFontStyledItemDelegate>(
			delegate);
		// Called directly, because a plain model index is only good until its model changes, and
		// so that the download flag is set before the signal returns.
		connect(
			delegate,
			&RemoteFontStyledItemDelegate::buttonClicked,
			this,
			[=](const QModelIndex &index) {
				if (weakList && weakDelegate) {
					downloadRemoteFont(weakDelegate, weakList, index);
				}
			},
			Qt::DirectConnection);
		y += _st.sectionSpacing;
	}
	// The loop leaves a gap after the last group, which is taken off again; with no groups at all
	// the height is 0.
	_remoteContainer->setFixedSize(
		_st.cloudListSize.width(),
		std::max(0, y - _st.sectionSpacing));
	// Loads the fonts downloaded earlier. Registering puts a record back under the same shown
	// name, so the keys don't change while the map is walked.
	for (const auto &font : _remoteFontMap) {
		registerRemoteFont(font);
	}
}

void FontProperty::downloadRemoteFont(
		RemoteFontStyledItemDelegate *delegate,
		CustomListView *list,
		const QModelIndex &index) {
	const auto font = RecordOf(index);
	if (!font || font->isDownloading) {
		return;
	}
	font->isDownloading = true;
	// A fresh name of 32 hexadecimal digits plus the suffix, so two downloads never share a file.
	// It is stored right away, and each failing path below has to clear it, or the record would
	// name a file that isn't there.
	font->savedName = QUuid::createUuid().toString(QUuid::Id128)
		+ '.'
		+ FontFileSuffix(font->fontResourceUrl);
	const auto path = _fontFolder + font->savedName;
	// Only the font requested last is chosen on completion. If 7 and then 9 are requested, 7 is
	// merely registered when it arrives and 9 becomes the current font, in whatever order they
	// finish.
	_lastRequestedFontId = font->fontID;
	const auto row = index.row();
	delegate->setProgress(row, 0);
	list->viewport()->update(list->visualRect(index));

	// The callbacks may run after the picker, the list or the row is gone, so these are held
	// weakly. The font record is shared and stays alive with the callbacks.
	const auto weak = QPointer<FontProperty>(this);
	const auto weakDelegate = QPointer<RemoteFontStyledItemDelegate>(delegate);
	const auto weakList = QPointer<CustomListView>(list);
	const auto persistent = QPersistentModelIndex(index);
	const auto repaint = [=] {
		if (weakList && persistent.isValid()) {
			weakList->viewport()->update(weakList->visualRect(persistent));
		}
	};
	const auto progress = [=](qint64 received, qint64 total) {
		// A total of 0 or less means the size isn't known, and dividing by it is avoided.
		// Otherwise 512 of 2048 bytes give 25.
		if (!weak || total <= 0) {
			return;
		}
		if (weakDelegate) {
			weakDelegate->setProgress(row, int(received * 100 / total));
		}
		repaint();
	};
	const auto done = [=](bool ok, QFile &file) {
		Q_UNUSED(file);
		if (!weak) {
			return;
		}
		font->isDownloading = false;
		repaint();
		// A failed transfer leaves the current font as it is. Clearing the saved name brings the
		// download icon back, so the user can try again.
		if (!ok || !QFileInfo(path).isFile()) {
			LOG(("Download font file %1 failed.").arg(font->fontName));
			font->savedName = QString();
			return;
		}
		const auto last = (_lastRequestedFontId == font->fontID);
		if (last) {
			_lastRequestedFontId = -1;
		}
		// The family is emptied so that it can serve as the result: registerRemoteFont() fills it
		// only on success. The old value is kept to be restored if the file is refused.
		const auto before = font->fontDatabaseName;
		font->fontDatabaseName = QString();
		registerRemoteFont(font);
		if (font->fontDatabaseName.isEmpty()) {
			// Not a font the database takes: nothing is recorded or kept.
			LOG(("Download font file %1 failed.").arg(font->fontName));
			QFile::remove(path);
			font->savedName = QString();
			font->fontDatabaseName = before;
			if (last) {
				// Here the download worked but the file is no usable font, so if it was the latest
				// request the field falls back to the system default.
				chooseFont(
					persistent,
					SystemDefaultText(),
					DefaultFontRecord(),
					true);
			}
			return;
		}
		if (last) {
			chooseFont(persistent, font->fontName, font, true);
		}
	};
	Data::Font::downloadFontFileByProgress(
		font->fontResourceUrl,
		path,
		done,
		progress);
}

} // namespace RightBar
