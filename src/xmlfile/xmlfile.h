/*
 * XML file interface: the handlers behind CBL_XMLIO_INTERFACE, one per
 * operation code, each working on one XmlFileControlBlock.
 *
 * The dispatcher (xmlio_interface.cpp) copies the program's block into an
 * aligned local copy, runs the handler on it and copies it back, so that no
 * handler touches program memory through a pointer that may be unaligned.
 * Every handler finds status 0 on entry and leaves its outcome in status,
 * flags and the block's working fields; none throws.
 */
#ifndef CBLXML_XMLFILE_XMLFILE_H
#define CBLXML_XMLFILE_XMLFILE_H

#include "cblxml_layouts.h"
#include "host/data_conversion.h"

/* Operation 1: prepares the source or target the name says (a path, a host
 * stream, a CGI name, an http(s) address, the program's data item) and
 * creates the data conversion handle; reads nothing. */
void openXmlFile(XmlFileControlBlock *block);

/* Operation 2: releases the stream, the tree, the buffer and the handle;
 * -15 when the stream had failed, -10 when the tree had unsaved changes. */
void closeXmlFile(XmlFileControlBlock *block);

/* Releases what an open block holds (stream, tree, buffer, conversion
 * handle) without judging it: the first half of close, also used when a
 * block that is still open is opened again.  Returns the stream's error
 * word (0 when there was no stream). */
uint32_t releaseFileResources(XmlFileControlBlock *block);

/* Whether the block is open: a successful open always leaves its data
 * conversion handle, which close and a failed open release. */
bool fileIsOpen(const XmlFileControlBlock *block);

/* Operation 4: loads the next document and reports the record description
 * it matches as a positive status. */
void loadXmlDocument(XmlFileControlBlock *block);

/* Operation 5: positions the cursor on the element of item, by occurrence. */
void positionXmlCursor(XmlFileControlBlock *block);

/* Operation 6: moves the values of the next element of item into the
 * record area. */
void readXmlRecord(XmlFileControlBlock *block);

/* Operation 3: writes the whole document to the file's sink; the status
 * is the byte count of the text.  The tree is released afterwards. */
void writeXmlDocument(XmlFileControlBlock *block);

/* Operations 7 and 8: write the record as an element at the cursor (7:
 * with its text only, 8: with all its content), or start a new document
 * from it. */
void writeXmlRecord(XmlFileControlBlock *block);

/* Operations 9 and 10: insert the program's processing instruction or
 * text at the cursor.  What would leave the document malformed is refused
 * with CBLXML_STATUS_NO_PLACE and changes nothing: an instruction whose
 * target is not a name, is "xml" in any case (but for an XML declaration
 * that opens the document) or whose data holds "?>"; a text that is not
 * well-formed content where it goes.  A text beside the document element
 * (the cursor on it or beside it, or no document yet) may hold only white
 * space, comments, processing instructions and, before the element, a
 * document type declaration. */
void insertXmlInstructionOrText(XmlFileControlBlock *block);

/* The setting that asks loads, reads and whole-document writes to report
 * the values they had to alter with CBLXML_STATUS_VALUE_ALTERED: set to 1,
 * Y, YES, ON or TRUE (any case) it is on; anything else, or unset, off. */
#define XMLFILE_REPORT_ALTERED_VARIABLE "CBLXML_REPORT_ALTERED_VALUES"
bool reportsAlteredValues(void);

/* For the life of the object, with the setting on, the file's conversion
 * handle counts the values its stores alter (DMWatchAlterations). */
class AlterationWatch {
 public:
  explicit AlterationWatch(XmlFileControlBlock *block)
      : handle_(block->dm_handle), on_(handle_ != nullptr && reportsAlteredValues()) {
    if (on_) DMWatchAlterations(handle_, 1);
  }
  ~AlterationWatch() {
    if (on_) DMWatchAlterations(handle_, 0);
  }
  AlterationWatch(const AlterationWatch &) = delete;
  AlterationWatch &operator=(const AlterationWatch &) = delete;

  bool on() const { return on_; }
  bool altered() const { return on_ && DMAlterations(handle_) != 0; }

 private:
  DMHandle *handle_;
  bool on_;
};

/* Whether the block's insert_text, as operation 9 or 10 (block->operation)
 * would insert it at the cursor, leaves the document well-formed
 * (inserted_markup.cpp). */
bool insertedMarkupIsWellFormed(const XmlFileControlBlock *block);

/* Operation 11: deletes the element of item at the cursor. */
void deleteXmlRecord(XmlFileControlBlock *block);

/* Operation 12: rewrites the element of item at the cursor from the
 * record area. */
void rewriteXmlRecord(XmlFileControlBlock *block);

#endif
