// The event queue's helpers that set-up and the declaration readers share
// (event_queue.cpp).
#ifndef CBLXML_PARSER_EVENT_QUEUE_HPP
#define CBLXML_PARSER_EVENT_QUEUE_HPP

#include <xercesc/util/TransService.hpp>

// Reads one quoted value at *cursor into destination (zero-filled by the
// caller, large enough); 0 on success with *cursor past the closing quote,
// 1 on failure with what was copied left in destination.
int readQuotedValue(XMLCh *destination, const XMLCh **cursor);
// Whether transcoder is the parser's own UTF-8 transcoder.
bool isUtf8Transcoder(xercesc::XMLTranscoder *transcoder);
// True when the transcoder writes ASCII as one non-zero byte per character,
// as NUL-terminated byte texts (tree strings, alphanumeric event texts)
// require; false for UTF-16 and UCS-4.
bool transcoderWritesSingleBytes(xercesc::XMLTranscoder *transcoder);

#endif
