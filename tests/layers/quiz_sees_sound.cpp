// Must not build: quiz links no sound library.
#include "sound/load_error.h"
