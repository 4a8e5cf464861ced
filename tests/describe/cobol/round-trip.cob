      * Writes three rows of every picture and usage through
      * CBL_XMLIO_INTERFACE, on the copybooks cblxml-describe generated
      * (prefix RT) from round-trip.cpy, and reads them back:
      *   - each row as GnuCOBOL stored it goes to stored.bin and, field
      *     by field as DISPLAY shows it, to standard output;
      *   - operation 8 writes the row, operation 3 the document
      *     (the file named by the first argument);
      *   - the file is opened again, loaded (operation 4), positioned
      *     on the first row and read row by row (operation 6); each
      *     row read goes to read.bin.
      * A second argument "compact" writes the document without line
      * ends and indentation.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. round-trip.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT STORED-FILE ASSIGN TO "stored.bin"
               ORGANIZATION IS SEQUENTIAL.
           SELECT READ-FILE ASSIGN TO "read.bin"
               ORGANIZATION IS SEQUENTIAL.
       DATA DIVISION.
       FILE SECTION.
       FD  STORED-FILE.
       01  STORED-ROW                  PIC X(163).
       FD  READ-FILE.
       01  READ-ROW                    PIC X(163).
       WORKING-STORAGE SECTION.
       COPY "round-trip.cpy".
       COPY "round-trip-xml.cpy".
       01  STATUS-SHOWN                PIC -(9)9.
       01  ROWS-READ                   PIC 9(4) VALUE 0.
       01  LAYOUT                      PIC X(8) VALUE SPACES.
      * GnuCOBOL 3.1's DISPLAY of a scaled (P) item, of a native binary
      * item with decimals and of a COMP-X item of PIC X(n) does not
      * show the item's value (it shows 7000 for 700 in PIC 9PP, no
      * point in 9(6)V99 COMP-5, 4 digits of 65535 in X(2) COMP-X):
      * those are shown through a MOVE to this field.
       01  SHOWN-VALUE                 PIC -9(18).9(9).

       PROCEDURE DIVISION.
       MAIN-LINE.
           IF LENGTH OF ROW NOT = LENGTH OF STORED-ROW
               DISPLAY "row length " LENGTH OF ROW
               MOVE 1 TO RETURN-CODE
               STOP RUN
           END-IF
           ACCEPT RT-FILE-NAME FROM ARGUMENT-VALUE
           ACCEPT LAYOUT FROM ARGUMENT-VALUE
           PERFORM RT-SET-ADDRESSES
           OPEN OUTPUT STORED-FILE
           IF LAYOUT = "compact"
               MOVE 2048 TO RT-FLAGS
           END-IF
           MOVE 2 TO RT-OPEN-MODE
           MOVE 1 TO RT-OPERATION
           PERFORM CALL-CHECKED
           SET RT-ITEM TO ADDRESS OF RT-D-ROW

           PERFORM FILL-POSITIVE
           PERFORM WRITE-ROW
           PERFORM FILL-NEGATIVE
           PERFORM WRITE-ROW
           PERFORM FILL-ZERO
           PERFORM WRITE-ROW

           MOVE 3 TO RT-OPERATION
           PERFORM CALL-XMLFILE
           IF RT-STATUS < 0
               PERFORM SHOW-FAILURE
           END-IF
           MOVE 2 TO RT-OPERATION
           PERFORM CALL-CHECKED
           CLOSE STORED-FILE

           OPEN OUTPUT READ-FILE
           MOVE 0 TO RT-FLAGS
           MOVE 1 TO RT-OPEN-MODE
           MOVE 1 TO RT-OPERATION
           PERFORM CALL-CHECKED
           INITIALIZE ROUND-TRIP
           MOVE 4 TO RT-OPERATION
           PERFORM CALL-XMLFILE
           IF RT-STATUS NOT = 1
               PERFORM SHOW-FAILURE
           END-IF
           SET RT-ITEM TO ADDRESS OF RT-D-ROW
           MOVE 1 TO RT-OCCURRENCE
           MOVE 5 TO RT-OPERATION
           PERFORM CALL-XMLFILE
           PERFORM UNTIL RT-STATUS NOT = 0
               INITIALIZE ROW
               MOVE 6 TO RT-OPERATION
               PERFORM CALL-XMLFILE
               IF RT-STATUS = 0
                   ADD 1 TO ROWS-READ
                   WRITE READ-ROW FROM ROW
               END-IF
           END-PERFORM
           IF RT-STATUS NOT = -7
               PERFORM SHOW-FAILURE
           END-IF
           DISPLAY ROWS-READ " rows read"
           MOVE 2 TO RT-OPERATION
           PERFORM CALL-CHECKED
           CLOSE READ-FILE
           MOVE 0 TO RETURN-CODE
           STOP RUN.

       FILL-POSITIVE.
           INITIALIZE ROW
           MOVE "r1" TO ROW-KEY
           MOVE 1 TO ROW-NUMBER
           MOVE 12345 TO PLAIN-NUMBER
           MOVE 123.45 TO SIGNED-NUMBER
           MOVE 12.5 TO LEADING-SIGN
           MOVE 999.99 TO TRAILING-SEP
           MOVE 0.01 TO LEADING-SEP
           MOVE 700 TO SCALED
           MOVE 0.125 TO FRACTION
           MOVE 1234567.89 TO PACKED
           MOVE 54321 TO PACKED-UNSIGNED
           MOVE 42 TO SMALL-BINARY
           MOVE 1234 TO HALF-BINARY
           MOVE 123456789.12 TO WORD-BINARY
           MOVE 123456789012345678 TO LONG-BINARY
           MOVE 9999 TO NATIVE-SHORT
           MOVE 123456.78 TO NATIVE-WORD
           MOVE 65535 TO BYTES-BINARY
           MOVE 99999 TO DIGITS-BINARY
           MOVE 1.5 TO SHORT-FLOAT
           MOVE 0.25 TO LONG-FLOAT
           MOVE 12345.67 TO AMOUNT-EDITED
           MOVE 42 TO BLANK-ZERO
           MOVE 1234.5 TO STARS
           MOVE 0.5 TO ZERO-BLANK
           MOVE "A<B&C>" TO TEXT-FIELD
           MOVE "abc" TO RIGHT-TEXT
           MOVE "WXYZ" TO LETTERS
           MOVE "231226" TO DATE-EDITED
           MOVE N"abc" TO WIDE-TEXT
           MOVE "first row" TO ROW-TEXT.

       FILL-NEGATIVE.
           INITIALIZE ROW
           MOVE "r2" TO ROW-KEY
           MOVE -2 TO ROW-NUMBER
           MOVE 7 TO PLAIN-NUMBER
           MOVE -123.45 TO SIGNED-NUMBER
           MOVE -0.5 TO LEADING-SIGN
           MOVE -999.99 TO TRAILING-SEP
           MOVE -1 TO LEADING-SEP
           MOVE 100 TO SCALED
           MOVE -0.999 TO FRACTION
           MOVE -1234567.89 TO PACKED
           MOVE 1 TO PACKED-UNSIGNED
           MOVE 9 TO SMALL-BINARY
           MOVE -1234 TO HALF-BINARY
           MOVE -123456789.12 TO WORD-BINARY
           MOVE -123456789012345678 TO LONG-BINARY
           MOVE -9999 TO NATIVE-SHORT
           MOVE 0.01 TO NATIVE-WORD
           MOVE 1 TO BYTES-BINARY
           MOVE 256 TO DIGITS-BINARY
           MOVE -2.75 TO SHORT-FLOAT
           MOVE -1024.5 TO LONG-FLOAT
           MOVE -12.3 TO AMOUNT-EDITED
           MOVE 7 TO BLANK-ZERO
           MOVE 0.01 TO STARS
           MOVE 12345.6 TO ZERO-BLANK
           MOVE "a ""q"" '" TO TEXT-FIELD
           MOVE "x y" TO RIGHT-TEXT
           MOVE "A B" TO LETTERS
           MOVE "010203" TO DATE-EDITED
           MOVE N"xy" TO WIDE-TEXT
           MOVE "second" TO ROW-TEXT.

       FILL-ZERO.
           INITIALIZE ROW
           MOVE "r3" TO ROW-KEY
           MOVE 0 TO ROW-NUMBER.

      * The row as GnuCOBOL stored it, to stored.bin and the screen.
       WRITE-ROW.
           WRITE STORED-ROW FROM ROW
           DISPLAY "row"
           DISPLAY "key=" ROW-KEY
           DISPLAY "number=" ROW-NUMBER
           DISPLAY "plain-number=" PLAIN-NUMBER
           DISPLAY "signed-number=" SIGNED-NUMBER
           DISPLAY "leading-sign=" LEADING-SIGN
           DISPLAY "trailing-sep=" TRAILING-SEP
           DISPLAY "leading-sep=" LEADING-SEP
           MOVE SCALED TO SHOWN-VALUE
           DISPLAY "scaled=" SHOWN-VALUE
           DISPLAY "fraction=" FRACTION
           DISPLAY "packed=" PACKED
           DISPLAY "packed-unsigned=" PACKED-UNSIGNED
           DISPLAY "small-binary=" SMALL-BINARY
           DISPLAY "half-binary=" HALF-BINARY
           DISPLAY "word-binary=" WORD-BINARY
           DISPLAY "long-binary=" LONG-BINARY
           DISPLAY "native-short=" NATIVE-SHORT
           MOVE NATIVE-WORD TO SHOWN-VALUE
           DISPLAY "native-word=" SHOWN-VALUE
           MOVE BYTES-BINARY TO SHOWN-VALUE
           DISPLAY "bytes-binary=" SHOWN-VALUE
           DISPLAY "digits-binary=" DIGITS-BINARY
           DISPLAY "short-float=" SHORT-FLOAT
           DISPLAY "long-float=" LONG-FLOAT
           DISPLAY "amount-edited=" AMOUNT-EDITED
           DISPLAY "blank-zero=" BLANK-ZERO
           DISPLAY "stars=" STARS
           DISPLAY "zero-blank=" ZERO-BLANK
           DISPLAY "text-field=" TEXT-FIELD
           DISPLAY "right-text=" RIGHT-TEXT
           DISPLAY "letters=" LETTERS
           DISPLAY "date-edited=" DATE-EDITED
           DISPLAY "wide-text=" WIDE-TEXT
           DISPLAY "text=" ROW-TEXT
           MOVE 8 TO RT-OPERATION
           PERFORM CALL-CHECKED.

       CALL-CHECKED.
           PERFORM CALL-XMLFILE
           IF RT-STATUS NOT = 0
               PERFORM SHOW-FAILURE
           END-IF.

       CALL-XMLFILE.
           CALL "CBL_XMLIO_INTERFACE" USING RT-FILE OMITTED.

       SHOW-FAILURE.
           MOVE RT-STATUS TO STATUS-SHOWN
           DISPLAY "operation " RT-OPERATION " failed, status "
                   FUNCTION TRIM(STATUS-SHOWN)
           MOVE 2 TO RT-OPERATION
           PERFORM CALL-XMLFILE
           MOVE 1 TO RETURN-CODE
           STOP RUN.

       COPY "round-trip-xml-addresses.cpy".
