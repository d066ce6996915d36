// Must not build: core links no sound library.
#include "sound/load_error.h"
