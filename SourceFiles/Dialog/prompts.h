#pragma once

#include "Workspace/prompts.h"
#include "ui/widgets/rp_widget.h"

#include <memory>

namespace Dialog {

class SelectData;
class TipBox;

// The question before an unsaved label is let go: "Save Template" with
// the label's name, "Save" and "Don't Save"; its close button calls
// nothing. Shown over `parent`'s window.
[[nodiscard]] std::unique_ptr<TipBox> MakeSavePrompt(
	Graphics::View *view,
	QWidget *parent,
	Fn<void()> save,
	Fn<void()> dontSave);

// The Import Data dialog the request asks for, not shown yet.
[[nodiscard]] object_ptr<SelectData> MakeSelectData(
	Workspace::Prompts::DataRequest request);

// The editor's questions asked through the dialogs of the window's layer
// stack; the application registers it.
class LayerPrompts final : public Workspace::Prompts {
public:
	void showTip(
		const Tip &tip,
		QWidget *parent,
		Fn<void()> ok,
		Fn<void()> cancel,
		Fn<void()> extra) override;
	void askToSave(
		Graphics::View *view,
		QWidget *parent,
		Fn<void()> save,
		Fn<void()> dontSave) override;
	void chooseData(DataRequest request) override;
	void chooseBoundData(
		QWidget *parent,
		Selected selected,
		DataChosen confirm,
		Fn<void()> remove) override;
	void renameLabel(
		QWidget *parent,
		int tabIndex,
		const QString &name) override;
	void chooseLabelStock(QWidget *parent) override;
	void createLabel(const Core::Label &label, QWidget *parent) override;
	void chooseFromLabelLibrary(QWidget *parent) override;
	[[nodiscard]] Fn<void()> showLoading(QWidget *parent) override;
	[[nodiscard]] bool labelCheckPending() const override;
	void setLabelCheckPending(bool pending) override;
	[[nodiscard]] bool guideShown() const override;
	void showEditorGuide() override;
	void closeGuide() override;
	[[nodiscard]] bool printPreviewBuilding() const override;
	void saveTemplateAs(
		std::shared_ptr<Graphics::Template> labelTemplate,
		QWidget *parent,
		int tabIndex,
		bool wait) override;
	[[nodiscard]] bool saveAgain(
		std::shared_ptr<Graphics::Template> labelTemplate,
		const QString &name,
		bool local,
		bool wait) override;

	[[nodiscard]] std::unique_ptr<QWidget> makeDataFiles() override;
	void showDataFiles(QWidget *files, QPoint position) override;
	void identifyImages() override;
	void confirmDataUnlink(Fn<void()> unlink) override;
	void switchFromLabelLibrary(QWidget *parent) override;
	void showLabelLengthGuide(
		QWidget *parent,
		QWidget *target,
		const QString &description) override;
	void offerUpdate(
		QWidget *parent,
		const QString &note,
		const QString &url,
		const QString &version) override;
	void openDeviceDetails(QWidget *list) override;
	[[nodiscard]] bool deviceDetailsOpen() const override;

};

} // namespace Dialog
