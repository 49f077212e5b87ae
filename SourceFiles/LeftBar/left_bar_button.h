#pragma once

#include "core/graphics_type.h"
#include "ui/widgets/rp_widget.h"

#include <memory>

namespace style {
struct LeftBarButton;
} // namespace style

namespace LeftBar {

// One palette entry: its picture over its caption. A click places the
// entry's element kind, a drag carries it to the canvas.
class Button final : public Ui::RpWidget {
	Q_OBJECT

public:
	Button(
		QWidget *parent,
		const Core::GraphicsType &type,
		const QString &text,
		const style::LeftBarButton &st,
		int columnWidth);
	~Button();

	[[nodiscard]] Core::GraphicsType graphicsType() const;
	[[nodiscard]] const QString &text() const;
	[[nodiscard]] bool isHovered() const;
	[[nodiscard]] bool isPressed() const;

	// The entry cannot be dragged: a drag gesture shows the forbidden
	// cursor, and its release still clicks.
	bool dragDisabled = false;

Q_SIGNALS:
	void clicked();
	void doubleClicked();
	void pressed();

protected:
	void mousePressEvent(QMouseEvent *e) override;
	void mouseReleaseEvent(QMouseEvent *e) override;
	void mouseDoubleClickEvent(QMouseEvent *e) override;
	void mouseMoveEvent(QMouseEvent *e) override;
	void paintEvent(QPaintEvent *e) override;
	void enterEventHook(QEvent *e) override;
	void leaveEventHook(QEvent *e) override;

private:
	struct Impl;

	void startDrag();

	const std::unique_ptr<Impl> _impl;

};

// The grip cursor of a press and a drag, from ":/LeftBar/mouseGrip" in
// the file of the current scale; null when the picture is missing.
[[nodiscard]] QPixmap GripPixmap();

} // namespace LeftBar
