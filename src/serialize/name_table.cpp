// The writers' string table: FNV-1a hashing, linear probing, at most half
// of the slots taken so that probes stay short.
#include "serialize/name_table.hpp"

#include <cstring>

#include "base/memory.h"

namespace {

// A power of two, so that mask (count - 1) is all one bits; doubling keeps it so.
constexpr size_t kFirstSlotCount = 16;

size_t hashKey(const char *key) {
  uint64_t hash = 1469598103934665603ull;
  // Bytes are read unsigned, so that one above 127 does not sign-extend into the hash.
  for (const unsigned char *at = reinterpret_cast<const unsigned char *>(key); *at != 0; ++at) {
    hash ^= *at;
    hash *= 1099511628211ull;
  }
  // The slot is taken from the low bits alone, so the high half is folded into them.
  return static_cast<size_t>(hash ^ (hash >> 32));
}

// The free slot or the entry of key among slots (mask + 1 of them).
NameTableEntry *probe(NameTableEntry *slots, size_t mask, const char *key) {
  // For an absent key the loop stops only at a free slot, which the half-full limit guarantees.
  size_t at = hashKey(key) & mask;
  while (slots[at].key != nullptr && strcmp(slots[at].key, key) != 0) at = (at + 1) & mask;
  return &slots[at];
}

bool grow(NameTable *table) {
  size_t count = table->mask + 1;
  if (count > SIZE_MAX / 2 / sizeof(NameTableEntry)) return false;
  size_t new_count = count * 2;
  NameTableEntry *slots =
      static_cast<NameTableEntry *>(cblxml_allocate_zeroed(new_count * sizeof(NameTableEntry)));
  if (slots == nullptr) return false;
  // The keys are distinct, so each probe ends at a free slot of the new array.
  for (size_t at = 0; at < count; ++at)
    if (table->slots[at].key != nullptr)
      *probe(slots, new_count - 1, table->slots[at].key) = table->slots[at];
  cblxml_free(table->slots);
  table->slots = slots;
  table->mask = new_count - 1;
  return true;
}

}  // namespace

bool createNameTable(NameTable *table) {
  table->used = 0;
  table->mask = 0;
  table->slots = static_cast<NameTableEntry *>(
      cblxml_allocate_zeroed(kFirstSlotCount * sizeof(NameTableEntry)));
  if (table->slots == nullptr) return false;
  table->mask = kFirstSlotCount - 1;
  return true;
}

void releaseNameTable(NameTable *table) {
  cblxml_free(table->slots);
  table->slots = nullptr;
  table->mask = 0;
  table->used = 0;
}

NameTableEntry *findOrInsertName(NameTable *table, const char *key, bool *inserted) {
  NameTableEntry *entry = probe(table->slots, table->mask, key);
  if (entry->key != nullptr) {
    *inserted = false;
    return entry;
  }
  // With 16 slots the ninth distinct key gives 9 > 8, and they double to 32 before it is stored.
  if (table->used + 1 > (table->mask + 1) / 2) {
    if (!grow(table)) return nullptr;
    // The slot found above lay in the array that grow freed.
    entry = probe(table->slots, table->mask, key);
  }
  entry->key = key;
  ++table->used;
  *inserted = true;
  return entry;
}
