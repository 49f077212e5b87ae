#pragma once

#include "Dialog/content.h"

#include <QtCore/QString>

#include <functional>

class QLabel;

namespace Ui {
class CheckBox;
class IconButtonOld;
class PushButton;
} // namespace Ui

namespace Dialog {

// The prompt shown when the printer's loaded label stock is not the one
// of the current label. The general form offers to switch the label to
// the loaded stock ("Switch", with "Apply to all windows" when several
// tabs are open) or to keep it ("Ignore"); the cable form tells that the
// loaded stock does not fit the cable editor and offers "Exit",
// "Continue" and "Open General Canvas". Every button closes the prompt
// first and then calls back; the close button only closes. Made in
// the general form, it asks the catalogue for the offered stock, waiting
// at most kDetailWaitMs in a local event loop, and warns that a
// continuous stock drops the mirror effect of the current label.
class SwitchLabel final : public Content {
public:
	struct Option {
		QString title;
		bool showApplyAll = false;
		QString labelName;
		bool cableEditor = false;
	};

	SwitchLabel(
		const Option &option,
		std::function<void(bool)> switchCallback,
		std::function<void()> ignoreCallback,
		QWidget *parent,
		std::function<void()> exitCallback = nullptr,
		std::function<void()> openGeneralCallback = nullptr);
	~SwitchLabel();

	[[nodiscard]] const Option &option() const {
		return _option;
	}
	[[nodiscard]] QLabel *titleLabel() const;
	[[nodiscard]] QLabel *subtitleLabel() const;
	[[nodiscard]] Ui::CheckBox *applyToAll() const;
	[[nodiscard]] Ui::PushButton *primaryButton() const;
	[[nodiscard]] Ui::PushButton *secondButton() const;
	[[nodiscard]] Ui::PushButton *continueButton() const;
	[[nodiscard]] Ui::IconButtonOld *closeButton() const;

	// Recomputes the heights of both texts and the prompt's size.
	void updateDialogSize();

	// Set when the printer's label check must run again once the editor
	// is shown; main thread.
	static bool isNeedCheckedAgain;

	// How long preparing waits for the catalogue's answer.
	static constexpr auto kDetailWaitMs = 5000;

protected:
	void resizeEvent(QResizeEvent *e) override;
	void prepare() override;

private:
	void checkLabelDetail();
	// Closes the prompt, then runs `callback`, which may outlive it.
	void press(std::function<void()> callback);

	Option _option;
	object_ptr<QLabel> _title;
	object_ptr<QLabel> _subtitle;
	object_ptr<Ui::CheckBox> _applyToAll;
	object_ptr<Ui::PushButton> _primary;
	object_ptr<Ui::PushButton> _second;
	object_ptr<Ui::PushButton> _continue;
	object_ptr<Ui::IconButtonOld> _close;
	std::function<void(bool)> switchCallback;
	std::function<void()> ignoreCallback;
	std::function<void()> exitCallback;
	std::function<void()> openGeneralCallback;

};

} // namespace Dialog
