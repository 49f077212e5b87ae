#pragma once

#include "base/basic_types.h"

#include <QtGui/QColor>

namespace anim {

// Whether a change of a widget animates or happens at once.
enum class type {
	normal,
	instant,
};

// An easing: the part of `delta` reached after the fraction `dt` (0 to 1)
// of the duration.
using transition = Fn<double(double delta, double dt)>;

extern const transition linear;
extern const transition sineInOut;
extern const transition halfSine;
extern const transition easeOutBack;
extern const transition easeInCirc;
extern const transition easeOutCirc;
extern const transition easeInCubic;
extern const transition easeOutCubic;
extern const transition easeInQuint;
extern const transition easeOutQuint;

// The colour `progress` (0 to 1) of the way from `a` to `b`, channel by
// channel in integers, so that a blend reaches `b` exactly at 1.
[[nodiscard]] QColor color(const QColor &a, const QColor &b, double progress);

} // namespace anim
