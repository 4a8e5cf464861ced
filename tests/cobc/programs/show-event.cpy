      * SHOW-EVENT, the processing procedure of the test programs
      * written with XML PARSE: prints XML-EVENT, XML-CODE and the text,
      * XML-TEXT and then the bytes of XML-NTEXT (one of them is empty),
      * escaped.  Needs show-event-data.cpy and show-byte-data.cpy in
      * WORKING-STORAGE and show-byte.cpy in the PROCEDURE DIVISION.
       SHOW-EVENT.
           MOVE XML-CODE TO CODE-SHOWN
           DISPLAY XML-EVENT CODE-SHOWN ' "' WITH NO ADVANCING
           PERFORM VARYING TEXT-INDEX FROM 1 BY 1
                   UNTIL TEXT-INDEX > FUNCTION LENGTH (XML-TEXT)
               MOVE XML-TEXT (TEXT-INDEX:1) TO TEXT-BYTE
               PERFORM SHOW-TEXT-BYTE
           END-PERFORM
      *    A national text: a national parse, or a character that the
      *    program's character set lacks.
           IF FUNCTION LENGTH (XML-NTEXT) > 0
               MOVE XML-NTEXT TO NATIONAL-COPY
               COMPUTE TEXT-SIZE = FUNCTION LENGTH (XML-NTEXT) * 2
               PERFORM VARYING TEXT-INDEX FROM 1 BY 1
                       UNTIL TEXT-INDEX > TEXT-SIZE
                   MOVE NATIONAL-BYTES (TEXT-INDEX:1) TO TEXT-BYTE
                   PERFORM SHOW-TEXT-BYTE
               END-PERFORM
           END-IF
           PERFORM SHOW-CHUNK
           DISPLAY '"'.
