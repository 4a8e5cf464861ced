*> free-format: an XML PARSE program in free format (compiled with
*> -free), with comments and literals that hold the said XML PARSE
*> and END-XML, which are left alone.
identification division.
program-id. free-format.
data division.
working-storage section.
01 doc pic x(64) value '<say>XML PARSE doc END-XML</say>'.
01 said pic x(40) value "XML PARSE said PROCESSING PROCEDURE x".
procedure division.
main-line.
    *> XML PARSE doc PROCESSING PROCEDURE nowhere END-XML
    display "literal: " said
    Xml Parse doc Processing Procedure show-event *> XML PARSE in a comment
        On Exception display "exception " xml-code
        Not On Exception display "done, and END-XML" " stays"
    End-Xml
    stop run.
show-event.
    if xml-event = 'CONTENT-CHARACTERS'
        display "content: " xml-text
    end-if.
