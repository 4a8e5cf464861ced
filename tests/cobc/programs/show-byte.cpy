      * SHOW-TEXT-BYTE adds TEXT-BYTE to OUTPUT-CHUNK, escaped: \n \r \t
      * \\ \" and \xHH for bytes outside printable ASCII; SHOW-CHUNK
      * prints what is gathered.  The test programs print every text
      * through these two, so that the programs written with XML PARSE
      * and those written with the CALL loop print the very same bytes.
       SHOW-TEXT-BYTE.
           COMPUTE BYTE-VALUE = FUNCTION ORD (TEXT-BYTE) - 1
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
                   STRING TEXT-BYTE DELIMITED BY SIZE
                          INTO OUTPUT-CHUNK WITH POINTER CHUNK-POSITION
               WHEN OTHER
                   DIVIDE BYTE-VALUE BY 16 GIVING HIGH-NIBBLE
                          REMAINDER LOW-NIBBLE
                   STRING "\x" HEX-DIGITS(HIGH-NIBBLE + 1:1)
                          HEX-DIGITS(LOW-NIBBLE + 1:1)
                          DELIMITED BY SIZE INTO OUTPUT-CHUNK
                          WITH POINTER CHUNK-POSITION
           END-EVALUATE
           IF CHUNK-POSITION > 500
               PERFORM SHOW-CHUNK
           END-IF.

       SHOW-CHUNK.
           IF CHUNK-POSITION > 1
               DISPLAY OUTPUT-CHUNK(1:CHUNK-POSITION - 1)
                       WITH NO ADVANCING
           END-IF
           MOVE 1 TO CHUNK-POSITION.
