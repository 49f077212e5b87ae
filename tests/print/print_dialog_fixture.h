#pragma once

#include "print_suite.h"

#include <QtCore/QPointer>
#include <QtCore/QSizeF>
#include <QtCore/QString>

namespace Dialog {
class PrintPreview;
class TipBox;
} // namespace Dialog

namespace Graphics {
class View;
} // namespace Graphics

namespace Tests {

// A label opened in the editor window and the print dialog over it, as
// the print command opens it.
class PrintDialogSuite : public PrintSuite {
protected:
	void TearDown() override;

	// A template document of a stock of `sizeMm` in print direction
	// `direction`, with `layers` (a JSON array) and extra header keys.
	[[nodiscard]] static QByteArray Document(
		QSizeF sizeMm = QSizeF(40., 30.),
		int direction = 0,
		const QString &layers = "[]",
		const QString &extra = QString(),
		bool custom = true);

	// Shows the dialog on the current tab's scene; null when none came.
	Dialog::PrintPreview *showDialog(Graphics::View *view);
	// Closes the dialog through its Cancel button.
	void cancel();
	// The message box on top of the layers, if any.
	[[nodiscard]] Dialog::TipBox *tipBox() const;
	// Lets posted work and paints run.
	static void settle();

	QPointer<Dialog::PrintPreview> _dialog;

};

} // namespace Tests
