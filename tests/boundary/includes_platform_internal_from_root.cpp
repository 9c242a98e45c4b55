// Must not compile with the library's include path: the platform's internals, named from the
// repository root, are out of the library's reach.
#include "platform/gdi/gdi_objects.h"
