#pragma once

// The right side of the home page with every view it holds.
#include "Dialog/no_data_view.h"
#include "MainWindow/home/bottom_view.h"
#include "MainWindow/home/feedback.h"
#include "MainWindow/home/grid_view.h"
#include "MainWindow/home/middle_right_view.h"
#include "MainWindow/home/navigation_right_view.h"
#include "MainWindow/home/template_item.h"
#include "MainWindow/home/top_right_view.h"
#include "MainWindow/home_page.h"
#include "MainWindow/manage.h"
