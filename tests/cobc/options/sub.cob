      * sub: a program with an XML PARSE, called by caller.cob.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. sub.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  SUB-DOCUMENT             PIC X(12) VALUE "<sub>s</sub>".
       PROCEDURE DIVISION.
       MAIN-LINE.
           XML PARSE SUB-DOCUMENT PROCESSING PROCEDURE SHOW-EVENT
               NOT ON EXCEPTION DISPLAY "sub: done"
           END-XML
           GOBACK.
       SHOW-EVENT.
           IF XML-EVENT = "CONTENT-CHARACTERS"
               DISPLAY "sub: " XML-TEXT
           END-IF.
