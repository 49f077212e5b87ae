#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>

namespace Dialog {

// The printer details dialog. For now an empty frameless card that the
// printer row opens over the printer list (its anchor) and that shows
// the list again when it goes.
class DeviceDetails final : public QDialog {
public:
	DeviceDetails(bool unused, QWidget *parent);
	~DeviceDetails();

	// True while a details dialog is open: the printer list then stays
	// open on clicks outside it.
	static bool isView;

	void setAnchor(QWidget *anchor);
	[[nodiscard]] QWidget *anchor() const {
		return _anchor;
	}

private:
	QPointer<QWidget> _anchor;

};

} // namespace Dialog
