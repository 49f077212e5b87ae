/*
 * Stands in for the editor's dialogs by appending a line to `asked` for a question and returning
 * at once. Queries such as guideShown() answer from plain fields, which the test sets or which an
 * earlier call changed, and leave no line. Only showTip() and confirmDataUnlink() keep a callback,
 * both in `lastOk`; the test runs it to go on as if the user had agreed.
 */
#include "prompts_for_tests.h"

#include <QtWidgets/QWidget>

#include <utility>

namespace Tests {
namespace {

// Each part starts with a space, so it can follow a name directly: local and waiting gives " local
// wait".
[[nodiscard]] QString Flags(bool local, bool wait) {
	return QString(local ? " local" : " cloud") + (wait ? " wait" : "");
}

} // namespace

// The installed source captures `this`, and the one it replaces is kept for the destructor.
// Overlapping instances must therefore end in reverse order of creation.
PromptsForTests::PromptsForTests()
: _replaced(Workspace::Prompts::SetCurrentSource(
	[=]() -> Workspace::Prompts* { return this; })) {
}

PromptsForTests::~PromptsForTests() {
	Workspace::Prompts::SetCurrentSource(std::move(_replaced));
}

void PromptsForTests::showTip(
		const Tip &tip,
		QWidget *parent,
		Fn<void()> ok,
		Fn<void()>,
		Fn<void()>) {
	asked.push_back("showTip " + tip.text);
	lastParent = parent;
	lastOk = std::move(ok);
}

// Neither callback is kept, so the question stays unanswered: nothing is saved and nothing is
// discarded.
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
	// An empty function rather than a null one, so the caller can call it to end the loading; that
	// call is not recorded.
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

std::unique_ptr<QWidget> PromptsForTests::makeDataFiles() {
	asked.push_back("makeDataFiles");
	// The caller owns this plain widget, which has no parent yet.
	return std::make_unique<QWidget>();
}

void PromptsForTests::showDataFiles(QWidget *files, QPoint position) {
	asked.push_back(QString("showDataFiles %1,%2")
		.arg(position.x())
		.arg(position.y()));
	// No parent is passed here, so the one recorded is that of `files`, or null without `files`.
	lastParent = files ? files->parentWidget() : nullptr;
}

void PromptsForTests::identifyImages() {
	asked.push_back("identifyImages");
}

void PromptsForTests::confirmDataUnlink(Fn<void()> unlink) {
	asked.push_back("confirmDataUnlink");
	// Shares `lastOk` with showTip(), so the later of the two replaces the earlier callback.
	lastOk = std::move(unlink);
}

void PromptsForTests::switchFromLabelLibrary(QWidget *parent) {
	asked.push_back("switchFromLabelLibrary");
	lastParent = parent;
}

void PromptsForTests::showLabelLengthGuide(
		QWidget *parent,
		QWidget *,
		const QString &description) {
	asked.push_back("showLabelLengthGuide " + description);
	lastParent = parent;
	// The same flag as for the editor guide: closeGuide() ends either.
	guide = true;
}

void PromptsForTests::offerUpdate(
		QWidget *parent,
		const QString &,
		const QString &,
		const QString &version) {
	asked.push_back("offerUpdate " + version);
	lastParent = parent;
}

void PromptsForTests::openDeviceDetails(QWidget *list) {
	asked.push_back("openDeviceDetails");
	lastParent = list;
	// No method here clears this; a test resets the field itself.
	detailsOpen = true;
}

bool PromptsForTests::deviceDetailsOpen() const {
	return detailsOpen;
}

} // namespace Tests
