#include "Dialog/label_list_task.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

#include <algorithm>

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

void LabelListTask::saveToUserPrintRecordTask(PrintRecordConect record) {
	const auto lock = std::lock_guard(_mutex);
	_printRecords.push_back(std::move(record));
}

std::vector<PrintRecordConect> LabelListTask::printRecords() const {
	const auto lock = std::lock_guard(_mutex);
	return _printRecords;
}

void LabelListTask::startPrintRecordTask(PrintRecordConect record) {
	const auto thread = QThread::create([=, record = std::move(record)] {
		saveToUserPrintRecordTask(record);
	});
	QObject::connect(
		thread,
		&QThread::finished,
		thread,
		&QObject::deleteLater);
	if (const auto app = QCoreApplication::instance()) {
		QObject::connect(
			app,
			&QCoreApplication::aboutToQuit,
			thread,
			[=] { thread->wait(kRecordQuitWaitMs); });
	}
	_recordRuns.erase(
		std::remove_if(begin(_recordRuns), end(_recordRuns), [](
				const auto &run) {
			return !run;
		}),
		end(_recordRuns));
	_recordRuns.push_back(thread);
	thread->start();
}

void LabelListTask::finishPrintRecordTasks() {
	for (const auto &thread : _recordRuns) {
		if (thread) {
			thread->wait();
		}
	}
}

} // namespace Dialog
