/*
 * Short global names for fixed-width integers and callable wrappers.
 */
#pragma once

#include "base/unique_function.h"

#include <cstdint>
#include <functional>

/* std::function needs a copyable target, so a lambda with a move-only capture does not fit. */
template <typename Signature>
using Fn = std::function<Signature>;

template <typename Signature>
using FnMut = base::unique_function<Signature>;

using uchar = unsigned char;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;
using TimeMs = std::int64_t;
