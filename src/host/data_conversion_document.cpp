// Whole-document conversions of the data conversion library.
// (Placeholder bodies; filled in by the data conversion work.)
#include "host/data_conversion.h"

DMHandle *DMInit(int, int, int, int, int) { return nullptr; }
void DMTerm(DMHandle *) {}
int DMGetCblData(DMHandle *, const DocumentDescription *, const void *, uint32_t, void *, uint32_t *size) { *size = 0; return 1; }
int DMSetCblData(DMHandle *, const DocumentDescription *, void *, uint32_t, const void *, uint32_t) { return 1; }
