#pragma once
// The maths module in one include.
#include "platform/math/Color.hpp"
#include "platform/math/Quat.hpp"
#include "platform/math/Rect.hpp"
#include "platform/math/Scalar.hpp"
#include "platform/math/Vector.hpp"
