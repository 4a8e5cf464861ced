/*
 * A host written in plain C: loads libcblxml.so with dlopen, finds the
 * registration record _qzdllinfo with dlsym and walks it, checks that the
 * exported entries are the ones the record names, and calls two entries
 * found through it.  With the committed list of exported names, also checks
 * that every exported symbol is an entry of the record.  Exits 0 when every
 * check holds.
 *
 *   host_dlopen_caller path/to/libcblxml.so [cblxml_entry_names.txt]
 */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "cblxml.h"

enum { kMaximumRows = 10000 };

static int failures = 0;

static void check(int condition, const char *what, const char *name) {
  if (!condition) {
    fprintf(stderr, "FAILED: %s%s%s\n", what, name ? ": " : "", name ? name : "");
    ++failures;
  }
}

static const cblxml_entry *findRow(const cblxml_entry *table, const char *name) {
  for (const cblxml_entry *row = table; row->name != NULL; ++row) {
    if (strcmp(row->name, name) == 0) return row;
  }
  return NULL;
}

/* The ELF symbol of an exported name: "@" is written "_". */
static void elfSymbolOf(const char *name, char *symbol, size_t size) {
  size_t index = 0;
  for (; name[index] != '\0' && index + 1 < size; ++index) {
    symbol[index] = name[index] == '@' ? '_' : name[index];
  }
  symbol[index] = '\0';
}

/* Every name of the list but the record itself is the ELF symbol of a row
 * of the record, at the same address. */
static void checkExportedNames(void *module, const cblxml_entry *table, const char *names_path) {
  FILE *names = fopen(names_path, "r");
  check(names != NULL, "cannot read the names file", names_path);
  if (names == NULL) return;
  char line[256];
  while (fgets(line, sizeof line, names) != NULL) {
    line[strcspn(line, "\r\n")] = '\0';
    if (line[0] == '\0' || strcmp(line, "_qzdllinfo") == 0) continue;
    void *address = dlsym(module, line);
    int found = 0;
    for (const cblxml_entry *row = table; row->name != NULL && !found; ++row) {
      char symbol[128];
      elfSymbolOf(row->name, symbol, sizeof symbol);
      found = strcmp(symbol, line) == 0 && row->address == address;
    }
    check(found, "exported symbol without its row in the record", line);
  }
  fclose(names);
}

