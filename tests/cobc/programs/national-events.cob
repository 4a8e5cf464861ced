      *----------------------------------------------------------------
      * national-events: events.cob with RETURNING NATIONAL: the
      * document named on the command line is UTF-16 (low byte first),
      * and every text arrives in XML-NTEXT.
      *----------------------------------------------------------------
       IDENTIFICATION DIVISION.
       PROGRAM-ID. national-events.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY "read-document-data.cpy".
       COPY "show-byte-data.cpy".
       COPY "show-event-data.cpy".
       PROCEDURE DIVISION.
       MAIN-LINE.
           PERFORM READ-DOCUMENT-NAMED
           XML PARSE DOCUMENT-BYTES (1:DOCUMENT-LENGTH)
               RETURNING NATIONAL
               PROCESSING PROCEDURE SHOW-EVENT
               COPY "report-phrases.cpy".
           STOP RUN.

       COPY "show-event.cpy".
       COPY "read-document.cpy".
       COPY "show-byte.cpy".
