// Must not compile with the library's include path: the platform's internals, named from the
// platform's own folder, are out of the library's reach.
#include "gdi/gdi_objects.h"
