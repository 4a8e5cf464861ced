      *----------------------------------------------------------------
      * events-by-hand: the programs events.cob, national-events.cob
      * and national-item.cob written by hand with the CALL loop of
      * CBL_XMLPARSE_INTERFACE (examples/xmlparse-*.cpy): the same lines
      * for the same document.  A second argument "national" asks for a
      * national parse, "ebcdic" for that of an EBCDIC program.
      *----------------------------------------------------------------
       IDENTIFICATION DIVISION.
       PROGRAM-ID. events-by-hand.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY "xmlparse-registers.cpy".
       COPY "read-document-data.cpy".
       COPY "show-byte-data.cpy".
       01  MODE-ARGUMENT            PIC X(20) VALUE SPACES.
       01  EXCEPTION-TAKEN          PIC 9 VALUE 0.
       LINKAGE SECTION.
       COPY "xmlparse-text.cpy".
       PROCEDURE DIVISION.
       MAIN-LINE.
           PERFORM READ-DOCUMENT-NAMED
           ACCEPT MODE-ARGUMENT FROM ARGUMENT-VALUE
           IF MODE-ARGUMENT = "national"
               MOVE 1 TO XMLPARSE-FLAGS
           END-IF
           IF MODE-ARGUMENT = "ebcdic"
               MOVE 2 TO XMLPARSE-FLAGS
           END-IF
           SET XMLPARSE-DOCUMENT-POINTER TO DOCUMENT-POINTER
           MOVE DOCUMENT-LENGTH TO XMLPARSE-DOCUMENT-LENGTH
           PERFORM WITH TEST AFTER UNTIL XMLPARSE-HANDLE = NULL
               PERFORM NEXT-XMLPARSE-EVENT
               PERFORM SHOW-EVENT
               IF XMLPARSE-EVENT = "EXCEPTION"
                   MOVE 1 TO EXCEPTION-TAKEN
                   PERFORM RELEASE-XMLPARSE
               END-IF
           END-PERFORM
           PERFORM RELEASE-XMLPARSE
           IF EXCEPTION-TAKEN = 1
               MOVE XMLPARSE-CODE TO CODE-SHOWN
               DISPLAY "ON EXCEPTION, XML-CODE " CODE-SHOWN
               MOVE 1 TO RETURN-CODE
           ELSE
               MOVE XMLPARSE-CODE TO CODE-SHOWN
               DISPLAY "NOT ON EXCEPTION, XML-CODE " CODE-SHOWN
               MOVE 0 TO RETURN-CODE
           END-IF
           STOP RUN.

       SHOW-EVENT.
           MOVE XMLPARSE-CODE TO CODE-SHOWN
           DISPLAY XMLPARSE-EVENT CODE-SHOWN ' "' WITH NO ADVANCING
           IF XMLPARSE-TEXT-POINTER NOT = NULL
               SET ADDRESS OF XMLPARSE-TEXT TO XMLPARSE-TEXT-POINTER
               PERFORM VARYING TEXT-INDEX FROM 1 BY 1
                       UNTIL TEXT-INDEX > XMLPARSE-TEXT-LENGTH
                   MOVE XMLPARSE-TEXT (TEXT-INDEX:1) TO TEXT-BYTE
                   PERFORM SHOW-TEXT-BYTE
               END-PERFORM
           END-IF
           PERFORM SHOW-CHUNK
           DISPLAY '"'.

       COPY "read-document.cpy".
       COPY "xmlparse-calls.cpy".
       COPY "show-byte.cpy".
