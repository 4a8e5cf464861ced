      * The document named on the command line, read whole by
      * READ-DOCUMENT (read-document.cpy): DOCUMENT-BYTES, with
      * DOCUMENT-LENGTH bytes at DOCUMENT-POINTER.
       01  DOCUMENT-POINTER         USAGE POINTER.
       01  DOCUMENT-LENGTH          PIC S9(9) COMP-5 VALUE 0.
       COPY "document-file.cpy".
