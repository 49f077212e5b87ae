#pragma once

#include "Graphics/widgets/home/feedback.h"
#include "Graphics/widgets/manage.h"
