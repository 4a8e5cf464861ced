      * A national text, and its bytes (UTF-16, low byte first).
       01  NATIONAL-COPY            PIC N(65536).
       01  NATIONAL-BYTES           REDEFINES NATIONAL-COPY
                                    PIC X(131072).
