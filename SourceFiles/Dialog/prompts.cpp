/*
 * Turns requests for a prompt into dialogs. Typically a method builds the dialog from its
 * arguments, moves the caller's callbacks into it and hands it to show() or showTipBox() with the
 * layer option that suits the prompt. Others pass the call on to static functions and flags of the
 * dialog classes, so callers need not know those classes. No method here reads a field of
 * LayerPrompts, so what state there is belongs to the dialogs.
 */
#include "Dialog/prompts.h"

#include "Dialog/confirm.h"
#include "Dialog/continue_label_guide.h"
#include "Dialog/create_label.h"
#include "Dialog/device_details.h"
#include "Dialog/excel_bind_list.h"
#include "Dialog/excel_import_list.h"
#include "Dialog/identify_images.h"
#include "Dialog/label_library.h"
#include "Dialog/label_list.h"
#include "Dialog/loading.h"
#include "Dialog/newbie_guide.h"
#include "Dialog/print_preview.h"
#include "Dialog/rename_label.h"
#include "Dialog/save_template.h"
#include "Dialog/save_template_impl.h"
#include "Dialog/select_data.h"
#include "Dialog/switch_label.h"
#include "Dialog/tip_box.h"
#include "Dialog/update_dialog.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "lang/lang_keys.h"
#include "styles/style_Dialog.h"

#include <QtCore/QPointer>
#include <QtGui/QFont>

