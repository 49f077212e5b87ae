#include "Graphics/widgets/view.h"

#include "Data/data_login.h"
#include "Database/global.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Storage/crash_record.h"
#include "Graphics/widgets/tab_widget.h"
#include "Workspace/canvas_factory.h"
#include "Workspace/editor_host.h"
#include "Workspace/prompts.h"
#include "ui/abstract_button.h"
#include "base/debug_log.h"
#include "core/settings.h"

#include <algorithm>
#include <vector>

namespace Graphics {
namespace {

constexpr auto kCableEditor = int(Workspace::EditorKind::Cable);

// Every view alive, oldest first; main thread only.
[[nodiscard]] std::vector<View*> &LiveViews() {
	static auto result = std::vector<View*>();
	return result;
}

// The views of the editor's tabs with unsaved changes; a view outside the
// tabs is closing and its destruction takes its copy.
template <typename Callback>
void ForEachUnsavedTab(Callback &&callback) {
	const auto host = Workspace::EditorHost::Current();
	const auto tabs = host ? host->tabWidget() : nullptr;
	if (!tabs) {
		return;
	}
	// Building documents never opens or closes tabs.
	for (auto i = 0, count = tabs->count(); i != count; ++i) {
		const auto view = tabs->viewAt(i);
		if (view && view->crashRecordDirty()) {
			callback(view);
		}
	}
}

void RefreshCrashRecords() {
	ForEachUnsavedTab([](View *view) {
		view->crashRecord(true);
	});
}

[[nodiscard]] QString TemplateName(const Template &labelTemplate) {
	return labelTemplate.shownName();
}

} // namespace

void View::initSavedState() {
	LiveViews().push_back(this);
	ensureCrashRecordWatcher(RefreshCrashRecords);
}

void View::finishSavedState() {
	auto &views = LiveViews();
	views.erase(std::remove(views.begin(), views.end(), this), views.end());
	if (!_crashRecordKept) {
		crashRecord(false);
	}
}

void View::keepUnsavedLabels() {
	auto kept = false;
	ForEachUnsavedTab([&](View *view) {
		view->crashRecord(true);
		view->_crashRecordKept = true;
		kept = true;
	});
	if (kept) {
		markCrashRecordsKept();
	}
}

View *View::ofTemplate(const Template *labelTemplate) {
	for (const auto view : LiveViews()) {
		if (view->_scene->labelTemplate().get() == labelTemplate) {
			return view;
		}
	}
	return nullptr;
}

bool View::alreadySaved() const {
	return _scene->itemList(false).isEmpty() || _saved;
}

bool View::hasUnsavedEdits() const {
	if (_editorKind == kCableEditor) {
		return _crashRecordDirty && !_scene->itemList(false).isEmpty();
	}
	return !alreadySaved();
}

void View::setSaved(bool saved) {
	setSaved(saved, std::nullopt);
}

void View::elementChanged() {
	setSaved(false, true);
}

void View::setSaved(bool saved, std::optional<bool> hasElements) {
	_crashRecordDirty = !saved;
	if (saved) {
		// The copy holds what was there before the save: a crash now
		// must not offer it back, to be saved over the newer file.
		crashRecord(false);
	}
	const auto storage = _scene->labelTemplate()->storageKind();
	if (storage == StorageKind::Administered
		|| _editorKind == kCableEditor) {
		return;
	}
	updateSaveButton(hasElements);
	_saved = saved;
}

void View::updateSaveButton(std::optional<bool> hasElements) {
	const auto host = Workspace::EditorHost::Current();
	const auto tabs = host ? host->tabWidget() : nullptr;
	const auto prompts = Workspace::Prompts::Current();
	// Only a view the tabs added is current there.
	if (!tabs
		|| tabs->currentView() != this
		|| (prompts && prompts->printPreviewBuilding())) {
		return;
	}
	host->enableSaveButton(hasElements
		? *hasElements
		: !_scene->itemList(false).isEmpty());
}

bool View::opensSaveDialog(bool saveAs) const {
	if (!saveAs && _scene->itemList(false).isEmpty()) {
		return false;
	}
	const auto &labelTemplate = *_scene->labelTemplate();
	if (labelTemplate.templateId() <= 0) {
		return true;
	} else if (labelTemplate.storageKind() != StorageKind::Cloud) {
		return false;
	}
	// A cloud label is saved without a question only into the account
	// that holds it, while that account is signed in.
	const auto session = Data::Login::getInstance();
	return session->token().isEmpty()
		|| (labelTemplate.cloudOwnerId() != session->userInfo().userId);
}

bool View::save(bool saveAs, int token, bool flag) {
	if (!saveAs && _scene->itemList(false).isEmpty()) {
		return false;
	}
	const auto prompts = Workspace::Prompts::Current();
	if (!prompts) {
		return false;
	}
	const auto &labelTemplate = _scene->labelTemplate();
	// A caller told of the end by its token (a closing tab, the quit)
	// closes on it: the cloud's answer comes first.
	const auto wait = flag || (token >= 0);
	if (opensSaveDialog(saveAs)) {
		// The dialog saves on OK, marks this view by the result and fires
		// the token itself.
		prompts->saveTemplateAs(labelTemplate, window(), token, wait);
		return false;
	}
	const auto local = (labelTemplate->storageKind() == StorageKind::Local);
	// Marked saved only once the save succeeded: a failed one keeps the
	// crash copy coming.
	const auto done = prompts->saveAgain(
		labelTemplate,
		TemplateName(*labelTemplate),
		local,
		wait);
	if (!done) {
		LOG(("Save Error: the template '%1' was not saved."
			).arg(TemplateName(*labelTemplate)));
		return false;
	} else if (!local && !wait) {
		// On its way: the server's answer marks the label saved, and a
		// refusal leaves it unsaved.
		return true;
	}
	setSaved(true);
	if (token >= 0) {
		Global::notifySaveTemplateDialogClosed(token);
	}
	return true;
}

void View::crashRecord(bool write) {
	// Without a working folder there is nowhere to keep copies.
	if (!_editorKind || gWorkingDir.isEmpty()) {
		return;
	}
	if (!write && _crashRecordName.isEmpty()) {
		// Nothing of this view reached the disk.
		return;
	}
	const auto name = crashRecordFileName(
		_editorKind,
		_scene->labelTemplate()->label().templateName,
		_uuid);
	if (_crashRecordName.isEmpty()) {
		_crashRecordName = name;
	} else if (_crashRecordName != name) {
		removeCrashRecord(crashRecordFilePath(_crashRecordName));
		_crashRecordName = name;
	}
	const auto path = crashRecordFilePath(_crashRecordName);
	if (!write) {
		removeCrashRecord(path);
		return;
	} else if (!_crashRecordDirty) {
		return;
	}
	const auto document = contentsJson(
		nullptr,
		QString(),
		false,
		_scene->excelRowIndex());
	if (document.is_null()) {
		return;
	}
	const auto &labelTemplate = *_scene->labelTemplate();
	const auto recorded = withCrashRecordOrigin(document, {
		TemplateName(labelTemplate),
		labelTemplate.linkedFilePath(),
		labelTemplate.documentPath(),
	});
	writeCrashRecord(path, QByteArray::fromStdString(recorded.dump()));
}

} // namespace Graphics
