#pragma once

#include "base/basic_types.h"
#include "core/core_label.h"

#include <QtCore/QPoint>
#include <QtCore/QString>

#include <memory>

class QWidget;

namespace Data {
class DataExcelDocument;
class DataExcelSelected;
} // namespace Data

namespace Graphics {
class Template;
class View;
} // namespace Graphics

namespace Workspace {

// What the scene, views and tabs, the panels and the bars ask the user
// through dialogs, without including them: the dialogs answer, the
// application gives the source. Without one (a canvas shown alone, a
// print scene) nothing is asked and no callback runs.
class Prompts {
public:
	using Document = std::shared_ptr<Data::DataExcelDocument>;
	using Selected = std::shared_ptr<Data::DataExcelSelected>;
	// The workbook, its rows and columns chosen, and whether the elements
	// are bound at once (else laid out anew).
	using DataChosen = Fn<void(Document, Selected, bool)>;

	// A message box: kinds 0 to 4 choose its icon and layout; an empty
	// button text leaves that button out. A button closes the box, then
	// runs its callback; the close button runs none.
	struct Tip {
		int kind = 0;
		QString title;
		QString text;
		QString okText;
		QString cancelText;
		QString extraText;
	};

	// The data of a workbook to lay out or bind.
	struct DataRequest {
		Document document;
		Selected selected;
		// Opened on the workbook the label is bound to, as it was chosen;
		// else a fresh choice of the file at `path` in `importMode`.
		bool onBound = true;
		QString path;
		int importMode = 0;
		// The workbook's file moved and is chosen again: the dialog takes
		// the place of the one on top.
		bool relinking = false;
		QWidget *parent = nullptr;
		DataChosen confirm;
		Fn<void()> cancel;
	};

	virtual ~Prompts() = default;

	virtual void showTip(
		const Tip &tip,
		QWidget *parent,
		Fn<void()> ok,
		Fn<void()> cancel,
		Fn<void()> extra) = 0;
	// "Save Template" with the label's name before an unsaved label is
	// let go.
	virtual void askToSave(
		Graphics::View *view,
		QWidget *parent,
		Fn<void()> save,
		Fn<void()> dontSave) = 0;
	virtual void chooseData(DataRequest request) = 0;
	// The elements bound to the workbook: choose again or unbind all.
	virtual void chooseBoundData(
		QWidget *parent,
		Selected selected,
		DataChosen confirm,
		Fn<void()> remove) = 0;
	// A new name for the tab at `tabIndex`.
	virtual void renameLabel(
		QWidget *parent,
		int tabIndex,
		const QString &name) = 0;
	// The label stocks to start a first label on.
	virtual void chooseLabelStock(QWidget *parent) = 0;
	// A custom label's size and kind, starting from `label`.
	virtual void createLabel(const Core::Label &label, QWidget *parent) = 0;
	virtual void chooseFromLabelLibrary(QWidget *parent) = 0;
	// A wait over `parent`; the result ends it (once, safely after the
	// wait was closed otherwise).
	[[nodiscard]] virtual Fn<void()> showLoading(QWidget *parent) = 0;
	// Whether the label stock is to be checked once more when an editor
	// shows, and the mark.
	[[nodiscard]] virtual bool labelCheckPending() const = 0;
	virtual void setLabelCheckPending(bool pending) = 0;
	// The first-start guide through the editor.
	[[nodiscard]] virtual bool guideShown() const = 0;
	virtual void showEditorGuide() = 0;
	virtual void closeGuide() = 0;
	// While the print preview builds its pages in views of its own.
	[[nodiscard]] virtual bool printPreviewBuilding() const = 0;
	// The name and place for a template never saved (or saved as).
	virtual void saveTemplateAs(
		std::shared_ptr<Graphics::Template> labelTemplate,
		QWidget *parent,
		int tabIndex,
		bool wait) = 0;
	// Saves where the template was saved before, asking nothing; false
	// when the save failed.
	[[nodiscard]] virtual bool saveAgain(
		std::shared_ptr<Graphics::Template> labelTemplate,
		const QString &name,
		bool local,
		bool wait) = 0;

	// What the panels and bars open.
	// The workbook manager the element palette shows beside its entry,
	// made once: hidden and without a parent until the palette shows it.
	[[nodiscard]] virtual std::unique_ptr<QWidget> makeDataFiles() = 0;
	// Shows it at `position`, where it goes back to on every resize.
	virtual void showDataFiles(QWidget *files, QPoint position) = 0;
	virtual void identifyImages() = 0;
	// Whether the elements are to let go of their workbook.
	virtual void confirmDataUnlink(Fn<void()> unlink) = 0;
	// The label library, whose choice replaces the current label's stock.
	virtual void switchFromLabelLibrary(QWidget *parent) = 0;
	// The bubble beside a continuous label's length setting `target`; an
	// empty description stands for the default text.
	virtual void showLabelLengthGuide(
		QWidget *parent,
		QWidget *target,
		const QString &description) = 0;
	// A newer version's notes and its download.
	virtual void offerUpdate(
		QWidget *parent,
		const QString &note,
		const QString &url,
		const QString &version) = 0;
	// The connected printer's details over the printer list.
	virtual void openDeviceDetails(QWidget *list) = 0;
	// While they are open the list stays open on presses outside it.
	[[nodiscard]] virtual bool deviceDetailsOpen() const = 0;

	// The prompts of the running program: the application gives the
	// source for its lifetime (nullptr removes it); null without one.
	// Returns the source it replaces, for a test to give back.
	static Fn<Prompts*()> SetCurrentSource(Fn<Prompts*()> source);
	[[nodiscard]] static Prompts *Current();

};

} // namespace Workspace
