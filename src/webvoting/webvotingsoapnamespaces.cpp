// The gSOAP runtime library looks up the XML namespace table under one global
// name; it is defined here, once, from the generated binding.
#include "ServiceSoap.nsmap"
