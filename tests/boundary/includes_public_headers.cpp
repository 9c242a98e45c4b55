// Must compile with the library's include path: the platform's public header and the library's
// own, under the names hosts use. The twin of the probes that must not compile.
#include "platform/win32.h"
#include "polvex/polvex.h"

int PublicHeadersProbe();

int PublicHeadersProbe() {
    return static_cast<int>(sizeof(ObjectData) + sizeof(POINT));
}
