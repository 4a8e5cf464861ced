      * Working storage of show-byte.cpy.
       01  TEXT-BYTE                PIC X.
       01  TEXT-INDEX               PIC S9(9) COMP-5.
       01  TEXT-SIZE                PIC S9(9) COMP-5.
       01  BYTE-VALUE               PIC S9(4) COMP-5.
       01  HIGH-NIBBLE              PIC S9(4) COMP-5.
       01  LOW-NIBBLE               PIC S9(4) COMP-5.
       01  HEX-DIGITS               PIC X(16)
                                    VALUE "0123456789ABCDEF".
       01  OUTPUT-CHUNK             PIC X(512).
       01  CHUNK-POSITION           PIC S9(4) COMP-5 VALUE 1.
       01  CODE-SHOWN               PIC -(5)9.
