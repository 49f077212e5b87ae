#pragma once

#include "Dialog/content.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>

namespace Ui {
class CheckBox;
} // namespace Ui

namespace Dialog {

// The prompt shown when the printer's loaded label stock is not the one
// of the current label. The ordinary form offers to switch the label to
// the loaded stock ("Switch", with "Apply to all windows" when several
// tabs are open) or to keep it ("Ignore"); the incompatible form tells
// that the loaded stock does not fit the cable editor and offers "Open
// General Canvas", "Exit" and "Continue". Every button closes the prompt
// first and then calls back; the close button only closes. Made in the
// ordinary form, it asks the catalogue for the offered stock and waits
// for the answer, at most kDetailWaitMs, in a local event loop: its maker
// checks afterwards that the prompt is still wanted.
class SwitchLabel final : public Content {
public:
	struct Option {
		QString text;
		bool multipleWindows = false;
		QString labelName;
		bool incompatible = false;
	};

	SwitchLabel(
		const Option &option,
		std::function<void(bool)> switched,
		std::function<void()> continued,
		QWidget *parent,
		std::function<void()> exited = nullptr,
		std::function<void()> openGeneral = nullptr);

	[[nodiscard]] const Option &option() const {
		return _option;
	}
	// The size text of the offered stock, as the catalogue gave it while
	// the prompt was prepared; empty when it did not answer in time.
	[[nodiscard]] const QString &stockSize() const {
		return _stockSize;
	}

	// Set when the printer's label check must run again once the editor
	// is shown; main thread.
	static bool isNeedCheckedAgain;

	// How long preparing waits for the catalogue's answer.
	static constexpr auto kDetailWaitMs = 5000;

protected:
	void prepare() override;
	void paintEvent(QPaintEvent *e) override;

private:
	void askCatalogue();
	// Closes the prompt, then runs `callback`, which may outlive it.
	void press(std::function<void()> callback);

	Option _option;
	std::function<void(bool)> _switched;
	std::function<void()> _continued;
	std::function<void()> _exited;
	std::function<void()> _openGeneral;
	QPointer<Ui::CheckBox> _applyToAll;
	QString _stockSize;

};

} // namespace Dialog
