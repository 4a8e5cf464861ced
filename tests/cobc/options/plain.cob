      * plain: a program without XML PARSE, which cblxml-cobc hands to
      * cobc as it is.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. plain.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01  GREETING                 PIC X(12) VALUE "XML-TEXT".
       PROCEDURE DIVISION.
           DISPLAY "plain: " GREETING
           STOP RUN.
