// The shared library's own translation unit; the entry points come from the glue archive linked whole.
#include "NativeCall.h"
