#pragma once
#include "client/UsersClientFactory.h"

// The services that lower layers declare and the running program provides, installed for as long
// as this object lives (the program's whole run) and put back as they were after it:
// - each session's users client gives the server's users settings of their own, switches them
//   and tells the main window.
class TViewerServices {
public:
    TViewerServices();
    ~TViewerServices();
    TViewerServices(const TViewerServices&) = delete;
    TViewerServices& operator=(const TViewerServices&) = delete;

private:
    TUsersClientFactory previousUsersClient;
};
