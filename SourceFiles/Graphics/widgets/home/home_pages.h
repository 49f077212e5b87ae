#pragma once

#include "Graphics/widgets/home/right_view.h"
