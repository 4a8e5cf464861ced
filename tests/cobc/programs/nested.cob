      *----------------------------------------------------------------
      * nested: XML PARSE in nested programs and in several programs
      * of one source, each with registers of its own.  The outer
      * program parses its document, calls the program it contains
      * (no DATA DIVISION of its own: it parses the outer program's
      * GLOBAL item) and then the next program of the source (only a
      * LINKAGE SECTION: it parses the item it is given); afterwards
      * its own XML-EVENT is still that of its own last event.
      *----------------------------------------------------------------
       IDENTIFICATION DIVISION.
       PROGRAM-ID. outer.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  OUTER-DOCUMENT           PIC X(12) VALUE "<outer/>".
       01  SHARED-DOCUMENT          PIC X(20) GLOBAL
                                    VALUE "<inner>text</inner>".
       01  GIVEN-DOCUMENT           PIC X(16) VALUE "<given a='b'/>".
       PROCEDURE DIVISION.
       MAIN-LINE.
           XML PARSE OUTER-DOCUMENT PROCESSING PROCEDURE SHOW-EVENT
           END-XML
           CALL "inner"
           CALL "given" USING GIVEN-DOCUMENT
           DISPLAY "outer, after the calls: " XML-EVENT
           STOP RUN.
       SHOW-EVENT.
           DISPLAY "outer: " XML-EVENT " " XML-TEXT.

       IDENTIFICATION DIVISION.
       PROGRAM-ID. inner.
       PROCEDURE DIVISION.
       MAIN-LINE.
           XML PARSE SHARED-DOCUMENT PROCESSING PROCEDURE SHOW-EVENT
               NOT ON EXCEPTION DISPLAY "inner: done"
           END-XML
           GOBACK.
       SHOW-EVENT.
           IF XML-EVENT NOT = "START-OF-DOCUMENT"
               DISPLAY "inner: " XML-EVENT " " XML-TEXT
           END-IF.
       END PROGRAM inner.
       END PROGRAM outer.

       IDENTIFICATION DIVISION.
       PROGRAM-ID. given.
       DATA DIVISION.
       LINKAGE SECTION.
       01  DOCUMENT-ARGUMENT        PIC X(16).
       PROCEDURE DIVISION USING DOCUMENT-ARGUMENT.
       MAIN-LINE.
           XML PARSE DOCUMENT-ARGUMENT PROCESSING PROCEDURE SHOW-EVENT
               ON EXCEPTION DISPLAY "given: exception"
               NOT ON EXCEPTION DISPLAY "given: done"
           END-XML
           GOBACK.
       SHOW-EVENT.
           DISPLAY "given: " XML-EVENT " " XML-TEXT.
       END PROGRAM given.
