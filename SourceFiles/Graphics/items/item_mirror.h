#pragma once

#include <QtCore/QObject>

namespace Graphics::Item {

// The mirror object a canvas view owns; the twin link itself lives in the
// items (Graphics::Item::Base).
class Mirror final : public QObject {
public:
	using QObject::QObject;

};

} // namespace Graphics::Item
