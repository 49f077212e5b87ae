#pragma once

#include "ui/widgets/rp_widget.h"

#include <QtCore/QPointer>
#include <QtGui/QFont>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableWidget>

namespace Dialog {

// The cell font of the sheet table: the record's content font in the
// house family.
[[nodiscard]] QFont tableContentFont();

// A read-only sheet table in the program's look: a header painted with
// white separators, cells without focus frames, a rounded border and grid
// lines on a transparent overlay, and thin scroll bars of its own that
// float over its edges. Items carry the untitled flag of their column in
// Qt::UserRole, which picks their colours.
class TableWidget final
	: public Ui::RpWidgetBase<QTableWidget, Ui::RpWidgetDefaultTraits> {
public:
	explicit TableWidget(QWidget *parent);

	// Copies range, steps and value of the table's own bars to the
	// overlay ones and places them and the border over the viewport.
	void syncOverlayScrollBars();
	static void syncOverlayScrollBar(QScrollBar *source, QScrollBar *overlay);

	[[nodiscard]] QScrollBar *horizontalOverlayBar() const {
		return _horizontalBar.data();
	}
	[[nodiscard]] QScrollBar *verticalOverlayBar() const {
		return _verticalBar.data();
	}
	[[nodiscard]] QWidget *borderOverlay() const {
		return _borderOverlay.data();
	}

protected:
	void resizeEvent(QResizeEvent *e) override;
	void updateGeometries() override;

private:
	QPointer<QWidget> _borderOverlay;
	QPointer<QScrollBar> _horizontalBar;
	QPointer<QScrollBar> _verticalBar;

};

} // namespace Dialog
