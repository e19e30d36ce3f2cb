// The one implementation of tinygltf (the native build links Debian's libtinygltf); images come
// through stb_image, whose implementation is in Stb.c.
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
