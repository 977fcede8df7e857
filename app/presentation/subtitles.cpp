#include "app/presentation/subtitles.h"

float Subtitles::subtitleScreenPercentage = 0;
