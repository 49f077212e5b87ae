/*
 * Builds the label mismatch prompt in two stages. The constructor creates the widgets and, in the
 * general form, runs a local event loop until the label detail arrives or the wait ends; prepare()
 * then styles the widgets, wires the buttons and lays them out. The detail can replace the
 * subtitle, so both stages may reach updateDialogSize(), which copes with a missing layout or
 * delegate. The three push buttons go through press(), which closes the prompt before calling
 * back.
 */
#include "Dialog/switch_label.h"

#include "Data/data_label.h"
#include "Dialog/delegate.h"
#include "Dialog/label_list_task.h"
#include "Dialog/tip_box.h"
#include "Graphics/items/item_base.h"
#include "Graphics/widgets/Scene/scene.h"
#include "crl/crl_wait.h"
#include "lang/lang_keys.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "styles/palette.h"
#include "styles/style_Dialog.h"
#include "ui/widgets/widget_paint.h"

#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGraphicsItem>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <memory>
#include <utility>

namespace Dialog {
namespace {

// Compared with the detail's labelType, which starts at 0 in checkLabelDetail(), so a failed or
// late reply never matches.
constexpr auto kContinuousLabelType = 1;

// Scales a pixel count, but never below 1, so a small gap cannot vanish at a low scale.
[[nodiscard]] int Px(int value) {
	return std::max(1, style::ConvertScale(value));
}

// Whether an item of the current label has its mirror option set.
[[nodiscard]] bool CurrentLabelMirrored() {
	const auto scene = LabelListTask::CurrentScene();
	if (!scene) {
		return false;
	}
	for (const auto item : scene->items()) {
		// The scene may also hold items that are not of this base, for which the cast gives null.
		const auto base = dynamic_cast<Graphics::Item::Base*>(item);
		if (base && base->getIsMirrorSelected()) {
			return true;
		}
	}
	return false;
}

} // namespace

bool SwitchLabel::isNeedCheckedAgain = false;

// The button texts and styles are picked from _option in the initializer list, so _option has to
// stay declared before the buttons in the class.
SwitchLabel::SwitchLabel(
	const Option &option,
	std::function<void(bool)> switchCallback,
	std::function<void()> ignoreCallback,
	QWidget *parent,
	std::function<void()> exitCallback,
	std::function<void()> openGeneralCallback)
: Content(parent)
, _option(option)
, _title(this)
, _subtitle(this)
, _applyToAll(
	tr::lng_label_switch_sync_label(tr::now),
	this,
	st::defaultSwitchLabel.applyToAllCheck)
, _primary(
	(_option.cableEditor
		? tr::lng_cable_label_open_general(tr::now)
		: tr::lng_switch(tr::now)),
	this,
	(_option.cableEditor
		? st::defaultSwitchLabel.primaryWideButton
		: st::defaultSwitchLabel.primaryButton))
, _second(
	(_option.cableEditor
		? tr::lng_cable_label_exit(tr::now)
		: tr::lng_ignore(tr::now)),
	this,
	st::defaultSwitchLabel.secondaryButton)
, _continue(
	tr::lng_cable_label_continue(tr::now),
	this,
	st::defaultSwitchLabel.secondaryButton)
, _close(this, st::defaultSwitchLabel.closeButton)
, switchCallback(std::move(switchCallback))
, ignoreCallback(std::move(ignoreCallback))
, exitCallback(std::move(exitCallback))
, openGeneralCallback(std::move(openGeneralCallback)) {
	// Names come from the printer and the server: no markup.
	_title->setTextFormat(Qt::PlainText);
	_subtitle->setTextFormat(Qt::PlainText);
	_title->setText(_option.cableEditor
		? tr::lng_cable_label_mismatch_title(tr::now)
		: _option.title);
	_subtitle->setText(_option.cableEditor
		? tr::lng_cable_label_mismatch_info(tr::now)
		: tr::lng_label_switch_advice(tr::now));
	// Waiting here, before any layer holds the prompt, nothing can replace
	// that layer meanwhile; the maker checks afterwards that the prompt is
	// still wanted.
	if (!_option.cableEditor) {
		checkLabelDetail();
	}
}

SwitchLabel::~SwitchLabel() = default;

QLabel *SwitchLabel::titleLabel() const {
	return _title.data();
}

QLabel *SwitchLabel::subtitleLabel() const {
	return _subtitle.data();
}

Ui::CheckBox *SwitchLabel::applyToAll() const {
	return _applyToAll.data();
}

Ui::PushButton *SwitchLabel::primaryButton() const {
	return _primary.data();
}

Ui::PushButton *SwitchLabel::secondButton() const {
	return _second.data();
}

Ui::PushButton *SwitchLabel::continueButton() const {
	return _continue.data();
}

Ui::IconButtonOld *SwitchLabel::closeButton() const {
	return _close.data();
}

void SwitchLabel::prepare() {
	const auto &st = st::defaultSwitchLabel;
	const auto cable = _option.cableEditor;
	_close->setFixedSize(st.closeButton.width, st.closeButton.height);
	for (const auto &[label, font] : {
			std::pair{ _title.data(), &st.titleFont },
			std::pair{ _subtitle.data(), &st.textFont } }) {
		label->setFont(Ui::HouseFont(*font));
		label->setWordWrap(true);
		// The ignored width keeps a long title from widening the prompt; the text wraps instead,
		// and updateDialogSize() sets the height.
		label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
		auto palette = label->palette();
		palette.setColor(QPalette::WindowText, st::color101->color);
		label->setPalette(palette);
	}
	const auto plain = QSize(
		st.secondaryButton.width,
		st.secondaryButton.height);
	_second->setFixedSize(plain);
	_continue->setFixedSize(plain);
	_continue->setVisible(cable);
	_applyToAll->setFixedSize(Px(240), Px(30));
	_applyToAll->setVisible(_option.showApplyAll);
	if (_option.showApplyAll) {
		_applyToAll->setChecked(true);
	}

	_primary->setClickHandler([=] {
		if (cable) {
			press(openGeneralCallback);
			return;
		}
		// A hidden check box counts as unchecked, so without showApplyAll the callback gets false.
		const auto all = _option.showApplyAll && _applyToAll->isChecked();
		// The wrapper holds its own copy of the callback and does not reach through `this`, which
		// may be gone once the prompt closes. An empty callback stays empty, so press() can skip
		// it.
		const auto callback = switchCallback;
		press(callback
			? std::function<void()>([=] { callback(all); })
			: std::function<void()>());
	});
	_second->setClickHandler([=] {
		press(cable ? exitCallback : ignoreCallback);
	});
	_continue->setClickHandler([=] { press(ignoreCallback); });
	_close->setClickHandler([=] { closeDialog(); });

	const auto &margins = st::defaultAboutApp.margins;
	const auto column = new QVBoxLayout(this);
	column->setSizeConstraint(QLayout::SetNoConstraint);
	column->setContentsMargins(margins);
	column->setSpacing(Px(10));

	const auto header = new QHBoxLayout();
	header->setContentsMargins(0, 0, 0, 0);
	header->setSpacing(0);
	const auto imageColumn = new QVBoxLayout();
	imageColumn->setContentsMargins(0, 0, 0, 0);
	imageColumn->addSpacing(Px(4));
	imageColumn->addWidget(new Image(this, st.noticeImage));
	header->addLayout(imageColumn);
	header->addStretch();
	header->addWidget(_close.data(), 0, Qt::AlignRight | Qt::AlignTop);
	column->addLayout(header);
	column->addWidget(_title.data());
	column->addWidget(_subtitle.data());
	column->addStretch();

	const auto buttons = new QHBoxLayout();
	buttons->setContentsMargins(0, 0, 0, 0);
	if (cable) {
		// Right to left, the first widget added is the rightmost: the row reads second, continue,
		// primary, with the stretch at the far left.
		buttons->setDirection(QBoxLayout::RightToLeft);
		buttons->setSpacing(0);
		buttons->addWidget(_primary.data());
		buttons->addSpacing(Px(10));
		buttons->addWidget(_continue.data());
		buttons->addSpacing(Px(10));
		buttons->addWidget(_second.data());
		buttons->addStretch();
		// In this form the check box is in no layout, so it must be hidden even when showApplyAll
		// is set.
		_applyToAll->hide();
	} else {
		buttons->addWidget(_applyToAll.data(), 0, Qt::AlignVCenter);
		buttons->addStretch();
		buttons->addWidget(_second.data());
		buttons->addSpacing(Px(10));
		buttons->addWidget(_primary.data());
	}
	column->addLayout(buttons);

	updateDialogSize();
}

// The style's height has room for one line of each text, and each text adds what it needs beyond
// that. With 20 px lines, a title wrapped to two lines and a one-line subtitle add 20 px. Counting
// starts from the style's height each time, so repeated calls do not add up.
void SwitchLabel::updateDialogSize() {
	const auto &st = st::defaultSwitchLabel;
	const auto layout = this->layout();
	const auto margins = layout
		? layout->contentsMargins()
		: st::defaultAboutApp.margins;
	const auto width = st.size.width();
	const auto textWidth = width - margins.left() - margins.right();
	auto height = st.size.height();
	for (const auto label : { _title.data(), _subtitle.data() }) {
		const auto line = QFontMetrics(label->font()).height();
		const auto fitted = std::max(line, label->heightForWidth(textWidth));
		label->setFixedHeight(fitted);
		height += fitted - line;
	}
	if (layout) {
		// Drops the cached sizes, so the minimum below counts the new label heights.
		layout->invalidate();
		height = std::max(height, layout->minimumSize().height());
	}
	setFixedSize(width, height);
	// A hidden widget gets its resize event only when it is shown, so the frame is told here as
	// well.
	if (delegate()) {
		frame().setSize(QSize(width, height));
	}
}

void SwitchLabel::resizeEvent(QResizeEvent *e) {
	if (delegate()) {
		frame().setSize(size());
	}
	Content::resizeEvent(e);
}

void SwitchLabel::checkLabelDetail() {
	// The reply may come after the wait ended or the prompt went: it
	// only touches the shared state.
	struct State {
		bool done = false;
		int labelType = 0;
		QEventLoop loop;
	};
	const auto state = std::make_shared<State>();
	const auto weak = std::weak_ptr<State>(state);
	Data::Label::reqLabelDetail(0, _option.labelName, [=](
			bool ok,
			std::optional<Data::Label::Detail> detail) {
		// The request holds only a weak reference, and `done` turns away a second reply while the
		// timer still keeps the state alive.
		const auto strong = weak.lock();
		if (!strong || strong->done) {
			return;
		}
		strong->done = true;
		if (ok && detail) {
			strong->labelType = detail->labelType;
		}
		strong->loop.quit();
	}, false);
	const auto guard = QPointer<SwitchLabel>(this);
	// The reply may come inside the request call itself. Quitting a loop that has not started does
	// nothing, so entering it then would wait out the whole timeout.
	if (!state->done) {
		QTimer::singleShot(
			int(crl::wait(kDetailWaitMs)),
			&state->loop,
			[=] { state->loop.quit(); });
		state->loop.exec();
		state->done = true;
	}
	// The layer may have gone while the loop ran.
	if (!guard) {
		return;
	}
	// On a timeout or error labelType is still 0, so the general advice stays. The scene is
	// searched only for a matching type, and after the wait, so it is the scene current by then.
	if (state->labelType == kContinuousLabelType && CurrentLabelMirrored()) {
		_subtitle->setText(tr::lng_label_switch_label(tr::now));
		updateDialogSize();
	}
}

// Taking the callback by value keeps it alive if closing destroys the prompt and its members;
// nothing after closeDialog() may touch `this`.
void SwitchLabel::press(std::function<void()> callback) {
	closeDialog();
	if (callback) {
		callback();
	}
}

} // namespace Dialog
