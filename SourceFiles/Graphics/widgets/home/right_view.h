#pragma once

// The right side of the home page with every view it holds.
#include "Graphics/widgets/home/bottom_view.h"
#include "Graphics/widgets/home/feedback.h"
#include "Graphics/widgets/home/grid_view.h"
#include "Graphics/widgets/home/middle_right_view.h"
#include "Graphics/widgets/home/navigation_right_view.h"
#include "Graphics/widgets/home/no_data_view.h"
#include "Graphics/widgets/home/template_item.h"
#include "Graphics/widgets/home/top_right_view.h"
#include "Graphics/widgets/home_page.h"
#include "Graphics/widgets/manage.h"
