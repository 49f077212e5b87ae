/*
 * Takes pictures from a file choice or a drop, looks for codes in them on a separate thread and
 * opens a dialog with the results. IdentifyRegion does the work: both ways in end in startBatch(),
 * which starts a DecoderThread whose queued signals come back as progress, cancel or finish.
 * _decoding is set for the length of a batch and keeps a second choice or drop out. stopDecoder()
 * ends the thread and has to run before another one starts or the region is destroyed.
 * IdentifyImages is the dialog around the region, with the title and two badges sized to their
 * texts.
 */
#include "Dialog/identify_images.h"

#include "Dialog/delegate.h"
#include "Dialog/show_multiple_result.h"
#include "Dialog/show_single_result.h"
#include "Dialog/title.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Data/data_excel_document.h"
#include "core/core_settings.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "ui/image/image_prepare.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/label.h"
#include "ui/widgets/progress_widget.h"
#include "ui/widgets/toast.h"
#include "ui/widgets/popup_host.h"
#include "styles/style_Dialog.h"

#include <algorithm>
#include <cmath>

#include <QtCore/QFileInfo>
#include <QtGui/QFontMetricsF>
#include <QtCore/QMimeData>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace Dialog {

// These stay in lower case: IsAcceptedSuffix() lowers a file's suffix before it compares, and
// FormatsList() raises them for display.
const QString kIdentifyImageType1 = QStringLiteral("png");
const QString kIdentifyImageType2 = QStringLiteral("jpg");
const QString kIdentifyImageType3 = QStringLiteral("jpeg");

namespace {

// Out of 255, so the active fill is about 5% opaque.
constexpr auto kHoverAlpha = 13;

[[nodiscard]] int S(int value) {
	return style::ConvertScale(value);
}

// The last pixel row inside the widget, not the first one below it: y 10 and height 20 give 29.
[[nodiscard]] int Bottom(const QWidget *widget) {
	return widget->y() + widget->height() - 1;
}

void MoveCentred(QWidget *widget, int width, int y) {
	widget->move((width - widget->width()) / 2, y);
}

[[nodiscard]] bool IsAcceptedSuffix(const QString &path) {
	// Only the part after the last dot counts, in any case: "a.b.PNG" gives "png". This cheap test
	// runs before a file is opened.
	const auto suffix = QFileInfo(path).suffix().toLower();
	return (suffix == kIdentifyImageType1)
		|| (suffix == kIdentifyImageType2)
		|| (suffix == kIdentifyImageType3);
}

// A file whose header names a picture Qt reads, within the pixel cap; the
// picture itself is read on the decoder thread.
[[nodiscard]] bool IsReadableImage(const QString &path) {
	const auto file = Images::FileReader(path);
	if (!file.get()) {
		return false;
	}
	auto &reader = *file.get();
	// The content decides the format, so a PNG picture named .jpg is still accepted.
	reader.setDecideFormatFromContent(true);
	if (!reader.canRead()) {
		return false;
	}
	const auto size = reader.size();
	// A reader that cannot tell the size from the header gives an invalid one, and the file is
	// refused. The product is taken in 64 bits, since 50000 by 50000 would already overflow an
	// int.
	return size.isValid()
		&& !size.isEmpty()
		&& qint64(size.width()) * size.height() <= Images::kReadMaxPixels;
}

void ShowToast(QWidget *widget, const QString &text, Ui::Toast::IconType type) {
	Ui::Toast::showToast(widget, text, type);
}

} // namespace

QWidget *IdentifyParent() {
	return Ui::HostMainWindow();
}

void ShowIdentifyImages() {
	Dialog::show(
		object_ptr<IdentifyImages>(IdentifyParent()),
		LayerOption::ReplaceAll);
}

void SetUpResultFrame(Delegate &frame, QWidget *body, const QSize &size) {
	frame.setTitle(object_ptr<IdentifySubTitle>(
		tr::lng_identify_result_title(tr::now),
		body,
		[] { ShowIdentifyImages(); },
		nullptr));
	frame.setSize(size);
}

IdentifyRegion::IdentifyRegion(IdentifyImages *owner)
: QWidget(owner)
, _uploadIcon(
	this,
	st::identifyImages.uploadPicture,
	QString(),
	Qt::AlignRight,
	Ui::RadiusPosition::All)
, _uploadLink(this)
, _orRow(this)
, _orLineLeft(_orRow.data())
, _orLineRight(_orRow.data())
, _orLabel(
	_orRow.data(),
	tr::lng_identify_image_upload_message1(tr::now),
	st::identifyImages.orLabel)
