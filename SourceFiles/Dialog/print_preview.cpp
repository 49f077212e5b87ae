/*
 * Runs the print dialog: it shows the label of a scene with the printer's settings, and takes in
 * what the user chose when Print is pressed. The constructor builds the widgets and reads the
 * label from the scene's template; prepare() then takes the scene's document, fills the fields
 * from the printer and the stored settings, and connects the handlers. The pages come from the
 * document taken by takeDocument(), not from the live scene. print() writes the choices back to
 * the global settings, which the next dialog reads, and the destructor closes a progress dialog
 * and shows a survey left pending.
 */
#include "Dialog/print_preview.h"

#include "Database/global.h"
#include "Dialog/confirm.h"
#include "Dialog/copy_line_edit.h"
#include "Dialog/delegate.h"
#include "Dialog/offset_spin_widget.h"
#include "Dialog/print_page_pool.h"
#include "Dialog/progress.h"
#include "Graphics/document/label_document.h"
#include "Graphics/document/label_pictures.h"
#include "Graphics/items/item_document.h"
#include "Graphics/items/item_editor_context.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/research_view.h"
#include "Graphics/widgets/view.h"
#include "Printer/do_printing.h"
#include "Printer/printer_models.h"
#include "Printer/usb_printer.h"
#include "Storage/storage.h"
#include "base/debug_log.h"
#include "core/core_settings.h"
#include "lang/lang_keys.h"
#include "ui/image/image_prepare.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/double_spin_box.h"
#include "ui/widgets/label.h"
#include "styles/style_Dialog.h"

#include <QtCore/QFileInfo>
#include <QtGui/QFontMetrics>
#include <QtGui/QPixmap>
#include <QtWidgets/QGraphicsItem>

