#pragma once

#include <memory>
#include <mutex>

namespace Dialog {

// The background task behind the label-stock dialogs, the template lists
// and the print records; one per process, never destroyed. Until the
// label-stock dialogs are built it exists and requests nothing.
class LabelListTask final {
public:
	LabelListTask();
	LabelListTask(const LabelListTask &other) = delete;
	LabelListTask &operator=(const LabelListTask &other) = delete;

	[[nodiscard]] static std::shared_ptr<LabelListTask> getInstance();

};

// The slot getInstance fills once, under its once-flag.
extern std::shared_ptr<LabelListTask> labelListTask;
extern std::once_flag labelListTaskFlag;

} // namespace Dialog
