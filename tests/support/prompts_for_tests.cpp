#include "prompts_for_tests.h"

#include <utility>

namespace Tests {
namespace {

[[nodiscard]] QString Flags(bool local, bool wait) {
	return QString(local ? " local" : " cloud") + (wait ? " wait" : "");
}

} // namespace

PromptsForTests::PromptsForTests() {
	Workspace::Prompts::SetCurrentSource([=]() -> Workspace::Prompts* {
		return this;
	});
}

PromptsForTests::~PromptsForTests() {
	Workspace::Prompts::SetCurrentSource(nullptr);
}

void PromptsForTests::showTip(
		const Tip &tip,
		QWidget *parent,
		Fn<void()>,
		Fn<void()>,
		Fn<void()>) {
	asked.push_back("showTip " + tip.text);
	lastParent = parent;
}

void PromptsForTests::askToSave(
		Graphics::View *,
		QWidget *parent,
		Fn<void()>,
		Fn<void()>) {
	asked.push_back("askToSave");
	lastParent = parent;
}

void PromptsForTests::chooseData(DataRequest request) {
	asked.push_back("chooseData");
	lastParent = request.parent;
}

void PromptsForTests::chooseBoundData(
		QWidget *parent,
		Selected,
		DataChosen,
		Fn<void()>) {
	asked.push_back("chooseBoundData");
	lastParent = parent;
}

void PromptsForTests::renameLabel(
		QWidget *parent,
		int tabIndex,
		const QString &name) {
	asked.push_back(QString("renameLabel %1 %2").arg(tabIndex).arg(name));
	lastParent = parent;
}

void PromptsForTests::chooseLabelStock(QWidget *parent) {
	asked.push_back("chooseLabelStock");
	lastParent = parent;
}

void PromptsForTests::createLabel(
		const Core::Label &,
		QWidget *parent) {
	asked.push_back("createLabel");
	lastParent = parent;
}

void PromptsForTests::chooseFromLabelLibrary(QWidget *parent) {
	asked.push_back("chooseFromLabelLibrary");
	lastParent = parent;
}

Fn<void()> PromptsForTests::showLoading(QWidget *parent) {
	asked.push_back("showLoading");
	lastParent = parent;
	return [] {};
}

bool PromptsForTests::labelCheckPending() const {
	return labelCheck;
}

void PromptsForTests::setLabelCheckPending(bool pending) {
	labelCheck = pending;
}

bool PromptsForTests::guideShown() const {
	return guide;
}

void PromptsForTests::showEditorGuide() {
	asked.push_back("showEditorGuide");
	guide = true;
}

void PromptsForTests::closeGuide() {
	asked.push_back("closeGuide");
	guide = false;
}

bool PromptsForTests::printPreviewBuilding() const {
	return previewBuilding;
}

void PromptsForTests::saveTemplateAs(
		std::shared_ptr<Graphics::Template> labelTemplate,
		QWidget *parent,
		int tabIndex,
		bool wait) {
	asked.push_back(QString("saveTemplateAs %1").arg(tabIndex)
		+ (wait ? " wait" : ""));
	lastTemplate = std::move(labelTemplate);
	lastParent = parent;
}

bool PromptsForTests::saveAgain(
		std::shared_ptr<Graphics::Template> labelTemplate,
		const QString &name,
		bool local,
		bool wait) {
	asked.push_back("saveAgain " + name + Flags(local, wait));
	lastTemplate = std::move(labelTemplate);
	return saveSucceeds;
}

} // namespace Tests
