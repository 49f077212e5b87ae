#pragma once

#include "ui/style/style_core_image.h"
#include "ui/widgets/rp_widget.h"

#include <QtCore/QPointF>
#include <QtCore/QPointer>
#include <QtCore/QRectF>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtWidgets/QWidget>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QPainter;
class QPushButton;

namespace Dialog {
class EditorWindow;
} // namespace Dialog

namespace Ui {
class IconButton;
class Label;
class PushButton;
} // namespace Ui

namespace style {
struct NewbieLabelGuide;
} // namespace style

// The first-use guides: one dimming layer over the main widget with a
// hole around the widget a step talks about, the step's panel beside it
// and an "Exit tutorial?" strip for clicks on the dimmed area.
namespace Dialog::NewbieGuide {

// Where a step goes. Placement (only with `clip`): 0 above and centred,
// 1 below and centred, 2 left and centred, 3 left with tops level, any
// other value right with tops level. Without `mask` the layer is just the
// panel: nothing is dimmed and clicks beside it reach the window.
struct NewbieGuideLayerOption {
	QWidget *target = nullptr;
	bool clip = true;
	bool expand = true;
	int placement = 4;
	bool mask = true;
};

class NewbieGuideLayer;

// The base of every step panel.
class NewbieGuideLayerContent : public QWidget {
public:
	explicit NewbieGuideLayerContent(QWidget *parent);
	~NewbieGuideLayerContent();

	// Null keeps the close button's own icon.
	[[nodiscard]] virtual const style::image *closeButtonImage() const;
	// (0, 0) stands for the top right corner inset by the layer's margin.
	[[nodiscard]] virtual QPoint closeButtonPos() const;
	[[nodiscard]] virtual QColor clipBorderColor() const;
	[[nodiscard]] virtual int guideWidgetWidth() const;
	[[nodiscard]] virtual int guideWidgetHeight() const;
	// Called before the step is placed, with the room the window leaves
	// it beside its target: a step larger than that gives up the size of
	// its video, which keeps its proportions, so that its texts and
	// buttons stay in the window.
	virtual void fitInto(QSize room);

	// Which step of its guide this panel is; -1 until it is shown.
	[[nodiscard]] int index() const {
		return _index;
	}
	// Held weakly: a target that goes closes the step on the next resize.
	[[nodiscard]] QWidget *target() const {
		return _target.data();
	}
	[[nodiscard]] Ui::IconButton *closeButton() const;

protected:
	void mousePressEvent(QMouseEvent *e) override;
	void showEvent(QShowEvent *e) override;

	// The exit strip goes when the panel is used.
	void closeExitTip();

private:
	friend class NewbieGuideLayer;
	friend void showLayer(
		object_ptr<NewbieGuideLayerContent> content,
		NewbieGuideLayerOption option,
		int index);

	object_ptr<Ui::IconButton> _closeButton;
	int _index = -1;
	QPointer<QWidget> _target;

};

// A step panel with a card: the title and the description in the
// record's styles, the step's number and "/total", Back on a step that
// goes back, and the forward button (Next or Done). Back calls back() and
// the forward button forward().
class StepGuide : public NewbieGuideLayerContent {
public:
	[[nodiscard]] Ui::Label *title() const;
	[[nodiscard]] Ui::Label *description() const;
	[[nodiscard]] Ui::Label *stepNumber() const;
	[[nodiscard]] Ui::Label *stepTotal() const;
	// Null on a step without one.
	[[nodiscard]] QPushButton *backButton() const;

protected:
	struct Texts {
		QString title;
		QString description;
		QString number;
		QString total;
		QString forward;
		// Empty: no Back.
		QString back;
	};
	StepGuide(
		QWidget *parent,
		const style::NewbieLabelGuide &st,
		const Texts &texts);
	~StepGuide();

	[[nodiscard]] Ui::PushButton *forwardButton() const;
	// The card's footer row (StepFooter).
	[[nodiscard]] QHBoxLayout *footer(int backSpacing, int inset) const;
	// Measures the description again: how much taller it became than at
	// the last measure (negative when shorter).
	[[nodiscard]] int remeasureText();
	// How much the description takes past its record's minimum.
	[[nodiscard]] int textExtra() const {
		return _textExtra;
	}

	virtual void back();
	virtual void forward() = 0;

private:
	object_ptr<Ui::Label> _title;
	object_ptr<Ui::Label> _description;
	object_ptr<Ui::Label> _stepNumber;
	object_ptr<Ui::Label> _stepTotal;
	object_ptr<QPushButton> _backButton;
	object_ptr<Ui::PushButton> _forwardButton;
	QFont _font;
	int _textExtra = 0;

};

// The "Exit tutorial?" strip: "Confirm" leaves the tutorial, the cross
// only hides the strip.
class NewbieGuideLayerTip final : public QWidget {
public:
	explicit NewbieGuideLayerTip(QWidget *parent);

