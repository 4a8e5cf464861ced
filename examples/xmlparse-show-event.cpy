      * SHOW-EVENT prints the event that the last CALL of
      * CBL_XMLPARSE_INTERFACE delivered: its name, XML-CODE and text, the
      * text between quotes with line ends, tabs, quotes, backslashes and
      * bytes outside printable ASCII escaped.  Needs
      * xmlparse-show-event-data.cpy in WORKING-STORAGE and
      * xmlparse-text.cpy in the LINKAGE SECTION.
       SHOW-EVENT.
           MOVE XMLPARSE-EVENT TO LAST-EVENT
           MOVE XMLPARSE-CODE TO CODE-SHOWN
           DISPLAY XMLPARSE-EVENT CODE-SHOWN " " WITH NO ADVANCING
           IF XMLPARSE-TEXT-POINTER = NULL
               DISPLAY "null"
           ELSE
               SET ADDRESS OF XMLPARSE-TEXT TO XMLPARSE-TEXT-POINTER
               MOVE '"' TO OUTPUT-CHUNK
               MOVE 2 TO CHUNK-POSITION
               PERFORM VARYING TEXT-INDEX FROM 1 BY 1
                       UNTIL TEXT-INDEX > XMLPARSE-TEXT-LENGTH
                   PERFORM SHOW-TEXT-BYTE
               END-PERFORM
               IF CHUNK-POSITION > 1
                   DISPLAY OUTPUT-CHUNK(1:CHUNK-POSITION - 1)
                           WITH NO ADVANCING
               END-IF
               DISPLAY '"'
           END-IF.

      * Adds XMLPARSE-TEXT(TEXT-INDEX:1), escaped, to OUTPUT-CHUNK and
      * prints the chunk when it is nearly full.
       SHOW-TEXT-BYTE.
           COMPUTE BYTE-VALUE =
                   FUNCTION ORD(XMLPARSE-TEXT(TEXT-INDEX:1)) - 1
           EVALUATE TRUE
               WHEN BYTE-VALUE = 10
                   STRING "\n" DELIMITED BY SIZE INTO OUTPUT-CHUNK
                          WITH POINTER CHUNK-POSITION
               WHEN BYTE-VALUE = 13
                   STRING "\r" DELIMITED BY SIZE INTO OUTPUT-CHUNK
                          WITH POINTER CHUNK-POSITION
               WHEN BYTE-VALUE = 9
                   STRING "\t" DELIMITED BY SIZE INTO OUTPUT-CHUNK
                          WITH POINTER CHUNK-POSITION
               WHEN BYTE-VALUE = 92
                   STRING "\\" DELIMITED BY SIZE INTO OUTPUT-CHUNK
                          WITH POINTER CHUNK-POSITION
               WHEN BYTE-VALUE = 34
                   STRING '\"' DELIMITED BY SIZE INTO OUTPUT-CHUNK
                          WITH POINTER CHUNK-POSITION
               WHEN BYTE-VALUE >= 32 AND BYTE-VALUE <= 126
                   STRING XMLPARSE-TEXT(TEXT-INDEX:1)
                          DELIMITED BY SIZE INTO OUTPUT-CHUNK
                          WITH POINTER CHUNK-POSITION
               WHEN OTHER
                   DIVIDE BYTE-VALUE BY 16 GIVING HIGH-NIBBLE
                          REMAINDER LOW-NIBBLE
                   STRING "\x" HEX-DIGITS(HIGH-NIBBLE + 1:1)
                          HEX-DIGITS(LOW-NIBBLE + 1:1)
                          DELIMITED BY SIZE INTO OUTPUT-CHUNK
                          WITH POINTER CHUNK-POSITION
           END-EVALUATE
           IF CHUNK-POSITION > 500
               DISPLAY OUTPUT-CHUNK(1:CHUNK-POSITION - 1)
                       WITH NO ADVANCING
               MOVE 1 TO CHUNK-POSITION
           END-IF.
