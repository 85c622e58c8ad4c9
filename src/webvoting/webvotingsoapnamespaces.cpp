// The gSOAP runtime looks up the XML namespace table under this one global name;
// it is defined here, once, from the generated binding.
#include "ServiceSoap.nsmap"
