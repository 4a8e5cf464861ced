      *----------------------------------------------------------------
      * release-events: stops an XML PARSE after its third event with
      * the release call (OMITTED for XML-CODE and XML-EVENT), then
      * parses the same document again to its end.  Prints the names of
      * the events taken, what the release call left in the handle and
      * text words, and how the second parse began and ended.
      *----------------------------------------------------------------
       IDENTIFICATION DIVISION.
       PROGRAM-ID. release-events.

       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY "xmlparse-registers.cpy".
       COPY "document-file.cpy".

       01  EVENT-COUNT              PIC 9(6) VALUE 0.
       01  FIRST-EVENT              PIC X(30) VALUE SPACES.

       PROCEDURE DIVISION.
       MAIN-LINE.
           ACCEPT DOCUMENT-PATH FROM ARGUMENT-VALUE
           PERFORM READ-DOCUMENT
           PERFORM 3 TIMES
               PERFORM NEXT-EVENT
               DISPLAY "taken: " FUNCTION TRIM(XMLPARSE-EVENT)
           END-PERFORM
           PERFORM RELEASE-XMLPARSE
           IF XMLPARSE-HANDLE = NULL
               DISPLAY "after release: handle null"
           ELSE
               DISPLAY "after release: handle still set"
           END-IF
           IF XMLPARSE-TEXT-POINTER = NULL
               DISPLAY "after release: text null"
           ELSE
               DISPLAY "after release: text still set"
           END-IF
           MOVE 0 TO EVENT-COUNT
           PERFORM WITH TEST AFTER UNTIL XMLPARSE-HANDLE = NULL
               PERFORM NEXT-EVENT
               IF EVENT-COUNT = 1
                   MOVE XMLPARSE-EVENT TO FIRST-EVENT
               END-IF
           END-PERFORM
           DISPLAY "second parse: " EVENT-COUNT " events, from "
                   FUNCTION TRIM(FIRST-EVENT) " to "
                   FUNCTION TRIM(XMLPARSE-EVENT)
           PERFORM RELEASE-XMLPARSE
           FREE XMLPARSE-DOCUMENT-POINTER
           MOVE 0 TO RETURN-CODE
           STOP RUN.

       COPY "document-file-read.cpy".

       NEXT-EVENT.
           PERFORM NEXT-XMLPARSE-EVENT
           ADD 1 TO EVENT-COUNT.

       COPY "xmlparse-calls.cpy".
