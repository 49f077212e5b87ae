#pragma once

#include "Dialog/barcode_result.h"
#include "Dialog/content.h"

#include <QtCore/QPointer>

namespace Ui {
class IconButton;
class Label;
class PushButton;
class TextEdit;
} // namespace Ui

namespace Dialog {

// The one code a recognition run found: its text, editable, and the kinds
// of element (text, barcode, 2-D code) to insert with it into the current
// label.
class ShowSingleResult final : public Content {
public:
	ShowSingleResult(QWidget *parent, BarcodeResult result);

	void prepare() override;

	[[nodiscard]] Ui::TextEdit *textEdit() const;
	[[nodiscard]] Ui::IconButton *textButton() const;
	[[nodiscard]] Ui::IconButton *barcodeButton() const;
	[[nodiscard]] Ui::IconButton *qrButton() const;
	[[nodiscard]] Ui::PushButton *okButton() const;

protected:
	void showEvent(QShowEvent *e) override;

private:
	void refreshOk();
	void apply();

	QPointer<Ui::Label> _contentLabel;
	QPointer<Ui::TextEdit> _textEdit;
	QPointer<Ui::Label> _convertLabel;
	QPointer<QWidget> _buttonRow;
	QPointer<Ui::IconButton> _textButton;
	QPointer<Ui::IconButton> _barcodeButton;
	QPointer<Ui::IconButton> _qrButton;
	QPointer<Ui::PushButton> _okButton;
	BarcodeResult _result;

};

// Which kind a code's format suggests: 1 text, 2 barcode, 3 2-D code.
enum class ResultKind {
	Text,
	Barcode,
	Code2D,
};
[[nodiscard]] ResultKind KindOfFormat(int format);

} // namespace Dialog
