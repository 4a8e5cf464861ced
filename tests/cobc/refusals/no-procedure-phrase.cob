      * Refused: a statement the tool cannot read (line 9).
       PROCEDURE DIVISION.
       MAIN-LINE.
           XML PARSE DOC HANDLER
           END-XML
           STOP RUN.
       HANDLER.
           DISPLAY XML-EVENT.
