#pragma once

#include "Dialog/barcode_result.h"
#include "Dialog/content.h"
#include "Dialog/decoder_thread.h"
#include "rpl/lifetime.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QLabel;
class QPushButton;

namespace Ui {
class IconButton;
class Label;
class ProgressWidget;
class PushButton;
} // namespace Ui

namespace Dialog {

// The picture types taken, by file suffix (compared in lower case).
extern const QString kIdentifyImageType1;
extern const QString kIdentifyImageType2;
extern const QString kIdentifyImageType3;

class IdentifyImages;

// The drop area of the recognition dialog: takes pictures by drag and drop
// or the file dialog, reads them on the decoder thread while it shows the
// progress, and hands the records to a result dialog.
class IdentifyRegion final : public QWidget {
	Q_OBJECT

public:
	// The most pictures of one batch.
	static constexpr auto kMaxImages = 1000;

	explicit IdentifyRegion(IdentifyImages *owner);
	~IdentifyRegion();

	void openImageFile();
	void invalidImageToast(int taken, int offered);
	void showIntroWidget(bool shown);
	void refreshChildWidgetStyle(bool dragOver, bool mouseOver);

	void onIdentifyFinish(std::vector<Dialog::BarcodeResult> results);
	void onIdentifyProgress(int current, int total);
	void onIdentifyCancel();

	// The files of `paths` a batch takes: accepted suffix, a picture
	// header Qt reads within the pixel cap, by file name (a later file of
	// a name replaces the earlier), at most kMaxImages; `tooMany` tells
	// that more usable files were offered. Headers only: the pictures are
	// read on the decoder thread.
	[[nodiscard]] static QMap<QString, DecodeSource> CollectImages(
		const QStringList &paths,
		bool *tooMany = nullptr);

	// The accepted types joined for the interface language: "PNG,JPG,JPEG",
	// "PNG、JPG、JPEG" in Chinese, "PNG/JPG/JPEG" in Japanese.
	[[nodiscard]] static QString FormatsList();

	[[nodiscard]] bool decoding() const {
		return _decoding;
	}
	[[nodiscard]] DecoderThread *decoder() const {
		return _decoder;
	}
	[[nodiscard]] Ui::ProgressWidget *progressBar() const;
	[[nodiscard]] Ui::PushButton *cancelButton() const;
	[[nodiscard]] Ui::Label *formatsLabel() const;
	[[nodiscard]] QPushButton *uploadLink() const;

protected:
	void mousePressEvent(QMouseEvent *e) override;
	void enterEvent(QEvent *e) override;
	void leaveEvent(QEvent *e) override;
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;
	void dragEnterEvent(QDragEnterEvent *e) override;
	void dragLeaveEvent(QDragLeaveEvent *e) override;
	void dropEvent(QDropEvent *e) override;

private:
	// Takes the readable pictures among `paths` and starts a batch of them;
	// whether a batch started.
	bool takeFiles(const QStringList &paths);
	void startBatch(QMap<QString, DecodeSource> images);
	// Interrupts a running batch and waits for the picture being read.
	void stopDecoder();

	object_ptr<Ui::IconButton> _uploadIcon;
	object_ptr<QPushButton> _uploadLink;
	object_ptr<QWidget> _orRow;
	object_ptr<QWidget> _orLineLeft;
	object_ptr<QWidget> _orLineRight;
	object_ptr<Ui::Label> _orLabel;
	object_ptr<Ui::Label> _dragLabel;
	object_ptr<Ui::Label> _formatsLabel;
	object_ptr<Ui::ProgressWidget> _progressBar;
	object_ptr<Ui::PushButton> _cancelButton;
	IdentifyImages *_ownerDialog = nullptr;
	bool _dragOver = false;
	bool _mouseOver = false;
	bool _decoding = false;
	DecoderThread *_decoder = nullptr;
	rpl::lifetime _lifetime;

};

// The code recognition dialog: the drop area and the two feature badges.
class IdentifyImages final : public Content {
public:
	explicit IdentifyImages(QWidget *parent);

	void prepare() override;

	[[nodiscard]] IdentifyRegion *region() const {
		return _region.data();
	}

private:
	object_ptr<IdentifyRegion> _region;
	object_ptr<Ui::IconButton> _qrBadge;
	object_ptr<QLabel> _separator;
	object_ptr<Ui::IconButton> _barcodeBadge;

};

// The main window, parent of the recognition dialogs; null without one.
[[nodiscard]] QWidget *IdentifyParent();
// A fresh recognition dialog over the main window, replacing every layer.
void ShowIdentifyImages();
// Titles and sizes a results dialog: its back button leads to a fresh
// recognition dialog.
void SetUpResultFrame(Delegate &frame, QWidget *body, const QSize &size);

} // namespace Dialog
