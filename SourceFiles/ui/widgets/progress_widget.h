#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

class QMovie;

namespace style {
struct ProgressBar;
} // namespace style

namespace Ui {

enum class ProgressStyle {
	Bar = 0,
	Ring = 1,
};

// The arc of `current` of `total` steps, clockwise from the top, in
// sixteenths of a degree; a full circle at most.
[[nodiscard]] int ProgressArcSpan(int current, int total);

// The label of the waiting animation; it tells when it is shown and
// hidden, so that the animation runs only while it can be seen.
class ProgressGifLabel final : public QLabel {
	Q_OBJECT

public:
	using QLabel::QLabel;
	~ProgressGifLabel();

Q_SIGNALS:
	void shownEvent();
	void hiddenEvent();

protected:
	void showEvent(QShowEvent *e) override;
	void hideEvent(QHideEvent *e) override;

};

// The progress of a long operation: a ring with the percentage inside and
// an intro text and a count below, or, with no total, a waiting
// animation. It may cover its whole parent with a dim overlay and swallow
// the input meant for what lies below.
class ProgressWidget final : public QWidget {
public:
	ProgressWidget(QWidget *parent, const style::ProgressBar &st);
	~ProgressWidget();

	// A total below 1 shows the waiting animation instead of the ring.
	void initProgress(
		int total,
		ProgressStyle style,
		bool showIntro,
		bool showPercent,
		bool showCount,
		bool coverParent);
	void startProgress();
	// Clamped to 0 ... total.
	void setProgress(int current);

	void setOverlayRadius(int radius);
	void setOverlayColor(const QColor &color);
	void setBlockInput(bool block);

	[[nodiscard]] int total() const {
		return _total;
	}
	[[nodiscard]] int current() const {
		return _current;
	}
	[[nodiscard]] bool indeterminate() const {
		return _indeterminate;
	}
	// The waiting animation and the label that shows it.
	[[nodiscard]] QLabel *spinnerLabel() const {
		return _gifLabel;
	}
	[[nodiscard]] QMovie *spinner() const {
		return _movie;
	}
	[[nodiscard]] QColor overlayColor() const {
		return _overlayColor;
	}

protected:
	bool event(QEvent *e) override;
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;
	void showEvent(QShowEvent *e) override;

private:
	void refresh();
	void resizeToTarget();
	[[nodiscard]] QSize targetSize() const;
	void paintRing(QPainter &p, int left);
	void paintBar(QPainter &p, int left);

	int _total = 1;
	int _current = 0;
	bool _showCount = true;
	bool _showPercent = true;
	bool _showIntro = true;
	bool _coverParent = true;
	ProgressStyle _style = ProgressStyle::Ring;
	const style::ProgressBar *_st = nullptr;
	QLabel *_introLabel = nullptr;
	QLabel *_countLabel = nullptr;
	QLabel *_percentLabel = nullptr;
	ProgressGifLabel *_gifLabel = nullptr;
	QMovie *_movie = nullptr;
	bool _indeterminate = false;
	int _overlayRadius = 0;
	QColor _overlayColor = QColor(0, 0, 0, 128);
	bool _blockInput = false;

};

} // namespace Ui
