#include "Dialog/label_list_task.h"

#include "Data/data_label.h"
#include "Graphics/widgets/Scene/scene.h"
#include "TabBar/tab_bar.h"
#include "base/debug_log.h"
#include "base/tracked_thread.h"
#include "crl/crl_on_main.h"
#include "crl/crl_wait.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtCore/QTimer>

namespace Dialog {
namespace {

// The record's event waits this long after a fetched record, so that the
// record is settled everywhere before the label check reads it.
constexpr auto kDetailEventDelayMs = 200;

} // namespace

void LabelListTask::getLabelDetail(QString name) {
	if (name.isEmpty()) {
		return;
	}
	const auto app = QCoreApplication::instance();
	if (app && QThread::currentThread() != app->thread()) {
		// The printer's worker reports the loaded stock: the open tab and
		// its scene belong to the main thread, which compares them there.
		crl::post_main(this, [=] { getLabelDetail(name); });
		return;
	}
	auto documentName = QString();
	if (TabBar::TabBar::isInited) {
		if (const auto scene = CurrentScene()) {
			const auto &label = scene->currentLabel();
			documentName = label.labelName;
			const auto lock = std::lock_guard(_installedMutex);
			_installedLabelName = label.labelName;
			_installedLabelId = label.labelId.toInt();
		}
	}
	name = getCustomInputlabelName(name);
	const auto same = labelCompartRule(name, installedLabelName());
	if (same) {
		if (!documentName.isEmpty()) {
			labelDetailEvents.fire({});
		}
		return;
	}
	base::RunTrackedThread([=] { getLabelDetailTask(name); });
}

void LabelListTask::getLabelDetailTask(const QString &name) {
	detailRunning = 1;
	Data::Label::reqLabelDetail(0, name, [=](
			bool ok,
			std::optional<Data::Label::Detail> detail) {
		if (ok && detail) {
			{
				const auto lock = std::lock_guard(_installedMutex);
				Data::Label::ApplyDetail(_installedLabel, *detail);
				if (_installedLabel.labelId.isEmpty()) {
					_installedLabel.labelId = "0";
				}
				_installedLabelName = name;
				_installedLabelId = _installedLabel.labelId.toInt();
			}
			crl::post_main(this, [=] {
				QTimer::singleShot(int(crl::wait(kDetailEventDelayMs)), this, [=] {
					labelDetailEvents.fire({});
				});
			});
			return;
		}
		{
			const auto lock = std::lock_guard(_installedMutex);
			_installedLabelName = QString();
			_installedLabelId = -1;
			_installedLabel.labelName = QString();
		}
		labelDetailEvents.fire({});
	}, true);
	detailRunning = 0;
}

} // namespace Dialog
