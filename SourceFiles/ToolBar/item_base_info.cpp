#include "ToolBar/item_base_info.h"

#include "Graphics/items/item_base.h"
#include "Graphics/items/item_document.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Database/global.h"
#include "core/units_of_length.h"
#include "core/core_settings.h"
#include "core/dots_per_millimetre.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "styles/palette.h"
#include "styles/style_Graphics.h"
#include "ui/image/image_name.h"
#include "ui/style/style_core_scale.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyleOptionSpinBox>

#include <mutex>
#include <utility>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Graphics {
namespace {

// Room right of the fields in a bar of its full width.
[[nodiscard]] int RightMargin() {
	return style::ConvertScale(60);
}

constexpr auto kLimit = 2000.;
// Between a unit and the next name, besides the layout's spacing.
constexpr auto kGroupGap = 10;
constexpr auto kTextColour = "#53565A";
// Kinds whose position (bit set) and size may be typed; kinds above 14
// take both.
constexpr auto kPositionKinds = 0x3FFF;
constexpr auto kSizeKinds = 0x1BE7;

constexpr auto kNormalStyle = "QDoubleSpinBox {border: 1px solid #EAEBEF; "
	"border-radius: 2px;  padding-left: 5px; background-color: white; "
	"color: #53565A;}";
constexpr auto kFocusStyle = "QDoubleSpinBox {border: 1px solid %1; "
	"border-radius: 2px; padding-left: 5px; padding-right: 5px; "
	"background-color: white; color: #53565A;}";

[[nodiscard]] bool UnitsMillimetres() {
	return Global::hasApplication()
		? Core::IsUnitsOfLengthMM(Global::applicationSettings())
		: true;
}

[[nodiscard]] bool PositionTyped(int kind) {
	return (kind > 14) || (kind >= 0 && ((kPositionKinds >> kind) & 1));
}

[[nodiscard]] bool SizeTyped(int kind) {
	return (kind > 14) || (kind >= 0 && ((kSizeKinds >> kind) & 1));
}

[[nodiscard]] bool Quitting() {
	return Global::isQuitingApp() || QCoreApplication::closingDown();
}

// The step arrows' pictures at the interface scale, at the style's arrow
// size.
[[nodiscard]] QString ArrowSheet() {
	return QString("QDoubleSpinBox::up-button:hover {  image: url(%1);}"
		"QDoubleSpinBox::up-button {    subcontrol-origin: border;"
		"    subcontrol-position: top right;    width: %5px; height: %6px;"
		" padding-left: 0px; padding-top: 1px; padding-right: 2px;"
		"    border-top-right-radius: 2px; image: url(%2);}"
		"QDoubleSpinBox::down-button:hover { image: url(%3);}"
		"QDoubleSpinBox::down-button {    subcontrol-origin: border;"
		"    subcontrol-position: bottom right;    width: %5px; height: %6px;"
		" padding-left: 0px; padding-top: 0px; padding-right: 2px;"
		" padding-bottom: 1px;    border-bottom-right-radius: 2px;"
		" image: url(%4);}"
	).arg(
		imageName(":/Widgets/up_hover"),
		imageName(":/Widgets/up"),
		imageName(":/Widgets/down_hover"),
		imageName(":/Widgets/down")
	).arg(st::baseInfo.stepButtonWidth).arg(st::baseInfo.stepButtonHeight);
}

} // namespace

InfoCustomSpinBox::InfoCustomSpinBox(QWidget *parent)
: QDoubleSpinBox(parent) {
	// The field travels in `focused`, also through queued connections.
	static std::once_flag registered;
	std::call_once(registered, [] {
		qRegisterMetaType<InfoCustomSpinBox*>(
			"Graphics::InfoCustomSpinBox*");
	});
	setMouseTracking(true);
	// Not the spin box's own wheel focus: a wheel passing over the bar
	// would take the focus and move the selection with it.
	setFocusPolicy(Qt::StrongFocus);
	setDecimals(1);
	setKeyboardTracking(false);
	connect(lineEdit(), &QLineEdit::editingFinished, this, [=] {
		finished();
	});
}

