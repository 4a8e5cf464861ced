      * Cross-check of the data conversion library against GnuCOBOL.
      * For each field and value, writes one fixed record (name, length,
      * raw bytes of the field) to fields.dat and one line to standard
      * output: name|literal|DISPLAY form|minimal edited form|
       IDENTIFICATION DIVISION.
       PROGRAM-ID. DMCHECK.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT OUT-FILE ASSIGN TO "fields.dat"
               ORGANIZATION IS SEQUENTIAL.
       DATA DIVISION.
       FILE SECTION.
       FD OUT-FILE.
       01 OUT-REC.
          05 OUT-NAME PIC X(8).
          05 OUT-LEN  PIC 9(2).
          05 OUT-RAW  PIC X(16).
       WORKING-STORAGE SECTION.
       01 E-0 PIC -(19)9.
       01 E-1 PIC -(19)9.9.
       01 E-2 PIC -(19)9.99.
       01 E-3 PIC -(19)9.999.
       01 G-F01.
          05 F01 PIC 9(5).
       01 G-F02.
          05 F02 PIC S9(3)V99.
       01 G-F03.
          05 F03 PIC S9(3)V99 SIGN LEADING.
       01 G-F04.
          05 F04 PIC S9(3)V99 SIGN TRAILING SEPARATE.
       01 G-F05.
          05 F05 PIC S9(3)V99 SIGN LEADING SEPARATE.
       01 G-F06.
          05 F06 PIC 9(3)V99.
       01 G-F07.
          05 F07 PIC S9(3).
       01 G-F08.
          05 F08 PIC S9(2)V9(3).
       01 G-F09.
          05 F09 PIC 9PP.
       01 G-F10.
          05 F10 PIC SV999.
       01 G-F11.
          05 F11 PIC S9(7)V99 COMP-3.
       01 G-F12.
          05 F12 PIC 9(5) COMP-3.
       01 G-F13.
          05 F13 PIC S9(4) COMP-3.
       01 G-F14.
          05 F14 PIC S9(3)V9 PACKED-DECIMAL.
       01 G-F15.
          05 F15 PIC S9(4) COMP.
       01 G-F16.
          05 F16 PIC S9(9)V99 COMP.
       01 G-F17.
          05 F17 PIC 9(4) BINARY.
       01 G-F18.
          05 F18 PIC S9(4) COMP-5.
       01 G-F19.
          05 F19 PIC S9(9) COMP-5.
       01 G-F20.
          05 F20 PIC 9(4)V99 COMP-5.
       01 G-F21.
          05 F21 PIC S9(18) COMP.
       01 G-F22.
          05 F22 PIC X(2) COMP-X.
       01 G-F23.
          05 F23 COMP-1.
       01 G-F24.
          05 F24 COMP-2.
       01 G-F25.
          05 F25 PIC ZZ,ZZ9.99-.
       01 G-F26.
          05 F26 PIC $$$,$$9.99.
       01 G-F27.
          05 F27 PIC +++9.99.
       01 G-F28.
          05 F28 PIC ***,**9.99.
       01 G-F29.
          05 F29 PIC 999.99CR.
       01 G-F30.
          05 F30 PIC ZZZ.ZZ.
       01 G-F31.
          05 F31 PIC -9B999.
       01 G-F32.
          05 F32 PIC X(8).
       PROCEDURE DIVISION.
           OPEN OUTPUT OUT-FILE.
           MOVE 123 TO F01.
           MOVE "F01-1" TO OUT-NAME.
           MOVE LENGTH OF G-F01 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F01 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F01 TO E-0.
           DISPLAY "F01-1|123|" F01 "|"
               FUNCTION TRIM(E-0) "|".
           MOVE 0 TO F01.
           MOVE "F01-2" TO OUT-NAME.
           MOVE LENGTH OF G-F01 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F01 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F01 TO E-0.
           DISPLAY "F01-2|0|" F01 "|"
               FUNCTION TRIM(E-0) "|".
           MOVE 99999 TO F01.
           MOVE "F01-3" TO OUT-NAME.
           MOVE LENGTH OF G-F01 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F01 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F01 TO E-0.
           DISPLAY "F01-3|99999|" F01 "|"
               FUNCTION TRIM(E-0) "|".
           MOVE 12.34 TO F02.
           MOVE "F02-1" TO OUT-NAME.
           MOVE LENGTH OF G-F02 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F02 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F02 TO E-2.
           DISPLAY "F02-1|12.34|" F02 "|"
               FUNCTION TRIM(E-2) "|".
           MOVE -12.34 TO F02.
           MOVE "F02-2" TO OUT-NAME.
           MOVE LENGTH OF G-F02 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F02 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F02 TO E-2.
           DISPLAY "F02-2|-12.34|" F02 "|"
               FUNCTION TRIM(E-2) "|".
           MOVE 0 TO F02.
           MOVE "F02-3" TO OUT-NAME.
           MOVE LENGTH OF G-F02 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F02 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F02 TO E-2.
           DISPLAY "F02-3|0|" F02 "|"
               FUNCTION TRIM(E-2) "|".
           MOVE -0.01 TO F02.
           MOVE "F02-4" TO OUT-NAME.
           MOVE LENGTH OF G-F02 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F02 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F02 TO E-2.
           DISPLAY "F02-4|-0.01|" F02 "|"
               FUNCTION TRIM(E-2) "|".
           MOVE 12.34 TO F03.
           MOVE "F03-1" TO OUT-NAME.
           MOVE LENGTH OF G-F03 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F03 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F03 TO E-2.
           DISPLAY "F03-1|12.34|" F03 "|"
               FUNCTION TRIM(E-2) "|".
           MOVE -12.34 TO F03.
           MOVE "F03-2" TO OUT-NAME.
           MOVE LENGTH OF G-F03 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F03 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F03 TO E-2.
           DISPLAY "F03-2|-12.34|" F03 "|"
               FUNCTION TRIM(E-2) "|".
           MOVE 0 TO F03.
           MOVE "F03-3" TO OUT-NAME.
           MOVE LENGTH OF G-F03 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F03 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F03 TO E-2.
           DISPLAY "F03-3|0|" F03 "|"
               FUNCTION TRIM(E-2) "|".
           MOVE -0.01 TO F03.
           MOVE "F03-4" TO OUT-NAME.
           MOVE LENGTH OF G-F03 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F03 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F03 TO E-2.
           DISPLAY "F03-4|-0.01|" F03 "|"
               FUNCTION TRIM(E-2) "|".
           MOVE 12.34 TO F04.
           MOVE "F04-1" TO OUT-NAME.
           MOVE LENGTH OF G-F04 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F04 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F04 TO E-2.
           DISPLAY "F04-1|12.34|" F04 "|"
               FUNCTION TRIM(E-2) "|".
           MOVE -12.34 TO F04.
           MOVE "F04-2" TO OUT-NAME.
           MOVE LENGTH OF G-F04 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F04 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F04 TO E-2.
           DISPLAY "F04-2|-12.34|" F04 "|"
               FUNCTION TRIM(E-2) "|".
           MOVE 0 TO F04.
           MOVE "F04-3" TO OUT-NAME.
           MOVE LENGTH OF G-F04 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F04 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F04 TO E-2.
           DISPLAY "F04-3|0|" F04 "|"
               FUNCTION TRIM(E-2) "|".
           MOVE -0.01 TO F04.
           MOVE "F04-4" TO OUT-NAME.
           MOVE LENGTH OF G-F04 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F04 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F04 TO E-2.
           DISPLAY "F04-4|-0.01|" F04 "|"
               FUNCTION TRIM(E-2) "|".
           MOVE 12.34 TO F05.
           MOVE "F05-1" TO OUT-NAME.
           MOVE LENGTH OF G-F05 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F05 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F05 TO E-2.
           DISPLAY "F05-1|12.34|" F05 "|"
               FUNCTION TRIM(E-2) "|".
           MOVE -12.34 TO F05.
           MOVE "F05-2" TO OUT-NAME.
           MOVE LENGTH OF G-F05 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F05 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F05 TO E-2.
           DISPLAY "F05-2|-12.34|" F05 "|"
               FUNCTION TRIM(E-2) "|".
           MOVE 0 TO F05.
           MOVE "F05-3" TO OUT-NAME.
           MOVE LENGTH OF G-F05 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F05 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F05 TO E-2.
           DISPLAY "F05-3|0|" F05 "|"
               FUNCTION TRIM(E-2) "|".
           MOVE -0.01 TO F05.
           MOVE "F05-4" TO OUT-NAME.
           MOVE LENGTH OF G-F05 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F05 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F05 TO E-2.
           DISPLAY "F05-4|-0.01|" F05 "|"
               FUNCTION TRIM(E-2) "|".
           MOVE 12.34 TO F06.
           MOVE "F06-1" TO OUT-NAME.
           MOVE LENGTH OF G-F06 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F06 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F06 TO E-2.
           DISPLAY "F06-1|12.34|" F06 "|"
               FUNCTION TRIM(E-2) "|".
           MOVE 0 TO F06.
           MOVE "F06-2" TO OUT-NAME.
           MOVE LENGTH OF G-F06 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F06 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F06 TO E-2.
           DISPLAY "F06-2|0|" F06 "|"
               FUNCTION TRIM(E-2) "|".
           MOVE 999.99 TO F06.
           MOVE "F06-3" TO OUT-NAME.
           MOVE LENGTH OF G-F06 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F06 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F06 TO E-2.
           DISPLAY "F06-3|999.99|" F06 "|"
               FUNCTION TRIM(E-2) "|".
           MOVE -123 TO F07.
           MOVE "F07-1" TO OUT-NAME.
           MOVE LENGTH OF G-F07 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F07 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F07 TO E-0.
           DISPLAY "F07-1|-123|" F07 "|"
               FUNCTION TRIM(E-0) "|".
           MOVE 7 TO F07.
           MOVE "F07-2" TO OUT-NAME.
           MOVE LENGTH OF G-F07 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F07 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F07 TO E-0.
           DISPLAY "F07-2|7|" F07 "|"
               FUNCTION TRIM(E-0) "|".
           MOVE 0 TO F07.
           MOVE "F07-3" TO OUT-NAME.
           MOVE LENGTH OF G-F07 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F07 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F07 TO E-0.
           DISPLAY "F07-3|0|" F07 "|"
               FUNCTION TRIM(E-0) "|".
           MOVE -1.5 TO F08.
           MOVE "F08-1" TO OUT-NAME.
           MOVE LENGTH OF G-F08 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F08 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F08 TO E-3.
           DISPLAY "F08-1|-1.5|" F08 "|"
               FUNCTION TRIM(E-3) "|".
           MOVE 99.999 TO F08.
           MOVE "F08-2" TO OUT-NAME.
           MOVE LENGTH OF G-F08 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F08 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F08 TO E-3.
           DISPLAY "F08-2|99.999|" F08 "|"
               FUNCTION TRIM(E-3) "|".
           MOVE 0.001 TO F08.
           MOVE "F08-3" TO OUT-NAME.
           MOVE LENGTH OF G-F08 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F08 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F08 TO E-3.
           DISPLAY "F08-3|0.001|" F08 "|"
               FUNCTION TRIM(E-3) "|".
           MOVE 300 TO F09.
           MOVE "F09-1" TO OUT-NAME.
           MOVE LENGTH OF G-F09 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F09 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F09 TO E-0.
           DISPLAY "F09-1|300|" F09 "|"
               FUNCTION TRIM(E-0) "|".
           MOVE 0 TO F09.
           MOVE "F09-2" TO OUT-NAME.
           MOVE LENGTH OF G-F09 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F09 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F09 TO E-0.
           DISPLAY "F09-2|0|" F09 "|"
               FUNCTION TRIM(E-0) "|".
           MOVE 900 TO F09.
           MOVE "F09-3" TO OUT-NAME.
           MOVE LENGTH OF G-F09 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F09 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F09 TO E-0.
           DISPLAY "F09-3|900|" F09 "|"
               FUNCTION TRIM(E-0) "|".
           MOVE -0.005 TO F10.
           MOVE "F10-1" TO OUT-NAME.
           MOVE LENGTH OF G-F10 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F10 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F10 TO E-3.
           DISPLAY "F10-1|-0.005|" F10 "|"
               FUNCTION TRIM(E-3) "|".
           MOVE 0.999 TO F10.
           MOVE "F10-2" TO OUT-NAME.
           MOVE LENGTH OF G-F10 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F10 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F10 TO E-3.
           DISPLAY "F10-2|0.999|" F10 "|"
               FUNCTION TRIM(E-3) "|".
           MOVE 0 TO F10.
           MOVE "F10-3" TO OUT-NAME.
           MOVE LENGTH OF G-F10 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F10 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F10 TO E-3.
           DISPLAY "F10-3|0|" F10 "|"
               FUNCTION TRIM(E-3) "|".
           MOVE 1234567.89 TO F11.
           MOVE "F11-1" TO OUT-NAME.
           MOVE LENGTH OF G-F11 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F11 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F11 TO E-2.
           DISPLAY "F11-1|1234567.89|" F11 "|"
               FUNCTION TRIM(E-2) "|".
           MOVE -1234567.89 TO F11.
           MOVE "F11-2" TO OUT-NAME.
           MOVE LENGTH OF G-F11 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F11 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F11 TO E-2.
           DISPLAY "F11-2|-1234567.89|" F11 "|"
               FUNCTION TRIM(E-2) "|".
           MOVE 0 TO F11.
           MOVE "F11-3" TO OUT-NAME.
           MOVE LENGTH OF G-F11 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F11 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F11 TO E-2.
           DISPLAY "F11-3|0|" F11 "|"
               FUNCTION TRIM(E-2) "|".
           MOVE -0.5 TO F11.
           MOVE "F11-4" TO OUT-NAME.
           MOVE LENGTH OF G-F11 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F11 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F11 TO E-2.
           DISPLAY "F11-4|-0.5|" F11 "|"
               FUNCTION TRIM(E-2) "|".
           MOVE 12345 TO F12.
           MOVE "F12-1" TO OUT-NAME.
           MOVE LENGTH OF G-F12 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F12 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F12 TO E-0.
           DISPLAY "F12-1|12345|" F12 "|"
               FUNCTION TRIM(E-0) "|".
           MOVE 0 TO F12.
           MOVE "F12-2" TO OUT-NAME.
           MOVE LENGTH OF G-F12 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F12 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F12 TO E-0.
           DISPLAY "F12-2|0|" F12 "|"
               FUNCTION TRIM(E-0) "|".
           MOVE 7 TO F12.
           MOVE "F12-3" TO OUT-NAME.
           MOVE LENGTH OF G-F12 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F12 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F12 TO E-0.
           DISPLAY "F12-3|7|" F12 "|"
               FUNCTION TRIM(E-0) "|".
           MOVE -1234 TO F13.
           MOVE "F13-1" TO OUT-NAME.
           MOVE LENGTH OF G-F13 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F13 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F13 TO E-0.
           DISPLAY "F13-1|-1234|" F13 "|"
               FUNCTION TRIM(E-0) "|".
           MOVE 1234 TO F13.
           MOVE "F13-2" TO OUT-NAME.
           MOVE LENGTH OF G-F13 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F13 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F13 TO E-0.
           DISPLAY "F13-2|1234|" F13 "|"
               FUNCTION TRIM(E-0) "|".
           MOVE 0 TO F13.
           MOVE "F13-3" TO OUT-NAME.
           MOVE LENGTH OF G-F13 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F13 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F13 TO E-0.
           DISPLAY "F13-3|0|" F13 "|"
               FUNCTION TRIM(E-0) "|".
           MOVE -12.3 TO F14.
           MOVE "F14-1" TO OUT-NAME.
           MOVE LENGTH OF G-F14 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F14 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F14 TO E-1.
           DISPLAY "F14-1|-12.3|" F14 "|"
               FUNCTION TRIM(E-1) "|".
           MOVE 0.1 TO F14.
           MOVE "F14-2" TO OUT-NAME.
           MOVE LENGTH OF G-F14 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F14 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F14 TO E-1.
           DISPLAY "F14-2|0.1|" F14 "|"
               FUNCTION TRIM(E-1) "|".
           MOVE 0 TO F14.
           MOVE "F14-3" TO OUT-NAME.
           MOVE LENGTH OF G-F14 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F14 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F14 TO E-1.
           DISPLAY "F14-3|0|" F14 "|"
               FUNCTION TRIM(E-1) "|".
           MOVE -2 TO F15.
           MOVE "F15-1" TO OUT-NAME.
           MOVE LENGTH OF G-F15 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F15 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F15 TO E-0.
           DISPLAY "F15-1|-2|" F15 "|"
               FUNCTION TRIM(E-0) "|".
           MOVE 1234 TO F15.
           MOVE "F15-2" TO OUT-NAME.
           MOVE LENGTH OF G-F15 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F15 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F15 TO E-0.
           DISPLAY "F15-2|1234|" F15 "|"
               FUNCTION TRIM(E-0) "|".
           MOVE 0 TO F15.
           MOVE "F15-3" TO OUT-NAME.
           MOVE LENGTH OF G-F15 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F15 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F15 TO E-0.
           DISPLAY "F15-3|0|" F15 "|"
               FUNCTION TRIM(E-0) "|".
           MOVE -9999 TO F15.
           MOVE "F15-4" TO OUT-NAME.
           MOVE LENGTH OF G-F15 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F15 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F15 TO E-0.
           DISPLAY "F15-4|-9999|" F15 "|"
               FUNCTION TRIM(E-0) "|".
           MOVE -1.01 TO F16.
           MOVE "F16-1" TO OUT-NAME.
           MOVE LENGTH OF G-F16 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F16 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F16 TO E-2.
           DISPLAY "F16-1|-1.01|" F16 "|"
               FUNCTION TRIM(E-2) "|".
           MOVE 123456789.99 TO F16.
           MOVE "F16-2" TO OUT-NAME.
           MOVE LENGTH OF G-F16 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F16 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F16 TO E-2.
           DISPLAY "F16-2|123456789.99|" F16 "|"
               FUNCTION TRIM(E-2) "|".
           MOVE 0 TO F16.
           MOVE "F16-3" TO OUT-NAME.
           MOVE LENGTH OF G-F16 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F16 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F16 TO E-2.
           DISPLAY "F16-3|0|" F16 "|"
               FUNCTION TRIM(E-2) "|".
           MOVE 9999 TO F17.
           MOVE "F17-1" TO OUT-NAME.
           MOVE LENGTH OF G-F17 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F17 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F17 TO E-0.
           DISPLAY "F17-1|9999|" F17 "|"
               FUNCTION TRIM(E-0) "|".
           MOVE 0 TO F17.
           MOVE "F17-2" TO OUT-NAME.
           MOVE LENGTH OF G-F17 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F17 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F17 TO E-0.
           DISPLAY "F17-2|0|" F17 "|"
               FUNCTION TRIM(E-0) "|".
           MOVE 258 TO F17.
           MOVE "F17-3" TO OUT-NAME.
           MOVE LENGTH OF G-F17 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F17 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F17 TO E-0.
           DISPLAY "F17-3|258|" F17 "|"
               FUNCTION TRIM(E-0) "|".
           MOVE -2 TO F18.
           MOVE "F18-1" TO OUT-NAME.
           MOVE LENGTH OF G-F18 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F18 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F18 TO E-0.
           DISPLAY "F18-1|-2|" F18 "|"
               FUNCTION TRIM(E-0) "|".
           MOVE 1234 TO F18.
           MOVE "F18-2" TO OUT-NAME.
           MOVE LENGTH OF G-F18 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F18 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F18 TO E-0.
           DISPLAY "F18-2|1234|" F18 "|"
               FUNCTION TRIM(E-0) "|".
           MOVE 0 TO F18.
           MOVE "F18-3" TO OUT-NAME.
           MOVE LENGTH OF G-F18 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F18 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F18 TO E-0.
           DISPLAY "F18-3|0|" F18 "|"
               FUNCTION TRIM(E-0) "|".
           MOVE -123456789 TO F19.
           MOVE "F19-1" TO OUT-NAME.
           MOVE LENGTH OF G-F19 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F19 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F19 TO E-0.
           DISPLAY "F19-1|-123456789|" F19 "|"
               FUNCTION TRIM(E-0) "|".
           MOVE 123456789 TO F19.
           MOVE "F19-2" TO OUT-NAME.
           MOVE LENGTH OF G-F19 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F19 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F19 TO E-0.
           DISPLAY "F19-2|123456789|" F19 "|"
               FUNCTION TRIM(E-0) "|".
           MOVE 0 TO F19.
           MOVE "F19-3" TO OUT-NAME.
           MOVE LENGTH OF G-F19 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F19 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F19 TO E-0.
           DISPLAY "F19-3|0|" F19 "|"
               FUNCTION TRIM(E-0) "|".
           MOVE 12.34 TO F20.
           MOVE "F20-1" TO OUT-NAME.
           MOVE LENGTH OF G-F20 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F20 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F20 TO E-2.
           DISPLAY "F20-1|12.34|" F20 "|"
               FUNCTION TRIM(E-2) "|".
           MOVE 0 TO F20.
           MOVE "F20-2" TO OUT-NAME.
           MOVE LENGTH OF G-F20 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F20 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F20 TO E-2.
           DISPLAY "F20-2|0|" F20 "|"
               FUNCTION TRIM(E-2) "|".
           MOVE 9999.99 TO F20.
           MOVE "F20-3" TO OUT-NAME.
           MOVE LENGTH OF G-F20 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F20 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F20 TO E-2.
           DISPLAY "F20-3|9999.99|" F20 "|"
               FUNCTION TRIM(E-2) "|".
           MOVE -999999999999999999 TO F21.
           MOVE "F21-1" TO OUT-NAME.
           MOVE LENGTH OF G-F21 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F21 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F21 TO E-0.
           DISPLAY "F21-1|-999999999999999999|" F21 "|"
               FUNCTION TRIM(E-0) "|".
           MOVE 999999999999999999 TO F21.
           MOVE "F21-2" TO OUT-NAME.
           MOVE LENGTH OF G-F21 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F21 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F21 TO E-0.
           DISPLAY "F21-2|999999999999999999|" F21 "|"
               FUNCTION TRIM(E-0) "|".
           MOVE 0 TO F21.
           MOVE "F21-3" TO OUT-NAME.
           MOVE LENGTH OF G-F21 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F21 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F21 TO E-0.
           DISPLAY "F21-3|0|" F21 "|"
               FUNCTION TRIM(E-0) "|".
           MOVE 258 TO F22.
           MOVE "F22-1" TO OUT-NAME.
           MOVE LENGTH OF G-F22 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F22 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F22 TO E-0.
           DISPLAY "F22-1|258|" F22 "|"
               FUNCTION TRIM(E-0) "|".
           MOVE 0 TO F22.
           MOVE "F22-2" TO OUT-NAME.
           MOVE LENGTH OF G-F22 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F22 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F22 TO E-0.
           DISPLAY "F22-2|0|" F22 "|"
               FUNCTION TRIM(E-0) "|".
           MOVE 65535 TO F22.
           MOVE "F22-3" TO OUT-NAME.
           MOVE LENGTH OF G-F22 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F22 TO OUT-RAW.
           WRITE OUT-REC.
           MOVE F22 TO E-0.
           DISPLAY "F22-3|65535|" F22 "|"
               FUNCTION TRIM(E-0) "|".
           MOVE 1.5 TO F23.
           MOVE "F23-1" TO OUT-NAME.
           MOVE LENGTH OF G-F23 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F23 TO OUT-RAW.
           WRITE OUT-REC.
           DISPLAY "F23-1|1.5|" F23 "||".
           MOVE -0.25 TO F23.
           MOVE "F23-2" TO OUT-NAME.
           MOVE LENGTH OF G-F23 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F23 TO OUT-RAW.
           WRITE OUT-REC.
           DISPLAY "F23-2|-0.25|" F23 "||".
           MOVE 0 TO F23.
           MOVE "F23-3" TO OUT-NAME.
           MOVE LENGTH OF G-F23 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F23 TO OUT-RAW.
           WRITE OUT-REC.
           DISPLAY "F23-3|0|" F23 "||".
           MOVE 1234.5 TO F23.
           MOVE "F23-4" TO OUT-NAME.
           MOVE LENGTH OF G-F23 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F23 TO OUT-RAW.
           WRITE OUT-REC.
           DISPLAY "F23-4|1234.5|" F23 "||".
           MOVE 1.5 TO F24.
           MOVE "F24-1" TO OUT-NAME.
           MOVE LENGTH OF G-F24 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F24 TO OUT-RAW.
           WRITE OUT-REC.
           DISPLAY "F24-1|1.5|" F24 "||".
           MOVE -0.1 TO F24.
           MOVE "F24-2" TO OUT-NAME.
           MOVE LENGTH OF G-F24 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F24 TO OUT-RAW.
           WRITE OUT-REC.
           DISPLAY "F24-2|-0.1|" F24 "||".
           MOVE 0 TO F24.
           MOVE "F24-3" TO OUT-NAME.
           MOVE LENGTH OF G-F24 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F24 TO OUT-RAW.
           WRITE OUT-REC.
           DISPLAY "F24-3|0|" F24 "||".
           MOVE 123456789.125 TO F24.
           MOVE "F24-4" TO OUT-NAME.
           MOVE LENGTH OF G-F24 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F24 TO OUT-RAW.
           WRITE OUT-REC.
           DISPLAY "F24-4|123456789.125|" F24 "||".
           MOVE -1234.5 TO F25.
           MOVE "F25-1" TO OUT-NAME.
           MOVE LENGTH OF G-F25 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F25 TO OUT-RAW.
           WRITE OUT-REC.
           DISPLAY "F25-1|-1234.5|" F25 "||".
           MOVE 5 TO F25.
           MOVE "F25-2" TO OUT-NAME.
           MOVE LENGTH OF G-F25 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F25 TO OUT-RAW.
           WRITE OUT-REC.
           DISPLAY "F25-2|5|" F25 "||".
           MOVE 0 TO F25.
           MOVE "F25-3" TO OUT-NAME.
           MOVE LENGTH OF G-F25 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F25 TO OUT-RAW.
           WRITE OUT-REC.
           DISPLAY "F25-3|0|" F25 "||".
           MOVE 12.5 TO F26.
           MOVE "F26-1" TO OUT-NAME.
           MOVE LENGTH OF G-F26 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F26 TO OUT-RAW.
           WRITE OUT-REC.
           DISPLAY "F26-1|12.5|" F26 "||".
           MOVE 31234.5 TO F26.
           MOVE "F26-2" TO OUT-NAME.
           MOVE LENGTH OF G-F26 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F26 TO OUT-RAW.
           WRITE OUT-REC.
           DISPLAY "F26-2|31234.5|" F26 "||".
           MOVE 0 TO F26.
           MOVE "F26-3" TO OUT-NAME.
           MOVE LENGTH OF G-F26 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F26 TO OUT-RAW.
           WRITE OUT-REC.
           DISPLAY "F26-3|0|" F26 "||".
           MOVE -5 TO F27.
           MOVE "F27-1" TO OUT-NAME.
           MOVE LENGTH OF G-F27 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F27 TO OUT-RAW.
           WRITE OUT-REC.
           DISPLAY "F27-1|-5|" F27 "||".
           MOVE 12.25 TO F27.
           MOVE "F27-2" TO OUT-NAME.
           MOVE LENGTH OF G-F27 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F27 TO OUT-RAW.
           WRITE OUT-REC.
           DISPLAY "F27-2|12.25|" F27 "||".
           MOVE 0 TO F27.
           MOVE "F27-3" TO OUT-NAME.
           MOVE LENGTH OF G-F27 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F27 TO OUT-RAW.
           WRITE OUT-REC.
           DISPLAY "F27-3|0|" F27 "||".
           MOVE 42 TO F28.
           MOVE "F28-1" TO OUT-NAME.
           MOVE LENGTH OF G-F28 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F28 TO OUT-RAW.
           WRITE OUT-REC.
           DISPLAY "F28-1|42|" F28 "||".
           MOVE 0 TO F28.
           MOVE "F28-2" TO OUT-NAME.
           MOVE LENGTH OF G-F28 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F28 TO OUT-RAW.
           WRITE OUT-REC.
           DISPLAY "F28-2|0|" F28 "||".
           MOVE 123456.78 TO F28.
           MOVE "F28-3" TO OUT-NAME.
           MOVE LENGTH OF G-F28 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F28 TO OUT-RAW.
           WRITE OUT-REC.
           DISPLAY "F28-3|123456.78|" F28 "||".
           MOVE -7.1 TO F29.
           MOVE "F29-1" TO OUT-NAME.
           MOVE LENGTH OF G-F29 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F29 TO OUT-RAW.
           WRITE OUT-REC.
           DISPLAY "F29-1|-7.1|" F29 "||".
           MOVE 7.1 TO F29.
           MOVE "F29-2" TO OUT-NAME.
           MOVE LENGTH OF G-F29 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F29 TO OUT-RAW.
           WRITE OUT-REC.
           DISPLAY "F29-2|7.1|" F29 "||".
           MOVE 0 TO F30.
           MOVE "F30-1" TO OUT-NAME.
           MOVE LENGTH OF G-F30 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F30 TO OUT-RAW.
           WRITE OUT-REC.
           DISPLAY "F30-1|0|" F30 "||".
           MOVE 1.5 TO F30.
           MOVE "F30-2" TO OUT-NAME.
           MOVE LENGTH OF G-F30 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F30 TO OUT-RAW.
           WRITE OUT-REC.
           DISPLAY "F30-2|1.5|" F30 "||".
           MOVE -1234 TO F31.
           MOVE "F31-1" TO OUT-NAME.
           MOVE LENGTH OF G-F31 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F31 TO OUT-RAW.
           WRITE OUT-REC.
           DISPLAY "F31-1|-1234|" F31 "||".
           MOVE 1234 TO F31.
           MOVE "F31-2" TO OUT-NAME.
           MOVE LENGTH OF G-F31 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F31 TO OUT-RAW.
           WRITE OUT-REC.
           DISPLAY "F31-2|1234|" F31 "||".
           MOVE "ab" TO F32.
           MOVE "F32-1" TO OUT-NAME.
           MOVE LENGTH OF G-F32 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F32 TO OUT-RAW.
           WRITE OUT-REC.
           DISPLAY "F32-1|ab|" F32 "||".
           MOVE "abcdefgh" TO F32.
           MOVE "F32-2" TO OUT-NAME.
           MOVE LENGTH OF G-F32 TO OUT-LEN.
           MOVE SPACES TO OUT-RAW.
           MOVE G-F32 TO OUT-RAW.
           WRITE OUT-REC.
           DISPLAY "F32-2|abcdefgh|" F32 "||".
           CLOSE OUT-FILE.
           STOP RUN.
