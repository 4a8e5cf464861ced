      * Refused: an XML PARSE in the processing procedure of another (line 14).
       IDENTIFICATION DIVISION.
       PROGRAM-ID. refused.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  DOC                      PIC X(20) VALUE "<a>x</a>".
       PROCEDURE DIVISION.
       MAIN-LINE.
           XML PARSE DOC PROCESSING PROCEDURE HANDLER
           END-XML
           STOP RUN.
       HANDLER.
           DISPLAY XML-EVENT
           XML PARSE DOC PROCESSING PROCEDURE OTHER-HANDLER
           END-XML.
       OTHER-HANDLER.
           DISPLAY XML-TEXT.
