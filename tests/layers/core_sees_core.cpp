#include "core/quiz.h"
