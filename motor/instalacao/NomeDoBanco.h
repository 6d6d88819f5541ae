#pragma once
// A database name as Firebird's client reads it: a file on this machine
// ("/dados/rateio.fdb"), or a database that a server reaches by its own path
// or alias ("servidor:RATEIO_DB", "servidor/3051:/dados/rateio.fdb",
// "inet://servidor:3051/RATEIO_DB").

#include <QString>

struct NomeDoBanco {
    QString servidor;  // "servidor", "servidor/3051", "inet://servidor:3051"; empty for a file here
    QString banco;     // the path or alias that the server (or this machine) opens

    static NomeDoBanco ler(const QString& nome);
    bool noServidor() const { return !servidor.isEmpty(); }
    // The service manager of the server that holds the database.
    QString gerenciadorDeServicos() const;
    // Another database of the same server (or of this machine), by its path
    // there: "servidor:/dados/outro.fdb".
    QString outroBanco(const QString& caminho) const;
};
