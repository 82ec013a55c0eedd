// GCC 12 warns of overlapping copies (-Wrestrict) inside libstdc++'s own string code wherever
// a string literal is added to a temporary string at -O2 and above (GCC bug 105329), an alarm
// that is never true. Included before every source with that compiler: the pragma covers
// <string> only, so an overlapping copy in our own code is still an error.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#include <string>
#pragma GCC diagnostic pop
