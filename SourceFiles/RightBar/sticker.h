#pragma once

// The sticker catalogue's entry lives with the data it describes, below
// the picture items and the panels that show it; the panel's own files
// and their users keep including it from here.
#include "Data/data_sticker.h"
