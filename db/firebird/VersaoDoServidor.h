#pragma once

#include <QString>

class Connection;

// The version of the engine that opened the attached database ("4.0.5"), as
// the engine itself reports it: the layers the attachment's information lists
// depend on the client's version.
QString versaoDoServidor(Connection& connection);