namespace Dialog {
namespace {

// Serves both chooseFromLabelLibrary() and switchFromLabelLibrary(), which differ only in
// switchMode.
void ShowLabelLibrary(QWidget *parent, bool switchMode) {
	auto option = LabelLibrary::Option();
	option.presetText = QString();
	option.closeShown = true;
	option.backShown = false;
	option.switchMode = switchMode;
	show(
		object_ptr<LabelLibrary>(option, parent),
		LayerOption::ReplaceAll);
}

} // namespace

// Builds the box without showing it, so the caller owns it and chooses the layer. The view must
// have a scene with a template, as both are used unchecked for the name.
std::unique_ptr<TipBox> MakeSavePrompt(
		Graphics::View *view,
		QWidget *parent,
		Fn<void()> save,
		Fn<void()> dontSave) {
	const auto name = view->labelScene()->labelTemplate()->shownName();
	auto option = TipBox::Option();
	option.kind = 1;
	option.title = tr::lng_save_template_title(tr::now);
	// The template's shown name takes the place of the text's %1.
	option.text = tr::lng_save_file_desc1(tr::now).arg(name);
	option.okText = tr::lng_save(tr::now);
	option.cancelText = tr::lng_save_not(tr::now);
	return std::make_unique<TipBox>(
		option,
		parent,
		std::move(save),
		std::move(dontSave),
		nullptr);
}

// The request is taken by value so that its callbacks can be moved out. A request on bound data
// passes everything through the constructor, including the relinking flag; the other form is
// filled by setters and also gets the import mode and the path.
object_ptr<SelectData> MakeSelectData(
		Workspace::Prompts::DataRequest request) {
	if (request.onBound) {
		return object_ptr<SelectData>(
			request.document,
			request.selected,
			std::move(request.confirm),
			std::move(request.cancel),
			request.parent,
			request.relinking);
	}
	auto box = object_ptr<SelectData>(request.parent);
	box->setImportMode(request.importMode);
	box->setDocument(request.document);
	box->setSelection(request.selected);
	box->setDocumentPath(request.path);
	box->setConfirmCallback(std::move(request.confirm));
	box->setCancelCallback(std::move(request.cancel));
	return box;
}

void LayerPrompts::showTip(
		const Tip &tip,
		QWidget *parent,
		Fn<void()> ok,
		Fn<void()> cancel,
		Fn<void()> extra) {
	auto option = TipBox::Option();
	option.kind = tip.kind;
	option.title = tip.title;
	option.text = tip.text;
	option.okText = tip.okText;
	option.cancelText = tip.cancelText;
	option.extraText = tip.extraText;
	showTipBox(
		std::make_unique<TipBox>(
			option,
			parent,
			std::move(ok),
			std::move(cancel),
			std::move(extra)),
		LayerOption::Push);
}

void LayerPrompts::askToSave(
		Graphics::View *view,
		QWidget *parent,
		Fn<void()> save,
		Fn<void()> dontSave) {
	showTipBox(
		MakeSavePrompt(view, parent, std::move(save), std::move(dontSave)),
		LayerOption::Push);
}

void LayerPrompts::chooseData(DataRequest request) {
	// The option is worked out before the request is moved away in the call below. Relinking gives
	// ReplaceTop, any other request ReplaceAll.
	const auto options = request.relinking
		? LayerOption::ReplaceTop
		: LayerOption::ReplaceAll;
	show(MakeSelectData(std::move(request)), options);
}

void LayerPrompts::chooseBoundData(
		QWidget *parent,
		Selected selected,
		DataChosen confirm,
		Fn<void()> remove) {
	show(
		object_ptr<ExcelBindList>(
			parent,
			std::move(selected),
			std::move(confirm),
			std::move(remove)),
		LayerOption::ReplaceAll);
}

void LayerPrompts::renameLabel(
		QWidget *parent,
		int tabIndex,
		const QString &name) {
	show(
		object_ptr<RenameLabel>(-1, tabIndex, -1, name, parent),
		LayerOption::Push);
}

void LayerPrompts::chooseLabelStock(QWidget *parent) {
	show(object_ptr<LabelList>(parent), LayerOption::ReplaceAll);
}

void LayerPrompts::createLabel(const Core::Label &label, QWidget *parent) {
	show(
		object_ptr<CreateLabel>(label, parent, true),
		LayerOption::ReplaceAll);
}

void LayerPrompts::chooseFromLabelLibrary(QWidget *parent) {
	ShowLabelLibrary(parent, false);
}

// Gives the caller the function that ends the loading, so it has to be kept and called once the
// work is over.
Fn<void()> LayerPrompts::showLoading(QWidget *parent) {
	// The namespace has to be named here, because this method hides the free function of the same
	// name.
	const auto loading = Dialog::showLoading(parent, LayerOption::Push);
	return [=] {
		if (loading) {
			loading->finish();
		}
	};
}

// The flag is a static of SwitchLabel, so a value set through one LayerPrompts object is seen by
// all others.
bool LayerPrompts::labelCheckPending() const {
	return SwitchLabel::isNeedCheckedAgain;
}

void LayerPrompts::setLabelCheckPending(bool pending) {
	SwitchLabel::isNeedCheckedAgain = pending;
}

bool LayerPrompts::guideShown() const {
	return NewbieGuide::layerVisible();
}

void LayerPrompts::showEditorGuide() {
	NewbieGuide::showEditorStep(0);
}

void LayerPrompts::closeGuide() {
	NewbieGuide::closeLayer();
}

bool LayerPrompts::printPreviewBuilding() const {
	return PrintPreview::isInitPrintView;
}

void LayerPrompts::saveTemplateAs(
		std::shared_ptr<Graphics::Template> labelTemplate,
		QWidget *parent,
		int tabIndex,
		bool wait) {
	auto font = QFont();
	font.setFamily("PingFang SC");
	show(
		object_ptr<SaveTemplate>(
			font,
			std::move(labelTemplate),
			parent,
			tabIndex,
			wait),
		LayerOption::ReplaceAll);
}

// Saves under the given name without opening a dialog. The flag `local` picks the target, and
// `wait` matters only for the cloud.
bool LayerPrompts::saveAgain(
		std::shared_ptr<Graphics::Template> labelTemplate,
		const QString &name,
		bool local,
		bool wait) {
	auto impl = SaveTemplateImpl(name, std::move(labelTemplate));
	const auto done = local
		? impl.saveTemplateToLocal(false)
		: impl.saveTemplateToCloud(false, wait, nullptr);
	// The event is recorded whatever the save returned; the caller learns the outcome only from
	// the result.
	SaveTemplateImpl::RecordSaveEvent(local);
	return done;
}

// The list is made without a parent, so the returned pointer is its only owner until the caller
// places it. Its type is hidden behind QWidget, and showDataFiles() casts it back.
std::unique_ptr<QWidget> LayerPrompts::makeDataFiles() {
	return std::make_unique<ExcelImportList>(
		nullptr,
		true,
		nullptr,
		nullptr,
		QString(),
		true,
		QPoint(),
		st::excelImport);
}

void LayerPrompts::showDataFiles(QWidget *files, QPoint position) {
	// A null pointer or a widget of another class gives null here, and the call then does nothing.
	const auto list = qobject_cast<ExcelImportList*>(files);
	if (!list) {
		return;
	}
	list->setPosition(position);
	list->move(position);
	list->showWidget();
}

void LayerPrompts::identifyImages() {
	ShowIdentifyImages();
}

// An empty `unlink` is allowed: the confirmation still shows, and agreeing to it does nothing. The
// bool the confirmation passes is ignored.
void LayerPrompts::confirmDataUnlink(Fn<void()> unlink) {
	showConfirm(DataUnlinkConfirm(LayerOption::Push), [=](bool) {
		if (unlink) {
			unlink();
		}
	}, nullptr);
}

void LayerPrompts::switchFromLabelLibrary(QWidget *parent) {
	ShowLabelLibrary(parent, true);
}

void LayerPrompts::showLabelLengthGuide(
		QWidget *parent,
		QWidget *target,
		const QString &description) {
	NewbieGuide::showLayer(
		object_ptr<NewbieGuide::ContinueLabelGuide>(parent, description),
		{ target, true, false, 3, false },
		0);
}

void LayerPrompts::offerUpdate(
		QWidget *parent,
		const QString &note,
		const QString &url,
		const QString &version) {
	show(
		object_ptr<Update>(parent, note, url, version),
		LayerOption::Push);
}

// DeviceDetails opens itself through its static function instead of show(), and
// deviceDetailsOpen() reads its static flag, so the answer does not depend on which LayerPrompts
// object is asked.
void LayerPrompts::openDeviceDetails(QWidget *list) {
	DeviceDetails::Open(list);
}

bool LayerPrompts::deviceDetailsOpen() const {
	return DeviceDetails::isView;
}

} // namespace Dialog
