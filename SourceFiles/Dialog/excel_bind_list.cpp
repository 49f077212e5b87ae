#include "Dialog/excel_bind_list.h"

#include "Dialog/delegate.h"
#include "lang/lang_keys.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

namespace Dialog {

ExcelBindList::ExcelBindList(
	QWidget *parent,
	std::shared_ptr<Data::DataExcelSelected> selected,
	Confirm confirm,
	std::function<void()> cancel)
: Content(parent)
, _selected(std::move(selected))
, _confirm(std::move(confirm))
, _cancel(std::move(cancel)) {
	const auto layout = new QHBoxLayout(this);
	const auto ok = new QPushButton(tr::lng_sure(tr::now), this);
	const auto no = new QPushButton(tr::lng_cancel(tr::now), this);
	layout->addWidget(ok);
	layout->addWidget(no);
	// The callbacks run after the layer is gone: they may open another.
	connect(ok, &QPushButton::clicked, this, [=] {
		const auto confirm = _confirm;
		const auto selected = _selected;
		hideDialog();
		if (confirm) {
			confirm(nullptr, selected, true);
		}
	});
	connect(no, &QPushButton::clicked, this, [=] {
		const auto cancel = _cancel;
		hideDialog();
		if (cancel) {
			cancel();
		}
	});
}

void ExcelBindList::prepare() {
	frame().setSize(QSize(400, 200));
}

} // namespace Dialog
