#pragma once

#include "support/scale_guard.h"
#include "support/test_files.h"
#include "support/test_integration.h"

#include <QtCore/QByteArray>
#include <QtGui/QImage>
