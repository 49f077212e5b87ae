#pragma once

namespace ToolBar {

// The printer list popup. Until it is built this only names its parts:
// the section headers, the warning line and the rows, each of which is
// used under a plain parent that stands for the list.
class DeviceView {
public:
	class state_view;
	class waringInfoView;
	class device_item;

	// A printer list exists; main thread.
	static bool _isOpen;

};

} // namespace ToolBar

class QFont;
class QIcon;
class QImage;
class QLabel;
class QPixmap;
class QString;

namespace ToolBar {

// A design size of the printer list at the interface scale.
[[nodiscard]] int DevicePx(int value);

// The application's font in the list's family, at a design pixel size.
[[nodiscard]] QFont DeviceFont(int pixelSize, int weight);

// Shows `text` on the label's one line, cut with "…" when it is wider than
// the label, whose whole text then becomes its tooltip. The label's width
// and font must be final.
void SetElidedText(QLabel *label, const QString &text);

// A resource picture at the interface scale, as an icon.
[[nodiscard]] QIcon DeviceIcon(const QString &base);

// `image` fitted into a box of `width` × `height` at the screen's ratio,
// marked with the interface's ratio; `ratio` is the widget's.
[[nodiscard]] QPixmap FitPicture(
	const QImage &image,
	int width,
	int height,
	double ratio);

} // namespace ToolBar
