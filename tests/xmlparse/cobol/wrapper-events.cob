      *----------------------------------------------------------------
      * wrapper-events: the demo's XML PARSE through the by-value
      * entry CBL_XMLPARSE_INTERFACE_WRAP_40, which copies each text
      * into a buffer of the program's own.  The document is passed as
      * a base address and an offset, and so is the event name field.
      * Prints what the demo prints, except that a text the entry does
      * not fill (after "END-OF-DOCUMENT") prints as empty.
      *----------------------------------------------------------------
       IDENTIFICATION DIVISION.
       PROGRAM-ID. wrapper-events.

       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY "xmlparse-registers.cpy".
       COPY "document-file.cpy".

      * The by-value arguments: 64-bit offsets beside the addresses,
      * 32-bit length and flags.
       01  DOCUMENT-OFFSET          USAGE BINARY-DOUBLE UNSIGNED
                                    VALUE 0.
       01  EVENT-NAME-OFFSET        USAGE BINARY-DOUBLE UNSIGNED
                                    VALUE 4.
       01  DOCUMENT-LENGTH-VALUE    USAGE BINARY-LONG UNSIGNED.
       01  FLAGS-VALUE              USAGE BINARY-LONG UNSIGNED VALUE 0.
      * The event name field sits 4 bytes into its area.
       01  EVENT-NAME-AREA.
           05  FILLER               PIC X(4) VALUE "####".
           05  EVENT-NAME-FIELD     PIC X(30).
       01  TEXT-BUFFER-POINTER      USAGE POINTER.
       01  BUFFER-SIZE              PIC S9(9) COMP-5.

       01  CODE-SHOWN               PIC -(5)9.
       01  TEXT-INDEX               PIC S9(9) COMP-5.
       01  BYTE-VALUE               PIC S9(4) COMP-5.
       01  HIGH-NIBBLE              PIC S9(4) COMP-5.
       01  LOW-NIBBLE               PIC S9(4) COMP-5.
       01  HEX-DIGITS               PIC X(16)
                                    VALUE "0123456789ABCDEF".
       01  OUTPUT-CHUNK             PIC X(512).
       01  CHUNK-POSITION           PIC S9(4) COMP-5.
       01  LAST-EVENT               PIC X(30) VALUE SPACES.

       LINKAGE SECTION.
       COPY "xmlparse-text.cpy".

       PROCEDURE DIVISION.
       MAIN-LINE.
           ACCEPT DOCUMENT-PATH FROM ARGUMENT-VALUE
           PERFORM READ-DOCUMENT
           MOVE XMLPARSE-DOCUMENT-LENGTH TO DOCUMENT-LENGTH-VALUE
      *    The buffer holds the longest text: the whole document.
           COMPUTE BUFFER-SIZE = XMLPARSE-DOCUMENT-LENGTH + 1
           ALLOCATE BUFFER-SIZE CHARACTERS
                    RETURNING TEXT-BUFFER-POINTER
           SET ADDRESS OF XMLPARSE-TEXT TO TEXT-BUFFER-POINTER
           PERFORM WITH TEST AFTER
                   UNTIL XMLPARSE-HANDLE = NULL
               CALL "CBL_XMLPARSE_INTERFACE_WRAP_40" USING
                    BY REFERENCE XMLPARSE-HANDLE
                    BY VALUE XMLPARSE-DOCUMENT-POINTER DOCUMENT-OFFSET
                             DOCUMENT-LENGTH-VALUE
                    BY REFERENCE XMLPARSE-TEXT XMLPARSE-TEXT-LENGTH
                                 XMLPARSE-CODE EVENT-NAME-AREA
                    BY VALUE EVENT-NAME-OFFSET FLAGS-VALUE
               MOVE EVENT-NAME-FIELD TO XMLPARSE-EVENT
               SET XMLPARSE-TEXT-POINTER TO TEXT-BUFFER-POINTER
               PERFORM SHOW-EVENT
           END-PERFORM
           FREE TEXT-BUFFER-POINTER
           FREE XMLPARSE-DOCUMENT-POINTER
           IF EVENT-NAME-AREA(1:4) NOT = "####"
               DISPLAY "the entry wrote before the event name field"
           END-IF
           IF LAST-EVENT = "EXCEPTION"
               MOVE 1 TO RETURN-CODE
           ELSE
               MOVE 0 TO RETURN-CODE
           END-IF
           STOP RUN.

       COPY "document-file-read.cpy".

      * Prints the event just delivered.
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
