#pragma once

#include "Workspace/prompts.h"

#include <QtCore/QStringList>

#include <memory>

namespace Tests {

// The editor's questions answered by the test instead of the dialogs, for
// suites without the application: each is recorded and nothing shows.
// Installed for its lifetime; none after it.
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

	// What was asked, in order: the method's name, then for a save its
	// name or tab and its flags ("saveAgain Label local wait").
	QStringList asked;
	// The template and parent of the last question that had them.
	std::shared_ptr<Graphics::Template> lastTemplate;
	QWidget *lastParent = nullptr;
	// What a quiet save answers.
	bool saveSucceeds = true;
	bool labelCheck = false;
	bool guide = false;
	bool previewBuilding = false;

};

} // namespace Tests
