      *----------------------------------------------------------------
      * READ-DOCUMENT: reads the file named by DOCUMENT-PATH with the
      * runtime's byte-stream file routines.  Copy into the PROCEDURE
      * DIVISION, with document-file.cpy in WORKING-STORAGE.  A file
      * that cannot be read ends the run with exit status 2.
      *----------------------------------------------------------------
       READ-DOCUMENT.
           IF DOCUMENT-PATH = SPACES
               DISPLAY "usage: PROGRAM DOCUMENT-FILE" UPON SYSERR
               MOVE 2 TO RETURN-CODE
               STOP RUN
           END-IF
           CALL "CBL_OPEN_FILE" USING DOCUMENT-PATH ACCESS-MODE
                DENY-MODE DEVICE-MODE FILE-HANDLE
                RETURNING ROUTINE-STATUS
           IF ROUTINE-STATUS NOT = 0
               DISPLAY "cannot open "
                       FUNCTION TRIM(DOCUMENT-PATH) UPON SYSERR
               MOVE 2 TO RETURN-CODE
               STOP RUN
           END-IF
      *    Flag 128 asks for the file's size, returned in FILE-OFFSET.
           MOVE 128 TO READ-FLAGS
           CALL "CBL_READ_FILE" USING FILE-HANDLE FILE-OFFSET
                READ-COUNT READ-FLAGS DOCUMENT-PATH
                RETURNING ROUTINE-STATUS
           IF ROUTINE-STATUS NOT = 0 OR FILE-OFFSET > LARGEST-DOCUMENT
               DISPLAY "cannot read "
                       FUNCTION TRIM(DOCUMENT-PATH) UPON SYSERR
               MOVE 2 TO RETURN-CODE
               STOP RUN
           END-IF
           MOVE FILE-OFFSET TO XMLPARSE-DOCUMENT-LENGTH READ-COUNT
           COMPUTE ALLOCATION-SIZE = XMLPARSE-DOCUMENT-LENGTH + 1
           ALLOCATE ALLOCATION-SIZE CHARACTERS
                    RETURNING XMLPARSE-DOCUMENT-POINTER
           SET ADDRESS OF DOCUMENT-BYTES TO XMLPARSE-DOCUMENT-POINTER
           MOVE 0 TO FILE-OFFSET READ-FLAGS
           IF READ-COUNT > 0
               CALL "CBL_READ_FILE" USING FILE-HANDLE FILE-OFFSET
                    READ-COUNT READ-FLAGS DOCUMENT-BYTES
                    RETURNING ROUTINE-STATUS
           END-IF
           CALL "CBL_CLOSE_FILE" USING FILE-HANDLE
           IF ROUTINE-STATUS NOT = 0
               DISPLAY "cannot read "
                       FUNCTION TRIM(DOCUMENT-PATH) UPON SYSERR
               MOVE 2 TO RETURN-CODE
               STOP RUN
           END-IF.
