      * One row of every picture and usage cblxml-describe maps, for
      * the round trip of round-trip.cob: rows written one after the
      * other (operation 8) into a document (operation 3), then loaded
      * (operation 4) and read back row by row (operation 6).
       01 ROUND-TRIP.                      *> XML round-trip
           05 ROW.                         *> XML row
               10 ROW-KEY          PIC X(4).    *> XML ATTRIBUTE key
               10 ROW-NUMBER       PIC S9(3).   *> XML ATTRIBUTE number
               10 PLAIN-NUMBER     PIC 9(5).
               10 SIGNED-NUMBER    PIC S9(3)V99.
               10 LEADING-SIGN     PIC S9(3)V99 SIGN LEADING.
               10 TRAILING-SEP     PIC S9(3)V99 SIGN TRAILING SEPARATE.
               10 LEADING-SEP      PIC S9(3)V99 SIGN LEADING SEPARATE.
               10 SCALED           PIC 9PP.
               10 FRACTION         PIC SV999.
               10 PACKED           PIC S9(7)V99 COMP-3.
               10 PACKED-UNSIGNED  PIC 9(5) PACKED-DECIMAL.
               10 SMALL-BINARY     PIC 99 BINARY.
               10 HALF-BINARY      PIC S9(4) COMP.
               10 WORD-BINARY      PIC S9(9)V99 COMP.
               10 LONG-BINARY      PIC S9(18) COMP-4.
               10 NATIVE-SHORT     PIC S9(4) COMP-5.
               10 NATIVE-WORD      PIC 9(6)V99 COMP-5.
               10 BYTES-BINARY     PIC X(2) COMP-X.
               10 DIGITS-BINARY    PIC 9(5) COMP-X.
               10 SHORT-FLOAT      COMP-1.
               10 LONG-FLOAT       COMP-2.
               10 AMOUNT-EDITED    PIC ZZ,ZZ9.99-.
               10 BLANK-ZERO       PIC 9(4) BLANK WHEN ZERO.
               10 STARS            PIC $**,**9.99.
               10 ZERO-BLANK       PIC ZZ,ZZ9.99 BLANK WHEN ZERO.
               10 TEXT-FIELD       PIC X(8).
               10 RIGHT-TEXT       PIC X(6) JUSTIFIED RIGHT.
               10 LETTERS          PIC A(4).
               10 DATE-EDITED      PIC XX/XX/XX.
               10 WIDE-TEXT        PIC N(3).
               10 ROW-TEXT         PIC X(10).   *> XML TEXT
