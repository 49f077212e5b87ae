#include "Dialog/label_list_task.h"

namespace Dialog {

std::shared_ptr<LabelListTask> labelListTask;
std::once_flag labelListTaskFlag;

LabelListTask::LabelListTask() = default;

std::shared_ptr<LabelListTask> LabelListTask::getInstance() {
	std::call_once(labelListTaskFlag, [] {
		labelListTask = std::make_shared<LabelListTask>();
	});
	return labelListTask;
}

void LabelListTask::add(int kind, int id, const QString &address) {
	const auto lock = std::lock_guard(_mutex);
	_downloads.push_back({ kind, id, address });
}

void LabelListTask::start() {
	_started = true;
}

auto LabelListTask::downloads() const -> std::vector<Download> {
	const auto lock = std::lock_guard(_mutex);
	return _downloads;
}

bool LabelListTask::started() const {
	return _started;
}

void LabelListTask::getLabelDetail(const QString &labelId) {
	const auto lock = std::lock_guard(_mutex);
	_labelDetailRequests.push_back(labelId);
	_lastLabelDetailCode = 0;
	_lastLabelDetailId = labelId;
}

rpl::producer<> LabelListTask::installedLabelChanges() const {
	return _installedLabelChanges.events();
}

void LabelListTask::notifyInstalledLabelChanged() {
	_installedLabelChanges.fire({});
}

std::vector<QString> LabelListTask::labelDetailRequests() const {
	const auto lock = std::lock_guard(_mutex);
	return _labelDetailRequests;
}

int LabelListTask::lastLabelDetailCode() const {
	const auto lock = std::lock_guard(_mutex);
	return _lastLabelDetailCode;
}

QString LabelListTask::lastLabelDetailId() const {
	const auto lock = std::lock_guard(_mutex);
	return _lastLabelDetailId;
}

void LabelListTask::setLastLabelDetail(int code, const QString &labelId) {
	const auto lock = std::lock_guard(_mutex);
	_lastLabelDetailCode = code;
	_lastLabelDetailId = labelId;
}

auto LabelListTask::templateSizes() const
-> std::vector<Data::Label::SceneTemplatSize> {
	const auto lock = std::lock_guard(_mutex);
	return _templateSizes;
}

void LabelListTask::setTemplateSizes(
		std::vector<Data::Label::SceneTemplatSize> sizes) {
	const auto lock = std::lock_guard(_mutex);
	_templateSizes = std::move(sizes);
}

} // namespace Dialog
