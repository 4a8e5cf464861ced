// The writers' string table: FNV-1a hashing, linear probing, at least
// twice as many slots as entries so that probes stay short.
#include "transport/name_table.hpp"

#include <cstring>

#include "host/memory.h"

namespace {

size_t hashKey(const char *key) {
  uint64_t hash = 1469598103934665603ull;
  for (const unsigned char *at = reinterpret_cast<const unsigned char *>(key); *at != 0; ++at) {
    hash ^= *at;
    hash *= 1099511628211ull;
  }
  // Folds the high half into the low bits, because the mask keeps only low bits for the slot
  // index.
  return static_cast<size_t>(hash ^ (hash >> 32));
}

}  // namespace

bool createNameTable(NameTable *table, size_t entries) {
  table->slots = nullptr;
  table->mask = 0;
  size_t slots = 16;
  // Doubling from 16 keeps the count a power of two, as the mask needs; 20 entries take 64 slots.
  while (slots / 2 < entries) {
    // Tested before doubling, so the byte size of the doubled table cannot overflow.
    if (slots > SIZE_MAX / 2 / sizeof(NameTableEntry)) return false;
    slots *= 2;
  }
  table->slots = static_cast<NameTableEntry *>(cblxml_allocate_zeroed(slots * sizeof(NameTableEntry)));
  if (table->slots == nullptr) return false;
  table->mask = slots - 1;
  return true;
}

void releaseNameTable(NameTable *table) {
  cblxml_free(table->slots);
  table->slots = nullptr;
  table->mask = 0;
}

NameTableEntry *findOrInsertName(NameTable *table, const char *key, bool *inserted) {
  size_t at = hashKey(key) & table->mask;
  for (;;) {
    NameTableEntry *entry = &table->slots[at];
    if (entry->key == nullptr) {
      // Stores the caller's pointer, not a copy: the text must stay unchanged while the table is
      // in use.
      entry->key = key;
      *inserted = true;
      return entry;
    }
    if (strcmp(entry->key, key) == 0) {
      *inserted = false;
      return entry;
    }
    // Wraps past the last slot: with 16 slots, 15 leads to 0.
    at = (at + 1) & table->mask;
  }
}
