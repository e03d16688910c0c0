// The PNG writer's code (the desktop build links Debian's compiled copy instead).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
