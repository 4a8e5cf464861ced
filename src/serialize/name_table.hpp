// Serialization: a table from NUL-terminated strings to a few words,
// for the writers' per-list bookkeeping (the namespace numbers of an
// element's attributes, the declared names of a list of sibling elements),
// so that a list of n members costs O(n) and not O(n^2) comparisons.
//
// Open addressing with linear probing; the slots double whenever half of
// them are taken, so a list of many members with few distinct names keeps
// a small table.  The keys are not copied: they must outlive the table.  A plain struct, so
// that a stack of tables can live in a growing array.
#ifndef CBLXML_SERIALIZE_NAME_TABLE_HPP
#define CBLXML_SERIALIZE_NAME_TABLE_HPP

#include <cstddef>
#include <cstdint>

struct DomNode;

struct NameTableEntry {
  const char *key;       // null in a free slot
  const DomNode *first;  // the first list member with this key
  const DomNode *model;  // a declaration's model node
  const DomNode *following;  // a declaration: the first member of the next name
  uint32_t number;       // an attribute namespace's number
  uint8_t repeated;      // a declaration's repeated-empty mark
  uint8_t searching;     // a declaration still looks for its model node
};

struct NameTable {
  NameTableEntry *slots;
  size_t mask;  // slot count - 1 (a power of two)
  size_t used;  // slots taken
};

// Makes table ready, with a few slots; false (table empty) when the
// allocation fails.
bool createNameTable(NameTable *table);
// Frees the slots; the table is empty afterwards.
void releaseNameTable(NameTable *table);
// The entry of key, made (zero-filled, key set, *inserted true) when there
// is none yet; null, the table unchanged, when the table had to grow and
// the allocation failed.  An entry's address holds until the next insertion.
NameTableEntry *findOrInsertName(NameTable *table, const char *key, bool *inserted);

#endif
