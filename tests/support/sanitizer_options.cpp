// The sanitizers' options for a program that a test starts.
#include "sanitizer_options.h"
