      * Refused: a THRU procedure that does not exist (line 10).
       PROCEDURE DIVISION.
       MAIN-LINE.
           XML PARSE DOC PROCESSING PROCEDURE HANDLER
               THRU NO-SUCH-END
           END-XML
           STOP RUN.
       HANDLER.
           DISPLAY XML-EVENT.
