// Document tree nodes.
// (Placeholder bodies; filled in by the document tree work.)
#include "tree/dom_node.h"

extern "C" {
int xe_xml_dom_doc_node(DomNode **out) { *out = nullptr; return 1; }
int xe_xml_dom_element_node(DomNode *, DomNode **out, const char *, const char *) { *out = nullptr; return 1; }
int xe_xml_dom_attr_node(DomNode *, DomNode **out, const char *, const char *, const char *) { *out = nullptr; return 1; }
int xe_xml_dom_text_node(DomNode *, DomNode **out, const char *, size_t, int) { *out = nullptr; return 1; }
int xe_xml_dom_pi_node(DomNode *, DomNode **out, char *, char *) { *out = nullptr; return 1; }
void appendChildNode(DomNode *, DomNode *) {}
void xe_xml_dom_delete(void *, DomNode *) {}
void xe_xml_dom_free_node(DomNode *, int) {}
}
