      *----------------------------------------------------------------
      * The registers of one XML PARSE run through the runtime's event
      * interface, CBL_XMLPARSE_INTERFACE.  Copy into WORKING-STORAGE;
      * copy xmlparse-text.cpy into the LINKAGE SECTION beside it.
      *
      * Each call hands back one event:
      *   CALL "CBL_XMLPARSE_INTERFACE" USING
      *        XMLPARSE-HANDLE XMLPARSE-DOCUMENT-POINTER
      *        XMLPARSE-TEXT-POINTER XMLPARSE-DOCUMENT-LENGTH
      *        XMLPARSE-TEXT-LENGTH XMLPARSE-CODE XMLPARSE-EVENT
      *        XMLPARSE-FLAGS
      * The first call (XMLPARSE-HANDLE null) parses the document at
      * XMLPARSE-DOCUMENT-POINTER, XMLPARSE-DOCUMENT-LENGTH bytes long,
      * and hands back "START-OF-DOCUMENT" with the document itself as
      * its text.  Call again while XMLPARSE-HANDLE is not null: after
      * the last event ("END-OF-DOCUMENT", or the "EXCEPTION" that ends
      * a malformed document) it is null again.  Then make the release
      * call, the same CALL with OMITTED for XMLPARSE-CODE and
      * XMLPARSE-EVENT: it frees the last text, and anything still
      * queued when a program stops early.
      *
      * The event text is at XMLPARSE-TEXT-POINTER, XMLPARSE-TEXT-LENGTH
      * bytes long (SET ADDRESS OF XMLPARSE-TEXT TO it); it belongs to
      * the runtime and stays valid until the next call.  The pointer is
      * null for "END-OF-DOCUMENT".
      *
      * The CALL leaves 0 in RETURN-CODE.
      *----------------------------------------------------------------
      * The caller's handle word: null before the first call and after
      * the last event.
       01  XMLPARSE-HANDLE          USAGE POINTER VALUE NULL.
      * Address of the document (read by the first call only).
       01  XMLPARSE-DOCUMENT-POINTER USAGE POINTER VALUE NULL.
      * Address of the current event text, or null.
       01  XMLPARSE-TEXT-POINTER    USAGE POINTER VALUE NULL.
      * Length of the document in bytes (read by the first call only).
       01  XMLPARSE-DOCUMENT-LENGTH PIC S9(9) COMP-5 VALUE 0.
      * Length of the event text in bytes (national texts: 2 per
      * UTF-16 unit).
       01  XMLPARSE-TEXT-LENGTH     PIC S9(9) COMP-5 VALUE 0.
      * XML-CODE: 0, or the exception code of an "EXCEPTION" event.
      * Stored most significant byte first, as BINARY is by default.
       01  XMLPARSE-CODE            PIC S9(9) BINARY VALUE 0.
      * XML-EVENT: the event name, padded with spaces.
       01  XMLPARSE-EVENT           PIC X(30) VALUE SPACES.
      * 1: the document and the texts are national (UTF-16, low byte
      *    first); 2: the program's alphanumeric data is EBCDIC (set
      *    CBLXML_PROGRAM_CHARSET, for instance to IBM1140, for the
      *    run).
       01  XMLPARSE-FLAGS           PIC S9(9) COMP-5 VALUE 0.
