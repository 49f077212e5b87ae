#pragma once

#include "Dialog/content.h"
#include "Dialog/delegate.h"

#include <QtCore/QSize>

#include <functional>
#include <utility>

namespace Tests {

// A dialog body that builds itself with the given function, or asks for
// a plain size when there is none.
class DialogBody final : public Dialog::Content {
public:
	using Build = std::function<void(Dialog::Delegate &frame)>;

	explicit DialogBody(
		QWidget *parent,
		Build build = nullptr,
		QSize size = QSize(300, 200))
	: Content(parent)
	, _build(std::move(build))
	, _size(size) {
	}

	using Content::addButton;
	using Content::frame;
	using Content::setInnerScroll;

protected:
	void prepare() override {
		if (_build) {
			_build(frame());
		} else {
			frame().setSize(_size);
		}
	}

private:
	Build _build;
	QSize _size;

};

// A new body that only asks for its size.
[[nodiscard]] inline object_ptr<Dialog::Content> NewDialogBody(
		QSize size = QSize(300, 200)) {
	return object_ptr<DialogBody>(
		static_cast<QWidget*>(nullptr),
		DialogBody::Build(),
		size);
}

} // namespace Tests
