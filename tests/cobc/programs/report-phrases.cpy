      * The EXCEPTION phrases of the test programs' XML PARSE
      * statements, and END-XML: copied into the statement itself.
               ON EXCEPTION
                   MOVE XML-CODE TO CODE-SHOWN
                   DISPLAY "ON EXCEPTION, XML-CODE " CODE-SHOWN
                   MOVE 1 TO RETURN-CODE
               NOT ON EXCEPTION
                   MOVE XML-CODE TO CODE-SHOWN
                   DISPLAY "NOT ON EXCEPTION, XML-CODE " CODE-SHOWN
           END-XML
