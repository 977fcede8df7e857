#include "app/presentation/arrow.h"

float Arrow::OpenAmount = 0;
