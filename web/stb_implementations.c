// The stb parts the engine and the front end use, compiled once for the web form (natively they
// come from the system's stb library).
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
