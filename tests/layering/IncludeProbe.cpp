// Compiled by the layering tests, each time on the include path of one layer
// and with the header of one case: the build must accept the includes the
// layering allows and refuse the others.
#include PROBE_HEADER
