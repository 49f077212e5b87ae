#include "Dialog/switch_label.h"

#include "Data/data_label.h"
#include "Dialog/confirm.h"
#include "Dialog/delegate.h"
#include "Dialog/title.h"
#include "crl/crl_wait.h"
#include "lang/lang_keys.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "styles/palette.h"
#include "styles/style_Dialog.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QPainter>

#include <memory>

namespace Dialog {
namespace {

[[nodiscard]] QFont FamilyFont(const style::font &font) {
	auto result = font->font;
	result.setFamily("PingFang SC");
	return result;
}

} // namespace

bool SwitchLabel::isNeedCheckedAgain = false;

SwitchLabel::SwitchLabel(
	const Option &option,
	std::function<void(bool)> switched,
	std::function<void()> continued,
	QWidget *parent,
	std::function<void()> exited,
	std::function<void()> openGeneral)
: Content(parent)
, _option(option)
, _switched(std::move(switched))
, _continued(std::move(continued))
, _exited(std::move(exited))
, _openGeneral(std::move(openGeneral)) {
	if (!_option.incompatible) {
		askCatalogue();
	}
}

void SwitchLabel::prepare() {
	const auto &st = st::defaultSwitchLabel;
	const auto &margins = st::defaultAboutApp.margins;
	auto &frame = this->frame();
	if (_option.incompatible) {
		frame.setTitle(object_ptr<DefaultTitle>(
			tr::lng_cable_label_mismatch_title(tr::now),
			nullptr,
			nullptr));
		// The first button added is the rightmost.
		addButton(
			object_ptr<Ui::PushButton>(
				tr::lng_cable_label_open_general(tr::now),
				nullptr,
				st.primaryWideButton),
			[=] { press(_openGeneral); });
		addButton(
			object_ptr<Ui::PushButton>(
				tr::lng_cable_label_exit(tr::now),
				nullptr,
				st.secondaryButton),
			[=] { press(_exited); });
		addButton(
			object_ptr<Ui::PushButton>(
				tr::lng_cable_label_continue(tr::now),
				nullptr,
				st.secondaryButton),
			[=] { press(_continued); });
		frame.setSize(st.size);
		return;
	}
	frame.setTitle(object_ptr<DefaultTitle>(
		tr::lng_default_title(tr::now),
		nullptr,
		nullptr));
	if (_option.multipleWindows) {
		_applyToAll = AddFrameCheckBox(
			frame,
			tr::lng_label_switch_sync_label(tr::now),
			st.applyToAllCheck,
			margins.left(),
			margins.bottom(),
			0);
	}
	addButton(
		object_ptr<Ui::PushButton>(
			tr::lng_switch(tr::now),
			nullptr,
			st.primaryButton),
		[=] {
			const auto all = _applyToAll && _applyToAll->isChecked();
			const auto switched = _switched;
			press(switched ? [=] { switched(all); } : std::function<void()>());
		});
	addButton(
		object_ptr<Ui::PushButton>(
			tr::lng_ignore(tr::now),
			nullptr,
			st.secondaryButton),
		[=] { press(_continued); });
	frame.setSize(st.size);
}

void SwitchLabel::askCatalogue() {
	if (_option.labelName.trimmed().isEmpty()) {
		return;
	}
	// The answer may come after the wait ended or the prompt went.
	struct State {
		bool answered = false;
		QString size;
		QEventLoop loop;
	};
	const auto state = std::make_shared<State>();
	const auto weak = std::weak_ptr<State>(state);
	Data::Label::reqLabelDetail(0, _option.labelName, [=](
			bool ok,
			std::optional<Data::Label::Detail> detail) {
		if (const auto strong = weak.lock()) {
			strong->answered = true;
			if (ok && detail) {
				strong->size = detail->labelSize;
			}
			strong->loop.quit();
		}
	}, false);
	if (!state->answered) {
		QTimer::singleShot(
			int(crl::wait(kDetailWaitMs)),
			&state->loop,
			[=] { state->loop.quit(); });
		state->loop.exec();
	}
	_stockSize = state->size;
}

void SwitchLabel::press(std::function<void()> callback) {
	closeDialog();
	if (callback) {
		callback();
	}
}

void SwitchLabel::paintEvent(QPaintEvent *e) {
	Content::paintEvent(e);
	const auto &st = st::defaultSwitchLabel;
	auto p = QPainter(this);
	const auto skipX = style::ConvertScale(20);
	const auto skipY = style::ConvertScale(10);
	auto area = rect().marginsRemoved(QMargins(skipX, skipY, skipX, skipY));
	const auto text = _option.incompatible
		? tr::lng_cable_label_mismatch_info(tr::now)
		: _option.text;
	p.setPen(st::color101->pen);
	p.setFont(FamilyFont(_option.incompatible ? st.textFont : st.titleFont));
	if (_option.incompatible) {
		p.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
		return;
	}
	const auto half = area.height() / 2;
	p.drawText(
		QRect(area.x(), area.y(), area.width(), half),
		Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap,
		text);
	p.setFont(FamilyFont(st.textFont));
	p.drawText(
		QRect(area.x(), area.y() + half, area.width(), area.height() - half),
		Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
		tr::lng_label_switch_advice(tr::now));
}

} // namespace Dialog
