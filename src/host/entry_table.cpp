// The registration record _qzdllinfo: every name the module publishes to the
// host runtime, with its address, ended by a null row.
#include "cblxml.h"

extern "C" {

CBLXML_API const cblxml_entry _qzdllinfo[] = {
    {nullptr, nullptr},
};

}
