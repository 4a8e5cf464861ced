      * Refused: an XML PARSE in the processing procedure of another (line 14).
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
