#include "Graphics/widgets/home/grid_view.h"

#include "Graphics/widgets/home/template_item.h"
#include "crl/crl_time.h"
#include "crl/crl_wait.h"
#include "lang/lang_keys.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/toast.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>

#include <algorithm>
#include <utility>

namespace Graphics {
namespace {

constexpr auto kCardWidth = 200;
constexpr auto kCardHeight = 40;
constexpr auto kCardGap = 16;
// The server may still be writing what a batch delete took away.
constexpr auto kDeleteReloadDelay = crl::time(200);

} // namespace

HomePage::RightView::GridView::GridView(QWidget *parent) : RpWidget(parent) {
}

HomePage::RightView::GridView::~GridView() = default;

void HomePage::RightView::GridView::initData(
		int kind,
		const QString &search,
		SizeFilter filter) {
	Q_UNUSED(search);
	Q_UNUSED(filter);
	++_loads;
	_kind = kind;
	clearItems();
	auto list = Data::Login::TemplateList();
	Data::Login::getInstance()->getTemplatesData(kind, list);
	_items.reserve(list.size());
	for (const auto &[time, record] : list) {
		const auto item = new TemplateItem(this, record);
		item->show();
		_items.push_back(item);
	}
	layoutItems();
}

void HomePage::RightView::GridView::reloadData() {
	++_reloads;
	initData(_kind, QString(), NoFilter());
}

void HomePage::RightView::GridView::clearItems() {
	for (const auto item : std::exchange(_items, {})) {
		// A card may be inside its own handler.
		item->hide();
		item->deleteLater();
	}
}

int HomePage::RightView::GridView::selectAll(bool on) {
	auto result = 0;
	for (const auto item : _items) {
		const auto tick = on && !item->openInTab();
		item->setChecked(tick);
		if (tick) {
			++result;
		}
		if (!on) {
			item->setIsViewCheckbox(false);
		}
	}
	return result;
}

bool HomePage::RightView::GridView::deleteCheckedItems(bool withTemplate) {
	if (home) {
		home->startProgress();
	}
	auto checked = std::vector<QPointer<TemplateItem>>();
	for (const auto item : _items) {
		if (item->isChecked()) {
			checked.push_back(item);
		}
	}
	auto failed = false;
	for (const auto &item : checked) {
		// A single delete may wait for the server in a nested loop, and a
		// reload meanwhile takes the cards away.
		if (item && !item->deleteItem(withTemplate, true)) {
			failed = true;
		}
	}
	if (home) {
		home->stopProgress();
	}
	// The single outcomes, not a blanket success.
	Ui::Toast::showToast(
		home ? home->parentWidget() : window(),
		(failed
			? tr::lng_savetemplate_login_message13(tr::now)
			: tr::lng_savetemplate_login_message12(tr::now)),
		failed ? Ui::Toast::Failure : Ui::Toast::Normal);
	initData(_kind, QString(), NoFilter());
	QTimer::singleShot(int(crl::wait(kDeleteReloadDelay)), this, [=] {
		initData(_kind, QString(), NoFilter());
	});
	return !failed;
}

void HomePage::RightView::GridView::resizeEvent(QResizeEvent */*e*/) {
	layoutItems();
}

void HomePage::RightView::GridView::layoutItems() {
	const auto w = style::ConvertScale(kCardWidth);
	const auto h = style::ConvertScale(kCardHeight);
	const auto gap = style::ConvertScale(kCardGap);
	const auto columns = std::max((width() + gap) / (w + gap), 1);
	for (auto i = 0; i != int(_items.size()); ++i) {
		_items[i]->setGeometry(
			(i % columns) * (w + gap),
			(i / columns) * (h + gap),
			w,
			h);
	}
}

} // namespace Graphics