InfoCustomSpinBox::~InfoCustomSpinBox() {
	restoreCursor();
}

void InfoCustomSpinBox::setStyleSheets(QString normal, QString focus) {
	_normalStyle = std::move(normal);
	_focusStyle = std::move(focus);
	setStyleSheet(hasFocus() ? _focusStyle : _normalStyle);
}

void InfoCustomSpinBox::finished() {
	if (Quitting()) {
		return;
	}
	// Read as the field shows and validates it, in its own locale: a
	// decimal comma or a grouping mark is no other number here.
	auto text = lineEdit()->text();
	auto position = 0;
	if (validate(text, position) == QValidator::Acceptable) {
		Q_EMIT editingFinished(valueFromText(text));
	}
}

void InfoCustomSpinBox::keyPressEvent(QKeyEvent *e) {
	QDoubleSpinBox::keyPressEvent(e);
}

void InfoCustomSpinBox::keyReleaseEvent(QKeyEvent *e) {
	// Deleting typed digits must not delete the selected elements.
	if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete) {
		e->accept();
		return;
	}
	QDoubleSpinBox::keyReleaseEvent(e);
}

void InfoCustomSpinBox::focusInEvent(QFocusEvent *e) {
	setStyleSheet(_focusStyle);
	QDoubleSpinBox::focusInEvent(e);
	Q_EMIT focused(this);
}

void InfoCustomSpinBox::focusOutEvent(QFocusEvent *e) {
	setStyleSheet(_normalStyle);
	QDoubleSpinBox::focusOutEvent(e);
	// The committed value becomes the bar's previous value.
	if (!Quitting()) {
		Q_EMIT focused(this);
	}
}

void InfoCustomSpinBox::enterEvent(QEvent *e) {
	_hover = true;
	if (!isEnabled() && !_cursorPushed) {
		QApplication::setOverrideCursor(Qt::ForbiddenCursor);
		_cursorPushed = true;
	}
	QDoubleSpinBox::enterEvent(e);
}

void InfoCustomSpinBox::leaveEvent(QEvent *e) {
	_hover = false;
	restoreCursor();
	QDoubleSpinBox::leaveEvent(e);
}

void InfoCustomSpinBox::hideEvent(QHideEvent *e) {
	_hover = false;
	restoreCursor();
	QDoubleSpinBox::hideEvent(e);
}

void InfoCustomSpinBox::wheelEvent(QWheelEvent *e) {
	// Only a field the user clicked into steps by the wheel; over any
	// other the wheel goes on to the canvas.
	if (!hasFocus()) {
		e->ignore();
		return;
	}
	QDoubleSpinBox::wheelEvent(e);
}

void InfoCustomSpinBox::restoreCursor() {
	if (std::exchange(_cursorPushed, false)) {
		QApplication::restoreOverrideCursor();
	}
}

void InfoCustomSpinBox::paintEvent(QPaintEvent */*e*/) {
	auto option = QStyleOptionSpinBox();
	initStyleOption(&option);
	option.subControls = _hover
		? (option.subControls
			| QStyle::SC_SpinBoxUp
			| QStyle::SC_SpinBoxDown)
		: (option.subControls
			& ~(QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown));
	auto p = QPainter(this);
	style()->drawComplexControl(QStyle::CC_SpinBox, &option, &p, this);
}

