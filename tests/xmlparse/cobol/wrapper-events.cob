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

       COPY "xmlparse-show-event-data.cpy".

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

       COPY "xmlparse-show-event.cpy".
