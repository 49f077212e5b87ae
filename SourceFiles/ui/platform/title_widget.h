#pragma once

#include "ui/widgets/rp_widget.h"
#include "styles/style_basic.h"

#include <gsl/pointers>

namespace style {
struct WindowTitle;
} // namespace style

namespace Ui::Platform {

// The custom title strip at the top of a window. It fills itself with the
// title colours; the text is kept for the helper, not drawn.
class TitleWidget : public RpWidget {
public:
	TitleWidget(gsl::not_null<RpWidget*> parent, int height);
	~TitleWidget();

	[[nodiscard]] const style::WindowTitle &st() const {
		return *_st;
	}
	void setStyle(const style::WindowTitle &st);

	[[nodiscard]] const QString &text() const {
		return _text;
	}
	// True when the text changed.
	bool setText(const QString &text);

	[[nodiscard]] const style::TextStyle &textStyle() const {
		return _textStyle;
	}

protected:
	void mouseDoubleClickEvent(QMouseEvent *e) override;
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	void init(gsl::not_null<RpWidget*> parent, int height);

	gsl::not_null<const style::WindowTitle*> _st;
	style::TextStyle _textStyle;
	QString _text;

};

} // namespace Ui::Platform
