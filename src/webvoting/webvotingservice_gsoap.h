// Interface of the web voting service for the gSOAP code generator (soapcpp2).
// The service publishes no description of its own; this file is it. The build
// generates the client binding from here (see CMakeLists.txt); nothing includes
// this file directly.
//
// Document/literal wrapped: a request is one element named after the operation,
// the reply one element named after the operation plus "Response" holding the
// operation's "...Result" text. Every element is qualified by the service namespace.

//gsoap ns service name: ServiceSoap
//gsoap ns service protocol: SOAP1.2
//gsoap ns service style: document
//gsoap ns service encoding: literal
//gsoap ns service namespace: http://tallyvox.net/webvoting/
//gsoap ns service location: https://webvoting.tallyvox.net/webservice/webvoting.asmx
//gsoap ns schema namespace: http://tallyvox.net/webvoting/
//gsoap ns schema elementForm: qualified
//gsoap ns schema attributeForm: unqualified


class _ns__PingWS
{
public:
};
class _ns__PingWSResponse
{
public:
    std::string* PingWSResult 0;
};
//gsoap ns service method-action: PingWS http://tallyvox.net/webvoting/PingWS
int __ns__PingWS(_ns__PingWS* ns__PingWS, _ns__PingWSResponse& ns__PingWSResponse);

class _ns__PingDB
{
public:
};
class _ns__PingDBResponse
{
public:
    std::string* PingDBResult 0;
};
//gsoap ns service method-action: PingDB http://tallyvox.net/webvoting/PingDB
int __ns__PingDB(_ns__PingDB* ns__PingDB, _ns__PingDBResponse& ns__PingDBResponse);

class _ns__GetRegisteredForClickerMAC
{
public:
    std::string* pVarClickerID 0;
};
class _ns__GetRegisteredForClickerMACResponse
{
public:
    std::string* GetRegisteredForClickerMACResult 0;
};
//gsoap ns service method-action: GetRegisteredForClickerMAC http://tallyvox.net/webvoting/GetRegisteredForClickerMAC
int __ns__GetRegisteredForClickerMAC(_ns__GetRegisteredForClickerMAC* ns__GetRegisteredForClickerMAC, _ns__GetRegisteredForClickerMACResponse& ns__GetRegisteredForClickerMACResponse);

class _ns__GetUnivMAC
{
public:
    std::string* pVarZipCode 0;
};
class _ns__GetUnivMACResponse
{
public:
    std::string* GetUnivMACResult 0;
};
//gsoap ns service method-action: GetUnivMAC http://tallyvox.net/webvoting/GetUnivMAC
int __ns__GetUnivMAC(_ns__GetUnivMAC* ns__GetUnivMAC, _ns__GetUnivMACResponse& ns__GetUnivMACResponse);

class _ns__FetchCourseDetailsMAC
{
public:
    std::string* pVarInstEmail 0;
    std::string* pVarInstPwd 0;
};
class _ns__FetchCourseDetailsMACResponse
{
public:
    std::string* FetchCourseDetailsMACResult 0;
};
//gsoap ns service method-action: FetchCourseDetailsMAC http://tallyvox.net/webvoting/FetchCourseDetailsMAC
int __ns__FetchCourseDetailsMAC(_ns__FetchCourseDetailsMAC* ns__FetchCourseDetailsMAC, _ns__FetchCourseDetailsMACResponse& ns__FetchCourseDetailsMACResponse);

class _ns__StartSessionMAC
{
public:
    std::string* pVarInstEmail 0;
    std::string* pVarInstPwd 0;
    std::string* pVarCourseDtl 0;
};
class _ns__StartSessionMACResponse
{
public:
    std::string* StartSessionMACResult 0;
};
//gsoap ns service method-action: StartSessionMAC http://tallyvox.net/webvoting/StartSessionMAC
int __ns__StartSessionMAC(_ns__StartSessionMAC* ns__StartSessionMAC, _ns__StartSessionMACResponse& ns__StartSessionMACResponse);

class _ns__EndSessionMAC
{
public:
    std::string* pVarInstEmail 0;
    std::string* pVarInstPwd 0;
    std::string* pVarCourseDtl 0;
};
class _ns__EndSessionMACResponse
{
public:
    std::string* EndSessionMACResult 0;
};
//gsoap ns service method-action: EndSessionMAC http://tallyvox.net/webvoting/EndSessionMAC
int __ns__EndSessionMAC(_ns__EndSessionMAC* ns__EndSessionMAC, _ns__EndSessionMACResponse& ns__EndSessionMACResponse);

