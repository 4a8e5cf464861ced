// Record-item conversions of the data conversion library.
// (Placeholder bodies; filled in by the data conversion work.)
#include "host/data_conversion.h"

int DMGetCblData(DMHandle *, const ConversionDescription *, const void *, uint32_t, void *, uint32_t *size) { *size = 0; return 1; }
int DMSetCblData(DMHandle *, const ConversionDescription *, void *, uint32_t, const void *, uint32_t) { return 1; }
