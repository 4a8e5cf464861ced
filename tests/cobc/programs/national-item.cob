      *----------------------------------------------------------------
      * national-item: events.cob on a national data item: the
      * document named on the command line is read into a PIC N item
      * (UTF-16, low byte first), which is parsed as a national
      * document without RETURNING NATIONAL; the reference
      * modification counts characters.
      *----------------------------------------------------------------
       IDENTIFICATION DIVISION.
       PROGRAM-ID. national-item.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY "read-document-data.cpy".
       COPY "show-byte-data.cpy".
       COPY "show-event-data.cpy".
       01  CHARACTER-COUNT          PIC S9(9) COMP-5.
       01  NATIONAL-DOCUMENT        PIC N(134217728) BASED.
       PROCEDURE DIVISION.
       MAIN-LINE.
           PERFORM READ-DOCUMENT-NAMED
           SET ADDRESS OF NATIONAL-DOCUMENT TO DOCUMENT-POINTER
           DIVIDE DOCUMENT-LENGTH BY 2 GIVING CHARACTER-COUNT
           XML PARSE NATIONAL-DOCUMENT (1:CHARACTER-COUNT)
               PROCESSING PROCEDURE SHOW-EVENT
               COPY "report-phrases.cpy".
           STOP RUN.

       COPY "show-event.cpy".
       COPY "read-document.cpy".
       COPY "show-byte.cpy".
