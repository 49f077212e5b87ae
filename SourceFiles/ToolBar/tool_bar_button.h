#pragma once

#include "base/basic_types.h"
#include "ui/abstract_button.h"

#include <memory>

namespace style {
struct ToolBarButton;
} // namespace style

namespace ToolBar {

// A command button of the editor tool bar: its picture over its caption,
// drawn from a style record that outlives the button.
class Button final : public Ui::AbstractButton {
public:
	Button(
		QWidget *parent,
		const QString &text,
		const style::ToolBarButton &st);
	~Button();

	// Runs when the pointer enters, before the button takes the hover.
	void setEnterCallback(Fn<void()> callback);

	[[nodiscard]] const QString &text() const;
	[[nodiscard]] QFont textFont() const;

	// Without its caption the button is its picture alone and the caption
	// is its tip: a tool bar too narrow for the captions keeps every
	// command in reach.
	void setCaptionShown(bool shown);
	[[nodiscard]] bool captionShown() const;

	// For a button that opens a popup, whose over picture is an open
	// arrow: from the first call on, that picture shows while the popup is
	// open, wherever the pointer is, and the plain one once it closed,
	// though the pointer still rests on the button.
	void setPopupOpen(bool open);

protected:
	void paintEvent(QPaintEvent *e) override;
	void enterEventHook(QEvent *e) override;
	void onStateChanged(State was, StateChangeSource source) override;

private:
	struct Impl;

	[[nodiscard]] int contentWidth() const;

	const std::unique_ptr<Impl> _impl;
	Fn<void()> _enterCallback;

};

} // namespace ToolBar
