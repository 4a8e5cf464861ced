      * Every clause the tool maps, in two records.
       01 EVERY-CLAUSE.                    *> XML every
           05 PLAIN-NUMBER     PIC 9(5).
           05 SIGNED-NUMBER    PIC S9(3)V99.
           05 LEADING-SIGN     PIC S9(3)V99 SIGN LEADING.
           05 TRAILING-SEP     PIC S9(3)V99 SIGN IS TRAILING
                                SEPARATE CHARACTER.
           05 LEADING-SEP      PIC S9(3)V99 LEADING SEPARATE.
           05 SCALED           PIC 9PP.
           05 FRACTION         PICTURE IS SV999 USAGE IS DISPLAY.
           05 PACKED           PIC S9(7)V99 COMP-3.
           05 PACKED-WORD      PIC 9(5) PACKED-DECIMAL.
           05 SMALL-BINARY     PIC 99 BINARY.
           05 HALF-BINARY      PIC S9(4) COMP.
           05 WORD-BINARY      PIC S9(9)V99 COMPUTATIONAL.
           05 LONG-BINARY      PIC S9(18) COMP-4.
           05 NATIVE-SHORT     PIC S9(4) COMP-5.
           05 NATIVE-WORD      PIC 9(6)V99 COMP-5.
           05 BYTES-BINARY     PIC X(2) COMP-X.
           05 DIGITS-BINARY    PIC 9(5) COMP-X.
           05 SHORT-FLOAT      COMP-1.
           05 LONG-FLOAT       USAGE COMP-2.
           05 AMOUNT-EDITED    PIC ZZ,ZZ9.99-.
           05 BLANK-ZERO       PIC 9(4) BLANK WHEN ZERO.
           05 STARS            PIC $**,**9.99.
           05 ZERO-BLANK       PIC ZZ,ZZ9.99 BLANK ZERO.
           05 TEXT-FIELD       PIC X(8) VALUE "A ""B"".".
           05 RIGHT-TEXT       PIC X(6) JUSTIFIED RIGHT.
           05 LETTERS          PIC A(4) JUST.
           05 DATE-EDITED      PIC XX/XX/XX.
           05 WIDE-TEXT        PIC N(3).   *> XML "wide"
           05 WIDE-NATIONAL    PIC N(2) USAGE NATIONAL.
           05 FILLER           PIC X(3) VALUE SPACES.
           05 FILLER           PIC X(5).   *> XML filler-text
           05 BINARY-GROUP     COMP.
               10 GROUP-HALF   PIC S9(4).
               10 GROUP-WORD   PIC 9(8).
           05 ROW OCCURS 2 TIMES INDEXED BY ROW-INDEX.
               10 ROW-KEY      PIC X(4).   *> XML ATTRIBUTE key
               10 CELL PIC 9(3) OCCURS 3 TIMES. *> XML c ALWAYS-MAXIMUM
               10 ROW-TEXT     PIC X(10).  *> XML TEXT
           05 INSTRUCTION      PIC X(40).  *> XML PROCESSING-INSTRUCTION
           05 ANY-ELEMENT.
               10 ELEMENT-NAME PIC X(12).  *> XML HOLDS-NAME
               10 ELEMENT-URI  PIC X(30).  *> XML HOLDS-NAMESPACE
               10 ELEMENT-TEXT PIC X(10).  *> XML TEXT
           05 IN-NAMESPACE     PIC X(4).   *> XML ELEMENT ns-item
                                *> XML NAMESPACE "urn:example:every"
           05 LONG-VALUE       PIC X(70) VALUE "a literal that goes on
      -    " over a continuation line".
           05 ATTRIBUTE-GROUP.             *> XML ATTRIBUTE joined
               10 FIRST-PART   PIC X(3).
               10 SECOND-PART  PIC X(3).
       01 SECOND-RECORD.
           05 ONLY-ITEM        PIC X(4).