ItemBaseInfo::ItemBaseInfo(QWidget *parent)
: ViewTopBar(parent)
, _content(this)
, _millimetres(UnitsMillimetres()) {
	setFixedHeight(st::baseInfo.height);
	_content->setStyleSheet("QWidget{background: transparent; border: none;}");
	_content->setFixedHeight(st::baseInfo.panelSize.height());
	setUpLabels();
	setUpFields();
	setUpLayout();

	for (auto i = 0; i != 4; ++i) {
		const auto box = field(i);
		connect(box, &InfoCustomSpinBox::focused, this, [=] {
			// The unrounded value while the field still shows it.
			const auto kept = _sceneValues[i];
			_previousValue = (shownValue(kept) == box->value())
				? kept
				: sceneValue(box->value());
		});
	}
	const auto changed = qOverload<double>(&QDoubleSpinBox::valueChanged);
	const auto finished = qOverload<double>(&InfoCustomSpinBox::editingFinished);
	connect(_x.data(), changed, this, [=](double v) { positionChanged(1, v); });
	connect(_y.data(), changed, this, [=](double v) { positionChanged(2, v); });
	connect(_x.data(), finished, this, [=](double v) { positionFinished(1, v); });
	connect(_y.data(), finished, this, [=](double v) { positionFinished(2, v); });
	connect(_width.data(), changed, this, [=](double v) { sizeChanged(3, v); });
	connect(_height.data(), changed, this, [=](double v) { sizeChanged(4, v); });
	connect(_width.data(), finished, this, [=](double v) { sizeFinished(3, v); });
	connect(_height.data(), finished, this, [=](double v) { sizeFinished(4, v); });

	_previousValue = 0.;
	setEnable(false, false, false, false);
	setValues(0., 0., 0., 0.);
}

ItemBaseInfo::~ItemBaseInfo() = default;

void ItemBaseInfo::setUpLabels() {
	const auto label = [&](const QString &text) {
		auto result = object_ptr<QLabel>(_content.data());
		result->setText(text);
		return result;
	};
	_xLabel = label("X");
	_yLabel = label("Y");
	_widthLabel = label(tr::lng_template_label_width(tr::now));
	_heightLabel = label(tr::lng_template_label_height(tr::now));
	const auto unit = _millimetres ? QString("mm") : QString("in");
	_xUnit = label(unit);
	_yUnit = label(unit);
	_widthUnit = label(unit);
	_heightUnit = label(unit);

	auto font = _xLabel->font();
	font.setFamily("PingFang SC");
	font.setPixelSize(st::baseInfo.captionFontSize);
	font.setWeight(50);
	auto palette = _xLabel->palette();
	palette.setColor(QPalette::WindowText, QColor(kTextColour));
	palette.setColor(QPalette::Text, QColor(kTextColour));
	for (const auto name : {
			_xLabel.data(),
			_yLabel.data(),
			_widthLabel.data(),
			_heightLabel.data() }) {
		name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
		name->setPalette(palette);
	}
	for (const auto all : {
			_xLabel.data(),
			_yLabel.data(),
			_widthLabel.data(),
			_heightLabel.data(),
			_xUnit.data(),
			_yUnit.data(),
			_widthUnit.data(),
			_heightUnit.data() }) {
		all->setFont(font);
		all->setFixedWidth(all->sizeHint().width());
	}
	const QLabel *const names[] = {
		_xLabel.data(),
		_yLabel.data(),
		_widthLabel.data(),
		_heightLabel.data(),
	};
	for (auto i = 0; i != 4; ++i) {
		_names[i] = names[i]->text();
		_nameWidths[i] = names[i]->width();
	}
}

void ItemBaseInfo::setUpFields() {
	_x = object_ptr<InfoCustomSpinBox>(_content.data());
	_y = object_ptr<InfoCustomSpinBox>(_content.data());
	_width = object_ptr<InfoCustomSpinBox>(_content.data());
	_height = object_ptr<InfoCustomSpinBox>(_content.data());

	const auto arrows = ArrowSheet();
	_normalStyle = QString(kNormalStyle) + '\n' + arrows;
	_focusStyle = QString(kFocusStyle).arg(st::themeColor->color.name())
		+ '\n'
		+ arrows;
	auto font = _xLabel->font();
	font.setPixelSize(st::baseInfo.fieldFontSize);
	const auto palette = _xLabel->palette();
	for (auto i = 0; i != 4; ++i) {
		const auto box = field(i);
		box->setDecimals(_millimetres ? 1 : 2);
		box->setMaximum(kLimit);
		box->setMinimum((i < 2) ? -kLimit : 0.);
		box->setFixedSize(st::baseInfo.fieldSize);
		box->setAlignment(Qt::AlignCenter);
		box->setStyleSheets(_normalStyle, _focusStyle);
		box->setFont(font);
		box->setPalette(palette);
	}
}

