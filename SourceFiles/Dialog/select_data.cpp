#include "Dialog/select_data.h"

#include "Dialog/delegate.h"
#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "lang/lang_keys.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace Dialog {
namespace {

// Row 0 holds the column names; at most this many data rows are taken.
constexpr auto kMaxDataRows = 1000;

} // namespace

SelectData::SelectData(QWidget *parent) : Content(parent) {
	auto layout = new QVBoxLayout(this);
	layout->addStretch();
	auto buttons = new QHBoxLayout();
	buttons->addStretch();
	const auto cancel = new QPushButton(tr::lng_cancel(tr::now), this);
	cancel->setObjectName("selectDataCancel");
	const auto confirm = new QPushButton(tr::lng_sure(tr::now), this);
	confirm->setObjectName("selectDataConfirm");
	buttons->addWidget(cancel);
	buttons->addWidget(confirm);
	layout->addLayout(buttons);
	connect(confirm, &QPushButton::clicked, this, [=] { okClicked(); });
	connect(cancel, &QPushButton::clicked, this, [=] { cancelClicked(); });
}

SelectData::SelectData(
	Document document,
	Selected selected,
	ConfirmCallback confirm,
	CancelCallback cancel,
	QWidget *parent,
	bool chooser)
: SelectData(parent) {
	_confirmCallback = std::move(confirm);
	_cancelCallback = std::move(cancel);
	_importMode = chooser ? 3 : 2;
	setDocument(std::move(document));
	setSelection(selected);
	setDocumentPath(_document ? _document->path : QString());
}

void SelectData::setImportMode(int mode) {
	_importMode = mode;
}

void SelectData::setDocument(Document document) {
	_document = std::move(document);
}

void SelectData::setSelection(const Selected &selected) {
	_selection = selected
		? selected->copy()
		: std::make_shared<Data::DataExcelSelected>();
}

void SelectData::setDocumentPath(const QString &path) {
	_documentPath = path;
}

void SelectData::setConfirmCallback(ConfirmCallback callback) {
	_confirmCallback = std::move(callback);
}

void SelectData::setCancelCallback(CancelCallback callback) {
	_cancelCallback = std::move(callback);
}

void SelectData::okClicked() {
	if (!_selection) {
		_selection = std::make_shared<Data::DataExcelSelected>();
	}
	const auto sheet = _selection->selectedSheet;
	if (_selection->selectedRows.empty()
		&& _document
		&& sheet >= 0
		&& sheet < _document->sheetCount) {
		const auto rows = std::min(
			_document->sheetData(sheet).rowCount - 1,
			kMaxDataRows);
		for (auto row = 1; row <= rows; ++row) {
			_selection->selectedRows.insert(row);
		}
	}
	if (const auto callback = _confirmCallback) {
		callback(_document, _selection, _importMode == 3);
	}
	hideDialog();
}

void SelectData::cancelClicked() {
	if (const auto callback = _cancelCallback) {
		callback();
	}
	hideDialog();
}

void SelectData::prepare() {
	frame().setSize(QSize(400, 200));
}

} // namespace Dialog
