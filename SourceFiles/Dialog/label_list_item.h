#pragma once

#include "core/core_label.h"
#include "rpl/event_stream.h"
#include "rpl/producer.h"

#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

namespace Dialog {

// One label stock as a card: its preview picture, name and size text.
// The library grid numbers its tiles from 0; the new-label chooser uses
// the large tile (-2) and the illustration placeholder (-1). A missing
// preview is queued on the label task's download queue with the tile's
// index, and the owner calls loadBg() again when it is announced.
class LabelListItem final : public QWidget {
public:
	static constexpr auto kPlaceholder = -1;
	static constexpr auto kLarge = -2;

	LabelListItem(int index, QWidget *parent);

	// Copies the record, then initLabel().
	void initLabel(Core::Label *label);
	// Picture size and texts from _label, then loadBg(true).
	void initLabel();
	// Shows the preview from disk or the white placeholder; queues a
	// download of a missing preview only with `allowDownload`.
	void loadBg(bool allowDownload);

	[[nodiscard]] rpl::producer<Core::Label> clicks() const {
		return labelClicked.events();
	}
	[[nodiscard]] int index() const {
		return _index;
	}
	[[nodiscard]] bool initialised() const {
		return _initialised;
	}
	[[nodiscard]] bool highlighted() const {
		return _highlighted;
	}
	[[nodiscard]] QSize pictureSize() const {
		return _pictureSize;
	}
	[[nodiscard]] QRect pictureArea() const {
		return _pictureArea;
	}
	[[nodiscard]] QRect textArea() const {
		return _textArea;
	}
	[[nodiscard]] const QLabel &nameLabel() const {
		return _nameLabel;
	}
	[[nodiscard]] const QLabel &sizeLabel() const {
		return _sizeLabel;
	}
	[[nodiscard]] const QLabel &pictureLabel() const {
		return _pictureLabel;
	}

	// Takes up to `by` pixels from the large tile's picture area for a
	// window lower than its dialog (0 gives them back): the tile is as
	// much lower, its picture box keeps its proportions and the picture
	// area keeps at least half its height. Returns what it took.
	int shortenPicture(int by);

	// The picture box of a tile of this index: 240 x 152 on the large
	// tile, 144 x 76 on a grid tile (before scaling).
	[[nodiscard]] static QSize PictureBox(int index);
	// The picture size of a label of width x height mm in that box.
	[[nodiscard]] static QSize FitPicture(double width, double height, QSize box);

	// Owned by the tile; the owner assigns it before initLabel().
	Core::Label _label;
	// Entering the tile turns the theme-coloured border on.
	bool _hoverHighlight = true;

protected:
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;
	void enterEvent(QEvent *e) override;
	void leaveEvent(QEvent *e) override;
	void mousePressEvent(QMouseEvent *e) override;

private:
	// PictureBox of this tile, narrowed with its shortened picture area.
	[[nodiscard]] QSize pictureBox() const;
	void showPicture(const QPixmap &picture);

	bool _highlighted = false;
	bool _initialised = false;
	int _index = 0;
	// Pixels the picture area gave up.
	int _shortBy = 0;
	QLabel _nameLabel;
	QLabel _sizeLabel;
	QLabel _pictureLabel;
	QSize _pictureSize = QSize(-1, -1);
	QRect _pictureArea;
	QRect _textArea;
	rpl::event_stream<Core::Label> labelClicked;

};

} // namespace Dialog
