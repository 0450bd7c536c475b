// The exported no-value constants. NULLFLOAT must have the bits 0xFF7FC99E.
#include "support/gw_services.h"

extern "C" {

const unsigned char NULLBYTE = 0x80;
const int16_t NULLSHORT = -32768;
const int32_t NULLLONG = 0x08000000;
const float NULLFLOAT = -3.4E38f;
const double NULLDOUBLE = -1.7E38;

}  // extern "C"
