#pragma once

#include "RightBar/form_page.h"
#include "core/core_label.h"
#include "rpl/event_stream.h"
#include "rpl/producer.h"

#include <QtCore/QPointer>
#include <QtCore/QSizeF>

#include <tuple>

class QLabel;
class QLineEdit;
class QTimer;

namespace Ui {
class ComboBox;
class CustomDoubleSpinBox;
class Label;
class ScrollArea;
class SwitchButton;
class TextSwitchEditor;
} // namespace Ui

namespace RightBar {

// The label information page: the stock of the current label, shown when
// nothing is selected. It edits a copy of the stock and reports it; the
// main widget applies it to the document.
class LabelInfo final : public FormPage {
public:
	class Inner;

	explicit LabelInfo(QWidget *parent);
	~LabelInfo();

	[[nodiscard]] PageType type() const override {
		return LabelInfoPage;
	}

	// Fills the form from the document's stock; reports nothing.
	void setLabelInfo(const Core::Label &label);
	[[nodiscard]] const Core::Label &labelInfo() const;
	[[nodiscard]] Inner *inner() const;

protected:
	void showEvent(QShowEvent *e) override;

private:
	QPointer<Inner> _inner;

};

class LabelInfo::Inner final : public Ui::RpWidget {
public:
	explicit Inner(QWidget *parent);
	~Inner();

	void setLabelInfo(const Core::Label &label);
	[[nodiscard]] const Core::Label &labelInfo() const {
		return _label;
	}

	// The canvas length of a continuous label in whole millimetres, shown
	// in the print-length field without a report.
	void setTemplateWidth(int width, bool unused = false);
	// Whether a continuous label's length follows its content; reports
	// nothing.
	void setLabelWidthAdaptive(bool adaptive);
	// Writes the edited width and height into the stored stock and
	// reports it with `kind` (1 width, 2 height, 3 direction).
	void refreshLabelInfo(int kind);
	// A label size in millimetres written into the height and width
	// fields in the display unit, without a report.
	void showLabelSize(QSizeF size);

	// (change kind, stored stock).
	[[nodiscard]] rpl::producer<std::tuple<int, Core::Label>> labelInfoChanged() const;
	// Whole millimetres.
	[[nodiscard]] rpl::producer<int> printLengthChanged() const;
	// True when the length follows the content.
	[[nodiscard]] rpl::producer<bool> widthAdaptiveChanged() const;

	[[nodiscard]] Ui::TextSwitchEditor *nameField() const {
		return _name;
	}
	[[nodiscard]] Ui::CustomDoubleSpinBox *widthField() const {
		return _width;
	}
	[[nodiscard]] Ui::CustomDoubleSpinBox *heightField() const {
		return _height;
	}
	[[nodiscard]] QLineEdit *sizeField() const {
		return _size;
	}
	[[nodiscard]] Ui::SwitchButton *printLengthSwitch() const {
		return _printLengthSwitch;
	}
	[[nodiscard]] Ui::CustomDoubleSpinBox *printLengthField() const {
		return _printLength;
	}
	[[nodiscard]] QWidget *tipBox() const {
		return _tipBox;
	}
	[[nodiscard]] Ui::Label *tipText() const {
		return _tipText;
	}
	[[nodiscard]] QLabel *tipIcon() const {
		return _tipIcon;
	}
	[[nodiscard]] Ui::ComboBox *directionField() const {
		return _direction;
	}
	[[nodiscard]] QLineEdit *paperTypeField() const {
		return _paperType;
	}
	[[nodiscard]] bool widthAdaptive() const {
		return _widthAdaptive;
	}
	[[nodiscard]] bool guideShown() const {
		return _guideShown;
	}

protected:
	int resizeGetHeight(int newWidth) override;
	void showEvent(QShowEvent *e) override;
	void hideEvent(QHideEvent *e) override;

private:
	void setupFields();
	void setupHandlers();
	void reportPrintLength();
	void openLabelLibrary();
	void guideStep(int state);
	void setFieldValue(Ui::CustomDoubleSpinBox *field, double millimetres);
	// The stored length, unless the field shows another value than the
	// stored one rounded to its decimals (the user changed it).
	[[nodiscard]] float readField(
		Ui::CustomDoubleSpinBox *field,
		float stored) const;
	[[nodiscard]] int tipHeight() const;

	Ui::Label *_nameCaption = nullptr;
	Ui::TextSwitchEditor *_name = nullptr;
	Ui::Label *_widthCaption = nullptr;
	Ui::CustomDoubleSpinBox *_width = nullptr;
	Ui::Label *_heightCaption = nullptr;
	Ui::CustomDoubleSpinBox *_height = nullptr;
	Ui::Label *_sizeCaption = nullptr;
	QLineEdit *_size = nullptr;
	Ui::Label *_printLengthCaption = nullptr;
	Ui::SwitchButton *_printLengthSwitch = nullptr;
	Ui::CustomDoubleSpinBox *_printLength = nullptr;
	QWidget *_tipBox = nullptr;
	Ui::Label *_tipText = nullptr;
	QLabel *_tipIcon = nullptr;
	Ui::Label *_directionCaption = nullptr;
	Ui::ComboBox *_direction = nullptr;
	Ui::Label *_paperTypeCaption = nullptr;
	QLineEdit *_paperType = nullptr;
	QString _enabledSheet;
	QString _disabledSheet;
	bool _updating = false;
	bool _widthAdaptive = true;
	Core::Label _label;
	rpl::event_stream<std::tuple<int, Core::Label>> _labelInfoChanged;
	rpl::event_stream<int> _printLengthChanged;
	rpl::event_stream<bool> _widthAdaptiveChanged;
	QTimer *_guideTimer = nullptr;
	bool _guideShown = false;

};

} // namespace RightBar
