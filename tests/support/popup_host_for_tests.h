#pragma once

#include "ui/widgets/popup_host.h"

namespace Tests {

// The widget library's host for suites without the application: every
// answer is a field the test sets. Installed while it lives; the host
// before it comes back afterwards.
class PopupHostForTests final : public Ui::PopupHost {
public:
	PopupHostForTests();
	PopupHostForTests(const PopupHostForTests &other) = delete;
	PopupHostForTests &operator=(const PopupHostForTests &other) = delete;
	~PopupHostForTests();

	bool quitting() const override {
		return quittingApp;
	}
	bool chineseInterface() const override {
		return chinese;
	}
	QWidget *mainWindow() const override {
		return window;
	}
	QWidget *mainWidget() const override {
		return main;
	}
	Ui::PropertyPageGeometry propertyPage() const override {
		return page;
	}

	bool quittingApp = false;
	bool chinese = false;
	QWidget *window = nullptr;
	QWidget *main = nullptr;
	Ui::PropertyPageGeometry page;

private:
	Ui::PopupHost *_previous = nullptr;

};

} // namespace Tests