, _dragLabel(
	this,
	tr::lng_identify_image_upload_message2(tr::now),
	st::identifyImages.dropLabel)
, _formatsLabel(this, QString(), st::identifyImages.formatsLabel)
, _progressBar(this, st::defaultProgressBar)
, _cancelButton(
	tr::lng_cancel(tr::now),
	this,
	st::identifyImages.cancelButton)
, _ownerDialog(owner) {
	const auto &st = st::identifyImages;
	_uploadLink->setText(tr::lng_identify_image_upload_button(tr::now));
	_formatsLabel->setText(tr::lng_identify_image_upload_message3(
		tr::now
	).arg(FormatsList()).arg(kMaxImages));

	setAcceptDrops(true);
	setAttribute(Qt::WA_MouseTracking);
	setFixedSize(st.regionSize);
	_uploadIcon->setHoverReporting(false);

	_uploadLink->setCursor(Qt::PointingHandCursor);
	_uploadLink->setFlat(true);
	_uploadLink->setMinimumSize(st.uploadLinkMinSize);
	_uploadLink->setSizePolicy(
		QSizePolicy::MinimumExpanding,
		QSizePolicy::Fixed);
	// A copy, so that the family set below does not change the font shared through the style.
	auto linkFont = QFont(st.uploadLinkFont->font);
	linkFont.setFamily(QStringLiteral("PingFang SC"));
	_uploadLink->setFont(linkFont);
	_uploadLink->setAttribute(Qt::WA_Hover);
	_uploadLink->adjustSize();

	const auto lineSize = QSize(S(30), S(1));
	for (const auto line : { _orLineLeft.data(), _orLineRight.data() }) {
		line->setFixedSize(lineSize);
		line->setAttribute(Qt::WA_StyledBackground);
		line->setStyleSheet(QStringLiteral("QWidget{background: #CCCCCC;}"));
	}
	_orRow->setStyleSheet(QStringLiteral("QWidget{background: transparent;}"));
	// Two lines, the word and a gap of 6 on each side of it: at 100% scale a word 20 wide gives 2
	// * 30 + 20 + 12 = 92. resizeEvent() relies on this width when it puts the lines at the ends
	// and the word in the middle.
	_orRow->setFixedSize(
		2 * lineSize.width() + _orLabel->width() + 2 * S(6),
		_orLabel->height());

	for (const auto label : { _dragLabel.data(), _formatsLabel.data() }) {
		// A translation wider than its label gets a tooltip with the whole text.
		if (QFontMetricsF(label->st().font->font).horizontalAdvance(
				label->text()) > label->width()) {
			label->setToolTip(label->text(), false);
		}
	}

	// Only the progress bar is in the layout; resizeEvent() places the other children by hand.
	const auto layout = new QVBoxLayout(this);
	layout->setSpacing(0);
	layout->setContentsMargins(0, 0, 0, 0);
	layout->addSpacerItem(new QSpacerItem(
		0,
		st.regionTop,
		QSizePolicy::Minimum,
		QSizePolicy::Minimum));
	layout->addWidget(_progressBar.data(), 0, Qt::AlignHCenter);
	layout->addStretch();
	_progressBar->hide();

	refreshChildWidgetStyle(false, false);

	_cancelButton->setClickHandler([=] {
		// The thread has to be gone before the intro returns, because the intro allows a new
		// batch.
		stopDecoder();
		onIdentifyCancel();
	});
	_uploadIcon->hoverEvents(
	) | rpl::with_next([=](int value) {
		// The value 2 opens the file choice, 1 shows the link as hovered, and anything else sets
		// it back.
		if (value == 2) {
			openImageFile();
		} else {
			refreshChildWidgetStyle(false, value == 1);
		}
	}, _lifetime);
	connect(_uploadLink.data(), &QPushButton::clicked, this, [=] {
		openImageFile();
	});
	showIntroWidget(true);
}

IdentifyRegion::~IdentifyRegion() {
	// The thread is no child of the region, so it must be ended and deleted here, while the object
	// its signals go to still exists.
	stopDecoder();
}