namespace Dialog {
namespace {

constexpr auto kCopiesMax = 999;

// Kinds whose texts make the record's print content: text, address,
// date and time, two-dimensional code and barcode.
constexpr Core::GraphicsType kContentKinds[] = {
	Core::Text,
	Core::Address,
	Core::DateTime,
	Core::QrCode,
	Core::BarCode,
};

constexpr auto kDirectionIconSize = 16;
// The stored cutter choice: 0x17 in the top byte, the index in byte 2.
constexpr auto kCutterMarker = 0x17u;
// Its top byte is 0xFF, not the marker, so prepare() does not read it as an index and the box
// stays at its first entry.
constexpr auto kCutterUnset = 0xFFFF0000u;
// The low half of the stored setting is not part of the cutter choice: print() leaves it out of
// the comparison and carries it over unchanged.
constexpr auto kLowBits = 0x0000FFFFu;
// The third press of Print and every later one may invite to the survey.
constexpr auto kSurveyFromPress = 2;
constexpr auto kSurveyNotification = 6;

const auto kInfoStyle = QStringLiteral(
	"QLabel{background: transparent; border: none; color: #1F2124;}");
const auto kSizeStyle = QStringLiteral(
	"QLabel{background: transparent; border: none; color: #999999;}");
// The drop-down and its arrow are given no width, so the box looks like a plain field.
const auto kPrinterBoxStyle = QStringLiteral(
	"QComboBox { color: black; padding-right: 0px; }"
	"QComboBox::drop-down { width: 0px; border: none; margin: 0px; }"
	"QComboBox::down-arrow { width: 0px; height: 0px; }");
// The left field rounds its left corners and the right one its right corners, so the two read as
// one range field.
const auto kRangeFromStyle = QStringLiteral(
	"QLineEdit {   color: #1F2124;   background-color: #FFFFFF;"
	"   border-top-left-radius: 4px;   border-bottom-left-radius: 4px;"
	"   padding: 2px;}");
const auto kRangeToStyle = QStringLiteral(
	"QLineEdit {   color: #1F2124;   background-color: #FFFFFF;"
	"   border-top-right-radius: 4px;   border-bottom-right-radius: 4px;"
	"   padding: 2px;}");

// Takes an unscaled pixel size and applies the interface scale itself, so callers must not scale
// it first.
[[nodiscard]] QFont InfoFont(int pixelSize, bool weighted) {
	auto result = Global::settings().defaultFont;
	result.setPixelSize(style::ConvertScale(pixelSize));
	if (weighted) {
		result.setWeight(50);
	}
	return result;
}

// Empty for a direction outside 0 to 3; the constructor then leaves the icon label without a
// picture.
[[nodiscard]] QString DirectionPicture(int direction) {
	switch (direction) {
	case 0: return QStringLiteral(":/Print/page_top");
	case 1: return QStringLiteral(":/Print/page_left");
	case 2: return QStringLiteral(":/Print/page_bottom");
	case 3: return QStringLiteral(":/Print/page_right");
	}
	return QString();
}

} // namespace

// True from the constructor to the destructor. It is static, one flag for all dialogs of this
// class.
bool PrintPreview::isInitPrintView = false;

// Looks only for a printer instance that already exists and gives null when there is none, so
// callers must check the result.
Ui::Platform::doPrinting *SessionWorker() {
	const auto session = Ui::Platform::UsbPrinter::existingInstance();
	return session ? session->worker() : nullptr;
}

// Gives a default snapshot unless both the worker and its printer record say connected. Callers
// may still read its fields then: prepare() passes the default model on to DensityFor() along with
// an empty name.
PrinterSnapshot CurrentPrinter() {
	auto result = PrinterSnapshot();
	const auto worker = SessionWorker();
	if (!worker || !worker->connected()) {
		return result;
	}
	// Taken once, so that the model, cutter and names below all come from the same record. The
	// status is read apart from it.
	const auto record = worker->connectedPrinter();
	if (!record.connected) {
		return result;
	}
	result.connected = true;
	result.model = record.model;
	result.cutter = (record.cutCapable != 0);
	result.modelName = QString::fromLatin1(
		Ui::Platform::RecordText(record.name));
	const auto productName = QString::fromLatin1(
		Ui::Platform::RecordText(record.modelName));
	// The record's own name comes first, and the product name stands in only when that one is
	// empty.
	result.name = result.modelName.isEmpty()
		? productName
		: result.modelName;
	result.status = CurrentPrinterStatus();
	return result;
}

// Picks the darkness range and starting value. The prefix table sets the minimum to 0 or 1 first,
// and the model may then override it. Only models outside the three named ones take their value
// from `density`; for those three it is ignored.
DensityRange DensityFor(
		int model,
		const QString &printerName,
		int density,
		const QByteArray &blockName) {
	const auto table = Ui::Platform::allow_dev_list();
	auto result = DensityRange();
	result.minimum = Ui::Platform::StartsWithAny(
		printerName,
		table->densityFromZeroPrefixes()) ? 0 : 1;
	// Only the low five bits count: 0x2A gives 10, as its bit 5 is dropped.
	const auto d = density & 0x1F;
	if (model == Ui::Platform::PrinterModel21) {
		// Overrides the minimum found by name prefix, so this model runs from 0 to 5 whatever the
		// printer is called.
		result.minimum = 0;
		result.maximum = 5;
		result.value = 1;
	} else if (model == Ui::Platform::PrinterModel22
		|| model == Ui::Platform::PrinterModel25) {
		result.maximum = 20;
		result.value = 14;
	} else {
		result.maximum = 20;
		result.value = d;
		// One matching marker is enough. It raises a low value to 16 and leaves a higher one
		// alone: 10 becomes 16, 18 stays 18.
		for (const auto &marker : table->highDensityMarkers()) {
			if (blockName.contains(marker)) {
				result.value = std::max(d, 16);
				break;
			}
		}
	}
	return result;
}

// The second parameter is not used, and the base gets no parent. The scene must outlive the
// dialog, which keeps a pointer to it and reads it again in prepare().
PrintPreview::PrintPreview(
	gsl::not_null<Graphics::Scene*> scene,
	QWidget */*parent*/)
: Content(nullptr)
, scene(scene)
, printerTitle(this, tr::lng_printer(tr::now), st::printPreview.formLabel)
, printerBox(this)
, darknessTitle(
	this,
	tr::lng_print_preview_darkness(tr::now),
	st::printPreview.formLabel)
, darknessBox(this)
, copiesTitle(
	this,
	tr::lng_print_preview_copies(tr::now),
	st::printPreview.formLabel)
, copiesBox(this)
, labelTypeTitle(
	this,
	tr::lng_print_preview_label_type(tr::now),
	st::printPreview.formLabel)
, labelTypeBox(this)
, cutModeTitle(
	this,
	tr::lng_print_preview_cut_mode(tr::now),
	st::printPreview.formLabel)
, printModeTitle(
	this,
	tr::lng_v81_config_msg1(tr::now),
	st::printPreview.formLabel)
, offsetTitle(
	this,
	tr::lng_msg_1_9_0_11(tr::now),
	st::printPreview.calibrationLabel)
, cutModeBox(this)
, printModeBox(this)
, rangeTitle(
	this,
	tr::lng_print_preview_scope(tr::now),
	st::printPreview.formLabel)
, allPagesRadio(tr::lng_print_preview_all(tr::now), this)
, customRangeRadio(tr::lng_print_preview_custom(tr::now), this)
, previousPageButton(this, st::printPreview.prevPageButton)
, nextPageButton(this, st::printPreview.nextPageButton)
, collapseOffsetButton(this, st::printPreview.collapseButton)
, expandOffsetButton(this, st::printPreview.expandButton)
, pageCounterLabel(this, QStringLiteral("1/1"), st::printPreview.pageLabel)
, rangeDashLabel(
	this,
	QString(QChar(0x2014)),
	st::printPreview.rangeDash)
, rangeFromEdit(this)
, rangeToEdit(this)
, cancelButton(
	tr::lng_print_preview_cancel(tr::now),
	this,
	st::printPreview.cancelButton)
, printButton(
	tr::lng_print_preview_print(tr::now),
	this,
	st::printPreview.printButton) {
	labelNameLabel = new QLabel();
	directionTitleLabel = new QLabel();
	directionIconLabel = new QLabel();
	labelSizeLabel = new QLabel();

	_label = scene->labelTemplate()->label();
	isInitPrintView = true;

	collapseOffsetButton->hide();
	offsetView = new OffsetSpinView(this);

	for (const auto label : {
			// These labels were made without a parent; from here on the dialog owns them and
			// deletes them with its other children.
			labelNameLabel,
			directionTitleLabel,
			directionIconLabel,
			labelSizeLabel }) {
		label->setParent(this);
	}
	directionIconLabel->setText(QString());
	directionIconLabel->setFixedSize(
		style::ConvertScale(kDirectionIconSize),
		style::ConvertScale(kDirectionIconSize));

	const auto picture = DirectionPicture(_label.direction);
	if (!picture.isEmpty()) {
		// The picture is fitted into the label's square, so the fixed size has to be set before
		// this.
		const auto size = directionIconLabel->size();
		auto image = Images::Prepare(
			createImage(picture),
			size.width(),
			size.height(),
			{ .KeepAspectRatio = true });
		directionIconLabel->setPixmap(QPixmap::fromImage(std::move(image)));
	}

	// A long calibration title breaks between words onto its second line.
	offsetTitle->wrapFlags = Qt::TextWordWrap;
	offsetTitle->resizeWidget();

	labelNameLabel->setStyleSheet(kInfoStyle);
	labelNameLabel->setFont(InfoFont(14, true));
	labelNameLabel->setFixedHeight(style::ConvertScale(20));
	directionTitleLabel->setStyleSheet(kInfoStyle);
	directionTitleLabel->setFont(InfoFont(12, false));
	directionTitleLabel->setFixedHeight(style::ConvertScale(17));
	directionIconLabel->setStyleSheet(kInfoStyle);
	labelSizeLabel->setStyleSheet(kSizeStyle);
	labelSizeLabel->setFont(InfoFont(12, false));
	labelSizeLabel->setFixedHeight(style::ConvertScale(17));

	directionTitleLabel->setText(tr::lng_label_info_direct(tr::now));
	directionTitleLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
	// Measured from the label's own font and text, so it must follow both setFont() and setText().
	// The 4 pixels are spare room.
	directionTitleLabel->setFixedWidth(
		QFontMetrics(directionTitleLabel->font()).horizontalAdvance(
			directionTitleLabel->text()) + 4);

	// The background is replaced only by a file that exists, is not empty and decodes to a
	// picture. Any failure on the way leaves the label without this background, and the dialog
	// still opens.
	if (!_label.previewLocalPath.isEmpty() || !_label.previewUrl.isEmpty()) {
		const auto path = Global::resolveLabelPreviewPath(_label);
		const auto info = QFileInfo(path);
		if (!path.isEmpty() && info.isFile() && info.size() > 0) {
			auto pixmap = std::make_shared<QPixmap>(path);
			if (!pixmap->isNull()) {
				labelBackground = std::move(pixmap);
				update();
			}
		}
	}

	// The order matters: prepare() adds the names to the box in this order, so a name's place here
	// is its index there.
	labelTypeNames = QStringList{
		tr::lng_print_label_default(tr::now),
		tr::lng_print_label_type_gap(tr::now),
		tr::lng_print_label_type_ddf(tr::now),
		tr::lng_print_label_type_black(tr::now),
	};
	printModeNames = QStringList{
		tr::lng_v81_config_msg3(tr::now),
		tr::lng_v81_config_msg2(tr::now),
	};

	printerBox->setStyleSheet(kPrinterBoxStyle);
}

// Ends the record first, then closes the progress dialog, and shows the survey last, once print()
// has asked for it.
PrintPreview::~PrintPreview() {
	isInitPrintView = false;
	finishRecord();
	// A run does not outlive its dialog.
	if (progressDialog) {
		progressDialog->closeDialog();
	}
	if (researchPending) {
		using Graphics::Item::EditorContext;
		// The view is found through the editor's current scene, not the `scene` member. There may
		// be no context, no scene, one of another type or one without a view; each case ends in
		// null and nothing is shown.
		const auto current = EditorContext::Installed()
			? dynamic_cast<Graphics::Scene*>(
				EditorContext::Current().currentScene())
			: nullptr;
		const auto view = current ? current->view() : nullptr;
		if (const auto research = view ? view->researchView() : nullptr) {
			research->show();
			research->raise();
		}
	}
}

// Runs once after construction, in a fixed order: the document is taken before the fields are
// filled, the boxes are filled before an index is chosen, and the preview is refreshed before the
// offset handlers are connected.
void PrintPreview::prepare() {
	const auto &st = st::printPreview;
	frame().setSize(st.size);

	cancelButton->setClickHandler([=] { closeDialog(); });
	printButton->setFocusPolicy(Qt::StrongFocus);
	printButton->setClickHandler([=] { print(); });

	// Single shot: each start brings at most one refresh, and starting it again while it runs
	// begins the wait anew.
	refreshTimer.setSingleShot(true);
	QObject::connect(&refreshTimer, &QTimer::timeout, this, [=] {
		refreshPreviewView();
	});

	// Done before takeDocument() reads the scene, so the document is taken with nothing selected
	// and no listed item holding the focus.
	scene->clearSelection();
	for (const auto item : scene->itemList(false)) {
		if (item->hasFocus()) {
			item->clearFocus();
		}
	}
	takeDocument();

	const auto printer = CurrentPrinter();
	printerName = printer.connected ? printer.name : QString();

	const auto density = DensityFor(
		printer.model,
		printerName,
		0,
		QByteArray());
	darknessBox->setFixedSize(st.spinBoxSize);
	darknessBox->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
	darknessBox->setDecimals(0);
	darknessBox->setMinimum(density.minimum);

	copiesBox->setFixedSize(st.spinBoxSize);
	copiesBox->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
	copiesBox->setDecimals(0);
	copiesBox->setMinimum(1);
	copiesBox->setMaximum(kCopiesMax);
	copiesBox->setValue(1);

	// The range goes in before the value, as a spin box cuts a value to the range it has at that
	// moment.
	darknessBox->setMaximum(density.maximum);
	darknessBox->setValue(density.value);

	const auto spinFont = InfoFont(14, true);
	for (const auto box : { darknessBox.data(), copiesBox.data() }) {
		box->setFont(spinFont);
	}

	for (const auto box : {
			printerBox.data(),
			labelTypeBox.data(),
			cutModeBox.data(),
			printModeBox.data() }) {
		box->resize(st.comboBoxSize);
	}

	labelTypeTitle->setVisible(showLabelType);
	labelTypeBox->setVisible(showLabelType);
	cutModeTitle->setVisible(showCutMode);
	cutModeBox->setVisible(showCutMode);
	printModeTitle->setVisible(showPrintMode);
	printModeBox->setVisible(showPrintMode);
	printModeBox->setCurrentIndex(0);

	allPagesRadio->resize(st.rangeAllSize);
	customRangeRadio->resize(st.rangeCustomSize);
	allPagesRadio->setChecked(true);
	for (const auto radio : { allPagesRadio.data(), customRangeRadio.data() }) {
		radio->setFont(spinFont);
	}
	for (const auto field : { rangeFromEdit.data(), rangeToEdit.data() }) {
		field->resize(st.rangeEditSize);
		field->setFont(spinFont);
	}
	rangeFromEdit->setStyleSheet(kRangeFromStyle);
	rangeToEdit->setStyleSheet(kRangeToStyle);

	checkLabelTypeAndCutModeByPrinterName();

	cutModeBox->clear();
	for (const auto &name : cutModeNames) {
		cutModeBox->addItem(name);
	}
	cutModeBox->setCurrentIndex(0);
	if (cutterModel) {
		// Unsigned, so the shifts bring in zeros and not a sign. A stored 0x17020005 has 0x17 on
		// top and gives index 2; 0xFFFF0000 fails the marker test.
		const auto stored = uint32(
			Global::settings().printDialogValue.current());
		const auto index = int((stored >> 16) & 0xFF);
		// The stored index may come from a printer with more cut modes, so it is checked against
		// the box as filled now; one out of range keeps the first entry.
		if ((stored >> 24) == kCutterMarker && index < cutModeBox->count()) {
			cutModeBox->setCurrentIndex(index);
		}
	}

	printModeBox->clear();
	for (const auto &name : printModeNames) {
		printModeBox->addItem(name);
	}
	printModeBox->setCurrentIndex(0);
	labelTypeBox->clear();
	for (const auto &name : labelTypeNames) {
		labelTypeBox->addItem(name);
	}
	labelTypeBox->setCurrentIndex(0);

	printInitialize();

	// Room for the extra rows is taken from the height of the cut mode box, which was resized
	// above: a box 30 high adds 45.
	if (multiRowData || hasSerialNo) {
		frame().setSize(QSize(
			st.size.width(),
			int(st.size.height() + 1.5 * cutModeBox->height())));
	}

	refreshPreviewView();

	for (const auto spin : {
			offsetView->horizontalSpin,
			offsetView->verticalSpin }) {
		// A change only marks the preview stale and asks for a repaint. Qt merges several update()
		// calls into one paint, so holding the spin button does not redo the work at each step.
		QObject::connect(spin, &OffsetSpinWidget::valueChanged, this, [=] {
			previewDirty = true;
			update();
		});
	}

	// The two handlers mirror each other: one of the buttons is visible at a time, and the offset
	// fields show together with the collapse button.
	expandOffsetButton->setClickHandler([=] {
		expandOffsetButton->hide();
		offsetView->show();
		collapseOffsetButton->show();
		refreshPageView();
	});
	collapseOffsetButton->setClickHandler([=] {
		expandOffsetButton->show();
		offsetView->hide();
		collapseOffsetButton->hide();
		refreshPageView();
	});
}

// Turns the scene into a document of the dialog's own and makes the pages from it. Later changes
// to the scene do not reach the pages until this is called again.
void PrintPreview::takeDocument() {
	// Two lists filled side by side during the one pass over the scene: the kind and the text at
	// the same index belong to the same element.
	auto kinds = std::vector<int>();
	auto texts = QStringList();
	// What the canvas shows is decoded already.
	auto shown = std::shared_ptr<const Graphics::LabelPictures>();
	auto made = scene->document(
		0,
		&texts,
		[&](json11::Json::object &record) {
			kinds.push_back(Graphics::WholeNumber(
				Graphics::Item::ElementValue(record, "type"),
				-1));
			return true;
		},
		&shown);
	shownRow = scene->excelRowIndex();
	printContents.clear();
	// Stops at the shorter list, so neither is read past its end. With kinds text, another kind,
	// barcode and texts A, B, C, the record gets A and C.
	for (auto i = 0; i != std::min(int(kinds.size()), int(texts.size())); ++i) {
		if (std::find(
				std::begin(kContentKinds),
				std::end(kContentKinds),
				kinds[i]) != std::end(kContentKinds)) {
			printContents.push_back(texts[i]);
		}
	}
	// The document is moved out here, so `made` must not be used below. Prepared() also reads the
	// selected sheet, so this has to run on the main thread, before the pages are given to others.
	printDocument = PrintPage::Prepared(std::move(*made));
	_shownLabel = printDocument->label;
	// A page is the canvas's area turned for the feed: the page direction
	// swaps that area, the text direction only turns the canvas's view.
	printPages = std::make_unique<PrintPage>(
		printDocument,
		PrintPage::Turned(*printDocument),
		Graphics::LabelPictures::Read(*printDocument, shown.get()));
}

// A press refused here changes nothing: it is not counted and saves no setting.
void PrintPreview::print() {
	// The progress dialog's close button leaves its run going: a second
	// run must not overlap it.
	if (runActive() || runGoing()) {
		return;
	}
	recordSaved = false;
	verticalOffset = offsetView->verticalSpin->value;
	horizontalOffset = offsetView->horizontalSpin->value;

	// A line edit reports the end of editing when it loses the focus, so handlers of a half-typed
	// field run now. Only direct children are visited, not the edits inside spin boxes.
	for (const auto child : children()) {
		if (const auto field = qobject_cast<QLineEdit*>(child)) {
			field->clearFocus();
		}
	}

	checkLabelNameToPrint();

	auto &settings = Global::settings();
	auto &storage = Storage::instance().impl();
	const auto index = cutModeBox->currentIndex();
	// Index 2 gives 0x17020000; with nothing selected the index is -1 and the unset value is
	// taken.
	const auto choice = (index >= 0)
		? ((kCutterMarker << 24) | (uint32(index) << 16))
		: kCutterUnset;
	const auto stored = uint32(settings.printDialogValue.current());
	// Only the high halves are compared, and the low half is put back when writing: stored
	// 0x17010005 with choice 0x17020000 becomes 0x17020005. An unchanged choice is not written.
	if (cutterModel && choice != (stored & ~kLowBits)) {
		settings.printDialogValue = int(choice | (stored & kLowBits));
		storage.writeSettings();
	}

	// Holds the count before this press, so the third press sees 2, which is the first value that
	// passes the survey test.
	const auto presses = settings.printCount.current();
	settings.printCount = presses + 1;

	const auto surveyActive = settings.surveyAvailable.current()
		&& !settings.surveyUrl.current().isEmpty();
	if (surveyActive
		&& !settings.surveyClosedInEditor.current()
		&& presses >= kSurveyFromPress) {
		// The survey is not shown over the dialog: the destructor reads this flag and raises the
		// view as the dialog goes away.
		researchPending = true;
		Global::setGeneralNotificationEvents(
			kSurveyNotification,
			0,
			0,
			QString());
	}

	// This write also saves the press count set above; the earlier one happens only when the
	// cutter choice changed.
	settings.printInputText = printerBox->currentText();
	storage.writeSettings();
}

} // namespace Dialog
