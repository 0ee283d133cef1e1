#include "ui/saatypen.h"

// Records of the program are read and written byte for byte: the strings must
// keep their length byte and full capacity, nothing more.
static_assert(sizeof(STRING) == 256);
static_assert(sizeof(STRING2) == 3);
static_assert(sizeof(STRING8) == 9);
static_assert(sizeof(STRING12) == 13);
static_assert(sizeof(STRING80) == 81);
static_assert(sizeof(SWORD) == 2 && sizeof(SLONG) == 4 && sizeof(SBYTE) == 1);