QString IdentifyRegion::FormatsList() {
	// The separator follows the language: Japanese gives "PNG/JPG/JPEG", Chinese uses its own
	// enumeration comma and the rest a plain comma.
	const auto language = Data::DataExcelDocument::CurrentLanguage();
	const auto pattern = (language == Core::Settings::Language::Chinese)
		? QStringLiteral("%1\u3001%2\u3001%3")
		: (language == Core::Settings::Language::Japanese)
		? QStringLiteral("%1/%2/%3")
		: QStringLiteral("%1,%2,%3");
	return pattern.arg(
		kIdentifyImageType1.toUpper(),
		kIdentifyImageType2.toUpper(),
		kIdentifyImageType3.toUpper());
}

// Ends the current thread, if there is one; a second call finds null and returns. The order
// matters: the interruption is requested, wait() blocks until run() has returned, and only then is
// the object deleted, because destroying a QThread that still runs aborts the program. The wait
// has no time limit, so the window stands still until the decoder reacts.
void IdentifyRegion::stopDecoder() {
	if (!_decoder) {
		return;
	}
	const auto decoder = std::exchange(_decoder, nullptr);
	decoder->requestInterruption();
	decoder->wait();
	decoder->disconnect(this);
	delete decoder;
}

void IdentifyRegion::showIntroWidget(bool shown) {
	// The type is spelled out because the pointers are of different widget classes and no common
	// one would be deduced.
	for (const auto widget : std::initializer_list<QWidget*>{
			_uploadIcon.data(),
			_uploadLink.data(),
			_orRow.data(),
			_orLineLeft.data(),
			_orLineRight.data(),
			_orLabel.data(),
			_dragLabel.data(),
			_formatsLabel.data() }) {
		widget->setVisible(shown);
	}
	// The cancel button is the opposite of the intro: it is visible only while a batch runs.
	_cancelButton->setVisible(!shown);
	update();
}

void IdentifyRegion::refreshChildWidgetStyle(bool dragOver, bool mouseOver) {
	const auto &st = st::identifyImages;
	_dragOver = dragOver;
	_mouseOver = mouseOver;
	// A drag wins over the hover: dragEnterEvent() passes true for both, and then the link keeps
	// its plain colour while the drop text takes that colour over.
	const auto color = (mouseOver && !dragOver)
		? st.uploadLinkFgOver->color
		: st.uploadLinkFg->color;
	const auto sheet = QStringLiteral("QPushButton{border:none; "
		"background:transparent; color:%1; text-decoration:underline; "
		"font-size:%2; font-weight:bold;}"
	).arg(color.name()).arg(st.uploadLinkFont->font.pixelSize());
	// Setting a style sheet makes Qt restyle the widget even when the text is the same, so an
	// unchanged one is skipped.
	if (_uploadLink->styleSheet() != sheet) {
		_uploadLink->setStyleSheet(sheet);
	}
	_dragLabel->textColor = dragOver
		? st::identifyImages.uploadLinkFg->color
		: st.dropLabel.textFg->color;
	_dragLabel->update();
	_uploadIcon->setForceOver(dragOver || mouseOver);
	update();
}

void IdentifyRegion::invalidImageToast(int taken, int offered) {
	// Silent when all files were taken, and also when more than kMaxImages were offered.
	// Otherwise, 3 taken of 5 gives a warning that lists the formats, and 0 of 5 gives a failure.
	if (taken >= offered || offered > kMaxImages) {
		return;
	}
	if (taken > 0) {
		ShowToast(
			this,
			tr::lng_identify_checked_image_error(tr::now).arg(FormatsList()),
			Ui::Toast::Warning);
	} else {
		ShowToast(
			this,
			tr::lng_identify_result_fail(tr::now),
			Ui::Toast::Failure);
	}
}

// Keeps up to kMaxImages readable pictures. The map is ordered by file name, not by the order of
// choice, and a later path with the same file name replaces the earlier one. `tooMany` may be
// null.
QMap<QString, DecodeSource> IdentifyRegion::CollectImages(
		const QStringList &paths,
		bool *tooMany) {
	auto images = QMap<QString, DecodeSource>();
	if (tooMany) {
		*tooMany = false;
	}
	for (const auto &path : paths) {
		// Checked before the path is looked at: exactly kMaxImages good files leave the flag
		// false, and one more path of whatever kind sets it.
		if (images.size() >= kMaxImages) {
			if (tooMany) {
				*tooMany = true;
			}
			break;
		}
		if (IsAcceptedSuffix(path) && IsReadableImage(path)) {
			images.insert(QFileInfo(path).fileName(), { path, QImage() });
		}
	}
	return images;
}

