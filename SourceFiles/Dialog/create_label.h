#pragma once

#include "Dialog/content.h"
#include "core/core_label.h"

#include <QtCore/QPointer>
#include <QtGui/QFont>

#include <memory>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPixmap;
class QPushButton;

namespace Ui {
class ComboBox;
class CustomDoubleSpinBox;
class RotatedLabel;
} // namespace Ui

namespace Dialog {

// The custom label stock: a name, a width and a height in the unit of the
// settings and the text output direction, with a preview of the
// proportions. OK stores the stock and publishes it on the created-label
// stream; Cancel closes, or returns to a new label-stock list when the
// dialog came from one (closeOnCancel false).
class CreateLabel final : public Content {
public:
	CreateLabel(const Core::Label &label, QWidget *parent, bool closeOnCancel);
	~CreateLabel();

	// Commits one size field: 1 the width, any other value the height.
	void set_spinbox(int which, double value);
	// Places the preview rectangle and its markers from the label.
	void setViewLabBg();

	[[nodiscard]] const Core::Label &label() const {
		return _label;
	}
	[[nodiscard]] QLineEdit *nameEdit() const {
		return _nameEdit;
	}
	[[nodiscard]] Ui::CustomDoubleSpinBox *widthBox() const {
		return _widthBox;
	}
	[[nodiscard]] Ui::CustomDoubleSpinBox *heightBox() const {
		return _heightBox;
	}
	[[nodiscard]] Ui::ComboBox *directionBox() const {
		return _directionBox;
	}
	[[nodiscard]] QLabel *preview() const {
		return _preview;
	}
	[[nodiscard]] QLabel *widthValue() const {
		return _widthValue;
	}
	[[nodiscard]] Ui::RotatedLabel *heightValue() const {
		return _heightValue;
	}
	[[nodiscard]] QLabel *heightLine() const {
		return _heightLine;
	}
	[[nodiscard]] QLabel *widthLine() const {
		return _widthLine;
	}
	[[nodiscard]] QSize previewSize() const {
		return { _previewWidth, _previewHeight };
	}

protected:
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;
	void prepare() override;

private:
	// Places the right panel's rows in the dialog's height.
	void placeFields();
	[[nodiscard]] bool inMillimetres() const;
	void setFontStyle(QWidget *widget, int pixelSize, int weight);
	void commitSpinBox(int which);
	void updateMeasure(int which, double value);
	void directionChanged(int index);
	void confirm();
	void cancel();

	QFont _font;
	bool _closeOnCancel = false;
	Ui::ComboBox *_directionBox = nullptr;
	QPushButton *_okButton = nullptr;
	QPushButton *_cancelButton = nullptr;
	QPushButton *_closeButton = nullptr;
	Ui::CustomDoubleSpinBox *_widthBox = nullptr;
	Ui::CustomDoubleSpinBox *_heightBox = nullptr;
	QPointer<QHBoxLayout> _layout;
	QWidget *_leftPanel = nullptr;
	QWidget *_rightPanel = nullptr;
	QString _spinBoxStyle;
	QLabel *_titleLabel = nullptr;
	QLabel *_nameCaption = nullptr;
	QLabel *_directionCaption = nullptr;
	QLabel *_widthCaption = nullptr;
	QLabel *_heightCaption = nullptr;
	QLineEdit *_nameEdit = nullptr;
	QLabel *_preview = nullptr;
	std::unique_ptr<QPixmap> _previewBackground;
	int _previewWidth = 0;
	int _previewHeight = 0;
	Ui::RotatedLabel *_heightValue = nullptr;
	QLabel *_widthValue = nullptr;
	QLabel *_heightTopTick = nullptr;
	QLabel *_heightBottomTick = nullptr;
	QLabel *_heightLine = nullptr;
	QLabel *_widthLeftTick = nullptr;
	QLabel *_widthRightTick = nullptr;
	QLabel *_widthLine = nullptr;
	QString _lineStyle;
	Core::Label _label;
	QString _unit;
	double _maxSize = 0.;
	double _minSize = 0.;
};

} // namespace Dialog
