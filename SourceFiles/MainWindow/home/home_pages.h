#pragma once

#include "MainWindow/home/right_view.h"
