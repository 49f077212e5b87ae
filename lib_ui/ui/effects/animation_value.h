#pragma once

#include "base/basic_types.h"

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

} // namespace anim
