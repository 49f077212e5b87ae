#pragma once

#include "core/graphics_type.h"
#include "ui/abstract_button.h"

namespace style {
struct LeftBarButton;
} // namespace style

namespace LeftBar {

// One element button of the palette: the kind it places and its name.
// Stand-in until the palette is built: its picture over the name.
class Button final : public Ui::AbstractButton {
public:
	Button(
		QWidget *parent,
		const style::LeftBarButton &st,
		Core::GraphicsType type,
		const QString &text);

	[[nodiscard]] Core::GraphicsType type() const {
		return _type;
	}
	[[nodiscard]] const QString &text() const {
		return _text;
	}

protected:
	void paintEvent(QPaintEvent *e) override;

private:
	const style::LeftBarButton &_st;
	const Core::GraphicsType _type;
	const QString _text;

};

} // namespace LeftBar