int main(int argc, char **argv) {
  if (argc != 2 && argc != 3) {
    fprintf(stderr, "usage: %s LIBRARY [NAMES_FILE]\n", argv[0]);
    return 2;
  }
  void *module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (module == NULL) {
    fprintf(stderr, "dlopen: %s\n", dlerror());
    return 1;
  }
  const cblxml_entry *table = (const cblxml_entry *)dlsym(module, "_qzdllinfo");
  if (table == NULL) {
    fprintf(stderr, "dlsym _qzdllinfo: %s\n", dlerror());
    return 1;
  }

  /* Walk to the row of two nulls; every row before it is whole and unique. */
  int rows = 0;
  while (rows < kMaximumRows && (table[rows].name != NULL || table[rows].address != NULL)) {
    const cblxml_entry *row = &table[rows];
    check(row->name != NULL && row->name[0] != '\0', "row without a name", NULL);
    check(row->address != NULL, "row without an address", row->name);
    if (row->name != NULL) check(findRow(table, row->name) == row, "name listed twice", row->name);
    ++rows;
  }
  check(rows < kMaximumRows, "no end row", NULL);
  printf("_qzdllinfo: %d rows\n", rows);

  for (int index = 0; index < rows; ++index) {
    const char *name = table[index].name;
    if (strncmp(name, "CBL_", 4) != 0) continue;
    /* An exported entry: its ELF symbol is that address, and the same
     * entry is published with a leading underscore. */
    char symbol[128];
    elfSymbolOf(name, symbol, sizeof symbol);
    check(dlsym(module, symbol) == table[index].address, "export differs from its row", name);
    char underscored[130];
    snprintf(underscored, sizeof underscored, "_%s", name);
    const cblxml_entry *twin = findRow(table, underscored);
    check(twin != NULL && twin->address == table[index].address,
          "no underscored row of the same entry", name);
    printf("  exported %s\n", name);
  }

  const char *required[] = {"CBL_XMLPARSE_INTERFACE", "_CBL_XMLPARSE_INTERFACE_WRAP@40",
                            "_qzt_xe_xml_dom_parse",  "_qzt_xe_xmlparse",
                            "_qzt_put4ws",            "_qzt__CBL_XMLPARSE_EXCEPTION2",
                            "xml_perr_op_table"};
  for (size_t index = 0; index < sizeof required / sizeof required[0]; ++index) {
    check(findRow(table, required[index]) != NULL, "missing row", required[index]);
  }
  if (argc == 3) checkExportedNames(module, table, argv[2]);

  /* Internal entries are reached through the record, not by symbol. */
  check(dlsym(module, "xe_xml_dom_parse") == NULL, "internal entry exported", "xe_xml_dom_parse");
  check(dlsym(module, "cobstringconvert") == NULL, "host service exported", "cobstringconvert");

  /* The new-line data entries through their rows: CR LF, and 2. */
  const cblxml_entry *new_line_row = findRow(table, "_nlch");
  const cblxml_entry *new_line_size_row = findRow(table, "_nlchsize");
  check(new_line_row != NULL && new_line_size_row != NULL, "missing row", "_nlch, _nlchsize");
  if (new_line_row != NULL && new_line_size_row != NULL) {
    int32_t new_line_size = 0;
    memcpy(&new_line_size, new_line_size_row->address, sizeof new_line_size);
    check(new_line_size == 2 && memcmp(new_line_row->address, "\r\n", 2) == 0,
          "the new-line entries are not CR LF and 2", NULL);
  }

  /* Call put4ws through its row: most significant byte first. */
  const cblxml_entry *put4ws_row = findRow(table, "_qzt_put4ws");
  if (put4ws_row != NULL) {
    void (*store)(void *, int32_t);
    memcpy(&store, &put4ws_row->address, sizeof store);
    unsigned char bytes[4] = {0};
    store(bytes, 0x01020304);
    check(bytes[0] == 1 && bytes[1] == 2 && bytes[2] == 3 && bytes[3] == 4,
          "put4ws stored the wrong bytes", NULL);
  }

  /* The first event of an XML PARSE through the exported entry, then the
   * release call. */
  const cblxml_entry *parse_row = findRow(table, "CBL_XMLPARSE_INTERFACE");
  if (parse_row != NULL) {
    void (*parse)(void **, const void **, void **, const uint32_t *, uint32_t *, void *, void *,
                  const uint32_t *);
    memcpy(&parse, &parse_row->address, sizeof parse);
    static const char document_text[] = "<a>text</a>";
    const void *document = document_text;
    const uint32_t document_length = sizeof document_text - 1;
    const uint32_t flags = 0;
    void *handle = NULL;
    void *text = NULL;
    uint32_t text_length = 0;
    unsigned char code[4] = {0xff, 0xff, 0xff, 0xff};
    char event_name[31] = {0};
    parse(&handle, &document, &text, &document_length, &text_length, code, event_name, &flags);
    check(strncmp(event_name, "START-OF-DOCUMENT", 17) == 0, "first event", event_name);
    check(memcmp(code, "\0\0\0\0", 4) == 0, "XML-CODE of the first event", NULL);
    parse(&handle, &document, &text, &document_length, &text_length, NULL, NULL, &flags);
    check(handle == NULL, "release call leaves the handle null", NULL);
  }

  /* No dlclose: a host keeps the module loaded for the life of the process,
   * since the parser library it starts is never shut down. */
  if (failures != 0) {
    fprintf(stderr, "%d check(s) failed\n", failures);
    return 1;
  }
  printf("registration record checks passed\n");
  return 0;
}
