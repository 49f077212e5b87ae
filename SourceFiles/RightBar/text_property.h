#pragma once

#include "ui/widgets/rp_widget.h"

#include <QtCore/QRectF>
#include <QtCore/QStringList>
#include <QtGui/QFont>
#include <QtWidgets/QLabel>

namespace Ui {
class ComboBox;
class CustomDoubleSpinBox;
class DropDownController;
class IconButton;
class Label;
class SwitchButton;
} // namespace Ui

namespace RightBar {

// The hover tip of the invert switch: what inverting looks like, and a
// warning about overheating.
class TextHighlightTips final : public Ui::RpWidget {
public:
	explicit TextHighlightTips(QWidget *parent);

	[[nodiscard]] Ui::Label *caption() const {
		return _caption.data();
	}
	[[nodiscard]] QWidget *sampleBox() const {
		return _sampleBox.data();
	}
	[[nodiscard]] Ui::Label *before() const {
		return _before.data();
	}
	[[nodiscard]] Ui::Label *after() const {
		return _after.data();
	}
	[[nodiscard]] QLabel *warning() const {
		return _warning.data();
	}

private:
	object_ptr<Ui::Label> _caption;
	object_ptr<QWidget> _sampleBox;
	object_ptr<QLabel> _sampleImage;
	object_ptr<Ui::Label> _before;
	object_ptr<Ui::Label> _after;
	object_ptr<QLabel> _warning;

};

// The text style controls that the text-like pages embed. The row builds,
// lays out and paints them; the owner page fills and wires the controls.
class TextProperty final : public Ui::RpWidget {
public:
	TextProperty(QWidget *parent, bool compact, int maxFontSize);

	// One step of the size box towards the sign of `direction`.
	void changeFontSizeBy(int direction);
	void setAutoFontSizeVisible(bool visible);

	[[nodiscard]] bool compact() const {
		return _compact;
	}
	[[nodiscard]] QRectF styleFrame() const {
		return _styleFrame;
	}
	[[nodiscard]] QRectF alignFrame() const {
		return _alignFrame;
	}
	[[nodiscard]] QRectF directionFrame() const {
		return _directionFrame;
	}

	// The sizes offered in the size box, for the mode and maximum.
	[[nodiscard]] static QStringList FontSizeList(
		bool compact,
		int maxFontSize);

	object_ptr<Ui::DropDownController> _fontFamily;
	object_ptr<Ui::ComboBox> _fontSize;
	object_ptr<Ui::IconButton> _fontSizeUp;
	object_ptr<Ui::IconButton> _fontSizeDown;
	object_ptr<Ui::Label> _title;
	object_ptr<Ui::IconButton> _italic;
	object_ptr<Ui::IconButton> _bold;
	object_ptr<Ui::IconButton> _underline;
	object_ptr<Ui::IconButton> _alignLeft;
	object_ptr<Ui::IconButton> _alignCenter;
	object_ptr<Ui::IconButton> _alignRight;
	object_ptr<Ui::IconButton> _alignJustify;
	object_ptr<Ui::Label> _rowSpacingLabel;
	object_ptr<Ui::CustomDoubleSpinBox> _rowSpacing;
	object_ptr<Ui::Label> _letterSpacingLabel;
	object_ptr<Ui::CustomDoubleSpinBox> _letterSpacing;
	object_ptr<Ui::Label> _directionLabel;
	object_ptr<Ui::IconButton> _horizontal;
	object_ptr<Ui::IconButton> _vertical;
	object_ptr<Ui::Label> _highlightLabel;
	object_ptr<Ui::IconButton> _highlightTipsIcon;
	object_ptr<Ui::SwitchButton> _highlight;
	object_ptr<Ui::Label> _autoFontSizeLabel;
	object_ptr<Ui::SwitchButton> _autoFontSize;
	object_ptr<QWidget> _autoFontSizeLine;

protected:
	void paintEvent(QPaintEvent *e) override;
	int resizeGetHeight(int newWidth) override;

private:
	void stepFontSize(int direction);
	void previewFontSize(int direction);
	void commitFontSizePreview();

	QRectF _styleFrame;
	QRectF _alignFrame;
	QRectF _directionFrame;
	QFont _labelFont;
	bool _compact = false;

};

} // namespace RightBar
