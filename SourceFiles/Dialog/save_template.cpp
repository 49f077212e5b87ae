#include "Dialog/save_template.h"

#include "Database/global.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "Storage/storage.h"
#include "base/debug_log.h"
#include "core/application.h"
#include "core/core_settings.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtGui/QImage>

#include <array>

namespace Dialog {
namespace {

constexpr auto kKeysSize = 4096;
constexpr auto kMaxFileName = 100;

// The name as one file name inside the user folder.
[[nodiscard]] QString FileBaseName(const QString &name) {
	auto result = name.left(kMaxFileName).trimmed();
	for (auto &ch : result) {
		if (ch.unicode() < 0x20
			|| ch.unicode() == 0x7F
			|| ch == '/'
			|| ch == '\\'
			|| ch == ':'
			|| ch.category() == QChar::Other_Control) {
			ch = '-';
		}
	}
	if (result.isEmpty() || result == "." || result == "..") {
		result = "Label";
	}
	return result;
}

// A file of another template is never overwritten by a new one.
[[nodiscard]] QString NewDocumentBase(const QString &name) {
	auto folder = Core::Application::Instance
		? Core::App().settings().userFolder.current()
		: QString();
	if (folder.isEmpty()) {
		return QString();
	}
	if (!folder.endsWith('/')) {
		folder += '/';
	}
	const auto base = folder + FileBaseName(name);
	auto result = base;
	for (auto i = 2; QFileInfo::exists(result + ".tavrio"); ++i) {
		result = QString("%1 (%2)").arg(base).arg(i);
	}
	return result;
}

[[nodiscard]] bool WritePreview(const QString &path, const QImage &image) {
	auto file = QSaveFile(path);
	if (image.isNull()
		|| !file.open(QIODevice::WriteOnly)
		|| !image.save(&file, "PNG")
		|| !file.commit()) {
		LOG(("Save Error: could not write the preview '%1'.").arg(path));
		return false;
	}
	return true;
}

} // namespace

SaveTemplateImpl::SaveTemplateImpl(
	const QString &name,
	std::shared_ptr<Graphics::Template> labelTemplate)
: _name(name)
, _template(std::move(labelTemplate)) {
}

bool SaveTemplateImpl::saveTemplateToLocal(bool /*saveAs*/) {
	const auto view = _template
		? Graphics::View::ofTemplate(_template.get())
		: nullptr;
	if (!view) {
		LOG(("Save Error: no open view shows the template '%1'.").arg(_name));
		return false;
	}
	auto keys = std::array<char, kKeysSize>();
	keys.fill(0);
	const auto document = view->contentsJson(keys.data(), QString(), false, 0);
	if (document.is_null()) {
		return false;
	}
	const auto text = QString::fromStdString(document.dump());
	auto &localPath = _template->_impl->localDocumentPath;
	const auto &linked = _template->linkedFilePath;
	auto target = !localPath.isEmpty() ? localPath : linked;
	auto preview = QString();
	if (target.isEmpty()) {
		const auto base = NewDocumentBase(_name);
		if (base.isEmpty()) {
			LOG(("Save Error: no user folder for '%1'.").arg(_name));
			return false;
		}
		QDir().mkpath(QFileInfo(base).absolutePath());
		target = base + ".tavrio";
		preview = base + ".png";
	} else if (target == localPath) {
		const auto info = QFileInfo(target);
		preview = info.absolutePath() + '/' + info.completeBaseName() + ".png";
	}
	if (!Storage::Storage::writeTemplate(target, text)) {
		return false;
	}
	localPath = target;
	if (!linked.isEmpty()
		&& QFileInfo(linked).absoluteFilePath()
			!= QFileInfo(target).absoluteFilePath()
		&& !Storage::Storage::writeTemplate(linked, text)) {
		return false;
	}
	if (!preview.isEmpty()
		&& !WritePreview(preview, view->labelScene()->toImage(false))) {
		return false;
	}
	_template->storageKind = int(Graphics::StorageKind::Local);
	view->setSaved(true);
	return true;
}

bool SaveTemplateImpl::saveTemplateToCloud(
		bool /*saveAs*/,
		bool /*flag*/,
		QWidget */*parent*/) {
	LOG(("Save Error: cloud saving is not available for '%1'.").arg(_name));
	return false;
}

SaveTemplate::SaveTemplate(
		QFont /*font*/,
		std::shared_ptr<Graphics::Template> labelTemplate,
		bool saveAs,
		QWidget */*parent*/,
		bool /*fromPrint*/,
		int token,
		bool /*flag*/) {
	if (!labelTemplate) {
		return;
	}
	const auto &label = labelTemplate->_impl->_label.templateName;
	const auto name = label.isEmpty() ? labelTemplate->_impl->_name : label;
	auto impl = SaveTemplateImpl(name, labelTemplate);
	_saved = impl.saveTemplateToLocal(saveAs);
	// Closed either way: the waiting caller tells by the label's saved
	// state whether it was saved.
	if (token >= 0) {
		Global::notifySaveTemplateDialogClosed(token);
	}
}

} // namespace Dialog
