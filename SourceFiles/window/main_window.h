#pragma once

#include "ui/platform/rp_window.h"
#include "core/core_settings.h"

#include "rpl/event_stream.h"

#include <gsl/pointers>

namespace Window {

class Controller;

// The platform-neutral part of the one top-level window: a body widget
// over the helper's body, palette following, the start geometry and the
// hooks the platform and editor layers fill.
class MainWindow : public Ui::RpWindow {
public:
	explicit MainWindow(gsl::not_null<Controller*> controller);
	~MainWindow();

	// Completes the window once every layer is constructed.
	void init();

	[[nodiscard]] gsl::not_null<Controller*> controller() const {
		return _controller;
	}
	[[nodiscard]] Ui::RpWidget *bodyWidget() const {
		return _body.data();
	}
	[[nodiscard]] rpl::producer<> leaveEvents() const;

	void updatePalette();

	virtual bool isActiveForTrayMenu();
	virtual void fixOrder();
	virtual void setInnerFocus();
	virtual void updateWindowIcon() = 0;
	virtual void updateControlsGeometry();
	virtual void checkActivation();
	virtual void closeWithoutDestroy();
	virtual void updateGlobalMenuHook();
	virtual void createGlobalMenu();
	virtual void workmodeUpdated(Core::Settings::WorkMode mode);
	[[nodiscard]] virtual bool initGeometryFromSystem();
	[[nodiscard]] virtual QRect computeDesktopRect() const;

protected:
	void leaveEventHook(QEvent *e) override;

	// The height the platform layer keeps for its own row above the body
	// (the menu bar where the system shows none); the body's minimum size
	// holds below it.
	[[nodiscard]] virtual int bodyTop() const;

	virtual void initHook();
	virtual void handleVisibleChangedHook(bool visible);
	virtual void clearWidgetsHook();
	virtual void stateChangedHook(Qt::WindowState state);
	virtual void unreadCounterChangedHook();

private:
	void initStartGeometry();
	[[nodiscard]] QSize minimumWindowSize() const;

	const gsl::not_null<Controller*> _controller;
	object_ptr<Ui::RpWidget> _body;
	bool _isActive = false;
	rpl::event_stream<> _leaveEvents;

};

} // namespace Window
