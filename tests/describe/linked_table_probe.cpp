// Called from GnuCOBOL test programs with the control block of a
// generated copybook: links the program's own record description table
// through the library (xe_xml_rec_link, as the first call of
// CBL_XMLIO_INTERFACE does) and prints the control block's file name and
// the item tree, in the form of cblxml-describe --check.
#include <stdio.h>
#include <string.h>

#include <string>

#include "cblxml_describe.hpp"
#include "tree/record_description.h"

extern "C" __attribute__((visibility("default"))) int cblxml_describe_print_linked(
    const void *control_block) {
  XmlFileControlBlock block;
  memcpy(&block, control_block, sizeof block);
  std::string name = block.file_name == nullptr
                         ? std::string("(null)")
                         : std::string(block.file_name, block.file_name_length);
  printf("file name \"%s\" (%u bytes), %u records\n", name.c_str(), block.file_name_length,
         block.record_count);
  xe_xml_rec_link(block.records, block.record_count);
  fputs(cblxml_describe::describeLinkedRecords(block.records, block.record_count).c_str(), stdout);
  fflush(stdout);
  return 0;
}
