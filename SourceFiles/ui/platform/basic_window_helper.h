#pragma once

#include "base/basic_types.h"
#include "base/flags.h"
#include "rpl/producer.h"

#include <QtCore/QMargins>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QString>

#include <gsl/pointers>

#include <memory>

class QPoint;

namespace style {
struct WindowTitle;
struct TextStyle;
} // namespace style

namespace Graphics {
class View;
} // namespace Graphics

namespace Ui {

class RpWidget;
class RpWindow;

// What a drag or a double click does at a point of the window body.
enum class WindowTitleHitTestFlag {
	None = 0x00,
	Move = 0x01,
	Maximize = 0x02,
	FullScreen = 0x04,
};
inline constexpr bool is_flag_type(WindowTitleHitTestFlag) {
	return true;
}
using WindowTitleHitTestFlags = base::flags<WindowTitleHitTestFlag>;

namespace Platform {

// Nothing produces or reads these yet beyond the streams below.
struct HitTestRequest {
	QPoint *point = nullptr;
	int result = 0;
};

enum class HitTestResult {
	None = 0,
};

// The defaults of every window helper operation: the window is its own
// body and the system draws the frame and the title.
class BasicWindowHelper {
public:
	explicit BasicWindowHelper(gsl::not_null<RpWidget*> window);
	BasicWindowHelper(const BasicWindowHelper &other) = delete;
	BasicWindowHelper &operator=(const BasicWindowHelper &other) = delete;
	virtual ~BasicWindowHelper();

	virtual void initInWindow(gsl::not_null<RpWindow*> window);
	[[nodiscard]] virtual gsl::not_null<RpWidget*> body();
	[[nodiscard]] virtual QMargins frameMargins();
	[[nodiscard]] virtual int additionalContentPadding() const;
	[[nodiscard]] virtual rpl::producer<int> additionalContentPaddingValue() const;
	[[nodiscard]] virtual rpl::producer<HitTestRequest*> hitTestRequests() const;
	[[nodiscard]] virtual rpl::producer<HitTestResult> systemButtonOver() const;
	[[nodiscard]] virtual rpl::producer<HitTestResult> systemButtonDown() const;
	virtual void setTitle(const QString &title);
	virtual void setTitleStyle(const style::WindowTitle &st);
	virtual void setNativeFrame(bool enabled);
	virtual void setMinimumSize(QSize size);
	virtual void setFixedSize(QSize size);
	virtual void setStaysOnTop(bool enabled);
	virtual void setGeometry(QRect rect);
	virtual void showFullScreen();
	virtual void showNormal();
	virtual void showMaximized();
	virtual void close();
	[[nodiscard]] virtual int manualRoundingRadius() const;
	[[nodiscard]] virtual const style::TextStyle &titleTextStyle() const;
	virtual void updateTitleMenuBar(Graphics::View *view);

	// The first test also sets up the title-area mouse handling; later
	// calls only replace the test.
	void setTitleAreaTest(Fn<WindowTitleHitTestFlags(QPoint)> test);

	[[nodiscard]] bool mousePressed() const {
		return _mousePressed;
	}

protected:
	[[nodiscard]] gsl::not_null<RpWidget*> window() const {
		return _window;
	}
	[[nodiscard]] WindowTitleHitTestFlags titleAreaTest(QPoint point) const;

	virtual void setupBodyTitleAreaEvents();

private:
	const gsl::not_null<RpWidget*> _window;
	Fn<WindowTitleHitTestFlags(QPoint)> _titleAreaTest;
	bool _mousePressed = false;
	bool _titleAreaEventsSet = false;

};

// The helper of this platform for a new top-level window.
[[nodiscard]] std::unique_ptr<BasicWindowHelper> CreateWindowHelper(
	gsl::not_null<RpWidget*> window);

} // namespace Platform
} // namespace Ui
