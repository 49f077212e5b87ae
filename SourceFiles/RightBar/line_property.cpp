/*
 * Builds the line style and width boxes and converts between their contents and a pen. Style
 * entries carry only pictures, painted by the box itself and by the list's delegate, and their
 * order matches the Qt pen styles. Width entries are plain numbers, but other values can be typed;
 * the event filter sends those out as text, and LineWidthFromText() turns them into a width within
 * bounds. A shown width is the pen's width minus 2.
 */
#include "RightBar/line_property.h"

#include "styles/style_RightBar.h"
#include "ui/image/image_name.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/label.h"
#include "ui/widgets/widget_paint.h"

#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtGui/QKeyEvent>
#include <QtGui/QPixmap>
#include <QtWidgets/QLineEdit>

#include <algorithm>
#include <cmath>

namespace RightBar {
namespace {

struct LineStylePicture {
	const char *normal = nullptr;
	const char *disabled = nullptr;
};

// The position here is the box index, and LineStyleOfIndex() maps it to a pen style by adding 1,
// so reordering these rows would pair pictures with the wrong styles.
constexpr LineStylePicture kLineStylePictures[] = {
	{ ":/LineStyle/solid", ":/LineStyle/disable_solid" },
	{ ":/LineStyle/dash", ":/LineStyle/disable_dash" },
	{ ":/LineStyle/dot", ":/LineStyle/disable_dot" },
	{ ":/LineStyle/dash_dot", ":/LineStyle/disable_dash_dot" },
	{ ":/LineStyle/dash_dot_dot", ":/LineStyle/disable_dash_dot_dot" },
};

// These bounds give both the entries of the width box and the range that typed widths are clamped
// to.
constexpr auto kMinLineWidth = 1;
constexpr auto kMaxLineWidth = 10;
constexpr auto kItemWidth = 120;
constexpr auto kItemHeight = 40;

// A picture that fails to load gives a null icon, for which the painting code draws nothing.
[[nodiscard]] QIcon LineStyleIcon(const char *base) {
	const auto image = createImage(QString::fromLatin1(base));
	return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

// The picture of an icon at a size, as an image for the interface's
// device pixel ratio; null for a null icon.
[[nodiscard]] QImage IconImage(const QIcon &icon, QSize size) {
	if (icon.isNull() || size.isEmpty()) {
		return QImage();
	}
	auto result = icon.pixmap(size, QIcon::Normal).toImage();
	result.setDevicePixelRatio(style::DevicePixelRatio());
	return result;
}

} // namespace

// The index must be 0 to 4, as nothing is checked here: -1 would give Qt::NoPen and 5 would give
// Qt::CustomDashLine.
Qt::PenStyle LineStyleOfIndex(int index) {
	return Qt::PenStyle(index + 1);
}

int LineStyleIndexOfPen(const QPen &pen) {
	const auto style = pen.style();
	return (style >= Qt::DashLine && style <= Qt::DashDotDotLine)
		? (int(style) - 1)
		: 0;
}

// A pen 3 wide gives "1", which equals the first entry's text, while a pen 4.5 wide gives "2.5",
// which has no entry.
QString LineWidthText(const QPen &pen) {
	return QString("%1").arg(pen.widthF() - 2, 0, 'g', -1);
}

std::optional<double> LineWidthFromText(const QString &text) {
	auto ok = false;
	const auto value = text.trimmed().toDouble(&ok);
	if (!ok || !std::isfinite(value)) {
		return std::nullopt;
	}
	return std::clamp(value, double(kMinLineWidth), double(kMaxLineWidth));
}

void ShowLineWidth(Ui::ComboBox *box, const QPen &pen) {
	box->setCurrentText(LineWidthText(pen));
}

void ImageComboBox::paintEvent(QPaintEvent *e) {
	// The base paints first, so the picture lands on top of the box; the entries have empty texts,
	// so no text lies beneath it.
	ComboBox::paintEvent(e);
	const auto index = currentIndex();
	if (index < 0 || index >= count()) {
		return;
	}
	const auto data = itemData(index);
	if (!data.canConvert<ImageComboBoxItemData>()) {
		return;
	}
	const auto item = data.value<ImageComboBoxItemData>();
	const auto image = IconImage(
		isEnabled() ? item.icon : item.disabledIcon,
		size());
	if (image.isNull()) {
		return;
	}
	auto p = QPainter(this);
	p.drawImage(QPoint(st::linePaddingLeft, height() / 2), image);
}

void ImageDelegate::paint(
		QPainter *painter,
		const QStyleOptionViewItem &option,
		const QModelIndex &index) const {
	if (!index.model() || index.row() < 0 || index.column() != 0) {
		QStyledItemDelegate::paint(painter, option, index);
		return;
	}
	// The hover fill comes before the picture, which it would otherwise cover.
	if (option.state & QStyle::State_MouseOver) {
		painter->fillRect(option.rect, st::lineImageItemBgOver->brush);
	}
	const auto data = index.data(Qt::UserRole);
	if (!data.canConvert<ImageComboBoxItemData>()) {
		return;
	}
	const auto image = IconImage(
		data.value<ImageComboBoxItemData>().icon,
		option.rect.size());
	if (image.isNull()) {
		return;
	}
	painter->drawImage(
		QPoint(
			option.rect.left() + st::linePaddingLeft,
			option.rect.top() + option.rect.height() / 2),
		image);
}

QSize ImageDelegate::sizeHint(
		const QStyleOptionViewItem &option,
		const QModelIndex &index) const {
	if (!index.model() || index.row() < 0 || index.column() != 0) {
		return QStyledItemDelegate::sizeHint(option, index);
	}
	return QSize(kItemWidth, kItemHeight);
}

LineProperty::LineProperty(
	QWidget *parent,
	const QString &styleTitle,
	const QString &widthTitle)
: RpWidget(parent)
, _styleTitle(this, styleTitle, st::textPageStyle.titleLabel)
, _style(this)
, _widthTitle(this, widthTitle, st::textPageStyle.titleLabel)
, _width(this) {
	_labelFont = _styleTitle->font();
	_labelFont.setFamily(QStringLiteral("PingFang SC"));
	_labelFont.setPixelSize(Ui::px(14));
	_labelFont.setWeight(57);
	auto palette = _styleTitle->palette();
	palette.setBrush(QPalette::All, QPalette::WindowText, QColor(31, 33, 36));
	for (const auto label : { _styleTitle.data(), _widthTitle.data() }) {
		label->setFont(_labelFont);
		label->setPalette(palette);
		label->textColor = QColor(31, 33, 36);
	}

	qRegisterMetaType<ImageComboBoxItemData>("ImageComboBoxItemData");
	for (const auto &picture : kLineStylePictures) {
		auto data = ImageComboBoxItemData{
			LineStyleIcon(picture.normal),
			LineStyleIcon(picture.disabled),
		};
		_style->addItem(QString(), QVariant::fromValue(data));
	}
	// setItemDelegate() does not take ownership, so the list view is made the delegate's parent to
	// delete it.
	_style->listView()->setItemDelegate(new ImageDelegate(_style->listView()));
	// The popup is sized for whole rows: a frame would scroll one away.
	_style->listView()->setFrameShape(QFrame::NoFrame);

	// The box has no line edit until it is editable, so this must come before the event filter is
	// installed below.
	_width->setEditable(true);
	// Typed widths are read by the pages, never added as entries.
	_width->setInsertPolicy(0);
	if (const auto edit = _width->lineEdit()) {
		edit->installEventFilter(this);
	}
	for (auto width = kMinLineWidth; width <= kMaxLineWidth; ++width) {
		_width->addItem(QString::number(width));
	}
}

bool LineProperty::eventFilter(QObject *object, QEvent *e) {
	const auto edit = _width->lineEdit();
	if (edit && object == edit) {
		const auto type = e->type();
		const auto commit = (type == QEvent::FocusOut)
			|| (type == QEvent::KeyPress
				&& (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return
					|| static_cast<QKeyEvent*>(e)->key() == Qt::Key_Enter));
		// Entries are compared as text, not as numbers: "3" matches an entry and is not fired,
		// while "3.0" matches none and is fired, to be read as 3 later. Return followed by a loss
		// of focus can fire the same text twice; RecordLineWidth() records nothing when no width
		// differs.
		const auto text = edit->text().trimmed();
		auto entry = false;
		for (auto i = 0, count = _width->count(); i != count; ++i) {
			entry = entry || (_width->itemText(i) == text);
		}
		if (commit && !entry) {
			_typedWidths.fire_copy(text);
		}
	}
	// A commit does not consume the event, so the line edit still handles the key or the focus
	// change.
	return RpWidget::eventFilter(object, e);
}

int LineProperty::resizeGetHeight(int newWidth) {
	const auto &st = st::linePageStyle;
	_styleTitle->setGeometry(0, 0, newWidth, _styleTitle->height());
	_style->setGeometry(
		0,
		_styleTitle->height() + st.labelSpacing,
		newWidth,
		st.comboHeight);
	_widthTitle->setGeometry(
		0,
		_style->geometry().bottom() + 1 + st.groupSpacing,
		newWidth,
		_widthTitle->height());
	_width->setGeometry(
		0,
		_widthTitle->geometry().bottom() + 1 + st.labelSpacing,
		newWidth,
		st.comboHeight);
	// QRect::bottom() is the last row inside the rectangle, hence the + 1: a box at y 100 with
	// height 20 has bottom 119 and ends at 120.
	return _width->geometry().bottom() + 1;
}

} // namespace RightBar
