#pragma once

// The items' font lives with the text splitter that measures with it, below
// the items, so the widget library's labels and tooltips split lines the
// same way; the items keep including it from here.
#include "ui/text/text_font.h"