	[[nodiscard]] Ui::PushButton *confirmButton() const;
	[[nodiscard]] Ui::IconButton *closeButton() const;
	[[nodiscard]] Ui::Label *question() const;

protected:
	void paintEvent(QPaintEvent *e) override;

private:
	object_ptr<Ui::Label> _question;
	object_ptr<Ui::PushButton> _confirm;
	object_ptr<Ui::IconButton> _close;
	object_ptr<QLabel> _divider;

};

class NewbieGuideLayer final : public QWidget {
public:
	explicit NewbieGuideLayer(QWidget *parent);

	// Places `content` for `target`, makes it the layer's panel and shows
	// it.
	void refreshGuideWidget(
		NewbieGuideLayerOption option,
		QWidget *target,
		NewbieGuideLayerContent *content);

	[[nodiscard]] QRectF hole() const {
		return _hole;
	}
	[[nodiscard]] NewbieGuideLayerContent *content() const {
		return _content.data();
	}
	[[nodiscard]] NewbieGuideLayerTip *tip() const {
		return _tip.data();
	}
	[[nodiscard]] QPointF contentPos() const {
		return _contentPos;
	}
	[[nodiscard]] const NewbieGuideLayerOption &option() const {
		return _option;
	}
	[[nodiscard]] bool mask() const {
		return _mask;
	}
	[[nodiscard]] QColor borderColour() const {
		return _borderColour;
	}
	void setMask(bool mask) {
		_mask = mask;
	}
	void setOption(NewbieGuideLayerOption option) {
		_option = option;
	}

	// The width of the hole's outline at an interface scale in percent.
	[[nodiscard]] static int OutlineWidth(int scale);

protected:
	bool eventFilter(QObject *object, QEvent *e) override;
	void paintEvent(QPaintEvent *e) override;
	void showEvent(QShowEvent *e) override;
	void mousePressEvent(QMouseEvent *e) override;

private:
	void fitToParent();
	void followResize();

	QRectF _hole;
	QPointer<NewbieGuideLayerContent> _content;
	object_ptr<NewbieGuideLayerTip> _tip;
	QPointF _contentPos;
	NewbieGuideLayerOption _option;
	bool _mask = true;
	QColor _dimColour = QColor(0, 0, 0, 77);
	QColor _borderColour;

};

// The one layer; made by the first step, it lives with the main widget.
extern QPointer<NewbieGuideLayer> _newbieGuideLayer;

// Shows `content` as the current step (replacing a visible one); a null
// target shows nothing.
void showLayer(
	object_ptr<NewbieGuideLayerContent> content,
	NewbieGuideLayerOption option,
	int index);

// Hides the current panel and the layer when they are visible.
void closeLayer();
// Whether a guide step is on screen.
[[nodiscard]] bool layerVisible();

// The exit strip's "Confirm" (null `step`: the layer's panel) and a
// panel's close button: records the step's skip event, marks its guide
// done and closes the layer.
void leaveTutorial(NewbieGuideLayerContent *step);

// The editor guide's steps: index 0 to 4, each with its target in the
// main widget's current editor kind. A missing target shows nothing.
void showEditorStep(int index);

// The guide's usage event; nothing while the privacy switch is off.
void RecordEvent(const QString &key, const QString &value);
// Stores a guide state and writes the settings file.
void StoreHomeGuideDone();
void StoreEditorGuideDone();
void StoreContinueGuideDone();

// The editor window the guides live in, null without one.
[[nodiscard]] EditorWindow *GuideEditorWindow();

// The outline of a hole, drawn around `frame`.
void PaintFrameOutline(QPainter &p, QRectF frame, QColor colour, int radius);

// A label's text, changed only when it differs.
void SetLabelText(Ui::Label *label, const QString &text);
// The height a step's description takes past its record's minimum: the
// lines of a longer translation, which the step's card grows by.
[[nodiscard]] int TextExtraHeight(const Ui::Label *label);
// The flat "Back" of the editor steps, in the family of `font`.
void StyleBackButton(QPushButton *button, const QFont &font);
// The footer row of a step's card: the step's number and "/total", then
// Back (when there is one), `backSpacing` and the forward button at the
// right; `inset` (when not 0) at both ends.
[[nodiscard]] QHBoxLayout *StepFooter(
	Ui::Label *number,
	Ui::Label *total,
	QPushButton *back,
	QWidget *forward,
	int backSpacing,
	int inset);
// Adds `widget` to `column` on a row of its own, `inset` from the left.
void AddInsetRow(QBoxLayout *column, QWidget *widget, int inset);
// The width of an image at the current scale, its widest part.
[[nodiscard]] int ImageWidth(const style::image &image);
// Draws `image` scaled into `rect`.
void PaintImage(QPainter &p, const style::image &image, QRect rect);

// The video of a step: "qrc:/Dialog/<group>_<number>.mp4", the group by
// the interface language.
[[nodiscard]] QString VideoUrl(int number);

} // namespace Dialog::NewbieGuide
