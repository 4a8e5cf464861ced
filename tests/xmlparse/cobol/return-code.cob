      *----------------------------------------------------------------
      * return-code: calls every entry a COBOL program calls, none of
      * them with RETURNING, and ends with STOP RUN without setting
      * RETURN-CODE, so that its exit status is what the last entry
      * left there.  After each call it prints the entry's name when
      * RETURN-CODE is not 0, and at the end how many calls it made
      * of each entry.  Run on a document file named on the command
      * line: an XML PARSE of it through both event entries, the
      * exception entry, and the document loaded as an XML file.
      *----------------------------------------------------------------
       IDENTIFICATION DIVISION.
       PROGRAM-ID. return-code.

       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY "xmlparse-registers.cpy".
       COPY "document-file.cpy".
       COPY "xmlfile-control-block.cpy".

       01  FILE-NAME                PIC X(256) VALUE SPACES.
       01  ENTRY-NAME               PIC X(30) VALUE SPACES.
       01  PARSE-CALLS              PIC 9(4) VALUE 0.
       01  WRAPPER-CALLS            PIC 9(4) VALUE 0.
       01  EXCEPTION-CALLS          PIC 9(4) VALUE 0.
       01  XMLIO-CALLS              PIC 9(4) VALUE 0.
       01  XMLFILE-CALLS            PIC 9(4) VALUE 0.
       01  NONZERO-CALLS            PIC 9(4) VALUE 0.
      * The by-value arguments of the wrapper entry.
       01  ZERO-OFFSET              USAGE BINARY-DOUBLE UNSIGNED
                                    VALUE 0.
       01  DOCUMENT-LENGTH-VALUE    USAGE BINARY-LONG UNSIGNED.
       01  FLAGS-VALUE              USAGE BINARY-LONG UNSIGNED VALUE 0.
       01  TEXT-BUFFER-POINTER      USAGE POINTER.
       01  BUFFER-SIZE              PIC S9(9) COMP-5.

       LINKAGE SECTION.
       COPY "xmlparse-text.cpy".

       PROCEDURE DIVISION.
       MAIN-LINE.
           ACCEPT DOCUMENT-PATH FROM ARGUMENT-VALUE
           MOVE DOCUMENT-PATH TO FILE-NAME
           PERFORM READ-DOCUMENT

           MOVE "CBL_XMLPARSE_INTERFACE" TO ENTRY-NAME
           PERFORM WITH TEST AFTER UNTIL XMLPARSE-HANDLE = NULL
               CALL "CBL_XMLPARSE_INTERFACE" USING
                    XMLPARSE-HANDLE XMLPARSE-DOCUMENT-POINTER
                    XMLPARSE-TEXT-POINTER XMLPARSE-DOCUMENT-LENGTH
                    XMLPARSE-TEXT-LENGTH XMLPARSE-CODE XMLPARSE-EVENT
                    XMLPARSE-FLAGS
               ADD 1 TO PARSE-CALLS
               PERFORM CHECK-RETURN-CODE
           END-PERFORM
           CALL "CBL_XMLPARSE_INTERFACE" USING
                XMLPARSE-HANDLE XMLPARSE-DOCUMENT-POINTER
                XMLPARSE-TEXT-POINTER XMLPARSE-DOCUMENT-LENGTH
                XMLPARSE-TEXT-LENGTH OMITTED OMITTED XMLPARSE-FLAGS
           ADD 1 TO PARSE-CALLS
           PERFORM CHECK-RETURN-CODE

           MOVE "CBL_XMLPARSE_INTERFACE_WRAP_40" TO ENTRY-NAME
           MOVE XMLPARSE-DOCUMENT-LENGTH TO DOCUMENT-LENGTH-VALUE
           COMPUTE BUFFER-SIZE = XMLPARSE-DOCUMENT-LENGTH + 1
           ALLOCATE BUFFER-SIZE CHARACTERS
                    RETURNING TEXT-BUFFER-POINTER
           SET ADDRESS OF XMLPARSE-TEXT TO TEXT-BUFFER-POINTER
           PERFORM WITH TEST AFTER UNTIL XMLPARSE-HANDLE = NULL
               CALL "CBL_XMLPARSE_INTERFACE_WRAP_40" USING
                    BY REFERENCE XMLPARSE-HANDLE
                    BY VALUE XMLPARSE-DOCUMENT-POINTER ZERO-OFFSET
                             DOCUMENT-LENGTH-VALUE
                    BY REFERENCE XMLPARSE-TEXT XMLPARSE-TEXT-LENGTH
                                 XMLPARSE-CODE XMLPARSE-EVENT
                    BY VALUE ZERO-OFFSET FLAGS-VALUE
               ADD 1 TO WRAPPER-CALLS
               PERFORM CHECK-RETURN-CODE
           END-PERFORM
           FREE TEXT-BUFFER-POINTER
           FREE XMLPARSE-DOCUMENT-POINTER

           MOVE "CBL_XMLPARSE_EXCEPTION" TO ENTRY-NAME
           CALL "CBL_XMLPARSE_EXCEPTION" USING OMITTED
           ADD 1 TO EXCEPTION-CALLS
           PERFORM CHECK-RETURN-CODE

           MOVE "CBL_XMLIO" TO ENTRY-NAME
           CALL "CBL_XMLIO"
           ADD 1 TO XMLIO-CALLS
           PERFORM CHECK-RETURN-CODE

      *    The document as an XML file: open, load (no record is
      *    described, so the load finds none: -6), close.  The last
      *    call of the run is the close.
           MOVE "CBL_XMLIO_INTERFACE" TO ENTRY-NAME
           SET XMLFILE-NAME TO ADDRESS OF FILE-NAME
           MOVE LENGTH OF FILE-NAME TO XMLFILE-NAME-LENGTH
           MOVE XMLFILE-INPUT TO XMLFILE-OPEN-MODE
           MOVE XMLFILE-OPEN TO XMLFILE-OPERATION
           PERFORM CALL-XMLFILE
           MOVE XMLFILE-LOAD TO XMLFILE-OPERATION
           PERFORM CALL-XMLFILE
           MOVE XMLFILE-CLOSE TO XMLFILE-OPERATION
           PERFORM CALL-XMLFILE

           DISPLAY "CBL_XMLPARSE_INTERFACE calls: " PARSE-CALLS
           DISPLAY "CBL_XMLPARSE_INTERFACE_WRAP_40 calls: "
                   WRAPPER-CALLS
           DISPLAY "CBL_XMLPARSE_EXCEPTION calls: " EXCEPTION-CALLS
           DISPLAY "CBL_XMLIO calls: " XMLIO-CALLS
           DISPLAY "CBL_XMLIO_INTERFACE calls: " XMLFILE-CALLS
           DISPLAY "calls that left RETURN-CODE not 0: " NONZERO-CALLS
           STOP RUN.

       CALL-XMLFILE.
           CALL "CBL_XMLIO_INTERFACE" USING XMLFILE-BLOCK OMITTED
           ADD 1 TO XMLFILE-CALLS
           PERFORM CHECK-RETURN-CODE.

       CHECK-RETURN-CODE.
           IF RETURN-CODE NOT = 0
               ADD 1 TO NONZERO-CALLS
               DISPLAY FUNCTION TRIM(ENTRY-NAME)
                       " left RETURN-CODE " RETURN-CODE
           END-IF.

       COPY "document-file-read.cpy".
