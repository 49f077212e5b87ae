#pragma once

#include "Workspace/prompts.h"

#include <QtCore/QStringList>

#include <memory>

namespace Tests {

// The editor's questions answered by the test instead of the dialogs, for
// suites without the application: each is recorded and nothing shows.
// Installed for its lifetime; the prompts it replaced (the application's,
// if one runs) answer again after it.
class PromptsForTests final : public Workspace::Prompts {
public:
	PromptsForTests();
	~PromptsForTests() override;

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

	// What was asked, in order: the method's name, then for a save its
	// name or tab and its flags ("saveAgain Label local wait"), for a tip
	// its text, for a guide its description, for the data files their
	// position ("showDataFiles 10,20"), for an update its version.
	QStringList asked;
	// The template and parent of the last question that had them.
	std::shared_ptr<Graphics::Template> lastTemplate;
	QWidget *lastParent = nullptr;
	// The confirming answer of the last tip or confirmation, to run as a
	// click would.
	Fn<void()> lastOk;
	// What a quiet save answers.
	bool saveSucceeds = true;
	bool labelCheck = false;
	bool guide = false;
	bool previewBuilding = false;
	bool detailsOpen = false;

private:
	Fn<Workspace::Prompts*()> _replaced;

};

} // namespace Tests
