      *----------------------------------------------------------------
      * The event text of an XML PARSE run through
      * CBL_XMLPARSE_INTERFACE (see xmlparse-registers.cpy).  Copy into
      * the LINKAGE SECTION.  PARSE-XMLPARSE-DOCUMENT
      * (xmlparse-parse-loop.cpy) addresses both texts before each
      * event; a program that makes the calls itself addresses both
      * after each call that returns a text:
      *   SET ADDRESS OF XMLPARSE-TEXT TO XMLPARSE-TEXT-POINTER
      *   SET ADDRESS OF XMLPARSE-NTEXT TO XMLPARSE-TEXT-POINTER
      * (XMLPARSE-NTEXT-BYTES, redefining XMLPARSE-NTEXT, follows it).
      * Then use XMLPARSE-TEXT(1:XMLPARSE-TEXT-LENGTH); for a national
      * parse, XMLPARSE-NTEXT(1:XMLPARSE-TEXT-LENGTH / 2), or its bytes
      * through XMLPARSE-NTEXT-BYTES (two per UTF-16 unit, low byte
      * first) where the compiler cannot yet MOVE national data.  The
      * sizes below only bound what can be addressed; nothing is
      * allocated.
      *----------------------------------------------------------------
       01  XMLPARSE-TEXT            PIC X(268435456).
       01  XMLPARSE-NTEXT           PIC N(134217728).
       01  XMLPARSE-NTEXT-BYTES     REDEFINES XMLPARSE-NTEXT
                                    PIC X(268435456).
