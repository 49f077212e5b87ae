#pragma once

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace Tests {

// Runs `answer` on the modal dialog of type `Modal` once it is up, from
// inside its modal loop: call it just before the code that runs the
// dialog with exec(). Looks every 10 ms; after two seconds it fails the
// test and closes whatever modal widget is up, so the exec() returns.
template <typename Modal>
void AnswerModal(std::function<void(Modal*)> answer) {
	constexpr auto kTries = 200;
	constexpr auto kPauseMs = 10;
	const auto check = std::make_shared<std::function<void()>>();
	const auto weak = std::weak_ptr<std::function<void()>>(check);
	*check = [=, tries = 0]() mutable {
		if (const auto modal = dynamic_cast<Modal*>(
				QApplication::activeModalWidget())) {
			answer(modal);
		} else if (++tries < kTries) {
			// Each pending look holds the check; the last one frees it.
			QTimer::singleShot(kPauseMs, [strong = weak.lock()] {
				(*strong)();
			});
		} else {
			ADD_FAILURE() << "the modal dialog did not come up";
			if (const auto other = QApplication::activeModalWidget()) {
				other->close();
			}
		}
	};
	QTimer::singleShot(0, [check] { (*check)(); });
}

} // namespace Tests
