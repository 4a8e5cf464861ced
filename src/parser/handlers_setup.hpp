// Set-up of a parse (handlers_setup.cpp): what other files take of it.
#ifndef CBLXML_PARSER_HANDLERS_SETUP_HPP
#define CBLXML_PARSER_HANDLERS_SETUP_HPP

#include <xercesc/util/TransService.hpp>

// A new transcoder for an encoding name (block size 4096), or null when the
// name is not a well-formed encoding name of at most 40 characters or the
// transcoding service does not know it.  Never throws.
xercesc::XMLTranscoder *makeEncodingTranscoder(const XMLCh *name);

#endif
