      *----------------------------------------------------------------
      * events: an XML PARSE of the document named on the command line,
      * written as for IBM's compilers; the processing procedure prints
      * one line per event: XML-EVENT, XML-CODE and XML-TEXT (or the
      * bytes of XML-NTEXT) between quotes, escaped (show-byte.cpy).
      * Then the phrase taken and the
      * final XML-CODE.  Exit status 1 after ON EXCEPTION.
      * events-by-hand.cob is the same program on the CALL loop.
      *----------------------------------------------------------------
       IDENTIFICATION DIVISION.
       PROGRAM-ID. events.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY "read-document-data.cpy".
       COPY "show-byte-data.cpy".
       COPY "show-event-data.cpy".
       PROCEDURE DIVISION.
       MAIN-LINE.
           PERFORM READ-DOCUMENT-NAMED
           XML PARSE DOCUMENT-BYTES (1:DOCUMENT-LENGTH)
               PROCESSING PROCEDURE SHOW-EVENT
               COPY "report-phrases.cpy".
           STOP RUN.

       COPY "show-event.cpy".
       COPY "read-document.cpy".
       COPY "show-byte.cpy".
