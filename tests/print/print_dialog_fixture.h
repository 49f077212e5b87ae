#pragma once

#include "print_suite.h"

#include "Graphics/items/item_document_kinds.h"
#include "core/graphics_type.h"

#include <QtCore/QPointer>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

class QImage;

namespace Dialog {
class PrintPreview;
class Progress;
class TipBox;
struct PageOptions;
struct PrintedPage;
} // namespace Dialog

namespace Graphics {
class Scene;
class View;
} // namespace Graphics

namespace Tests {

// A label opened in the editor window and the print dialog over it, as
// the print command opens it.
class PrintDialogSuite : public PrintSuite {
public:
	// A Code 128 in `frame` counting "S001", "S002" … with its text
	// below: the serial element the print tests page through.
	[[nodiscard]] static Graphics::Item::BarCodeDoc SerialCode(QRectF frame);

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

	// A rectangle's outline covering `rect` in scene units, as a layers
	// array; by default at (5, 5) mm, 10 × 4 mm.
	[[nodiscard]] static QString RectangleLayer(
		QRectF rect = QRectF(40., 40., 80., 32.));
	// The black pixels' bounding box of a page.
	[[nodiscard]] static QRect Ink(const QImage &image);

	// `page` of a label as a scene of it draws it (what the renderer's
	// pages are held to): the scene shows the page's data row and fits an
	// adaptive length to it, and its drawing is laid on the page as a
	// page of the document is. `turned`: the page direction turns it.
	[[nodiscard]] static Dialog::PrintedPage ScenePage(
		Graphics::Scene &scene,
		int page,
		bool turned,
		const Dialog::PageOptions &options);

	// The cells "ROW-1" to "ROW-<rows>".
	[[nodiscard]] static QStringList Rows(int rows);
	// A label of `document` bound to one column of a workbook written by
	// the test: a header, then `cells`, all selected, shown as `kind`,
	// previewing row `shown` (0-based) in the editor.
	Graphics::View *openBound(
		const QStringList &cells,
		Core::GraphicsType kind,
		int shown = 0,
		const QByteArray &document = Document());
	// The same with one column per entry, each shown as its kind; a
	// column not bound is in the sheet only.
	struct Column {
		QStringList cells;
		Core::GraphicsType kind = Core::GraphicsType::Text;
		bool bound = true;
	};
	Graphics::View *openBound(
		const std::vector<Column> &columns,
		int shown = 0,
		const QByteArray &document = Document());

	// Shows the dialog on the current tab's scene; null when none came.
	Dialog::PrintPreview *showDialog(Graphics::View *view);
	// Closes the dialog through its Cancel button.
	void cancel();
	// The message box on top of the layers, if any.
	[[nodiscard]] Dialog::TipBox *tipBox() const;
	// A progress dialog whose buttons do nothing, shown over the window.
	Dialog::Progress *showIdleProgress();
	// Lets posted work and paints run.
	static void settle();

	QPointer<Dialog::PrintPreview> _dialog;

};

} // namespace Tests
