      *----------------------------------------------------------------
      * The control block of one XML file, laid out as the runtime's
      * CBL_XMLIO_INTERFACE reads it in a 64-bit program (the native
      * layout of include/cblxml_layouts.h, XmlFileControlBlock): every
      * pointer 8 bytes, every count a 4-byte little-endian word.  Copy
      * into WORKING-STORAGE, one copy per file (COPY ... REPLACING
      * ==XMLFILE== BY ==ORDERS== for a second one), and call
      *   CALL "CBL_XMLIO_INTERFACE" USING XMLFILE-BLOCK OMITTED
      * after setting XMLFILE-OPERATION; the outcome is XMLFILE-STATUS.
      * Fields marked (runtime) belong to the runtime once the block
      * has been opened: never change them.
      *----------------------------------------------------------------
       01  XMLFILE-BLOCK.
      *    0x00 (runtime) the loaded document, or null
           05  XMLFILE-DOCUMENT          USAGE POINTER VALUE NULL.
      *    0x08 the record description table
           05  XMLFILE-RECORDS           USAGE POINTER VALUE NULL.
      *    0x10 the item descriptor that positioning and reading act on
           05  XMLFILE-ITEM              USAGE POINTER VALUE NULL.
      *    0x18 not used (and the padding after it)
           05  FILLER                    PIC X(8) VALUE LOW-VALUES.
      *    0x20 the file name, address or CGI name (or, with flag
      *    0x20, the data item that holds the document)
           05  XMLFILE-NAME              USAGE POINTER VALUE NULL.
      *    0x28 the document type name or schema location
           05  XMLFILE-TYPE-NAME         USAGE POINTER VALUE NULL.
      *    0x30 (runtime) the text of the next load
           05  XMLFILE-BUFFER            USAGE POINTER VALUE NULL.
      *    0x38 handed to the record-to-tree building
           05  XMLFILE-BUILDER-WORD      USAGE POINTER VALUE NULL.
      *    0x40 (runtime) the data conversion handle
           05  XMLFILE-CONVERSION        USAGE POINTER VALUE NULL.
      *    0x48 (runtime) operations 9 and 10: the text to insert
           05  XMLFILE-INSERT-TEXT       USAGE POINTER VALUE NULL.
      *    0x50 (runtime) the stream of the file
           05  XMLFILE-STREAM            USAGE POINTER VALUE NULL.
      *    0x58 the length of the text to insert
           05  XMLFILE-INSERT-LENGTH     BINARY-LONG UNSIGNED VALUE 0.
      *    0x5c the occurrence that positioning (operation 5) finds
           05  XMLFILE-OCCURRENCE        BINARY-LONG UNSIGNED VALUE 0.
      *    0x60 the record description the operation uses (from 1)
           05  XMLFILE-RECORD-NUMBER     BINARY-LONG UNSIGNED VALUE 1.
      *    0x64 (runtime) the record description the document matches
           05  XMLFILE-DOCUMENT-RECORD   BINARY-LONG UNSIGNED VALUE 0.
      *    0x68 the length of the name field
           05  XMLFILE-NAME-LENGTH       BINARY-LONG UNSIGNED VALUE 0.
      *    0x6c the length of the document type name
           05  XMLFILE-TYPE-NAME-LENGTH  BINARY-LONG UNSIGNED VALUE 0.
      *    0x70 (runtime) the length of the buffer
           05  XMLFILE-BUFFER-LENGTH     BINARY-LONG UNSIGNED VALUE 0.
      *    0x74 the entries of the record description table
           05  XMLFILE-RECORD-COUNT      BINARY-LONG UNSIGNED VALUE 0.
      *    0x78 not used
           05  FILLER                    PIC X(4) VALUE LOW-VALUES.
      *    0x7c the result of the last call (see the values below)
           05  XMLFILE-STATUS            BINARY-LONG VALUE 0.
      *    0x80 option and state bits
           05  XMLFILE-FLAGS             BINARY-LONG UNSIGNED VALUE 0.
      *    0x84 not used
           05  FILLER                    PIC X VALUE LOW-VALUE.
      *    0x85 1 input, 2 output, 3 input-output, 4 extend
           05  XMLFILE-OPEN-MODE         BINARY-CHAR UNSIGNED VALUE 0.
      *    0x86 the operation code, 1 to 12
           05  XMLFILE-OPERATION         BINARY-CHAR UNSIGNED VALUE 0.
      *    0x87 not used (and the padding to 0x88)
           05  FILLER                    PIC X VALUE LOW-VALUE.

      * Operation codes (XMLFILE-OPERATION).
       78  XMLFILE-OPEN                  VALUE 1.
       78  XMLFILE-CLOSE                 VALUE 2.
       78  XMLFILE-WRITE-DOCUMENT        VALUE 3.
       78  XMLFILE-LOAD                  VALUE 4.
       78  XMLFILE-POSITION              VALUE 5.
       78  XMLFILE-READ                  VALUE 6.
       78  XMLFILE-WRITE-TEXT-CONTENT    VALUE 7.
       78  XMLFILE-WRITE-RECORD          VALUE 8.
       78  XMLFILE-INSERT-INSTRUCTION    VALUE 9.
       78  XMLFILE-INSERT-TEXT           VALUE 10.
       78  XMLFILE-DELETE                VALUE 11.
       78  XMLFILE-REWRITE               VALUE 12.
      * Open modes (XMLFILE-OPEN-MODE).
       78  XMLFILE-INPUT                 VALUE 1.
       78  XMLFILE-OUTPUT                VALUE 2.
       78  XMLFILE-INPUT-OUTPUT          VALUE 3.
       78  XMLFILE-EXTEND                VALUE 4.
      * Flag bits the program sets (XMLFILE-FLAGS), before the open.
      * Add them to the flags, never MOVE or COMPUTE the whole word
      * after the open: the runtime keeps its own bits there too.
      *    no internal DTD before the root: the root element gets the
      *    schema-instance attributes of XMLFILE-TYPE-NAME instead
       78  XMLFILE-SCHEMA-MODE           VALUE 8.
      *    the document is the data item XMLFILE-NAME points to
       78  XMLFILE-IN-DATA-ITEM          VALUE 32.
      *    the program's numbers have a decimal comma
       78  XMLFILE-DECIMAL-COMMA         VALUE 512.
      *    with XMLFILE-SCHEMA-MODE: no schema-instance attributes
       78  XMLFILE-NO-SCHEMA-ATTRIBUTES  VALUE 1024.
      *    no CR LF line ends and no indentation in written text
       78  XMLFILE-NO-LINE-ENDS          VALUE 2048.
      *    validate a loaded document against XMLFILE-TYPE-NAME
       78  XMLFILE-VALIDATE-LOAD         VALUE 4096.
       78  XMLFILE-VALIDATE-ON-LOAD      VALUE 4096.
      *    validate the written document against XMLFILE-TYPE-NAME
       78  XMLFILE-VALIDATE-WRITE        VALUE 8192.
       78  XMLFILE-VALIDATE-ON-WRITE     VALUE 8192.
      * Flag bits the runtime keeps (XMLFILE-FLAGS).  WARNING: a
      * program must never clear or set them; clearing them after the
      * open (COMPUTE XMLFILE-FLAGS = 8 + 1024) makes the next
      * operation fail.
      *    the record descriptions are linked (set at the first open)
       78  XMLFILE-INITIALISED           VALUE 1.
      *    the tree holds changes no write has output
       78  XMLFILE-CHANGED               VALUE 64.
      *    the file name is an http:// or https:// address
       78  XMLFILE-ADDRESS               VALUE 128.
      *    the file name is :CGI: (standard input or output)
       78  XMLFILE-CGI                   VALUE 256.
      *    the file is read by its path at the first load
       78  XMLFILE-FOUND-BY-PATH         VALUE 16384.
      *    the text of the next load is the rest of a source of several
      *    documents
       78  XMLFILE-REST-OF-TEXT          VALUE 32768.
      * Statuses (XMLFILE-STATUS) after each call.
      *    success
       78  XMLFILE-OK                    VALUE 0.
      *    a positive status: after a load, the number of the record
      *    description the document matches; after a whole-document
      *    write (operation 3), the bytes written
      *    the block is not open, or nothing to read from or write to
       78  XMLFILE-NOT-INITIALISED       VALUE -1.
      *    no such operation, or a write on a file opened for input
       78  XMLFILE-BAD-OPERATION         VALUE -2.
      *    no such open mode, or extend on an address or data item
       78  XMLFILE-BAD-OPEN-MODE         VALUE -3.
      *    the file cannot be opened
       78  XMLFILE-OPEN-FAILED           VALUE -4.
      *    no document is loaded or being built
       78  XMLFILE-NO-DOCUMENT           VALUE -5.
      *    no record description matches, or no element matches
       78  XMLFILE-RECORD-MISMATCH       VALUE -6.
      *    no record follows (the end of a read loop), no current
      *    record, or no text to load
       78  XMLFILE-NO-CURSOR             VALUE -7.
       78  XMLFILE-NOTHING-FOLLOWS       VALUE -7.
      *    the record has no place in the document (position first)
       78  XMLFILE-NO-PLACE              VALUE -8.
      *    the document is not well-formed XML or not valid
       78  XMLFILE-PARSE-FAILED          VALUE -9.
      *    changes that no write has output (at a load or a close)
       78  XMLFILE-UNSAVED-CHANGES       VALUE -10.
      *    the HTTP GET of the address failed
       78  XMLFILE-ADDRESS-READ          VALUE -11.
      *    the HTTP POST to the address failed
       78  XMLFILE-ADDRESS-SEND          VALUE -12.
      *    reading the file failed
       78  XMLFILE-STREAM-READ           VALUE -13.
      *    writing the file failed
       78  XMLFILE-STREAM-WRITE          VALUE -14.
      *    closing the file failed
       78  XMLFILE-STREAM-CLOSE          VALUE -15.
      *    open: CBLXML_PROGRAM_CHARSET names no known character set
       78  XMLFILE-UNKNOWN-CHARSET       VALUE -16.
      *    with CBLXML_REPORT_ALTERED_VALUES: a value was altered to fit
       78  XMLFILE-VALUE-ALTERED         VALUE -17.