class _ns__StartPollingMAC
{
public:
    std::string* pVarCourseDtl 0;
};
class _ns__StartPollingMACResponse
{
public:
    std::string* StartPollingMACResult 0;
};
//gsoap ns service method-action: StartPollingMAC http://tallyvox.net/webvoting/StartPollingMAC
int __ns__StartPollingMAC(_ns__StartPollingMAC* ns__StartPollingMAC, _ns__StartPollingMACResponse& ns__StartPollingMACResponse);

class _ns__EndPollingMAC
{
public:
    std::string* pVarCourseDtl 0;
};
class _ns__EndPollingMACResponse
{
public:
    std::string* EndPollingMACResult 0;
};
//gsoap ns service method-action: EndPollingMAC http://tallyvox.net/webvoting/EndPollingMAC
int __ns__EndPollingMAC(_ns__EndPollingMAC* ns__EndPollingMAC, _ns__EndPollingMACResponse& ns__EndPollingMACResponse);

class _ns__FetchVotesMAC
{
public:
    std::string* pVarInstEmail 0;
    std::string* pVarInstPwd 0;
    std::string* pVarSessionId 0;
};
class _ns__FetchVotesMACResponse
{
public:
    std::string* FetchVotesMACResult 0;
};
//gsoap ns service method-action: FetchVotesMAC http://tallyvox.net/webvoting/FetchVotesMAC
int __ns__FetchVotesMAC(_ns__FetchVotesMAC* ns__FetchVotesMAC, _ns__FetchVotesMACResponse& ns__FetchVotesMACResponse);

class _ns__RegisterInstructorMAC
{
public:
    std::string* pVarCourseDtl 0;
    std::string* pVarInstEmail 0;
    std::string* pVarInstPwd 0;
};
class _ns__RegisterInstructorMACResponse
{
public:
    std::string* RegisterInstructorMACResult 0;
};
//gsoap ns service method-action: RegisterInstructorMAC http://tallyvox.net/webvoting/RegisterInstructorMAC
int __ns__RegisterInstructorMAC(_ns__RegisterInstructorMAC* ns__RegisterInstructorMAC, _ns__RegisterInstructorMACResponse& ns__RegisterInstructorMACResponse);

class _ns__DelCourseSrvMAC
{
public:
    std::string* pVarInstEmail 0;
    std::string* pVarPassword 0;
    std::string* pVarCourseName 0;
};
class _ns__DelCourseSrvMACResponse
{
public:
    std::string* DelCourseSrvMACResult 0;
};
//gsoap ns service method-action: DelCourseSrvMAC http://tallyvox.net/webvoting/DelCourseSrvMAC
int __ns__DelCourseSrvMAC(_ns__DelCourseSrvMAC* ns__DelCourseSrvMAC, _ns__DelCourseSrvMACResponse& ns__DelCourseSrvMACResponse);

class _ns__RenCourseSrvMAC
{
public:
    std::string* pVarInstEmail 0;
    std::string* pVarPassword 0;
    std::string* pVarCourseName 0;
    std::string* pVarCourseNewName 0;
};
class _ns__RenCourseSrvMACResponse
{
public:
    std::string* RenCourseSrvMACResult 0;
};
//gsoap ns service method-action: RenCourseSrvMAC http://tallyvox.net/webvoting/RenCourseSrvMAC
int __ns__RenCourseSrvMAC(_ns__RenCourseSrvMAC* ns__RenCourseSrvMAC, _ns__RenCourseSrvMACResponse& ns__RenCourseSrvMACResponse);

class _ns__SetAnswerSrv
{
public:
    std::string* pVarSessionID 0;
    std::string* pVarAnswer 0;
    int pVarQuestionNumber 1;
};
class _ns__SetAnswerSrvResponse
{
public:
    std::string* SetAnswerSrvResult 0;
};
//gsoap ns service method-action: SetAnswerSrv http://tallyvox.net/webvoting/SetAnswerSrv
int __ns__SetAnswerSrv(_ns__SetAnswerSrv* ns__SetAnswerSrv, _ns__SetAnswerSrvResponse& ns__SetAnswerSrvResponse);