// True when a batch was started. On false dropEvent() goes on to the picture data of the same
// drop. Too many files is no failure: the pictures collected up to the limit are still decoded.
bool IdentifyRegion::takeFiles(const QStringList &paths) {
	auto tooMany = false;
	auto images = CollectImages(paths, &tooMany);
	if (tooMany) {
		ShowToast(
			this,
			tr::lng_identify_upload_files_error(tr::now).arg(kMaxImages),
			Ui::Toast::Warning);
	}
	invalidImageToast(images.size(), paths.size());
	if (images.isEmpty()) {
		return false;
	}
	startBatch(std::move(images));
	return true;
}

// Replaces the running thread, if any, with one for these images; both callers pass at least one.
void IdentifyRegion::startBatch(QMap<QString, DecodeSource> images) {
	stopDecoder();
	_decoding = true;
	showIntroWidget(false);
	_progressBar->initProgress(
		images.size(),
		Ui::ProgressStyle::Ring,
		true,
		true,
		true,
		false);
	_progressBar->startProgress();

	_decoder = new DecoderThread();
	// Queued, so the slots run on the region's thread. onIdentifyFinish() waits for the decoder to
	// end, and called directly from the decoder it would wait for itself.
	connect(
		_decoder,
		&DecoderThread::decodeFinished,
		this,
		&IdentifyRegion::onIdentifyFinish,
		Qt::QueuedConnection);
	connect(
		_decoder,
		&DecoderThread::decodeProgress,
		this,
		&IdentifyRegion::onIdentifyProgress,
		Qt::QueuedConnection);
	connect(
		_decoder,
		&DecoderThread::decodeCancel,
		this,
		&IdentifyRegion::onIdentifyCancel,
		Qt::QueuedConnection);
	// Handed over before start(), as the new thread reads them as soon as it runs.
	_decoder->images = std::move(images);
	_decoder->start(QThread::InheritPriority);
}

void IdentifyRegion::openImageFile() {
	if (_decoding) {
		return;
	}
	const auto filter = QStringLiteral("Image File(*.%1 *.%2 *.%3)").arg(
		kIdentifyImageType1,
		kIdentifyImageType2,
		kIdentifyImageType3);
	// While the file choice is open the region may be destroyed or a drop may start a batch. So
	// the weak pointer is tested first afterwards, before _decoding is read again.
	const auto weak = QPointer<IdentifyRegion>(this);
	const auto paths = Graphics::ChooseImageFiles(
		IdentifyParent(),
		tr::lng_open_image_choose(tr::now),
		QStandardPaths::writableLocation(
			QStandardPaths::DocumentsLocation),
		filter);
	if (!weak || _decoding) {
		return;
	} else if (paths.isEmpty()) {
		ShowToast(
			this,
			tr::lng_open_image_error(tr::now),
			Ui::Toast::Warning);
		return;
	}
	takeFiles(paths);
}

void IdentifyRegion::onIdentifyProgress(int current, int /*total*/) {
	_progressBar->setProgress(current);
}

// Only resets what is shown. The cancel button has already ended the thread by then; a thread that
// reports the cancel itself stays in _decoder until the next stopDecoder().
void IdentifyRegion::onIdentifyCancel() {
	_progressBar->hide();
	_decoding = false;
	showIntroWidget(true);
}

void IdentifyRegion::onIdentifyFinish(std::vector<BarcodeResult> results) {
	// The run has returned: the thread ends at once.
	stopDecoder();
	_decoding = false;
	_progressBar->hide();
	showIntroWidget(true);
	if (results.empty()) {
		ShowToast(
			this,
			tr::lng_identify_no_result_fail(tr::now),
			Ui::Toast::Warning);
		return;
	}
	// A format of 0 means that the record holds no code. One unreadable file and one picture
	// without a code give the failure below, while one unreadable file beside a found code still
	// opens the results.
	const auto codeless = std::none_of(
		results.begin(),
		results.end(),
		[](const BarcodeResult &record) { return record.format != 0; });
	const auto unreadable = std::any_of(
		results.begin(),
		results.end(),
		[](const BarcodeResult &record) { return record.unreadable; });
	if (codeless && unreadable) {
		// Files that could not be read are a failure of their own, not
		// pictures without content.
		ShowToast(
			this,
			tr::lng_identify_result_fail(tr::now),
			Ui::Toast::Failure);
		return;
	}
	// The result dialog replaces the layer of this region: shown after
	// this slot has returned, never from inside it.
	const auto parent = IdentifyParent();
	// The delayed call is tied to the main window, or to the application without one, and not to
	// this region, whose destruction would cancel it.
	const auto context = parent ? static_cast<QObject*>(parent) : qApp;
	QTimer::singleShot(0, context, [results = std::move(results)] {
		// Empty results have returned above, so front() is valid here.
		if (results.size() == 1) {
			Dialog::show(
				object_ptr<ShowSingleResult>(
					IdentifyParent(),
					results.front()),
				LayerOption::ReplaceAll);
		} else {
			Dialog::show(
				object_ptr<ShowMultipleResult>(IdentifyParent(), results),
				LayerOption::ReplaceAll);
		}
	});
}

