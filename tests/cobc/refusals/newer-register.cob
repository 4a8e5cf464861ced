      * Refused: a register of the newer parser (line 14).
       PROCEDURE DIVISION.
       MAIN-LINE.
           XML PARSE DOC PROCESSING PROCEDURE HANDLER
           END-XML
           STOP RUN.
       HANDLER.
           DISPLAY XML-EVENT
                   @REGISTER@.