void ItemBaseInfo::setUpLayout() {
	_contentLayout = new QHBoxLayout(_content.data());
	_contentLayout->setContentsMargins(0, 0, RightMargin(), 0);
	_contentLayout->setSpacing(4);
	_contentLayout->addStretch();
	const auto group = [&](QLabel *name, QWidget *field, QLabel *unit) {
		_contentLayout->addWidget(name, 0, Qt::AlignVCenter);
		_contentLayout->addWidget(field, 0, Qt::AlignVCenter);
		_contentLayout->addWidget(unit, 0, Qt::AlignVCenter);
	};
	const auto spacer = [&] {
		_contentLayout->addSpacerItem(new QSpacerItem(kGroupGap, 10));
	};
	group(_xLabel.data(), _x.data(), _xUnit.data());
	spacer();
	group(_yLabel.data(), _y.data(), _yUnit.data());
	spacer();
	group(_widthLabel.data(), _width.data(), _widthUnit.data());
	spacer();
	group(_heightLabel.data(), _height.data(), _heightUnit.data());
	_contentLayout->addStretch();

	_layout = new QHBoxLayout(this);
	_layout->setContentsMargins(0, 0, 0, 0);
	_layout->addWidget(_content.data(), 0, Qt::AlignCenter);
}

InfoCustomSpinBox *ItemBaseInfo::field(int index) const {
	switch (index) {
	case 0: return _x.data();
	case 1: return _y.data();
	case 2: return _width.data();
	case 3: return _height.data();
	}
	return nullptr;
}

double ItemBaseInfo::shownValue(double sceneValue) const {
	const auto mm = std::round(
		sceneValue / Core::kWholeDotsPerMillimetre * 10.) / 10.;
	return Core::ShownLength(mm, _millimetres);
}

double ItemBaseInfo::sceneValue(double shown) const {
	return Core::LengthFromShown(shown, _millimetres)
		* Core::kWholeDotsPerMillimetre;
}

void ItemBaseInfo::setEnable(bool x, bool y, bool width, bool height) {
	const bool flags[] = { x, y, width, height };
	for (auto i = 0; i != 4; ++i) {
		field(i)->setEnabled(flags[i]);
	}
	for (auto i = 0; i != 4; ++i) {
		field(i)->editor()->setEnabled(flags[i]);
	}
}

void ItemBaseInfo::setValues(
		double x,
		double y,
		double width,
		double height) {
	const double values[] = { x, y, width, height };
	for (auto i = 0; i != 4; ++i) {
		showValue(i, values[i]);
	}
}

void ItemBaseInfo::showValue(int index, double value) {
	const auto box = field(index);
	_sceneValues[index] = value;
	const auto blocked = box->blockSignals(true);
	box->setValue(shownValue(value));
	box->blockSignals(blocked);
	// The field being edited starts over from what it shows now.
	if (box->hasFocus()) {
		_previousValue = value;
	}
}

