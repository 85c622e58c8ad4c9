#ifndef WEBSERVICEBINDING_H
#define WEBSERVICEBINDING_H

// Fixed values of the web voting service binding, shared by the SOAP client and
// the configuration file.
namespace WebServiceBinding {

// The service's HTTPS endpoint.
inline constexpr const char* kDefaultEndpoint =
    "https://webvoting.tallyvox.net/webservice/webvoting.asmx";
// The service's XML namespace; it also prefixes every SOAP action.
inline constexpr const char* kNamespace = "http://tallyvox.net/webvoting/";
// The service's HTTP Basic credentials (the service's own, not the instructor's).
inline constexpr const char* kBasicUser = "webclicker";
inline constexpr const char* kBasicPassword = "#9e07b1fd9b2d@";

} // namespace WebServiceBinding

#endif // WEBSERVICEBINDING_H
