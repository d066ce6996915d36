// Must not build: core links no window library.
#include "ui/tsdiappform.h"
