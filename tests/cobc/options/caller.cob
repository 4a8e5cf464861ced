      * caller: an XML PARSE of an item from a copybook (copy/), then a
      * CALL of sub.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. caller.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY "caller-document.cpy".
       PROCEDURE DIVISION.
       MAIN-LINE.
           XML PARSE CALLER-DOCUMENT PROCESSING PROCEDURE SHOW-EVENT
               NOT ON EXCEPTION DISPLAY "caller: done"
           END-XML
           CALL "sub"
           STOP RUN.
       SHOW-EVENT.
           IF XML-EVENT = "CONTENT-CHARACTERS"
               DISPLAY "caller: " XML-TEXT
           END-IF.
