      * broken: an XML PARSE program with a syntax error of its own.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. broken.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  DOC                      PIC X(8) VALUE "<a/>".
       PROCEDURE DIVISION.
           XML PARSE DOC PROCESSING PROCEDURE HANDLER END-XML
           MOVE TO DOC
           STOP RUN.
       HANDLER.
           DISPLAY XML-EVENT.
