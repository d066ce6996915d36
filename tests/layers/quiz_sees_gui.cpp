// Must not build: quiz links no window library.
#include "gui/tsdiappform.h"
