      *----------------------------------------------------------------
      * The record description table of an XML file, laid out as the
      * runtime reads it in a 64-bit program (RecordDescription in
      * include/cblxml_layouts.h): 64 bytes per entry.  Copy into
      * WORKING-STORAGE; set, for each record the file has,
      *   XMLFILE-RECORD-ROOT      the first item descriptor of the record
      *   XMLFILE-RECORD-COUNTERS  its occurrence counters: one 4-byte
      *                            word per item, and per occurrence of
      *                            the subordinates of a repeating item
      *   XMLFILE-RECORD-AREA      the record itself
      *   XMLFILE-RECORD-ITEMS     the number of its item descriptors
      * and point XMLFILE-RECORDS of the control block at XMLFILE-TABLE,
      * XMLFILE-RECORD-COUNT at the number of records used (at most 8).
      * The runtime links the table at the first open (the other
      * fields are its own).
      *----------------------------------------------------------------
       01  XMLFILE-TABLE.
           05  XMLFILE-RECORD OCCURS 8 TIMES.
      *        0x00 the root item descriptor
               10  XMLFILE-RECORD-ROOT       USAGE POINTER.
      *        0x08 (runtime) the last descriptor reached by linking
               10  FILLER                    USAGE POINTER.
      *        0x10 the occurrence counters
               10  XMLFILE-RECORD-COUNTERS   USAGE POINTER.
      *        0x18 the record area
               10  XMLFILE-RECORD-AREA       USAGE POINTER.
      *        0x20 not used
               10  FILLER                    PIC X(4).
      *        0x24 item descriptors of the record, the root included
               10  XMLFILE-RECORD-ITEMS      BINARY-LONG UNSIGNED.
      *        0x28 (runtime) linking flags
               10  FILLER                    BINARY-LONG UNSIGNED.
      *        0x2c not used
               10  FILLER                    PIC X(20).