void ItemBaseInfo::onSelectedItemsChanged(const QList<QGraphicsItem*> &items) {
	_shownLifetime.destroy();
	_shown.clear();
	const auto elements = Item::CovertBaseItems(items);
	if (elements.isEmpty()) {
		setEnable(false, false, false, false);
		setValues(0., 0., 0., 0.);
		_previousValue = 0.;
		return;
	}
	auto reference = elements.front();
	if (elements.size() == 1) {
		if (reference->getIsMirrorSelected()) {
			return;
		}
	} else if (reference->getIsMirrorSelected()) {
		const auto i = std::find_if(
			elements.begin(),
			elements.end(),
			[](Item::Base *e) { return !e->getIsMirrorSelected(); });
		if (i == elements.end()) {
			return;
		}
		reference = *i;
	}
	_reference = reference;

	const auto pairWithTwin = (elements.size() == 2)
		&& std::any_of(elements.begin(), elements.end(), [](Item::Base *e) {
			return e->getIsMirrorSelected();
		});
	for (const auto element : elements) {
		if (pairWithTwin && element->getIsMirrorSelected()) {
			continue;
		}
		_shown.push_back(element);
		element->geometryChanges(
		) | rpl::with_next([=] {
			scheduleGeometry();
		}, _shownLifetime);
	}
	showGeometry(false);

	if (elements.size() == 1) {
		const auto kind = reference->ID();
		const auto position = PositionTyped(kind);
		const auto size = SizeTyped(kind);
		setEnable(position, position, size, size);
	} else {
		setEnable(true, true, false, false);
	}
	const auto locked = std::any_of(
		elements.begin(),
		elements.end(),
		[](Item::Base *e) { return e->isLocked(); });
	if (locked) {
		for (auto i = 0; i != 4; ++i) {
			field(i)->setEnabled(false);
		}
	}
}

void ItemBaseInfo::scheduleGeometry() {
	// A drag of many elements moves each of them: the union is taken once
	// when they all moved.
	if (std::exchange(_geometryScheduled, true)) {
		return;
	}
	QMetaObject::invokeMethod(this, [=] {
		_geometryScheduled = false;
		showGeometry(true);
	}, Qt::QueuedConnection);
}

void ItemBaseInfo::showGeometry(bool keepTyped) {
	if (!_reference) {
		return;
	}
	// Several elements show the box around all of them, each placed where
	// it stands: an edit of X or Y moves them all from that box.
	auto rect = QRectF();
	for (const auto &element : _shown) {
		if (element) {
			rect = rect.united(
				element->paintRect().translated(element->pos()));
		}
	}
	const double values[] = {
		rect.left(),
		rect.top(),
		rect.width(),
		rect.height(),
	};
	for (auto i = 0; i != 4; ++i) {
		// A live clock resizes its element every second: what the user
		// types stays until it is committed.
		if (!keepTyped || !field(i)->hasFocus()) {
			showValue(i, values[i]);
		}
	}
}

auto ItemBaseInfo::baseInfoChangedNotice()
-> rpl::producer<std::tuple<int, double, double>> {
	return _changes.events();
}

bool ItemBaseInfo::applyDeltaMM(int field, double deltaMM) {
	if (field != 0 && field != 1) {
		return false;
	}
	const auto box = this->field(field);
	const auto was = box->value();
	const auto now = was + deltaMM;
	const auto blocked = box->blockSignals(true);
	box->setValue(now);
	box->blockSignals(blocked);
	const auto from = sceneValue(was);
	const auto to = sceneValue(now);
	_changes.fire({ field + 1, from, to });
	_previousValue = to;
	// The selection moved by the step from where it really was.
	_sceneValues[field] += to - from;
	// An element that keeps its place (locked, or the RFID element over
	// the label) keeps its numbers too.
	showGeometry(false);
	return true;
}

void ItemBaseInfo::fire(int kind, double now) {
	_changes.fire({ kind, _previousValue, now });
	_previousValue = now;
	_sceneValues[kind - 1] = now;
}

void ItemBaseInfo::positionChanged(int kind, double shown) {
	fire(kind, sceneValue(shown));
}

void ItemBaseInfo::positionFinished(int kind, double shown) {
	const auto box = field(kind - 1);
	if (shown == box->value()) {
		return;
	}
	fire(kind, sceneValue(shown));
}

void ItemBaseInfo::sizeFinished(int kind, double shown) {
	// What the field holds was taken when it was committed; a field left
	// after the selection changed under it holds the new selection's own
	// size, which is no edit.
	if (shown == field(kind - 1)->value()) {
		return;
	}
	sizeChanged(kind, shown);
}

