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

} // namespace Dialog
