#include "Editors/Cable/cable_left_bar.h"

#include "Graphics/widgets/Scene/scene.h"
#include "lang/lang_keys.h"
#include "ui/abstract_button.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/label.h"
#include "styles/palette.h"
#include "styles/style_CableLeftBar.h"

#include <QtGui/QPainter>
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
		const auto first = _buttons[0].data();
		const auto blocked = first->blockSignals(true);
		first->setChecked(true);
		first->blockSignals(blocked);
		_group->refreshButtonGroupCheckState(first, true);
	}
}

LeftBar::~LeftBar() = default;

void LeftBar::bindScene(Graphics::Scene *scene) {
	_scene = scene;
}

Graphics::Scene *LeftBar::boundScene() const {
	return _scene.data();
}

Ui::IconButton *LeftBar::layoutButton(int id) const {
	return (id >= 0 && id < 4) ? _buttons[id].data() : nullptr;
}

void LeftBar::layoutChosen(int id, bool checked) {
	if (!checked) {
		return;
	}
	_chosen = id;
	if (_scene) {
		_layoutChoices.fire_copy(id);
	}
}

void LeftBar::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.fillRect(rect(), _st.bg->brush);

	// The accent under the title and the separator below it take the
	// palette's colours, whatever the record holds.
	const auto start = _st.titleLineStart;
	p.fillRect(
		QRect(
			start.x(),
			start.y() - _st.titleLineWidth / 2,
			_st.titleLineLength,
			_st.titleLineWidth),
		st::themeColor->brush);
	p.fillRect(
		QRect(0, start.y() + _st.titleLineWidth, width(), style::ConvertScale(1)),
		st::color110->brush);
}

} // namespace Editors::Cable
