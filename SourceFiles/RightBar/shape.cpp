/*
 * Shows the kind and line settings of the bound shapes and turns a choice of kind into an undoable
 * command. Binding picks a reference shape, fills the controls from it and subscribes to its lock
 * and change streams. A click goes from a button through the shared group to kindChosen, which
 * records old and new values for the unlocked shapes and passes them to the page's bridge.
 * onUndoCommand uses the command id to decide which controls to reload. The group reports values
 * set by code just as it reports clicks, so code that sets it raises _updating first.
 */
#include "RightBar/shape.h"

#include "Graphics/items/commands/shape.h"
#include "Graphics/items/item_shape.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Net/event_tracking.h"
#include "RightBar/line_edits.h"
#include "RightBar/line_property.h"
#include "RightBar/live_items.h"
#include "RightBar/property_change.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "styles/style_RightBar.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/widget_paint.h"
#include "ui/widgets/scroll_area.h"

#include <QtGui/QPalette>


namespace RightBar {
namespace {

using Kind = Core::ShapeType;

// One cell of the kind grid. The style is reached through a function, so it is read when the
// button is built and not while this table is being initialised.
struct KindEntry {
	Kind kind;
	const char *event;
	const style::ShapeButton &(*button)();
};

// Grid order: the ellipse comes before the rhombus.
const KindEntry kKinds[] = {
	{ Core::Rectangle, "矩形", [] () -> const style::ShapeButton & {
		return st::shapePageStyle.rectangleButton; } },
	{ Core::RoundedRectangle, "圆角矩形", [] () -> const style::ShapeButton & {
		return st::shapePageStyle.roundedRectangleButton; } },
	{ Core::Circle, "圆形", [] () -> const style::ShapeButton & {
		return st::shapePageStyle.circleButton; } },
	{ Core::InvertedTriangle, "等边三角形（反）", [] () -> const style::ShapeButton & {
		return st::shapePageStyle.downTriangleButton; } },
	{ Core::Triangle, "等边三角形（正）", [] () -> const style::ShapeButton & {
		return st::shapePageStyle.triangleButton; } },
	{ Core::RightTriangle, "直角三角形", [] () -> const style::ShapeButton & {
		return st::shapePageStyle.rightTriangleButton; } },
	{ Core::Parallelogram, "平行四边形", [] () -> const style::ShapeButton & {
		return st::shapePageStyle.parallelogramButton; } },
	{ Core::Ellipse, "椭圆形", [] () -> const style::ShapeButton & {
		return st::shapePageStyle.ellipseButton; } },
	{ Core::Diamond, "菱形", [] () -> const style::ShapeButton & {
		return st::shapePageStyle.diamondButton; } },
};
// The constructor and the layout index this table and the buttons with the same counter up to
// kKindCount, so a new kind needs a new row here and a larger count.
static_assert(std::size(kKinds) == Shape::Inner::kKindCount);

} // namespace

QString ShapeEventValue(Core::ShapeType kind) {
	for (const auto &entry : kKinds) {
		if (entry.kind == kind) {
			return QString::fromUtf8(entry.event);
		}
	}
	return QString();
}

Shape::Shape(QWidget *parent)
: ItemFormPage(parent) {
	_inner = setForm(object_ptr<Inner>(this, this));
}

Shape::~Shape() = default;

// The line edits get the bridge and the shape list as callbacks, not as values, because both can
// change after construction. They also take the line property's pointer, so _property has to stay
// declared before _edits.
Shape::Inner::Inner(QWidget *parent, Shape *page)
: RpWidget(parent)
, _title(this, tr::lng_selectshape_text(tr::now), st::textPageStyle.titleLabel)
, _group(std::make_shared<ShapeEnumGroup<Kind>>(Core::Rectangle))
, _property(
		this,
		tr::lng_linestyle_text(tr::now),
		tr::lng_linewidthstyle_text(tr::now))
, _edits(
		_property.data(),
		[=] { return _page ? _page->propertyChange : nullptr; },
		[=] { return shapes(); })
, _page(page) {
	_titleFont = _title->font();
	_titleFont.setFamily(QStringLiteral("PingFang SC"));
	_titleFont.setPixelSize(Ui::px(14));
	_title->setFont(_titleFont);
	auto palette = _title->palette();
	palette.setBrush(QPalette::All, QPalette::WindowText, QColor(31, 33, 36));
	_title->setPalette(palette);
	_title->textColor = QColor(31, 33, 36);

	for (auto i = 0; i != kKindCount; ++i) {
		_buttons[i] = object_ptr<KindButton>(
			this,
			_group,
			kKinds[i].kind,
			kKinds[i].button());
	}
	// Set after the buttons exist. Their initial checked state comes from the group's starting
	// value and reports nothing.
	_group->setChangedCallback([=](Kind kind) { kindChosen(kind); });
}

QList<Graphics::Item::Shape*> Shape::Inner::shapes() const {
	return LiveItems(_shapes);
}

Graphics::Item::Shape *Shape::Inner::reference() const {
	return FirstLive(_shapes);
}

void Shape::Inner::showLine(gsl::not_null<Graphics::Item::Shape*> shape) {
	_edits.show(shape->pen());
	_property->styleBox()->update();
	_property->widthBox()->update();
}

// Replaces the whole binding. Null entries are dropped, and the rest are held through QPointer,
// which Qt clears when a shape is destroyed.
void Shape::Inner::bind(QList<Graphics::Item::Shape*> shapes) {
	auto alive = QList<QPointer<Graphics::Item::Shape>>();
	for (const auto shape : shapes) {
		if (shape) {
			alive.push_back(shape);
		}
	}
	if (alive.isEmpty()) {
		// Edits apply to nothing; the controls keep what they showed.
		_shapes.clear();
		return;
	}
	_shapes = alive;
	// The old subscriptions end before new ones are made; otherwise a shape from the previous
	// selection could still enable the form or overwrite its line values.
	_bindingLifetime.destroy();
	// Setting the group below calls kindChosen at once if the kind differs. Without this flag,
	// merely selecting a shape would push a command.
	_updating = true;
	const auto shape = reference();
	_group->setValue(shape->shapeType());
	showLine(shape);
	setEnabled(!shape->isLocked());
	shape->lockChanges(
	) | rpl::with_next([=](bool locked) {
		setEnabled(!locked);
	}, _bindingLifetime);
	shape->changes(
	) | rpl::with_next([=] {
		showLine(shape);
	}, _bindingLifetime);
	_updating = false;
}

void Shape::Inner::kindChosen(Kind kind) {
	if (_updating) {
		return;
	}
	Network::EventTracking::instance().addEvent(
		QStringLiteral("shape_switch"),
		ShapeEventValue(kind),
		QString::fromUtf8("形状"),
		QString());
	// The form follows the reference's lock alone, so a mixed selection can still hold locked
	// shapes, and those are left out here.
	auto unlocked = QList<Graphics::Item::Shape*>();
	for (const auto shape : shapes()) {
		if (!shape->isLocked()) {
			unlocked.push_back(shape);
		}
	}
	const auto bridge = _page ? _page->propertyChange : nullptr;
	if (unlocked.isEmpty() || !bridge || !bridge->scene()) {
		return;
	}
	namespace Command = Graphics::Item::Command;
	using Value = Command::ShapeValue;
	// One command carries all the unlocked shapes. Each old value keeps that shape's own kind and
	// rectangle, while the new value is shared and has an empty rectangle.
	bridge->pushCommand(std::make_unique<Command::Shape>(
		Command::Records<Value>(
			unlocked,
			[&](int i) {
				const auto shape = unlocked[i];
				return Value{ int(shape->shapeType()), shape->rect() };
			},
			Value{ int(kind), QRectF() }),
		bridge->scene(),
		bridge->undoCallback()));
}

void Shape::Inner::onUndoCommand(int id) {
	const auto shape = reference();
	if (!shape) {
		return;
	} else if (id == Graphics::Item::Command::ShapeId) {
		// The same guard as in bind: showing the restored kind must not push another command on
		// top of the undo.
		_updating = true;
		_group->setValue(shape->shapeType());
		_updating = false;
	} else {
		_edits.refresh(id, shape->pen());
	}
}

// Lays out the title, three rows of three buttons and the line property, and returns the height
// they take.
int Shape::Inner::resizeGetHeight(int newWidth) {
	const auto &st = st::shapePageStyle;
	const auto p = st.padding;
	const auto s = st.buttonSpacing;
	_title->setGeometry(
		p,
		st.paddingTop,
		newWidth - 2 * p,
		_title->height());
	const auto titleHeight = _title->height();
	const auto h = _buttons[0]->height();
	auto y = st.paddingTop + titleHeight + s;
	auto columns = std::array<int, 3>();
	for (auto column = 0; column != 3; ++column) {
		// Each column starts one pixel less than a full button width plus the spacing after the
		// previous one. With padding 8, spacing 6 and buttons 60 wide, the columns start at 16, 81
		// and 146.
		columns[column] = (column == 0)
			? 2 * p
			: (columns[column - 1] + _buttons[column - 1]->width() - 1 + s);
	}
	for (auto i = 0; i != kKindCount; ++i) {
		// Position 5 gives row 1 and column 2, the last cell of the middle row.
		const auto row = i / 3;
		_buttons[i]->move(columns[i % 3], y + row * (h + s));
	}
	const auto top = y + 2 * (h + s) + h + st.groupSpacing;
	const auto margins = _property->getMargins();
	_property->fitToWidth(newWidth - 2 * p);
	// The property is shifted out by its own margins so that its content, not its outer edge,
	// lines up with the padding and top. The returned height drops both margins likewise: top 200,
	// height 120 and margins of 10 give 300.
	_property->move(p - margins.left(), top - margins.top());
	return top
		+ _property->height()
		- margins.top()
		- margins.bottom();
}

} // namespace RightBar
