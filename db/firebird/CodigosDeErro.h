#pragma once
// The server's error codes that the engine tells apart, named by what they
// mean to a run.

#include <ibase.h>

namespace codigoDoFirebird {

constexpr long arquivoInacessivel = isc_io_error;       // the file could not be opened or read
constexpr long semPermissao = isc_no_priv;              // "no permission for read-write access to database"
constexpr long naoEBanco = isc_bad_db_format;           // the file is not a database
constexpr long estruturaEmDisco = isc_wrong_ods;        // "found 11.0, support 12.2"
constexpr long rede = isc_network_error;                // the server was not reached
constexpr long usuarioOuSenha = isc_login;              // the server refused the user or its password
constexpr long abertoEmOutroProcesso = isc_already_opened;  // another process's engine holds the file

}  // namespace codigoDoFirebird
