// Host runtime services over the C library.
// (Placeholder; filled in by the host layer work.)
#include "host/host_runtime.h"

#include <mutex>

namespace {
std::recursive_mutex process_lock;
}

extern "C" void CBL_THREAD_LOCK(void) { process_lock.lock(); }
extern "C" void CBL_THREAD_UNLOCK(void) { process_lock.unlock(); }

extern "C" const char *host_program_charset(void) { return "ISO-8859-1"; }
extern "C" int host_program_charset_is_ebcdic(void) { return 0; }
