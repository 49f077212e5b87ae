#pragma once

#include "ui/platform/basic_window_helper.h"

namespace Ui::Platform {

class TitleWidget;

// A helper that draws its own title strip over a full-size window and
// puts the content into a body below it. The native side (hiding the
// system title, closing the native window) is left to the platform
// helper, whose constructor repeats the forced title update once its own
// part exists.
class TitledWindowHelper : public BasicWindowHelper {
public:
	TitledWindowHelper(gsl::not_null<RpWidget*> window, int titleHeight);
	~TitledWindowHelper();

	[[nodiscard]] gsl::not_null<RpWidget*> body() override;
	[[nodiscard]] QMargins frameMargins() override;
	void setTitle(const QString &title) override;
	void setTitleStyle(const style::WindowTitle &st) override;
	void setMinimumSize(QSize size) override;
	void setFixedSize(QSize size) override;
	void setGeometry(QRect rect) override;
	void close() override;
	[[nodiscard]] const style::TextStyle &titleTextStyle() const override;
	void updateTitleMenuBar(Graphics::View *view) override;

	// The title strip shows only while it is wanted and its style has a
	// height; a forced update also tells the native side again.
	void updateCustomTitleVisibility(bool force);

	[[nodiscard]] TitleWidget *title() const {
		return _title;
	}

protected:
	// Full screen hides the custom title, leaving it shows it again.
	void setCustomTitleVisible(bool visible);

	virtual void setNativeTitleVisible(bool visible);
	// The window accepted its close event.
	virtual void closeNativeWindow();

private:
	void init();
	[[nodiscard]] int titleHeight() const;

	TitleWidget *_title = nullptr;
	RpWidget *_body = nullptr;
	bool _customTitleVisible = true;

};

} // namespace Ui::Platform
