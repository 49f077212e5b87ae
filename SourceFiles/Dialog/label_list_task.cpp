#include "Dialog/label_list_task.h"

#include "base/debug_log.h"
#include "Database/global.h"
#include "core/core_settings.h"
#include "core/settings.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTextStream>
#include <QtCore/QThread>

#include <algorithm>

namespace Dialog {
namespace {

// The part before the last "/", the whole name without one.
[[nodiscard]] QString BeforeSlash(const QString &name) {
	const auto slash = name.lastIndexOf('/');
	return (slash < 0) ? name : name.left(slash);
}

// The name up to its bracketed suffix: up to and including the last ")"
// when that closes a last "(" with something other than digits inside,
// else the text before the last "(".
[[nodiscard]] QString Head(const QString &name) {
	static const auto kDigits = QRegularExpression("^\\d+$");
	const auto open = name.lastIndexOf('(');
	const auto close = name.lastIndexOf(')');
	auto inner = QString();
	auto head = QString();
	if (open >= 0 && close >= 0 && open < close) {
		inner = name.mid(open + 1, close - open - 1);
		head = name.left(close + 1);
	}
	if (inner.isEmpty() || kDigits.match(inner).hasMatch()) {
		head = (open < 0) ? name : name.left(open);
	}
	return head;
}

} // namespace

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

bool LabelListTask::labelCompartRule(QString a, QString b) {
	if (!a.isEmpty()
		&& !b.isEmpty()
		&& (a.startsWith(b, Qt::CaseInsensitive)
			|| b.startsWith(a, Qt::CaseInsensitive))) {
		return true;
	}
	for (auto name : { &a, &b }) {
		name->replace(QChar(0xFF08), '(');
		name->replace(QChar(0xFF09), ')');
	}
	const auto beforeA = BeforeSlash(a);
	const auto beforeB = BeforeSlash(b);
	DEBUG_LOG(("LabelListTask::labelCompartRule  %1 %2 %3 %4"
		).arg(a, b, beforeA, beforeB));
	if (a == b || beforeA == beforeB) {
		return true;
	}
	const auto headA = Head(a);
	const auto headB = Head(b);
	return !headA.isEmpty() && headA == headB;
}

QString LabelListTask::getCustomInputlabelName(const QString &name) {
	if (!Global::hasSettings()
		|| !Global::settings().customLabelNames.current()) {
		return name;
	}
	auto file = QFile(QString("%1_customInputLabeName.txt").arg(gWorkingDir));
	if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
		return name;
	}
	auto stream = QTextStream(&file);
	stream.setCodec("UTF-8");
	const auto line = stream.readLine();
	return line.isEmpty() ? name : line;
}

void LabelListTask::finishPrintRecordTasks() {
	for (const auto &thread : _recordRuns) {
		if (thread) {
			thread->wait();
		}
	}
}

} // namespace Dialog
