      *----------------------------------------------------------------
      * xmlparse-demo: runs an XML PARSE of the document named on the
      * command line through CBL_XMLPARSE_INTERFACE, the way a compiled
      * XML PARSE statement does, and prints one line per event:
      *
      *   event name (30 columns)  XML-CODE  "text"
      *
      * Bytes outside printable ASCII are escaped in the text: \n \r
      * \t for line feed, carriage return and tab, \\ and \" for the
      * backslash and the quotation mark, \xHH for any other byte.  A
      * null text (after "END-OF-DOCUMENT") prints as null.
      *
      * Exit status: 0 after a whole parse, 1 when the document ended
      * with an "EXCEPTION", 2 when the document cannot be read.
      *----------------------------------------------------------------
       IDENTIFICATION DIVISION.
       PROGRAM-ID. xmlparse-demo.

       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY "xmlparse-registers.cpy".

       COPY "document-file.cpy".

       COPY "xmlparse-show-event-data.cpy".

       LINKAGE SECTION.
       COPY "xmlparse-text.cpy".

       PROCEDURE DIVISION.
       MAIN-LINE.
           ACCEPT DOCUMENT-PATH FROM ARGUMENT-VALUE
           PERFORM READ-DOCUMENT
           PERFORM PARSE-XMLPARSE-DOCUMENT
           FREE XMLPARSE-DOCUMENT-POINTER
           IF LAST-EVENT = "EXCEPTION"
               MOVE 1 TO RETURN-CODE
           ELSE
               MOVE 0 TO RETURN-CODE
           END-IF
           STOP RUN.

       COPY "document-file-read.cpy".

       COPY "xmlparse-calls.cpy".

       COPY "xmlparse-parse-loop.cpy"
            REPLACING ==PROCESS-XMLPARSE-EVENT== BY ==SHOW-EVENT==.

       COPY "xmlparse-show-event.cpy".