void ItemBaseInfo::sizeChanged(int kind, double shown) {
	const auto reference = _reference.data();
	if (!reference) {
		return;
	}
	const auto width = (kind == 3);
	const auto type = reference->ID();
	const auto offsetSize = reference->paintRectOffsetSize();
	auto offset = width ? offsetSize.width() : offsetSize.height();
	if (!width && reference->isMatchExcel()) {
		const auto code = (type == Core::GraphicsType::BarCode)
			|| (type == Core::GraphicsType::QrCode);
		const auto a = code ? int(st::itemBorder.spareValue1) : 0;
		const auto b = int(st::defaultExcelTextItem.markerSize.height());
		offset = double((a + b) / 2);
	}
	const auto minimum = reference->minimumSize();
	auto lower = (width ? minimum.width() : minimum.height()) - offset;
	if (const auto scene = dynamic_cast<Scene*>(reference->scene())) {
		const auto k = Core::kWholeDotsPerMillimetre;
		const auto label = scene->label();
		const auto adaptive = (label.labelType == 1)
			&& (label.isLockLabel == 0);
		if (!width) {
			lower = std::min(lower, label.height * k);
		} else if (!adaptive) {
			lower = std::min(lower, label.width * k);
		}
	}
	auto now = sceneValue(shown);
	// The previous value is the unrounded one while the field shows it.
	const auto box = field(kind - 1);
	if (now == _previousValue
		|| box->textFromValue(shown)
			== box->textFromValue(shownValue(_previousValue))) {
		return;
	} else if (now < lower) {
		if (_previousValue == lower) {
			const auto blocked = box->blockSignals(true);
			box->setValue(shownValue(lower));
			box->blockSignals(blocked);
			return;
		}
		now = lower;
	}
	const auto table = (type == Core::GraphicsType::Table);
	_changes.fire({ kind, _previousValue, now + (table ? 0. : offset) });
	_previousValue = now;
	_sceneValues[kind - 1] = now;
}

void ItemBaseInfo::resizeEvent(QResizeEvent *e) {
	if (parentWidget()) {
		move(0, 0);
	}
	fitContent();
	ViewTopBar::resizeEvent(e);
}

