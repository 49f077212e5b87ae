#pragma once

#include "Dialog/content.h"

#include <QtCore/QString>

#include <functional>
#include <memory>

namespace Data {
class DataExcelDocument;
class DataExcelSelected;
} // namespace Data

namespace Dialog {

// The data-selection dialog: which sheet, rows and columns of a workbook
// feed a label. Stand-in: a plain body with Confirm and Cancel that hands
// back the workbook and selection it was given.
class SelectData final : public Content {
public:
	using Document = std::shared_ptr<Data::DataExcelDocument>;
	using Selected = std::shared_ptr<Data::DataExcelSelected>;
	// (workbook, selection, bind at once).
	using ConfirmCallback = std::function<void(Document, Selected, bool)>;
	using CancelCallback = std::function<void()>;

	explicit SelectData(QWidget *parent = nullptr);
	// `chooser` is set by the template's workbook chooser (mode 3).
	SelectData(
		Document document,
		Selected selected,
		ConfirmCallback confirm,
		CancelCallback cancel,
		QWidget *parent,
		bool chooser);

	// 0 new binding, 2 editing a binding, 3 relinking.
	void setImportMode(int mode);
	void setDocument(Document document);
	// Keeps a copy: the caller's selection stays as it is until Confirm.
	void setSelection(const Selected &selected);
	void setDocumentPath(const QString &path);
	void setConfirmCallback(ConfirmCallback callback);
	void setCancelCallback(CancelCallback callback);

	[[nodiscard]] int importMode() const {
		return _importMode;
	}
	[[nodiscard]] const Document &document() const {
		return _document;
	}
	[[nodiscard]] const Selected &selection() const {
		return _selection;
	}
	[[nodiscard]] const QString &documentPath() const {
		return _documentPath;
	}

	void okClicked();
	void cancelClicked();

protected:
	void prepare() override;

private:
	int _importMode = 0;
	Document _document;
	Selected _selection;
	QString _documentPath;
	ConfirmCallback _confirmCallback;
	CancelCallback _cancelCallback;

};

} // namespace Dialog
