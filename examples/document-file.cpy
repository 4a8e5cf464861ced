      *----------------------------------------------------------------
      * Storage for reading a whole document file into memory (the
      * paragraph READ-DOCUMENT of document-file-read.cpy).  Copy into
      * WORKING-STORAGE after xmlparse-registers.cpy.  Put the file's
      * name in DOCUMENT-PATH; afterwards XMLPARSE-DOCUMENT-POINTER and
      * XMLPARSE-DOCUMENT-LENGTH designate its bytes (FREE the pointer
      * when the parse is done).
      *----------------------------------------------------------------
       01  DOCUMENT-PATH            PIC X(4096) VALUE SPACES.
       01  FILE-HANDLE              PIC X(4).
       01  FILE-OFFSET              PIC X(8) COMP-X VALUE 0.
       01  READ-COUNT               PIC X(4) COMP-X VALUE 0.
       01  READ-FLAGS               USAGE BINARY-CHAR UNSIGNED.
       01  ACCESS-MODE              USAGE BINARY-CHAR UNSIGNED VALUE 1.
       01  DENY-MODE                USAGE BINARY-CHAR UNSIGNED VALUE 0.
       01  DEVICE-MODE              USAGE BINARY-CHAR UNSIGNED VALUE 0.
       01  ROUTINE-STATUS           PIC S9(9) COMP-5 VALUE 0.
       01  ALLOCATION-SIZE          PIC S9(9) COMP-5 VALUE 0.
      * Largest document read: what XMLPARSE-TEXT can address.
       78  LARGEST-DOCUMENT         VALUE 268435456.
      * The document's bytes, once read.
       01  DOCUMENT-BYTES           PIC X(268435456) BASED.
