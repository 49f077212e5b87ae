#pragma once

#include "RightBar/page.h"

#include <QtCore/QPointer>

class QStackedWidget;

namespace RightBar {

class RightBar;

// The page of serial-number items, host of the page of their display
// kind. Stand-in until the text property pages are built: its form only
// embeds that page.
class SerialNumber : public Page {
public:
	class Inner;

	SerialNumber(QWidget *parent, RightBar *panel);

	[[nodiscard]] PageType type() const override {
		return SerialNumberPage;
	}
	void onUndoCommand(
		int id,
		Graphics::Item::Command::Action action) override;

	[[nodiscard]] Inner *inner() const;

private:
	QPointer<Inner> _inner;

};

class SerialNumber::Inner final : public Ui::RpWidget {
public:
	Inner(SerialNumber *page, RightBar *panel);

	// Moves `page` into this form, in a stack as tall as the page asks.
	void setCurrentPage(Page *page);
	[[nodiscard]] Page *currentPage() const;

protected:
	int resizeGetHeight(int newWidth) override;

private:
	SerialNumber *_page = nullptr;
	QStackedWidget *_stack = nullptr;

};

} // namespace RightBar