// In a view narrower than the bar's style (a large scale on a small
// screen) the bar gives up its right margin, then puts width and height
// on a second row (the bar grows), then narrows the fields, then gives
// each field of a row that still does not fit a row of its own, and only
// then shortens a name, with its whole name in its tip, so that every
// name, field and unit lies whole inside the bar.
void ItemBaseInfo::fitContent() {
	if (!_contentLayout) {
		return;
	}
	const auto &st = st::baseInfo;
	QLabel *const names[] = {
		_xLabel.data(),
		_yLabel.data(),
		_widthLabel.data(),
		_heightLabel.data(),
	};
	QLabel *const units[] = {
		_xUnit.data(),
		_yUnit.data(),
		_widthUnit.data(),
		_heightUnit.data(),
	};
	for (auto i = 0; i != 4; ++i) {
		showName(names[i], _names[i], _nameWidths[i]);
	}
	const auto spacing = _contentLayout->spacing();
	const auto groupGap = 2 * spacing + kGroupGap;
	// The groups of a row, from the first one, and how many.
	using Row = std::pair<int, int>;
	const auto rowWidth = [&](Row row, int field) {
		auto result = (row.second - 1) * groupGap;
		for (auto i = row.first; i != row.first + row.second; ++i) {
			result += names[i]->width() + spacing + field + spacing
				+ units[i]->width();
		}
		return result;
	};
	const auto full = st.fieldSize.width();
	const auto available = std::min(width(), st.panelSize.width());
	const auto single = rowWidth({ 0, 4 }, full);
	if (single <= available) {
		_contentLayout->setContentsMargins(
			0,
			0,
			std::clamp(available - single, 0, RightMargin()),
			0);
		for (auto i = 0; i != 4; ++i) {
			field(i)->setFixedWidth(full);
		}
		_content->setFixedSize(available, st.panelSize.height());
		setFixedHeight(st.height);
		if (!_layout->isEnabled()) {
			// At once: the rows placed by hand stay until the layouts run.
			_layout->setEnabled(true);
			_contentLayout->setEnabled(true);
			_layout->invalidate();
			_contentLayout->invalidate();
			_layout->activate();
			_contentLayout->activate();
		}
		return;
	}
	_layout->setEnabled(false);
	_contentLayout->setEnabled(false);
	const auto least = full * 3 / 5;
	// One width for every field: what the tightest row leaves them.
	const auto fieldFor = [&](const std::vector<Row> &rows) {
		auto cut = 0;
		for (const auto &row : rows) {
			const auto over = rowWidth(row, full) - width();
			cut = std::max(cut, (over + row.second - 1) / row.second);
		}
		return std::clamp(full - cut, least, full);
	};
	auto rows = std::vector<Row>();
	for (const auto from : { 0, 2 }) {
		if (rowWidth({ from, 2 }, least) <= width()) {
			rows.push_back({ from, 2 });
		} else {
			rows.push_back({ from, 1 });
			rows.push_back({ from + 1, 1 });
		}
	}
	const auto each = fieldFor(rows);
	// A name as short as it gets leaves the rest to its field.
	const auto fieldOf = [&](Row row) {
		if (row.second == 1) {
			shortenName(names[row.first], rowWidth(row, each) - width());
		}
		const auto over = std::max(rowWidth(row, each) - width(), 0);
		return std::max(each - (over + row.second - 1) / row.second, least);
	};
	const auto rowGap = (st.height - st.fieldSize.height()) / 2;
	const auto step = st.fieldSize.height() + rowGap;
	const auto height = st.height + int(rows.size() - 1) * step;
	setFixedHeight(height);
	_content->setFixedSize(width(), height);
	_content->move(0, 0);
	const auto place = [](QWidget *widget, int x, int middle, int width) {
		const auto h = widget->sizeHint().height();
		widget->setGeometry(x, middle - h / 2, width, h);
	};
	auto middle = st.height / 2;
	for (const auto &row : rows) {
		const auto box = fieldOf(row);
		auto x = std::max((width() - rowWidth(row, box)) / 2, 0);
		for (auto i = row.first; i != row.first + row.second; ++i) {
			const auto name = names[i];
			const auto unit = units[i];
			place(name, x, middle, name->width());
			x += name->width() + spacing;
			field(i)->setFixedWidth(box);
			field(i)->move(x, middle - field(i)->height() / 2);
			x += box + spacing;
			place(unit, x, middle, unit->width());
			x += unit->width() + groupGap;
		}
		middle += step;
	}
}

void ItemBaseInfo::showName(QLabel *label, const QString &text, int width) {
	if (label->text() != text) {
		label->setText(text);
		label->setToolTip(QString());
	}
	if (label->width() != width) {
		label->setFixedWidth(width);
	}
}

// A shortened name keeps at least its first letter and the ellipsis; a
// name as short as that stays whole.
void ItemBaseInfo::shortenName(QLabel *label, int excess) {
	if (excess <= 0) {
		return;
	}
	const auto whole = label->text();
	const auto metrics = QFontMetrics(label->font());
	const auto least = metrics.horizontalAdvance(
		whole.left(1) + QChar(0x2026));
	const auto width = std::max(label->width() - excess, least);
	if (width >= label->width()) {
		return;
	}
	label->setText(metrics.elidedText(whole, Qt::ElideRight, width));
	label->setToolTip(whole);
	label->setFixedWidth(width);
}

void ItemBaseInfo::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHints(QPainter::Antialiasing
		| QPainter::TextAntialiasing
		| QPainter::SmoothPixmapTransform);
	p.fillRect(rect(), Qt::white);
	auto pen = QPen(QColor("#E6EBE9"), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
	p.setPen(pen);
	p.drawLine(QPointF(0, 0), QPointF(0, height() - 1));
}

} // namespace Graphics
