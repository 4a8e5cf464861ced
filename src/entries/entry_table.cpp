// The registration record _qzdllinfo: every name the module publishes to the
// host runtime, with its address, one row each, ended by a row of two nulls.
// The rows come from entry_table.def.
//
// Each published symbol is reached here through a byte array bound to its
// link name (an asm label), so that this file needs no prototype of the
// entries it lists and one list serves functions and data alike.  The
// addresses are link-time constants: nothing runs when the module loads.
#include "cblxml.h"

#define CBLXML_PUBLISHED(symbol) published_##symbol

#define CBLXML_DECLARE(symbol) \
  extern "C" const unsigned char CBLXML_PUBLISHED(symbol)[] __asm__(#symbol);
#define CBLXML_EXPORTED_ENTRY(symbol, name) CBLXML_DECLARE(symbol)
#define CBLXML_INTERNAL_ENTRY(symbol) CBLXML_DECLARE(symbol)
#define CBLXML_DATA_ENTRY(symbol) CBLXML_DECLARE(symbol)
#include "entries/entry_table.def"
#undef CBLXML_EXPORTED_ENTRY
#undef CBLXML_INTERNAL_ENTRY
#undef CBLXML_DATA_ENTRY

#define CBLXML_ADDRESS(symbol) \
  const_cast<void *>(static_cast<const void *>(CBLXML_PUBLISHED(symbol)))
#define CBLXML_EXPORTED_ENTRY(symbol, name) \
  {name, CBLXML_ADDRESS(symbol)}, {"_" name, CBLXML_ADDRESS(symbol)},
#define CBLXML_INTERNAL_ENTRY(symbol) {"_qzt_" #symbol, CBLXML_ADDRESS(symbol)},
#define CBLXML_DATA_ENTRY(symbol) {#symbol, CBLXML_ADDRESS(symbol)},

extern "C" CBLXML_API const cblxml_entry _qzdllinfo[] = {
#include "entries/entry_table.def"
    {nullptr, nullptr},
};
