/*
 * Connects the selected 2-D code items to the form and carries the user's actions from the form to
 * the items. bind() stores the items and fills the form through silent setters, so loading a
 * selection raises no change. After that the form's streams drive the work: typing writes straight
 * into the items, leaving the box commits the edit through _content, a new format goes to the
 * property bridge and a new level becomes a pushed command. onUndoCommand() is the way back,
 * copying the first live item's value into the form.
 */
#include "RightBar/qr_code.h"

#include "Graphics/items/commands/qr_code_format.h"
#include "Graphics/items/item_qr_code.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Net/event_tracking.h"
#include "RightBar/excel.h"
#include "RightBar/live_items.h"
#include "RightBar/property_change.h"
#include "rpl/with_next.h"
#include "styles/style_RightBar.h"

#include <QtWidgets/QStackedWidget>

#include <array>

namespace RightBar {
namespace {

namespace Command = Graphics::Item::Command;
namespace Key = Network::EventTrackingKey;

constexpr auto kQrCodeItemType = 5;

} // namespace

QrCode::QrCode(QWidget *parent)
: EmbeddableFormPage(parent) {
	_inner = setForm(object_ptr<Inner>(this));
}

QrCode::~QrCode() = default;

void QrCode::checkEditText(const QString &text) {
	if (_inner) {
		_inner->checkEditText(text);
	}
}

void QrCode::Inner::setIsMatchExcel(bool matched) {
	_form->setIsMatchExcel(matched);
}

QrCode::Inner::Inner(QrCode *page)
: RpWidget(page)
, _stack(this)
, _form(new QrCodeTextPage(_stack.data(), page))
, _page(page) {
	_stack->addWidget(_form);
	_form->contentChanges(
	) | rpl::with_next([=] {
		contentTyped();
	}, lifetime());
	_form->contentFocusIn(
	) | rpl::with_next([=] {
		contentFocused();
	}, lifetime());
	_form->contentFocusOut(
	) | rpl::with_next([=] {
		contentLeft();
	}, lifetime());
	_form->formatChanges(
	) | rpl::with_next([=] {
		formatChosen();
	}, lifetime());
	_form->levelChanges(
	) | rpl::with_next([=] {
		levelChosen();
	}, lifetime());
}

QList<QrCode::Inner::Item*> QrCode::Inner::items() const {
	return LiveItems(_items);
}

QrCode::Inner::Item *QrCode::Inner::first() const {
	return FirstLive(_items);
}

// Counts the codes that are not mirror-selected and stops at the second. Two codes of which one is
// mirror-selected give a count of 1, so the result is false.
bool QrCode::Inner::isMultiple() const {
	auto count = 0;
	for (const auto item : items()) {
		if (!item->getIsMirrorSelected() && ++count > 1) {
			return true;
		}
	}
	return false;
}

void QrCode::Inner::bind(QList<Item*> list) {
	if (list.isEmpty()) {
		// No 2-D code in the selection: later edits change nothing.
		_items.clear();
		_content.clear();
		return;
	}
	_items.clear();
	for (const auto item : list) {
		_items.push_back(item);
	}
	_content.clear();
	const auto item = list.front();
	// isMultiple() reads _items, so the list has to be refilled before this test. With several
	// codes the form keeps the values it showed before.
	if (!isMultiple()) {
		_form->setFormat(int(item->format()));
		_form->setLevel(item->errorCorrectionLevel());
		_form->setContentSilently(item->text());
		// The silent setter skips the check that typing would run, so it is run here by hand; the
		// empty string stands for the box's text.
		if (!item->isMatchExcel()) {
			_form->checkContent(QString());
		}
	}
	// Ends the subscription to the previously bound item, whose lock state would otherwise go on
	// switching this page.
	_bindingLifetime.destroy();
	setEnabled(!item->isLocked());
	item->lockChanges(
	) | rpl::with_next([=](bool locked) {
		setEnabled(!locked);
	}, _bindingLifetime);
}

void QrCode::Inner::checkEditText(const QString &text) {
	_form->checkInputContent(text);
	// Kept for formatChosen(): the content of a data-bound code has to be checked again under a
	// new format, and the box is not its source.
	_hostText = text;
}

void QrCode::Inner::contentFocused() {
	_content.focused(items());
}

void QrCode::Inner::contentTyped() {
	const auto text = _form->input()->toPlainText();
	for (const auto item : items()) {
		if (!item->isLocked()) {
			item->setText(text);
		}
	}
}

void QrCode::Inner::contentLeft() {
	_content.left(
		_page ? _page->propertyChange : nullptr,
		items(),
		_form->input()->toPlainText());
}

void QrCode::Inner::formatChosen() {
	const auto list = items();
	const auto bridge = _page ? _page->propertyChange : nullptr;
	if (list.isEmpty()) {
		return;
	}
	const auto item = list.front();
	if (!isMultiple()) {
		_form->checkInputContent(item->isMatchExcel()
			? _hostText
			: _form->input()->toPlainText());
	}
	if (!bridge) {
		return;
	}
	auto handed = PropertyChange::Items();
	auto olds = QList<int>();
	// Both lists grow in the same step, so an index means the same code in each. Three codes with
	// the middle one locked give two entries in both.
	for (const auto each : list) {
		if (!each->isLocked()) {
			handed.push_back(each);
			olds.push_back(int(each->format()));
		}
	}
	const auto [oldSelected, newSelected] = CurrentExcelSelection(item);
	bridge->onQrCodeFormatChanged(
		handed,
		olds,
		_form->format(),
		oldSelected,
		newSelected);
}

void QrCode::Inner::levelChosen() {
	static constexpr auto texts = std::array<const char*, 4>{
		"7%",
		"15%",
		"25%",
		"30%",
	};
	// Doubles as the index of the logged text: level 2 logs "25%", while -1 logs an empty string.
	const auto level = _form->level();
	Network::EventTracking::instance().addEvent(
		Key::EVENT_QRCODE_SET_FAULT,
		(level >= 0 && level < int(texts.size()))
			? QString::fromUtf8(texts[level])
			: QString(),
		QString(),
		QString());
	const auto bridge = _page ? _page->propertyChange : nullptr;
	if (!bridge) {
		return;
	}
	auto codes = QList<Item*>();
	for (const auto item : items()) {
		if (!item->isLocked()) {
			codes.push_back(item);
		}
	}
	const auto scene = bridge->scene();
	// isEmpty() has to be tested first, because front() needs an element.
	if (codes.isEmpty() || codes.front()->type() != kQrCodeItemType || !scene) {
		return;
	}
	// The lambda supplies the present level of the code at an index, so codes that started with
	// different levels keep their own old values beside the one new level.
	bridge->pushCommand(std::make_unique<Command::QrCodeErrLevel>(
		Command::Records<int>(
			codes,
			[&](int i) { return codes[i]->errorCorrectionLevel(); },
			level),
		scene,
		bridge->undoCallback()));
}

void QrCode::Inner::onUndoCommand(int id) {
	const auto item = first();
	if (!item) {
		return;
	}
	switch (id) {
	case Command::QrCodeFormatId:
		_form->setFormat(int(item->format()));
		break;
	case Command::QrCodeErrLevelId:
		_form->setLevel(item->errorCorrectionLevel());
		break;
	case Command::QrCodeContentId:
		_form->setContentSilently(item->text());
		_form->checkContent(QString());
		break;
	}
}

int QrCode::Inner::resizeGetHeight(int newWidth) {
	const auto &st = st::qrCodeStyle;
	const auto inner = std::max(newWidth - 2 * st.padding, 0);
	// The form is fitted first because its resulting height is used in the two lines below.
	_form->fitToWidth(inner);
	_stack->setGeometry(st.padding, st.paddingTop, inner, _form->height());
	return st.paddingTop + _form->height() + st.padding;
}

} // namespace RightBar
