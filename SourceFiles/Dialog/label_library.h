#pragma once

#include "Dialog/content.h"
#include "core/core_label.h"

#include <QtCore/QPointer>
#include <QtWidgets/QPushButton>

namespace Dialog {

// The label-stock library. Stand-in until the label stock dialogs are
// built: no catalogue, only its close and back buttons and the choice of
// a stock handed in.
class LabelLibrary final : public Content {
public:
	struct Option {
		QString presetText;
		bool closeShown = true;
		// Back closes the library and opens the new-label chooser.
		bool backShown = false;
		// A chosen stock replaces the current label's instead of making a
		// new label.
		bool switchMode = false;
	};

	LabelLibrary(const Option &option, QWidget *parent);

	[[nodiscard]] const Option &option() const {
		return _option;
	}
	[[nodiscard]] QPushButton *closeButton() const {
		return _close.data();
	}
	[[nodiscard]] QPushButton *backButton() const {
		return _back.data();
	}
	// The user chose `label`.
	void choose(Core::Label label);

protected:
	void prepare() override;
	void resizeEvent(QResizeEvent *e) override;

private:
	const Option _option;
	QPointer<QPushButton> _close;
	QPointer<QPushButton> _back;

};

} // namespace Dialog
