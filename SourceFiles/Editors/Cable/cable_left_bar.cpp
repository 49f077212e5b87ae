/*
 * Draws the layout panel and keeps its four buttons and the bound scene in step both ways. A click
 * travels from the button group to layoutChosen, which applies the layout to the scene; each undo
 * notification makes syncFromScene read the slot-2 text back into the buttons. The _syncing flag
 * keeps that read-back from being handled as a click.
 */
#include "Editors/Cable/cable_left_bar.h"

#include "Graphics/items/item_text.h"
#include "Graphics/widgets/Scene/scene.h"
#include "lang/lang_keys.h"
#include "ui/abstract_button.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/label.h"
#include "styles/palette.h"
#include "styles/style_CableLeftBar.h"

#include <QtGui/QPainter>

#include <cmath>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

namespace Editors::Cable {

LeftBar::LeftBar(QWidget *parent)
: RpWidget(parent)
, _st(st::cableLeftBar) {
	_title = new Ui::Label(
		this,
		tr::lng_title_menu_layout(tr::now),
		_st.title);
	// The position in this array is the layout id that LayoutId computes and layoutButton looks
	// up, so the order must not change.
	const auto styles = std::array<const style::IconButton*, 4>{
		&_st.layoutSame,
		&_st.layoutSameTurned,
		&_st.layoutTwo,
		&_st.layoutTwoTurned,
	};
	for (auto i = 0; i != 4; ++i) {
		const auto button = new Ui::IconButton(this, *styles[i]);
		button->setCheckable(true);
		_buttons[i] = button;
	}
	_group = std::make_unique<Ui::ButtonGroup>();
	for (const auto &button : _buttons) {
		_group->addButton(button.data());
	}
	_group->exclusive = true;
	setFixedWidth(_st.width);

	const auto layout = new QVBoxLayout(this);
	layout->setContentsMargins(_st.sideMargin, 0, _st.sideMargin, 0);
	layout->setSpacing(0);
	// The title is placed by hand outside the layout, so this spacer keeps the first button below
	// it.
	layout->addItem(new QSpacerItem(
		0,
		_st.buttonSpacing + _st.titleLineStart.y()));
	for (auto i = 0; i != 4; ++i) {
		if (i > 0) {
			layout->addItem(new QSpacerItem(
				0,
				_st.buttonSpacing,
				QSizePolicy::Minimum,
				QSizePolicy::Maximum));
		}
		layout->addWidget(_buttons[i].data());
	}
	layout->addStretch();
	_title->move(_st.titlePosition);
	_title->raise();

	QObject::connect(
		_group.get(),
		&Ui::ButtonGroup::idToggled,
		this,
		[=](int id, bool checked) { layoutChosen(id, checked); });
	{
		// Layout 0 is checked with the button's signals blocked, so the group has to be told of it
		// directly.
		const auto first = _buttons[0].data();
		const auto blocked = first->blockSignals(true);
		first->setChecked(true);
		first->blockSignals(blocked);
		_group->refreshButtonGroupCheckState(first, true);
	}
}

LeftBar::~LeftBar() = default;

void LeftBar::bindScene(Graphics::Scene *scene) {
	// Ends the subscription to the previous scene first; otherwise its undo steps would keep
	// triggering syncs here.
	_sceneLifetime.destroy();
	_scene = scene;
	if (!scene) {
		return;
	}
	// Any step, undone, redone or pushed, may change the layout.
	scene->undoNotifications(
	) | rpl::with_next([=](const auto &) {
		syncFromScene();
	}, _sceneLifetime);
	syncFromScene();
}

Graphics::Scene *LeftBar::boundScene() const {
	return _scene.data();
}

int LeftBar::LayoutId(bool editable, double rotation) {
	// Exactly 90 degrees still counts as upright: an editable text at -90 gives 2, and at 180 it
	// gives 2 + 1 = 3.
	return (editable ? 2 : 0) + (std::abs(rotation) > 90. ? 1 : 0);
}

void LeftBar::syncFromScene() {
	if (!_scene) {
		return;
	}
	// A scene without a slot-2 text keeps these defaults and so shows layout 0.
	auto editable = false;
	auto rotation = 0.;
	for (const auto item : _scene->itemList(false)) {
		const auto text = dynamic_cast<Graphics::Item::Text*>(item);
		if (text
			&& text->isBoundLayout()
			&& text->boundSlot() == Graphics::Item::Text::BoundSecond) {
			editable = text->editable();
			rotation = text->rotation();
			break;
		}
	}
	const auto button = layoutButton(LayoutId(editable, rotation));
	if (!button) {
		return;
	}
	// Blocking the button does not silence the group. While the flag is set, layoutChosen drops
	// any toggle the group reports, so reading the scene never writes a layout back to it.
	_syncing = true;
	const auto blocked = button->blockSignals(true);
	button->setChecked(true);
	button->blockSignals(blocked);
	_group->refreshButtonGroupCheckState(button, true);
	_syncing = false;
}

Ui::IconButton *LeftBar::layoutButton(int id) const {
	return (id >= 0 && id < 4) ? _buttons[id].data() : nullptr;
}

int LeftBar::checkedLayout() const {
	for (auto i = 0; i != 4; ++i) {
		if (_buttons[i] && _buttons[i]->isChecked()) {
			return i;
		}
	}
	return -1;
}

void LeftBar::layoutChosen(int id, bool checked) {
	// Unchecking the previous button is no choice of its own; only the newly checked one applies a
	// layout.
	if (!checked || _syncing || !_scene) {
		return;
	}
	_scene->applyBoundTextLayout(id);
	// A refused change (no texts, no view) leaves the button out of
	// line with the label: show what the label has.
	syncFromScene();
}

void LeftBar::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHints(QPainter::Antialiasing
		| QPainter::TextAntialiasing
		| QPainter::SmoothPixmapTransform);
	p.fillRect(rect(), _st.bg->brush);

	// The accent under the title and the separator below it take the
	// palette's colours, whatever the record holds.
	// Lines of an odd width lie on pixel centres, so antialiasing keeps
	// them sharp.
	const auto centre = [](int width) {
		return (width % 2) ? 0.5 : 0.;
	};
	const auto start = QPointF(_st.titleLineStart)
		+ QPointF(0., centre(_st.titleLineWidth));
	p.setPen(QPen(
		st::themeColor->brush.color(),
		_st.titleLineWidth,
		Qt::SolidLine,
		Qt::SquareCap,
		Qt::BevelJoin));
	p.drawLine(start, start + QPointF(_st.titleLineLength, 0.));
	const auto line = style::ConvertScale(1);
	const auto y = _st.titleLineStart.y() + _st.titleLineWidth + centre(line);
	p.setPen(QPen(
		st::color110->brush.color(),
		line,
		Qt::SolidLine,
		Qt::SquareCap,
		Qt::BevelJoin));
	p.drawLine(QPointF(0., y), QPointF(width(), y));
}

} // namespace Editors::Cable
