#pragma once

#include "Dialog/content.h"
#include "core/core_label.h"

#include <QtCore/QPointer>
#include <QtWidgets/QPushButton>

namespace Dialog {

// Stores a chosen stock and opens a new label on it: a continuous stock
// is 40 mm wide, an empty identifier becomes "0", and the label gets the
// generated name.
void createLabelOnStock(Core::Label label);

// The new-label chooser. Stand-in until the label stock dialogs are
// built: it offers only the default stock, without the printer's stock,
// the recently used ones or the way into the library.
class LabelList final : public Content {
public:
	explicit LabelList(QWidget *parent);

	[[nodiscard]] QPushButton *defaultButton() const {
		return _default.data();
	}
	// The user chose `label`.
	void choose(Core::Label label);

protected:
	void prepare() override;
	void resizeEvent(QResizeEvent *e) override;

private:
	QPointer<QPushButton> _default;
	QPointer<QPushButton> _cancel;

};

} // namespace Dialog
