// Input of soapcpp2 for the SOAP environment (faults and headers) that the gSOAP
// runtime library expects at global scope, because the service binding itself is
// generated inside its own C++ namespace. Intentionally empty.