// A press on any free part of the region works like the link; openImageFile() ignores it while a
// batch runs.
void IdentifyRegion::mousePressEvent(QMouseEvent */*e*/) {
	openImageFile();
}

void IdentifyRegion::enterEvent(QEvent */*e*/) {
	_uploadIcon->setHoverReporting(false);
	refreshChildWidgetStyle(false, true);
	setCursor(Qt::PointingHandCursor);
}

void IdentifyRegion::leaveEvent(QEvent */*e*/) {
	_uploadIcon->setHoverReporting(false);
	refreshChildWidgetStyle(false, false);
	setCursor(Qt::ArrowCursor);
}

void IdentifyRegion::paintEvent(QPaintEvent */*e*/) {
	const auto &st = st::identifyImages;
	auto fill = st.regionBg->color;
	auto border = st.regionBorder->color;
	// While decoding the fill stays plain whatever the pointer does, but the border keeps its
	// active colour.
	if ((_dragOver || _mouseOver) && !_decoding) {
		fill = st.regionActiveBg->color;
		fill.setAlpha(kHoverAlpha);
	}
	if (_dragOver || _mouseOver || _decoding) {
		border = st.regionActiveBorder->color;
	}
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setBrush(fill);
	p.setPen(QPen(border, S(1), Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
	// One pixel in from each edge, so the dashed line is not cut off by the widget's bounds.
	p.drawRoundedRect(
		QRect(1, 1, width() - 2, height() - 2),
		st.regionRadius,
		st.regionRadius,
		Qt::AbsoluteSize);
}

void IdentifyRegion::resizeEvent(QResizeEvent */*e*/) {
	const auto &st = st::identifyImages;
	const auto w = width();
	// Each child is placed from the bottom of the one moved just before it, so the order of these
	// calls counts.
	MoveCentred(_uploadIcon.data(), w, st.uploadPictureTop);
	MoveCentred(_uploadLink.data(), w, Bottom(_uploadIcon.data()));
	MoveCentred(_orRow.data(), w, Bottom(_uploadLink.data()) + S(10));
	const auto row = _orRow->height();
	_orLineLeft->move(0, (row - _orLineLeft->height()) / 2);
	_orLabel->move((_orRow->width() - _orLabel->width()) / 2, 0);
	_orLineRight->move(
		_orRow->width() - _orLineRight->width(),
		(row - _orLineRight->height()) / 2);
	MoveCentred(_dragLabel.data(), w, Bottom(_orRow.data()) + S(13));
	MoveCentred(_formatsLabel.data(), w, Bottom(_dragLabel.data()) + S(43));
	MoveCentred(_cancelButton.data(), w, st.cancelButtonTop);
}

void IdentifyRegion::dragEnterEvent(QDragEnterEvent *e) {
	refreshChildWidgetStyle(true, true);
	// Whatever is dragged in is accepted here; what it holds is examined only in dropEvent().
	e->acceptProposedAction();
}

void IdentifyRegion::dragLeaveEvent(QDragLeaveEvent *e) {
	refreshChildWidgetStyle(false, false);
	e->accept();
}

void IdentifyRegion::dropEvent(QDropEvent *e) {
	if (_decoding) {
		e->ignore();
		return;
	}
	const auto data = e->mimeData();
	if (data->hasUrls()) {
		const auto urls = data->urls();
		if (urls.isEmpty()) {
			ShowToast(
				this,
				tr::lng_open_image_error(tr::now),
				Ui::Toast::Warning);
			return;
		}
		auto paths = QStringList();
		for (const auto &url : urls) {
			// An address that is no local file becomes an empty path, which IsAcceptedSuffix()
			// refuses.
			paths.push_back(url.toLocalFile());
		}
		if (takeFiles(paths)) {
			e->acceptProposedAction();
			return;
		}
	}
	// Reached when the drop has no addresses or none of them gave a usable file, as with a picture
	// dragged out of another program.
	if (data->hasImage()) {
		const auto image = qvariant_cast<QImage>(data->imageData());
		if (!image.isNull()) {
			auto images = QMap<QString, DecodeSource>();
			// Picture data has no file behind it, so the entry carries the image itself instead of
			// a path to read.
			images.insert(QString(), { QString(), image });
			startBatch(std::move(images));
			e->acceptProposedAction();
			return;
		}
	}
	e->ignore();
}

IdentifyImages::IdentifyImages(QWidget *parent)
: Content(parent)
, _region(this)
, _qrBadge(
	this,
	st::identifyImages.qrCodeSupported,
	tr::lng_identify_image_qrcode_tips(tr::now),
	Qt::AlignRight,
	Ui::RadiusPosition::All)
, _separator(this)
, _barcodeBadge(
	this,
	st::identifyImages.barcodeSupported,
	tr::lng_identify_image_barcode_tips(tr::now),
	Qt::AlignRight,
	Ui::RadiusPosition::All) {
	// Qt copies the arguments of a queued signal by their registered type, so this has to come
	// before the first batch reports its results.
	RegisterBarcodeResultTypes();
}

void IdentifyImages::prepare() {
	const auto &st = st::identifyImages;
	frame().setTitle(object_ptr<IdentifyTitle>(
		tr::lng_identify_image_title(tr::now),
		tr::lng_identify_image_subtitle(tr::now),
		this,
		nullptr));
	const auto layout = new QVBoxLayout(this);
	layout->addWidget(_region.data(), 0, Qt::AlignHCenter | Qt::AlignTop);
	for (const auto badge : { _qrBadge.data(), _barcodeBadge.data() }) {
		// The badges are buttons used as plain labels, so they must not react to the pointer.
		badge->setDisabled(true);
		badge->setHoverReporting(false);
	}
	// The record's width is the picture's: the text follows it.
	const auto fit = [](Ui::IconButton *badge, const style::IconButton &st) {
		// Measured in the font the button paints with.
		const auto text = QFontMetricsF(badge->textFont()).horizontalAdvance(
			badge->text());
		// The text width is rounded up, 85.2 to 86, so that its last letter is not cut.
		badge->setFixedSize(
			st.width + st.spacing + int(std::ceil(text)),
			st.height);
	};
	fit(_qrBadge.data(), st.qrCodeSupported);
	fit(_barcodeBadge.data(), st.barcodeSupported);
	_separator->setFixedSize(st.separatorSize);

	// The two badges side by side where the dialog holds them; longer
	// translations put them one above the other, the dialog taller by one.
	const auto margins = layout->contentsMargins();
	const auto room = st.dialogSize.width() - margins.left() - margins.right();
	// Three widgets have two gaps between them: badges of 120 and 130, a separator of 1 and a
	// spacing of 6 need 263 pixels.
	const auto row = _qrBadge->width()
		+ _separator->width()
		+ _barcodeBadge->width()
		+ 2 * layout->spacing();
	if (row <= room) {
		const auto badges = new QHBoxLayout();
		badges->addStretch(1);
		badges->addWidget(_qrBadge.data());
		badges->addWidget(_separator.data());
		badges->addWidget(_barcodeBadge.data());
		badges->addStretch(1);
		layout->addLayout(badges, 1);
		frame().setSize(st.dialogSize);
	} else {
		// The separator is in no layout here and would otherwise appear in the dialog's corner
		// along with the other children.
		_separator->hide();
		const auto badges = new QVBoxLayout();
		badges->setSpacing(0);
		badges->addWidget(_qrBadge.data(), 0, Qt::AlignHCenter);
		badges->addWidget(_barcodeBadge.data(), 0, Qt::AlignHCenter);
		layout->addLayout(badges, 1);
		frame().setSize(st.dialogSize + QSize(0, _barcodeBadge->height()));
	}
	_separator->setStyleSheet(QStringLiteral("QLabel{background:%1;}"
	).arg(st.separatorFg->color.name()));
}

// This and the getters below lend plain pointers: the region keeps the widgets, so the pointers
// are valid only as long as it lives.
Ui::ProgressWidget *IdentifyRegion::progressBar() const {
	return _progressBar.data();
}

Ui::PushButton *IdentifyRegion::cancelButton() const {
	return _cancelButton.data();
}

Ui::Label *IdentifyRegion::formatsLabel() const {
	return _formatsLabel.data();
}

QPushButton *IdentifyRegion::uploadLink() const {
	return _uploadLink.data();
}

} // namespace Dialog
