#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QString>

#include <vector>

namespace Dialog {

// One code read from one image. `format` is the reader's single format
// flag (8192 QR code, 512 EAN-13, ...); a record with an empty text and
// format 0 stands for an image in which nothing was read; `unreadable`
// marks such a record of a file whose picture could not be read at all.
struct BarcodeResult {
	QString fileName;
	QString text;
	int format = 0;
	bool unreadable = false;

	friend inline bool operator==(
			const BarcodeResult &a,
			const BarcodeResult &b) {
		return (a.fileName == b.fileName)
			&& (a.text == b.text)
			&& (a.format == b.format)
			&& (a.unreadable == b.unreadable);
	}
};

// Registers the record and its list with Qt's meta types, under the
// names with and without the namespace; repeating it is harmless.
void RegisterBarcodeResultTypes();

} // namespace Dialog

Q_DECLARE_METATYPE(Dialog::BarcodeResult)
